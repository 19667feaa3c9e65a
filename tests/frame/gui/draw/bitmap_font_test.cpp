// Bitmap fonts: measuring and drawing scaled cells, per-character widths, characters the strip lacks, alignment in a
// rectangle, codes above 127, and fonts without strip, cells or characters.

#include "frame/gui/draw/bitmap_font.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <gtest/gtest.h>

using ardevorz::testing::expectRect;
using ardevorz::testing::RecordingDevice;

namespace
{

class BitmapFontTest : public ardevorz::testing::WindowTest
{
protected:
    BitmapFontTest() : target(UPoint(200, 60)) { ardevorz::testing::ensureGuiApplication(); }

    // A 10 x 120 strip of twelve 10 x 10 cells.
    UBitmapFont* digits(const char* characters = "0123456789.:")
    {
        auto* strip = new UBitmap(UPoint(10, 120));
        auto* font = new UBitmapFont(strip, characters);
        strip->release();
        return font;
    }

    UBitmap target;
};

TEST_F(BitmapFontTest, MeasuresAndDrawsScaledCells)
{
    UBitmapFont* font = digits();
    font->setHeight(20);
    EXPECT_EQ(font->getScaledWidth(), 20);
    EXPECT_EQ(font->getStringWidth("12"), 40);
    EXPECT_EQ(font->getStringWidth(""), 0);

    font->setCharWidthFactor('.', 0.5f);
    EXPECT_EQ(font->getStringWidth("."), 10);
    // A missing character advances one scaled cell and draws nothing.
    EXPECT_EQ(font->getStringWidth("x"), 20);
    auto* device = new RecordingDevice(&target);
    font->drawString("1x.", device, UPoint(5, 7), UBitmap::kTransparent);
    ASSERT_EQ(device->images.size(), 2u);
    expectRect(device->images[0].source, URect(0, 10, 10, 20));
    expectRect(device->images[0].destination, URect(5, 7, 25, 27));
    EXPECT_EQ(device->images[0].mode, UBitmap::kTransparent);
    expectRect(device->images[1].source, URect(0, 100, 5, 110));
    expectRect(device->images[1].destination, URect(45, 7, 55, 27));

    device->images.clear();
    font->drawStringInRect("12", device, URect(0, 0, 100, 30), 2, 3, UBitmap::kCopy);
    ASSERT_EQ(device->images.size(), 2u);
    EXPECT_EQ(device->images[1].destination.right, 97);
    EXPECT_EQ(device->images[0].destination.top, 5);
    device->images.clear();
    font->drawStringInRect("12", device, URect(0, 0, 100, 30), 1, 3, UBitmap::kCopy);
    EXPECT_EQ(device->images[0].destination.left, 3);
    device->images.clear();
    font->drawStringInRect("12", device, URect(0, 0, 100, 30), 0, 3, UBitmap::kCopy);
    EXPECT_EQ(device->images[0].destination.left, 30);

    // Glyphs outside the clip are skipped.
    device->images.clear();
    device->setClipRect(URect(0, 0, 30, 60));
    font->drawString("111", device, UPoint(0, 0), UBitmap::kCopy);
    EXPECT_EQ(device->images.size(), 2u);
    device->release();
    font->release();
}

TEST_F(BitmapFontTest, HighCodesIndexTheTablesUnsignedAndWideGlyphsStayInTheirCell)
{
    UBitmapFont* font = digits("ab\xC3\xFF");
    font->setCharWidth(0xFF, 25);
    auto* device = new RecordingDevice(&target);
    font->drawString("\xC3\xFF", device, UPoint(0, 0), UBitmap::kCopy);
    ASSERT_EQ(device->images.size(), 2u);
    expectRect(device->images[0].source, URect(0, 60, 10, 90));
    // 25 strip pixels advance 25 but read only the 10 the cell holds.
    expectRect(device->images[1].source, URect(0, 90, 10, 120));
    expectRect(device->images[1].destination, URect(10, 0, 20, 30));
    EXPECT_EQ(font->getStringWidth("\xFF"), 25);

    auto* copy = static_cast<UBitmapFont*>(font->clone());
    font->release();
    device->images.clear();
    copy->drawString("\xC3", device, UPoint(0, 0), UBitmap::kCopy);
    EXPECT_EQ(device->images.size(), 1u);
    copy->release();
    device->release();
}

TEST_F(BitmapFontTest, FontsWithoutStripCellsOrCharactersMeasureNothing)
{
    auto* device = new RecordingDevice(&target);
    auto* narrow = new UBitmap(UPoint(0, 120));
    UBitmapFont* fonts[] = {new UBitmapFont(), new UBitmapFont(nullptr, "12"), new UBitmapFont(narrow, "12"),
                            digits("")};
    narrow->release();
    for (UBitmapFont* font : fonts)
    {
        font->setHeight(20);
        EXPECT_EQ(font->getStringWidth("12"), 0);
        font->drawString("12", device, UPoint(0, 0), UBitmap::kCopy);
        font->drawStringInRect("12", device, URect(0, 0, 50, 50), 0, 0, UBitmap::kCopy);
        font->release();
    }
    EXPECT_TRUE(device->images.empty());
    device->release();
}

} // namespace
