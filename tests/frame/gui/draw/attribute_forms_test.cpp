// The attribute-tree forms of rectangles, points, colours and brushes: the members they write, the way back through
// the tree's binary form, and what missing members and members of the wrong kind leave behind.

#include "frame/collect/attributes.h"
#include "frame/gui/draw/brush.h"
#include "frame/gui/draw/geometry.h"
#include "tests/frame/base/archive_classes.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// A tree written to its binary form and read back into a new one.
std::unique_ptr<FAttributes> throughBinaryForm(const FAttributes& tree)
{
    auto copy = std::make_unique<FAttributes>();
    EXPECT_TRUE(loadMembers(membersOf(tree), *copy));
    return copy;
}

TEST(DrawAttributeForms, MembersAndTheWayBack)
{
    FAttributes tree;
    ASSERT_TRUE(URect(-5, 6, 70, 80).saveAttributes(tree));
    EXPECT_EQ(tree.getInt("L"), -5) << "sign-extended";
    EXPECT_EQ(tree.getInt("T"), 6);
    EXPECT_EQ(tree.getInt("R"), 70);
    EXPECT_EQ(tree.getInt("B"), 80);
    URect rect;
    ASSERT_TRUE(rect.loadAttributes(*throughBinaryForm(tree)));
    EXPECT_TRUE(rect.equals(URect(-5, 6, 70, 80)));

    FAttributes pointTree;
    ASSERT_TRUE(UPoint(3, -4).saveAttributes(pointTree));
    EXPECT_EQ(pointTree.getInt("H"), 3);
    EXPECT_EQ(pointTree.getInt("V"), -4);
    UPoint point;
    ASSERT_TRUE(point.loadAttributes(*throughBinaryForm(pointTree)));
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, -4);

    FAttributes colorTree;
    ASSERT_TRUE(UColor(0xFFFF, 0x8000, 0x0100).saveAttributes(colorTree));
    EXPECT_EQ(colorTree.getInt("Red"), 65535) << "components are stored unsigned";
    EXPECT_EQ(colorTree.getInt("Green"), 0x8000);
    EXPECT_EQ(colorTree.getInt("Blue"), 0x0100);
    UColor color;
    ASSERT_TRUE(color.loadAttributes(*throughBinaryForm(colorTree)));
    EXPECT_EQ(color.red(), 0xFFFF);
    EXPECT_EQ(color.green(), 0x8000);
    EXPECT_EQ(color.blue(), 0x0100);

    UBrush brush(UColor(0x1100, 0x2200, 0x3300));
    brush.mode = 2;
    brush.style = 0;
    brush.alpha = 0.25f;
    FAttributes brushTree;
    ASSERT_TRUE(brush.saveAttributes(brushTree));
    const FAttributes* colorMembers = brushTree.getAttributes("Color");
    ASSERT_NE(colorMembers, nullptr) << "the colour is a sub-tree";
    EXPECT_EQ(colorMembers->getInt("Green"), 0x2200);
    EXPECT_EQ(brushTree.getInt("Mode"), 2);
    EXPECT_EQ(brushTree.getInt("Pattern"), 0) << "the style";
    double alpha = 0;
    ASSERT_TRUE(brushTree.getFloat("Alpha", alpha));
    EXPECT_EQ(alpha, 0.25);
    UBrush back;
    ASSERT_TRUE(back.loadAttributes(*throughBinaryForm(brushTree)));
    EXPECT_TRUE(back.color.equals(brush.color));
    EXPECT_EQ(back.mode, 2);
    EXPECT_EQ(back.style, 0);
    EXPECT_EQ(back.alpha, 0.25f);
}

TEST(DrawAttributeForms, MissingMembersLeaveTheirFields)
{
    FAttributes empty;
    URect rect(1, 2, 3, 4);
    EXPECT_TRUE(rect.loadAttributes(empty));
    EXPECT_TRUE(rect.equals(URect(1, 2, 3, 4)));

    FAttributes rightOnly;
    rightOnly.setInt("R", 30);
    ASSERT_TRUE(rect.loadAttributes(rightOnly));
    EXPECT_TRUE(rect.equals(URect(1, 2, 30, 4)));

    FAttributes vOnly;
    vOnly.setInt("V", 9);
    UPoint point(5, 6);
    ASSERT_TRUE(point.loadAttributes(vOnly));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 9);

    // The kind is never changed: a palette-index colour stays one, with its components replaced.
    FAttributes greenOnly;
    greenOnly.setInt("Green", 0x4200);
    UColor indexed;
    indexed.setEncoded(UColor::kPaletteIndexBit | 5);
    const int16_t kind = indexed.kind();
    const uint16_t red = indexed.red();
    ASSERT_TRUE(indexed.loadAttributes(greenOnly));
    EXPECT_EQ(indexed.kind(), kind);
    EXPECT_EQ(indexed.red(), red);
    EXPECT_EQ(indexed.green(), 0x4200);

    FAttributes alphaOnly;
    alphaOnly.setFloat("Alpha", 0.5);
    UBrush brush(UColor::fromRGB(0x102030));
    brush.mode = 3;
    ASSERT_TRUE(brush.loadAttributes(alphaOnly));
    EXPECT_EQ(brush.color.getRGB(), 0x102030u);
    EXPECT_EQ(brush.mode, 3);
    EXPECT_EQ(brush.style, 1);
    EXPECT_EQ(brush.alpha, 0.5f);
}

TEST(DrawAttributeForms, ValuesOfAnotherKindOrRange)
{
    // Each row puts one member into an otherwise empty tree and names the left edge it leaves.
    struct Case
    {
        const char* what;
        void (*fill)(FAttributes&);
        int32_t left;
    };
    const Case cases[] = {
        {"a text that is no number", [](FAttributes& t) { t.setString("L", "abc"); }, 1},
        {"a sub-tree", [](FAttributes& t) { t.storeObject("L", UPoint(7, 7)); }, 1},
        {"a number as text", [](FAttributes& t) { t.setString("L", "12abc"); }, 12},
        {"a double, truncated", [](FAttributes& t) { t.setFloat("L", -7.9); }, -7},
        {"beyond 32 bits: the low 32 bits", [](FAttributes& t) { t.setInt("L", (int64_t(1) << 32) + 5); }, 5},
    };
    for (const Case& c : cases)
    {
        FAttributes tree;
        c.fill(tree);
        URect rect(1, 2, 3, 4);
        EXPECT_TRUE(rect.loadAttributes(tree)) << c.what;
        EXPECT_TRUE(rect.equals(URect(c.left, 2, 3, 4))) << c.what;
    }

    // Components are read as 16 bits: -1 is 65535, 70000 keeps its low 16 bits.
    FAttributes wide;
    wide.setInt("Red", -1);
    wide.setInt("Blue", 70000);
    wide.setString("Green", "none");
    UColor color(1, 2, 3);
    ASSERT_TRUE(color.loadAttributes(wide));
    EXPECT_EQ(color.red(), 0xFFFF);
    EXPECT_EQ(color.green(), 2);
    EXPECT_EQ(color.blue(), uint16_t(70000));

    // A colour that is no sub-tree and an alpha that is no number leave the brush as it was.
    FAttributes odd;
    odd.setInt("Color", 0xFF0000);
    odd.setString("Alpha", "half");
    UBrush brush(UColor::fromRGB(0x102030));
    brush.alpha = 0.75f;
    ASSERT_TRUE(brush.loadAttributes(odd));
    EXPECT_EQ(brush.color.getRGB(), 0x102030u);
    EXPECT_EQ(brush.alpha, 0.75f);
}

} // namespace
