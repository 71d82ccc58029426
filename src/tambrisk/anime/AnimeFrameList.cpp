/*
 * Keeps the frames of a flip animation, reads them from their binary format and steps through them
 * by elapsed time. Loading empties the list, adds and fills the frames one by one, sets the player
 * to frame 0 and then runs the callback. After that the caller passes elapsed time to update and
 * reads the current frame; a list filled by hand needs initAnime first.
 */
#include "tambrisk/anime/AnimeFrameList.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/ByteArray.h"
#include "tambrisk/general/SimpleStream.h"
#include "tambrisk/item/frame/ItemFrames.h"

namespace tambrisk::anime {

using platform::core::ByteArray;

AnimeFrameList::~AnimeFrameList() = default;

std::shared_ptr<AnimeFrame> AnimeFrameList::addFrame() {
    auto f = std::make_shared<AnimeFrame>(this);
    _items.push_back(f);
    return f;
}

void AnimeFrameList::deleteFrame(int index) {
    if (index < 0 || index >= length()) return;
    _items.erase(_items.begin() + index);
}

void AnimeFrameList::clear() {
    _items.clear();
    _autoRepeat = false;
    _repeatIndex = 0;
    _repeatCount = 0;
    _finished = false;
    _playCount = 0;
}

std::shared_ptr<AnimeFrame> AnimeFrameList::getFrame(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return _items[static_cast<std::size_t>(index)];
}

int AnimeFrameList::indexOf(const AnimeFrame* frame) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].get() == frame) return static_cast<int>(i);
    return -1;
}

namespace {
// The extent along one axis: from the smaller of 0 and every offset to the larger of 1 and every
// offset plus size, so the origin is always inside.
template <class Offset, class Size>
std::int32_t extent(const std::vector<std::shared_ptr<AnimeFrame>>& items, Offset offset, Size size) {
    if (items.empty()) return 0;
    // Offset -4 with size 10 and offset 3 with size 20 give 23 - (-4) = 27. A list with frames
    // gives at least 1, even when they have no pictures.
    std::int64_t hi = 1, lo = 0;
    for (const auto& f : items) {
        hi = std::max<std::int64_t>(hi, std::int64_t{offset(*f)} + size(*f));
        lo = std::min<std::int64_t>(lo, offset(*f));
    }
    return static_cast<std::int32_t>(hi - lo);
}
}  // namespace

std::int32_t AnimeFrameList::width() const {
    return extent(
        _items, [](const AnimeFrame& f) { return f.offsetX; }, [](const AnimeFrame& f) { return f.width(); });
}

std::int32_t AnimeFrameList::height() const {
    return extent(
        _items, [](const AnimeFrame& f) { return f.offsetY; }, [](const AnimeFrame& f) { return f.height(); });
}

general::Rect AnimeFrameList::getUnionRect() const {
    if (_items.empty()) return general::Rect();
    general::Rect u;
    for (const auto& f : _items) {
        const general::Rect r = general::Rect::Bounds(f->offsetX, f->offsetY, f->width(), f->height());
        if (!r.isEmpty()) u.union_(r);
    }
    if (u.isEmpty()) {
        const auto& f = _items.front();
        u = general::Rect::Bounds(f->offsetX, f->offsetY, f->width(), f->height());
    }
    return general::Rect(u.left, u.top, u.getWidth(), u.getHeight());
}

void AnimeFrameList::loadFromStream(ByteArray& bytes) {
    clear();
    const std::vector<std::uint8_t> head = bytes.readBytes(13);
    static const char kSig[] = "AnimeFrame";
    if (!std::equal(head.begin(), head.begin() + 10, kSig)) throw std::runtime_error("Invalid Data(178)");
    int version = 0;
    // The three bytes after the signature are the version in digits: "AnimeFrame105" gives 105. A
    // non-digit ends the number early, and fewer than three digits cannot reach 100.
    for (std::size_t i = 10; i < 13 && head[i] >= '0' && head[i] <= '9'; ++i) version = version * 10 + (head[i] - '0');
    if (version < 100 || version > 106) throw std::runtime_error("Invalid Data(181)");
    if (version >= 101) _autoRepeat = bytes.readUnsignedByte() != 0;
    // The repeat count stands before the repeat index in the file, though it needs the higher
    // version.
    if (version >= 106) _repeatCount = bytes.readInt();
    if (version >= 102) _repeatIndex = bytes.readInt();
    const std::int32_t count = bytes.readInt();
    if (count > kMaxFrames) throw std::runtime_error("Invalid Data(frame count)");
    // A frame joins the list before it is read, since its index is the base for links to earlier
    // frames. A count below 0 adds none.
    for (std::int32_t i = 0; i < count; ++i) addFrame()->loadFromStream(bytes, version);
    if (version >= 104) {
        const std::int32_t scripts = bytes.readInt();
        if (scripts > kMaxFrames) throw std::runtime_error("Invalid Data(script count)");
        for (std::int32_t i = 0; i < scripts; ++i) {
            // Read to pass over them; the file's players do not use scripts.
            item::frame::ItemFrames discarded;
            discarded.loadFrom(bytes, version);
        }
    }
    initAnime();
    if (onPictureLoaded) onPictureLoaded(*this);
}

void AnimeFrameList::loadFromFile(const std::string& url) {
    auto stream = std::make_shared<general::SimpleStream>();
    _stream = stream;
    // The listener holds the stream weakly, because a strong pointer inside the stream's own
    // listener would form a cycle.
    std::weak_ptr<general::SimpleStream> weak = stream;
    stream->addEventListener("loaded", [this, weak](platform::core::Event&) {
        auto s = weak.lock();
        // If the two differ, a newer loadFromFile has replaced _stream, and the older result is
        // dropped.
        if (!s || s != _stream || !s->bytes) return;
        s->bytes->setPosition(0);
        loadFromStream(*s->bytes);
        _stream.reset();
    });
    stream->loadFromFile(url);
}

void AnimeFrameList::initAnime() {
    _frameIndex = 0;
    if (!_items.empty()) {
        _delay = _items[0]->delay;
        _finished = false;
    } else {
        _finished = true;
    }
    _playCount = 0;
}

// The copy takes the loop settings but not the play position or the callback; initAnime gives it
// its first delay.
std::shared_ptr<AnimeFrameList> AnimeFrameList::clone() const {
    auto c = std::make_shared<AnimeFrameList>();
    c->_autoRepeat = _autoRepeat;
    c->_repeatCount = _repeatCount;
    c->_repeatIndex = _repeatIndex;
    for (const auto& f : _items) c->_items.push_back(f->clone());
    return c;
}

// Spends t on the delays of successive frames and carries the rest over: with delays of 10, a
// fresh start and t = 25, it passes frames 0 and 1 and stops on frame 2 with 5 left.
bool AnimeFrameList::update(std::int32_t t) {
    const int n = length();
    if (_finished || n == 0) return false;
    if (n == 1 && _autoRepeat) return false;
    bool stepped = false;
    // One call moves at most n frames and drops the time beyond that, so delays of 0 cannot keep
    // it looping.
    for (int k = 0; k < n; ++k) {
        _delay -= t;
        if (_delay > 0) return stepped;
        t = -_delay;
        ++_frameIndex;
        stepped = true;
        if (_frameIndex >= 0 && _frameIndex < n) {
            _delay = _items[static_cast<std::size_t>(_frameIndex)]->delay;
            continue;
        }
        ++_playCount;
        // The count is of repeats, not runs: with 2, the first and second runs go back at their
        // end and the third finishes. 0 or less repeats without limit.
        if (_autoRepeat && (_repeatCount <= 0 || _playCount <= _repeatCount)) {
            _frameIndex = std::clamp(_repeatIndex, 0, n - 1);
            _delay = _items[static_cast<std::size_t>(_frameIndex)]->delay;
        } else {
            _frameIndex = n - 1;
            _finished = true;
            return false;
        }
    }
    return stepped;
}

}  // namespace tambrisk::anime
