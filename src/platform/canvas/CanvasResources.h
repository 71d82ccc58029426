#pragma once

#include <cairo.h>

#include <memory>

typedef struct _PangoContext PangoContext;

namespace platform::canvas {

class CairoSurface;

// What the canvas keeps for the whole process: the pango context every text is laid out in
// (hinting off, so layouts measure the same at every scale) and a scratch cairo context for
// measuring, both released at exit.
class CanvasResources {
public:
    static CanvasResources& instance();
    [[nodiscard]] PangoContext* pango() const { return _pango; }
    [[nodiscard]] cairo_t* scratch() const;

    CanvasResources(const CanvasResources&) = delete;
    CanvasResources& operator=(const CanvasResources&) = delete;
    ~CanvasResources();

private:
    CanvasResources();
    PangoContext* _pango = nullptr;
    std::unique_ptr<CairoSurface> _scratch;
};

}  // namespace platform::canvas
