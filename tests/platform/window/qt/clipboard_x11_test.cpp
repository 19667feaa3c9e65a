// The clipboard against independent X11 peers (xclip and xsel) on the private display: text and file lists out
// and in, and emptying that leaves another program's data alone.

#include "platform/window/clipboard/clipboard.h"
#include "platform/window/clipboard/transfer.h"
#include "platform/window/dnd/drop_files.h"
#include "tests/platform/window/qt/x11_session.h"
#include "tests/support/test_environment.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace ardevorz::testing
{
namespace
{

class ClipboardX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        X11Session& session = X11Session::get();
        if (!session.ready())
            GTEST_SKIP() << "no X display for the tests: " << session.failure();
        if (runTool({"xclip", "-version"}).status != 0 || runTool({"xsel", "--version"}).status != 0)
            GTEST_SKIP() << "xclip and xsel are not installed (scripts/setup)";
    }

    static void setText(const std::string& text)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(text.size() + 1);
        std::memcpy(GlobalLock(block), text.data(), text.size());
        GlobalUnlock(block);
        EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
        CloseClipboard();
    }

    static std::optional<std::string> clipboardText()
    {
        if (!OpenClipboard(nullptr))
            return std::nullopt;
        std::optional<std::string> text;
        if (HGLOBAL block = GetClipboardData(CF_TEXT))
        {
            text = static_cast<const char*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }

    // Another program offers the bytes as a type: xclip stays in the background until it loses the selection or
    // the display ends.
    static void peerOffers(const std::string& bytes, const std::string& type)
    {
        const std::string file = TestEnvironment::makeFolder("peer") + "/offer";
        std::ofstream(file, std::ios::binary) << bytes;
        ASSERT_EQ(runToolPumping({"xclip", "-selection", "clipboard", "-t", type, "-i", file}).status, 0);
    }
};

TEST_F(ClipboardX11Test, TextCopiedReadsBackByteExactInBothPeers)
{
    const std::string text = "Grüße ✓ line\nnext";
    setText(text);
    EXPECT_EQ(runToolPumping({"xclip", "-o", "-selection", "clipboard"}).output, text);
    EXPECT_EQ(runToolPumping({"xsel", "-b", "-o"}).output, text);
}

TEST_F(ClipboardX11Test, TextFromAPeerPastesAndSurvivesOurEmptying)
{
    peerOffers("from xclip ✓", "UTF8_STRING");
    ASSERT_TRUE(pumpUntil([] { return clipboardText() == "from xclip ✓"; }));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    CloseClipboard();
    EXPECT_EQ(runToolPumping({"xclip", "-o", "-selection", "clipboard"}).output, "from xclip ✓");
}

TEST_F(ClipboardX11Test, FileListsCrossBothWays)
{
    peerOffers("file:///tmp/a%20b.wav\r\nhttp://example.invalid/x\r\nfile:///tmp/Gr%C3%BC%C3%9Fe.wav\r\n",
               "text/uri-list");
    ASSERT_TRUE(pumpUntil([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HDROP files = GetClipboardData(CF_HDROP);
    ASSERT_EQ(DragQueryFile(files, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    DragQueryFile(files, 0, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/a b.wav");
    DragQueryFile(files, 1, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/Grüße.wav");

    const std::vector<std::string> ours = {"/tmp/x y.mid", "/tmp/ü.wav"};
    EmptyClipboard();
    SetClipboardData(CF_HDROP, platform::makeDropFiles(ours));
    CloseClipboard();
    const ToolResult list = runToolPumping({"xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"});
    EXPECT_EQ(platform::pathsFromUriList(list.output), ours) << list.output;
}

} // namespace
} // namespace ardevorz::testing
