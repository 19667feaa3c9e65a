#pragma once
// A fixture for tests of the window system on the memory host: the host is installed for each test, a stall fails
// the test, and two window classes log every message their windows receive and can answer chosen ones.

#include "platform/window/api.h"
#include "platform/window/memory_host.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace ardevorz::testing
{

struct LoggedMessage
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public ::testing::Test
{
public:
    // Class "TestWindow" has style 0; "TestDoubleClicks" has CS_DBLCLKS.
    static constexpr const char* plainClass = "TestWindow";
    static constexpr const char* doubleClickClass = "TestDoubleClicks";

    WindowTest()
    {
        current() = this;
        host.setStallHandler([](const char* reason) { ADD_FAILURE() << "stall: " << reason; });
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &WindowTest::procedure;
        windowClass.lpszClassName = plainClass;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        RegisterClass(&windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpszClassName = doubleClickClass;
        RegisterClass(&windowClass);
    }
    ~WindowTest() override { current() = nullptr; }

    HWND createTop(RECT rect, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, DWORD exStyle = 0, HWND owner = nullptr,
                   const char* className = plainClass)
    {
        return CreateWindowEx(exStyle, className, "top", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
    }

    HWND createChild(HWND parent, RECT rect, DWORD style = WS_CHILD | WS_VISIBLE, int id = 0,
                     const char* className = plainClass)
    {
        return CreateWindowEx(0, className, "child", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    }

    // Retrieves and dispatches everything waiting, paints included (a paint that is never validated stops it).
    void pump(int limit = 1000)
    {
        MSG message;
        while (limit-- > 0 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }

    std::vector<UINT> messagesOf(HWND window) const
    {
        std::vector<UINT> result;
        for (const LoggedMessage& logged : log)
            if (logged.window == window)
                result.push_back(logged.message);
        return result;
    }

    // Only the logged messages among `interesting`, in order, for any window.
    std::vector<std::pair<HWND, UINT>> sequence(std::initializer_list<UINT> interesting) const
    {
        std::vector<std::pair<HWND, UINT>> result;
        for (const LoggedMessage& logged : log)
            for (UINT message : interesting)
                if (logged.message == message)
                    result.emplace_back(logged.window, logged.message);
        return result;
    }

    const LoggedMessage* last(HWND window, UINT message) const
    {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->window == window && it->message == message)
                return &*it;
        return nullptr;
    }

    // The pixel at a client point of a window, read from its top-level raster.
    QRgb pixel(HWND window, int x, int y) const
    {
        QPoint origin;
        const QImage* raster = platform::windowRaster(window, &origin);
        POINT client{x, y};
        ClientToScreen(window, &client);
        RECT rect;
        GetWindowRect(window, &rect);
        const QPoint at = origin + QPoint(client.x - rect.left, client.y - rect.top);
        return raster && raster->rect().contains(at) ? raster->pixel(at) & 0xFFFFFF : 0xDEADBEEF;
    }

    platform::MemoryHost host;
    std::vector<LoggedMessage> log;
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

private:
    static WindowTest*& current()
    {
        static WindowTest* test = nullptr;
        return test;
    }

    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        WindowTest* test = current();
        if (!test)
            return DefWindowProc(window, message, wParam, lParam);
        test->log.push_back(LoggedMessage{window, message, wParam, lParam});
        if (test->handler)
            if (const auto answer = test->handler(window, message, wParam, lParam))
                return *answer;
        return DefWindowProc(window, message, wParam, lParam);
    }
};

} // namespace ardevorz::testing
