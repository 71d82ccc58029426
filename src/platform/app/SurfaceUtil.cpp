/*
 * Converts, places and scales 32-bit pixel surfaces for the window code. Its larger part is a
 * bilinear stretch: makeTables() works out once per pair of sizes which source pixels feed each
 * output pixel, and writeRow() blends one output row from those tables. LinearStretch::stretch()
 * keeps a copy of the last source, so that rows whose source did not change can be left as they
 * are.
 */
#include "platform/app/SurfaceUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/codec/Numbers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::app {

// Copies row by row because a surface's pitch may be larger than its width times four, while the
// image is packed. The surface must have 32-bit pixels, which are taken over unconverted.
core::Image SurfaceUtil::toImage(SDL_Surface* surface) {
    core::Image img(surface->w, surface->h);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&img.pixels[static_cast<std::size_t>(y) * surface->w],
                    static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
    SDL_UnlockSurface(surface);
    return img;
}

SDL_Rect SurfaceUtil::pixelRect(const scene::Rectangle& r) {
    return {codec::toInt32(std::round(r.x)), codec::toInt32(std::round(r.y)), codec::toInt32(std::round(r.width)),
            codec::toInt32(std::round(r.height))};
}

// Splits what lies outside inner into at most four bars that do not overlap, and returns how many
// were written. For a 100 by 80 window and an inner rectangle at (20, 10) of 60 by 50: top 100x10,
// bottom 100x20, left 20x50 and right 20x50. If the two do not meet, the whole window is the one
// bar.
int SurfaceUtil::around(const SDL_Rect& inner, int width, int height, SDL_Rect (&out)[4]) {
    const SDL_Rect whole{0, 0, width, height};
    SDL_Rect in{};
    if (!SDL_IntersectRect(&inner, &whole, &in)) {
        out[0] = whole;
        return width > 0 && height > 0 ? 1 : 0;
    }
    int n = 0;
    const auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) out[n++] = {x, y, w, h};
    };
    add(0, 0, width, in.y);
    add(0, in.y + in.h, width, height - in.y - in.h);
    add(0, in.y, in.x, in.h);
    add(in.x + in.w, in.y, width - in.x - in.w, in.h);
    return n;
}

void SurfaceUtil::stretch(SDL_Surface* src, SDL_Surface* dst, const scene::Rectangle& rect, LinearStretch& scaler) {
    SDL_Rect d = pixelRect(rect);
    if (d.w <= 0 || d.h <= 0) return;
    if (d.w == src->w && d.h == src->h) {
        // Blending is off so that the source replaces the target, alpha included, as the stretches
        // below do.
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src, nullptr, dst, &d);
        return;
    }
    // The linear stretch refuses rectangles that leave the surface; clip first by a scaled blit.
    SDL_Rect clipped;
    const SDL_Rect whole{0, 0, dst->w, dst->h};
    if (SDL_IntersectRect(&d, &whole, &clipped) && SDL_RectEquals(&clipped, &d)) {
        auto* at = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                    static_cast<std::ptrdiff_t>(d.y) * dst->pitch) +
                   d.x;
        // keep is false because nothing here shows that the target still holds the scaler's
        // previous result. If the scaler refuses the format or size, SDL's own linear stretch is
        // tried, and then the general blit.
        if (scaler.stretch(src, at, dst->pitch, d.w, d.h, false)) return;
        if (SDL_SoftStretchLinear(src, nullptr, dst, &d) == 0) return;
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(src, nullptr, dst, &d);
}

void SurfaceUtil::blendOver(const core::Image& image, SDL_Surface* dst) {
    if (image.empty()) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
                                                          image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    SDL_FreeSurface(src);
}

SDL_Rect SurfaceUtil::overlayArea(int x, int y, int width, int height, int pictureWidth, int pictureHeight) {
    // A negative width or height means the whole picture.
    if (width < 0 || height < 0) return {0, 0, pictureWidth, pictureHeight};
    const int x0 = std::clamp(x, 0, pictureWidth), y0 = std::clamp(y, 0, pictureHeight);
    // The far edge is clamped no lower than the near one, so the size cannot turn negative. In a
    // picture 100 wide, x = -5 with width 20 gives 0 to 15, and x = 120 with width 10 gives an
    // empty span at 100.
    const int x1 = std::clamp(x + width, x0, pictureWidth), y1 = std::clamp(y + height, y0, pictureHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
// SDL's fixed-point walk over the source for one axis: the start and step in 16.16, and how many
// output pixels at each end lie before the first source centre or past the last pair.
struct Walk {
    std::int64_t start;
    int step;
    int before, after;
};

// For 2 source and 4 output pixels the step is 32768 and the start -16384. The positions are then
// -16384, 16384, 49152 and 81920: the first is negative and counts as before, the last falls on
// source pixel 1, which has no right neighbour, and counts as after.
Walk walk(int src, int dst) {
    Walk w{};
    w.step = static_cast<int>((static_cast<std::uint32_t>(src) << 16) / static_cast<std::uint32_t>(dst));
    // The first output centre, half a step in, rounded as SDL rounds it; less half a source pixel.
    w.start = static_cast<int>((static_cast<std::int64_t>(w.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::int64_t fp = w.start;
    for (int i = 0; i < dst; ++i, fp += w.step) {
        if (fp < 0)
            ++w.before;
        else if (static_cast<int>(static_cast<std::uint32_t>(fp) >> 16) > src - 2)
            ++w.after;
    }
    return w;
}

// Index and weight (in 128ths, of the next pixel) of output pixel i along a walk.
void place(const Walk& w, int src, int dst, int i, int& index, int& weight) {
    const std::int64_t fp = w.start + static_cast<std::int64_t>(i) * w.step;
    if (i < w.before) {
        index = 0;
        weight = 0;
    } else if (i >= dst - w.after) {
        // The last pair with all the weight on its right pixel is the last source pixel itself,
        // and the index never points past a full pair.
        index = src - 2;
        weight = 128;
    } else {
        index = static_cast<int>(static_cast<std::uint32_t>(fp) >> 16);
        // The top seven bits of the fraction: 16384 gives 32, a quarter of the way to the next
        // pixel, and 49152 gives 96.
        weight = static_cast<int>(static_cast<std::uint32_t>(fp >> 9) & 127);
    }
}

const std::uint32_t* rowOf(const SDL_Surface* s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
}
}  // namespace

bool LinearStretch::handles(int srcW, int srcH, int dstW, int dstH) {
    // Two is the least that forms a pair of neighbours, and as an output size it keeps the step
    // within an int. 65535 is the largest source size that still fits 32 bits after the shift by
    // 16 in walk().
    const auto side = [](int v) { return v >= 2 && v <= 65535; };
    return side(srcW) && side(srcH) && side(dstW) && side(dstH);
}

void LinearStretch::makeTables(int srcW, int srcH, int dstW, int dstH) {
    _srcW = srcW;
    _srcH = srcH;
    _dstW = dstW;
    _dstH = dstH;
    const Walk across = walk(srcW, dstW), down = walk(srcH, dstH);
    _columns.resize(static_cast<std::size_t>(dstW));
    _columnWeights.resize(static_cast<std::size_t>(dstW));
    for (int x = 0; x < dstW; ++x) {
        int index = 0, weight = 0;
        place(across, srcW, dstW, x, index, weight);
        _columns[static_cast<std::size_t>(x)] = index;
        // Left weight in the low half, right weight in the high half, matching the order of each
        // pair in _pairs, so that the multiply-add can use the word as it is. Weight 32 is stored
        // as 32 << 16 | 96.
        _columnWeights[static_cast<std::size_t>(x)] = (static_cast<std::uint32_t>(weight) << 16) |
                                                      static_cast<std::uint32_t>(128 - weight);
    }
    _rows.resize(static_cast<std::size_t>(dstH));
    for (int y = 0; y < dstH; ++y) {
        Row& r = _rows[static_cast<std::size_t>(y)];
        if (y < down.before || y >= dstH - down.after) {
            // Above the first centre or below the last: one source row, unblended.
            r.top = r.bottom = y < down.before ? 0 : srcH - 1;
            r.weight = 0;
        } else {
            place(down, srcH, dstH, y, r.top, r.weight);
            r.bottom = r.top + 1;
        }
    }
    _pairs.assign(static_cast<std::size_t>(srcW) * 8, 0);
    // The kept source belongs to the old sizes; without it the next stretch writes every row.
    _last.clear();
}

// Blends two source rows into _pairs, then blends neighbouring pixels into the output. Eight
// values are kept per source pixel: each of four channels followed by the same channel of the
// pixel to the right.
void LinearStretch::writeRow(const SDL_Surface* src, const Row& row, std::uint32_t* out) {
    const auto* top = reinterpret_cast<const std::uint8_t*>(rowOf(src, row.top));
    const auto* bottom = reinterpret_cast<const std::uint8_t*>(rowOf(src, row.bottom));
    const int wb = row.weight, wt = 128 - wb;
    std::uint16_t* pairs = _pairs.data();
    // Vertically first, kept at 16 bits as SDL keeps it; each pixel's channels interleaved with
    // its right neighbour's, so that one multiply-add per output pixel does the horizontal part.
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), vt = _mm_set1_epi16(static_cast<short>(wt)),
                  vb = _mm_set1_epi16(static_cast<short>(wb));
    // The bound keeps the read of pixel x + 2 inside the row; the plain loop below finishes the
    // remaining pairs.
    for (; x + 2 < _srcW; x += 2) {
        // Pixels x, x + 1 and x + 2 give the pairs of x and x + 1.
        const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + 4 * x));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + 4 * x));
        const __m128i t2 = _mm_cvtsi32_si128(static_cast<int>(reinterpret_cast<const std::uint32_t*>(top)[x + 2]));
        const __m128i b2 = _mm_cvtsi32_si128(static_cast<int>(reinterpret_cast<const std::uint32_t*>(bottom)[x + 2]));
        const __m128i v01 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), vt),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), vb));
        const __m128i v2 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t2, zero), vt),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b2, zero), vb));
        // Shifting by 8 bytes drops pixel x, so this holds x + 1 and x + 2, the right neighbours
        // of the two in v01.
        const __m128i v12 = _mm_unpacklo_epi64(_mm_srli_si128(v01, 8), v2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 8 * x), _mm_unpacklo_epi16(v01, v12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 8 * (x + 1)), _mm_unpackhi_epi16(v01, v12));
    }
#endif
    for (; x + 1 < _srcW; ++x)
        for (int c = 0; c < 4; ++c) {
            pairs[8 * x + 2 * c] = static_cast<std::uint16_t>(top[4 * x + c] * wt + bottom[4 * x + c] * wb);
            pairs[8 * x + 2 * c + 1] = static_cast<std::uint16_t>(top[4 * x + 4 + c] * wt + bottom[4 * x + 4 + c] * wb);
        }
    const int* columns = _columns.data();
    const std::uint32_t* weights = _columnWeights.data();
    int i = 0;
#if defined(__SSE2__)
    const auto one = [&](int k) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 8 * columns[k]));
        const __m128i w = _mm_set1_epi32(static_cast<int>(weights[k]));
        // Both weights are in 128ths, so two times seven bits are shifted out: 255 * 128 * 128 >>
        // 14 is 255 again. After the vertical step a value is at most 255 * 128 = 32640, which
        // fits the signed 16 bits that the multiply-add expects.
        return _mm_srli_epi32(_mm_madd_epi16(p, w), 14);
    };
    for (; i + 4 <= _dstW; i += 4) {
        const __m128i lo = _mm_packs_epi32(one(i), one(i + 1)), hi = _mm_packs_epi32(one(i + 2), one(i + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < _dstW; ++i) {
        const std::uint16_t* p = pairs + 8 * columns[i];
        const std::uint32_t wl = weights[i] & 0xFFFF, wr = weights[i] >> 16;
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c) pixel |= ((p[2 * c] * wl + p[2 * c + 1] * wr) >> 14) << (8 * c);
        out[i] = pixel;
    }
}

// Returns false without touching dst when the format or sizes do not suit. With keep, dst must
// still hold the result of the previous call, because unchanged rows are skipped.
bool LinearStretch::stretch(const SDL_Surface* src, std::uint32_t* dst, int dstPitch, int dstW, int dstH, bool keep) {
    _written = 0;
    if (!src || src->format->format != SDL_PIXELFORMAT_ARGB8888 || !handles(src->w, src->h, dstW, dstH)) return false;
    if (src->w != _srcW || src->h != _srcH || dstW != _dstW || dstH != _dstH) makeTables(src->w, src->h, dstW, dstH);
    const auto width = static_cast<std::size_t>(_srcW);
    // Without a stored source there is nothing to compare with, so each row counts as changed.
    keep = keep && !_last.empty();
    _last.resize(width * static_cast<std::size_t>(_srcH));
    _changed.resize(static_cast<std::size_t>(_srcH));
    for (int y = 0; y < _srcH; ++y) {
        std::uint32_t* last = _last.data() + static_cast<std::size_t>(y) * width;
        const std::uint32_t* now = rowOf(src, y);
        const bool changed = !keep || std::memcmp(last, now, width * 4) != 0;
        _changed[static_cast<std::size_t>(y)] = changed;
        if (changed) std::memcpy(last, now, width * 4);
    }
    for (int y = 0; y < dstH; ++y) {
        const Row& r = _rows[static_cast<std::size_t>(y)];
        // An output row depends on its bottom source row only when that row has weight, so a
        // change there alone does not force a rewrite at weight 0.
        if (!_changed[static_cast<std::size_t>(r.top)] &&
            (r.weight == 0 || !_changed[static_cast<std::size_t>(r.bottom)]))
            continue;
        writeRow(src, r,
                 reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(dst) +
                                                  static_cast<std::ptrdiff_t>(y) * dstPitch));
        ++_written;
    }
    return true;
}

}  // namespace platform::app
