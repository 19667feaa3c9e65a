// Tiling and cascading the children of the client.

#include "tests/platform/window/mdi/mdi_fixture.h"

#include <vector>

namespace mdi_test
{
namespace
{

using ArrangeTest = MdiTest;

std::vector<HWND> documents(ArrangeTest& test, int count)
{
    std::vector<HWND> list;
    for (int i = 0; i < count; ++i)
        list.push_back(test.document(RECT{5 * (i % 50), 5 * (i % 50), 5 * (i % 50) + 300, 5 * (i % 50) + 200}));
    return list;
}

TEST_F(ArrangeTest, TilingThreeChildrenGivesStripsOrColumnsTopWindowFirst)
{
    const std::vector<HWND> list = documents(*this, 3); // the last made is on top
    EXPECT_EQ(TileWindows(client, MDITILE_HORIZONTAL, nullptr, 0, nullptr), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(placeOf(list[size_t(2 - i)]), (RECT{0, 200 * i, 900, 200 * (i + 1)})) << i;
    EXPECT_EQ(TileWindows(client, MDITILE_VERTICAL, nullptr, 0, nullptr), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(placeOf(list[size_t(2 - i)]), (RECT{300 * i, 0, 300 * (i + 1), 600})) << i;
    // Beyond three, a grid: five windows in three columns of one, two and two.
    const std::vector<HWND> more = documents(*this, 2);
    EXPECT_EQ(TileWindows(client, MDITILE_VERTICAL, nullptr, 0, nullptr), 5);
    EXPECT_EQ(placeOf(more[1]), (RECT{0, 0, 300, 600}));
    EXPECT_EQ(placeOf(list[0]), (RECT{600, 300, 900, 600}));
}

TEST_F(ArrangeTest, ArrangingSkipsMinimizedAndOnRequestDisabledChildren)
{
    EXPECT_EQ(TileWindows(client, MDITILE_HORIZONTAL, nullptr, 0, nullptr), 0);
    EXPECT_EQ(CascadeWindows(client, 0, nullptr, 0, nullptr), 0);
    const std::vector<HWND> list = documents(*this, 4);
    EXPECT_EQ(TileWindows(client, MDITILE_HORIZONTAL, nullptr, 0, list.data()), 0);
    ShowWindow(list[0], SW_MINIMIZE);
    const RECT icon = placeOf(list[0]);
    EnableWindow(list[1], FALSE);
    EXPECT_EQ(TileWindows(client, MDITILE_HORIZONTAL, nullptr, 0, nullptr), 3);
    // The tiles leave the row of minimized children free.
    EXPECT_EQ(placeOf(list[1]).bottom, 600 - GetSystemMetrics(SM_CYMINIMIZED));
    EXPECT_EQ(TileWindows(client, MDITILE_HORIZONTAL | MDITILE_SKIPDISABLED, nullptr, 0, nullptr), 2);
    EXPECT_EQ(CascadeWindows(client, MDITILE_SKIPDISABLED, nullptr, 0, nullptr), 2);
    EXPECT_EQ(placeOf(list[0]), icon);
    // A list of windows arranges those of them that are the client's.
    const HWND some[] = {list[2], list[3], frame};
    EXPECT_EQ(TileWindows(client, MDITILE_VERTICAL, nullptr, 3, some), 2);
}

TEST_F(ArrangeTest, AMaximizedChildIsRestoredToBeArranged)
{
    const std::vector<HWND> list = documents(*this, 2);
    ShowWindow(list[1], SW_SHOWMAXIMIZED);
    EXPECT_EQ(TileWindows(client, MDITILE_VERTICAL, nullptr, 0, nullptr), 2);
    EXPECT_FALSE(IsZoomed(list[1]));
    EXPECT_EQ(placeOf(list[1]), (RECT{0, 0, 450, 600}));
}

TEST_F(ArrangeTest, CascadingStepsFromTheBackAndWrapsBeforeLeavingTheClient)
{
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const std::vector<HWND> list = documents(*this, 8); // list[0] is at the back
    EXPECT_EQ(CascadeWindows(client, 0, nullptr, 0, nullptr), 8);
    // Three quarters of 900 x 600; the eighth would reach below 600 and starts again at the corner.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(placeOf(list[size_t(i)]), (RECT{step * i, step * i, step * i + 675, step * i + 450})) << i;
    EXPECT_EQ(placeOf(list[7]), (RECT{0, 0, 675, 450}));
    EXPECT_EQ(GetTopWindow(client), list[7]); // the order in depth stays
}

TEST_F(ArrangeTest, ATinyClientNeverYieldsNegativeRectangles)
{
    std::vector<HWND> list = documents(*this, 4);
    MoveWindow(client, 0, 0, 21, 21, TRUE); // with its edge and both scroll bars, a 1 x 1 client area
    RECT inside;
    GetClientRect(client, &inside);
    ASSERT_EQ(inside, (RECT{0, 0, 1, 1}));
    const auto check = [&](const char* what)
    {
        for (HWND child : list)
        {
            const RECT r = placeOf(child);
            EXPECT_GE(r.left, 0) << what;
            EXPECT_GE(r.top, 0) << what;
            EXPECT_GE(r.right - r.left, 0) << what;
            EXPECT_GE(r.bottom - r.top, 0) << what;
        }
    };
    TileWindows(client, MDITILE_HORIZONTAL, nullptr, 0, nullptr);
    check("tile");
    CascadeWindows(client, 0, nullptr, 0, nullptr);
    check("cascade");
    ShowWindow(list[0], SW_MINIMIZE);
    ShowWindow(list[1], SW_MINIMIZE);
    check("minimize");
}

TEST_F(ArrangeTest, CascadingFiveHundredChildren)
{
    const std::vector<HWND> list = documents(*this, 500);
    EXPECT_EQ(CascadeWindows(client, 0, nullptr, 0, nullptr), 500);
    for (HWND child : list)
    {
        const RECT r = placeOf(child);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, 900);
        EXPECT_LE(r.bottom, 600);
    }
}

} // namespace
} // namespace mdi_test
