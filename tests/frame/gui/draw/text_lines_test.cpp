#include "frame/gui/draw/text_lines.h"

#include "frame/base/string.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// 7 pixels per byte, lines 10 pixels high.
struct SevenPixels : UTextMeasurer
{
    int32_t textWidth(const UFont&, const char*, int32_t length) const override { return 7 * length; }
    int32_t textHeight(const UFont&, const char*, int32_t) const override { return 10; }
};

const SevenPixels measurer;

std::vector<std::string> linesOf(const char* text, int32_t width, bool doubleByte = false)
{
    UTextLines lines(text, URect(0, 0, width, 10), UFont(), measurer, doubleByte);
    std::vector<std::string> out;
    for (int32_t i = 0; i < lines.count(); ++i)
        out.emplace_back(static_cast<CmString*>(lines.at(i))->value.text());
    return out;
}
} // namespace

TEST(TextLines, BreaksBetweenWords)
{
    using Lines = std::vector<std::string>;
    const struct
    {
        const char* text;
        int32_t width;
        Lines lines;
    } cases[] = {
        {"ab cd", 35, {"ab cd"}},
        {"ab cd", 34, {"ab", "cd"}},
        {"ab   cd", 20, {"ab", "cd"}},
        {"abcdefgh ij", 30, {"abcdefgh", "ij"}},
        {"ab abcdefgh ij", 30, {"ab", "abcdefgh", "ij"}},
        {"ab\r\ncd", 700, {"ab", "cd"}},
        {"ab\tcd", 700, {"ab", "cd"}},
        {"ab\n\n\ncd\n", 700, {"ab", "cd"}},
        {"  ab cd", 700, {"  ab cd"}},
        {"", 700, {}},
        {"\n\n", 700, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

TEST(TextLines, DoubleByteBreaksBetweenCharactersAndKeepsSequencesWhole)
{
    // Three characters of three bytes each: 21 pixels apiece.
    const char* text = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    EXPECT_EQ(linesOf(text, 45, true), (std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"}));
    EXPECT_EQ(linesOf(text, 10, true).size(), 3u) << "a character too wide stands alone";
    EXPECT_EQ(linesOf("ab\ncd", 700, true), (std::vector<std::string>{"ab", "cd"}));
    UTextLines lines(text, URect(0, 0, 45, 10), UFont(), measurer, true);
    EXPECT_EQ(lines.lineHeight(), 12);
    EXPECT_EQ(UTextLines("ab", URect(0, 0, 45, 10), UFont(), measurer, false).lineHeight(), 11);
}

TEST(TextLines, Measuring)
{
    int32_t width = -1, height = -1;
    EXPECT_FALSE(measureWrappedText("", UFont(), width, height, measurer, false));
    EXPECT_TRUE(measureWrappedText("word", UFont(), width, height, measurer, false));
    EXPECT_EQ(width, 28);
    EXPECT_EQ(height, 11);
    EXPECT_TRUE(measureWrappedText("a long line\nx", UFont(), width, height, measurer, false));
    EXPECT_EQ(width, 77);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(wrappedTextHeight("ab cd ef", 20, UFont(), measurer, false), 33);
}

namespace
{
// Measures 7 pixels per byte with extents 12 high, and records the lines it is asked to draw.
class LineDevice : public UOffscreen
{
public:
    explicit LineDevice(UBitmap* bitmap) : UOffscreen(bitmap) {}
    int32_t getStringWidth(const char* text) override { return 7 * int32_t(std::string(text).size()); }
    void getStringExtent(const char* text, URect& out) override { out = URect(0, 0, getStringWidth(text), 12); }
    void drawStringInRect(const char* text, const URect& rect, int32_t align, int32_t margin) override
    {
        drawn.push_back({text, rect, align, margin});
    }
    struct Line
    {
        std::string text;
        URect rect;
        int32_t align;
        int32_t margin;
    };
    std::vector<Line> drawn;
};

class TextLinesDrawing : public ardevorz::testing::WindowTest
{
protected:
    TextLinesDrawing() { ardevorz::testing::ensureGuiApplication(); }
};
} // namespace

TEST_F(TextLinesDrawing, LinesGoOneLineHeightApartAndCentreOnlyWithAlignmentZero)
{
    UBitmap surface(UPoint(8, 8));
    const struct
    {
        int32_t alignment;
        int32_t height;
        int32_t firstTop;
        int32_t align;
    } cases[] = {
        {0, 100, 20 + (100 - 26) / 2, 0}, // centred: two lines of 12 + 1
        {0x12, 100, 20, 2},               // not centred; low two bits place horizontally
        {0, 20, 20, 0},                   // a block taller than the rectangle starts at its top
    };
    for (const auto& c : cases)
    {
        auto* device = new LineDevice(&surface);
        EXPECT_EQ(drawWrappedText(*device, "aa bb", URect(10, 20, 31, 20 + c.height), UFont(), c.alignment, false), 26);
        ASSERT_EQ(device->drawn.size(), 2u);
        EXPECT_EQ(device->drawn[0].text, "aa");
        EXPECT_EQ(device->drawn[1].text, "bb");
        ardevorz::testing::expectRect(device->drawn[0].rect, URect(10, c.firstTop, 31, c.firstTop + 13));
        ardevorz::testing::expectRect(device->drawn[1].rect, URect(10, c.firstTop + 13, 31, c.firstTop + 26));
        EXPECT_EQ(device->drawn[1].align, c.align);
        EXPECT_EQ(device->drawn[1].margin, 0);
        device->release();
    }

    auto* device = new LineDevice(&surface);
    EXPECT_EQ(drawWrappedText(*device, "", URect(0, 0, 50, 50), UFont(), 0, false), 0);
    EXPECT_TRUE(device->drawn.empty());
    device->release();
}
