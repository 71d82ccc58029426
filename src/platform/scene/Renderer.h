#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "platform/scene/Geometry.h"

namespace platform::scene {

class Stage;
class Texture;

// Draws the GPU display list through an SDL renderer with SDL_RenderGeometry: transformed,
// tinted, alpha-blended quads (straight alpha), batched while the texture stays the same, with
// objects that lie wholly outside the stage's rectangle skipped. Its buffers are kept between
// frames, so a steady frame allocates nothing.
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
        int quads = 0;    // drawn
        int culled = 0;   // skipped: outside the stage
        int batches = 0;  // geometry submissions
        int uploads = 0;  // textures sent to the renderer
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

private:
    SDL_Texture* upload(const Texture& texture);
    void flush();
    void copyMirrored(SDL_Texture* tex, const Texture& texture, const SDL_FRect& dst, bool flipX, bool flipY,
                      SDL_Color color);

    SDL_Renderer* _renderer;
    bool _owned;
    std::uint64_t _id;
    std::uint64_t _generation = 1;
    bool _linear;
    Matrix _base;  // stage units to output pixels
    Rectangle _clip;
    double _pixelScale = 1;
    Stats _stats;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;  // the quad pattern, built once
    SDL_Texture* _batchTexture = nullptr;
    int _batchQuads = 0;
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
