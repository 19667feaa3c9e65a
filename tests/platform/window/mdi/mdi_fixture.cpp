#include "tests/platform/window/mdi/mdi_fixture.h"

#include "platform/window/paint.h"
#include "tests/support/gui_application.h"

#include <cstdlib>

namespace mdi_test
{

MdiTest*& MdiTest::self()
{
    static MdiTest* test = nullptr;
    return test;
}

MdiTest::MdiTest()
{
    ardevorz::testing::ensureGuiApplication();
    self() = this;
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = frameProcedure;
    windowClass.lpszClassName = frameClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
    RegisterClass(&windowClass);
    windowClass.lpfnWndProc = documentProcedure;
    windowClass.lpszClassName = documentClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    RegisterClass(&windowClass);
    frame = CreateWindowEx(0, frameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT create;
    client = CreateWindowEx(WS_EX_CLIENTEDGE, MDICLIENT_CLASS, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL | MDIS_ALLCHILDSTYLES, 0,
                            0, 0, 0, frame, reinterpret_cast<HMENU>(uintptr_t(1)), nullptr, &create);
    setClientSize(900, 600);
    pump();
    log.clear();
}

MdiTest::~MdiTest()
{
    self() = nullptr;
}

void MdiTest::setClientSize(int width, int height)
{
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, WS_CHILD, FALSE, WS_EX_CLIENTEDGE);
    rect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(frame, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
}

HWND MdiTest::document(RECT rect, DWORD style, const char* title, DWORD exStyle)
{
    return CreateWindowEx(WS_EX_MDICHILD | exStyle, documentClass, title, style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, client, nullptr, nullptr, nullptr);
}

HWND MdiTest::active() const
{
    return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
}

RECT MdiTest::placeOf(HWND window) const
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

POINT MdiTest::at(HWND window, int x, int y) const
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return POINT{rect.left + x, rect.top + y};
}

void MdiTest::drag(POINT from, POINT to)
{
    host.pressButton(VK_LBUTTON, from);
    host.moveMouse(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    host.moveMouse(to);
    host.releaseButton(VK_LBUTTON, to);
    pump();
}

QColor MdiTest::windowPixel(HWND window, int x, int y) const
{
    QPoint origin;
    const QImage* raster = platform::windowRaster(window, &origin);
    const QPoint point = origin + QPoint(x, y);
    if (raster == nullptr || !raster->rect().contains(point))
        return QColor();
    return QColor(raster->pixel(point));
}

LRESULT MdiTest::frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MdiTest* test = self();
    if (test == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    test->log.push_back({window, message, wParam, lParam});
    if (test->handler)
        if (const auto answer = test->handler(window, message, wParam, lParam))
            return *answer;
    return DefFrameProc(window, test->client, message, wParam, lParam);
}

LRESULT MdiTest::documentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MdiTest* test = self();
    if (test != nullptr)
    {
        test->log.push_back({window, message, wParam, lParam});
        if (test->handler)
            if (const auto answer = test->handler(window, message, wParam, lParam))
                return *answer;
    }
    return DefMDIChildProc(window, message, wParam, lParam);
}

bool near(const QColor& color, COLORREF expected, int tolerance)
{
    return std::abs(color.red() - GetRValue(expected)) <= tolerance &&
           std::abs(color.green() - GetGValue(expected)) <= tolerance &&
           std::abs(color.blue() - GetBValue(expected)) <= tolerance;
}

} // namespace mdi_test
