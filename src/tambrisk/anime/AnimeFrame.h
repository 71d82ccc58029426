#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Image.h"
#include "tambrisk/general/Rect.h"

namespace platform::core {
class ByteArray;
}

namespace tambrisk::anime {

class AnimeFrameList;

// One frame of a standalone flip animation: its own picture or an earlier frame's, an offset
// and a duration.
class AnimeFrame {
public:
    using Bitmap = std::shared_ptr<platform::core::Image>;
    // (target, frame, source, destination, extra, source rectangle)
    using DrawCallback = std::function<void(void* target, AnimeFrame& frame, void* source, const general::Rect& dest,
                                            void* extra, const general::Rect& src)>;

    explicit AnimeFrame(AnimeFrameList* owner) : _owner(owner) {}
    AnimeFrame(const AnimeFrame&) = delete;
    AnimeFrame& operator=(const AnimeFrame&) = delete;

    std::int32_t delay = 10;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t flag = 0;
    std::int32_t alpha = 255;

    [[nodiscard]] std::shared_ptr<AnimeFrame> clone() const;
    void loadFromStream(platform::core::ByteArray& bytes, int version);
    void customTileDraw(void* target, void* source, const general::Rect& clip, void* extra, double scale,
                        std::int32_t originX, std::int32_t originY, std::int32_t gapX, std::int32_t gapY,
                        const DrawCallback& draw);
    [[nodiscard]] bool isOwnBitmap() const { return !_bitmapOwner; }
    [[nodiscard]] bool equals(const AnimeFrame& other) const;
    [[nodiscard]] bool equalDIB(const AnimeFrame& other) const;
    [[nodiscard]] int index() const;
    [[nodiscard]] AnimeFrameList* owner() const { return _owner; }
    [[nodiscard]] std::int32_t width() const;
    [[nodiscard]] std::int32_t height() const;
    [[nodiscard]] Bitmap bitmapData() const;
    void setBitmapData(Bitmap bitmap) { _bitmapData = std::move(bitmap); }

private:
    AnimeFrameList* _owner;
    Bitmap _bitmapData;
    // Kept alive here: a deleted frame's picture stays with the frames that show it.
    std::shared_ptr<AnimeFrame> _bitmapOwner;
};

}  // namespace tambrisk::anime
