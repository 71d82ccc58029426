#include "platform/scene/Renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/codec/Numbers.h"
#include "platform/scene/Stage.h"
#include "platform/scene/Texture.h"

namespace platform::scene {

namespace {
constexpr int kMaxBatchQuads = 2048;
constexpr std::size_t kMaxPremultiplied = 64;
constexpr std::size_t kMaxGradients = 16;

std::vector<Renderer*>& liveRenderers() {
    static std::vector<Renderer*> live;
    return live;
}

std::uint64_t nextRendererId() {
    static std::uint64_t next = 0;
    return ++next;
}

Uint8 channel(std::uint32_t c, int shift) { return static_cast<Uint8>((c >> shift) & 0xFF); }

Uint8 alphaByte(double a) {
    if (!(a > 0)) return 0;
    if (a >= 1) return 255;
    return static_cast<Uint8>(std::lround(a * 255.0));
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The kept copy that matches, or a free slot (else the one least recently used) set up for it by
// init; null when every slot is in this frame's use, and at a copy's first frame: it is made at
// the second, since what fades changes every frame.
template <class Slot, class Match, class Init>
Slot* keptCopy(std::vector<Slot>& slots, std::size_t most, std::uint64_t frame, Match&& match, Init&& init) {
    Slot* slot = nullptr;
    for (auto& s : slots)
        if (match(s)) {
            slot = &s;
            break;
        }
    if (!slot) {
        if (slots.size() < most) {
            slot = &slots.emplace_back();  // within the capacity kept from the start
        } else {
            slot = &*std::min_element(slots.begin(), slots.end(),
                                      [](const Slot& a, const Slot& c) { return a.lastUse < c.lastUse; });
            if (slot->lastUse == frame) return nullptr;
        }
        init(*slot);
        slot->firstUse = frame;
        slot->made = false;
    }
    slot->lastUse = frame;
    return slot->made || slot->firstUse != frame ? slot : nullptr;
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, bool owned) : _renderer(renderer), _owned(owned), _id(nextRendererId()) {
    if (!_renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    _linear = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    _vertices.reserve(kMaxBatchQuads * 4);
    _indices.reserve(kMaxBatchQuads * 6);
    _batches.reserve(256);
    _premultiplied.reserve(kMaxPremultiplied);
    _gradients.reserve(kMaxGradients);
    // Corners go in as top left, top right, bottom right, bottom left; the two triangles share the
    // diagonal, which is the layout SDL's software renderer copies as a rectangle when it can.
    for (int q = 0; q < kMaxBatchQuads; ++q) {
        const int b = q * 4;
        for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(b + k);
    }
    liveRenderers().push_back(this);
}

Renderer::~Renderer() { destroy(); }

void Renderer::destroy() {
    std::erase(liveRenderers(), this);
    if (_renderer && _owned) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    if (_scratchRenderer) SDL_DestroyRenderer(_scratchRenderer);
    if (_scratch) SDL_FreeSurface(_scratch);
    _scratchRenderer = nullptr;
    _scratch = nullptr;
}

void Renderer::releaseUpload(std::uint64_t rendererId, void* handle) {
    for (Renderer* r : liveRenderers())
        if (r->_id == rendererId) {
            // A texture that goes while its frame is being gathered is drawn first.
            if (std::any_of(r->_batches.begin(), r->_batches.end(),
                            [&](const Batch& b) { return b.texture == handle; }))
                r->submit();
            SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
            return;
        }
}

SDL_Texture* Renderer::upload(const Texture& texture) {
    Texture& root = const_cast<Texture&>(texture.root());
    if (root._image.empty()) return nullptr;
    Texture::Upload* slot = nullptr;
    for (auto& u : root._uploads)
        if (u.handle && u.rendererId == _id) slot = &u;
    if (slot && slot->generation == _generation) return static_cast<SDL_Texture*>(slot->handle);
    if (!slot) {
        // A free slot, or one whose renderer is gone, else the first.
        for (auto& u : root._uploads) {
            const bool alive = std::any_of(liveRenderers().begin(), liveRenderers().end(),
                                           [&](Renderer* r) { return r->_id == u.rendererId; });
            if (!u.handle || !alive) {
                slot = &u;
                break;
            }
        }
        if (!slot) slot = &root._uploads[0];
    }
    if (slot->handle) releaseUpload(slot->rendererId, slot->handle);
    *slot = {};
    const core::Image& img = root._image;
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width,
                                       img.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, _linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    *slot = {_id, _generation, t};
    ++_stats.uploads;
    return t;
}

void Renderer::submit() {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawBlendMode(_renderer, mode);
    if (_clearStage) {
        const SDL_Rect clip = clipRect();
        SDL_SetRenderDrawColor(_renderer, channel(_background, 16), channel(_background, 8), channel(_background, 0),
                               255);
        SDL_RenderFillRect(_renderer, &clip);
    }
    for (const Batch& b : _batches) {
        switch (b.kind) {
            case Batch::Kind::MIRRORED:
                if (_target)
                    copyScaled(b);
                else
                    copyMirrored(b);
                continue;
            case Batch::Kind::COPY: blend(b); continue;
            case Batch::Kind::SCALED: copyScaled(b); continue;
            case Batch::Kind::GRADIENT: blendGradient(b); continue;
            case Batch::Kind::FILL: {
                const SDL_BlendMode want = b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
                if (want != mode) SDL_SetRenderDrawBlendMode(_renderer, mode = want);
                SDL_SetRenderDrawColor(_renderer, b.color.r, b.color.g, b.color.b, b.color.a);
                SDL_RenderFillRectF(_renderer, &b.dst);
                ++_stats.batches;
                continue;
            }
            case Batch::Kind::GEOMETRY: break;
        }
        // Untextured quads blend in the draw mode; a fully opaque one only replaces what is under
        // it, and the plain fill is many times cheaper than SDL's blended one.
        if (!b.texture) {
            const SDL_BlendMode want = b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (want != mode) SDL_SetRenderDrawBlendMode(_renderer, mode = want);
        }
        SDL_RenderGeometry(_renderer, b.texture, _vertices.data() + b.firstVertex, b.quads * 4, _indices.data(),
                           b.quads * 6);
        ++_stats.batches;
    }
    _vertices.clear();
    _batches.clear();
    _clearStage = false;
}

namespace {
// x / 255 for the products of two bytes, as SDL's blitter divides.
inline std::uint32_t div255(std::uint32_t x) { return x / 255; }

// SDL's modulating blitter: each channel times its modulation over 255, then the colour times the
// alpha over 255 (straight to premultiplied), in integers that truncate.
inline std::uint32_t modulated(std::uint32_t p, const SDL_Color& c) {
    std::uint32_t r = div255(((p >> 16) & 0xFF) * c.r), g = div255(((p >> 8) & 0xFF) * c.g);
    std::uint32_t b = div255((p & 0xFF) * c.b);
    const std::uint32_t a = div255((p >> 24) * c.a);
    if (a < 255) {
        r = div255(r * a);
        g = div255(g * a);
        b = div255(b * a);
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}
}  // namespace

const Renderer::Premultiplied* Renderer::premultiplied(const Batch& b) {
    Premultiplied* slot = keptCopy(
        _premultiplied, kMaxPremultiplied, _frames,
        [&](const Premultiplied& p) {
            return p.src.x == b.src.x && p.src.y == b.src.y && p.src.w == b.src.w && p.src.h == b.src.h &&
                   sameColor(p.color, b.color) && p.root.lock().get() == b.root;
        },
        [&](Premultiplied& p) {
            p.root = b.root->weak_from_this();
            p.src = b.src;
            p.color = b.color;
        });
    if (!slot || slot->made) return slot;
    slot->made = true;
    slot->pixels.resize(static_cast<std::size_t>(b.src.w) * static_cast<std::size_t>(b.src.h));
    const core::Image& img = b.root->_image;
    std::uint32_t* out = slot->pixels.data();
    for (int y = 0; y < b.src.h; ++y) {
        const std::uint32_t* row = img.pixels.data() + static_cast<std::size_t>(b.src.y + y) * img.width + b.src.x;
        for (int x = 0; x < b.src.w; ++x) *out++ = modulated(row[x], b.color);
    }
    return slot;
}

namespace {
// Blends a row of pixels over another: a clear pixel leaves the target alone, an opaque one is
// copied, the others mix by pixel(p, q) or, four at a time, by half(source, target, alpha) over
// the 16-bit lanes of two pixels' channels (alpha spread over each pixel's four lanes).
template <class Half, class Pixel>
void blendRow(const std::uint32_t* s, std::uint32_t* d, int n, Half&& half, Pixel&& pixel) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    for (; x + 4 <= n; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i a32 = _mm_srli_epi32(sp, 24);
        const __m128i opaque = _mm_cmpeq_epi32(a32, full), clear = _mm_cmpeq_epi32(a32, zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i a16 = _mm_packs_epi32(a32, a32);
        const __m128i aa = _mm_unpacklo_epi16(a16, a16);
        const __m128i lo = half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), _mm_unpacklo_epi32(aa, aa));
        const __m128i hi = half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), _mm_unpackhi_epi32(aa, aa));
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(opaque, sp), _mm_and_si128(clear, dp)),
                                         _mm_andnot_si128(_mm_or_si128(opaque, clear), mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
#else
    (void)half;
#endif
    for (; x < n; ++x) {
        const std::uint32_t p = s[x], a = p >> 24;
        if (a == 0) continue;
        if (a == 255)
            d[x] = p;
        else
            d[x] = pixel(p, d[x]);
    }
}

// SDL's per-pixel alpha blit (its MMX loop, the one it picks for this format): each colour
// channel s * a / 256 + d * (255 - a) / 256, the alpha s_a * 255 / 256 + d_a * (255 - a) / 256,
// shifts that truncate.
void blendStraightRow(const std::uint32_t* s, std::uint32_t* d, int n) {
#if defined(__SSE2__)
    const __m128i ff = _mm_set1_epi16(0xFF), alphaLanes = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
#endif
    blendRow(
        s, d, n,
        [&](auto sv, auto dv, auto av) {
#if defined(__SSE2__)
            const __m128i fromS = _mm_srli_epi16(_mm_mullo_epi16(sv, _mm_or_si128(av, alphaLanes)), 8);
            const __m128i fromD = _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_xor_si128(av, ff)), 8);
            return _mm_add_epi16(fromS, fromD);
#else
            return sv;
#endif
        },
        [](std::uint32_t p, std::uint32_t q) {
            const std::uint32_t a = p >> 24, k = 255 - a;
            const auto mix = [&](int shift, std::uint32_t mul) {
                return ((((p >> shift) & 0xFF) * mul) >> 8) + ((((q >> shift) & 0xFF) * k) >> 8);
            };
            return (mix(24, 255) << 24) | (mix(16, a) << 16) | (mix(8, a) << 8) | mix(0, a);
        });
}

// Over a premultiplied source: each channel s + (255 - a) * d / 255, as SDL's modulating blitter
// sums it (x / 255 is (x + 1 + (x >> 8)) >> 8 for every product of two bytes).
void blendPremultipliedRow(const std::uint32_t* s, std::uint32_t* d, int n) {
#if defined(__SSE2__)
    const __m128i ff = _mm_set1_epi16(0xFF), one = _mm_set1_epi16(1);
#endif
    blendRow(
        s, d, n,
        [&](auto sv, auto dv, auto av) {
#if defined(__SSE2__)
            const __m128i prod = _mm_mullo_epi16(dv, _mm_xor_si128(av, ff));
            return _mm_add_epi16(sv,
                                 _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(prod, one), _mm_srli_epi16(prod, 8)), 8));
#else
            return sv;
#endif
        },
        [](std::uint32_t p, std::uint32_t q) {
            const std::uint32_t k = 255 - (p >> 24);
            const auto mix = [&](int shift) { return ((p >> shift) & 0xFF) + div255(k * ((q >> shift) & 0xFF)); };
            return (mix(24) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        });
}
}  // namespace

void Renderer::blendRows(const std::uint32_t* src, std::size_t stride, int dx, int dy, int w, int h,
                         bool premultiplied) {
    // What SDL has queued lies under these pixels.
    SDL_RenderFlush(_renderer);
    const SDL_Rect clip = clipRect();
    const int x0 = std::max({dx, 0, clip.x}), y0 = std::max({dy, 0, clip.y});
    const int x1 = std::min({dx + w, _target->w, clip.x + clip.w}),
              y1 = std::min({dy + h, _target->h, clip.y + clip.h});
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* s = src + static_cast<std::size_t>(y - dy) * stride + (x0 - dx);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(_target->pixels) +
                                                   static_cast<std::size_t>(y) * _target->pitch) +
                  x0;
        if (premultiplied)
            blendPremultipliedRow(s, d, x1 - x0);
        else
            blendStraightRow(s, d, x1 - x0);
    }
}

void Renderer::blend(const Batch& b) {
    const int dx = codec::toInt32(b.dst.x), dy = codec::toInt32(b.dst.y);
    if (b.premultiplied) {
        blendRows(b.premultiplied->pixels.data(), static_cast<std::size_t>(b.src.w), dx, dy, b.src.w, b.src.h, true);
        ++_stats.kept;
    } else {
        const core::Image& img = b.root->_image;
        const auto stride = static_cast<std::size_t>(img.width);
        blendRows(img.pixels.data() + static_cast<std::size_t>(b.src.y) * stride + static_cast<std::size_t>(b.src.x),
                  stride, dx, dy, b.src.w, b.src.h, false);
    }
    ++_stats.batches;
}

bool Renderer::haveScratch() {
    if (!_scratchRenderer) {
        if (!_scratch)
            _scratch = SDL_CreateRGBSurfaceWithFormat(0, _target->w, _target->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_scratch) _scratchRenderer = SDL_CreateSoftwareRenderer(_scratch);
    }
    return _scratchRenderer != nullptr;
}

SDL_Rect Renderer::paintGradient(const SDL_Vertex* corners) {
    // SDL colours the triangles into a cleared copy of their area without blending, as it does
    // into its own intermediate surface before blending that.
    float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].position.x);
        maxX = std::max(maxX, corners[i].position.x);
        minY = std::min(minY, corners[i].position.y);
        maxY = std::max(maxY, corners[i].position.y);
    }
    const SDL_Rect clip = clipRect();
    SDL_Rect area{codec::toInt32(std::floor(minX)) - 1, codec::toInt32(std::floor(minY)) - 1, 0, 0};
    area.w = codec::toInt32(std::ceil(maxX)) + 2 - area.x;
    area.h = codec::toInt32(std::ceil(maxY)) + 2 - area.y;
    const SDL_Rect bounds{0, 0, _target->w, _target->h};
    SDL_Rect visible{}, painted{};
    if (!SDL_IntersectRect(&area, &clip, &visible) || !SDL_IntersectRect(&visible, &bounds, &painted)) return {};
    SDL_FillRect(_scratch, &painted, 0);
    SDL_RenderSetClipRect(_scratchRenderer, &clip);
    SDL_SetRenderDrawBlendMode(_scratchRenderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(_scratchRenderer, nullptr, corners, 4, _indices.data(), 6);
    SDL_RenderFlush(_scratchRenderer);
    return painted;
}

const std::uint32_t* Renderer::scratchAt(int x, int y) const {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(_scratch->pixels) +
                                                  static_cast<std::size_t>(y) * _scratch->pitch) +
           x;
}

const Renderer::Gradient* Renderer::gradient(const SDL_Vertex (&corners)[4]) {
    const SDL_Rect clip = clipRect();
    Gradient* slot = keptCopy(
        _gradients, kMaxGradients, _frames,
        [&](const Gradient& g) {
            for (int i = 0; i < 4; ++i) {
                const SDL_Vertex &a = g.corners[i], &c = corners[i];
                if (a.position.x != c.position.x || a.position.y != c.position.y || !sameColor(a.color, c.color))
                    return false;
            }
            return g.clip.x == clip.x && g.clip.y == clip.y && g.clip.w == clip.w && g.clip.h == clip.h;
        },
        [&](Gradient& g) {
            std::copy(std::begin(corners), std::end(corners), g.corners);
            g.clip = clip;
        });
    if (!slot || slot->made) return slot;
    slot->area = paintGradient(slot->corners);
    slot->pixels.resize(static_cast<std::size_t>(slot->area.w) * static_cast<std::size_t>(slot->area.h));
    for (int y = 0; y < slot->area.h; ++y) {
        const std::uint32_t* row = scratchAt(slot->area.x, slot->area.y + y);
        std::copy(row, row + slot->area.w, slot->pixels.data() + static_cast<std::size_t>(y) * slot->area.w);
    }
    slot->made = true;
    return slot;
}

void Renderer::blendGradient(const Batch& b) {
    if (b.gradient) {
        const Gradient& g = *b.gradient;
        blendRows(g.pixels.data(), static_cast<std::size_t>(g.area.w), g.area.x, g.area.y, g.area.w, g.area.h, false);
    } else {
        // Not kept (its first frame, or every slot in this frame's use): painted and blended now.
        const SDL_Rect area = paintGradient(_vertices.data() + b.firstVertex);
        if (area.w > 0 && area.h > 0)
            blendRows(scratchAt(area.x, area.y), static_cast<std::size_t>(_scratch->pitch / 4), area.x, area.y, area.w,
                      area.h, false);
    }
    ++_stats.batches;
    ++_stats.gradients;
}

void Renderer::copyMirrored(const Batch& b) {
    SDL_SetTextureColorMod(b.texture, b.color.r, b.color.g, b.color.b);
    SDL_SetTextureAlphaMod(b.texture, b.color.a);
    SDL_RenderCopyExF(_renderer, b.texture, &b.src, &b.dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(b.flip));
    SDL_SetTextureColorMod(b.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(b.texture, 255);
    ++_stats.batches;
}

bool Renderer::placeQuad(PlacedQuad& q, const Matrix& m, const Rectangle& local, const Texture* texture,
                         const std::uint32_t* colors, const float* alphas, double alpha) {
    q.t = m.then(_base);
    const Matrix& t = q.t;
    const float left = static_cast<float>(local.x), right = static_cast<float>(local.right());
    const float top = static_cast<float>(local.y), bottom = static_cast<float>(local.bottom());
    SDL_FPoint(&p)[4] = q.p;
    p[0] = {static_cast<float>(t.a * left + t.c * top + t.tx), static_cast<float>(t.b * left + t.d * top + t.ty)};
    p[1] = {static_cast<float>(t.a * right + t.c * top + t.tx), static_cast<float>(t.b * right + t.d * top + t.ty)};
    p[2] = {static_cast<float>(t.a * left + t.c * bottom + t.tx), static_cast<float>(t.b * left + t.d * bottom + t.ty)};
    p[3] = {static_cast<float>(t.a * right + t.c * bottom + t.tx),
            static_cast<float>(t.b * right + t.d * bottom + t.ty)};
    q.minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    q.maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    q.minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    q.maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    if (!(q.maxX > _clip.x && q.minX < _clip.right() && q.maxY > _clip.y && q.minY < _clip.bottom())) {
        ++_stats.culled;
        return false;
    }
    bool anyVisible = false;
    for (int i = 0; i < 4; ++i) {
        q.c[i] = {channel(colors[i], 16), channel(colors[i], 8), channel(colors[i], 0), alphaByte(alpha * alphas[i])};
        anyVisible = anyVisible || q.c[i].a != 0;
    }
    if (!anyVisible) return false;

    if (texture) {
        const core::Image& img = texture->image();
        const Rectangle& reg = texture->rootRegion();
        // Only what lies on the picture is read: a region wholly off it draws nothing.
        if (!(reg.right() > 0 && reg.x < img.width && reg.bottom() > 0 && reg.y < img.height)) return false;
        q.tex = upload(*texture);
        if (!q.tex) return false;
        q.texture = texture;
        // A hair inside each texel edge, so that a copy that truncates texel positions lands on
        // the intended one.
        const double w = img.width, h = img.height, e = 1.0 / 1024.0;
        const float u0 = static_cast<float>((reg.x + e) / w), u1 = static_cast<float>((reg.right() + e) / w);
        const float v0 = static_cast<float>((reg.y + e) / h), v1 = static_cast<float>((reg.bottom() + e) / h);
        const auto on = [](float f) { return std::clamp(f, 0.0f, 1.0f); };
        q.uv[0] = {on(u0), on(v0)};
        q.uv[1] = {on(u1), on(v0)};
        q.uv[2] = {on(u0), on(v1)};
        q.uv[3] = {on(u1), on(v1)};
    }
    // SDL's software renderer copies a quad whose corners form an upright rectangle as one, however
    // its transform came there (a turn by a whole circle leaves dust in the matrix).
    q.upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[2].x && p[1].x == p[3].x;
    q.axisAligned = (t.b == 0 && t.c == 0) || (q.upright && t.a > 0 && t.d > 0);
    q.uniform = sameColor(q.c[0], q.c[1]) && sameColor(q.c[0], q.c[2]) && sameColor(q.c[0], q.c[3]);
    return true;
}

void Renderer::drawMirrored(const PlacedQuad& q) {
    // A flipped rectangle is one mirrored copy: the rectangle path of SDL's software renderer
    // drops quads whose texture runs backwards.
    ++_stats.quads;
    const Rectangle& r = q.texture->rootRegion();
    Batch b;
    b.kind = Batch::Kind::MIRRORED;
    b.texture = q.tex;
    b.src = {codec::toInt32(std::round(r.x)), codec::toInt32(std::round(r.y)), codec::toInt32(std::round(r.width)),
             codec::toInt32(std::round(r.height))};
    b.dst = {q.minX, q.minY, q.maxX - q.minX, q.maxY - q.minY};
    // Where the composer copies it: in whole pixels, as SDL truncates the rectangle.
    b.root = &q.texture->root();
    b.to = {static_cast<int>(b.dst.x), static_cast<int>(b.dst.y), static_cast<int>(b.dst.w), static_cast<int>(b.dst.h)};
    b.flip = (q.t.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.t.d < 0 ? SDL_FLIP_VERTICAL : 0);
    b.color = q.c[0];
    _batches.push_back(b);
}

bool Renderer::drawCopy(const PlacedQuad& q) {
    // A copy at one to one on whole pixels: the sums of SDL's blitter, done here over whole rows
    // (and, for a tinted or translucent copy, over a premultiplied copy kept between frames) are
    // several times cheaper than its pixel-at-a-time loops.
    const Rectangle& r = q.texture->rootRegion();
    const bool whole = q.minX == std::floor(q.minX) && q.minY == std::floor(q.minY) && r.x == std::floor(r.x) &&
                       r.y == std::floor(r.y) && r.width == std::floor(r.width) && r.height == std::floor(r.height);
    if (!whole || q.maxX - q.minX != r.width || q.maxY - q.minY != r.height) return false;
    // Of a region partly off its picture, the part on it is copied to where it would land.
    const core::Image& img = q.texture->image();
    const double x0 = std::max(r.x, 0.0), y0 = std::max(r.y, 0.0);
    const double x1 = std::min(r.right(), static_cast<double>(img.width));
    const double y1 = std::min(r.bottom(), static_cast<double>(img.height));
    Batch b;
    b.kind = Batch::Kind::COPY;
    b.texture = q.tex;
    b.root = &q.texture->root();
    b.src = {codec::toInt32(x0), codec::toInt32(y0), codec::toInt32(x1 - x0), codec::toInt32(y1 - y0)};
    b.dst = {q.minX + static_cast<float>(x0 - r.x), q.minY + static_cast<float>(y0 - r.y), static_cast<float>(b.src.w),
             static_cast<float>(b.src.h)};
    b.color = q.c[0];
    const bool modulated = (q.c[0].r & q.c[0].g & q.c[0].b & q.c[0].a) != 255;
    if (modulated) b.premultiplied = premultiplied(b);
    if (modulated && !b.premultiplied) return false;
    _batches.push_back(b);
    ++_stats.quads;
    return true;
}

bool Renderer::drawScaled(const PlacedQuad& q) {
    // Any other upright rectangle of one colour SDL's software renderer copies with its own
    // scaler: the source and target rectangles taken from its top left and bottom right corners in
    // its arithmetic (floats that truncate), mirrored where the source runs backwards (a turn by
    // half a circle); the copy made here as it makes it, which spares its intermediate surfaces.
    const core::Image& img = q.texture->image();
    const SDL_Rect clip = clipRect();
    if (clip.x != 0 || clip.y != 0 || clip.w != _target->w || clip.h != _target->h) return false;
    const int first = (q.p[0].x <= q.p[1].x ? 0 : 1) + (q.p[0].y <= q.p[2].y ? 0 : 2), last = 3 - first;
    const SDL_FPoint &a = q.p[first], &z = q.p[last], &ua = q.uv[first], &uz = q.uv[last];
    const float texW = static_cast<float>(img.width), texH = static_cast<float>(img.height);
    SDL_Rect src{static_cast<int>(ua.x * texW), static_cast<int>(ua.y * texH), 0, 0};
    src.w = static_cast<int>(uz.x * texW - static_cast<float>(src.x));
    src.h = static_cast<int>(uz.y * texH - static_cast<float>(src.y));
    const SDL_Rect to{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(z.x - a.x),
                      static_cast<int>(z.y - a.y)};
    if (src.w == 0 || src.h == 0 || to.w <= 0 || to.h <= 0) return false;  // SDL draws it
    Batch b;
    b.kind = Batch::Kind::SCALED;
    if (src.w < 0) {
        b.flip |= SDL_FLIP_HORIZONTAL;
        src.w = -src.w;
        src.x -= src.w;
    }
    if (src.h < 0) {
        b.flip |= SDL_FLIP_VERTICAL;
        src.h = -src.h;
        src.y -= src.h;
    }
    if (b.flip) b.kind = Batch::Kind::MIRRORED;
    b.root = &q.texture->root();
    b.src = src;
    b.to = to;
    b.color = q.c[0];
    _batches.push_back(b);
    ++_stats.quads;
    return true;
}

void Renderer::copyScaled(const Batch& b) {
    const core::Image& img = b.root->_image;
    const SDL_Rect& d = b.to;
    const SDL_Rect picture{0, 0, img.width, img.height};
    SDL_Rect s{};
    if (d.w <= 0 || d.h <= 0 || !SDL_IntersectRect(&b.src, &picture, &s)) return;  // SDL draws nothing either
    const bool modulate = (b.color.r & b.color.g & b.color.b & b.color.a) != 255;
    const bool oneToOne = s.w == d.w && s.h == d.h;
    // A mirrored copy, and a scaled one that would cross the surface's edge, are scaled whole into
    // an intermediate copy first (and mirrored there), then blitted at one to one; the others go
    // through SDL's scaling blitter, which sums as its modulating one does, modulated or not.
    const bool crosses = d.x < 0 || d.y < 0 || d.x + d.w > _target->w || d.y + d.h > _target->h;
    const bool premultiply = modulate || (!oneToOne && !crosses && b.kind == Batch::Kind::SCALED);
    const bool flipX = (b.flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (b.flip & SDL_FLIP_VERTICAL) != 0;
    _scaled.resize(static_cast<std::size_t>(d.w) * static_cast<std::size_t>(d.h));
    // Nearest source pixels, from the middle of each step in 16.16 fixed point.
    const std::uint64_t stepX = (static_cast<std::uint64_t>(s.w) << 16) / static_cast<std::uint64_t>(d.w);
    const std::uint64_t stepY = (static_cast<std::uint64_t>(s.h) << 16) / static_cast<std::uint64_t>(d.h);
    const auto source = [oneToOne](int i, std::uint64_t step) {
        return oneToOne ? static_cast<std::size_t>(i) : static_cast<std::size_t>((i * step + step / 2) >> 16);
    };
    std::uint32_t* out = _scaled.data();
    for (int y = 0; y < d.h; ++y) {
        const std::size_t sy = source(flipY ? d.h - 1 - y : y, stepY);
        const std::uint32_t* row = img.pixels.data() + (static_cast<std::size_t>(s.y) + sy) * img.width + s.x;
        for (int x = 0; x < d.w; ++x) {
            const std::uint32_t p = row[source(flipX ? d.w - 1 - x : x, stepX)];
            *out++ = premultiply ? modulated(p, b.color) : p;
        }
    }
    blendRows(_scaled.data(), static_cast<std::size_t>(d.w), d.x, d.y, d.w, d.h, premultiply);
    ++_stats.batches;
    ++_stats.scaled;
}

void Renderer::dropCovered() {
    // Everything drawn so far, and the clear, lies wholly under the quad that comes.
    for (const Batch& b : _batches) {
        const int n = b.kind == Batch::Kind::GEOMETRY ? b.quads : 1;
        _stats.hidden += n;
        _stats.quads -= n;
    }
    _vertices.clear();
    _batches.clear();
    _clearStage = false;
}

void Renderer::drawFill(const PlacedQuad& q, bool opaque) {
    // SDL's software renderer fills such a pair of triangles as a rectangle, but always blending;
    // an opaque one needs no blending, and the plain fill is many times cheaper.
    if (q.maxX - q.minX == 0 || q.maxY - q.minY == 0) return;  // SDL draws nothing for it either
    Batch b;
    b.kind = Batch::Kind::FILL;
    b.opaque = opaque;
    b.dst = {q.minX, q.minY, q.maxX - q.minX, q.maxY - q.minY};
    b.color = q.c[0];
    _batches.push_back(b);
    ++_stats.quads;
}

bool Renderer::drawGradient(const PlacedQuad& q) {
    // Corners of different colours: SDL would fill two triangles into a new surface each frame and
    // blend that; they are coloured without blending into a surface kept for it instead, and the
    // pixels kept from the second frame on.
    if (!haveScratch()) return false;  // SDL draws it
    SDL_Vertex corners[4];
    int k = 0;
    for (int i : {0, 1, 3, 2}) corners[k++] = SDL_Vertex{q.p[i], q.c[i], q.uv[i]};
    Batch b;
    b.kind = Batch::Kind::GRADIENT;
    b.gradient = gradient(corners);
    if (!b.gradient) {
        b.firstVertex = static_cast<int>(_vertices.size());
        _vertices.insert(_vertices.end(), std::begin(corners), std::end(corners));
    }
    _batches.push_back(b);
    ++_stats.quads;
    return true;
}

void Renderer::drawGeometry(const PlacedQuad& q, bool opaque) {
    if (_batches.empty() || _batches.back().kind != Batch::Kind::GEOMETRY || _batches.back().texture != q.tex ||
        _batches.back().opaque != opaque || _batches.back().quads >= kMaxBatchQuads) {
        Batch b;
        b.texture = q.tex;
        b.firstVertex = static_cast<int>(_vertices.size());
        b.opaque = opaque;
        _batches.push_back(b);
    }
    for (int i : {0, 1, 3, 2}) _vertices.push_back(SDL_Vertex{q.p[i], q.c[i], q.uv[i]});
    ++_batches.back().quads;
    ++_stats.quads;
}

void Renderer::drawQuad(const Matrix& m, const Rectangle& local, const Texture* texture, const std::uint32_t* colors,
                        const float* alphas, double alpha) {
    PlacedQuad q;
    if (!placeQuad(q, m, local, texture, colors, alphas, alpha)) return;
    const bool plain = q.axisAligned && q.uniform;
    if (plain && (q.t.a < 0 || q.t.d < 0)) {
        if (q.tex) {
            drawMirrored(q);
            return;
        }
        q.p[0] = {q.minX, q.minY};
        q.p[1] = {q.maxX, q.minY};
        q.p[2] = {q.minX, q.maxY};
        q.p[3] = {q.maxX, q.maxY};
    }
    if (_target && q.tex && plain && (drawCopy(q) || drawScaled(q))) return;
    // Turned by half a circle: SDL takes the corners for a rectangle whose source runs backwards.
    // (Mirrored one way only, it draws two triangles, which allocates nothing.)
    if (_target && q.tex && q.upright && q.uniform && q.t.a < 0 && q.t.d < 0 && drawScaled(q)) return;
    const bool opaque = !q.tex && q.c[0].a == 255 && q.c[1].a == 255 && q.c[2].a == 255 && q.c[3].a == 255;
    if (opaque && q.axisAligned && q.minX <= _clip.x && q.minY <= _clip.y && q.maxX >= _clip.right() &&
        q.maxY >= _clip.bottom())
        dropCovered();
    if (_target && !q.tex && plain) {
        drawFill(q, opaque);
        return;
    }
    if (_target && !q.tex && drawGradient(q)) return;
    drawGeometry(q, opaque);
}

void Renderer::renderStage(Stage& stage, const Rectangle& target) {
    _stats = {};
    ++_frames;
    const double sx = target.width / stage.stageWidth(), sy = target.height / stage.stageHeight();
    _base = {sx, 0, 0, sy, target.x, target.y};
    _clip = target;
    _pixelScale = std::max(sx, sy) > 0 ? std::max(sx, sy) : 1.0;
    const SDL_Rect clip = clipRect();
    SDL_RenderSetClipRect(_renderer, &clip);
    _background = stage.color();
    _clearStage = true;
    _vertices.clear();
    _batches.clear();
    if (stage.visible()) stage.render(*this, Matrix{}, 1.0);
    submit();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(_renderer, nullptr);
}

namespace {
SDL_Surface* makeSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    return s;
}
}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) : SoftwareRenderer(makeSurface(width, height)) {}

SoftwareRenderer::SoftwareRenderer(SDL_Surface* surface)
    : Renderer(SDL_CreateSoftwareRenderer(surface), true), _surface(surface) {
    setTarget(surface);
}

SoftwareRenderer::~SoftwareRenderer() {
    destroy();
    SDL_FreeSurface(_surface);
}

void SoftwareRenderer::render(Stage& stage) {
    renderStage(stage, {0, 0, static_cast<double>(_surface->w), static_cast<double>(_surface->h)});
}

AcceleratedRenderer::AcceleratedRenderer(SDL_Renderer* windowRenderer) : Renderer(windowRenderer, false) {}

void AcceleratedRenderer::render(Stage& stage) { renderStage(stage, stage.viewPort()); }

}  // namespace platform::scene
