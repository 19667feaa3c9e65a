// The X11 host on a private Xvfb with openbox, driven by xdotool and checked with xprop and xwininfo: keys, the
// pointer, frames and window states, activation, shapes and opacity, cursors, and the display going away.

#include "platform/window/api.h"
#include "platform/window/qt/qt_host.h"
#include "tests/platform/window/qt/x11_session.h"

#include <QGuiApplication>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

extern char** environ;

namespace ardevorz::testing
{
namespace
{

struct Logged
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class QtHostTest : public ::testing::Test
{
public:
    static constexpr const char* className = "QtHostTestWindow";

    void SetUp() override
    {
        X11Session& session = X11Session::get();
        if (!session.ready())
            GTEST_SKIP() << "no X display for the tests: " << session.failure();
        current() = this;
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &QtHostTest::procedure;
        windowClass.lpszClassName = className;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        RegisterClass(&windowClass);
    }

    void TearDown() override
    {
        if (!X11Session::get().ready())
            return;
        for (HWND window : windows)
            DestroyWindow(window);
        UnregisterClass(className, nullptr);
        pumpUntil([] { return true; });
        current() = nullptr;
    }

    platform::QtHost& host() { return X11Session::get().host(); }

    HWND create(RECT rect, DWORD style, DWORD exStyle = 0, HWND owner = nullptr)
    {
        HWND window = CreateWindowEx(exStyle, className, "test", style, rect.left, rect.top, rect.right - rect.left,
                                     rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
        windows.push_back(window);
        return window;
    }

    std::string windowId(HWND window) { return std::to_string(host().nativeWindow(window)); }

    QWindow* qtWindow(HWND window)
    {
        for (QWindow* candidate : QGuiApplication::topLevelWindows())
            if (candidate->winId() == host().nativeWindow(window))
                return candidate;
        return nullptr;
    }

    // Shown, mapped, framed by the window manager and holding the keyboard focus.
    bool showFocused(HWND window)
    {
        ShowWindow(window, SW_SHOW);
        return pumpUntil(
            [&]
            {
                QWindow* focus = QGuiApplication::focusWindow();
                return focus && focus == qtWindow(window) && focus->isExposed();
            });
    }

    const Logged* find(HWND window, UINT message) const
    {
        for (const Logged& entry : log)
            if (entry.window == window && entry.message == message)
                return &entry;
        return nullptr;
    }

    bool xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        return runTool(arguments).status == 0;
    }

    std::string property(HWND window, const char* name)
    {
        return runTool({"xprop", "-id", windowId(window), name}).output;
    }

    std::vector<Logged> log;
    std::vector<HWND> windows;

private:
    static QtHostTest*& current()
    {
        static QtHostTest* test = nullptr;
        return test;
    }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (QtHostTest* test = current())
            test->log.push_back(Logged{window, message, wParam, lParam});
        return DefWindowProc(window, message, wParam, lParam);
    }
};

int numberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -99999 : std::atoi(text.c_str() + at + label.size());
}

TEST_F(QtHostTest, KeysFollowTheKeySymbolTable)
{
    HWND window = create(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(showFocused(window));

    struct Case
    {
        const char* keysym;
        int key;
        bool extended;
    };
    // Keypad keys without Num Lock first: xdotool switches Num Lock on by itself to type KP_5.
    const Case cases[] = {
        {"KP_Begin", VK_CLEAR, false},   {"KP_Delete", VK_DELETE, false},
        {"KP_Home", VK_HOME, false},     {"Delete", VK_DELETE, true},
        {"Home", VK_HOME, true},         {"KP_Enter", VK_RETURN, true},
        {"KP_Divide", VK_DIVIDE, true},  {"Menu", VK_APPS, true},
        {"Control_R", VK_CONTROL, true}, {"a", 'A', false},
        {"KP_5", VK_NUMPAD5, false},     {"Num_Lock", VK_NUMLOCK, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.keysym);
        log.clear();
        ASSERT_TRUE(xdotool({"key", test.keysym}));
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                for (const Logged& entry : log)
                    if ((entry.message == WM_KEYUP || entry.message == WM_SYSKEYUP) && int(entry.wParam) == test.key)
                        return true;
                return false;
            }));
        const Logged* down = find(window, WM_KEYDOWN);
        if (!down)
            down = find(window, WM_SYSKEYDOWN);
        ASSERT_NE(down, nullptr);
        // Num Lock toggled around keypad keys comes first; the key itself is the last press.
        for (const Logged& entry : log)
            if (entry.message == WM_KEYDOWN && int(entry.wParam) == test.key)
                down = &entry;
        EXPECT_EQ(int(down->wParam), test.key);
        EXPECT_EQ((down->lParam & KF_EXTENDED_BIT) != 0, test.extended);
    }
    // The scan code is the X key code less 8: the PC code of the key.
    log.clear();
    ASSERT_TRUE(xdotool({"key", "a"}));
    ASSERT_TRUE(pumpUntil([&] { return find(window, WM_KEYUP) != nullptr; }));
    EXPECT_EQ((find(window, WM_KEYDOWN)->lParam >> 16) & 0xFF, 0x1E);

    // A media key reaches the window as an application command.
    log.clear();
    ASSERT_TRUE(xdotool({"key", "XF86AudioPlay"}));
    ASSERT_TRUE(pumpUntil([&] { return find(window, WM_APPCOMMAND) != nullptr; }));
    EXPECT_EQ(HIWORD(find(window, WM_APPCOMMAND)->lParam) & ~FAPPCOMMAND_MASK, APPCOMMAND_MEDIA_PLAY_PAUSE);
}

TEST_F(QtHostTest, CharactersComeFromTheActiveLayoutAndKeyCommandsFromTheFirst)
{
    HWND window = create(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(showFocused(window));
    log.clear();
    ASSERT_TRUE(xdotool({"key", "shift+a"}));
    ASSERT_TRUE(pumpUntil([&] { return find(window, WM_CHAR) != nullptr; }));
    EXPECT_EQ(find(window, WM_CHAR)->wParam, WPARAM('A'));
    bool keyA = false;
    for (const Logged& entry : log)
        keyA |= entry.message == WM_KEYDOWN && entry.wParam == 'A';
    EXPECT_TRUE(keyA);
    BYTE released[256] = {};
    WORD character = 0;
    EXPECT_EQ(ToAscii('A', 0x1E, released, &character, 0), 1);
    EXPECT_EQ(character, 'a');

    // Russian active in "us,ru": the typed character is Cyrillic, the key and its plain character stay Latin.
    ASSERT_EQ(runTool({"setxkbmap", "-layout", "us,ru", "-option", "grp:menu_toggle"}).status, 0);
    ASSERT_TRUE(xdotool({"key", "ISO_Next_Group"}));
    log.clear();
    ASSERT_TRUE(xdotool({"key", "Cyrillic_ef"}));
    const bool typed = pumpUntil([&] { return find(window, WM_CHAR) != nullptr; });
    runTool({"setxkbmap", "-layout", "us", "-option", ""});
    ASSERT_TRUE(typed);
    EXPECT_EQ(find(window, WM_CHAR)->wParam, WPARAM(0x0444));
    EXPECT_EQ(find(window, WM_KEYDOWN)->wParam, WPARAM('A'));
    character = 0;
    EXPECT_EQ(ToAscii('A', 0x1E, released, &character, 0), 1);
    EXPECT_EQ(character, 'a');
}

TEST_F(QtHostTest, PointerStateIsLive)
{
    HWND window = create(RECT{100, 100, 400, 300}, WS_POPUP);
    ASSERT_TRUE(showFocused(window));

    SetCursorPos(321, 234);
    const std::string location = runTool({"xdotool", "getmouselocation"}).output;
    EXPECT_EQ(numberAfter(location, "x:"), 321);
    EXPECT_EQ(numberAfter(location, "y:"), 234);

    // One wheel click is one notch at the screen point.
    log.clear();
    ASSERT_TRUE(xdotool({"mousemove", "200", "150", "click", "4", "click", "5"}));
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            int count = 0;
            for (const Logged& entry : log)
                count += entry.message == WM_MOUSEWHEEL;
            return count == 2;
        }));
    std::vector<int> deltas;
    for (const Logged& entry : log)
        if (entry.message == WM_MOUSEWHEEL)
        {
            deltas.push_back(GET_WHEEL_DELTA_WPARAM(entry.wParam));
            EXPECT_EQ(GET_X_LPARAM(entry.lParam), 200);
            EXPECT_EQ(GET_Y_LPARAM(entry.lParam), 150);
        }
    EXPECT_EQ(deltas, (std::vector<int>{120, -120}));
    // Touchpad fractions add up to whole notches.
    log.clear();
    for (int i = 0; i < 4; ++i)
    {
        QWheelEvent event(QPointF(100, 50), QPointF(200, 150), QPoint(), QPoint(0, 40), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(qtWindow(window), &event);
    }
    pumpUntil([&] { return find(window, WM_MOUSEWHEEL) != nullptr; });
    ASSERT_NE(find(window, WM_MOUSEWHEEL), nullptr);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(find(window, WM_MOUSEWHEEL)->wParam), 120);

    // The button state is the server's, even while only paints and timers are pumped.
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    MSG message;
    while (PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(&message);
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);

    // A key held before anything was read from the server (a modifier held at start) is seen down.
    ASSERT_TRUE(xdotool({"keydown", "shift"}));
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_LSHIFT) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_RSHIFT) & 0x8000);
    ASSERT_TRUE(xdotool({"keyup", "shift"}));
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);

    // Escape keeps "pressed since the last query" until the next query.
    log.clear();
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(pumpUntil([&] { return find(window, WM_KEYUP) != nullptr; }));
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);

    // With the capture, the window sees the pointer outside itself.
    SetCapture(window);
    log.clear();
    ASSERT_TRUE(xdotool({"mousemove", "700", "600"}));
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            for (const Logged& entry : log)
                if (entry.window == window && entry.message == WM_MOUSEMOVE &&
                    GET_X_LPARAM(entry.lParam) == 700 - 100 && GET_Y_LPARAM(entry.lParam) == 600 - 100)
                    return true;
            return false;
        }));
    ReleaseCapture();
}

TEST_F(QtHostTest, WindowRectanglesIncludeTheWindowManagersFrame)
{
    HWND window = create(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(showFocused(window));
    // Framed: the client area is the X window, and the frame extents lie around it.
    const auto framed = [&]
    {
        const std::string extents = property(window, "_NET_FRAME_EXTENTS");
        const std::string info = runTool({"xwininfo", "-id", windowId(window)}).output;
        int values[4] = {};
        if (std::sscanf(extents.c_str() + extents.find('=') + 1, "%d, %d, %d, %d", &values[0], &values[1], &values[2],
                        &values[3]) != 4)
            return false;
        const int x = numberAfter(info, "Absolute upper-left X:");
        const int y = numberAfter(info, "Absolute upper-left Y:");
        const RECT expected{x - values[0], y - values[2], x + numberAfter(info, "Width:") + values[1],
                            y + numberAfter(info, "Height:") + values[3]};
        RECT rect;
        GetWindowRect(window, &rect);
        return rect == expected && values[2] > 0;
    };
    EXPECT_TRUE(pumpUntil(framed));

    // The window manager moves it: one pair of size-move messages around the change.
    log.clear();
    ASSERT_TRUE(xdotool({"windowmove", windowId(window), "150", "170"}));
    ASSERT_TRUE(pumpUntil([&] { return find(window, WM_EXITSIZEMOVE) != nullptr; }));
    EXPECT_TRUE(framed());
    int enter = 0;
    int exit = 0;
    for (const Logged& entry : log)
    {
        enter += entry.message == WM_ENTERSIZEMOVE;
        exit += entry.message == WM_EXITSIZEMOVE;
    }
    EXPECT_EQ(enter, exit);

    // Maximized, it keeps its restored rectangle.
    RECT before;
    GetWindowRect(window, &before);
    ShowWindow(window, SW_MAXIMIZE);
    EXPECT_TRUE(
        pumpUntil([&] { return property(window, "_NET_WM_STATE").find("MAXIMIZED_VERT") != std::string::npos; }));
    WINDOWPLACEMENT placement;
    GetWindowPlacement(window, &placement);
    EXPECT_EQ(placement.rcNormalPosition, before);
    EXPECT_TRUE(IsZoomed(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(pumpUntil([&] { return property(window, "_NET_WM_STATE").find("MAXIMIZED") == std::string::npos; }));

    // Minimized by the window manager, the window hears it as the system command.
    log.clear();
    ASSERT_TRUE(xdotool({"windowminimize", windowId(window)}));
    EXPECT_TRUE(pumpUntil([&] { return IsIconic(window) != FALSE; }));
    const Logged* command = find(window, WM_SYSCOMMAND);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->wParam & 0xFFF0, SC_MINIMIZE);
}

TEST_F(QtHostTest, KindsOfWindowsCarryTheirHints)
{
    HWND owner = create(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND topMost = create(RECT{150, 150, 350, 250}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOPMOST);
    HWND owned = create(RECT{200, 200, 300, 300}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, owner);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HWND full = create(RECT{0, 0, width, height}, WS_POPUP | WS_VISIBLE);
    EXPECT_TRUE(
        pumpUntil([&] { return property(topMost, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos; }));
    char ownerId[32];
    std::snprintf(ownerId, sizeof ownerId, "0x%x", host().nativeWindow(owner));
    EXPECT_TRUE(pumpUntil([&] { return property(owned, "WM_TRANSIENT_FOR").find(ownerId) != std::string::npos; }));
    EXPECT_TRUE(pumpUntil(
        [&] { return property(full, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") != std::string::npos; }));
    const std::string info = runTool({"xwininfo", "-id", windowId(full)}).output;
    EXPECT_EQ(numberAfter(info, "Width:"), width);
    EXPECT_EQ(numberAfter(info, "Height:"), height);

    // Sizes are kept within what X takes.
    HWND tiny = create(RECT{10, 10, 20, 20}, WS_POPUP | WS_VISIBLE);
    SetWindowPos(tiny, nullptr, 10, 10, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(pumpUntil(
        [&] {
            return numberAfter(runTool({"xwininfo", "-id", windowId(tiny)}).output, "Width:") == 1;
        }));
}

TEST_F(QtHostTest, AnotherProgramTakingTheFocusDeactivatesTheApplication)
{
    HWND window = create(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(showFocused(window));
    log.clear();
    pid_t other = -1;
    {
        // xmessage runs until it is stopped.
        std::vector<char*> argv{const_cast<char*>("xmessage"), const_cast<char*>("other program"), nullptr};
        ASSERT_EQ(posix_spawnp(&other, "xmessage", nullptr, nullptr, argv.data(), environ), 0);
    }
    const bool deactivated = pumpUntil(
        [&]
        {
            const Logged* app = find(window, WM_ACTIVATEAPP);
            const Logged* caption = find(window, WM_NCACTIVATE);
            return app && !app->wParam && caption && !caption->wParam;
        });
    kill(other, SIGTERM);
    waitpid(other, nullptr, 0);
    EXPECT_TRUE(deactivated);
}

TEST_F(QtHostTest, LayeredAlphaAndShapesReachTheServer)
{
    HWND below = create(RECT{200, 200, 400, 400}, WS_POPUP | WS_VISIBLE);
    HWND above = create(RECT{200, 200, 400, 400}, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(above, 0, 127, LWA_ALPHA);
    EXPECT_NE(property(above, "_NET_WM_WINDOW_OPACITY").find("= 2139062143"), std::string::npos);

    // Only the left half stays: a click on the right half reaches the window below.
    SetWindowRgn(above, CreateRectRgn(0, 0, 100, 200), TRUE);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const std::string shape = runTool({"xwininfo", "-shape", "-id", windowId(above)}).output;
            return shape.find("Window shape extents:  100x200+0+0") != std::string::npos;
        }));
    log.clear();
    ASSERT_TRUE(xdotool({"mousemove", "350", "300", "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return find(below, WM_LBUTTONUP) || find(above, WM_LBUTTONUP); }));
    EXPECT_NE(find(below, WM_LBUTTONDOWN), nullptr);
    EXPECT_EQ(find(above, WM_LBUTTONDOWN), nullptr);
}

} // namespace
} // namespace ardevorz::testing

namespace ardevorz::testing
{
namespace
{

struct CursorImage
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
    bool blank() const
    {
        return std::all_of(pixels.begin(), pixels.end(), [](uint32_t pixel) { return (pixel >> 24) == 0; });
    }
};

CursorImage shownCursor(xcb_connection_t* connection)
{
    CursorImage image;
    xcb_xfixes_get_cursor_image_reply_t* reply =
        xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr);
    if (!reply)
        return image;
    image.width = reply->width;
    image.height = reply->height;
    image.hotX = reply->xhot;
    image.hotY = reply->yhot;
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
    image.pixels.assign(pixels, pixels + xcb_xfixes_get_cursor_image_cursor_image_length(reply));
    free(reply);
    return image;
}

TEST_F(QtHostTest, CursorsReachTheServer)
{
    xcb_connection_t* connection = host().connection();
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
    HWND window = create(RECT{100, 100, 400, 300}, WS_POPUP);
    ASSERT_TRUE(showFocused(window));
    ASSERT_TRUE(xdotool({"mousemove", "250", "200"}));
    // Before any cursor is set the window shows the desktop's own.
    EXPECT_TRUE(pumpUntil([&] { return !shownCursor(connection).blank(); }));

    // An image cursor keeps its size and hotspot.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            picture.setPixel(x, y, qRgba(200, 0, 0, 255));
    HCURSOR image = platform::createCursor(picture, QPoint(5, 7));
    SetCursor(image);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const CursorImage shown = shownCursor(connection);
            return shown.width == 32 && shown.height == 32 && shown.hotX == 5 && shown.hotY == 7;
        }));

    // Standard cursors are shapes of their own: the I-beam is not the arrow.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    CursorImage arrow;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            arrow = shownCursor(connection);
            return arrow.width != 32 || arrow.hotX != 5;
        }));
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const CursorImage beam = shownCursor(connection);
            return !beam.blank() && beam.pixels != arrow.pixels;
        }));

    // Below a display count of 0 no cursor shows.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_TRUE(pumpUntil([&] { return shownCursor(connection).blank(); }));
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(pumpUntil([&] { return !shownCursor(connection).blank(); }));
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    DestroyCursor(image);
}

// Opens the host the way a program starts, and ends with 1 when it was refused without a Qt application.
[[noreturn]] void openWith(const char* display)
{
    if (display)
        setenv("DISPLAY", display, 1);
    else
        unsetenv("DISPLAY");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::string error;
    const auto host = platform::QtHost::open(argc, argv, error);
    std::fprintf(stderr, "%s\n", error.c_str());
    std::_Exit(host || QCoreApplication::instance() ? 0 : 1);
}

TEST(QtHostStart, WithoutAReachableDisplayTheHostSaysWhyAndTriesNoOtherPlatform)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openWith(nullptr), ::testing::ExitedWithCode(1), "DISPLAY is not set");
    EXPECT_EXIT(openWith(":65000"), ::testing::ExitedWithCode(1), "cannot open the X display \":65000\"");
}

LRESULT plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

// Shows a window on the server, kills the server and runs the message loop; ends with 3 if the loop ends.
[[noreturn]] void loseTheDisplay(XServer& server)
{
    setenv("DISPLAY", server.display().c_str(), 1);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::string error;
    const auto host = platform::QtHost::open(argc, argv, error);
    if (!host)
        std::_Exit(0);
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &plainProcedure;
    windowClass.lpszClassName = "Doomed";
    RegisterClass(&windowClass);
    CreateWindowEx(0, "Doomed", "doomed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr, nullptr,
                   nullptr);
    server.kill();
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0) > 0)
        DispatchMessage(&message);
    std::_Exit(3);
}

TEST(QtHostStart, TheMessageLoopEndsWhenTheDisplayDies)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    XServer server;
    std::string error;
    if (!server.start(error))
        GTEST_SKIP() << error;
    EXPECT_EXIT(
        loseTheDisplay(server), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "X11 connection broke|connection to the X display was lost");
}

} // namespace
} // namespace ardevorz::testing
