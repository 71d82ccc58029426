#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// A colour as 0xRRGGBB plus a separate alpha, the way the painters think of it.
struct Rgb {
    double r = 0, g = 0, b = 0;
    static Rgb hex(std::uint32_t v) {
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    }
    [[nodiscard]] Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
    [[nodiscard]] Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    [[nodiscard]] Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};

// How a piece of text is set: face, size, weight and the outline drawn around it.
struct TextStyle {
    std::string family = "DejaVu Sans";
    double size = 12;  // pixels
    bool bold = true;
    bool italic = false;
    Rgb top = Rgb::hex(0xFFFFFF);     // fill at the top of the line
    Rgb bottom = Rgb::hex(0xFFFFFF);  // fill at the bottom of the line
    Rgb outline = Rgb::hex(0x2A1A10);
    double outlineWidth = 0;   // 0: no outline
    double letterSpacing = 0;  // pixels
    double lineSpacing = 0;    // extra pixels between lines
    double shadow = 0;         // offset of a dark drop shadow, 0 for none
};

// One picture being painted: a cairo ARGB surface with the helpers every painter shares.
// Text goes through pango with fixed font options, so the same program gives the same pixels.
class ArtCanvas {
public:
    ArtCanvas(int width, int height);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    [[nodiscard]] cairo_t* cr() const { return cr_; }
    [[nodiscard]] cairo_surface_t* surface() const { return surface_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    void setColor(const Rgb& c, double alpha = 1) const;
    void roundRect(double x, double y, double w, double h, double r) const;
    void ellipse(double cx, double cy, double rx, double ry, double turn = 0) const;
    void polygon(const std::vector<double>& xy) const;
    void star(double cx, double cy, double outer, double inner, int points, double turn = 0) const;
    // Fills the current path with a vertical gradient from top colour at y0 to bottom colour at y1.
    void fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha = 1,
                      bool preserve = false) const;
    void strokeWith(const Rgb& c, double width, double alpha = 1, bool preserve = false) const;

    // Text: size of a line set in the style, and drawing it with its top-left corner at (x, y).
    // align: 0 left of x, 0.5 centred on x, 1 right of x. Returns the drawn width.
    void measure(const std::string& text, const TextStyle& style, double& w, double& h) const;
    double text(const std::string& text, const TextStyle& style, double x, double y, double align = 0) const;
    // Text wrapped to a width; returns the height used.
    double paragraph(const std::string& text, const TextStyle& style, double x, double y, double width) const;

    // Pixel helpers on the finished drawing.
    void outlinePixels(const Rgb& c, int radius = 1);  // a hard outline around every opaque pixel
    void addBrightness(int delta);                     // added to red, green and blue, alpha kept
    void copyFrom(const ArtCanvas& other, double x, double y, double alpha = 1) const;

    [[nodiscard]] std::uint32_t pixel(int x, int y) const;  // straight 0xAARRGGBB
    bool writePng(const std::string& path) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The painters' own random source: a fixed sequence for a fixed seed on every machine.
class ArtRandom {
public:
    explicit ArtRandom(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

}  // namespace art
