/*
 * Affine matrix arithmetic in which the left factor of a product acts first, so that concat, scale
 * and rotate add their step after what the matrix already does.
 */
#include "platform/canvas/Matrix.h"

#include <cmath>

namespace platform::canvas {

void Matrix::createBox(double scaleX, double scaleY, double rotation, double x, double y) {
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    *this = Matrix(cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y);
}

// For a 200 x 100 box at the origin without rotation, x = -819.2 maps to 0 and x = 819.2 to 200.
void Matrix::createGradientBox(double width, double height, double rotation, double x, double y) {
    // Turned first, then stretched onto the box: a quarter turn runs the gradient over the height.
    const double sx = width / 1638.4, sy = height / 1638.4;
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    *this = Matrix(cs * sx, sn * sy, -sn * sx, cs * sy, x + width / 2, y + height / 2);
}

Matrix operator*(const Matrix& m1, const Matrix& m2) {
    return Matrix(m1.a * m2.a + m1.b * m2.c, m1.a * m2.b + m1.b * m2.d, m1.c * m2.a + m1.d * m2.c,
                  m1.c * m2.b + m1.d * m2.d, m1.tx * m2.a + m1.ty * m2.c + m2.tx, m1.tx * m2.b + m1.ty * m2.d + m2.ty);
}

void Matrix::concat(const Matrix& m) { *this = *this * m; }
// Equals concat with a pure translation, which changes nothing but tx and ty.
void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}
void Matrix::scale(double sx, double sy) { concat(Matrix(sx, 0, 0, sy, 0, 0)); }
void Matrix::rotate(double angle) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

bool Matrix::invert() {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return false;
    // Built completely before it is assigned, as each term needs the old fields. Scales 2 and 4
    // with offset (10, 8) invert to 0.5 and 0.25 with offset (-5, -2).
    const Matrix m((d / det), (-b / det), (-c / det), (a / det), (c * ty - d * tx) / det, (b * tx - a * ty) / det);
    *this = m;
    return true;
}

bool Matrix::drawable() const {
    const double det = a * d - b * c;
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
           std::isfinite(ty) && det != 0 && std::isfinite(det);
}

// A matrix without an inverse comes back unchanged; call invert() to tell the cases apart.
Matrix Matrix::inverted() const {
    Matrix m = *this;
    m.invert();
    return m;
}

}  // namespace platform::canvas
