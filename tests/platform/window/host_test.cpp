// What the queue asks of its host: watched descriptors, surfaces that follow their windows, cursors, and the
// host's own reports.

#include "tests/support/window_test.h"

#include <thread>
#include <unistd.h>

using ardevorz::testing::WindowTest;

namespace
{

using HostTest = WindowTest;

TEST_F(HostTest, AReadableDescriptorRunsItsCallbackWhileMessagesAreAwaited)
{
    HWND frame = createTop(RECT{0, 0, 100, 100});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    platform::watchDescriptor(fds[0],
                              [frame](int fd)
                              {
                                  char byte = 0;
                                  if (read(fd, &byte, 1) == 1)
                                      PostMessage(frame, 1066, WPARAM(byte), 0);
                              });
    std::thread writer(
        [&]
        {
            const char byte = 7;
            EXPECT_EQ(write(fds[1], &byte, 1), 1);
        });
    MSG message;
    ASSERT_TRUE(GetMessage(&message, nullptr, 1066, 1066));
    writer.join();
    EXPECT_EQ(message.hwnd, frame);
    EXPECT_EQ(message.wParam, 7u);

    // Unwatched, the descriptor no longer wakes the queue.
    platform::unwatchDescriptor(fds[0]);
    const char byte = 8;
    ASSERT_EQ(write(fds[1], &byte, 1), 1);
    host.setStallTimeout(10);
    int stalls = 0;
    host.setStallHandler([&](const char*) { ++stalls; });
    EXPECT_FALSE(GetMessage(&message, nullptr, 1066, 1066));
    EXPECT_EQ(stalls, 1);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(HostTest, SurfacesFollowTheirWindows)
{
    HWND owner = createTop(RECT{10, 20, 210, 220});
    HWND tool =
        createTop(RECT{300, 20, 400, 120}, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, owner);
    const auto* surface = host.surface(tool);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->desc.kind, platform::SurfaceKind::Tool);
    EXPECT_EQ(surface->desc.owner, host.surfaceId(owner));
    EXPECT_TRUE(surface->desc.topMost);
    EXPECT_EQ(host.surface(owner)->desc.kind, platform::SurfaceKind::Normal);
    SetWindowText(tool, "Mixer");
    EXPECT_EQ(surface->desc.title, "Mixer");
    SetWindowLongPtr(tool, GWL_EXSTYLE, GetWindowLongPtr(tool, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(tool, 0, 127, LWA_ALPHA);
    EXPECT_NEAR(surface->opacity, 127 / 255.0, 1e-9);
    // No longer layered, it is opaque again; the top-most band follows SetWindowPos either way.
    SetWindowLongPtr(tool, GWL_EXSTYLE, GetWindowLongPtr(tool, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
    EXPECT_EQ(surface->opacity, 1.0);
    SetWindowPos(tool, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(surface->desc.topMost);
    SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(host.surface(owner)->desc.topMost);
    // The owned window went into the band with its owner and stays above it.
    EXPECT_TRUE(surface->desc.topMost);
    EXPECT_EQ(GetWindow(owner, GW_HWNDPREV), tool);

    // The host moved the window: the window follows without echoing it back.
    const platform::SurfaceId ownerSurface = host.surfaceId(owner);
    platform::hostSurfaceMoved(ownerSurface, QRect(50, 60, 300, 200));
    RECT rect;
    GetWindowRect(owner, &rect);
    EXPECT_EQ(rect, (RECT{50, 60, 350, 260}));
    platform::hostCloseRequested(ownerSurface);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, owner, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, SC_CLOSE);
    DestroyWindow(owner);
    EXPECT_EQ(host.surface(tool), nullptr);
}

TEST_F(HostTest, CursorsAndTheDisplayCounter)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    SetCursor(arrow);
    EXPECT_EQ(host.shownCursor(), arrow);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(host.cursorShown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(host.cursorShown());
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(0);
    HCURSOR own = platform::createCursor(image, QPoint(3, 4));
    EXPECT_EQ(SetCursor(own), arrow);
    EXPECT_TRUE(DestroyCursor(own));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_TRUE(DestroyCursor(arrow)); // shared: stays usable
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
}

TEST_F(HostTest, TheClassCursorIsSetOverTheClientArea)
{
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hCursor = LoadCursor(nullptr, IDC_CROSS);
    windowClass.lpszClassName = "CrossWindow";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(0, "CrossWindow", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    host.moveMouse(POINT{150, 150});
    EXPECT_EQ(host.shownCursor(), windowClass.hCursor);
    DestroyWindow(window);
}

} // namespace
