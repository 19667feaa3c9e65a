#include "frame/gui/draw/palette.h"

#include "frame/base/string.h"
#include "frame/gui/draw/color.h"
#include "frame/gui/draw/color_space.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

TEST(PaletteTest, FreshPaletteIsRealizedWithEveryEntryUnused)
{
    UPalette palette;
    EXPECT_EQ(palette.getSize(), 256);
    EXPECT_EQ(palette.getUsedCount(), 0);
    EXPECT_EQ(palette.getEntry(0), -1);
    EXPECT_EQ(palette.findColor(-1), 0);
    EXPECT_FALSE(palette.isChanged());
    HPALETTE handle = palette.getHPALETTE();
    ASSERT_NE(handle, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(handle, 0, 256, entries), 256u);
    EXPECT_EQ(entries[9].peRed, 255) << "colour -1 shows white";
    EXPECT_EQ(entries[9].peFlags, 0) << "reserved entries collapse";
    EXPECT_EQ(entries[10].peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(entries[246].peFlags, 0);
}

TEST(PaletteTest, AllocationCountsUsesAndReleasingFreesTheEntry)
{
    UPalette palette;
    const int32_t index = palette.allocateColor(0x123456);
    EXPECT_EQ(index, UPalette::kFirstFree);
    EXPECT_EQ(palette.allocateColor(0x123456), index);
    EXPECT_EQ(palette.getUseCount(uint32_t(index)), 2);
    palette.realize();
    EXPECT_EQ(palette.releaseColor(0x123456), 1);
    EXPECT_FALSE(palette.isChanged());
    EXPECT_EQ(palette.releaseColor(0x123456), 0);
    EXPECT_TRUE(palette.isChanged()) << "a freed entry marks the palette changed";
    EXPECT_EQ(palette.releaseIndex(uint32_t(index)), 0) << "no use left to drop";
    EXPECT_EQ(palette.getEntry(uint32_t(index)), 0x123456) << "the colour stays in the free entry";

    // The leftover colour of a free entry is found again by exact match, ahead of the first free slot.
    palette.setEntryAndCount(0x777777, 50, 0);
    EXPECT_EQ(palette.allocateColor(0x777777), 50);
    EXPECT_EQ(palette.getUseCount(50), 1);
    EXPECT_EQ(palette.allocateColor(0x123456), index);
    EXPECT_EQ(palette.getUseCount(uint32_t(index)), 1);
}

TEST(PaletteTest, FullPaletteAnswersTheNearestUsedEntryWithoutCountingIt)
{
    UPalette palette;
    palette.setEntryAndCount(0x000000, 0, 1);
    for (int32_t i = UPalette::kFirstFree; i <= UPalette::kLastFree; ++i)
        palette.setEntryAndCount(0x000100 * i, uint32_t(i), 1);
    palette.setEntryAndCount(0x800000, 300, 1); // out of range: ignored
    const int32_t nearest = palette.allocateColor(0x0A0A02);
    EXPECT_EQ(nearest, 10) << "green 10 is nearest";
    EXPECT_EQ(palette.getUseCount(10), 1);
    EXPECT_EQ(palette.getUsedCount(), 237);

    UPalette almostFull;
    for (int32_t i = UPalette::kFirstFree; i <= UPalette::kLastFree; ++i)
        almostFull.setEntryAndCount(0x111111, uint32_t(i), 0);
    for (int32_t i = 0; i < 256; ++i)
        almostFull.storeCount(uint32_t(i), i >= UPalette::kFirstFree && i <= UPalette::kLastFree ? 1 : 0);
    almostFull.storeCount(20, 0);
    EXPECT_EQ(almostFull.allocateColor(0x222222), 20) << "a free slot still comes before the nearest colour";
}

TEST(PaletteTest, OutOfRangeIndicesAnswerZero)
{
    UPalette palette;
    EXPECT_EQ(palette.getEntry(256), 0);
    EXPECT_EQ(palette.releaseIndex(300), 0);
    EXPECT_EQ(palette.addUse(256), 0);
    EXPECT_EQ(palette.getUseCount(1000), 0);
    EXPECT_EQ(palette.releaseColor(0x424242), 0) << "a colour not in the palette";
}

TEST(PaletteTest, RealizingUpdatesColoursAndKeepsFlags)
{
    UPalette palette;
    HPALETTE handle = palette.getHPALETTE();
    palette.setEntry(0x102030, 3);
    palette.setEntry(0x405060, 100);
    EXPECT_TRUE(palette.isChanged());
    EXPECT_EQ(palette.getHPALETTE(), handle) << "the platform palette is updated, not made again";
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(handle, 0, 256, entries), 256u);
    EXPECT_EQ(entries[3].peRed, 0x10);
    EXPECT_EQ(entries[3].peGreen, 0x20);
    EXPECT_EQ(entries[3].peBlue, 0x30);
    EXPECT_EQ(entries[3].peFlags, 0);
    EXPECT_EQ(entries[100].peBlue, 0x60);
    EXPECT_EQ(entries[100].peFlags, PC_NOCOLLAPSE);
}

TEST(PaletteTest, CloneOwnsItsEntries)
{
    auto palette = std::make_unique<UPalette>();
    palette->allocateColor(0xABCDEF);
    std::unique_ptr<UPalette> clone(static_cast<UPalette*>(palette->clone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->getHPALETTE(), palette->getHPALETTE());
    palette.reset();
    EXPECT_EQ(clone->getEntry(10), 0xABCDEF);
    EXPECT_EQ(clone->getUseCount(10), 1);
    EXPECT_NE(clone->getHPALETTE(), nullptr);
}

TEST(PaletteTest, RgbPaletteIsTheIdentity)
{
    URgbPalette palette;
    EXPECT_EQ(palette.allocateColor(0x123456), 0x123456);
    EXPECT_EQ(palette.findColor(0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(palette.getSize(), 16777216);
    EXPECT_EQ(palette.getHPALETTE(), nullptr);
    EXPECT_EQ(palette.releaseIndex(5), 1);
    EXPECT_TRUE(palette.isKindOf("UAbstractPalette"));
    EXPECT_TRUE(UPalette().isKindOf("UAbstractPalette"));
}

// A display with a hardware palette of 256 colours: the twenty reserved colours at both ends, and free entries that
// show colours no named colour has.
class PaletteDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const uint32_t reserved[20] = {
            0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
            0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
        };
        platform::DisplayColors display;
        display.hasPalette = true;
        display.paletteSize = 256;
        for (int i = 0; i < 256; ++i)
        {
            const uint32_t rgb = i < 10 ? reserved[i] : i >= 246 ? reserved[i - 236] : uint32_t(i << 16 | 0x0102);
            display.systemPalette[i] = PALETTEENTRY{BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb), 0};
        }
        platform::setDisplayColorsForTesting(display);
    }
    void TearDown() override { platform::setDisplayColorsForTesting(std::nullopt); }
};

TEST_F(PaletteDisplayTest, NamedColoursBecomePaletteIndices)
{
    {
        UColorSpace space;
        EXPECT_EQ(UColorSpace::current(), &space);
        EXPECT_EQ(space.getColorCount(), 256);
        UPalette* palette = space.getPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->getUseCount(0), 2) << "reserved black, allocated once more for the named black";
        EXPECT_EQ(palette->getUseCount(100), 0);

        EXPECT_EQ(UColor::named(UColor::kRed).kind(), 249) << "red is one of the reserved colours";
        EXPECT_EQ(UColor::named(UColor::kWhite).kind(), 255);
        EXPECT_EQ(UColor::named(UColor::kGray5).kind(), 10) << "the first free slot";
        EXPECT_EQ(UColor::named(UColor::kGray10).kind(), 11);
        EXPECT_EQ(palette->getEntry(10), 0xF0F0F0);

        CmStringValue text;
        UColor::toString(UColor::fromRGB(0xFF0000), text);
        EXPECT_STREQ(text.text(), "#FF0000");
        UColor::toString(UColor::named(UColor::kRed), text);
        EXPECT_STREQ(text.text(), "red");
        UColor parsed;
        ASSERT_TRUE(UColor::fromString("red", parsed));
        EXPECT_EQ(parsed.kind(), 249);
    }
    EXPECT_EQ(UColorSpace::current(), nullptr);
    EXPECT_EQ(UColor::named(UColor::kRed).kind(), UColor::kRGB) << "the palette's indices went with it";
    EXPECT_EQ(UColor::named(UColor::kRed).getRGB(), 0xFF0000u);
}

// A packed 8-bit picture: 40-byte header, `colors` quads, then the pixels.
std::vector<uint8_t> eightBitPicture(uint32_t colorsUsed, const std::vector<uint32_t>& quads,
                                     const std::vector<uint8_t>& pixels, uint32_t imageSize)
{
    std::vector<uint8_t> dib(40, 0);
    const auto put32 = [&dib](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            dib[at + i] = uint8_t(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(pixels.size()));
    put32(8, 1);
    dib[12] = 1;
    dib[14] = 8;
    put32(20, imageSize);
    put32(32, colorsUsed);
    for (uint32_t rgb : quads)
        dib.insert(dib.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0});
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

TEST_F(PaletteDisplayTest, EightBitPicturesAreMappedToTheSharedPalette)
{
    UColorSpace space;
    UPalette* palette = space.getPalette();
    ASSERT_NE(palette, nullptr);
    const int32_t redUses = palette->getUseCount(249);
    // Colour 1 is new to the palette, colour 2 occurs in no pixel; 7 lies beyond the picture's two colours.
    const std::vector<uint8_t> pixels = {0, 1, 1, 7, 0, 255, 1, 0};
    const auto dib = eightBitPicture(3, {0xFF0000, 0x123456, 0x654321}, pixels, 8);
    size_t size = 0;
    const auto result = space.makePaletteDIB(dib.data(), dib.size(), &size);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(size, 40u + 1024u + 8u);
    EXPECT_EQ(result[32], 0);
    EXPECT_EQ(result[33], 1) << "the used-colour count becomes 256";
    EXPECT_EQ(result[40 + 2 * 200], 200) << "the table holds the palette indices";
    EXPECT_EQ(result[40 + 2 * 200 + 1], 0);
    const int32_t fresh = palette->findColor(0x123456);
    ASSERT_GE(fresh, UPalette::kFirstFree);
    const std::vector<uint8_t> expected = {249, uint8_t(fresh), uint8_t(fresh), 0, 249, 0, uint8_t(fresh), 249};
    EXPECT_EQ(std::vector<uint8_t>(result.get() + 40 + 1024, result.get() + size), expected);
    EXPECT_EQ(palette->getUseCount(249), redUses + 1);
    EXPECT_EQ(palette->findColor(0x654321), -1) << "a colour no pixel uses is not allocated";
}

TEST_F(PaletteDisplayTest, PictureSizesBeyondTheBytesGiveNull)
{
    UColorSpace space;
    const std::vector<uint8_t> pixels(16, 1);
    const struct
    {
        const char* what;
        std::vector<uint8_t> dib;
    } cases[] = {
        {"image size beyond the data", eightBitPicture(2, {0, 0xFFFFFF}, pixels, 17)},
        {"colour table beyond the data", eightBitPicture(0xFFFFFFF0u, {0, 0xFFFFFF}, pixels, 16)},
        {"header shorter than the fields", std::vector<uint8_t>(20, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(space.makePaletteDIB(c.dib.data(), c.dib.size()), nullptr) << c.what;
    auto fourBit = eightBitPicture(2, {0, 0xFFFFFF}, pixels, 16);
    fourBit[14] = 4;
    EXPECT_EQ(space.makePaletteDIB(fourBit.data(), fourBit.size()), nullptr);
    const auto empty = eightBitPicture(2, {0, 0xFFFFFF}, pixels, 0);
    size_t size = 0;
    EXPECT_NE(space.makePaletteDIB(empty.data(), empty.size(), &size), nullptr);
    EXPECT_EQ(size, 40u + 1024u) << "an image size of 0 carries no pixels";
}

TEST(ColorSpaceTest, TrueColourDisplaysHaveNoPalette)
{
    const struct
    {
        int32_t bits;
        int32_t count;
    } cases[] = {{32, -1}, {24, 16777216}, {16, 65536}};
    for (const auto& c : cases)
    {
        platform::DisplayColors display;
        display.bitsPerPixel = c.bits;
        platform::setDisplayColorsForTesting(display);
        UColorSpace space;
        EXPECT_EQ(space.getColorCount(), c.count);
        EXPECT_EQ(space.getBitsPerPixel(), c.bits);
        EXPECT_EQ(space.getPalette(), nullptr);
        EXPECT_EQ(space.allocateColor(0xFF0000), -1);
        EXPECT_EQ(UColor::named(UColor::kRed).kind(), UColor::kRGB);
    }
    platform::setDisplayColorsForTesting(std::nullopt);
    UColorSpace machine;
    EXPECT_EQ(machine.getColorCount(), -1) << "this machine's display has 32 bits per pixel";
    EXPECT_EQ(machine.getPalette(), nullptr);
}

} // namespace
