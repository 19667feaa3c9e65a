// System metrics, the fixed system colours, screens and monitors, and rectangle helpers.

#include "platform/window/system.h"

#include <algorithm>
#include <array>

using namespace platform;
using namespace platform::detail;

namespace platform::detail
{

std::vector<ScreenInfo> screens()
{
    Host* host = state().host;
    std::vector<ScreenInfo> list = host ? host->screens() : std::vector<ScreenInfo>{};
    if (list.empty())
        list.push_back(ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), true});
    // The primary screen first.
    std::stable_partition(list.begin(), list.end(), [](const ScreenInfo& screen) { return screen.primary; });
    return list;
}

QRect workAreaFor(const QRect& rect)
{
    const auto list = screens();
    const ScreenInfo* best = &list.front();
    int bestArea = -1;
    for (const ScreenInfo& screen : list)
    {
        const QRect overlap = screen.geometry & rect;
        const int area = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
        if (area > bestArea)
        {
            bestArea = area;
            best = &screen;
        }
    }
    return best->workArea;
}

} // namespace platform::detail

namespace
{

QRect virtualScreen()
{
    QRect all;
    for (const ScreenInfo& screen : screens())
        all |= screen.geometry;
    return all;
}

HMONITOR monitorHandle(size_t index)
{
    return reinterpret_cast<HMONITOR>(uintptr_t(index + 1));
}

} // namespace

int GetSystemMetrics(int index)
{
    switch (index)
    {
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
        case SM_CXFOCUSBORDER:
        case SM_CYFOCUSBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 19;
        case SM_CYSMCAPTION:
            return 15;
        case SM_CXSIZE:
        case SM_CYSIZE:
        case SM_CXMENUSIZE:
        case SM_CYMENUSIZE:
            return 18;
        case SM_CXSMSIZE:
        case SM_CYSMSIZE:
            return 13;
        case SM_CXMIN:
        case SM_CXMINTRACK:
            return 112;
        case SM_CYMIN:
        case SM_CYMINTRACK:
            return 27;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        case SM_CXMINIMIZED:
            return 160;
        case SM_CYMINIMIZED:
            return 27;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK:
            return 13;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_SWAPBUTTON:
            return 0;
        case SM_CXSCREEN:
            return screens().front().geometry.width();
        case SM_CYSCREEN:
            return screens().front().geometry.height();
        case SM_CXFULLSCREEN:
            return screens().front().workArea.width();
        case SM_CYFULLSCREEN:
            return screens().front().workArea.height() - 19;
        case SM_CXMAXIMIZED:
            return screens().front().workArea.width() + 2 * 4;
        case SM_CYMAXIMIZED:
            return screens().front().workArea.height() + 2 * 4;
        case SM_CXMAXTRACK:
            return virtualScreen().width() + 2 * 4;
        case SM_CYMAXTRACK:
            return virtualScreen().height() + 2 * 4;
        case SM_XVIRTUALSCREEN:
            return virtualScreen().left();
        case SM_YVIRTUALSCREEN:
            return virtualScreen().top();
        case SM_CXVIRTUALSCREEN:
            return virtualScreen().width();
        case SM_CYVIRTUALSCREEN:
            return virtualScreen().height();
        case SM_CMONITORS:
            return int(screens().size());
        default:
            return 0;
    }
}

DWORD GetSysColor(int index)
{
    static constexpr std::array<COLORREF, COLOR_COUNT> colors = {
        RGB(200, 200, 200), // scroll bar
        RGB(58, 110, 165),  // background
        RGB(10, 36, 106),   // active caption
        RGB(128, 128, 128), // inactive caption
        RGB(212, 208, 200), // menu
        RGB(255, 255, 255), // window
        RGB(0, 0, 0),       // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(255, 255, 255), // caption text
        RGB(212, 208, 200), // active border
        RGB(212, 208, 200), // inactive border
        RGB(128, 128, 128), // application work space
        RGB(10, 36, 106),   // highlight
        RGB(255, 255, 255), // highlight text
        RGB(212, 208, 200), // button face
        RGB(128, 128, 128), // button shadow
        RGB(128, 128, 128), // grey text
        RGB(0, 0, 0),       // button text
        RGB(212, 208, 200), // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(64, 64, 64),    // 3D dark shadow
        RGB(212, 208, 200), // 3D light
        RGB(0, 0, 0),       // info text
        RGB(255, 255, 225), // info background
        RGB(181, 181, 181), // unused
        RGB(0, 0, 128),     // hot light
        RGB(166, 202, 240), // gradient active caption
        RGB(192, 192, 192), // gradient inactive caption
        RGB(10, 36, 106),   // menu highlight
        RGB(212, 208, 200), // menu bar
    };
    if (index < 0 || index >= COLOR_COUNT)
        return 0;
    return colors[size_t(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    return systemBrush(index);
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT)
{
    if (action != SPI_GETWORKAREA || !out)
        return FALSE;
    *static_cast<RECT*>(out) = toRECT(screens().front().workArea);
    return TRUE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const auto list = screens();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].geometry.contains(QPoint(point.x, point.y)))
            return monitorHandle(i);
    if (flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTONEAREST)
    {
        size_t best = 0;
        long bestDistance = -1;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const QRect& g = list[i].geometry;
            const long dx = std::max({long(g.left()) - point.x, 0L, long(point.x) - g.right()});
            const long dy = std::max({long(g.top()) - point.y, 0L, long(point.y) - g.bottom()});
            const long distance = dx * dx + dy * dy;
            if (bestDistance < 0 || distance < bestDistance)
            {
                bestDistance = distance;
                best = i;
            }
        }
        return monitorHandle(best);
    }
    return monitorHandle(0);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    if (!rect)
        return nullptr;
    const auto list = screens();
    const QRect area = toQRect(*rect);
    long bestArea = 0;
    size_t best = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const QRect overlap = list[i].geometry & area;
        const long size = overlap.isEmpty() ? 0 : long(overlap.width()) * overlap.height();
        if (size > bestArea)
        {
            bestArea = size;
            best = i;
        }
    }
    if (bestArea > 0)
        return monitorHandle(best);
    return MonitorFromPoint(POINT{rect->left, rect->top}, flags);
}

HMONITOR MonitorFromWindow(HWND handle, DWORD flags)
{
    RECT rect;
    if (!GetWindowRect(handle, &rect))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : monitorHandle(0);
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    const auto list = screens();
    const uintptr_t index = reinterpret_cast<uintptr_t>(monitor);
    if (!info || index == 0 || index > list.size())
        return FALSE;
    const ScreenInfo& screen = list[index - 1];
    info->rcMonitor = toRECT(screen.geometry);
    info->rcWork = toRECT(screen.workArea);
    info->dwFlags = screen.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC callback, LPARAM data)
{
    if (!callback)
        return FALSE;
    const auto list = screens();
    for (size_t i = 0; i < list.size(); ++i)
    {
        RECT rect = toRECT(list[i].geometry);
        if (clip)
        {
            RECT part;
            if (!IntersectRect(&part, &rect, clip))
                continue;
            rect = part;
        }
        if (!callback(monitorHandle(i), nullptr, &rect, data))
            break;
    }
    return TRUE;
}

// ---- Rectangles ----------------------------------------------------------------------------------------------

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL EqualRect(const RECT* rect1, const RECT* rect2)
{
    return rect1 && rect2 && *rect1 == *rect2 ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
               ? TRUE
               : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* destination, const RECT* rect1, const RECT* rect2)
{
    if (!destination || !rect1 || !rect2)
        return FALSE;
    const RECT result{std::max(rect1->left, rect2->left), std::max(rect1->top, rect2->top),
                      std::min(rect1->right, rect2->right), std::min(rect1->bottom, rect2->bottom)};
    if (IsRectEmpty(rect1) || IsRectEmpty(rect2) || IsRectEmpty(&result))
    {
        *destination = RECT{};
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* rect1, const RECT* rect2)
{
    if (!destination || !rect1 || !rect2)
        return FALSE;
    const bool empty1 = IsRectEmpty(rect1);
    const bool empty2 = IsRectEmpty(rect2);
    if (empty1 && empty2)
    {
        *destination = RECT{};
        return FALSE;
    }
    if (empty1)
        *destination = *rect2;
    else if (empty2)
        *destination = *rect1;
    else
        *destination = RECT{std::min(rect1->left, rect2->left), std::min(rect1->top, rect2->top),
                            std::max(rect1->right, rect2->right), std::max(rect1->bottom, rect2->bottom)};
    return TRUE;
}

BOOL SubtractRect(RECT* destination, const RECT* rect1, const RECT* rect2)
{
    // The rest of the first rectangle when the second cuts a whole side off it; else the first unchanged.
    if (!destination || !rect1 || !rect2)
        return FALSE;
    RECT result = *rect1;
    RECT overlap;
    if (IntersectRect(&overlap, rect1, rect2))
    {
        const bool fullWidth = overlap.left == rect1->left && overlap.right == rect1->right;
        const bool fullHeight = overlap.top == rect1->top && overlap.bottom == rect1->bottom;
        if (fullWidth && fullHeight)
            result = RECT{};
        else if (fullWidth && overlap.top == rect1->top)
            result.top = overlap.bottom;
        else if (fullWidth && overlap.bottom == rect1->bottom)
            result.bottom = overlap.top;
        else if (fullHeight && overlap.left == rect1->left)
            result.left = overlap.right;
        else if (fullHeight && overlap.right == rect1->right)
            result.right = overlap.left;
    }
    *destination = result;
    return IsRectEmpty(&result) ? FALSE : TRUE;
}
