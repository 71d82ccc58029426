/*
 * Checks integer rectangles and points: how edges are stored, which points and overlaps count, and
 * which calls change their receiver. A rectangle holds left, top, right and bottom, with right and
 * bottom outside it, and sizes are worked out from the edges. Input in floating point is converted
 * to int32 when it is stored.
 */
#include "tambrisk/general/Rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/ByteArray.h"
#include "tambrisk/general/IntPoint.h"

using tambrisk::general::IntPoint;
using tambrisk::general::Rect;

namespace {
void expectEdges(const Rect& r, int l, int t, int rt, int b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}
}  // namespace

TEST(Rect, ConstructionAndContainment) {
    Rect none;
    expectEdges(none, 0, 0, 0, 0);
    EXPECT_TRUE(none.isEmpty());
    Rect unit(0, 0, 1, 1);
    EXPECT_TRUE(unit.ptIn(IntPoint(0, 0)));
    EXPECT_FALSE(unit.ptIn(IntPoint(1, 0)));
    EXPECT_FALSE(unit.ptIn(IntPoint(0, 1)));
    Rect ten(0, 0, 10, 10);
    EXPECT_FALSE(ten.ptIn(IntPoint(10, 5)));
    EXPECT_TRUE(ten.ptIn(IntPoint(0, 9)));
    // Stored values are int32: fraction cut toward zero, NaN 0, wrapping.
    expectEdges(Rect(2.9, -2.9, 4294967297.0, std::nan("")), 2, -2, 1, 0);
    // Arguments left out are 0, which here puts the right edge to the left of the left one; the
    // edges are kept as given.
    expectEdges(Rect(7), 7, 0, 0, 0);
}

TEST(Rect, BoundsSizesAndOffset) {
    Rect r = Rect::Bounds(5, 6, 10, 20);
    expectEdges(r, 5, 6, 15, 26);
    EXPECT_EQ(r.getWidth(), 10);
    EXPECT_EQ(r.getHeight(), 20);
    // Setting a size moves the right or bottom edge only: 5 + 3 = 8 and 6 - 1 = 5. The bottom then
    // lies above the top, which makes the rectangle empty.
    r.setWidth(3);
    r.setHeight(-1);
    expectEdges(r, 5, 6, 8, 5);
    EXPECT_TRUE(r.isEmpty());
    r.offset(-5, 1);
    expectEdges(r, 0, 7, 3, 6);
    r.setBounds(1, 2, 3, 4);
    expectEdges(r, 1, 2, 4, 6);
    // The canvas rectangle takes a position and a size, so the width is 9 - (-1) = 10 and the
    // height 5 - 2 = 3.
    const auto real = Rect(-1, 2, 9, 5).getRectangle();
    EXPECT_EQ(real, (platform::canvas::Rectangle{-1, 2, 10, 3}));
    // Edges near the int32 limits: widths wrap instead of overflowing.
    Rect wide(-2147483648.0, 0, 2147483647.0, 1);
    // The true width is 4294967295, which is -1 in 32 bits.
    EXPECT_EQ(wide.getWidth(), -1);
    auto copy = wide.clone();
    EXPECT_TRUE(copy->isEqual(wide));
    Rect other;
    other.assign(wide);
    EXPECT_TRUE(other.isEqual(wide));
}

TEST(Rect, OverlapNeedsMoreThanATouchingEdge) {
    Rect a(0, 0, 10, 10);
    Rect out(1, 2, 3, 4);
    // The result is written only when there is an overlap, so out keeps its earlier edges after a
    // false.
    EXPECT_FALSE(a.intersect(out, Rect(10, 0, 20, 10)));
    expectEdges(out, 1, 2, 3, 4);
    EXPECT_FALSE(a.intersects(Rect(10, 0, 20, 10)));
    expectEdges(a, 0, 0, 10, 10);
    EXPECT_TRUE(a.intersect(out, Rect(5, 5, 20, 20)));
    expectEdges(out, 5, 5, 10, 10);
    expectEdges(a, 0, 0, 10, 10);
    // Unlike intersect, this call cuts the receiver itself down to the overlap when it returns
    // true.
    EXPECT_TRUE(a.intersects(Rect(5, 5, 20, 20)));
    expectEdges(a, 5, 5, 10, 10);
}

TEST(Rect, UnionSkipsEmptyRectangles) {
    // Zero width makes this empty despite its height of 4, so the union is just the other
    // rectangle.
    Rect empty(5, 5, 5, 9);
    empty.union_(Rect(1, 1, 2, 2));
    expectEdges(empty, 1, 1, 2, 2);
    Rect r(0, 0, 4, 4);
    r.union_(Rect(10, 10, 10, 20));
    expectEdges(r, 0, 0, 4, 4);
    Rect bothEmpty(3, 3, 3, 3);
    bothEmpty.union_(Rect(9, 9, 8, 8));
    expectEdges(bothEmpty, 3, 3, 3, 3);
    r.union_(Rect(-1, 2, 3, 8));
    expectEdges(r, -1, 0, 4, 8);
}

TEST(Rect, ReadFromLittleEndianStream) {
    platform::core::ByteArray b;
    b.setEndian(platform::core::ByteArray::Endian::LITTLE);
    for (int v : {-1, 2, 300, 4}) b.writeInt(v);
    b.setPosition(0);
    Rect r;
    r.readFromByteArray(b);
    expectEdges(r, -1, 2, 300, 4);
    // A short stream throws and leaves the rectangle as it was.
    b.setPosition(4);
    // From position 4 only three numbers remain. The edges may be assigned only after all four
    // reads have succeeded, or the rectangle would be left half changed.
    EXPECT_THROW(r.readFromByteArray(b), platform::core::ByteArray::EndOfData);
    expectEdges(r, -1, 2, 300, 4);
}

TEST(IntPoint, ValuesAssignAndSwap) {
    IntPoint a(1, 2), b(3, 4);
    a.swap(b);
    EXPECT_TRUE(a.equals(IntPoint(3, 4)));
    EXPECT_TRUE(b.equals(IntPoint(1, 2)));
    IntPoint p(-2.9, 2.9);
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 2);
    p.setXY(7, 8);
    IntPoint q;
    EXPECT_EQ(q.x, 0);
    q.assign(p);
    EXPECT_TRUE(q.equals(p));
    auto c = q.clone();
    // The copy is an object of its own, so changing it must not reach q.
    c->x = 0;
    EXPECT_EQ(q.x, 7);
}
