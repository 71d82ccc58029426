#pragma once

#include "platform/canvas/Point.h"

namespace platform::canvas {

// A 2D affine matrix: x' = a x + c y + tx, y' = b x + d y + ty.
class Matrix {
public:
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity() { *this = Matrix(); }
    // Scale, then rotate (radians), then translate.
    void createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);
    // The box a gradient fills: the gradient square (1638.4 units a side, centred on the origin)
    // mapped onto width x height at (tx, ty), turned by rotation about the box's centre (turned
    // before it is stretched, so a quarter turn makes a gradient that runs down over the height).
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
    // This matrix followed by m.
    void concat(const Matrix& m);
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double angle);
    // Leaves the matrix unchanged when it cannot be inverted; returns false then.
    bool invert();
    [[nodiscard]] Matrix inverted() const;
    [[nodiscard]] Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    [[nodiscard]] Point deltaTransformPoint(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // Finite and invertible: anything else draws nothing (cairo refuses such matrices).
    [[nodiscard]] bool drawable() const;
    bool operator==(const Matrix&) const = default;
};

// m1 then m2.
Matrix operator*(const Matrix& m1, const Matrix& m2);

}  // namespace platform::canvas
