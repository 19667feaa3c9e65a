#include "frame/gui/view/window.h"

#include "frame/base/handler.h"
#include "frame/base/hooks.h"
#include "frame/collect/attributes.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/view/base_view.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/storage/memory_stream.h"
#include "platform/registry/registry.h"
#include "tests/support/gui_application.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// Windows over the memory host with a controller in the given window mode (0 MDI, 1 one window per owner).
class WindowFixture : public ardevorz::testing::WindowTest
{
protected:
    explicit WindowFixture(int32_t windowMode)
        : registry_("ARDEVORZ_REGISTRY_DIR", ardevorz::testing::TestEnvironment::makeFolder("window-registry")),
          controller((prepare(), windowMode))
    {
        previousLayered_ = UWindow::layeredWindows;
        UWindow::layeredWindows = true;
    }
    ~WindowFixture() override
    {
        UWindow::layeredWindows = previousLayered_;
        platform::closeRegistry();
    }
    static void prepare()
    {
        // Menu bars measure their text.
        ardevorz::testing::ensureGuiApplication();
        platform::closeRegistry();
        UController::setApplicationName("WindowGeometryTest");
    }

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
    bool previousLayered_ = false;
};

class WindowGeometryTest : public WindowFixture
{
protected:
    WindowGeometryTest() : WindowFixture(0) {}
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
    // Nothing stored by an earlier test in this process.
    FDefaultPool::instance().removeGroup(group.c_str(), 0);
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
    // Brought to the front, a window hidden for want of a minimize box comes back first.
    window.minimize(true);
    window.bringToFront();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(IsWindowVisible(window.getNativeHandle()));
    EXPECT_EQ(GetForegroundWindow(), window.getNativeHandle());

    // A restore request leaves a shown maximized window as it is.
    NativeWindow zoomed(*this, UWindow::kMinimizeBox | UWindow::kMaximizeBox);
    ASSERT_TRUE(zoomed.show());
    ShowWindow(zoomed.getNativeHandle(), SW_SHOWMAXIMIZED);
    zoomed.setMaximized(true);
    zoomed.minimize(false);
    EXPECT_TRUE(IsZoomed(zoomed.getNativeHandle()));
    EXPECT_TRUE(zoomed.isMaximized());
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

// A controller implemented by an object of its own class, which hears every message the window sends and keeps
// one attribute of its own with the window's.
class RecordingController : public CmObject, public CmHandlerBase
{
public:
    const char* className() const override { return "MixerController"; }
    CmObject* owner() override { return hasObject ? this : nullptr; }
    int32_t handleMessage(FMessage& message) override
    {
        ids.push_back(message.id());
        if (message.id() == 6)
            maximizedState = message.getInt("state");
        if (auto* old = dynamic_cast<URect*>(message.getObject("OldSize")))
            oldSize = *old;
        if (message.is("On Activate"))
            activations.push_back(message.getInt("State"));
        return answer;
    }
    UValue* findValue(const char*) override { return nullptr; }
    bool saveAttributes(FAttributes& attributes) const override { return attributes.setInt("Mixer", 7); }
    bool loadAttributes(FAttributes& attributes) override
    {
        loaded = int32_t(attributes.getInt("Mixer"));
        return true;
    }
    bool heard(const char* name) const
    {
        return std::find(ids.begin(), ids.end(), FMessage::hashName(name)) != ids.end();
    }
    bool heard(int32_t id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

    bool hasObject = true;
    int32_t answer = 0;
    std::vector<int32_t> ids;
    int32_t maximizedState = -1;
    URect oldSize;
    std::vector<int32_t> activations;
    int32_t loaded = 0;
};

// A base view of its own class that counts what the window asks of it.
class MixerView : public UBaseView
{
public:
    MixerView() : UBaseView(URect(0, 0, 40, 40), 0, "mixer") {}
    const char* className() const override { return "MixerView"; }
    bool isClass(const char* name) const override { return name && std::strcmp(name, "MixerView") == 0; }
    void closeWindow() override
    {
        ++closeCalls;
        UBaseView::closeWindow();
    }
    int32_t handleMessage(FMessage& message) override
    {
        heard.push_back(message.id());
        return 5;
    }

    int closeCalls = 0;
    std::vector<int32_t> heard;
};

TEST_F(WindowGeometryTest, TheStateNameComesFromTheBaseViewInsideElseFromTheWindowsClass)
{
    RecordingController withObject;
    RecordingController withoutObject;
    withoutObject.hasObject = false;
    struct Case
    {
        std::function<UView*()> content;
        CmHandlerBase* controller;
        const char* expected;
    };
    const Case cases[] = {
        {[] { return nullptr; }, nullptr, "UWindow"},
        {[] { return new UView(URect(0, 0, 10, 10)); }, &withObject, "UWindow"},
        {[] { return new MixerView; }, &withObject, "MixerView"},
        // A plain base view is named by its controller's object, else by the window.
        {[] { return new UBaseView(URect(0, 0, 10, 10), 0); }, &withObject, "MixerController"},
        {[] { return new UBaseView(URect(0, 0, 10, 10), 0); }, &withoutObject, "UWindow"},
        {[] { return new UBaseView(URect(0, 0, 10, 10), 0); }, nullptr, "UWindow"},
    };
    for (const Case& sample : cases)
    {
        NativeWindow window(*this, 0);
        if (UView* content = sample.content())
            window.addView(content);
        window.setController(sample.controller);
        EXPECT_STREQ(window.getStateName().text(), sample.expected);
        window.setController(nullptr);
    }
}

TEST_F(WindowGeometryTest, ABaseViewAloneInTheWindowClosesItAndHearsWhatNobodyElseTakes)
{
    auto* window = new NativeWindow(*this, 0);
    auto* view = new MixerView;
    window->addView(view);
    const HWND handle = window->getNativeHandle();
    FMessage zoom("Zoom");
    EXPECT_EQ(window->handleMessage(zoom), 5);
    EXPECT_EQ(view->heard.back(), zoom.id());

    // A controller takes the messages first; "Before Close" still reaches the view when the controller leaves it.
    RecordingController controller;
    window->setController(&controller);
    EXPECT_EQ(window->handleMessage(zoom), 0);
    EXPECT_EQ(view->heard.size(), 1u);
    window->retain();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(view->closeCalls, 1);
    EXPECT_TRUE(controller.heard("Before Close"));
    EXPECT_EQ(view->heard.back(), FMessage::hashName("Before Close"));
    window->release();
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowGeometryTest, QueuedMessagesForADestroyedWindowAreCancelled)
{
    auto* window = new NativeWindow(*this, 0);
    RecordingController controller;
    controller.hasObject = false;
    window->setController(&controller);
    FMessenger* messenger = FMessenger::instance();
    ASSERT_NE(messenger, nullptr);
    messenger->post(window, new FMessage("Late"));
    ASSERT_TRUE(messenger->hasPending(window));
    // Kept alive past its destruction so that a delivery would be seen.
    window->retain();
    window->destroyWindow();
    EXPECT_FALSE(messenger->hasPending(window));
    messenger->dispatch();
    EXPECT_FALSE(controller.heard("Late"));
    window->setController(nullptr);
    window->release();
}

TEST_F(WindowGeometryTest, WindowListEntriesBringTheirWindowUpAndOtherMenuItemsAreRefused)
{
    NativeWindow window(*this, 0);
    NativeWindow other(*this, 0);
    struct Case
    {
        int32_t commandId;
        CmObject* target;
        int32_t expected;
    };
    const Case cases[] = {{-1, &window, 1}, {-1, &other, -1}, {4, &window, -1}};
    for (const Case& sample : cases)
    {
        UMenuItem item("entry");
        item.setCommandId(sample.commandId);
        item.setTarget(sample.target);
        FMessage execute(UController::kExecuteMessage);
        execute.setObject("MenuItem", &item, false);
        EXPECT_EQ(window.handleMessage(execute), sample.expected) << sample.commandId;
    }
    FMessage activate("Activate");
    EXPECT_EQ(window.handleMessage(activate), 1);
}

// Counts the changes an object announces.
class ChangeCounter : public CmObject
{
public:
    void update(CmObject*, int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

TEST_F(WindowGeometryTest, InMdiModeTheControllersWindowListFollowsOwnedWindowsAndTheirNames)
{
    auto* bar = new UMenuBar;
    controller.setMenuBar(bar);
    ChangeCounter desktopChanges;
    controller.getDesktop()->addDependent(&desktopChanges);
    NativeWindow owner(*this, 0);
    NativeWindow owned(*this, 0);
    owner.addOwnedWindow(&owned);
    UMenuItem* entry = bar->findWindowEntry(&owned);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getTitle(), "window");
    owned.setName("Tracks");
    EXPECT_STREQ(entry->getTitle(), "Tracks");

    FMessage execute(UController::kExecuteMessage);
    execute.setObject("MenuItem", entry, false);
    EXPECT_EQ(owned.handleMessage(execute), 1);

    owner.removeOwnedWindow(&owned);
    EXPECT_EQ(bar->findWindowEntry(&owned), nullptr);
    EXPECT_EQ(desktopChanges.codes, (std::vector<int32_t>{1, 1, 1}));
    controller.getDesktop()->removeDependent(&desktopChanges);

    // An owner released while it still owns a window takes the window's entry along: no entry outlives its window.
    auto* releasedOwner = new NativeWindow(*this, 0);
    auto* left = new NativeWindow(*this, 0);
    left->retain();
    releasedOwner->addOwnedWindow(left);
    ASSERT_NE(bar->findWindowEntry(left), nullptr);
    releasedOwner->release();
    EXPECT_EQ(left->getOwner(), nullptr);
    EXPECT_EQ(bar->findWindowEntry(left), nullptr);
    EXPECT_EQ(bar->countWindowEntries(), 0);
    left->release();
}

class OwnerModeWindowTest : public WindowFixture
{
protected:
    OwnerModeWindowTest() : WindowFixture(1) {}
};

TEST_F(OwnerModeWindowTest, TheOwnersMenuBarListsItsOwnedWindows)
{
    NativeWindow owner(*this, 0);
    auto* bar = new UMenuBar;
    owner.setMenuBar(bar);
    bar->release();
    NativeWindow owned(*this, 0);
    owner.addOwnedWindow(&owned);
    ASSERT_EQ(bar->countWindowEntries(), 1);
    owned.setName("Editor");
    EXPECT_STREQ(bar->getWindowEntry(0)->getTitle(), "Editor");
    EXPECT_LT(bar->getWindowEntry(0)->getCommandId(), 0);
    owner.removeOwnedWindow(&owned);
    EXPECT_EQ(bar->countWindowEntries(), 0);
}

TEST_F(WindowGeometryTest, TheControllerHearsOfMaximizingAndOfResizesOfAZoomedWindow)
{
    NativeWindow window(*this, UWindow::kSizable | UWindow::kMaximizeBox);
    RecordingController controller;
    window.setController(&controller);
    ASSERT_TRUE(window.show());
    ShowWindow(window.getNativeHandle(), SW_SHOWMAXIMIZED);
    window.setMaximized(true);
    EXPECT_TRUE(controller.heard(6));
    EXPECT_EQ(controller.maximizedState, 1);
    EXPECT_TRUE(window.isMaximized());

    // A zoomed window keeps its state and comes back at the new size when restored.
    window.syncFrame();
    const URect zoomedBounds = window.getBounds();
    window.setWindowSize(UPoint(300, 200));
    EXPECT_TRUE(IsZoomed(window.getNativeHandle()));
    EXPECT_EQ(clientSize(window).x, 300);
    EXPECT_EQ(clientSize(window).y, 200);
    EXPECT_TRUE(controller.heard(5));
    EXPECT_TRUE(controller.oldSize.equals(zoomedBounds));
    window.setMaximized(false);
    EXPECT_EQ(controller.maximizedState, 0);
    window.setController(nullptr);
}

TEST_F(WindowGeometryTest, AWiderOrNarrowerWindowRedrawsItsSizeGripCorner)
{
    for (const int32_t change : {30, -30})
    {
        NativeWindow window(*this, UWindow::kSizable | UWindow::kSizeGrip);
        ASSERT_TRUE(window.show());
        const HWND handle = window.getNativeHandle();
        ValidateRect(handle, nullptr);
        URect old = window.getBounds();
        old.right -= change;
        window.resizeChildren(old);
        RECT update{};
        ASSERT_TRUE(GetUpdateRect(handle, &update, FALSE)) << change;
        UScheme* scheme = window.getScheme();
        const int32_t metric = scheme ? scheme->getMetric(6) : 0;
        EXPECT_EQ(update.right, window.getWidth());
        EXPECT_EQ(update.bottom, window.getHeight());
        EXPECT_LE(update.left, window.getWidth() - (metric + 1) - 30);
        EXPECT_LE(update.top, window.getHeight() - (metric + 1));
    }
    // Without the grip nothing is invalidated.
    NativeWindow plain(*this, UWindow::kSizable);
    ASSERT_TRUE(plain.show());
    ValidateRect(plain.getNativeHandle(), nullptr);
    URect old = plain.getBounds();
    old.right -= 30;
    plain.resizeChildren(old);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(plain.getNativeHandle(), &update, FALSE));
}

TEST_F(WindowGeometryTest, OwnedWindowsFollowTheirOwnersMinimizeStateAsTheSwitchAndTheirStyleSay)
{
    NativeWindow owner(*this, 0);
    NativeWindow boxless(*this, 0);
    NativeWindow boxed(*this, UWindow::kMinimizeBox);
    for (NativeWindow* window : {&owner, &boxless, &boxed})
        ASSERT_TRUE(window->show());
    owner.addOwnedWindow(&boxless);
    owner.addOwnedWindow(&boxed);

    owner.setMinimized(true);
    EXPECT_FALSE(boxless.isMinimized());
    EXPECT_FALSE(IsIconic(boxed.getNativeHandle()));
    // Restoring always brings back an owned window that cannot minimize itself.
    boxless.minimize(true);
    ASSERT_FALSE(IsWindowVisible(boxless.getNativeHandle()));
    owner.setMinimized(false);
    EXPECT_FALSE(boxless.isMinimized());
    EXPECT_TRUE(IsWindowVisible(boxless.getNativeHandle()));

    UWindow::followOwner = true;
    owner.setMinimized(true);
    UWindow::followOwner = false;
    EXPECT_TRUE(boxless.isMinimized());
    EXPECT_TRUE(IsIconic(boxed.getNativeHandle()));
    owner.removeOwnedWindow(&boxless);
    owner.removeOwnedWindow(&boxed);
}

TEST_F(WindowGeometryTest, AttributesCarryThePlacementAndTheControllersOwnAndRestoreWhatTheStyleAllows)
{
    RecordingController sourceController;
    NativeWindow source(*this, UWindow::kSizable | UWindow::kAdjustableOpacity, RECT{120, 130, 420, 330});
    source.setController(&sourceController);
    source.setAlpha(0.5f);
    const UPoint sourceSize = clientSize(source);
    FAttributes tree;
    ASSERT_TRUE(source.saveAttributes(tree));
    EXPECT_EQ(tree.getInt("Mixer"), 7);
    EXPECT_FALSE(tree.contains("Minimized") || tree.contains("Maximized"));
    source.setController(nullptr);

    struct Case
    {
        uint32_t style;
        bool sizeRestored;
        float alpha;
    };
    for (const Case& sample : {Case{0, false, 1.0f}, Case{UWindow::kSizable | UWindow::kAdjustableOpacity, true, 0.5f}})
    {
        RecordingController controller;
        NativeWindow target(*this, sample.style, RECT{10, 20, 210, 170});
        target.setController(&controller);
        const UPoint before = clientSize(target);
        ASSERT_TRUE(target.loadAttributes(tree));
        EXPECT_EQ(position(target).x, 120);
        EXPECT_EQ(position(target).y, 130);
        EXPECT_EQ(clientSize(target).x, sample.sizeRestored ? sourceSize.x : before.x);
        EXPECT_EQ(clientSize(target).y, sample.sizeRestored ? sourceSize.y : before.y);
        EXPECT_FLOAT_EQ(target.getAlpha(), sample.alpha);
        EXPECT_EQ(controller.loaded, 7);
        target.setController(nullptr);
    }

    // An opacity that is no opacity counts as missing; a hidden maximized window keeps its place for later.
    tree.setFloat("Opacity", 3.0);
    tree.setInt("Maximized", 1);
    NativeWindow hidden(*this, UWindow::kMaximizeBox | UWindow::kAdjustableOpacity, RECT{10, 20, 210, 170});
    hidden.setAlpha(0.25f);
    ASSERT_TRUE(hidden.loadAttributes(tree));
    EXPECT_TRUE(hidden.isMaximized());
    EXPECT_EQ(position(hidden).x, 10);
    EXPECT_FLOAT_EQ(hidden.getAlpha(), 1.0f);
}

// Services of a window manager that is applying a stored layout.
class ApplyingLayout : public UController::Services
{
public:
    bool isApplyingLayout() override { return true; }
};

TEST_F(WindowGeometryTest, AWindowShownWhileALayoutIsAppliedIsNotActivatedNorHilited)
{
    ApplyingLayout layout;
    UController::setServices(&layout);
    NativeWindow restored(*this, 0);
    ASSERT_TRUE(restored.show());
    // Nor does its caption change.
    MSG caption;
    while (PeekMessage(&caption, restored.getNativeHandle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE))
    {
    }
    restored.setHilited(false);
    EXPECT_FALSE(PeekMessage(&caption, restored.getNativeHandle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_NOREMOVE));
    UController::setServices(nullptr);
    restored.setHilited(false);
    EXPECT_TRUE(PeekMessage(&caption, restored.getNativeHandle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_NOREMOVE));
    EXPECT_TRUE(IsWindowVisible(restored.getNativeHandle()));
    EXPECT_NE(controller.getActiveWindow(), &restored);

    NativeWindow opened(*this, 0);
    auto* bar = new UMenuBar;
    opened.setMenuBar(bar);
    bar->release();
    RecordingController listener;
    opened.setController(&listener);
    ASSERT_TRUE(opened.show());
    EXPECT_EQ(controller.getActiveWindow(), &opened);
    EXPECT_EQ(listener.activations, (std::vector<int32_t>{1}));
    EXPECT_TRUE(bar->getFlags() & UMenuBar::kRefreshQueued) << "the bar is refreshed after the message";
    opened.setController(nullptr);
}

TEST_F(WindowGeometryTest, OwnedWindowsThatFollowTheActivationShowAndHideWithTheirOwner)
{
    NativeWindow owner(*this, 0);
    NativeWindow follower(*this, UWindow::kFollowsOwner);
    NativeWindow independent(*this, 0);
    for (NativeWindow* window : {&owner, &follower, &independent})
        ASSERT_TRUE(window->show());
    owner.addOwnedWindow(&follower);
    owner.addOwnedWindow(&independent);
    owner.activate(false);
    EXPECT_FALSE(follower.isVisible());
    EXPECT_TRUE(independent.isVisible());
    owner.activate(true);
    EXPECT_TRUE(follower.isVisible());
    owner.removeOwnedWindow(&follower);
    owner.removeOwnedWindow(&independent);
}

// A window taken for a panel.
class PanelWindow : public NativeWindow
{
public:
    using NativeWindow::NativeWindow;
    bool isKindOf(const char* name) const override
    {
        return (name && std::strcmp(name, "UPanel") == 0) || NativeWindow::isKindOf(name);
    }
};

TEST_F(WindowGeometryTest, APanelRemembersItsLocationRelativeToTheFramesClient)
{
    POINT origin{0, 0};
    ASSERT_NE(controller.getClientHandle(), nullptr);
    ClientToScreen(controller.getClientHandle(), &origin);
    auto* panel = new PanelWindow(*this, UWindow::kRememberLocation);
    const std::string group = panel->getStateName().text();
    FDefaultPool::instance().setObject(group.c_str(), "Location", new UPoint(10, 20), 0);
    ASSERT_TRUE(panel->show());
    EXPECT_EQ(position(*panel).x, origin.x + 10);
    EXPECT_EQ(position(*panel).y, origin.y + 20);
    panel->setWindowPosition(UPoint(origin.x + 40, origin.y + 50));
    panel->destroyWindow();
    auto* stored = dynamic_cast<UPoint*>(FDefaultPool::instance().getObject(group.c_str(), "Location", "UPoint", 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->x, 40);
    EXPECT_EQ(stored->y, 50);
}

TEST_F(WindowGeometryTest, WithoutTheStartUpHookOpacityIsOnlyStored)
{
    NativeWindow window(*this, UWindow::kAdjustableOpacity);
    UWindow::layeredWindows = false;
    window.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(window.getAlpha(), 0.5f);
    EXPECT_FALSE(GetWindowLongPtr(window.getNativeHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    if (previousLayered_)
        GTEST_SKIP() << "the start-up hooks ran earlier in this process";
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_TRUE(UWindow::layeredWindows);
    window.setAlpha(0.5f);
    EXPECT_TRUE(GetWindowLongPtr(window.getNativeHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(WindowGeometryTest, TheWindowsFrameTakesARectangleAndCentresOnTheScreen)
{
    NativeWindow window(*this, UWindow::kSizable);
    const URect wanted(50, 60, 450, 360);
    window.setSize(wanted, false);
    EXPECT_TRUE(window.getSize().equals(wanted));

    URect centred = window.getSize();
    controller.getDesktop()->centerRect(centred);
    window.moveOnScreen();
    EXPECT_EQ(position(window).x, centred.left);
    EXPECT_EQ(position(window).y, centred.top);
}

} // namespace
