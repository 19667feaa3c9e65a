#include "tests/platform/window/controls/control_fixture.h"

namespace
{

using controls_test::ControlTest;

class ButtonTest : public ControlTest
{
protected:
    ButtonTest()
    {
        // The owner paints the item: red, on a rectangle larger than the button, to show the clip.
        onParentMessage = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
        {
            if (message != WM_DRAWITEM)
                return std::nullopt;
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            states.push_back(item->itemState);
            lastItem = item->rcItem;
            EXPECT_EQ(item->CtlType, ODT_BUTTON);
            EXPECT_EQ(item->CtlID, 7u);
            RECT wide = item->rcItem;
            InflateRect(&wide, 10, 10);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(item->hDC, &wide, red);
            DeleteObject(red);
            return TRUE;
        };
    }

    std::vector<WORD> commandCodes(HWND button) const
    {
        std::vector<WORD> codes;
        for (const auto& sent : received(WM_COMMAND))
        {
            EXPECT_EQ(sent.lParam, reinterpret_cast<LPARAM>(button));
            EXPECT_EQ(LOWORD(sent.wParam), 7);
            codes.push_back(HIWORD(sent.wParam));
        }
        return codes;
    }

    std::vector<UINT> states;
    RECT lastItem;
};

TEST_F(ButtonTest, OwnerDrawsEachStateClippedToTheButton)
{
    HWND button = child(BUTTON_CLASS, "OK", BS_OWNERDRAW, QRect(50, 50, 80, 24), 7);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 0u);
    EXPECT_EQ(pixel(parent, 60, 60), QColor(255, 0, 0));
    EXPECT_EQ(pixel(parent, 45, 60), QColor(212, 208, 200)); // outside the button: untouched

    host.pressButton(VK_LBUTTON, screen(button, 10, 10));
    pump();
    pump();
    EXPECT_EQ(states.back(), UINT(ODS_SELECTED | ODS_FOCUS));
    host.moveMouse(screen(button, 200, 10));
    pump();
    EXPECT_EQ(states.back(), UINT(ODS_FOCUS));
    host.moveMouse(screen(button, 10, 10));
    host.releaseButton(VK_LBUTTON, screen(button, 10, 10));
    pump();
    EXPECT_EQ(states.back(), UINT(ODS_FOCUS));

    EnableWindow(button, FALSE);
    pump();
    EXPECT_EQ(states.back() & ODS_DISABLED, UINT(ODS_DISABLED));

    // Placed anew, it is drawn whole at its new size.
    MoveWindow(button, 200, 50, 100, 30, TRUE);
    pump();
    EXPECT_EQ(lastItem, (RECT{0, 0, 100, 30}));
    EXPECT_EQ(pixel(parent, 295, 75), QColor(255, 0, 0));
}

TEST_F(ButtonTest, OnlyAPressAndReleaseInsideClicks)
{
    HWND button = child(BUTTON_CLASS, "OK", BS_OWNERDRAW, QRect(50, 50, 80, 24), 7);
    clearReceived();
    host.click(screen(button, 10, 10));
    pump();
    EXPECT_EQ(commandCodes(button), std::vector<WORD>{BN_CLICKED});

    clearReceived();
    host.pressButton(VK_LBUTTON, screen(button, 10, 10));
    pump();
    host.moveMouse(screen(button, 200, 10));
    host.releaseButton(VK_LBUTTON, screen(button, 200, 10));
    pump();
    // A second quick press is a press again, never a double-click code.
    host.click(screen(button, 10, 10));
    host.click(screen(button, 10, 10));
    pump();
    press(VK_SPACE);
    EXPECT_EQ(commandCodes(button), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
}

TEST_F(ButtonTest, OnlyOwnerDrawnButtonsExist)
{
    EXPECT_EQ(CreateWindowEx(0, BUTTON_CLASS, "push", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(ButtonTest, AButtonDestroyedByItsClickIsLeftAlone)
{
    HWND button = child(BUTTON_CLASS, "Close", BS_OWNERDRAW, QRect(50, 50, 80, 24), 7);
    onParentMessage = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_COMMAND)
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return std::nullopt;
    };
    host.click(screen(button, 10, 10));
    pump();
    EXPECT_FALSE(IsWindow(button));
}

} // namespace
