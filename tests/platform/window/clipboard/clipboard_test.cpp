// The clipboard on the memory host: opening, ownership of blocks, reading what another program offers, and leaving
// another program's data alone when emptying.

#include "platform/window/clipboard/clipboard.h"
#include "platform/window/dnd/drop_files.h"
#include "tests/support/window_test.h"

#include <cstring>
#include <string>

using ardevorz::testing::WindowTest;

namespace
{

HGLOBAL textBlock(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size());
    GlobalUnlock(block);
    return block;
}

std::string blockText(HGLOBAL block)
{
    const std::string text(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    return text;
}

class ClipboardTest : public WindowTest
{
protected:
    void SetUp() override { window = createTop(RECT{0, 0, 200, 100}); }
    void TearDown() override { CloseClipboard(); }

    HWND window = nullptr;
};

TEST_F(ClipboardTest, OpenedByOneAtATimeAndCallsNeedItOpen)
{
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, textBlock("x")), nullptr); // the block is freed, not leaked
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(window));
    EXPECT_FALSE(OpenClipboard(window));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(nullptr));
}

TEST_F(ClipboardTest, SetTextIsOurs)
{
    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL block = textBlock("Grüße ✓");
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_EQ(GetClipboardData(CF_TEXT), block); // the clipboard's own block, not a copy
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(host.clipboardOurs);
    EXPECT_EQ(host.clipboard, "Grüße ✓");
    EXPECT_EQ(GetClipboardOwner(), window);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

    // A second text replaces (and frees) the first.
    ASSERT_TRUE(OpenClipboard(window));
    SetClipboardData(CF_TEXT, textBlock("second"));
    EXPECT_EQ(blockText(GetClipboardData(CF_TEXT)), "second");
    CloseClipboard();
    EXPECT_EQ(host.clipboard, "second");
}

TEST_F(ClipboardTest, OurFileListIsOfferedAsUriList)
{
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    SetClipboardData(CF_HDROP, platform::makeDropFiles({"/tmp/a b.wav", "/tmp/Grüße.txt"}));
    CloseClipboard();
    EXPECT_EQ(host.clipboardOthers["text/uri-list"], "file:///tmp/a%20b.wav\r\nfile:///tmp/Gr%C3%BC%C3%9Fe.txt\r\n");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
}

TEST_F(ClipboardTest, ReadsWhatAnotherProgramOffers)
{
    host.otherProgramCopies("bad \xFF byte", {{"text/uri-list", "# two\r\nfile:///tmp/a%20b.wav\r\nhttp://x/y\r\n"
                                                                "file:///tmp/c.wav\r\n"}});
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_EQ(GetClipboardOwner(), nullptr);

    ASSERT_TRUE(OpenClipboard(window));
    HGLOBAL text = GetClipboardData(CF_TEXT);
    EXPECT_EQ(blockText(text), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(GetClipboardData(CF_TEXT), text); // the same block while open
    HDROP files = GetClipboardData(CF_HDROP);
    ASSERT_EQ(DragQueryFile(files, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    EXPECT_EQ(DragQueryFile(files, 0, name, sizeof name), 12u);
    EXPECT_STREQ(name, "/tmp/a b.wav");
    CloseClipboard();
}

TEST_F(ClipboardTest, EmptyingLeavesAnotherProgramsDataAlone)
{
    host.otherProgramCopies("copied elsewhere");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    CloseClipboard();
    EXPECT_EQ(host.clipboard, "copied elsewhere");
    EXPECT_FALSE(host.clipboardOurs);

    // Our own data is given up.
    ASSERT_TRUE(OpenClipboard(window));
    SetClipboardData(CF_TEXT, textBlock("ours"));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    CloseClipboard();
    EXPECT_FALSE(host.clipboardOurs);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, ShuttingTheWindowSystemDownFreesTheBlocksAndClosesTheClipboard)
{
    ASSERT_TRUE(OpenClipboard(window));
    SetClipboardData(CF_TEXT, textBlock("left open")); // freed with the first host (the leak checker sees it)
    platform::MemoryHost next;                         // installing another host shuts the first one down
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

} // namespace
