#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas/ColorTransform.h"
#include "platform/canvas/Matrix.h"
#include "platform/canvas/Rectangle.h"

// Declared, not included: only the canvas's own sources draw with cairo.
typedef struct _cairo cairo_t;

namespace platform::canvas {

class BitmapData;

enum class GradientType { LINEAR, RADIAL };
enum class SpreadMethod { PAD, REFLECT, REPEAT };
enum class CapsStyle { NONE, ROUND, SQUARE };
enum class JointStyle { BEVEL, MITER, ROUND };
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };

// Colour stops: colours 0xRRGGBB, alphas 0..1, ratios 0..255; the matrix
// maps the gradient square (-819.2..819.2) onto the drawing, as Matrix::createGradientBox makes it.
struct Gradient {
    GradientType type = GradientType::LINEAR;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;
    Matrix matrix;
    SpreadMethod spreadMethod = SpreadMethod::PAD;
    double focalPointRatio = 0;
};

// The vector drawing of a Shape or Sprite: fills and lines recorded in drawing order and drawn
// with cairo by these rules: a fill covers every sub-path until endFill or the next fill
// (even-odd rule, open sub-paths closed), each segment carries the line style it was drawn with.
class Graphics {
public:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    void beginFill(std::uint32_t color, double alpha = 1);
    void beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const Matrix& matrix = Matrix(), SpreadMethod spreadMethod = SpreadMethod::PAD,
                           double focalPointRatio = 0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix = Matrix(), bool repeat = true,
                         bool smooth = false);
    void endFill();
    // A thickness of NaN (the default) draws no line; 0 is a hairline of one device pixel.
    void lineStyle(double thickness = NAN, std::uint32_t color = 0, double alpha = 1, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::NORMAL, CapsStyle caps = CapsStyle::ROUND,
                   JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
    // Paints the current line with a gradient instead of its colour.
    void lineGradientStyle(GradientType type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const Matrix& matrix = Matrix(), SpreadMethod spreadMethod = SpreadMethod::PAD,
                           double focalPointRatio = 0);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // A quadratic curve through the control point.
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // Corners curved by an ellipse of ellipseWidth x ellipseHeight (ellipseHeight NaN: the width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = NAN);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    // The drawing's extent in its own coordinates, lines by half their thickness included.
    [[nodiscard]] Rectangle bounds() const;
    [[nodiscard]] bool hitTest(double x, double y) const;
    [[nodiscard]] bool empty() const { return _paths.empty(); }
    // Draws with cr's current matrix; colours pass through the colour transform.
    void render(cairo_t* cr, const ColorTransform& ct) const;

private:
    struct Fill;
    struct Line;
    enum class Op { Move, Line, Cubic };
    struct Segment {
        Op op;
        double x1, y1, x2, y2, x, y;  // control points (cubic) and the end point
        int line;                     // index into _lines, -1 without a line
    };
    struct Path {
        int fill = -1;  // index into _fills
        std::vector<Segment> segments;
    };

    Path& current();
    void startPath(int fill);
    void cubicTo(double x1, double y1, double x2, double y2, double x, double y);
    void ellipseAt(double cx, double cy, double rx, double ry);
    void buildFill(cairo_t* cr, const Path& p) const;
    void strokeRuns(cairo_t* cr, const Path& p, const ColorTransform& ct, Rectangle* extents) const;

    std::vector<Fill> _fills;
    std::vector<Line> _lines;
    std::vector<Path> _paths;
    int _line = -1;
    int _fill = -1;
    bool _pathOpen = false;
    double _penX = 0, _penY = 0;
};

}  // namespace platform::canvas
