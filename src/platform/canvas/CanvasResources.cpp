#include "platform/canvas/CanvasResources.h"

#include <pango/pangocairo.h>

#include "platform/canvas/CairoSurface.h"

#if defined(__SANITIZE_ADDRESS__)
// pango's font map lives for the whole process and is never finalised, so the fontconfig
// patterns it caches are still held at exit; the leak check is told about that one owner.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The count of suppressed blocks is noise on the program's own output.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform::canvas {

CanvasResources& CanvasResources::instance() {
    static CanvasResources resources;
    return resources;
}

CanvasResources::CanvasResources() : _scratch(std::make_unique<CairoSurface>(1, 1)) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    _pango = pango_font_map_create_context(map);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(_pango, opts);
    cairo_font_options_destroy(opts);
    pango_cairo_context_set_resolution(_pango, 72);
}

CanvasResources::~CanvasResources() {
    g_object_unref(_pango);
    _scratch.reset();
}

cairo_t* CanvasResources::scratch() const { return _scratch->cr(); }

}  // namespace platform::canvas
