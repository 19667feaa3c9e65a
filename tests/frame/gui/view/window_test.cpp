#include "frame/gui/view/window.h"

#include "frame/base/handler.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/message.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/storage/memory_stream.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <climits>
#include <cmath>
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

constexpr uint32_t kRemembered = UWindow::kRememberSize | UWindow::kRememberLocation | UWindow::kAdjustableOpacity;

TEST_F(WindowGeometryTest, OnlyTheFirstShowRestoresTheRememberedPlacement)
{
    auto* window = new NativeWindow(*this, UWindow::kSizable | kRemembered);
    FDefaultPool& pool = FDefaultPool::instance();
    const char* group = window->getStateName().text();
    pool.setObject(group, "Size", new UPoint(320, 210), 0);
    pool.setObject(group, "Location", new UPoint(140, 150), 0);
    pool.getDefaults(group, 0, true)->setFloat("Opacity", 0.5);
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(window->show());
    EXPECT_TRUE(IsWindowVisible(window->getNativeHandle()));
    EXPECT_EQ(clientSize(*window).x, 320);
    EXPECT_EQ(clientSize(*window).y, 210);
    EXPECT_EQ(position(*window).x, 140);
    EXPECT_EQ(position(*window).y, 150);
    EXPECT_FLOAT_EQ(window->getAlpha(), 0.5f);

    ASSERT_TRUE(window->hide());
    EXPECT_FALSE(IsWindowVisible(window->getNativeHandle()));
    pool.setObject(group, "Size", new UPoint(500, 400), 0);
    pool.setObject(group, "Location", new UPoint(10, 10), 0);
    pool.getDefaults(group, 0, true)->setFloat("Opacity", 0.8);
    ASSERT_TRUE(window->show());
    EXPECT_EQ(clientSize(*window).x, 320);
    EXPECT_EQ(position(*window).x, 140);
    EXPECT_FLOAT_EQ(window->getAlpha(), 0.5f);
    window->destroyWindow();
}

TEST_F(WindowGeometryTest, WithoutAStoredSizeTheConstructorSizeStaysAndClosingStoresTheClientSize)
{
    auto* window = new NativeWindow(*this, UWindow::kSizable | UWindow::kRememberSize, RECT{50, 60, 350, 260});
    const UPoint before = clientSize(*window);
    const std::string group = window->getStateName().text();
    ASSERT_TRUE(window->show());
    EXPECT_EQ(clientSize(*window).x, before.x);
    EXPECT_EQ(clientSize(*window).y, before.y);
    EXPECT_LT(before.x, 300);
    ASSERT_TRUE(window->close());
    auto* stored = dynamic_cast<UPoint*>(FDefaultPool::instance().getObject(group.c_str(), "Size", "UPoint", 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->x, before.x);
    EXPECT_EQ(stored->y, before.y);
}

TEST_F(WindowGeometryTest, AStoredOpacityOutsideTheUnitRangeCountsAsMissing)
{
    struct Case
    {
        double stored;
        float expected;
    };
    const Case cases[] = {{0.25, 0.25f}, {1.5, 1.0f}, {-0.1, 1.0f}, {std::nan(""), 1.0f}, {INFINITY, 1.0f}};
    for (const Case& sample : cases)
    {
        auto* window = new NativeWindow(*this, UWindow::kAdjustableOpacity);
        FDefaultPool::instance()
            .getDefaults(window->getStateName().text(), 0, true)
            ->setFloat("Opacity", sample.stored);
        window->show();
        EXPECT_FLOAT_EQ(window->getAlpha(), sample.expected) << sample.stored;
        const std::string group = window->getStateName().text();
        window->destroyWindow();
        FDefaultPool::instance().removeGroup(group.c_str(), 0);
    }
}

TEST_F(WindowGeometryTest, HalfOpacityIsALayeredAlphaOf127AndFullOpacityDropsTheLayer)
{
    NativeWindow window(*this, UWindow::kAdjustableOpacity);
    window.setAlpha(0.5f);
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window.getNativeHandle(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 127);
    EXPECT_TRUE(GetWindowLongPtr(window.getNativeHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    window.setAlpha(1.0f);
    EXPECT_FALSE(GetWindowLongPtr(window.getNativeHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

// A window that refuses to close.
class StubbornWindow : public NativeWindow
{
public:
    using NativeWindow::NativeWindow;
    bool mayClose() override { return false; }
};

TEST_F(WindowGeometryTest, AnOwnedWindowThatRefusesToCloseKeepsBothWindows)
{
    NativeWindow owner(*this, 0);
    StubbornWindow owned(*this, 0);
    owner.addOwnedWindow(&owned);
    EXPECT_FALSE(owner.close());
    EXPECT_TRUE(IsWindow(owner.getNativeHandle()));
    EXPECT_TRUE(IsWindow(owned.getNativeHandle()));
    EXPECT_EQ(owned.getOwner(), &owner);
    owner.removeOwnedWindow(&owned);
}

TEST_F(WindowGeometryTest, MinimizingWithoutAMinimizeBoxHidesTheWindow)
{
    NativeWindow window(*this, 0);
    ASSERT_TRUE(window.show());
    window.minimize(true);
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(IsWindowVisible(window.getNativeHandle()));
    window.minimize(false);
    EXPECT_TRUE(IsWindowVisible(window.getNativeHandle()));
}

TEST_F(WindowGeometryTest, RenamingSetsTheNativeTitleAndAForgottenFocusViewIsNull)
{
    NativeWindow window(*this, 0);
    window.setName("Mixer");
    char title[32] = {};
    GetWindowText(window.getNativeHandle(), title, int(sizeof(title)));
    EXPECT_STREQ(title, "Mixer");

    auto* view = new UView(URect(0, 0, 10, 10), "field");
    ASSERT_TRUE(window.addView(view));
    window.setFocusView(view);
    EXPECT_EQ(window.getFocusView(), view);
    window.removeView(view);
    EXPECT_EQ(window.getFocusView(), nullptr);
    view->release();
}

// A window controller that answers the close request with a chosen value and counts what it hears.
class ClosingController : public CmHandlerBase
{
public:
    int32_t handleMessage(FMessage& message) override
    {
        if (message.is("Before Close"))
            ++beforeClose;
        return message.id() == 0 ? answer : 0;
    }
    UValue* findValue(const char*) override { return nullptr; }

    int32_t answer = 0;
    int beforeClose = 0;
};

TEST_F(WindowGeometryTest, AControllerAnsweringMinusOneRefusesTheClose)
{
    ClosingController controller;
    auto* window = new NativeWindow(*this, 0);
    window->setController(&controller);
    const HWND handle = window->getNativeHandle();
    controller.answer = -1;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(controller.beforeClose, 0);
    controller.answer = 0;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(controller.beforeClose, 1);
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowGeometryTest, AWindowIsTheRootOfClientCoordinatesAndSuspendsPaintingUntilShown)
{
    NativeWindow window(*this, 0);
    auto* view = new UView(URect(10, 20, 50, 60), "field");
    ASSERT_TRUE(window.addView(view));
    EXPECT_EQ(view->getWindow(), &window);
    UPoint point(0, 0);
    view->addWindowOffset(point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    EXPECT_TRUE(window.isUpdateSuspended());
    EXPECT_FALSE(window.isShown());
    ASSERT_TRUE(window.show());
    EXPECT_TRUE(window.isShown() && window.isAttached());
}

} // namespace
