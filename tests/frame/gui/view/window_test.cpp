#include "frame/gui/view/window.h"

#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/storage/memory_stream.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{

// A window over a shown native window of the test's class.
class NativeWindow : public UWindow
{
public:
    NativeWindow(ardevorz::testing::WindowTest& test, uint32_t style, RECT rect = RECT{100, 100, 400, 300})
        : UWindow(URect(rect.left, rect.top, rect.right, rect.bottom), style, "window")
    {
        setNativeHandle(test.createTop(rect));
        refreshFrame();
    }
    ~NativeWindow() override { DestroyWindow(getNativeHandle()); }
};

class WindowGeometryTest : public ardevorz::testing::WindowTest
{
protected:
    WindowGeometryTest()
        : registry_("ARDEVORZ_REGISTRY_DIR", ardevorz::testing::TestEnvironment::makeFolder("window-registry"))
    {
        platform::closeRegistry();
        UController::setApplicationName("WindowGeometryTest");
    }
    ~WindowGeometryTest() override { platform::closeRegistry(); }

    static UPoint clientSize(UWindow& window)
    {
        UPoint size;
        window.getWindowSize(size);
        return size;
    }
    static UPoint position(UWindow& window)
    {
        UPoint point;
        window.getWindowPosition(point);
        return point;
    }

    ardevorz::testing::ScopedVariable registry_;
    UController controller;
};

TEST_F(WindowGeometryTest, ClientSizeIsClampedToTheMaximumThenTheMinimum)
{
    struct Case
    {
        URect limits;
        UPoint requested;
        UPoint expected;
    };
    const Case cases[] = {
        {URect(80, 20, 10000, 10000), UPoint(250, 150), UPoint(250, 150)},
        {URect(80, 20, 10000, 10000), UPoint(10, 5), UPoint(80, 20)},
        {URect(80, 20, 300, 200), UPoint(900, 700), UPoint(300, 200)},
        // A minimum above the maximum wins, from either side.
        {URect(400, 300, 200, 100), UPoint(50, 50), UPoint(400, 300)},
        {URect(400, 300, 200, 100), UPoint(900, 900), UPoint(400, 300)},
    };
    for (const Case& sample : cases)
    {
        NativeWindow window(*this, UWindow::kSizable);
        window.setSizeLimits(sample.limits);
        window.setWindowSize(sample.requested);
        const UPoint size = clientSize(window);
        EXPECT_EQ(size.x, sample.expected.x) << sample.requested.x;
        EXPECT_EQ(size.y, sample.expected.y) << sample.requested.y;
    }
}

TEST(WindowKeptOnScreen, AWindowOffTheScreenComesBackToTouchTheInnerArea)
{
    const URect screen(0, 0, 1024, 768);
    const URect frame(0, 0, 200, 100);
    struct Case
    {
        UPoint requested;
        bool minimized;
        UPoint expected;
    };
    const Case cases[] = {
        {UPoint(300, 200), false, UPoint(300, 200)},
        // Partly off but touching the inner area: unchanged.
        {UPoint(-120, 200), false, UPoint(0, 200)},
        {UPoint(900, 700), false, UPoint(900, 700)},
        // Entirely off: the least move, never above or left of the screen.
        {UPoint(-5000, 200), false, UPoint(0, 200)},
        {UPoint(5000, 200), false, UPoint(974, 200)},
        {UPoint(300, 5000), false, UPoint(300, 718)},
        {UPoint(300, -5000), false, UPoint(300, 0)},
        {UPoint(INT32_MAX, INT32_MIN), false, UPoint(974, 0)},
        {UPoint(INT32_MIN, INT32_MAX), false, UPoint(0, 718)},
        // A minimized window is judged by its point alone.
        {UPoint(1000, 700), true, UPoint(1000, 700)},
        {UPoint(1030, 700), true, UPoint(974, 700)},
    };
    for (const Case& sample : cases)
    {
        const UPoint kept = UWindow::keptOnScreen(sample.requested, frame, sample.minimized, screen);
        EXPECT_EQ(kept.x, sample.expected.x) << sample.requested.x << ", " << sample.requested.y;
        EXPECT_EQ(kept.y, sample.expected.y) << sample.requested.x << ", " << sample.requested.y;
    }
}

TEST_F(WindowGeometryTest, AMoveOffTheScreenIsCorrectedUnlessTheSwitchIsOff)
{
    NativeWindow window(*this, 0);
    const URect screen = controller.getDesktop()->getScreenRect();
    window.setWindowPosition(UPoint(screen.right + 3000, screen.top - 3000));
    URect inner = screen;
    inner.inset(50);
    const URect frame = window.getSize();
    EXPECT_LE(frame.left, inner.right);
    EXPECT_GE(frame.right, inner.left);
    EXPECT_GE(frame.top, screen.top);
    EXPECT_GE(frame.left, screen.left);

    UWindow::keepOnScreen = false;
    window.setWindowPosition(UPoint(screen.right + 3000, screen.top - 3000));
    UWindow::keepOnScreen = true;
    EXPECT_EQ(position(window).x, screen.right + 3000);
    EXPECT_EQ(position(window).y, screen.top - 3000);
}

TEST_F(WindowGeometryTest, TheStateRecordIsTwentyBytesAndRestoresWhatTheStyleAllows)
{
    NativeWindow source(*this, 0, RECT{120, 130, 420, 330});
    const UPoint sourceSize = clientSize(source);
    FMemoryStream record;
    ASSERT_TRUE(source.writeState(record));
    EXPECT_EQ(record.size(), 20);

    struct Case
    {
        uint32_t style;
        bool sizeRestored;
    };
    for (const Case sample : {Case{0, false}, Case{UWindow::kSizable, true}})
    {
        NativeWindow target(*this, sample.style, RECT{10, 20, 210, 170});
        const UPoint targetSize = clientSize(target);
        record.rewind();
        ASSERT_TRUE(target.readState(record));
        EXPECT_EQ(position(target).x, 120);
        EXPECT_EQ(position(target).y, 130);
        const UPoint size = clientSize(target);
        EXPECT_EQ(size.x, sample.sizeRestored ? sourceSize.x : targetSize.x);
        EXPECT_EQ(size.y, sample.sizeRestored ? sourceSize.y : targetSize.y);
    }
}

TEST_F(WindowGeometryTest, ARecordCutShortIsRefusedAndChangesNothing)
{
    NativeWindow source(*this, 0, RECT{120, 130, 420, 330});
    FMemoryStream record;
    source.writeState(record);
    record.setSize(18);
    NativeWindow target(*this, UWindow::kSizable | UWindow::kMaximizeBox | UWindow::kMinimizeBox,
                        RECT{10, 20, 210, 170});
    const UPoint before = clientSize(target);
    record.rewind();
    EXPECT_FALSE(target.readState(record));
    EXPECT_EQ(position(target).x, 10);
    EXPECT_EQ(position(target).y, 20);
    EXPECT_EQ(clientSize(target).x, before.x);
    EXPECT_EQ(clientSize(target).y, before.y);
    EXPECT_FALSE(target.isMinimized() || target.isMaximized());
}

} // namespace
