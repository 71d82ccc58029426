/*
 * Gives a placed item its texts, its return from action to rest, and its selection outline. The
 * outline is a layer of its own beside the item in the same parent, not a child of the item, so it
 * has to be placed and removed separately. A looping tween blinks it between two colours until the
 * selection ends.
 */
#include "tambrisk/room/RoomItem.h"

#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Property.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"

namespace tambrisk::room {

namespace {
// Matches the upper-case tag exactly: "a<BR>b" becomes two lines, while "<br>" stays in the text.
std::string withLineBreaks(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("<BR>"); at != std::string::npos; at = text.find("<BR>", from)) {
        out.append(text, from, at - from);
        out.push_back('\n');
        from = at + 4;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// A white ring one pixel wide around the visible pixels of the picture, diagonals included.
platform::core::Image outlineOf(const platform::core::Image& picture) {
    const int w = picture.width, h = picture.height;
    // The margin of one pixel on each side shifts the ring, so ring pixel (x, y) lies over picture
    // pixel (x - 1, y - 1). A single visible pixel gives a 3 by 3 ring with eight white pixels and
    // a hole.
    platform::core::Image ring(w + 2, h + 2, 0u);
    // The bounds test must come first, since the ring asks for pixels outside the picture; visible
    // means alpha above 0.
    auto visible = [&](int x, int y) { return picture.contains(x, y) && (picture.at(x, y) >> 24) != 0; };
    for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 2; ++x) {
            if (visible(x - 1, y - 1)) continue;  // the picture itself is cut out
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = visible(x - 1 + dx, y - 1 + dy);
            if (near) ring.at(x, y) = 0xFFFFFFFFu;
        }
    return ring;
}
}  // namespace

void RoomItem::finalize() {
    // The layer hangs on the parent, so it would stay on screen if the item went first.
    setShowSelectedFrame(false);
    AnimeBitmap::finalize();
}

void RoomItem::loadFrom(const std::shared_ptr<item::ItemBitmap>& item) {
    AnimeBitmap::loadFrom(item);
    // With a null item the old texts stay.
    if (item) {
        itemName = withLineBreaks(item->name);
        itemNote = withLineBreaks(item->note);
        author = item->author;
        authorName = item->authorName;
        authorScreenName = item->authorScreenName;
    }
    setEventMaxTime(10000);
}

void RoomItem::onPlayFinished() {
    // Odd states are actions, and the even state just below is the matching rest: 3 falls back to
    // 2. An even state has nothing to return to.
    if ((fCurWhen & 1) == 0) return;
    setCurWhen(fCurWhen - 1);
    play();
}

void RoomItem::setShowSelectedFrame(bool v) {
    if (v == showSelectedFrame()) return;
    if (!v) {
        if (auto blink = std::move(_blink)) blink->stop();
        // Moving the pointer out first makes _selection null, so the item already counts as
        // unselected while the layer is being removed.
        const auto layer = std::move(_selection);
        if (auto p = layer->parent()) p->removeChild(layer, true);
        return;
    }
    _selection = std::make_shared<platform::scene::Sprite>();
    _selection->setTouchable(false);
    if (auto p = parent()) p->addChild(_selection);
    const auto picture = curBitmap();
    const auto bitmap = curBitmapData();
    // Without a picture the empty layer stays, and the item still counts as selected.
    if (!picture || !bitmap) return;
    auto ring = std::make_shared<platform::scene::Image>(platform::scene::Texture::fromImage(outlineOf(*bitmap)));
    _selection->addChild(ring);
    // One less on both axes makes up for the ring's margin. The place is taken once, at selection.
    _selection->setX(x() + picture->x() - 1);
    _selection->setY(y() + picture->y() - 1);
    ring->setColor(kSelectionDark);
    using platform::tween::Property;
    static const auto tint = Property<platform::scene::Image>::color(&platform::scene::Image::color,
                                                                     &platform::scene::Image::setColor);
    // The handle is kept because the tween loops until it is stopped.
    _blink = platform::tween::TweenManager::main().start(
        platform::tween::sequence(platform::tween::to(ring, tint, kSelectionLight, 0.25),
                                  platform::tween::to(ring, tint, kSelectionDark, 0.25))
            .loopForever());
}

}  // namespace tambrisk::room
