#include "frame/gui/view/full_screen_window.h"

#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "tests/frame/gui/view/controller_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

struct DropRegistration
{
    HWND window;
    UDesktop* desktop;
    bool registering;
};
std::vector<DropRegistration> dropRegistrations;

class FullScreenWindowTest : public ardevorz::testing::ControllerFixture
{
protected:
    FullScreenWindowTest() : ControllerFixture("FullScreenTest")
    {
        dropRegistrations.clear();
        UController::setDropTargetHook(
            [](HWND window, UDesktop* desktop, bool registering) {
                dropRegistrations.push_back(DropRegistration{window, desktop, registering});
            });
    }
    ~FullScreenWindowTest() override { UController::setDropTargetHook(nullptr); }

    static RECT windowRect(UWindow& window)
    {
        RECT rect{};
        GetWindowRect(window.getNativeHandle(), &rect);
        return rect;
    }
};

TEST_F(FullScreenWindowTest, CoversThePrimaryScreenInTheFullScreenPlaneUntilDestroyed)
{
    // The scripted screen is 1024 x 768 with a work area 32 pixels shorter: the window takes the whole screen.
    auto* window = new UFullScreenWindow(0x10001);
    const HWND handle = window->getNativeHandle();
    ASSERT_NE(handle, nullptr);
    char className[64] = {};
    GetClassName(handle, className, sizeof className);
    EXPECT_STREQ(className, UController::kFullScreenClass);
    EXPECT_EQ(windowRect(*window), (RECT{0, 0, 1024, 768}));
    EXPECT_TRUE(window->getSize().equals(URect(0, 0, 1024, 768)));
    EXPECT_TRUE(window->getBounds().equals(URect(0, 0, 1024, 768)));
    EXPECT_EQ(host.surface(handle)->desc.kind, platform::SurfaceKind::FullScreen);
    EXPECT_STREQ(window->getName(), "FullScreen");
    // Only the low 16 bits of the style are the window's.
    EXPECT_EQ(window->getStyle(), UFullScreenWindow::kHideCursor);
    UDesktop* desktop = controller->getDesktop();
    EXPECT_EQ(desktop->getTopFullScreenWindow(), window);
    EXPECT_TRUE(controller->isActiveWindow(window));

    // Drops reach it through the desktop, until it goes.
    ASSERT_FALSE(dropRegistrations.empty());
    EXPECT_EQ(dropRegistrations.back().window, handle);
    EXPECT_EQ(dropRegistrations.back().desktop, desktop);
    EXPECT_TRUE(dropRegistrations.back().registering);

    window->destroyWindow();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(desktop->getFullScreenPlane()->countWindows(), 0);
    EXPECT_EQ(dropRegistrations.back().window, handle);
    EXPECT_FALSE(dropRegistrations.back().registering);
}

TEST_F(FullScreenWindowTest, StyleOneHidesTheCursorOverTheWindow)
{
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    for (const int32_t style : {0, 1})
    {
        SetCursor(arrow);
        auto* window = new UFullScreenWindow(style);
        ASSERT_TRUE(window->show());
        host.moveMouse(POINT{500, 400});
        pump();
        if (style == 1)
            EXPECT_EQ(host.shownCursor(), nullptr);
        else
            EXPECT_NE(host.shownCursor(), nullptr);
        window->destroyWindow();
    }
}

TEST_F(FullScreenWindowTest, MaximizedOrTrackedNeverLargerThanThePrimaryScreen)
{
    auto* window = new UFullScreenWindow(0);
    ASSERT_TRUE(window->show());
    const HWND handle = window->getNativeHandle();
    ShowWindow(handle, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(handle));
    EXPECT_EQ(windowRect(*window), (RECT{0, 0, 1024, 768}));
    ShowWindow(handle, SW_RESTORE);

    // Whatever the platform offers, the tracking size and the maximized size are the screen's.
    MINMAXINFO info;
    info.ptMaxSize = POINT{5000, 5000};
    info.ptMaxPosition = POINT{-8, -8};
    info.ptMaxTrackSize = POINT{10000, 10000};
    EXPECT_EQ(SendMessage(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMaxSize, (POINT{1024, 768}));
    EXPECT_EQ(info.ptMaxTrackSize, (POINT{1024, 768}));
    EXPECT_EQ(info.ptMaxPosition, (POINT{0, 0}));
    // There are no palettes to realize.
    EXPECT_EQ(SendMessage(handle, WM_QUERYNEWPALETTE, 0, 0), 0);
    window->destroyWindow();
}

} // namespace
