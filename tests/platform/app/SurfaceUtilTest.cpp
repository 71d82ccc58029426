/*
 * Compares the surface helpers with independent answers, pixel by pixel. The bands around a
 * rectangle are checked by counting how often each pixel is covered, and LinearStretch is held
 * against SDL's own linear stretch and its software renderer. The stretch tests draw on repeatable
 * noise surfaces, which each test frees itself. A LinearStretch object carries state between
 * calls, so with keep set the same object and the same output buffer have to be used from one call
 * to the next.
 */
#include "platform/app/SurfaceUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::app::SurfaceUtil;

TEST(SurfaceUtil, BandsAroundARectangleCoverTheRestOnce) {
    // Each pixel of the picture lies in exactly one band or in the rectangle, never both.
    const struct {
        const char* name;
        SDL_Rect inner;
        // The number of bands expected in a 100 x 50 picture. "past the edges" covers columns 0 to
        // 49 in full once clipped, which leaves one band, columns 50 to 99; a rectangle that
        // misses the picture or is empty leaves the whole picture as one band.
        int bands;
    } cases[] = {
        {"centred column", {30, 0, 40, 50}, 2},
        {"centred band", {0, 10, 100, 30}, 2},
        {"inside", {10, 10, 20, 20}, 4},
        {"whole", {0, 0, 100, 50}, 0},
        {"past the edges", {-20, -5, 70, 200}, 1},
        {"outside", {200, 10, 20, 20}, 1},
        {"empty", {0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Rect bands[4];
        const int n = SurfaceUtil::around(c.inner, 100, 50, bands);
        EXPECT_EQ(n, c.bands);
        std::vector<int> covered(100 * 50, 0);
        for (int i = 0; i < n; ++i)
            for (int y = bands[i].y; y < bands[i].y + bands[i].h; ++y)
                for (int x = bands[i].x; x < bands[i].x + bands[i].w; ++x) {
                    // Checked before the write below, which would otherwise index outside covered.
                    ASSERT_TRUE(x >= 0 && x < 100 && y >= 0 && y < 50);
                    ++covered[y * 100 + x];
                }
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                // The rectangle is tested unclipped; its parts outside the picture simply match no
                // pixel.
                const bool in = x >= c.inner.x && x < c.inner.x + c.inner.w && y >= c.inner.y &&
                                y < c.inner.y + c.inner.h;
                ASSERT_EQ(covered[y * 100 + x], in ? 0 : 1) << x << "," << y;
            }
    }
}

namespace {
// Gives a surface the caller must free. The same size and seed give the same picture.
SDL_Surface* noise(int w, int h, std::uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // The pitch is in bytes and may exceed w * 4, so rows are stepped in bytes before the
        // cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps, so the sequence is well defined. Afterwards a top nibble
            // of 0 to 2 becomes an extreme chosen by bit 27: 0x18000000 gives white, 0x10000000
            // gives 0.
            seed = seed * 1664525u + 1013904223u;
            // Whole runs of the extremes as well, where rounding goes wrong first.
            row[x] = (seed >> 28) < 3 ? ((seed >> 27) & 1 ? 0xFFFFFFFFu : 0u) : seed;
        }
    }
    return s;
}

// Packs the rows tightly, without the padding the pitch may add, so that pictures can be compared
// as vectors.
std::vector<std::uint32_t> pixelsOf(SDL_Surface* s) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

// SDL's own linear stretch of all of src onto all of a new surface.
std::vector<std::uint32_t> bySdl(SDL_Surface* src, int w, int h) {
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(SDL_SoftStretchLinear(src, nullptr, d, nullptr), 0);
    auto out = pixelsOf(d);
    SDL_FreeSurface(d);
    return out;
}
}  // namespace

TEST(LinearStretch, GivesSdlsBytesAtEverySize) {
    const struct {
        int sw, sh, dw, dh;
    } sizes[] = {
        {320, 430, 1080, 1452}, {320, 430, 480, 645},   {320, 430, 2160, 2903}, {320, 430, 241, 323},
        {320, 430, 320, 430},   {320, 430, 1607, 2161}, {2, 2, 7, 5},           {3, 9, 2, 2},
        {17, 5, 100, 3},        {64, 64, 33, 130},      {5, 300, 6, 299},
    };
    // One object serves all sizes in turn, so whatever it holds from one size must not leak into
    // the next.
    platform::app::LinearStretch own;
    std::uint32_t seed = 1;
    for (const auto& c : sizes) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                     std::to_string(c.dh));
        SDL_Surface* src = noise(c.sw, c.sh, seed++);
        // A pitch wider than the rectangle, as in a window.
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.dw + 3) * c.dh, 0x12345678);
        // The pitch is in bytes: for a width of 7 it is (7 + 3) * 4 = 40.
        ASSERT_TRUE(own.stretch(src, out.data(), (c.dw + 3) * 4, c.dw, c.dh, false));
        std::vector<std::uint32_t> mine;
        for (int y = 0; y < c.dh; ++y) {
            mine.insert(mine.end(), out.begin() + y * (c.dw + 3), out.begin() + y * (c.dw + 3) + c.dw);
            // The first pixel after the row must still hold the fill value, so a write that runs
            // over the edge shows up.
            EXPECT_EQ(out[static_cast<std::size_t>(y) * (c.dw + 3) + c.dw], 0x12345678u) << "past the row";
        }
        const auto want = bySdl(src, c.dw, c.dh);
        ASSERT_EQ(mine.size(), want.size());
        // Counts the differing pixels and remembers the index of the first, which the message
        // turns back into a column (remainder) and a row (quotient).
        std::size_t differ = 0, first = 0;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (mine[i] != want[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << "first at " << first % c.dw << "," << first / c.dw;
        SDL_FreeSurface(src);
    }
}

TEST(LinearStretch, WritesOnlyTheRowsOfChangedSourceRows) {
    SDL_Surface* src = noise(320, 430, 7);
    const int dw = 1080, dh = 1452;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
    platform::app::LinearStretch own;
    // With keep set, rows that need no change are left as they are in out, so out must not be
    // touched between these calls.
    ASSERT_TRUE(own.stretch(src, out.data(), dw * 4, dw, dh, true));
    EXPECT_EQ(own.rowsWritten(), dh);  // nothing kept yet
    ASSERT_TRUE(own.stretch(src, out.data(), dw * 4, dw, dh, true));
    EXPECT_EQ(own.rowsWritten(), 0);
    // One pixel of source row 200 changes: the rows that blend it, and only those, are new.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) + 200 * src->pitch);
    // Flipping every colour bit makes sure the pixel really changes; its alpha stays.
    row[100] ^= 0x00FFFFFF;
    ASSERT_TRUE(own.stretch(src, out.data(), dw * 4, dw, dh, true));
    EXPECT_GT(own.rowsWritten(), 0);
    // A linear blend takes two neighbouring source rows, so row 200 reaches target rows lying
    // between source rows 199 and 201. At 1452 / 430, about 3.4 target rows per source row, that
    // is around 7.
    EXPECT_LT(own.rowsWritten(), 10);
    // The rows left alone and the new ones together must equal a stretch made from scratch.
    EXPECT_EQ(out, bySdl(src, dw, dh));
    // Without keep every row is written again.
    ASSERT_TRUE(own.stretch(src, out.data(), dw * 4, dw, dh, false));
    EXPECT_EQ(own.rowsWritten(), dh);
    SDL_FreeSurface(src);
}

TEST(LinearStretch, GivesWhatTheSoftwareRenderersScaledCopyGave) {
    // The window's stage used to reach the screen as a linear copy of a texture by SDL's software
    // renderer, into a window-sized picture at the viewport.
    SDL_Surface* src = noise(320, 430, 11);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 1100, 1500, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, src);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // The noise has arbitrary alpha, and blending would mix it with the window's pixels instead of
    // copying the bytes.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // Lies fully inside the 1100 x 1500 window (7 + 1080 = 1087, 24 + 1452 = 1476), so nothing is
    // clipped.
    const SDL_Rect vp{7, 24, 1080, 1452};
    SDL_RenderCopy(renderer, texture, nullptr, &vp);
    // SDL may batch render commands; the flush carries them out before the surface's pixels are
    // read directly.
    SDL_RenderFlush(renderer);
    std::vector<std::uint32_t> mine(static_cast<std::size_t>(vp.w) * vp.h);
    platform::app::LinearStretch own;
    ASSERT_TRUE(own.stretch(src, mine.data(), vp.w * 4, vp.w, vp.h, false));
    std::size_t differ = 0;
    for (int y = 0; y < vp.h; ++y) {
        // Steps down to the viewport's row in bytes, then vp.x pixels to the right.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(window->pixels) +
                                                                 (vp.y + y) * window->pitch) +
                          vp.x;
        for (int x = 0; x < vp.w; ++x) differ += row[x] != mine[static_cast<std::size_t>(y) * vp.w + x];
    }
    EXPECT_EQ(differ, 0u);
    // The texture belongs to the renderer and the renderer draws into the window surface, so they
    // are released in that order.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(window);
    SDL_FreeSurface(src);
}
