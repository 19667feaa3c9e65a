#include "platform/window/controls/edit_text.h"

#include <gtest/gtest.h>

namespace
{

using platform::EditText;

TEST(EditUtf8, DecodesWithReplacementAndStopsAtNul)
{
    struct Case
    {
        std::string bytes;
        std::u32string text;
        bool stopAtNul;
    } cases[] = {
        {"abc", U"abc", false},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", U"\u00E9\u20AC\U0001F3B5", false},
        {"a\xFF"
         "b",
         U"a\uFFFDb", false},
        {"\xC0\xAF", U"\uFFFD\uFFFD", false},           // overlong lead bytes are never valid
        {"\xE2\x82", U"\uFFFD", false},                 // truncated sequence: one replacement
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false}, // encoded surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {std::string("ab\0cd", 5), U"ab", true},
        {std::string("ab\0cd", 5), std::u32string(U"ab\0cd", 5), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::decodeUtf8(c.bytes, c.stopAtNul), c.text) << c.bytes;
}

TEST(EditUtf8, EncodesAndCountsBytes)
{
    const std::u32string text = U"a\u00E9\u20AC\U0001F3B5";
    EXPECT_EQ(platform::encodeUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5");
    EXPECT_EQ(platform::utf8Length(text), 10u);
    EXPECT_EQ(platform::encodeUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(EditText, MultiLineKeepsLineBreaksAsCrLf)
{
    EXPECT_EQ(platform::toCrLf(U"a\nb\rc\r\nd\n\r"), U"a\r\nb\r\nc\r\nd\r\n\r\n");
    EditText text(true);
    text.setText(U"one\ntwo");
    EXPECT_EQ(text.text(), U"one\r\ntwo");
    // A position between CR and LF moves before the pair; steps take the pair at once.
    text.select(4, 4);
    EXPECT_EQ(text.caret(), 3u);
    EXPECT_EQ(text.nextPosition(3), 5u);
    EXPECT_EQ(text.previousPosition(5), 3u);
    text.select(5, 5);
    text.replaceSelection(U"x\ny");
    EXPECT_EQ(text.text(), U"one\r\nx\r\nytwo");
}

TEST(EditText, SetTextKeepsTheSelectionWhereItFits)
{
    EditText text;
    text.setText(U"hello world");
    text.select(6, 6);
    text.setText(U"hello there");
    EXPECT_EQ(text.caret(), 6u);
    text.setText(U"hi");
    EXPECT_EQ(text.caret(), 2u);
    EXPECT_FALSE(text.canUndo());
}

TEST(EditText, TypingIsUndoneAtOnceAndUndoTwiceRedoes)
{
    EditText text;
    text.setText(U"ab");
    text.select(2, 2);
    for (char32_t c : std::u32string(U"cde"))
        text.replaceSelection(std::u32string(1, c), true);
    EXPECT_EQ(text.text(), U"abcde");
    ASSERT_TRUE(text.undo());
    EXPECT_EQ(text.text(), U"ab");
    ASSERT_TRUE(text.undo());
    EXPECT_EQ(text.text(), U"abcde");

    // A replacement is its own record and undo selects what it brings back.
    text.select(1, 4);
    text.replaceSelection(U"X");
    EXPECT_EQ(text.text(), U"aXe");
    text.undo();
    EXPECT_EQ(text.text(), U"abcde");
    EXPECT_EQ(text.selectionStart(), 1u);
    EXPECT_EQ(text.selectionEnd(), 4u);

    // Typing after moving the caret starts a new record.
    text.select(5, 5);
    text.replaceSelection(U"f", true);
    text.select(0, 0);
    text.replaceSelection(U"g", true);
    text.undo();
    EXPECT_EQ(text.text(), U"abcdef");
}

TEST(EditText, WordSteps)
{
    EditText text;
    text.setText(U"one  two three");
    struct Case
    {
        size_t from;
        size_t previous;
        size_t next;
    } cases[] = {{0, 0, 5}, {2, 0, 5}, {5, 0, 9}, {7, 5, 9}, {9, 5, 14}, {14, 9, 14}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(text.previousWordStart(c.from), c.previous) << c.from;
        EXPECT_EQ(text.nextWordStart(c.from), c.next) << c.from;
    }
    size_t start = 0, end = 0;
    text.wordAt(6, start, end);
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 8u);
    text.wordAt(4, start, end);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 5u);
    text.wordAt(14, start, end);
    EXPECT_EQ(start, 9u);
    EXPECT_EQ(end, 14u);
}

} // namespace
