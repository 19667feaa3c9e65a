// Device-independent bitmaps: row sizes and refused sizes, premultiplied alpha, opacity drawing with a key colour,
// rotation, extraction with the colour table, and their colour table.

#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/offscreen.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <cmath>
#include <cstring>
#include <numbers>

using ardevorz::testing::Canvas;

namespace
{

class DIBitmapTest : public ardevorz::testing::WindowTest
{
protected:
    DIBitmapTest() { ardevorz::testing::ensureGuiApplication(); }
    ~DIBitmapTest() override
    {
        UPhysicalDrawDevice::setImagingForTesting(true);
        UPhysicalDrawDevice::releaseBlendBuffers();
    }
};

TEST_F(DIBitmapTest, RowsArePaddedAndSizesChecked)
{
    UDibPalette palette(16);
    struct Case
    {
        int32_t width, height, depth;
        int32_t rowBytes;
        bool pixels;
    };
    const Case cases[] = {
        {3, 2, 24, 12, true},  {5, 2, 4, 4, true},          {10, 2, 8, 12, true},
        {9, 1, 1, 4, true},    {7, 1, 16, 16, true},        {0, 4, 32, 0, false},
        {4, -1, 32, 0, false}, {32769, 1, 8, 32772, false}, {30000, 30000, 32, 120000, false},
    };
    for (const Case& c : cases)
    {
        auto* bitmap = new UDIBitmap(UPoint(c.width, c.height), c.depth, c.depth < 16 ? &palette : nullptr);
        EXPECT_EQ(bitmap->getPixels() != nullptr, c.pixels) << c.width << "x" << c.height << "@" << c.depth;
        EXPECT_EQ(bitmap->getRowBytes(), c.rowBytes) << c.width << "@" << c.depth;
        if (c.pixels)
        {
            // Zero-filled, and image row 0 is the last row in memory.
            EXPECT_EQ(bitmap->getPixels()[0], 0);
            EXPECT_EQ(bitmap->getRow(0), bitmap->getPixels() + size_t(c.height - 1) * size_t(c.rowBytes));
        }
        bitmap->release();
    }
}

TEST_F(DIBitmapTest, AnIndexedBitmapWithoutColoursGetsAGreyTableOfItsDepth)
{
    // The header must never promise a colour table it does not carry: the section reads all of it.
    UDibPalette empty(0);
    for (UAbstractPalette* palette : {static_cast<UAbstractPalette*>(nullptr), static_cast<UAbstractPalette*>(&empty)})
        for (int32_t depth : {1, 4, 8})
        {
            UDIBitmap bitmap(UPoint(3, 2), depth, palette);
            ASSERT_NE(bitmap.getPixels(), nullptr) << depth;
            EXPECT_EQ(bitmap.getColorCount(), 1 << depth) << depth;
            UDibPalette* table = bitmap.getPalette();
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->getEntry(0), 0) << depth;
            EXPECT_EQ(table->getEntry(1), depth == 1 ? 0xFFFFFF : depth == 4 ? 0x111111 : 0x010101) << depth;
            EXPECT_EQ(table->getEntry(uint32_t((1 << depth) - 1)), 0xFFFFFF) << depth;
            table->release();
        }
}

// The colour index of pixel (x, y) of a bitmap of up to 8 bits per pixel.
uint32_t indexAt(UDIBitmap* bitmap, int32_t x, int32_t y)
{
    const uint8_t* row = bitmap->getRow(y);
    switch (bitmap->getBitDepth())
    {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1u;
        case 4:
            return x % 2 ? row[x / 2] & 0x0Fu : uint32_t(row[x / 2] >> 4);
        default:
            return row[x];
    }
}

TEST_F(DIBitmapTest, DrawingIntoIndexedBitmapsTakesTheNearestTableColour)
{
    auto* grey = new UDIBitmap(UPoint(2, 2), 32, nullptr);
    grey->fill(UColor::fromRGB(0x808080));
    grey->setOpacity(-1);
    for (int32_t depth : {1, 4, 8})
    {
        // The grey ramp of the depth: white is the last index.
        auto* bitmap = new UDIBitmap(UPoint(12, 8), depth, nullptr);
        const uint32_t white = (1u << depth) - 1;
        auto* device = new UOffscreen(bitmap);
        device->setBrush(UBrush(UColor::named(UColor::kWhite)));
        device->fillRect(URect(0, 0, 12, 8));
        device->setPen(UColor::kBlack);
        device->frameRect(URect(1, 1, 6, 5));
        device->invertRect(URect(8, 0, 10, 2));
        device->drawBitmap(grey, UPoint(8, 5), 4);
        device->release();
        const struct
        {
            int32_t x, y;
            uint32_t index;
        } expected[] = {
            {0, 0, white},
            {1, 1, 0},
            {5, 1, 0},
            {1, 4, 0},
            {5, 4, 0},
            {3, 3, white},
            {6, 1, white},
            {8, 0, 0},
            {9, 1, 0},
            {10, 0, white},
            // 0x80 is nearer white than black, 0x88 among sixteen greys, itself among 256.
            {8, 5,
             depth == 1   ? 1u
             : depth == 4 ? 8u
                          : 0x80u},
            {9, 6,
             depth == 1   ? 1u
             : depth == 4 ? 8u
                          : 0x80u},
            {10, 5, white},
        };
        for (const auto& e : expected)
            EXPECT_EQ(indexAt(bitmap, e.x, e.y), e.index) << depth << " bits at " << e.x << "," << e.y;
        bitmap->release();
    }
    grey->release();

    // Untouched pixels keep their index though an earlier entry has the same colour; drawn ones take the first of
    // equally near entries; text draws too.
    UDibPalette palette(4);
    palette.setColor(1, 0xFFFFFF);
    palette.setColor(2, 0xFF0000);
    palette.setColor(3, 0xFF0000);
    auto* indexed = new UDIBitmap(UPoint(40, 20), 8, &palette);
    indexed->getRow(0)[0] = 3;
    auto* device = new UOffscreen(indexed);
    device->setBrush(UBrush(UColor::fromRGB(0xF01010)));
    device->fillRect(URect(1, 0, 3, 2));
    device->setFont(UFont(int16_t(0), "DejaVu Sans", 14));
    device->getFont().setColor(UColor::named(UColor::kWhite));
    device->drawString("HH", UPoint(4, 16));
    device->release();
    EXPECT_EQ(indexed->getRow(0)[0], 3);
    EXPECT_EQ(indexed->getRow(1)[2], 2);
    int32_t lit = 0;
    for (int32_t y = 2; y < 20; ++y)
        for (int32_t x = 4; x < 40; ++x)
            lit += indexed->getRow(y)[x] == 1;
    EXPECT_GT(lit, 10);
    indexed->release();
}

TEST_F(DIBitmapTest, PremultiplyingScalesColourByAlpha)
{
    auto* bitmap = new UDIBitmap(UPoint(3, 1), 32, nullptr);
    const uint8_t pixels[12] = {200, 100, 50, 128, 200, 100, 50, 0, 200, 100, 50, 255};
    std::memcpy(bitmap->getRow(0), pixels, sizeof pixels);
    bitmap->premultiply();
    const uint8_t expected[12] = {100, 50, 25, 128, 0, 0, 0, 0, 200, 100, 50, 255};
    EXPECT_EQ(std::memcmp(bitmap->getRow(0), expected, sizeof expected), 0);
    bitmap->release();
}

TEST_F(DIBitmapTest, AWhiteKeyDropsWhiteOnlyThroughTheAlphaChannel)
{
    for (const int32_t depth : {32, 24})
    {
        auto* bitmap = new UDIBitmap(UPoint(2, 1), depth, nullptr);
        bitmap->fill(UColor::named(UColor::kWhite));
        uint8_t* row = bitmap->getRow(0);
        row[depth / 8] = row[depth / 8 + 1] = row[depth / 8 + 2] = 0;
        bitmap->setTransparentColor(UColor::named(UColor::kWhite));
        for (const bool imaging : {true, false})
        {
            UPhysicalDrawDevice::setImagingForTesting(imaging);
            Canvas canvas(4, 4, 0xFF0000);
            canvas.device->drawBitmap(bitmap, UPoint(0, 0), UBitmap::kCopy);
            // The software blend's >> 8 leaves the surface at 254 of 255.
            const uint32_t shown = canvas.at(0, 0);
            if (depth == 32)
                EXPECT_TRUE(shown == 0xFF0000u || shown == 0xFE0000u) << std::hex << shown << imaging;
            else
                EXPECT_EQ(shown, 0xFFFFFFu) << imaging;
            EXPECT_EQ(canvas.at(1, 0), 0u) << depth << imaging;
        }
        bitmap->release();
    }
    // Without opacity (as read from a file) a bitmap draws like a plain one, its key colour included.
    auto* plain = new UDIBitmap(UPoint(2, 1), 24, nullptr);
    plain->fill(UColor::named(UColor::kWhite));
    plain->setOpacity(-1);
    plain->setTransparentColor(UColor::named(UColor::kWhite));
    Canvas canvas(4, 4, 0xFF0000);
    canvas.device->drawBitmap(plain, UPoint(0, 0), UBitmap::kCopy);
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000u);
    plain->release();
}

TEST_F(DIBitmapTest, RotationCopiesAboutTheCentres)
{
    auto* source = new UDIBitmap(UPoint(10, 10), 32, nullptr);
    auto* target = new UDIBitmap(UPoint(10, 10), 32, nullptr);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
        {
            const uint8_t value[4] = {uint8_t(x), uint8_t(y), 1, 255};
            std::memcpy(source->getRow(y) + 4 * x, value, 4);
        }
    const uint8_t marker[4] = {9, 9, 9, 9};
    std::memcpy(target->getRow(5), marker, 4);
    rotateBitmap(target, source, float(std::numbers::pi / 2));
    const uint8_t* moved = target->getRow(0) + 4 * 5;
    EXPECT_EQ(moved[0], 0);
    EXPECT_EQ(moved[1], 5);
    EXPECT_EQ(std::memcmp(target->getRow(5), marker, 4), 0);
    rotateBitmap(target, source, 0.0f);
    EXPECT_EQ(std::memcmp(target->getPixels(), source->getPixels(), size_t(source->getRowBytes()) * 10), 0);
    // Differing depths are refused.
    auto* narrow = new UDIBitmap(UPoint(10, 10), 24, nullptr);
    rotateBitmap(narrow, source, 1.0f);
    EXPECT_EQ(narrow->getRow(5)[0], 0);
    for (UDIBitmap* b : {source, target, narrow})
        b->release();
}

TEST_F(DIBitmapTest, ExtractingKeepsDepthOpacityAndColourTable)
{
    UDibPalette palette(4);
    palette.setColor(2, 0x123456);
    auto* indexed = new UDIBitmap(UPoint(6, 4), 8, &palette);
    indexed->getRow(1)[2] = 2;
    auto* part = static_cast<UDIBitmap*>(indexed->extract(URect(2, 1, 10, 3)));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getWidth(), 4);
    EXPECT_EQ(part->getBitDepth(), 8);
    EXPECT_EQ(part->getRow(0)[0], 2);
    UDibPalette* table = part->getPalette();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getSize(), 4);
    EXPECT_EQ(table->getEntry(2), 0x123456);
    table->release();
    EXPECT_EQ(indexed->extract(URect(7, 0, 9, 2)), nullptr);
    part->release();
    indexed->release();

    // Copies are 32-bit.
    auto* colour = new UDIBitmap(UPoint(2, 2), 24, nullptr);
    colour->fill(UColor::fromRGB(0x102030));
    colour->setOpacity(77);
    auto* copy = static_cast<UDIBitmap*>(colour->clone());
    EXPECT_EQ(copy->getBitDepth(), 32);
    EXPECT_EQ(copy->getOpacity(), 77);
    EXPECT_EQ(copy->getRow(1)[0], 0x30);
    EXPECT_EQ(copy->getRow(1)[2], 0x10);
    copy->release();
    colour->release();
}

TEST(DibPaletteTest, EntriesOutOfRange)
{
    UDibPalette palette(2);
    palette.setColor(1, 0x00FF00);
    palette.setColor(5, 0x0000FF);
    UColor color = UColor::named(UColor::kRed);
    EXPECT_FALSE(palette.getColor(-1, color));
    EXPECT_FALSE(palette.getColor(2, color));
    EXPECT_EQ(color.getRGB(), 0xFF0000u);
    EXPECT_TRUE(palette.getColor(1, color));
    EXPECT_EQ(color.getRGB(), 0x00FF00u);
    EXPECT_EQ(palette.getEntry(uint32_t(-1)), 0);
    EXPECT_EQ(palette.findColor(0x00FF00), 1);
    EXPECT_EQ(palette.findColor(0x0000FF), -1);
    EXPECT_EQ(palette.allocateColor(5), -1);
}

} // namespace
