#include "frame/gui/view/desktop.h"

#include "frame/gui/view/controller.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class DesktopTest : public ardevorz::testing::WindowTest
{
protected:
    DesktopTest()
        : registry_("ARDEVORZ_REGISTRY_DIR", ardevorz::testing::TestEnvironment::makeFolder("desktop-registry"))
    {
        platform::closeRegistry();
        UController::setApplicationName("DesktopTest");
    }
    ~DesktopTest() override { platform::closeRegistry(); }

    // Screens side by side from x = 0, each 640 x 480; the primary one at `primary`.
    static std::vector<platform::ScreenInfo> screensInARow(int count, int primary)
    {
        std::vector<platform::ScreenInfo> screens;
        for (int index = 0; index < count; ++index)
        {
            const QRect area(index * 640, 0, 640, 480);
            screens.push_back({area, area.adjusted(0, 0, 0, -30), index == primary});
        }
        return screens;
    }

    ardevorz::testing::ScopedVariable registry_;
};

TEST_F(DesktopTest, CentresInTheFrameClientWithOneMonitorWhereverTheFrameIs)
{
    UController controller;
    const HWND frame = controller.getFrameHandle();
    RECT outer;
    RECT client;
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &client);
    const int extraWidth = (outer.right - outer.left) - client.right;
    const int extraHeight = (outer.bottom - outer.top) - client.bottom;
    for (const POINT at : {POINT{0, 0}, POINT{37, 51}})
    {
        MoveWindow(frame, at.x, at.y, 1000 + extraWidth, 700 + extraHeight, TRUE);
        UDesktop* desktop = controller.getDesktop();
        EXPECT_TRUE(desktop->getFrameClientRect().equals(URect(0, 0, 1000, 700)));
        URect rect(0, 0, 300, 150);
        EXPECT_TRUE(desktop->centerRect(rect).equals(URect(350, 275, 650, 425)));
    }
}

TEST_F(DesktopTest, MonitorsAreEnumeratedUpToSixteen)
{
    UController controller;
    UDesktop* desktop = controller.getDesktop();
    URect rect;
    EXPECT_EQ(desktop->getMonitorIndexAt(UPoint(5000, 5)), 0) << "one monitor: always 0";
    ASSERT_TRUE(desktop->getMonitorRect(0, rect, false));
    EXPECT_TRUE(rect.equals(URect(0, 0, 1024, 768)));
    ASSERT_TRUE(desktop->getMonitorRect(0, rect, true));
    EXPECT_TRUE(rect.equals(URect(0, 0, 1024, 736)));

    host.setScreens(screensInARow(17, 2));
    EXPECT_EQ(desktop->getMonitorCount(), 17);
    // The platform lists the primary monitor first.
    EXPECT_EQ(desktop->getPrimaryMonitorIndex(), 0);
    desktop->getMonitorRect(0, rect, false);
    EXPECT_TRUE(rect.equals(URect(2 * 640, 0, 3 * 640, 480)));
    EXPECT_EQ(desktop->getMonitorIndexAt(UPoint(2 * 640 + 10, 10)), 0);
    desktop->getMonitorRect(15, rect, false);
    EXPECT_TRUE(rect.equals(URect(15 * 640, 0, 16 * 640, 480)));
    desktop->getMonitorRect(15, rect, true);
    EXPECT_TRUE(rect.equals(URect(15 * 640, 0, 16 * 640, 450)));
    for (const int32_t outside : {16, -1, 40})
    {
        desktop->getMonitorRect(outside, rect, false);
        EXPECT_TRUE(rect.equals(desktop->getSize())) << outside << ": the desktop's rectangle";
    }
    EXPECT_EQ(desktop->getMonitorIndexAt(UPoint(3 * 640 + 10, 10)), 3);
    EXPECT_EQ(desktop->getMonitorIndexAt(UPoint(10, 900)), 0) << "on no monitor";

    // With several monitors the primary one's whole area is the centre.
    URect centred(0, 0, 100, 80);
    desktop->centerRect(centred);
    EXPECT_TRUE(centred.equals(URect(2 * 640 + 270, 200, 2 * 640 + 370, 280)));
}

} // namespace
