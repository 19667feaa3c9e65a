#include "platform/window/controls/tooltip.h"

#include "platform/window/api.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_state.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace platform
{

namespace
{

constexpr UINT_PTR initialTimer = 1;
constexpr UINT_PTR popTimer = 2;
constexpr int popFactor = 10;
constexpr int paddingX = 4;
constexpr int paddingY = 2;
constexpr int belowPointer = 20; // below the pointer's arrow

struct Tool
{
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect;
    std::string text;
};

struct ToolTip
{
    std::vector<Tool> tools;
    bool active = true;
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF textColor = GetSysColor(COLOR_INFOTEXT);
    HFONT fontHandle = nullptr;
    QFont font = controls::controlFont(nullptr);
    // The tool the pointer is in, while there is one.
    bool inTool = false;
    HWND toolWindow = nullptr;
    UINT_PTR toolId = 0;
    bool shown = false;
    bool suppressed = false; // after a press or the pop-up time, until the pointer leaves the tool
    POINT pointer;           // screen position of the last relayed message
    QString shownText;
};

controls::ControlStates<ToolTip>& toolTips()
{
    static controls::ControlStates<ToolTip> states;
    return states;
}

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_STYLE));
}

const Tool* currentTool(const ToolTip& t)
{
    if (!t.inTool)
        return nullptr;
    for (const Tool& tool : t.tools)
        if (tool.window == t.toolWindow && tool.id == t.toolId)
            return &tool;
    return nullptr;
}

const Tool* toolAt(const ToolTip& t, POINT screen)
{
    for (const Tool& tool : t.tools)
    {
        if (!IsWindow(tool.window))
            continue;
        POINT local = screen;
        ScreenToClient(tool.window, &local);
        if (PtInRect(&tool.rect, local))
            return &tool;
    }
    return nullptr;
}

bool mayShow(HWND window, const ToolTip& t, const Tool& tool)
{
    if (!t.active || tool.text.empty())
        return false;
    if (styleOf(window) & TTS_ALWAYSTIP)
        return true;
    const HWND active = GetActiveWindow();
    return active != nullptr && active == GetAncestor(tool.window, GA_ROOT);
}

QString shownText(HWND window, const std::string& text)
{
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (styleOf(window) & TTS_NOPREFIX)
        return shown;
    shown = shown.left(shown.indexOf(QLatin1Char('\t')));
    QString stripped;
    for (qsizetype i = 0; i < shown.size(); ++i)
    {
        if (shown[i] == QLatin1Char('&'))
        {
            if (++i >= shown.size())
                break;
        }
        stripped += shown[i];
    }
    return stripped;
}

void hide(HWND window, ToolTip& t)
{
    KillTimer(window, popTimer);
    if (!t.shown)
        return;
    t.shown = false;
    ShowWindow(window, SW_HIDE);
}

void show(HWND window, ToolTip& t, const Tool& tool)
{
    t.shownText = shownText(window, tool.text);
    const QFontMetrics metrics(t.font);
    const QStringList lines = t.shownText.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    width += 2 * (paddingX + 1);
    const int height = int(lines.size()) * metrics.lineSpacing() + 2 * (paddingY + 1);
    int x = t.pointer.x;
    int y = t.pointer.y + belowPointer;
    MONITORINFO monitor;
    if (GetMonitorInfo(MonitorFromPoint(t.pointer, MONITOR_DEFAULTTONEAREST), &monitor))
    {
        x = std::max<int>(monitor.rcWork.left, std::min<int>(x, monitor.rcWork.right - width));
        if (y + height > monitor.rcWork.bottom)
            y = t.pointer.y - height;
        y = std::max<int>(monitor.rcWork.top, y);
    }
    t.shown = true;
    SetWindowPos(window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window, nullptr, FALSE);
    SetTimer(window, popTimer, GetDoubleClickTime() * popFactor, nullptr);
}

void leaveTool(HWND window, ToolTip& t)
{
    hide(window, t);
    KillTimer(window, initialTimer);
    t.inTool = false;
    t.suppressed = false;
}

void relay(HWND window, ToolTip& t, const MSG& message)
{
    if (!IsWindow(message.hwnd))
        return;
    POINT screen{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    ClientToScreen(message.hwnd, &screen);
    t.pointer = screen;
    const Tool* tool = toolAt(t, screen);
    const bool same = tool && t.inTool && tool->window == t.toolWindow && tool->id == t.toolId;
    if (!same)
    {
        leaveTool(window, t);
        if (tool != nullptr)
        {
            t.inTool = true;
            t.toolWindow = tool->window;
            t.toolId = tool->id;
            if (mayShow(window, t, *tool))
                SetTimer(window, initialTimer, GetDoubleClickTime(), nullptr);
        }
    }
    if (message.message != WM_MOUSEMOVE && t.inTool)
    {
        // A press takes the tip away until the pointer leaves the tool.
        hide(window, t);
        KillTimer(window, initialTimer);
        t.suppressed = true;
    }
}

void paint(HWND window, const ToolTip& t)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc != nullptr)
    {
        RECT client;
        GetClientRect(window, &client);
        const QRect rect = controls::toQRect(client);
        controls::paintOn(dc,
                          [&](QPainter& painter)
                          {
                              const QColor text = toQColor(t.textColor);
                              painter.fillRect(rect, toQColor(t.background));
                              painter.setPen(text);
                              painter.drawRect(rect.adjusted(0, 0, -1, -1));
                              painter.setFont(t.font);
                              const QFontMetrics metrics(t.font);
                              int y = paddingY + 1 + metrics.ascent();
                              for (const QString& line : t.shownText.split(QLatin1Char('\n')))
                              {
                                  painter.drawText(QPoint(paddingX + 1, y), line);
                                  y += metrics.lineSpacing();
                              }
                          });
    }
    EndPaint(window, &ps);
}

LRESULT toolTipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        // A tip never takes the activation and stays above ordinary windows.
        SetWindowLongPtr(window, GWL_EXSTYLE,
                         GetWindowLongPtr(window, GWL_EXSTYLE) |
                             LONG_PTR(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE));
        toolTips().add(window, std::make_shared<ToolTip>());
        return DefWindowProc(window, message, wParam, lParam);
    }
    const std::shared_ptr<ToolTip> held = toolTips().find(window);
    if (!held)
        return DefWindowProc(window, message, wParam, lParam);
    ToolTip& t = *held;
    switch (message)
    {
        case WM_NCDESTROY:
            return toolTips().destroy(window, wParam, lParam);
        case WM_PAINT:
            paint(window, t);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_TIMER:
            if (wParam == initialTimer)
            {
                KillTimer(window, initialTimer);
                const Tool* tool = currentTool(t);
                if (tool != nullptr && !t.suppressed && mayShow(window, t, *tool))
                    show(window, t, *tool);
                return 0;
            }
            if (wParam == popTimer)
            {
                hide(window, t);
                t.suppressed = true;
                return 0;
            }
            break;
        case WM_SETFONT:
            t.fontHandle = reinterpret_cast<HFONT>(wParam);
            t.font = controls::controlFont(t.fontHandle);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(t.fontHandle);
        case TTM_ACTIVATE:
            t.active = wParam != 0;
            if (!t.active)
                leaveTool(window, t);
            return 0;
        case TTM_ADDTOOL:
        {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (info == nullptr)
                return FALSE;
            Tool tool{info->hwnd, info->uId, info->rect, info->lpszText ? info->lpszText : ""};
            const auto same =
                std::find_if(t.tools.begin(), t.tools.end(),
                             [&](const Tool& each) { return each.window == tool.window && each.id == tool.id; });
            if (same != t.tools.end())
                *same = std::move(tool);
            else
                t.tools.push_back(std::move(tool));
            return TRUE;
        }
        case TTM_DELTOOL:
        {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (info == nullptr)
                return 0;
            if (t.inTool && t.toolWindow == info->hwnd && t.toolId == info->uId)
                leaveTool(window, t);
            std::erase_if(t.tools, [&](const Tool& each) { return each.window == info->hwnd && each.id == info->uId; });
            return 0;
        }
        case TTM_RELAYEVENT:
        {
            const auto* relayed = reinterpret_cast<const MSG*>(lParam);
            if (relayed != nullptr && relayed->message >= WM_MOUSEMOVE && relayed->message <= WM_MBUTTONDBLCLK)
                relay(window, t, *relayed);
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return LRESULT(t.tools.size());
        case TTM_SETTIPBKCOLOR:
            t.background = COLORREF(wParam);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            t.textColor = COLORREF(wParam);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void registerToolTipClass()
{
    WNDCLASS windowClass;
    windowClass.style = CS_GLOBALCLASS | CS_SAVEBITS;
    windowClass.lpfnWndProc = toolTipProcedure;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = TOOLTIPS_CLASS;
    RegisterClass(&windowClass);
}

} // namespace platform
