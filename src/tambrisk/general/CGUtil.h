#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/DisplayObject.h"
#include "platform/canvas/Point.h"
#include "platform/canvas/Rectangle.h"
#include "platform/core/ByteArray.h"
#include "platform/core/EventDispatcher.h"
#include "platform/net/ContentLoader.h"
#include "platform/scene/Button.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/DisplayObjectContainer.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Texture.h"

namespace tambrisk::general {

// Graphics helpers shared by every widget: drawings of the classic display list rasterised for the
// GPU layer, GPU objects dropped together with their textures, outline quads, and the bitmap
// decoder of the flip-animation file's pictures.
class CGUtil {
public:
    // A drawn close button and the two bitmaps its textures were made from; the caller owns it
    // until deleteRendererButton releases it.
    struct CloseButton {
        std::shared_ptr<platform::scene::Button> button;
        std::shared_ptr<platform::canvas::BitmapData> upBitmapData;
        std::shared_ptr<platform::canvas::BitmapData> downBitmapData;
    };

    // Largest side a decoded bitmap may have; sizes read from a file are checked against it (and
    // against the bytes that are really there) before anything is allocated.
    static constexpr std::uint32_t MAX_BITMAP_SIDE = 4096;

    // One bitmap file at the stream's position (8-bit with a 256-entry palette, or 24-bit; rows
    // bottom-up, padded to 4 bytes). Throws "Invalid Bitmap(12)" without the "BM" signature,
    // "Invalid Bitmap(18)" for another depth, "Invalid Bitmap(22)" for a width or height of 0 or
    // beyond MAX_BITMAP_SIDE, and the stream's end-of-data error when the rows are not all there.
    // With grey, an 8-bit index v gives the pixel (v, v, v, v) instead of the palette's colour.
    static std::shared_ptr<platform::canvas::BitmapData> createBitmapDataFromBmp(platform::core::ByteArray& bytes,
                                                                                 bool grey = false);
    // A colour bitmap and an optional alpha bitmap, each prefixed by its byte length; the alpha
    // bitmap's red channel becomes the colour bitmap's alpha. The stream ends up just past the
    // record, whatever the pictures consumed.
    static std::shared_ptr<platform::canvas::BitmapData> createBitmapDataWithAlphaFromBmp(
        platform::core::ByteArray& bytes);

    // Channel by channel; ratio is the weight of the first colour, the fraction cut toward the
    // smaller value.
    static std::uint32_t mergeColors(std::uint32_t first, std::uint32_t second, double ratio = 0.5);

    // Starts the content loader on the URL with the listener on its completion and returns it;
    // the caller keeps it. No listener hears a failure.
    static std::shared_ptr<platform::net::ContentLoader> createLoader(
        const std::string& url, platform::core::EventDispatcher::Listener listener);

    // An outline of quads inside the rectangle, added to the container and returned in order:
    // nothing for an empty size, one filled quad when it is no more than twice the thickness across.
    static std::vector<std::shared_ptr<platform::scene::Quad>> createFrameRect(
        const std::shared_ptr<platform::scene::DisplayObjectContainer>& container, int x, int y, int width, int height,
        int thickness, std::uint32_t color, int alpha = 1);
    // An untouchable outline of the rectangle's size from the container's origin.
    static void addFrameQuads(const std::shared_ptr<platform::scene::DisplayObjectContainer>& container,
                              const platform::canvas::Rectangle& rect, int thickness, std::uint32_t color,
                              double alpha);

    // The widget rule: a transparent picture of the object's width x height (fractions cut) with
    // the object drawn from its own origin; its position and other transformations do not apply.
    // A drawing without extent throws "Invalid BitmapData.".
    static std::shared_ptr<platform::canvas::BitmapData> createBitmapDataFrom(
        const platform::canvas::DisplayObject& object);
    // The same picture as a new texture, which belongs to the caller.
    static std::shared_ptr<platform::scene::Texture> createTextureFrom(const platform::canvas::DisplayObject& object);
    static std::shared_ptr<platform::scene::Image> createImageFrom(const platform::canvas::DisplayObject& object);
    // A texture of a multi-line text field (see Module::createMultilineText).
    static std::shared_ptr<platform::scene::Texture> createMultilineTextTexture(
        double maxWidth, const std::string& text, const std::string& font, double size, std::uint32_t color, bool bold,
        bool italic, double leading, bool embedFonts);

    // Takes the object out of its parent, releases the texture it shows (an image) or its two state
    // textures (a ready-made button) unless told not to, and disposes it. Nothing for none.
    static void deleteRendererObject(const std::shared_ptr<platform::scene::DisplayObject>& object,
                                     bool disposeTextures = true);

    // A square close button of at least 4 millimetres on the screen, or a twentieth of the GPU
    // layer's shorter viewport side when that is larger.
    static CloseButton createCloseButton();
    // Drops every listener of its button, deletes the button with its textures, releases the bitmaps.
    static void deleteRendererButton(CloseButton& record);

    // The source scaled to cover the target size, shifted by the alignments ("left", "right", a
    // leading number as the share of the overflow, otherwise centred), on an opaque black bitmap.
    static std::shared_ptr<platform::canvas::BitmapData> resampleBitmap(const platform::canvas::BitmapData& source,
                                                                        platform::canvas::Point size,
                                                                        const std::string& hAlign = "center",
                                                                        const std::string& vAlign = "center",
                                                                        std::uint32_t unused = 0);
};

}  // namespace tambrisk::general
