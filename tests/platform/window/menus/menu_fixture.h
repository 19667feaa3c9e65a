#pragma once
// A fixture for menu tests on the memory host: an owner window, a script of steps that run each time an open menu
// waits for input (WM_ENTERIDLE), and helpers to find entries on the screen and read their pixels.

#include "platform/window/menus/menu.h"
#include "tests/support/window_test.h"

#include <QGuiApplication>
#include <deque>
#include <functional>

namespace ardevorz::testing
{

class MenuTest : public WindowTest
{
protected:
    static constexpr const char* popupClass = "MenuPopupWindow";

    MenuTest()
    {
        // Text is measured and drawn with Qt's fonts, which want an application object.
        if (QCoreApplication::instance() == nullptr)
        {
            static int argc = 1;
            static char name[] = "platform_tests";
            static char* argv[] = {name, nullptr};
            static QGuiApplication application(argc, argv);
        }
    }

    void SetUp() override
    {
        owner = createTop(RECT{100, 100, 500, 400});
        SetActiveWindow(owner);
        SetFocus(owner);
        pump();
        handler = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
        {
            if (message == WM_ENTERIDLE && window == owner)
            {
                idlePopup = reinterpret_cast<HWND>(lParam);
                nextStep();
                return 0;
            }
            if (answer)
                return answer(window, message, wParam, lParam);
            return std::nullopt;
        };
    }

    // Runs the next scripted step. A menu still open when the script is used up fails the test and is closed.
    void nextStep()
    {
        if (steps.empty())
        {
            ADD_FAILURE() << "the menu is still open after the last step";
            host.pressKey(VK_ESCAPE);
            return;
        }
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
    }

    // Steps that press one key each.
    void keys(std::initializer_list<int> virtualKeys)
    {
        for (int key : virtualKeys)
            steps.push_back([this, key] { host.pressKey(key); });
    }

    // A menu with entries "&Open\tCtrl+O" (101), "&Save" (102), a separator and "E&xit" (103).
    HMENU fileMenu()
    {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 101, "&Open\tCtrl+O");
        AppendMenu(menu, MF_STRING, 102, "&Save");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, 103, "E&xit");
        return menu;
    }

    RECT entryRect(HMENU menu, UINT position)
    {
        RECT rect{};
        EXPECT_TRUE(GetMenuItemRect(owner, menu, position, &rect)) << "entry " << position;
        return rect;
    }

    static POINT centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

    // A pixel at a screen point of a top-level window's raster.
    QRgb screenPixel(HWND window, POINT screen) const
    {
        QPoint origin;
        const QImage* raster = platform::windowRaster(window, &origin);
        RECT rect{};
        GetWindowRect(window, &rect);
        const QPoint at = origin + QPoint(screen.x - rect.left, screen.y - rect.top);
        return raster && raster->rect().contains(at) ? raster->pixel(at) & 0xFFFFFF : 0xDEADBEEF;
    }

    // Whether any pixel of a screen rectangle of the window has the colour.
    bool anyPixel(HWND window, const RECT& rect, QRgb colour) const
    {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (screenPixel(window, POINT{x, y}) == colour)
                    return true;
        return false;
    }

    static QRgb rgbOf(int systemColour)
    {
        const COLORREF c = GetSysColor(systemColour);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
    }

    // The messages the owner got, of the kinds asked for, in order.
    std::vector<LoggedMessage> ownerMessages(std::initializer_list<UINT> kinds) const
    {
        std::vector<LoggedMessage> result;
        for (const LoggedMessage& logged : log)
            if (logged.window == owner && std::find(kinds.begin(), kinds.end(), logged.message) != kinds.end())
                result.push_back(logged);
        return result;
    }

    // Takes a posted command message out of the queue: its wParam, or -1 when none waits.
    int64_t takePosted(UINT message)
    {
        MSG posted;
        if (!PeekMessage(&posted, owner, message, message, PM_REMOVE))
            return -1;
        return int64_t(posted.wParam);
    }

    HWND owner = nullptr;
    HWND idlePopup = nullptr;
    std::deque<std::function<void()>> steps;
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer;
};

} // namespace ardevorz::testing
