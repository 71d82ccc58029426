#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Image.h"
#include "platform/scene/Geometry.h"

namespace platform::scene {

class Renderer;

// A picture for the GPU layer. A root texture owns its pixels (kept on the CPU as well, so a lost
// graphics context can be rebuilt and a hit test can read alpha) and its uploads; a sub-texture is
// a view of a region of its parent's pixels, optionally with a frame that places a trimmed picture
// inside a larger logical size. Sizes are logical units: pixels divided by the texture's scale.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    static std::shared_ptr<Texture> fromImage(const core::Image& image, double scale = 1.0);
    static std::shared_ptr<Texture> fromImage(core::Image&& image, double scale = 1.0);
    // region in the parent's logical units; frame (negative x/y, full width/height) for trimmed pictures.
    static std::shared_ptr<Texture> fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                                std::optional<Rectangle> frame = std::nullopt);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // The logical size: the frame's when there is one, else the region's.
    [[nodiscard]] double width() const { return _frame ? _frame->width : _region.width; }
    [[nodiscard]] double height() const { return _frame ? _frame->height : _region.height; }
    // The size in pixels of what is stored (without the frame's margins).
    [[nodiscard]] double nativeWidth() const { return _region.width * scale(); }
    [[nodiscard]] double nativeHeight() const { return _region.height * scale(); }
    [[nodiscard]] double scale() const;
    [[nodiscard]] const std::optional<Rectangle>& frame() const { return _frame; }
    // The region inside the root, in the root's pixels.
    [[nodiscard]] const Rectangle& rootRegion() const { return _rootPixels; }
    [[nodiscard]] bool isSubTexture() const { return static_cast<bool>(_parent); }
    [[nodiscard]] const std::shared_ptr<Texture>& parent() const { return _parent; }
    [[nodiscard]] Texture& root();
    [[nodiscard]] const Texture& root() const;

    // The root's pixels; empty once the root is disposed.
    [[nodiscard]] const core::Image& image() const { return root()._image; }
    // Straight ARGB of the pixel at logical (x, y) of this texture's region; 0 outside or disposed.
    [[nodiscard]] std::uint32_t pixelAt(double x, double y) const;

    // A root releases its pixels and uploads. A sub-texture is a view: releasing it leaves the
    // sheet, its other views and every later look-up of the same region intact.
    void dispose();
    [[nodiscard]] bool disposed() const { return root()._image.empty(); }

    // Counts uploads: tests and benchmarks read it.
    [[nodiscard]] std::uint64_t version() const { return root()._version; }

private:
    friend class Renderer;
    Texture() = default;

    // One upload per renderer that has drawn the root texture.
    struct Upload {
        std::uint64_t rendererId = 0;
        std::uint64_t generation = 0;
        void* handle = nullptr;
    };
    void releaseUploads();

    std::shared_ptr<Texture> _parent;
    Rectangle _region;      // in the parent's logical units
    Rectangle _rootPixels;  // in the root's pixels
    std::optional<Rectangle> _frame;
    double _scale = 1.0;  // roots only
    core::Image _image;   // roots only
    std::uint64_t _version = 0;
    std::array<Upload, 2> _uploads{};
};

}  // namespace platform::scene
