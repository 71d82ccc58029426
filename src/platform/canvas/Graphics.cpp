/*
 * Records drawing calls as paths and styles, then replays them through cairo to render, measure or
 * hit-test. Paths and segments refer to _fills and _lines by index, with -1 for none; new styles
 * are appended and old entries stay unchanged, so earlier drawing keeps its look until clear()
 * empties everything. The drawing methods share a pen position and an open path, which current()
 * starts on demand. render() paints each path's fill and then its lines, while bounds() and
 * hitTest() build the same geometry on a shared scratch context.
 */
#include "platform/canvas/Graphics.h"

#include <algorithm>
#include <initializer_list>

#include "platform/canvas/BitmapData.h"
#include "platform/canvas/CairoSurface.h"
#include "platform/canvas/CanvasResources.h"
#include "platform/canvas/DisplayObject.h"
#include "platform/codec/Numbers.h"

namespace platform::canvas {

// One recorded fill, where kind decides which fields count: color and alpha for Solid, gradient
// for Gradient, which has a matrix of its own, and the rest for Bitmap.
struct Graphics::Fill {
    enum class Kind { Solid, Gradient, Bitmap } kind = Kind::Solid;
    std::uint32_t color = 0;
    double alpha = 1;
    Gradient gradient;
    std::shared_ptr<BitmapData> bitmap;
    Matrix matrix;
    bool repeat = true;
    bool smooth = false;
};

// One recorded line style. A thickness of 0 means a hairline, drawn one device pixel wide at any
// scale.
struct Graphics::Line {
    double thickness = 0;
    std::uint32_t color = 0;
    double alpha = 1;
    bool pixelHinting = false;
    LineScaleMode scaleMode = LineScaleMode::NORMAL;
    CapsStyle caps = CapsStyle::ROUND;
    JointStyle joints = JointStyle::ROUND;
    double miterLimit = 3;
    bool hasGradient = false;
    Gradient gradient;
};

namespace {

constexpr double kKappa = 0.5522847498307936;  // cubic handle length of a quarter ellipse

// NaN fails the first comparison and so becomes 0, where std::clamp would let it through.
double clampUnit(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// A straight colour and alpha through the colour transform, as cairo's 0..1 components.
struct Rgba {
    double r, g, b, a;
};
Rgba transformed(std::uint32_t rgb, double alpha, const ColorTransform& ct) {
    auto ch = [](double v) { return std::clamp(v, 0.0, 255.0) / 255.0; };
    const double r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return {ch(r * ct.redMultiplier + ct.redOffset), ch(g * ct.greenMultiplier + ct.greenOffset),
            ch(b * ct.blueMultiplier + ct.blueOffset),
            ch(clampUnit(alpha) * 255.0 * ct.alphaMultiplier + ct.alphaOffset)};
}

// Sets a gradient as cr's source; false when it cannot be drawn (no stops, flat matrix).
bool setGradientSource(cairo_t* cr, const Gradient& g, const ColorTransform& ct) {
    // Lists of unequal length are cut to the shortest, so each stop has a colour, an alpha and a
    // ratio.
    const std::size_t n = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    if (n == 0) return false;
    // Cairo's pattern matrix maps from shape space to pattern space, the reverse of g.matrix, so a
    // matrix without an inverse cannot be used.
    Matrix inv = g.matrix;
    if (!inv.invert()) return false;
    // In its own space the gradient runs from -819.2 to 819.2, and g.matrix places that in the
    // shape: a scale of 0.125 makes it 204.8 units wide. The focal point moves the zero-radius
    // inner circle along the x axis.
    cairo_pattern_t* pat = g.type == GradientType::LINEAR
                               ? cairo_pattern_create_linear(-819.2, 0, 819.2, 0)
                               : cairo_pattern_create_radial(std::clamp(g.focalPointRatio, -1.0, 1.0) * 819.2, 0, 0, 0,
                                                             0, 819.2);
    for (std::size_t i = 0; i < n; ++i) {
        const Rgba c = transformed(g.colors[i], g.alphas[i], ct);
        cairo_pattern_add_color_stop_rgba(pat, std::clamp(g.ratios[i], 0.0, 255.0) / 255.0, c.r, c.g, c.b, c.a);
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
    cairo_pattern_set_matrix(pat, &m);
    cairo_pattern_set_extend(pat, g.spreadMethod == SpreadMethod::PAD       ? CAIRO_EXTEND_PAD
                                  : g.spreadMethod == SpreadMethod::REFLECT ? CAIRO_EXTEND_REFLECT
                                                                            : CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pat);
    // The context holds its own reference to the pattern, so only ours is dropped here.
    cairo_pattern_destroy(pat);
    return true;
}

// The context is shared, so users wrap their work in save and restore and clear the path
// afterwards.
cairo_t* scratch() { return CanvasResources::instance().scratch(); }

}  // namespace

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

// Styles and paths go together, because the indices kept in paths would otherwise point at missing
// entries.
void Graphics::clear() {
    DisplayObject::markChanged();
    _fills.clear();
    _lines.clear();
    _paths.clear();
    _line = -1;
    _fill = -1;
    _pathOpen = false;
    _penX = _penY = 0;
}

// Opens a path with a fill index, or -1 for lines only. The initial Move carries line -1, so it is
// never stroked.
void Graphics::startPath(int fill) {
    _paths.push_back(Path{fill, {}});
    _pathOpen = true;
    // A fill starts at the pen.
    _paths.back().segments.push_back({Op::Move, 0, 0, 0, 0, _penX, _penY, -1});
}

// Drawing after endFill() lands here with _fill at -1 and opens a path for lines only. The
// reference holds until another path is appended.
Graphics::Path& Graphics::current() {
    if (!_pathOpen) startPath(_fill);
    return _paths.back();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    DisplayObject::markChanged();
    // Closes the former path, so that one path never mixes two fills; the line style stays in
    // force.
    endFill();
    Fill f;
    f.color = color & 0xffffff;
    f.alpha = alpha;
    _fills.push_back(std::move(f));
    _fill = static_cast<int>(_fills.size()) - 1;
    startPath(_fill);
}

void Graphics::beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const Matrix& matrix, SpreadMethod spreadMethod, double focalPointRatio) {
    DisplayObject::markChanged();
    endFill();
    Fill f;
    f.kind = Fill::Kind::Gradient;
    f.gradient = Gradient{type, colors, alphas, ratios, matrix, spreadMethod, focalPointRatio};
    _fills.push_back(std::move(f));
    _fill = static_cast<int>(_fills.size()) - 1;
    startPath(_fill);
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat, bool smooth) {
    DisplayObject::markChanged();
    endFill();
    // A null bitmap still ends the former fill, and what follows is drawn without one.
    if (!bitmap) return;
    Fill f;
    f.kind = Fill::Kind::Bitmap;
    // The bitmap is shared and its pixels are read at render time, not copied here.
    f.bitmap = std::move(bitmap);
    f.matrix = matrix;
    f.repeat = repeat;
    f.smooth = smooth;
    _fills.push_back(std::move(f));
    _fill = static_cast<int>(_fills.size()) - 1;
    startPath(_fill);
}

// No closing segment is recorded: cairo closes open subpaths by itself when filling, and the
// outline stays as drawn.
void Graphics::endFill() {
    DisplayObject::markChanged();
    _fill = -1;
    _pathOpen = false;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
    DisplayObject::markChanged();
    // NaN thickness switches lines off: later segments get -1, while those already recorded keep
    // their style.
    if (std::isnan(thickness)) {
        _line = -1;
        return;
    }
    Line l;
    l.thickness = std::clamp(thickness, 0.0, 255.0);
    l.color = color & 0xffffff;
    l.alpha = alpha;
    l.pixelHinting = pixelHinting;
    l.scaleMode = scaleMode;
    l.caps = caps;
    l.joints = joints;
    l.miterLimit = std::clamp(miterLimit, 1.0, 255.0);
    _lines.push_back(l);
    _line = static_cast<int>(_lines.size()) - 1;
}

void Graphics::lineGradientStyle(GradientType type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const Matrix& matrix, SpreadMethod spreadMethod, double focalPointRatio) {
    DisplayObject::markChanged();
    if (_line < 0) return;
    // The current style is copied, with its width, caps and joints, and appended as a new entry.
    // Changing it in place would repaint segments already drawn with it. Without a line style the
    // call does nothing.
    Line l = _lines[static_cast<std::size_t>(_line)];
    l.hasGradient = true;
    l.gradient = Gradient{type, colors, alphas, ratios, matrix, spreadMethod, focalPointRatio};
    _lines.push_back(std::move(l));
    _line = static_cast<int>(_lines.size()) - 1;
}

namespace {
// A point that is not a number would put cairo into its error state: such calls draw nothing.
bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}
}  // namespace

void Graphics::moveTo(double x, double y) {
    DisplayObject::markChanged();
    if (!finite({x, y})) return;
    // The pen moves before current() is called, so a path opened here starts at the new point.
    _penX = x;
    _penY = y;
    current().segments.push_back({Op::Move, 0, 0, 0, 0, x, y, -1});
}

void Graphics::lineTo(double x, double y) {
    DisplayObject::markChanged();
    if (!finite({x, y})) return;
    // Here current() comes before the pen update: a path opened by this call must start at the old
    // pen, or the line would have no length.
    current().segments.push_back({Op::Line, 0, 0, 0, 0, x, y, _line});
    _penX = x;
    _penY = y;
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    DisplayObject::markChanged();
    // The quadratic as the equivalent cubic.
    const double x0 = _penX, y0 = _penY;
    // Each handle lies two thirds of the way from an end point to the control point. From (0,0)
    // with control (30,0) to (30,30), the handles are (20,0) and (30,10).
    cubicTo(x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), ax + 2.0 / 3.0 * (cx - ax),
            ay + 2.0 / 3.0 * (cy - ay), ax, ay);
}

// Shared by curves, rounded corners and ellipses, whose methods have already called markChanged().
// As in lineTo, the pen is updated last.
void Graphics::cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
    if (!finite({x1, y1, x2, y2, x, y})) return;
    current().segments.push_back({Op::Cubic, x1, y1, x2, y2, x, y, _line});
    _penX = x;
    _penY = y;
}

void Graphics::drawRect(double x, double y, double w, double h) {
    DisplayObject::markChanged();
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    // Returning to the exact start lets strokeRuns close the outline, so the last corner is joined
    // rather than capped.
    lineTo(x, y);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    DisplayObject::markChanged();
    // NaN for the height of the corner ellipse means the same as its width.
    if (std::isnan(eh)) eh = ew;
    // Radii are limited to half the side: a corner width of 40 on a rectangle 30 wide gives 15.
    // The negated tests below also send NaN radii to drawRect.
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2);
    double ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
    if (!(rx > 0) || !(ry > 0)) {
        drawRect(x, y, w, h);
        return;
    }
    // With a negative size the radii turn too, so corners still curve inwards: w -40 and ew 10
    // give rx -5, and the top edge runs from x - 5 to x - 35.
    if (w < 0) rx = -rx;
    if (h < 0) ry = -ry;
    const double kx = rx * kKappa, ky = ry * kKappa;
    const double r = x + w, b = y + h;
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubicTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubicTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubicTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubicTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
}

// Four cubic quarters, starting and ending at the same point on the right, so that the outline
// closes.
void Graphics::ellipseAt(double cx, double cy, double rx, double ry) {
    DisplayObject::markChanged();
    const double kx = rx * kKappa, ky = ry * kKappa;
    moveTo(cx + rx, cy);
    cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
}

void Graphics::drawCircle(double x, double y, double radius) { ellipseAt(x, y, radius, radius); }

// Converts a bounding box to centre and radii: (10, 20, 40, 30) becomes centre (30, 35) with radii
// 20 and 15.
void Graphics::drawEllipse(double x, double y, double w, double h) { ellipseAt(x + w / 2, y + h / 2, w / 2, h / 2); }

// Replaces cr's current path and paints nothing; the caller then fills, measures or tests it.
void Graphics::buildFill(cairo_t* cr, const Path& p) const {
    cairo_new_path(cr);
    for (const Segment& s : p.segments) {
        switch (s.op) {
            case Op::Move: cairo_move_to(cr, s.x, s.y); break;
            case Op::Line: cairo_line_to(cr, s.x, s.y); break;
            case Op::Cubic: cairo_curve_to(cr, s.x1, s.y1, s.x2, s.y2, s.x, s.y); break;
        }
    }
}

// Lines: consecutive segments of one style form a run, stroked together so that they join; a run
// that ends where it began is closed. With extents set, runs are measured instead of drawn.
void Graphics::strokeRuns(cairo_t* cr, const Path& p, const ColorTransform& ct, Rectangle* extents) const {
    double px = 0, py = 0;
    std::size_t i = 0;
    const std::size_t n = p.segments.size();
    while (i < n) {
        const Segment& s = p.segments[i];
        // Moves and segments without a line still advance the position, because the next run
        // starts from it.
        if (s.op == Op::Move || s.line < 0) {
            px = s.x;
            py = s.y;
            ++i;
            continue;
        }
        const int style = s.line;
        const Line& line = _lines[static_cast<std::size_t>(style)];
        const double sx = px, sy = py;
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        const bool snap = line.pixelHinting && !extents;
        // The root of the determinant is the average scale: scales of 2 and 8 give 4, so a
        // thickness of 3 counts as 12 pixels.
        const double devWidth = line.thickness > 0
                                    ? line.thickness * std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx))
                                    : 1.0;
        // Hinted lines sit on pixel centres (odd widths) or pixel edges (even widths).
        const bool odd = (codec::toInt32(std::round(devWidth)) % 2) == 1;
        // Converts a point to device space, where snapping has to happen. The callers below
        // therefore add points under the identity matrix and then restore ctm, which the next
        // conversion needs.
        auto put = [&](double ux, double uy, double& dx, double& dy) {
            dx = ux;
            dy = uy;
            cairo_user_to_device(cr, &dx, &dy);
            if (snap) {
                // At an odd width 10.7 becomes 10.5, at an even one 11.
                dx = odd ? std::floor(dx) + 0.5 : std::round(dx);
                dy = odd ? std::floor(dy) + 0.5 : std::round(dy);
            }
        };
        cairo_save(cr);
        cairo_new_path(cr);
        double dx, dy;
        put(sx, sy, dx, dy);
        cairo_identity_matrix(cr);
        cairo_move_to(cr, dx, dy);
        cairo_set_matrix(cr, &ctm);
        // A Move or another style ends the run; px and py then hold the point where the next one
        // begins.
        while (i < n && p.segments[i].op != Op::Move && p.segments[i].line == style) {
            const Segment& t = p.segments[i];
            double ex, ey;
            if (t.op == Op::Line) {
                put(t.x, t.y, ex, ey);
                cairo_identity_matrix(cr);
                cairo_line_to(cr, ex, ey);
            } else {
                double ax, ay, bx, by;
                put(t.x1, t.y1, ax, ay);
                put(t.x2, t.y2, bx, by);
                put(t.x, t.y, ex, ey);
                cairo_identity_matrix(cr);
                cairo_curve_to(cr, ax, ay, bx, by, ex, ey);
            }
            cairo_set_matrix(cr, &ctm);
            px = t.x;
            py = t.y;
            ++i;
        }
        // The comparison is exact, which suits shapes whose last segment repeats the starting
        // coordinates.
        if (px == sx && py == sy) cairo_close_path(cr);
        if (line.thickness > 0) {
            cairo_set_line_width(cr, line.thickness);
        } else {
            // A hairline stays one device pixel wide.
            cairo_identity_matrix(cr);
            cairo_set_line_width(cr, 1.0);
        }
        cairo_set_line_cap(cr, line.caps == CapsStyle::NONE    ? CAIRO_LINE_CAP_BUTT
                               : line.caps == CapsStyle::ROUND ? CAIRO_LINE_CAP_ROUND
                                                               : CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(cr, line.joints == JointStyle::ROUND   ? CAIRO_LINE_JOIN_ROUND
                                : line.joints == JointStyle::BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, line.miterLimit);
        if (extents) {
            double x1, y1, x2, y2;
            cairo_path_extents(cr, &x1, &y1, &x2, &y2);
            // Path extents leave out the line width, so half of it is added on each side: a line
            // from (0,0) to (10,0) of thickness 4 measures (-2, -2, 14, 4).
            const double half = line.thickness / 2;
            *extents = extents->unionWith({x1 - half, y1 - half, x2 - x1 + 2 * half, y2 - y1 + 2 * half});
        } else {
            // The gradient is placed in the shape's coordinates.
            cairo_set_matrix(cr, &ctm);
            bool painted = false;
            if (line.hasGradient) painted = setGradientSource(cr, line.gradient, ct);
            // A gradient that cannot be drawn falls back to the style's plain colour and alpha.
            if (!painted) {
                const Rgba c = transformed(line.color, line.alpha, ct);
                cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            }
            if (line.thickness > 0) {
                cairo_stroke(cr);
            } else {
                // The identity matrix makes the width of 1 a device pixel. The source is
                // unaffected, as cairo fixed its placement when it was set under ctm.
                cairo_identity_matrix(cr);
                cairo_stroke(cr);
            }
        }
        cairo_restore(cr);
    }
}

Rectangle Graphics::bounds() const {
    cairo_t* cr = scratch();
    cairo_save(cr);
    // Measuring without a transform gives the result in the shape's own coordinates.
    cairo_identity_matrix(cr);
    Rectangle r;
    for (const Path& p : _paths) {
        if (p.fill >= 0) {
            buildFill(cr, p);
            double x1, y1, x2, y2;
            cairo_path_extents(cr, &x1, &y1, &x2, &y2);
            // A path of moves alone has no extent and is skipped. A flat one keeps a tiny second
            // side: a horizontal stretch of 10 becomes 10 by 1e-9.
            if (x2 > x1 || y2 > y1) r = r.unionWith({x1, y1, std::max(x2 - x1, 1e-9), std::max(y2 - y1, 1e-9)});
        }
        strokeRuns(cr, p, ColorTransform(), &r);
    }
    // cairo_restore does not bring back or clear the path, so it is emptied for the next user of
    // the scratch context.
    cairo_new_path(cr);
    cairo_restore(cr);
    return r;
}

// Takes a point in the shape's coordinates and tests fill areas only. Lines do not count, and
// neither do the alpha of a colour or the pixels of a bitmap.
bool Graphics::hitTest(double x, double y) const {
    cairo_t* cr = scratch();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    bool hit = false;
    for (const Path& p : _paths) {
        if (p.fill < 0) continue;
        buildFill(cr, p);
        // The same rule as in render(), so a hole left by overlapping subpaths is not hit either.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        if (cairo_in_fill(cr, x, y)) {
            hit = true;
            break;
        }
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    return hit;
}

void Graphics::render(cairo_t* cr, const ColorTransform& ct) const {
    for (const Path& p : _paths) {
        if (p.fill >= 0) {
            const Fill& f = _fills[static_cast<std::size_t>(p.fill)];
            cairo_save(cr);
            buildFill(cr, p);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            bool painted = true;
            // Declared outside the branch so that the surface object lives until cairo_fill has
            // used it.
            std::unique_ptr<CairoSurface> pixels;
            if (f.kind == Fill::Kind::Solid) {
                const Rgba c = transformed(f.color, f.alpha, ct);
                cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            } else if (f.kind == Fill::Kind::Gradient) {
                painted = setGradientSource(cr, f.gradient, ct);
            } else {
                Matrix inv = f.matrix;
                // An empty bitmap or a matrix without an inverse skips the fill, but the path's
                // lines are still drawn.
                painted = f.bitmap && f.bitmap->width() > 0 && inv.invert();
                if (painted) {
                    // Works on a copy, so the colour transform leaves the shared bitmap as it was.
                    core::Image img = f.bitmap->image();
                    if (!ct.isIdentity())
                        for (auto& px : img.pixels) px = ct.apply(px);
                    pixels = std::make_unique<CairoSurface>(img);
                    cairo_pattern_t* pat = cairo_pattern_create_for_surface(pixels->surface());
                    cairo_matrix_t m;
                    cairo_matrix_init(&m, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
                    cairo_pattern_set_matrix(pat, &m);
                    // Without repeat, the area beyond the bitmap's edges stays transparent.
                    cairo_pattern_set_extend(pat, f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
                    cairo_pattern_set_filter(pat, f.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
                    cairo_set_source(cr, pat);
                    cairo_pattern_destroy(pat);
                }
            }
            if (painted) cairo_fill(cr);
            // cairo_fill clears the path itself, but a skipped fill would leave it behind.
            cairo_new_path(cr);
            cairo_restore(cr);
        }
        // Lines go over their own path's fill, and the next path then covers both.
        strokeRuns(cr, p, ct, nullptr);
    }
}

}  // namespace platform::canvas
