/*
 * Declares the base that scene commands derive from: a step counter, a link to the owning list and
 * virtual hooks with plain defaults. The list builds a command, loads it from XML and prepares it,
 * and on a rewind calls finalize and then initialize. A derived class overrides the hooks it needs
 * and uses changeBlackLevel or wait to pause between steps.
 */
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/Xml.h"
#include "platform/core/Event.h"
#include "platform/core/Timer.h"
#include "platform/scene/DisplayObjectContainer.h"
#include "platform/tween/Tween.h"
#include "tambrisk/general/KeyArray.h"

namespace tambrisk::game {

class CommandList;

// One step of the command list's run: a per-frame step machine with neutral hooks for the
// screens around the game. A plain command finishes on its first update.
class Command : public std::enable_shared_from_this<Command> {
public:
    explicit Command(const std::shared_ptr<CommandList>& owner);
    virtual ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // The list that holds and runs the command, held strongly so that a caller may keep it for
    // a whole update; throws once that list is gone.
    [[nodiscard]] std::shared_ptr<CommandList> owner() const;
    // Gives null where owner() would throw, for callers that can go on without a list.
    [[nodiscard]] std::shared_ptr<CommandList> ownerList() const { return _owner.lock(); }

    bool mute = false;
    bool prepared = true;

    [[nodiscard]] virtual int commandType() const { return -1; }
    // The base copies only mute; an override has to call it to keep that setting in a copy.
    virtual void assign(const Command& source);
    [[nodiscard]] virtual int index() const;
    // The list passes the scene's version, from 100 to 102; the base ignores it.
    virtual void loadFromXml(const platform::codec::XmlElement& element, int version = 0);
    virtual void listupItemUrls(general::KeyArray& urls);

protected:
    virtual void onBlackLevelChanged(platform::core::Event& event);
    virtual void changeBlackLevel(double level, double seconds, int next);
    virtual void onTimer(platform::core::Event& event);
    virtual void wait(int milliseconds, int next);

public:
    virtual void prepare();
    virtual void update();
    virtual void initialize();
    virtual void finalize();
    virtual void scrSizeChanged();
    virtual void setRoomScrollEnabled(bool enabled);
    virtual void restoreRoomScrollEnabled();
    // On a rewind the list asks only its first command, and true enters that one in
    // _callAfterFinishings.
    [[nodiscard]] virtual bool callAfterFinishing() const { return false; }
    // The list saves this text only while the command is the current one in the main step.
    [[nodiscard]] virtual std::string playStatus() const { return "none"; }
    virtual bool checkPlayStatus() { return false; }
    virtual void terminate() {}
    virtual bool beginTitle() { return false; }
    virtual bool updateTitle() { return false; }
    virtual bool endTitle() { return false; }
    virtual bool showTitle() { return false; }
    virtual bool hideTitle(bool all) {
        (void)all;
        return false;
    }
    virtual void beginShop() {}
    virtual void beginOption(const std::shared_ptr<platform::scene::DisplayObjectContainer>& panel) { (void)panel; }
    virtual void endOption() {}
    virtual void beginHelp() {}
    virtual void beginMore() {}
    virtual void saveConfigToObject(std::map<std::string, std::any>& target) { (void)target; }
    virtual void loadConfigFromObject(const std::map<std::string, std::any>& source) { (void)source; }
    virtual void saveConfigToArray(std::vector<std::string>& lines) { (void)lines; }
    virtual void loadConfigFromXml(const platform::codec::XmlElement& record) { (void)record; }
    virtual void resetTitleButtonPos() {}
    virtual void resetScreenScale() {}
    virtual void beginHiscore() {}
    virtual void endHiscore() {}

    [[nodiscard]] int currentStep() const { return step; }

protected:
    // -1 while a fade or wait is pending; the base finalize puts it back to 0.
    int step = 0;
    int nextStep = 0;

private:
    // Weak because the list holds its commands strongly; a strong link back would keep both alive.
    std::weak_ptr<CommandList> _owner;
    bool saveRoomScrollEnabled = false;
};

}  // namespace tambrisk::game
