// The stored forms of geometry, colours, pens, brushes and font descriptions in the binary object archive.

#include "frame/base/binary_archive.h"
#include "frame/gui/draw/brush.h"
#include "frame/gui/draw/font_list.h"
#include "frame/gui/draw/geometry.h"
#include "frame/gui/draw/pen.h"
#include "frame/storage/memory_stream.h"
#include "tests/frame/base/archive_classes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

TEST(DrawArchiveForms, FieldsInTheirStoredOrder)
{
    const URect rect(1, 2, 3, 4);
    EXPECT_EQ(membersOf(rect), hexBytes("02 00 00 00 01 00 00 00 04 00 00 00 03 00 00 00"))
        << "top, left, bottom, right";
    EXPECT_EQ(membersOf(rect, 1), hexBytes("00 00 00 02 00 00 00 01 00 00 00 04 00 00 00 03"));
    EXPECT_EQ(membersOf(UPoint(3, -4)), hexBytes("03 00 00 00 FC FF FF FF"));

    UColor color(0x1100, 0x2200, 0x3300);
    EXPECT_EQ(membersOf(color), hexBytes("00 11 00 33 00 22")) << "red, blue, green";
    UColor index;
    index.setEncoded(UColor::kPaletteIndexBit | 5);
    EXPECT_EQ(membersOf(index), hexBytes("00 00 00 00 00 00")) << "the kind is not stored";

    UPen pen(UColor::fromRGB(0xFF0000));
    pen.mode = UPen::kNotXor;
    pen.style = 1;
    pen.width = 3;
    pen.alpha = 0.5f;
    pen.flag = true;
    EXPECT_EQ(membersOf(pen), hexBytes("00 FF 00 00 00 00 02 00 01 00 03 00 00 00 00 00 00 3F 01 00"));

    UBrush brush(UColor::kWhite);
    brush.alpha = 1.0f;
    EXPECT_EQ(membersOf(brush), hexBytes("00 FF 00 FF 00 FF 00 00 01 00 00 00 80 3F"));

    const UFontDesc desc(int16_t(0x8031), "Arial");
    EXPECT_EQ(membersOf(desc), hexBytes("31 80 FF FF 06 00 00 00 41 72 69 61 6C 00"))
        << "the word sign-extended, the name as a stream string";
}

TEST(DrawArchiveForms, ValuesComeBack)
{
    URect rect;
    ASSERT_TRUE(loadMembers(membersOf(URect(-5, 6, 70, 80)), rect));
    EXPECT_TRUE(rect.equals(URect(-5, 6, 70, 80)));
    UPoint point;
    ASSERT_TRUE(loadMembers(membersOf(UPoint(-1, 9)), point));
    EXPECT_EQ(point.x, -1);
    EXPECT_EQ(point.y, 9);

    UColor color;
    color.setEncoded(UColor::kPaletteIndexBit | 3);
    ASSERT_TRUE(loadMembers(membersOf(UColor::fromRGB(0xABCDEF)), color));
    EXPECT_EQ(color.kind(), UColor::kRGB);
    EXPECT_EQ(color.getRGB(), 0xABCDEFu);

    UPen written(UColor::kBlue);
    written.width = 7;
    written.alpha = 0.25f;
    written.flag = true;
    UPen pen;
    ASSERT_TRUE(loadMembers(membersOf(written), pen));
    EXPECT_EQ(pen.color.getRGB(), 0x0000FFu);
    EXPECT_EQ(pen.width, 7);
    EXPECT_EQ(pen.alpha, 0.25f);
    EXPECT_TRUE(pen.flag);

    UBrush brushWritten(UColor::kGold);
    brushWritten.mode = 4;
    brushWritten.alpha = 0.75f;
    UBrush brush;
    ASSERT_TRUE(loadMembers(membersOf(brushWritten), brush));
    EXPECT_EQ(brush.color.getRGB(), 0xFFCC66u);
    EXPECT_EQ(brush.mode, 4);
    EXPECT_EQ(brush.alpha, 0.75f);

    EXPECT_FALSE(loadMembers(hexBytes("00 11 00 33"), color)) << "a short read fails";
}

TEST(DrawArchiveForms, FontDescriptionReadBackHasDefaultSizeAndStyle)
{
    UFontDesc written(int16_t(0x0252), "Quenvar Notation");
    written.setSize(30);
    written.setStyle(UFont::kBold);
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        ASSERT_TRUE(archive.writeRoot(&written));
    }
    stream.rewind();
    FBinaryArchive archive(stream, false);
    CmObject* read = archive.readRoot("UFont");
    ASSERT_NE(read, nullptr);
    auto* desc = dynamic_cast<UFontDesc*>(read);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->getFaceName(), "Quenvar Notation");
    EXPECT_EQ(desc->getCharsetAndPitch(), 0x0252);
    EXPECT_EQ(desc->getSize(), 12);
    EXPECT_EQ(desc->getStyle(), 0);
    read->release();
}

TEST(DrawArchiveForms, PolygonCountIsCheckedBeforeAllocating)
{
    UPolygon written(4);
    written.addPoint(UPoint(0x11, 0x22));
    written.addPoint(UPoint(0x33, 0x44));
    written.addPoint(UPoint(0x55, 0x66));
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        ASSERT_TRUE(archive.writeRoot(&written));
    }
    const std::vector<uint8_t> bytes = bytesOf(stream);
    const std::vector<uint8_t> count = hexBytes("06 00 00 00 11 00 00 00");
    const auto at = std::search(bytes.begin(), bytes.end(), count.begin(), count.end());
    ASSERT_NE(at, bytes.end());
    const size_t countAt = size_t(at - bytes.begin());

    {
        std::vector<uint8_t> copy = bytes;
        FMemoryStream reading(copy.data(), int32_t(copy.size()));
        FBinaryArchive archive(reading, false);
        CmObject* read = archive.readRoot("UPolygon");
        ASSERT_NE(read, nullptr);
        auto* polygon = static_cast<UPolygon*>(read);
        EXPECT_EQ(polygon->capacity(), 48) << "a stored count below the capacity keeps the array";
        EXPECT_EQ(polygon->pointCount(), 3);
        EXPECT_EQ(polygon->coordinates()[4], 0x55);
        EXPECT_TRUE(polygon->bounds().equals(UPolygon::sentinelBounds())) << "the bounds are not stored";
        read->release();
    }
    for (const uint32_t bad : {0xFFFFFFFFu, 7u, 0x40000000u})
    {
        std::vector<uint8_t> copy = bytes;
        for (int i = 0; i < 4; ++i)
            copy[countAt + size_t(i)] = uint8_t(bad >> (8 * i));
        FMemoryStream reading(copy.data(), int32_t(copy.size()));
        FBinaryArchive archive(reading, false);
        CmObject* read = archive.readRoot("UPolygon");
        EXPECT_EQ(read, nullptr) << bad;
        if (read)
            read->release();
    }

    UPolygon small(2);
    std::vector<uint8_t> many = hexBytes("64 00 00 00");
    many.resize(4 + 400, 1);
    ASSERT_TRUE(loadMembers(many, small));
    EXPECT_EQ(small.count(), 100);
    EXPECT_GE(small.capacity(), 100) << "a larger stored count grows the array";
}

} // namespace
