#include "frame/gui/draw/text_lines.h"

#include "frame/base/string.h"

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
