// Tiling and cascading: the rectangles, and the windows that take them.

#include "platform/window/mdi/arrange.h"

#include "platform/window/mdi/client.h"
#include "platform/window/mdi/mdi.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace platform::mdi
{

namespace
{

// The i-th of `parts` equal shares of `length` starting at `origin`; the shares together fill it exactly.
std::pair<int, int> share(int origin, int length, int parts, int index)
{
    const auto at = [&](int i) { return origin + int(int64_t(length) * i / parts); };
    return {at(index), at(index + 1) - at(index)};
}

} // namespace

std::vector<QRect> tileRects(int count, const QRect& area, bool horizontal)
{
    std::vector<QRect> rects;
    if (count <= 0)
        return rects;
    const int lines = count <= 3 ? count : int(std::ceil(std::sqrt(double(count))));
    const int across = std::max(0, horizontal ? area.height() : area.width());
    const int along = std::max(0, horizontal ? area.width() : area.height());
    const int originAcross = horizontal ? area.top() : area.left();
    const int originAlong = horizontal ? area.left() : area.top();
    for (int line = 0; line < lines; ++line)
    {
        // The last lines take one window more when the count does not divide evenly.
        const int inLine = count / lines + (line >= lines - count % lines ? 1 : 0);
        const auto [acrossAt, acrossSize] = share(originAcross, across, lines, line);
        for (int i = 0; i < inLine; ++i)
        {
            const auto [alongAt, alongSize] = share(originAlong, along, inLine, i);
            rects.push_back(horizontal ? QRect(alongAt, acrossAt, alongSize, acrossSize)
                                       : QRect(acrossAt, alongAt, acrossSize, alongSize));
        }
    }
    return rects;
}

std::vector<QRect> cascadeRects(int count, const QRect& area, int step)
{
    std::vector<QRect> rects;
    const QSize size(std::max(0, area.width() * 3 / 4), std::max(0, area.height() * 3 / 4));
    int offset = 0;
    for (int i = 0; i < count; ++i)
    {
        if (offset > 0 && (offset + size.width() > area.width() || offset + size.height() > area.height()))
            offset = 0;
        rects.emplace_back(area.topLeft() + QPoint(offset, offset), size);
        offset += step;
    }
    return rects;
}

} // namespace platform::mdi

namespace
{

using namespace platform::mdi;

// The windows to arrange (all of the parent's, or those of `kids` that are its), top of the z-order first.
std::vector<HWND> windowsToArrange(HWND parent, UINT how, UINT count, const HWND* kids)
{
    const std::unordered_set<HWND> named =
        kids != nullptr ? std::unordered_set<HWND>(kids, kids + count) : std::unordered_set<HWND>();
    std::vector<HWND> windows;
    for (HWND window = parent != nullptr ? GetWindow(parent, GW_CHILD) : GetTopWindow(nullptr); window != nullptr;
         window = GetWindow(window, GW_HWNDNEXT))
    {
        if (kids != nullptr && named.count(window) == 0)
            continue;
        if (!(GetWindowLongPtr(window, GWL_STYLE) & WS_VISIBLE) || IsIconic(window))
            continue;
        if ((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(window))
            continue;
        windows.push_back(window);
    }
    return windows;
}

// The parent's client area, less the rows its minimized children take; the work area for top-level windows.
QRect areaOf(HWND parent, const RECT* rect)
{
    if (rect != nullptr)
        return QRect(rect->left, rect->top, std::max(0, int(rect->right - rect->left)),
                     std::max(0, int(rect->bottom - rect->top)));
    if (parent == nullptr)
    {
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        return QRect(work.left, work.top, work.right - work.left, work.bottom - work.top);
    }
    RECT client{};
    GetClientRect(parent, &client);
    int minimized = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (IsIconic(child) && (GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE))
            ++minimized;
    int bottom = client.bottom;
    if (minimized > 0)
    {
        const int perRow = std::max(1, int(client.right) / GetSystemMetrics(SM_CXMINIMIZED));
        const int rows = (minimized + perRow - 1) / perRow;
        bottom = std::max(0, bottom - rows * GetSystemMetrics(SM_CYMINIMIZED));
    }
    return QRect(0, 0, client.right, bottom);
}

WORD arrange(HWND parent, const std::vector<HWND>& windows, const std::vector<QRect>& rects)
{
    std::optional<DeferScrollBars> defer;
    if (parent != nullptr && isClient(parent))
        defer.emplace(parent);
    WORD arranged = 0;
    for (size_t i = 0; i < windows.size(); ++i)
    {
        if (!IsWindow(windows[i]))
            continue;
        if (IsZoomed(windows[i]))
            ShowWindow(windows[i], SW_SHOWNOACTIVATE);
        const QRect& r = rects[i];
        SetWindowPos(windows[i], nullptr, r.left(), r.top(), r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        ++arranged;
    }
    return arranged;
}

} // namespace

WORD TileWindows(HWND parent, UINT how, const RECT* rect, UINT count, const HWND* kids)
{
    if (parent != nullptr && !IsWindow(parent))
        return 0;
    const std::vector<HWND> windows = windowsToArrange(parent, how, count, kids);
    return arrange(parent, windows,
                   tileRects(int(windows.size()), areaOf(parent, rect), (how & MDITILE_HORIZONTAL) != 0));
}

WORD CascadeWindows(HWND parent, UINT how, const RECT* rect, UINT count, const HWND* kids)
{
    if (parent != nullptr && !IsWindow(parent))
        return 0;
    // The window at the back comes first, so the front window stays in front, furthest down the run.
    std::vector<HWND> windows = windowsToArrange(parent, how, count, kids);
    std::reverse(windows.begin(), windows.end());
    return arrange(parent, windows,
                   cascadeRects(int(windows.size()), areaOf(parent, rect),
                                GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME)));
}
