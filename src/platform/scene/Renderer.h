#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/codec/Numbers.h"
#include "platform/scene/Geometry.h"

namespace platform::scene {

class Stage;
class Texture;

// Draws the GPU display list through an SDL renderer with SDL_RenderGeometry: transformed,
// tinted, alpha-blended quads (straight alpha), batched while the texture stays the same, with
// objects that lie wholly outside the stage's rectangle skipped. A frame's batches are sent at its
// end, so what lies under an opaque fill of the whole stage (and the clear) is never drawn, and
// opaque untextured batches are drawn without blending. On its own surface the software renderer
// draws much of a frame itself, with the sums of SDL's blitters, so the pixels stay SDL's: copies at
// one to one (tinted or translucent ones from kept premultiplied copies), upright copies at any
// scale, mirrored or not (as SDL's scaler samples them), rectangles of one colour (opaque ones
// without blending) and quads of corner colours, coloured into a surface of its own and kept from
// their second frame; SDL is left the turned pictures. Its buffers and surfaces are kept between
// frames, so a frame allocates nothing once it has drawn the like before, not even where a new
// effect starts.
class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage over the whole of its place in the target.
    virtual void render(Stage& stage) = 0;

    // Called by display objects while they draw. m maps the quad's local space to stage units;
    // corners 0 top left, 1 top right, 2 bottom left, 3 bottom right; colours 0xRRGGBB.
    void drawQuad(const Matrix& m, const Rectangle& local, const Texture* texture, const std::uint32_t* colors,
                  const float* alphas, double alpha);
    // Pixels per stage unit (the larger axis): text is rasterised at it.
    [[nodiscard]] double pixelScale() const { return _pixelScale; }

    [[nodiscard]] SDL_Renderer* sdl() const { return _renderer; }
    [[nodiscard]] std::uint64_t id() const { return _id; }

    // The graphics device lost its textures: each is uploaded again from its pixels on next use.
    void deviceReset() { ++_generation; }

    struct Stats {
        int quads = 0;      // drawn
        int culled = 0;     // skipped: outside the stage
        int batches = 0;    // geometry submissions
        int hidden = 0;     // dropped: under an opaque quad over the whole stage
        int kept = 0;       // tinted copies blended from a kept premultiplied copy
        int gradients = 0;  // quads of corner colours blended by the composer
        int scaled = 0;     // copies scaled or mirrored by the composer
        int uploads = 0;    // textures sent to the renderer
    };
    // Of the last frame.
    [[nodiscard]] const Stats& stats() const { return _stats; }

    // Textures let go of their uploads through here; a renderer that is gone took them with it.
    static void releaseUpload(std::uint64_t rendererId, void* handle);

protected:
    Renderer(SDL_Renderer* renderer, bool owned);
    // Draws the stage into the pixel rectangle target of the renderer's output.
    void renderStage(Stage& stage, const Rectangle& target);
    // Lets go of the SDL renderer now (a derived class that owns its target frees it afterwards).
    void destroy();
    // The ARGB8888 surface the SDL renderer draws into, when this renderer may write it as well.
    void setTarget(SDL_Surface* surface) { _target = surface; }

private:
    // Pixels kept between frames while the same thing is drawn again; made at its second frame, as
    // what fades changes every frame.
    struct KeptCopy {
        std::uint64_t firstUse = 0;
        std::uint64_t lastUse = 0;
        bool made = false;
        std::vector<std::uint32_t> pixels;
    };

    // A region's pixels with a tint and alpha applied and premultiplied, as SDL's blitter makes
    // them on the way, kept while the same region is drawn with the same modulation.
    struct Premultiplied : KeptCopy {
        std::weak_ptr<const Texture> root;
        SDL_Rect src{};
        SDL_Color color{};
    };

    // An untextured quad whose corners differ in colour, as SDL's triangle filler colours it, kept
    // while the same quad is drawn again: its pixels (straight alpha, clear where the triangles
    // leave gaps) are then blended over the target as SDL blends its own intermediate copy.
    struct Gradient : KeptCopy {
        SDL_Vertex corners[4]{};
        SDL_Rect clip{};
        SDL_Rect area{};
    };

    // One submission: a run of quads of one texture (none: plain colour), a mirrored copy, a copy
    // at one to one that blend() draws, a scaled one, a filled rectangle of one colour or a quad of
    // corner colours.
    struct Batch {
        enum class Kind { GEOMETRY, MIRRORED, COPY, SCALED, FILL, GRADIENT };
        Kind kind = Kind::GEOMETRY;
        SDL_Texture* texture = nullptr;
        int firstVertex = 0;
        int quads = 0;
        bool opaque = false;                           // untextured and every corner fully opaque
        const Texture* root = nullptr;                 // of a copy
        const Premultiplied* premultiplied = nullptr;  // of a tinted or translucent copy
        const Gradient* gradient = nullptr;            // kept; none: the corners are at firstVertex
        SDL_Rect src{};
        SDL_FRect dst{};
        SDL_Rect to{};  // of a scaled or mirrored copy, in whole pixels
        int flip = 0;
        SDL_Color color{};
    };

    // The frame's rectangle in whole pixels, as SDL clips to it.
    [[nodiscard]] SDL_Rect clipRect() const {
        return {codec::toInt32(std::round(_clip.x)), codec::toInt32(std::round(_clip.y)),
                codec::toInt32(std::round(_clip.width)), codec::toInt32(std::round(_clip.height))};
    }
    // A quad on its way to a batch: its corners in output pixels (0 top left, 1 top right, 2 bottom
    // left, 3 bottom right), their colours and texture coordinates, and its bounding box.
    struct PlacedQuad {
        Matrix t;  // local space to output pixels
        SDL_FPoint p[4]{};
        SDL_Color c[4]{};
        SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        const Texture* texture = nullptr;
        SDL_Texture* tex = nullptr;  // its upload
        bool upright = false;        // the corners, in floats, form a rectangle in their own order
        bool axisAligned = false;
        bool uniform = false;  // every corner of one colour
    };

    // The quad in output pixels with its colours and uploaded texture; false when it draws nothing
    // (off the frame, wholly transparent, a region off its picture, no upload).
    bool placeQuad(PlacedQuad& q, const Matrix& m, const Rectangle& local, const Texture* texture,
                   const std::uint32_t* colors, const float* alphas, double alpha);
    // The steps of drawQuad, in the order it tries them; those that give a bool drew the quad when
    // they give true.
    void drawMirrored(const PlacedQuad& q);
    bool drawCopy(const PlacedQuad& q);
    bool drawScaled(const PlacedQuad& q);
    void dropCovered();
    void drawFill(const PlacedQuad& q, bool opaque);
    bool drawGradient(const PlacedQuad& q);
    void drawGeometry(const PlacedQuad& q, bool opaque);
    SDL_Texture* upload(const Texture& texture);
    void submit();
    void copyMirrored(const Batch& b);
    // The kept copy for a batch, made when it is due; nullptr while SDL is to draw it.
    const Premultiplied* premultiplied(const Batch& b);
    void blend(const Batch& b);
    void copyScaled(const Batch& b);
    // The surface where quads of corner colours are coloured; false when it cannot be made.
    bool haveScratch();
    // Colours the quad (corners in SDL's triangle order) into the cleared scratch surface, as SDL's
    // blending triangle filler does into its own; the area painted, empty when none is visible.
    SDL_Rect paintGradient(const SDL_Vertex* corners);
    [[nodiscard]] const std::uint32_t* scratchAt(int x, int y) const;
    // The kept pixels of a quad of corner colours, made when due; nullptr while it is not kept.
    const Gradient* gradient(const SDL_Vertex (&corners)[4]);
    void blendGradient(const Batch& b);
    // Blends rows of pixels (premultiplied or straight) with their top left at (dx, dy) over the
    // target, clipped to the frame's rectangle.
    void blendRows(const std::uint32_t* src, std::size_t stride, int dx, int dy, int w, int h, bool premultiplied);

    SDL_Renderer* _renderer;
    bool _owned;
    std::uint64_t _id;
    std::uint64_t _generation = 1;
    bool _linear;
    Matrix _base;  // stage units to output pixels
    Rectangle _clip;
    double _pixelScale = 1;
    Stats _stats;
    std::vector<SDL_Vertex> _vertices;  // of the whole frame
    std::vector<int> _indices;          // the quad pattern, built once
    std::vector<Batch> _batches;        // of the whole frame, in drawing order
    std::uint32_t _background = 0;      // the stage's colour, 0xRRGGBB
    SDL_Surface* _target = nullptr;     // the software renderer's own surface: blend() writes it
    std::vector<Premultiplied> _premultiplied;
    std::vector<Gradient> _gradients;
    std::vector<std::uint32_t> _scaled;  // a scaled or mirrored copy's pixels on their way
    SDL_Surface* _scratch = nullptr;     // where SDL colours a gradient once, the target's size
    SDL_Renderer* _scratchRenderer = nullptr;
    std::uint64_t _frames = 0;
    bool _clearStage = true;  // false once an opaque quad covers the stage
};

// Composes the stage at a fixed size (normally its logical size) into a surface of its own with
// SDL's software renderer: bit-exact and the same on every machine.
class SoftwareRenderer final : public Renderer {
public:
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer() override;

    void render(Stage& stage) override;
    [[nodiscard]] SDL_Surface* surface() const { return _surface; }
    [[nodiscard]] int width() const { return _surface->w; }
    [[nodiscard]] int height() const { return _surface->h; }

private:
    SoftwareRenderer(SDL_Surface* surface);
    SDL_Surface* _surface;
};

// Draws the stage straight into the viewport of a window's renderer, at the viewport's resolution.
class AcceleratedRenderer final : public Renderer {
public:
    // The window's renderer stays the caller's; destroy this object first.
    explicit AcceleratedRenderer(SDL_Renderer* windowRenderer);
    void render(Stage& stage) override;
};

}  // namespace platform::scene
