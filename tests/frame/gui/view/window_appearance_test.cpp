#include "frame/gui/draw/scheme.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/window.h"
#include "frame/gui/view/window_region.h"
#include "platform/window/controls/tooltip.h"
#include "platform/window/menus/menu.h"
#include "tests/frame/gui/view/controller_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// A window over a shown native window of the test's class, with its tool-tip control.
class AppearanceWindow : public UWindow
{
public:
    AppearanceWindow(ardevorz::testing::WindowTest& test, uint32_t style)
        : UWindow(URect(100, 100, 400, 300), style, "appearance")
    {
        setNativeHandle(test.createTop(RECT{100, 100, 400, 300}));
        createToolTip();
    }
    ~AppearanceWindow() override { DestroyWindow(getNativeHandle()); }
};

// A rectangle outline that counts its references and what it was asked.
class CountedRegion : public IWindowRegion
{
public:
    explicit CountedRegion(RECT area) : area_(area) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IWindowRegion)
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    void applyTo(UWindow* window) override
    {
        ++applied;
        SetWindowRgn(window->getNativeHandle(), CreateRectRgn(area_.left, area_.top, area_.right, area_.bottom), TRUE);
    }
    void windowResized(UWindow*) override {}

    ULONG references = 1;
    int applied = 0;

private:
    RECT area_;
};

// Tips in colours no default gives.
class TipScheme : public UScheme
{
public:
    TipScheme()
    {
        UColor background;
        background.setRGB(0x123456);
        setColor(31, background);
        UColor text;
        text.setRGB(0xFEDCBA);
        setColor(32, text);
    }
};

class WindowAppearanceTest : public ardevorz::testing::ControllerFixture
{
protected:
    WindowAppearanceTest() : ControllerFixture("AppearanceTest") {}

    std::string menuText(HMENU menu, int position)
    {
        char text[64] = {};
        GetMenuString(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
        return text;
    }
};

TEST_F(WindowAppearanceTest, TheOpacitySubmenuListsTenStepsForAdjustableWindowsOnly)
{
    AppearanceWindow plain(*this, 0);
    const int plainCount = GetMenuItemCount(GetSystemMenu(plain.getNativeHandle(), FALSE));
    plain.addOpacityMenu();
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(plain.getNativeHandle(), FALSE)), plainCount);

    AppearanceWindow adjustable(*this, UWindow::kAdjustableOpacity);
    HMENU system = GetSystemMenu(adjustable.getNativeHandle(), FALSE);
    const int count = GetMenuItemCount(system);
    adjustable.addOpacityMenu();
    ASSERT_EQ(GetMenuItemCount(system), count + 2);
    EXPECT_EQ(GetMenuState(system, UINT(count), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(menuText(system, count + 1), "Opacity");
    HMENU steps = GetSubMenu(system, count + 1);
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(GetMenuItemCount(steps), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(GetMenuItemID(steps, i), UINT(100 + i));
        EXPECT_EQ(menuText(steps, i), std::to_string(100 - 10 * i) + " %");
    }
}

TEST_F(WindowAppearanceTest, TopMostMovesTheWindowBetweenBandsWithoutMovingOrActivatingIt)
{
    AppearanceWindow other(*this, 0);
    AppearanceWindow window(*this, 0);
    SetActiveWindow(other.getNativeHandle());
    const HWND handle = window.getNativeHandle();
    RECT before;
    GetWindowRect(handle, &before);
    for (const bool on : {true, false})
    {
        window.setTopMost(on);
        EXPECT_EQ(window.isTopMost(), on);
        EXPECT_EQ((window.getState() & UWindow::kTopMost) != 0, on);
        EXPECT_EQ((GetWindowLongPtr(handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on);
        EXPECT_EQ(host.surface(handle)->desc.topMost, on);
        RECT after;
        GetWindowRect(handle, &after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(GetActiveWindow(), other.getNativeHandle());
    }
}

TEST_F(WindowAppearanceTest, AToolTipCoversItsViewInWindowCoordinatesInTheSchemeColours)
{
    // The scheme gives the tip its colours; the controller releases it when it goes.
    UScheme::defaultScheme = new TipScheme;
    AppearanceWindow stranger(*this, 0);
    AppearanceWindow window(*this, 0);
    auto* box = new UView(URect(20, 30, 220, 130));
    auto* view = new UView(URect(10, 10, 60, 40));
    box->addView(view);
    window.addView(box);
    auto* foreign = new UView(URect(0, 0, 50, 50));
    stranger.addView(foreign);
    const HWND tip = window.getToolTipHandle();
    ASSERT_NE(tip, nullptr);

    window.addToolTip(view, "Level");
    window.addToolTip(foreign, "Not here");
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    // The window relays its mouse messages, as its procedure does.
    handler = [&](HWND target, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (target == window.getNativeHandle() && message == WM_MOUSEMOVE)
            window.relayToolTipEvent();
        return std::nullopt;
    };
    const auto restAt = [&](POINT client)
    {
        ClientToScreen(window.getNativeHandle(), &client);
        host.moveMouse(client);
        controller->processPendingMessages();
        host.advance(GetDoubleClickTime() + 10);
        controller->processPendingMessages();
        return IsWindowVisible(tip) != FALSE;
    };
    // The view lies at 30, 40 .. 80, 70 of the client area.
    EXPECT_FALSE(restAt(POINT{25, 45}));
    EXPECT_TRUE(restAt(POINT{35, 45}));
    EXPECT_EQ(pixel(tip, 2, 1), QRgb(0x123456));
    EXPECT_EQ(pixel(tip, 0, 0), QRgb(0xFEDCBA));

    window.removeToolTip(view);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(tip));
    handler = nullptr;
}

TEST_F(WindowAppearanceTest, AShapeIsHeldAppliedAndGivenBack)
{
    CountedRegion first(RECT{0, 0, 50, 50});
    CountedRegion second(RECT{0, 0, 80, 20});
    {
        AppearanceWindow window(*this, 0);
        const HWND handle = window.getNativeHandle();
        window.setShape(&first);
        EXPECT_EQ(first.references, 2u);
        EXPECT_EQ(first.applied, 1);
        ASSERT_TRUE(host.surface(handle)->mask.has_value());
        EXPECT_EQ(host.surface(handle)->mask->boundingRect(), QRect(0, 0, 50, 50));

        window.setShape(&second);
        EXPECT_EQ(first.references, 1u);
        EXPECT_EQ(host.surface(handle)->mask->boundingRect(), QRect(0, 0, 80, 20));

        // None after a shape: the plain rectangle again.
        window.setShape(nullptr);
        EXPECT_EQ(second.references, 1u);
        EXPECT_FALSE(host.surface(handle)->mask.has_value());

        window.setShape(&second);
        EXPECT_EQ(second.references, 2u);
    }
    // The window gives its shape back when it goes.
    EXPECT_EQ(second.references, 1u);
}

} // namespace
