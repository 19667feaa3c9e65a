#include "frame/gui/draw/geometry.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{

::testing::AssertionResult sameRect(const URect& actual, const URect& expected)
{
    if (actual.equals(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << ")";
}

TEST(RectTest, ContainsLeftAndTopButNotRightAndBottom)
{
    const URect rect(0, 0, 10, 10);
    EXPECT_TRUE(rect.pointInside(UPoint(0, 0)));
    EXPECT_TRUE(rect.pointInside(UPoint(9, 9)));
    EXPECT_FALSE(rect.pointInside(UPoint(10, 5)));
    EXPECT_FALSE(rect.pointInside(UPoint(5, 10)));
    EXPECT_EQ(rect.outcode(UPoint(10, 10)), 0);
    EXPECT_EQ(rect.outcode(UPoint(11, 5)), 4);
    EXPECT_EQ(rect.outcode(UPoint(-1, 11)), 8 | 1);
    EXPECT_TRUE(URect(5, 0, 4, 10).isEmpty()) << "an inverted rectangle is empty and stays as stored";
}

TEST(RectTest, IntersectionOfTouchingAndDisjointRectangles)
{
    const URect rect(0, 0, 10, 10);
    const URect touching(10, 0, 20, 10);
    EXPECT_TRUE(rect.intersects(touching));
    URect out(1, 2, 3, 4);
    EXPECT_TRUE(rect.intersect(touching, out));
    EXPECT_TRUE(sameRect(out, URect(10, 0, 10, 10)));
    URect bounded = rect;
    EXPECT_FALSE(bounded.bound(touching));
    EXPECT_TRUE(sameRect(bounded, URect(10, 0, 10, 10)));

    const URect disjoint(20, 20, 30, 30);
    EXPECT_FALSE(rect.intersect(disjoint, out));
    EXPECT_TRUE(sameRect(out, URect()));
    bounded = rect;
    EXPECT_FALSE(bounded.bound(disjoint));
    EXPECT_TRUE(sameRect(bounded, URect(20, 20, 20, 20)));
}

TEST(RectTest, JoinHasNoSpecialCaseForTheEmptyRectangle)
{
    URect rect;
    EXPECT_TRUE(rect.join(URect(10, 10, 20, 20)));
    EXPECT_TRUE(sameRect(rect, URect(0, 0, 20, 20)));
}

TEST(RectTest, CentringTruncatesTowardZero)
{
    const URect outer(100, 0, 110, 10);
    URect odd(0, 0, 11, 10);
    odd.centerH(outer);
    EXPECT_EQ(odd.left, 100);
    EXPECT_EQ(odd.right, 111);
    URect even(0, 0, 12, 10);
    even.centerH(outer);
    EXPECT_EQ(even.left, 99);
    URect small(0, 0, 4, 4);
    small.center(URect(0, 0, 9, 9));
    EXPECT_TRUE(sameRect(small, URect(2, 2, 6, 6)));
}

TEST(RectTest, MoveInsideMovesWithoutResizingAndRefusesWhatDoesNotFit)
{
    URect wide(0, 0, 200, 10);
    EXPECT_FALSE(wide.moveInside(URect(0, 0, 100, 100)));
    EXPECT_TRUE(sameRect(wide, URect(0, 0, 200, 10)));
    URect rect(90, -5, 110, 5);
    EXPECT_TRUE(rect.moveInside(URect(0, 0, 100, 100)));
    EXPECT_TRUE(sameRect(rect, URect(80, 0, 100, 10)));
}

TEST(RectTest, SubtractLeavesOnlyRectangularRests)
{
    const struct
    {
        URect other;
        URect expected;
    } cases[] = {
        {URect(0, 5, 10, 10), URect(0, 0, 10, 5)},    // the part above remains
        {URect(0, 0, 10, 3), URect(0, 3, 10, 10)},    // the part below remains
        {URect(6, -1, 12, 11), URect(0, 0, 6, 10)},   // the part to the left remains
        {URect(2, 2, 8, 8), URect(0, 0, 10, 10)},     // a hole: unchanged
        {URect(5, 5, 20, 20), URect(0, 0, 10, 10)},   // an L-shape: unchanged
        {URect(-5, -5, 20, 20), URect(0, 0, 0, 0)},   // covered completely
        {URect(20, 20, 30, 30), URect(0, 0, 10, 10)}, // disjoint
    };
    for (const auto& c : cases)
    {
        URect rect(0, 0, 10, 10);
        rect.subtract(c.other);
        EXPECT_TRUE(sameRect(rect, c.expected))
            << "minus " << c.other.left << "," << c.other.top << "," << c.other.right << "," << c.other.bottom;
    }
}

TEST(RectTest, ClipLineMovesPointsOntoTheInclusiveEdges)
{
    const URect rect(0, 0, 10, 10);
    const struct
    {
        UPoint p1, p2;
        bool visible;
        UPoint q1, q2;
    } cases[] = {
        {UPoint(-10, 5), UPoint(20, 5), true, UPoint(0, 5), UPoint(10, 5)},
        {UPoint(3, -5), UPoint(3, 15), true, UPoint(3, 0), UPoint(3, 10)},
        {UPoint(2, 2), UPoint(8, 8), true, UPoint(2, 2), UPoint(8, 8)},
        {UPoint(-5, 5), UPoint(5, -5), true, UPoint(0, 0), UPoint(0, 0)},
        {UPoint(-5, -1), UPoint(20, -3), false, UPoint(-5, -1), UPoint(20, -3)},
        {UPoint(-5, 20), UPoint(3, 30), false, UPoint(-5, 20), UPoint(3, 30)},
    };
    for (const auto& c : cases)
    {
        UPoint p1 = c.p1;
        UPoint p2 = c.p2;
        EXPECT_EQ(rect.clipLine(p1, p2), c.visible) << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
        EXPECT_EQ(p1.x, c.q1.x);
        EXPECT_EQ(p1.y, c.q1.y);
        EXPECT_EQ(p2.x, c.q2.x);
        EXPECT_EQ(p2.y, c.q2.y);
    }
}

TEST(PointTest, BoundReachesTheRightEdgeAndDistanceIsExact)
{
    UPoint point(15, -3);
    EXPECT_TRUE(point.bound(URect(0, 0, 10, 10)));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 0);
    EXPECT_DOUBLE_EQ(UPoint(0, 0).distance(UPoint(3, -4)), 5.0);
    const UPoint difference = UPoint(1, 1).difference(UPoint(4, -2));
    EXPECT_EQ(difference.x, -3);
    EXPECT_EQ(difference.y, 3);
}

TEST(GeometryTextTest, RectAndPointPrintTheirFixedForms)
{
    std::ostringstream rect;
    URect(5, 10, 200, 300).print(rect);
    EXPECT_EQ(rect.str(), "   5 10 200 300\n");
    std::ostringstream point;
    UPoint(3, -4).print(point);
    EXPECT_EQ(point.str(), "UPoint (3,-4)\n");
}

TEST(PolygonTest, GrowsBy512CoordinatesAtThe25thPoint)
{
    UPolygon polygon;
    EXPECT_EQ(polygon.capacity(), 48);
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(polygon.addPoint(UPoint(i, -i)));
    EXPECT_EQ(polygon.capacity(), 48);
    ASSERT_TRUE(polygon.addPoint(UPoint(100, 7)));
    EXPECT_EQ(polygon.capacity(), 560);
    EXPECT_EQ(polygon.pointCount(), 25);
    EXPECT_EQ(polygon.coordinates()[46], 23);
    EXPECT_EQ(polygon.coordinates()[47], -23);
    EXPECT_EQ(polygon.coordinates()[48], 100);
    EXPECT_TRUE(sameRect(polygon.bounds(), URect(0, -23, 100, 7))) << "inclusive bounds";

    const UPolygon copy(polygon);
    EXPECT_EQ(copy.capacity(), 560);
    EXPECT_EQ(copy.count(), 50);
    EXPECT_EQ(copy.coordinates()[48], 100);
    EXPECT_NE(copy.coordinates(), polygon.coordinates());
}

TEST(PolygonTest, ReuseKeepsOldBoundsUntilTheyAreReset)
{
    UPolygon polygon(4);
    polygon.setStart(UPoint(50, 50));
    polygon.addPoint(UPoint(60, 40));
    polygon.setStart(UPoint(0, 0));
    EXPECT_EQ(polygon.pointCount(), 1);
    EXPECT_TRUE(sameRect(polygon.bounds(), URect(0, 0, 60, 50)));
    polygon.setBounds(UPolygon::sentinelBounds());
    polygon.setStart(UPoint(1, 2));
    EXPECT_TRUE(sameRect(polygon.bounds(), URect(1, 2, 1, 2)));
    polygon.offset(10, 20);
    EXPECT_EQ(polygon.coordinates()[0], 11);
    EXPECT_EQ(polygon.coordinates()[1], 22);
    EXPECT_TRUE(sameRect(polygon.bounds(), URect(1, 2, 1, 2))) << "offset leaves the bounds";
}

} // namespace
