/*
 * Declares a list of picture frames that also plays them: the loop settings say what happens after
 * the last frame, and the play state says which frame is current and for how long. Loading and
 * initAnime set the play state, update moves it on, and the getters read it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tambrisk/anime/AnimeFrame.h"

namespace platform::core {
class ByteArray;
}
namespace tambrisk::general {
class SimpleStream;
}

namespace tambrisk::anime {

// A standalone flip animation ("AnimeFrame" file, versions 100 to 106) with a small player.
class AnimeFrameList {
public:
    AnimeFrameList() = default;
    ~AnimeFrameList();
    // Frames hold a plain pointer to their list, so a list has to stay at one address.
    AnimeFrameList(const AnimeFrameList&) = delete;
    AnimeFrameList& operator=(const AnimeFrameList&) = delete;

    // Most frames and scripts a file may hold.
    static constexpr std::int32_t kMaxFrames = 100000;

    // Called at the end of loadFromStream, when frame 0 is already current.
    std::function<void(AnimeFrameList&)> onPictureLoaded;

    std::shared_ptr<AnimeFrame> addFrame();
    void deleteFrame(int index);
    void clear();
    [[nodiscard]] std::shared_ptr<AnimeFrame> getFrame(int index) const;
    [[nodiscard]] int indexOf(const AnimeFrame* frame) const;
    [[nodiscard]] int length() const { return static_cast<int>(_items.size()); }
    // Null when the list is empty or the play position lies past its end.
    [[nodiscard]] std::shared_ptr<AnimeFrame> curFrame() const { return getFrame(_frameIndex); }
    [[nodiscard]] std::int32_t width() const;
    [[nodiscard]] std::int32_t height() const;
    [[nodiscard]] bool autoRepeat() const { return _autoRepeat; }
    void setAutoRepeat(bool v) { _autoRepeat = v; }
    [[nodiscard]] std::int32_t repeatCount() const { return _repeatCount; }
    void setRepeatCount(std::int32_t v) { _repeatCount = v; }
    [[nodiscard]] std::int32_t repeatIndex() const { return _repeatIndex; }
    void setRepeatIndex(std::int32_t v) { _repeatIndex = v; }
    [[nodiscard]] bool finished() const { return _finished; }
    [[nodiscard]] std::int32_t frameIndex() const { return _frameIndex; }
    [[nodiscard]] std::int32_t frameDelay() const { return _delay; }
    // (x, y, width, height) of all frames' pictures.
    [[nodiscard]] general::Rect getUnionRect() const;
    void loadFromStream(platform::core::ByteArray& bytes);
    void loadFromFile(const std::string& url);
    [[nodiscard]] bool loading() const { return static_cast<bool>(_stream); }
    void initAnime();
    [[nodiscard]] std::shared_ptr<AnimeFrameList> clone() const;
    // True when the current frame changed and the list has not finished.
    bool update(std::int32_t t);

private:
    std::int32_t _frameIndex = 0;
    // Time left for the current frame, in the unit of the t given to update.
    std::int32_t _delay = 0;
    bool _autoRepeat = false;
    std::int32_t _repeatCount = 0;
    std::int32_t _repeatIndex = 0;
    bool _finished = false;
    // Runs that have passed the last frame since initAnime.
    std::int32_t _playCount = 0;
    // A file load lets go of it only after onPictureLoaded has returned, so loading() is still
    // true inside that callback.
    std::shared_ptr<general::SimpleStream> _stream;
    std::vector<std::shared_ptr<AnimeFrame>> _items;
};

}  // namespace tambrisk::anime
