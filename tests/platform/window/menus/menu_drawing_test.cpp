// How open popups look, probed on their rasters: access letters, key texts, highlight and check marks, columns,
// long popups that scroll, long texts cut at the screen's width, and entries redrawn when they change.

#include "tests/platform/window/menus/menu_fixture.h"

#include <set>
#include <string>

using ardevorz::testing::MenuTest;

namespace
{

class MenuDrawingTest : public MenuTest
{
protected:
    // The screen pixels of an entry of the open popup, row by row.
    std::vector<std::vector<QRgb>> pixelsOf(HMENU menu, UINT position)
    {
        const RECT rect = entryRect(menu, position);
        std::vector<std::vector<QRgb>> rows;
        for (int y = rect.top; y < rect.bottom; ++y)
        {
            rows.emplace_back();
            for (int x = rect.left; x < rect.right; ++x)
                rows.back().push_back(screenPixel(idlePopup, POINT{x, y}));
        }
        return rows;
    }

    // The columns of an entry of the open popup where something is drawn on the background colour.
    std::vector<int> inkedColumns(HMENU menu, UINT position, QRgb background)
    {
        std::vector<int> columns;
        const auto rows = pixelsOf(menu, position);
        for (size_t x = 0; !rows.empty() && x < rows[0].size(); ++x)
            for (const auto& row : rows)
                if (row[x] != background)
                {
                    columns.push_back(int(x));
                    break;
                }
        return columns;
    }

    // The darkest grey level drawn in an entry: black text reaches near 0, grey text stays light.
    int darkest(HMENU menu, UINT position)
    {
        int level = 255;
        for (const auto& row : pixelsOf(menu, position))
            for (QRgb pixel : row)
                level = std::min(level, qGray(pixel));
        return level;
    }

    void track(HMENU menu, int x = 200, int y = 150) { TrackPopupMenu(menu, TPM_RETURNCMD, x, y, 0, owner, nullptr); }
};

} // namespace

TEST_F(MenuDrawingTest, AccessLettersAreUnderlinedAndDoubleAmpersandsShowOne)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "E&xit");
    AppendMenu(menu, MF_STRING, 2, "Exit");
    AppendMenu(menu, MF_STRING, 3, "Exi&&t");
    steps.push_back(
        [&]
        {
            // The marked entry differs from the plain one only by a line under the x.
            const auto marked = pixelsOf(menu, 0);
            const auto plain = pixelsOf(menu, 1);
            ASSERT_EQ(marked.size(), plain.size());
            std::set<size_t> rows;
            std::vector<size_t> columns;
            for (size_t y = 0; y < marked.size(); ++y)
                for (size_t x = 0; x < marked[y].size(); ++x)
                    if (marked[y][x] != plain[y][x])
                    {
                        rows.insert(y);
                        columns.push_back(x);
                        EXPECT_EQ(marked[y][x], rgbOf(COLOR_MENUTEXT));
                    }
            EXPECT_EQ(rows.size(), 1u);
            ASSERT_GE(columns.size(), 3u);
            // "&&" shows an ampersand: the entry is wider than "Exit" (the parsing tests show that it marks nothing).
            const auto doubled = inkedColumns(menu, 2, rgbOf(COLOR_MENU));
            const auto plainInk = inkedColumns(menu, 1, rgbOf(COLOR_MENU));
            ASSERT_FALSE(doubled.empty());
            ASSERT_FALSE(plainInk.empty());
            EXPECT_GT(doubled.back(), plainInk.back() + 4);
            host.pressKey(VK_ESCAPE);
        });
    track(menu);
    DestroyMenu(menu);
}

TEST_F(MenuDrawingTest, KeyTextStandsAtTheRightAndTheHighlightFillsTheEntry)
{
    HMENU menu = fileMenu();
    keys({VK_DOWN});
    steps.push_back(
        [&]
        {
            const RECT open = entryRect(menu, 0);
            const auto withKey = inkedColumns(menu, 0, rgbOf(COLOR_HIGHLIGHT));
            const auto plain = inkedColumns(menu, 1, rgbOf(COLOR_MENU));
            ASSERT_FALSE(withKey.empty());
            ASSERT_FALSE(plain.empty());
            const int width = open.right - open.left;
            // The key text ends near the right edge; the plain label ends well before it.
            EXPECT_GT(withKey.back(), width - 40);
            EXPECT_LT(plain.back(), width / 2);
            EXPECT_EQ(screenPixel(idlePopup, POINT{open.left + 1, open.top + 1}), rgbOf(COLOR_HIGHLIGHT));
            const RECT save = entryRect(menu, 1);
            EXPECT_EQ(screenPixel(idlePopup, POINT{save.left + 1, save.top + 1}), rgbOf(COLOR_MENU));
            host.pressKey(VK_ESCAPE);
        });
    track(menu);
    DestroyMenu(menu);
}

TEST_F(MenuDrawingTest, ABreakStartsANewColumn)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "First");
    AppendMenu(menu, MF_STRING, 2, "Second");
    AppendMenu(menu, MF_STRING | MF_MENUBREAK, 3, "Third");
    AppendMenu(menu, MF_STRING, 4, "Fourth");
    AppendMenu(menu, MF_STRING | MF_MENUBARBREAK, 5, "Fifth");
    steps.push_back(
        [&]
        {
            RECT r[5];
            for (UINT i = 0; i < 5; ++i)
                r[i] = entryRect(menu, i);
            EXPECT_EQ(r[2].top, r[0].top);
            EXPECT_GE(r[2].left, r[0].right);
            EXPECT_EQ(r[3].left, r[2].left);
            EXPECT_EQ(r[3].top, r[1].top);
            EXPECT_EQ(r[4].top, r[0].top);
            EXPECT_GE(r[4].left, r[2].right + 2); // room for the line between the columns
            // Arrows move through the columns in entry order.
            host.pressKey(VK_UP);
            host.pressKey(VK_RETURN);
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 5);
    DestroyMenu(menu);
}

TEST_F(MenuDrawingTest, APopupTallerThanTheWorkAreaScrolls)
{
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < 80; ++i)
        AppendMenu(menu, MF_STRING, UINT(i + 1), ("Entry " + std::to_string(i + 1)).c_str());
    RECT popup{};
    steps.push_back(
        [&]
        {
            GetWindowRect(idlePopup, &popup);
            EXPECT_LE(popup.bottom - popup.top, 768 - 32);
            EXPECT_GE(popup.top, 0);
            // The first entry shows below the up arrow, which is grey while nothing lies above.
            const RECT first = entryRect(menu, 0);
            EXPECT_GT(first.top, popup.top + 3);
            const RECT up{popup.left + 3, popup.top + 3, popup.right - 3, first.top};
            EXPECT_TRUE(anyPixel(idlePopup, up, rgbOf(COLOR_GRAYTEXT)));
            EXPECT_FALSE(anyPixel(idlePopup, up, rgbOf(COLOR_MENUTEXT)));
            // A press on the down arrow scrolls by one entry.
            host.click(POINT{(popup.left + popup.right) / 2, popup.bottom - 6});
        });
    steps.push_back(
        [&]
        {
            const RECT first = entryRect(menu, 0);
            const RECT second = entryRect(menu, 1);
            EXPECT_LT(first.top, popup.top + 3); // scrolled off
            const RECT up{popup.left + 3, popup.top + 3, popup.right - 3, second.top};
            EXPECT_TRUE(anyPixel(idlePopup, up, rgbOf(COLOR_MENUTEXT)));
            // Resting on the down arrow keeps scrolling while the menu waits.
            host.moveMouse(POINT{(popup.left + popup.right) / 2, popup.bottom - 6});
        });
    int scrolledTo = 0;
    steps.push_back([&] { scrolledTo = entryRect(menu, 0).top; });
    steps.push_back(
        [&]
        {
            EXPECT_LT(entryRect(menu, 0).top, scrolledTo);
            // Up from nothing highlighted goes to the last entry, which is scrolled into view.
            host.moveMouse(POINT{10, 10});
            host.pressKey(VK_UP);
        });
    steps.push_back(
        [&]
        {
            const RECT last = entryRect(menu, 79);
            EXPECT_LE(last.bottom, popup.bottom - 3);
            EXPECT_GT(last.top, popup.top);
            host.pressKey(VK_RETURN);
        });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 0, 0, owner, nullptr), 80);
    DestroyMenu(menu);
}

TEST_F(MenuDrawingTest, RowsAreAsTallAsTheCallersReckonThem)
{
    // Callers that place column breaks themselves count rows of the menu font's height and leadings (at least the
    // bar's row height) and separators of half a bar row.
    const platform::MenuFontMetrics font = platform::menuFontMetrics();
    EXPECT_GT(font.height, 0);
    const int text = font.internalLeading == 0 && font.externalLeading == 0
                         ? font.height + 3
                         : font.height + font.internalLeading + font.externalLeading + 1;
    HMENU menu = fileMenu();
    steps.push_back(
        [&]
        {
            const RECT entry = entryRect(menu, 0);
            const RECT separator = entryRect(menu, 2);
            EXPECT_EQ(entry.bottom - entry.top, std::max(text, GetSystemMetrics(SM_CYMENU)));
            EXPECT_EQ(separator.bottom - separator.top, GetSystemMetrics(SM_CYMENU) / 2);
            host.pressKey(VK_ESCAPE);
        });
    track(menu);
    DestroyMenu(menu);
}

TEST_F(MenuDrawingTest, VeryLongTextIsCutAtTheScreensWidth)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, std::string(3000, 'W').c_str());
    AppendMenu(menu, MF_STRING, 2, (std::string(3000, 'M') + "\t" + std::string(3000, 'K')).c_str());
    steps.push_back(
        [&]
        {
            RECT popup{};
            GetWindowRect(idlePopup, &popup);
            EXPECT_LE(popup.right - popup.left, 1024);
            EXPECT_GT(popup.right - popup.left, 900);
            host.pressKey(VK_ESCAPE);
        });
    track(menu, 0, 100);
    DestroyMenu(menu);
}

TEST_F(MenuDrawingTest, ChangedEntriesOfAnOpenPopupAreRedrawn)
{
    HMENU menu = fileMenu();
    std::vector<int> before;
    steps.push_back(
        [&]
        {
            EXPECT_LT(darkest(menu, 3), 60);
            before = inkedColumns(menu, 1, rgbOf(COLOR_MENU));
            CheckMenuItem(menu, 102, MF_BYCOMMAND | MF_CHECKED);
            EnableMenuItem(menu, 103, MF_BYCOMMAND | MF_GRAYED);
            ModifyMenu(menu, 101, MF_BYCOMMAND | MF_STRING, 101, "&Open a much longer entry\tCtrl+O");
        });
    steps.push_back(
        [&]
        {
            // The check mark shows in the column before the label; the label itself stays where it was.
            const auto after = inkedColumns(menu, 1, rgbOf(COLOR_MENU));
            ASSERT_FALSE(after.empty());
            ASSERT_FALSE(before.empty());
            EXPECT_LT(after.front(), before.front());
            EXPECT_EQ(after.back(), before.back());
            EXPECT_GT(darkest(menu, 3), 100); // greyed
            // The longer text widened the popup.
            RECT popup{};
            GetWindowRect(idlePopup, &popup);
            EXPECT_GT(popup.right - popup.left, 150);
            host.pressKey(VK_ESCAPE);
        });
    track(menu);
    DestroyMenu(menu);
}
