/*
 * Gives commands their default behaviour and the two delays that derived commands build on: a fade
 * of the overlay layer's darkness and a timed wait. Both park the command at step -1 and keep the
 * target in nextStep, which the completion callback then moves into step. As they share nextStep,
 * only one of them may be pending at a time. The default update ends the command by advancing the
 * list's comIndex.
 */
#include "tambrisk/game/Command.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/tween/TweenEvent.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game {

namespace tween = platform::tween;

Command::Command(const std::shared_ptr<CommandList>& owner) : _owner(owner) {}

Command::~Command() = default;

std::shared_ptr<CommandList> Command::owner() const {
    auto list = _owner.lock();
    if (!list) throw std::runtime_error("the command's list is gone");
    return list;
}

void Command::assign(const Command& source) { mute = source.mute; }

// Gives -1 both when the list is gone and when the command is not in it.
int Command::index() const {
    auto list = _owner.lock();
    return list ? list->indexOf(this) : -1;
}

void Command::loadFromXml(const platform::codec::XmlElement& element, int /*version*/) {
    auto attr = element.attribute("Mute");
    if (!attr) {
        mute = false;
        return;
    }
    // Letter case is ignored, so "TRUE" counts as true, while other text, such as "1", gives
    // false.
    std::string lower = *attr;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    mute = lower == "true";
}

void Command::listupItemUrls(general::KeyArray& /*urls*/) {}

void Command::onBlackLevelChanged(platform::core::Event& event) {
    if (auto* e = dynamic_cast<tween::TweenEvent*>(&event); e && e->tween) {
        e->tween->removeEventListeners(tween::TweenEvent::COMPLETE);
        e->tween->stop();
    }
    step = nextStep;
}

void Command::changeBlackLevel(double level, double seconds, int next) {
    auto layer = GameScreen::scrBase;
    if (!layer) throw std::runtime_error("no overlay layer");
    // Already at the wanted level, the command goes on at once and no tween is made.
    if (layer->blackLevel() == level) {
        step = next;
        return;
    }
    nextStep = next;
    step = -1;
    static const tween::Property<ScrBase> black(&ScrBase::blackLevel, &ScrBase::setBlackLevel);
    auto t = tween::TweenManager::main().create(tween::to(layer, black, level, seconds));
    // The weak reference lets the command die during the fade; the callback then does nothing.
    std::weak_ptr<Command> self = weak_from_this();
    t->addEventListener(tween::TweenEvent::COMPLETE, [self](platform::core::Event& e) {
        if (auto command = self.lock()) command->onBlackLevelChanged(e);
    });
    t->play();
}

void Command::onTimer(platform::core::Event& /*event*/) { step = nextStep; }

// For example, wait(500, 2000) leaves step at -1 for about half a second, then onTimer sets it to
// 2000.
void Command::wait(int milliseconds, int next) {
    nextStep = next;
    step = -1;
    auto timer = platform::core::Timer::create(milliseconds, 1);
    std::weak_ptr<Command> self = weak_from_this();
    timer->addEventListener(platform::core::Timer::TIMER, [self](platform::core::Event& e) {
        if (auto command = self.lock()) command->onTimer(e);
    });
    timer->start();
}

void Command::prepare() {}

void Command::update() { owner()->comIndex += 1; }

void Command::initialize() {}

void Command::finalize() { step = 0; }

void Command::scrSizeChanged() {}

// Keeps just one saved value, so a second call before restoreRoomScrollEnabled loses the first
// setting.
void Command::setRoomScrollEnabled(bool enabled) {
    auto room = GameScreen::roomViewer;
    if (!room) throw std::runtime_error("no room view");
    saveRoomScrollEnabled = room->scrollEnabled;
    room->scrollEnabled = enabled;
}

void Command::restoreRoomScrollEnabled() {
    auto room = GameScreen::roomViewer;
    if (!room) throw std::runtime_error("no room view");
    room->scrollEnabled = saveRoomScrollEnabled;
}

}  // namespace tambrisk::game
