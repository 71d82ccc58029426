#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "platform/core/Image.h"
#include "platform/scene/Geometry.h"

namespace platform::app {

class LinearStretch;

// Helpers of the backends for moving pictures between SDL surfaces and core images.
struct SurfaceUtil {
    // A copy of an ARGB8888 surface.
    static core::Image toImage(SDL_Surface* surface);
    // Scales src onto the rectangle of dst (both ARGB8888), replacing what lies there; scaler
    // keeps its tables for the next call.
    static void stretch(SDL_Surface* src, SDL_Surface* dst, const scene::Rectangle& rect, LinearStretch& scaler);
    // Blends the picture (straight alpha) over dst at (0, 0).
    static void blendOver(const core::Image& image, SDL_Surface* dst);
    // The integer rectangle of an overlay's area within a picture of width x height.
    static SDL_Rect overlayArea(int x, int y, int width, int height, int pictureWidth, int pictureHeight);
    // The integer rectangle that a viewport covers.
    static SDL_Rect pixelRect(const scene::Rectangle& r);
    // The parts of a width x height picture outside inner (at most four bands: above, below, left
    // and right of it); all of it when inner covers nothing. Returns how many.
    static int around(const SDL_Rect& inner, int width, int height, SDL_Rect (&out)[4]);
};

// Scales an ARGB8888 picture onto another with the very sums of SDL's linear stretch
// (SDL_SoftStretchLinear: the same bytes), four pixels at a time, from tables made once per pair
// of sizes. With keep, the target still holds what the last call wrote there, and only the rows
// whose source rows differ from the last call's are written again.
class LinearStretch {
public:
    // The sizes it takes: each side 2 to 65535 pixels.
    [[nodiscard]] static bool handles(int srcW, int srcH, int dstW, int dstH);
    // dst points at the rectangle's top left (ARGB8888, or RGB888 which has the same bytes);
    // pitches in bytes. False for sizes it does not take.
    bool stretch(const SDL_Surface* src, std::uint32_t* dst, int dstPitch, int dstW, int dstH, bool keep);
    // Rows written by the last call.
    [[nodiscard]] int rowsWritten() const { return _written; }

private:
    struct Row {
        int top, bottom;  // source rows
        int weight;       // of the bottom one, in 128ths
    };
    void makeTables(int srcW, int srcH, int dstW, int dstH);
    void writeRow(const SDL_Surface* src, const Row& row, std::uint32_t* out);

    int _srcW = 0, _srcH = 0, _dstW = 0, _dstH = 0;
    std::vector<Row> _rows;
    std::vector<int> _columns;                  // left source pixel of each output pixel
    std::vector<std::uint32_t> _columnWeights;  // (right weight << 16) | left weight
    // One source row blended vertically: each pixel's channels beside its right neighbour's.
    std::vector<std::uint16_t> _pairs;
    std::vector<std::uint32_t> _last;  // the source of the last call
    std::vector<char> _changed;        // per source row, in this call
    int _written = 0;
};

}  // namespace platform::app
