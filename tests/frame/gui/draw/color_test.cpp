#include "frame/gui/draw/color.h"

#include "frame/base/string.h"

#include <gtest/gtest.h>

namespace
{

TEST(ColorTest, EncodedFormHasRedInTheLowByte)
{
    EXPECT_EQ(UColor().getEncoded(), 0u);
    EXPECT_EQ(UColor().kind(), UColor::kRGB);
    EXPECT_EQ(UColor::named(UColor::kWhite).getEncoded(), 0xFFFFFFu);

    const UColor orange = UColor::fromRGB(0xFFA500);
    EXPECT_EQ(orange.red(), 255 * 256);
    EXPECT_EQ(orange.green(), 165 * 256);
    EXPECT_EQ(orange.blue(), 0);
    EXPECT_EQ(orange.getEncoded(), 0x00A5FFu);
    EXPECT_EQ(orange.getRGB(), 0xFFA500u);
    CmStringValue text;
    UColor::toString(orange, text);
    EXPECT_STREQ(text.text(), "orange");
}

TEST(ColorTest, PaletteKindsRoundTripThroughTheEncodedForm)
{
    UColor color;
    color.setEncoded(UColor::kPaletteIndexBit | 5);
    EXPECT_EQ(color.kind(), 5);
    EXPECT_EQ(color.red(), 0);
    EXPECT_EQ(color.getRGB(), 0u);
    EXPECT_EQ(color.getEncoded(), UColor::kPaletteIndexBit | 5);

    const uint32_t relative = UColor::kPaletteRelativeBit | UColor::kPaletteIndexBit | 0x332211;
    color.setEncoded(relative);
    EXPECT_EQ(color.kind(), UColor::kPaletteRelative);
    EXPECT_EQ(color.red(), 0x1100);
    EXPECT_EQ(color.blue(), 0x3300);
    EXPECT_EQ(color.getEncoded(), UColor::kPaletteRelativeBit | 0x332211) << "bit 24 is ignored beside bit 25";
}

TEST(ColorTest, EqualityComparesKindsFirst)
{
    UColor a, b;
    a.setEncoded(UColor::kPaletteRelativeBit | 0x010203);
    b.setEncoded(UColor::kPaletteRelativeBit | 0x010204);
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.differs(b));
    UColor index1, index2;
    index1.setEncoded(UColor::kPaletteIndexBit | 7);
    index2.setEncoded(UColor::kPaletteIndexBit | 7);
    index2.setHLS(0, 128, 255); // components without meaning for a palette index
    EXPECT_TRUE(index1.equals(index2));
    EXPECT_FALSE(UColor::fromRGB(0xFF0000).equals(index1));
}

TEST(ColorTest, TextForms)
{
    const struct
    {
        const char* text;
        bool parses;
        uint32_t rgb;
    } cases[] = {
        {"#aBcDeF", true, 0xABCDEF},  {"#000000", true, 0x000000},
        {"abcdef", false, 0},         {"#abcde", false, 0},
        {"Black", false, 0},          {"", false, 0},
        {"darkgray", true, 0x005A00}, {"gray90", true, 0x505050},
        {"#zz0010", true, 0x000000}, // "zz" does not scan: all three stay 0
    };
    for (const auto& c : cases)
    {
        UColor color = UColor::fromRGB(0x123456);
        EXPECT_EQ(UColor::fromString(c.text, color), c.parses) << c.text;
        EXPECT_EQ(color.getRGB(), c.parses ? c.rgb : 0x123456u) << c.text;
    }
    UColor untouched = UColor::fromRGB(0x123456);
    EXPECT_FALSE(UColor::fromString(nullptr, untouched));

    CmStringValue text;
    UColor::toString(UColor::fromRGB(0x005A00), text);
    EXPECT_STREQ(text.text(), "darkgray");
    UColor::toString(UColor::fromRGB(0x0A0B0C), text);
    EXPECT_STREQ(text.text(), "#0A0B0C");
}

TEST(ColorTest, BlendTruncatesAndStaysInRange)
{
    const UColor black = UColor::named(UColor::kBlack);
    const UColor white = UColor::named(UColor::kWhite);
    const UColor half(black, white, 0.5f);
    EXPECT_EQ(half.red(), 0x7F80);
    EXPECT_EQ(half.green(), 0x7F80);
    EXPECT_EQ(half.blue(), 0x7F80);
    EXPECT_EQ(UColor(black, white, 0.0f).getRGB(), 0x000000u);
    EXPECT_EQ(UColor(black, white, 1.0f).getRGB(), 0xFFFFFFu);
    EXPECT_EQ(UColor(black, white, 2.0f).red(), 65535) << "extrapolation saturates";
    EXPECT_EQ(UColor(white, black, 2.0f).red(), 0);
}

TEST(ColorTest, HueConversionsTruncate)
{
    UColor color = UColor::fromRGB(0x123456);
    color.setHLS(77, 255, 0);
    EXPECT_EQ(color.getRGB(), 0xFFFFFFu);
    color.setHLS(200, 0, 120);
    EXPECT_EQ(color.getRGB(), 0x000000u);

    int32_t h, s, v;
    UColor::fromRGB(0xFF0000).getHSV(h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    UColor::fromRGB(0x0000FF).getHSV(h, s, v);
    EXPECT_EQ(h, 170); // 4/6 of 255, truncated

    int32_t l;
    UColor::fromRGB(0x00FF00).getHLS(h, l, s);
    EXPECT_EQ(h, 85);
    EXPECT_EQ(l, 127);
    EXPECT_EQ(s, 255);
    color.setHLS(85, 127, 255);
    EXPECT_EQ(color.getRGB(), 0x00FE00u) << "each step truncates, so a round trip loses a little";
}

TEST(ColorTest, NamesOfTheTable)
{
    EXPECT_STREQ(UColor::getName(17), "Dark Green");
    EXPECT_STREQ(UColor::getName(33), "Unknown Color");
    EXPECT_STREQ(UColor::getName(-1), "Unknown Color");
    EXPECT_EQ(UColor::named(UColor::kGray5).getRGB(), 0xF0F0F0u);
    EXPECT_EQ(UColor::named(UColor::kBlack70).getRGB(), 0x464646u);
}

} // namespace
