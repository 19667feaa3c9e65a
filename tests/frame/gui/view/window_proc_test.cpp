#include "frame/gui/view/window.h"

#include "frame/base/handler.h"
#include "frame/collect/message.h"
#include "frame/gui/controls/control.h"
#include "frame/gui/draw/draw_port.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "platform/window/owner_draw.h"
#include "tests/frame/gui/view/controller_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using ardevorz::testing::ControllerFixture;

std::vector<int32_t> edges(const URect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// A window over a native window of the panel class, whose procedure is the framework's.
class ProcWindow : public UWindow
{
public:
    explicit ProcWindow(const URect& frame, uint32_t style = 0) : UWindow(frame, style, "proc")
    {
        setNativeHandle(CreateWindowEx(0, UController::kPanelClass, "proc", WS_OVERLAPPEDWINDOW, frame.left, frame.top,
                                       frame.getWidth(), frame.getHeight(), nullptr, nullptr, nullptr, nullptr));
    }
    ~ProcWindow() override
    {
        HWND handle = getNativeHandle();
        SetWindowLongPtr(handle, GWLP_USERDATA, 0);
        DestroyWindow(handle);
    }
    bool onMouseDown(const UPoint& where) override
    {
        presses.push_back(where);
        return UWindow::onMouseDown(where);
    }
    bool onMouseUp(const UPoint& where) override
    {
        releases.push_back(where);
        return UWindow::onMouseUp(where);
    }
    using UWindow::refreshFrame;

    std::vector<UPoint> presses;
    std::vector<UPoint> releases;
};

// A view that records what reaches it and fills itself with a colour when it has one.
class Probe : public UView
{
public:
    explicit Probe(const URect& frame, bool focusable = false) : UView(frame, "probe") { setWantFocus(focusable); }
    void wantRightClicks() { setFlag(kWantRightClick, true); }
    bool draw(const URect&) override
    {
        ++draws;
        if (fill >= 0)
        {
            UDrawPort port(this);
            UColor colour;
            colour.setRGB(uint32_t(fill));
            port.setBrush(UBrush(colour));
            port.fillRect(getLocalRect());
        }
        return true;
    }
    bool onMouseDown(const UPoint& where) override
    {
        presses.push_back(where);
        return false;
    }
    int32_t handleMessage(FMessage& message) override
    {
        if (!message.is("Wheel"))
            return 0;
        distances.push_back(message.getInt("Distance"));
        return 1;
    }

    int draws = 0;
    int32_t fill = -1;
    std::vector<UPoint> presses;
    std::vector<int32_t> distances;
};

class ServicesDouble : public UWindow::ProcServices
{
public:
    bool popupContextMenu(const char* title, UWindow* target, UView* view) override
    {
        popups.push_back(Popup{title, target, view});
        return true;
    }
    bool hasOnlineHelp() override { return true; }
    void showHelpTopic(const char* topic) override { topics.push_back(topic); }
    bool isDefaultButton(UView* control) override { return control == defaultButton; }

    struct Popup
    {
        std::string title;
        UWindow* target;
        UView* view;
    };
    std::vector<Popup> popups;
    std::vector<std::string> topics;
    UView* defaultButton = nullptr;
};

// A window controller that answers one message name.
class ControllerDouble : public CmHandlerBase
{
public:
    int32_t handleMessage(FMessage& message) override
    {
        if (!message.is("RightMouseClick"))
            return 0;
        mouseView = message.getObject("MouseView");
        if (auto* point = dynamic_cast<UPoint*>(message.getObject("Position")))
            position = *point;
        return 1;
    }
    UValue* findValue(const char*) override { return nullptr; }

    CmObject* mouseView = nullptr;
    UPoint position;
};

// A scheme that records the frames it is asked to draw and draws none, so that only text and marks reach the pixels.
class FrameRecordingScheme : public UScheme
{
public:
    bool drawElement(UDrawDevice*, const URect&, int32_t code, const char*) override
    {
        codes.push_back(code);
        return true;
    }
    std::vector<int32_t> codes;
};

class WindowProcTest : public ControllerFixture
{
protected:
    WindowProcTest() : ControllerFixture("WindowProcTest")
    {
        stopFrameTimer();
        previousScheme_ = UScheme::defaultScheme;
        scheme = new FrameRecordingScheme;
        scheme->setSystemColors();
        scheme->setSystemFonts();
        UScheme::defaultScheme = scheme;
        UWindow::setProcServices(&doubles);
        window = new ProcWindow(URect(100, 100, 400, 300));
    }
    ~WindowProcTest() override
    {
        controller->removeWindow(window);
        window->release();
        UWindow::setProcServices(nullptr);
        UScheme::defaultScheme = previousScheme_;
        scheme->release();
    }

    HWND handle() const { return window->getNativeHandle(); }
    Probe* addProbe(const URect& frame, bool focusable = false)
    {
        auto* probe = new Probe(frame, focusable);
        window->addView(probe);
        return probe;
    }
    // Shown in the document plane and painted once.
    void showPainted()
    {
        controller->addDocumentWindow(window);
        window->show();
        InvalidateRect(handle(), nullptr, FALSE);
        UpdateWindow(handle());
    }
    UPoint toScreen(const UPoint& client) const
    {
        POINT point{client.x, client.y};
        ClientToScreen(handle(), &point);
        return UPoint(point.x, point.y);
    }
    static LPARAM pack(const UPoint& point) { return MAKELPARAM(WORD(int16_t(point.x)), WORD(int16_t(point.y))); }

    FrameRecordingScheme* scheme = nullptr;
    ServicesDouble doubles;
    ProcWindow* window = nullptr;

private:
    UScheme* previousScheme_ = nullptr;
};

TEST_F(WindowProcTest, OnlyANonEmptyUpdateRegionEndsTheSuspensionAndTheFirstPaintTakesTheFocus)
{
    Probe* probe = addProbe(URect(10, 10, 60, 40), true);
    controller->addDocumentWindow(window);
    window->show();
    ASSERT_TRUE(window->isUpdateSuspended());

    ValidateRect(handle(), nullptr);
    EXPECT_EQ(SendMessage(handle(), WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(window->isUpdateSuspended()) << "an empty update region ends nothing";
    EXPECT_EQ(probe->draws, 0);
    EXPECT_FALSE(window->getState() & UWindow::kPainted);

    InvalidateRect(handle(), nullptr, FALSE);
    UpdateWindow(handle());
    EXPECT_FALSE(window->isUpdateSuspended());
    EXPECT_EQ(probe->draws, 1);
    EXPECT_TRUE(window->getState() & UWindow::kPainted);
    EXPECT_EQ(window->getFocusView(), probe);
    EXPECT_EQ(controller->getFocusView(), probe);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(handle(), &update, FALSE));
}

TEST_F(WindowProcTest, APaintNobodyPaintsIsValidatedAllTheSame)
{
    // Not shown: the window object stops before painting.
    Probe* probe = addProbe(URect(0, 0, 50, 50));
    ShowWindow(handle(), SW_SHOWNA);
    InvalidateRect(handle(), nullptr, FALSE);
    SendMessage(handle(), WM_PAINT, 0, 0);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(handle(), &update, FALSE));
    EXPECT_EQ(probe->draws, 0);

    // No window object at all.
    HWND bare = CreateWindowEx(0, UController::kPanelClass, "bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    InvalidateRect(bare, nullptr, FALSE);
    SendMessage(bare, WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(bare, &update, FALSE));
    pump();
    DestroyWindow(bare);
}

TEST_F(WindowProcTest, APaintAskedForDuringAnotherIsPaintedAfterIt)
{
    // A view that, while it draws, has another window asked to paint.
    class NestingProbe : public Probe
    {
    public:
        using Probe::Probe;
        bool draw(const URect& area) override
        {
            Probe::draw(area);
            if (other)
            {
                InvalidateRect(other, nullptr, FALSE);
                SendMessage(other, WM_PAINT, 0, 0);
            }
            return true;
        }
        HWND other = nullptr;
    };
    auto* second = new ProcWindow(URect(500, 100, 700, 300));
    auto* secondProbe = new Probe(URect(0, 0, 50, 50));
    second->addView(secondProbe);
    controller->addDocumentWindow(second);
    second->show();
    const HWND secondHandle = second->getNativeHandle();
    InvalidateRect(secondHandle, nullptr, FALSE);
    UpdateWindow(secondHandle);
    const int drawn = secondProbe->draws;

    auto* nesting = new NestingProbe(URect(10, 10, 60, 40));
    nesting->other = secondHandle;
    window->addView(nesting);
    showPainted();
    EXPECT_EQ(nesting->draws, 1);
    EXPECT_EQ(secondProbe->draws, drawn) << "painting never nests";
    RECT update;
    EXPECT_TRUE(GetUpdateRect(secondHandle, &update, FALSE)) << "the area waits for the next paint";
    nesting->other = nullptr;
    UpdateWindow(secondHandle);
    EXPECT_EQ(secondProbe->draws, drawn + 1);
    EXPECT_FALSE(GetUpdateRect(secondHandle, &update, FALSE));

    controller->removeWindow(second);
    second->release();
}

TEST_F(WindowProcTest, AnOffscreenPaintShowsTheViewsAndPutsTheKeptDeviceBack)
{
    Probe* probe = addProbe(URect(10, 10, 60, 40));
    showPainted();
    UPoint offset;
    UPhysicalDrawDevice* kept = window->getDrawDevice(offset);
    ASSERT_NE(kept, nullptr);
    kept->release();

    probe->fill = 0xFF0000;
    InvalidateRect(handle(), nullptr, FALSE);
    window->onPaint(true);
    EXPECT_EQ(pixel(handle(), 20, 20), 0xFF0000u);
    EXPECT_EQ(window->getOwnDrawDevice(), kept);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(handle(), &update, FALSE));
}

TEST_F(WindowProcTest, TheGripCornerTakesTheButtonFaceOnlyWhenTheScrollBarsAreWider)
{
    window->release();
    window = new ProcWindow(URect(100, 100, 400, 300), UWindow::kSizable | UWindow::kSizeGrip);
    const uint32_t face = GetSysColor(COLOR_BTNFACE);
    const uint32_t faceRGB = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    const uint32_t background = 0xFFFFFF;
    window->setBackground(UBrush(UColor::named(UColor::kWhite)));
    ASSERT_NE(faceRGB, background);
    ASSERT_EQ(GetSystemMetrics(SM_CXHSCROLL), 16);

    scheme->setMetric(UScheme::kScrollBarWidth, 18);
    showPainted();
    const int32_t width = window->getWidth();
    const int32_t height = window->getHeight();
    EXPECT_EQ(pixel(handle(), width - 18, height - 18), faceRGB);
    EXPECT_EQ(pixel(handle(), width - 1, height - 1), faceRGB);
    EXPECT_EQ(pixel(handle(), width - 19, height - 1), background);

    scheme->setMetric(UScheme::kScrollBarWidth, 16);
    InvalidateRect(handle(), nullptr, FALSE);
    UpdateWindow(handle());
    EXPECT_EQ(pixel(handle(), width - 18, height - 18), background);
}

TEST_F(WindowProcTest, WheelDistancesAreWholeNotchesTowardZero)
{
    Probe* probe = addProbe(URect(10, 10, 100, 100));
    showPainted();
    const UPoint screen = toScreen(UPoint(20, 20));
    for (const int delta : {119, -240, 360, -119})
        EXPECT_EQ(UWindow::windowProc(handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), pack(screen)), -1);
    EXPECT_EQ(probe->distances, (std::vector<int32_t>{0, -2, 3, 0}));
}

TEST_F(WindowProcTest, ARightPressGoesToTheControllerAndThenToThePopupMenu)
{
    Probe* probe = addProbe(URect(10, 10, 100, 100));
    showPainted();
    const UPoint client(30, 40);
    SendMessage(handle(), WM_RBUTTONDOWN, MK_RBUTTON, pack(client));
    ASSERT_EQ(doubles.popups.size(), 1u);
    EXPECT_EQ(doubles.popups[0].title, "Popup Menu");
    EXPECT_EQ(doubles.popups[0].target, window);
    EXPECT_EQ(doubles.popups[0].view, probe);
    EXPECT_TRUE(probe->presses.empty()) << "the probe does not want right clicks";

    // A view that wants right clicks gets the press first.
    probe->wantRightClicks();
    SendMessage(handle(), WM_RBUTTONDOWN, MK_RBUTTON, pack(client));
    ASSERT_EQ(probe->presses.size(), 1u);
    EXPECT_EQ(probe->presses[0].x, 20);
    EXPECT_EQ(probe->presses[0].y, 30);
    EXPECT_EQ(doubles.popups.size(), 2u) << "the probe left the press unhandled";

    ControllerDouble answering;
    window->setController(&answering);
    SendMessage(handle(), WM_RBUTTONDOWN, MK_RBUTTON, pack(client));
    EXPECT_EQ(doubles.popups.size(), 2u);
    EXPECT_EQ(answering.mouseView, probe);
    EXPECT_EQ(answering.position.x, toScreen(client).x);
    EXPECT_EQ(answering.position.y, toScreen(client).y);
    window->setController(nullptr);
}

TEST_F(WindowProcTest, PressesWithAWindowsKeyHeldAreLeftToThePlatform)
{
    showPainted();
    host.keyDown(VK_LWIN);
    pump();
    EXPECT_EQ(UWindow::windowProc(handle(), WM_LBUTTONDOWN, MK_LBUTTON, pack(UPoint(5, 5))), -1);
    EXPECT_TRUE(window->presses.empty());
    host.keyUp(VK_LWIN);
    pump();
    SendMessage(handle(), WM_LBUTTONDOWN, MK_LBUTTON, pack(UPoint(5, 5)));
    EXPECT_EQ(window->presses.size(), 1u);
}

TEST_F(WindowProcTest, PointsInTheParameterAreSignedAndEveryPressIsRecorded)
{
    showPainted();
    struct Case
    {
        UINT message;
        WPARAM keys;
        UPoint client;
        int32_t buttons;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, UPoint(-5, -7), UController::kLeftButton},
        {WM_RBUTTONDOWN, MK_RBUTTON, UPoint(30, 40), UController::kRightButton},
        {WM_MBUTTONDOWN, MK_MBUTTON, UPoint(-300, 2), UController::kMiddleButton},
        {WM_LBUTTONUP, 0, UPoint(-1, -1), UController::kLeftButton},
        {WM_RBUTTONUP, 0, UPoint(12, 9), UController::kRightButton},
    };
    for (const Case& sample : cases)
    {
        SendMessage(handle(), sample.message, sample.keys, pack(sample.client));
        const bool press = sample.keys != 0;
        const UPoint& reached = press ? window->presses.back() : window->releases.back();
        EXPECT_EQ(reached.x, sample.client.x) << sample.message;
        EXPECT_EQ(reached.y, sample.client.y) << sample.message;
        EXPECT_EQ(controller->getClickButtons(), sample.buttons) << sample.message;
        UPoint last;
        controller->getLastClickPosition(last);
        EXPECT_EQ(last.x, toScreen(sample.client).x) << sample.message;
        EXPECT_EQ(last.y, toScreen(sample.client).y) << sample.message;
    }
}

TEST_F(WindowProcTest, BesideAModalWindowClicksDoNotActivateAndReleasesAreIgnoredUnlessAPopupIsTracked)
{
    showPainted();
    EXPECT_EQ(UWindow::windowProc(handle(), WM_MOUSEACTIVATE, 0, 0), -1);
    auto* modal = new ProcWindow(URect(500, 100, 700, 300));
    UWindowPlane* modals = controller->getDesktop()->getModalPlane();
    modals->addView(modal);
    EXPECT_EQ(UWindow::windowProc(handle(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATEANDEAT);
    EXPECT_EQ(UWindow::windowProc(modal->getNativeHandle(), WM_MOUSEACTIVATE, 0, 0), -1);
    SendMessage(handle(), WM_LBUTTONUP, 0, pack(UPoint(5, 5)));
    EXPECT_TRUE(window->releases.empty());
    SendMessage(modal->getNativeHandle(), WM_LBUTTONUP, 0, pack(UPoint(5, 5)));
    EXPECT_EQ(modal->releases.size(), 1u);

    controller->setTrackedPopup(modal);
    SendMessage(handle(), WM_LBUTTONUP, 0, pack(UPoint(5, 5)));
    EXPECT_EQ(window->releases.size(), 1u);
    controller->setTrackedPopup(window);
    EXPECT_EQ(UWindow::windowProc(handle(), WM_MOUSEACTIVATE, 0, 0), -1) << "the tracked popup takes its clicks";
    controller->setTrackedPopup(nullptr);
    modals->removeView(modal);
    modal->release();
}

TEST_F(WindowProcTest, ActivationMessagesActivateTheWindowOrOnlyItsViews)
{
    showPainted();
    EXPECT_EQ(UWindow::windowProc(handle(), WM_ACTIVATE, WA_INACTIVE, 0), 0);
    EXPECT_EQ(controller->getActiveWindow(), nullptr);
    EXPECT_EQ(UWindow::windowProc(handle(), WM_ACTIVATE, WA_CLICKACTIVE, 0), -1);
    EXPECT_EQ(controller->getActiveWindow(), nullptr) << "a click activates the view tree only";
    EXPECT_EQ(UWindow::windowProc(handle(), WM_ACTIVATE, WA_ACTIVE, 0), 0);
    EXPECT_EQ(controller->getActiveWindow(), window);
}

TEST_F(WindowProcTest, TheOpacityCommandsAreOneHundredToOneHundredAndNine)
{
    struct Case
    {
        WPARAM command;
        LRESULT result;
        float alpha;
    };
    const Case cases[] = {{105, 0, 0.5f}, {110, -1, 0.5f}, {109, 0, 0.1f}, {100, 0, 1.0f}, {99, -1, 1.0f}};
    for (const Case& sample : cases)
    {
        EXPECT_EQ(UWindow::windowProc(handle(), WM_SYSCOMMAND, sample.command, 0), sample.result) << sample.command;
        EXPECT_FLOAT_EQ(window->getAlpha(), sample.alpha) << sample.command;
    }
}

TEST_F(WindowProcTest, TheMaximizedSizeAndTheTrackingLimitsAddTheNativeBorder)
{
    host.setScreens({platform::ScreenInfo{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024), true}});
    controller->getDesktop()->syncFrame();
    RECT outer;
    RECT client;
    GetWindowRect(handle(), &outer);
    GetClientRect(handle(), &client);
    const int32_t fx = (outer.right - outer.left) - client.right;
    const int32_t fy = (outer.bottom - outer.top) - client.bottom;
    ASSERT_GT(fx, 0);
    const int32_t screenWidth = controller->getDesktop()->getScreenRect().getWidth();
    ASSERT_EQ(screenWidth, 1280);

    struct Case
    {
        int32_t maximum;
        int32_t tracked;
    };
    for (const Case& sample : {Case{10000, 1280}, Case{2000, 2000}, Case{2561, 1280}, Case{2560, 2560}})
    {
        window->setSizeLimits(URect(80, 20, sample.maximum, 500));
        MINMAXINFO info{};
        EXPECT_EQ(SendMessage(handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_EQ(info.ptMaxTrackSize.x, sample.tracked + fx) << sample.maximum;
        EXPECT_EQ(info.ptMaxTrackSize.y, 500 + fy);
        EXPECT_EQ(info.ptMinTrackSize.x, 80 + fx);
        EXPECT_EQ(info.ptMinTrackSize.y, 20 + fy);
    }

    window->setSizeLimits(URect(80, 20, 10000, 10000));
    window->setMaximizedSize(URect(0, 0, 600, 400));
    ShowWindow(handle(), SW_SHOWMAXIMIZED);
    GetClientRect(handle(), &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 400);
    EXPECT_TRUE(window->isMaximized());
}

TEST_F(WindowProcTest, AMinimizedResizeSkipsTheChildLayout)
{
    Probe* probe = addProbe(URect(10, 10, 290, 190));
    probe->setAttachment(int16_t(UView::kAttachAll));
    showPainted();
    const URect before = probe->getSize();

    SendMessage(handle(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(40, 20));
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(edges(probe->getSize()), edges(before));

    RECT outer;
    GetWindowRect(handle(), &outer);
    SetWindowPos(handle(), nullptr, 0, 0, outer.right - outer.left + 50, outer.bottom - outer.top + 30,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(window->isMinimized()) << "a restored size clears the recorded state";
    EXPECT_EQ(probe->getSize().right, before.right + 50);
    EXPECT_EQ(probe->getSize().bottom, before.bottom + 30);
}

TEST_F(WindowProcTest, OwnerDrawnButtonsDrawTheirFrameTextFocusAndDefaultMark)
{
    showPainted();
    HWND native = createChild(handle(), RECT{20, 20, 120, 50});
    auto* button = new UTextButton(URect(0, 0, 100, 30), 1, nullptr, "OK");
    SetWindowLongPtr(native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<CmObject*>(button)));
    HDC context = GetDC(native);
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    const auto drawn = [&](UINT state)
    {
        RECT all{0, 0, 100, 30};
        FillRect(context, &all, white);
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = native;
        item.hDC = context;
        item.rcItem = all;
        EXPECT_EQ(UWindow::windowProc(handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), -1);
        // The box of everything that is not white.
        URect box(1000, 1000, -1000, -1000);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                if (pixel(native, x, y) != 0xFFFFFFu)
                    box.join(URect(x, y, x + 1, y + 1));
        return box;
    };

    const URect text = drawn(0);
    EXPECT_EQ(scheme->codes.back(), 4);
    const URect pressedText = drawn(ODS_SELECTED);
    EXPECT_EQ(scheme->codes.back(), 5);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(edges(pressedText), edges(URect(text.left + 1, text.top + 1, text.right + 1, text.bottom + 1)));

    button->setName("");
    EXPECT_EQ(edges(drawn(ODS_FOCUS)), edges(URect(4, 4, 96, 26)));
    EXPECT_EQ(edges(drawn(ODS_FOCUS | ODS_SELECTED)), edges(URect(5, 5, 97, 27)));
    EXPECT_TRUE(drawn(ODS_FOCUS | ODS_DISABLED).isEmpty()) << "a disabled button shows no focus";

    doubles.defaultButton = button;
    ASSERT_NE(scheme->getPen(6).color.getRGB(), 0xFFFFFFu);
    drawn(0);
    EXPECT_EQ(pixel(native, 0, 15), scheme->getPen(6).color.getRGB());
    EXPECT_EQ(pixel(native, 99, 15), scheme->getPen(6).color.getRGB());
    EXPECT_TRUE(drawn(ODS_DISABLED).isEmpty()) << "nor the default mark";

    DeleteObject(white);
    ReleaseDC(native, context);
    SetWindowLongPtr(native, GWLP_USERDATA, 0);
    button->release();
}

TEST_F(WindowProcTest, WithoutAWindowObjectMessagesGoToTheDefaultProcedure)
{
    SetWindowLongPtr(handle(), GWLP_USERDATA, 0);
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LRESULT result;
    };
    const Case cases[] = {
        {WM_CLOSE, 0, 0},      {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_HSCROLL, 0, 0},
        {WM_ERASEBKGND, 0, 1}, {WM_SYSCOMMAND, 105, -1},    {WM_LBUTTONDOWN, MK_LBUTTON, -1},
        {WM_MOUSEMOVE, 0, -1}, {WM_GETMINMAXINFO, 0, -1},   {WM_COMMAND, 0, -1},
    };
    for (const Case& sample : cases)
        EXPECT_EQ(UWindow::windowProc(handle(), sample.message, sample.wParam, 0), sample.result) << sample.message;
    EXPECT_TRUE(window->presses.empty());
    EXPECT_FLOAT_EQ(window->getAlpha(), 1.0f);

    // Through the class procedure: the close is answered without destroying, other messages reach the default.
    SendMessage(handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(handle()));
    SendMessage(handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("renamed"));
    char title[32] = {};
    GetWindowText(handle(), title, sizeof title);
    EXPECT_STREQ(title, "renamed");
    SetWindowLongPtr(handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
}

TEST_F(WindowProcTest, HelpAndTheAppsKeyAreTheWindowsOwnKeys)
{
    Probe* probe = addProbe(URect(10, 10, 60, 40), true);
    window->setFocusView(probe);
    const auto key = [](int32_t code, int32_t modifiers)
    {
        UKeyCode result;
        result.code = code;
        result.modifiers = modifiers;
        return result;
    };
    EXPECT_FALSE(window->onKeyDown(key(40, 0))) << "no title, no topic";
    window->setTitle("Mixer");
    EXPECT_TRUE(window->onKeyDown(key(40, 0)));
    EXPECT_TRUE(window->onKeyDown(key(40, 7)));
    EXPECT_FALSE(window->onKeyDown(key(40, UKeyCode::kShift)));
    EXPECT_EQ(doubles.topics, (std::vector<std::string>{"Mixer", "Mixer"}));

    EXPECT_TRUE(window->onKeyDown(key(58, 0)));
    ASSERT_EQ(doubles.popups.size(), 1u);
    EXPECT_EQ(doubles.popups[0].view, probe);
}

TEST_F(WindowProcTest, AClickedControlTakesTheFocusAndThePress)
{
    showPainted();
    HWND native = createChild(handle(), RECT{20, 20, 120, 50});
    struct Clicked : UTextButton
    {
        Clicked() : UTextButton(URect(20, 20, 120, 50), 1, nullptr, "Go") { setWantFocus(true); }
        bool onMouseDown(const UPoint&) override { return ++presses > 0; }
        int presses = 0;
    };
    auto* button = new Clicked;
    window->addView(button);
    SetWindowLongPtr(native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<CmObject*>(button)));
    const LPARAM sender = reinterpret_cast<LPARAM>(native);
    EXPECT_EQ(SendMessage(handle(), WM_COMMAND, MAKEWPARAM(7, 0), sender), 0);
    EXPECT_EQ(button->presses, 1);
    EXPECT_EQ(controller->getFocusView(), button);
    EXPECT_EQ(SendMessage(handle(), WM_COMMAND, MAKEWPARAM(7, 9), sender), 1) << "other notifications";
    SetWindowLongPtr(native, GWLP_USERDATA, 0);
}

TEST_F(WindowProcTest, StaticControlsGetTheWindowBackgroundUnlessTheirSchemeIsTheMenus)
{
    HWND native = createChild(handle(), RECT{20, 20, 120, 50});
    Probe* probe = addProbe(URect(20, 20, 120, 50));
    SetWindowLongPtr(native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<CmObject*>(probe)));
    HDC context = GetDC(native);
    const LPARAM sender = reinterpret_cast<LPARAM>(native);
    const LRESULT brush = SendMessage(handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context), sender);
    EXPECT_NE(brush, -1);
    EXPECT_NE(brush, 0);
    EXPECT_EQ(GetBkColor(context), scheme->getBrush(16).color.getEncoded());

    UScheme* const menus = UScheme::systemScheme;
    UScheme::systemScheme = scheme;
    EXPECT_EQ(UWindow::windowProc(handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context), sender), -1);
    UScheme::systemScheme = menus;
    ReleaseDC(native, context);
    SetWindowLongPtr(native, GWLP_USERDATA, 0);
}

} // namespace
