// Clipboard and drag data in the forms other programs use: checked uri-lists, repaired UTF-8, checked file lists.

#include "platform/window/clipboard/transfer.h"
#include "platform/window/dnd/drop_files.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

using platform::pathsFromUriList;

TEST(UriListTest, KeepsOnlyWellFormedLocalFiles)
{
    const struct
    {
        const char* list;
        std::vector<std::string> paths;
    } cases[] = {
        {"file:///tmp/a%20b.wav\r\n", {"/tmp/a b.wav"}},
        {"file://localhost/tmp/x\nfile:/tmp/y", {"/tmp/x", "/tmp/y"}},
        {"FILE:///tmp/Gr%C3%BC%C3%9Fe", {"/tmp/Grüße"}},
        {"# comment\r\n\r\n  file:///tmp/z  \r\n", {"/tmp/z"}},
        {"http://host/tmp/a\r\nsftp:///tmp/b", {}},                 // not file URIs
        {"file://elsewhere.example/tmp/a", {}},                     // another machine
        {"tmp/a\r\n/tmp/b\r\nfile:tmp/c", {}},                      // relative references
        {"file:///tmp/%zz\r\nfile:///tmp/%2\r\nfile:///tmp/%", {}}, // bad escapes
        {"file:///tmp/a%00b", {}},                                  // NUL in the name
        {"file:///tmp/q?x=1\r\nfile:///tmp/f#frag", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathsFromUriList(c.list), c.paths) << c.list;
}

TEST(UriListTest, PathsRoundTrip)
{
    const std::vector<std::string> paths = {"/tmp/a b.wav", "/tmp/Grüße ✓/100%#?.txt", "/x"};
    const std::string list = platform::uriListFromPaths(paths);
    EXPECT_EQ(list.find(' '), std::string::npos);
    EXPECT_EQ(pathsFromUriList(list), paths);
    EXPECT_EQ(platform::uriListFromPaths({"relative/name"}), "");
}

TEST(ValidUtf8Test, ReplacesBadBytes)
{
    const struct
    {
        std::string in, out;
    } cases[] = {
        {"Grüße ✓", "Grüße ✓"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"},                                 // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::validUtf8(c.in), c.out) << c.in;
}

HGLOBAL rawBlock(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::string header(uint32_t offset, bool wide)
{
    DROPFILES files;
    files.pFiles = offset;
    files.fWide = wide;
    return std::string(reinterpret_cast<const char*>(&files), sizeof files);
}

TEST(DropFilesTest, WrittenListHasHeaderNamesAndFinalNul)
{
    HDROP drop = platform::makeDropFiles({"/tmp/one", "/tmp/two"});
    const std::string expected = header(20, false) + std::string("/tmp/one\0/tmp/two\0\0", 19);
    ASSERT_EQ(GlobalSize(drop), expected.size());
    EXPECT_EQ(std::memcmp(GlobalLock(drop), expected.data(), expected.size()), 0);
    GlobalUnlock(drop);

    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 8u); // the length needed
    char small[5];
    EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 4u);
    EXPECT_STREQ(small, "/tmp");
    EXPECT_EQ(DragQueryFile(drop, 2, small, sizeof small), 0u);
    GlobalFree(drop);
}

TEST(DropFilesTest, LongNamesReadWhole)
{
    const std::string longName = "/tmp/" + std::string(400, 'n');
    HDROP drop = platform::makeDropFiles({longName});
    std::string name(DragQueryFile(drop, 0, nullptr, 0), '\0');
    EXPECT_EQ(DragQueryFile(drop, 0, name.data(), UINT(name.size() + 1)), longName.size());
    EXPECT_EQ(name, longName);
    GlobalFree(drop);
}

TEST(DropFilesTest, DamagedListsHoldNoNames)
{
    const struct
    {
        const char* what;
        std::string bytes;
        UINT count;
    } cases[] = {
        {"short header", std::string(12, '\0'), 0},
        {"offset past the block", header(200, false) + std::string("a\0\0", 3), 0},
        {"offset inside the header", header(4, false) + std::string("a\0\0", 3), 0},
        {"no final NUL", header(20, false) + std::string("a\0b", 3), 0},
        {"wide names", header(20, true) + std::string("a\0b\0\0\0c\0\0\0\0\0", 12), 2},
        {"wide without final NUL", header(20, true) + std::string("a\0b\0", 4), 0},
    };
    for (const auto& c : cases)
    {
        HDROP drop = rawBlock(c.bytes);
        EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), c.count) << c.what;
        GlobalFree(drop);
    }
    HDROP wide = rawBlock(header(20, true) + std::string("a\0b\0\0\0\0\0", 8));
    char name[8];
    DragQueryFile(wide, 0, name, sizeof name);
    EXPECT_STREQ(name, "ab");
    GlobalFree(wide);
}

} // namespace
