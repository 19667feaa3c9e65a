#include "platform/window/controls/button.h"

#include "platform/window/api.h"
#include "platform/window/controls/control_state.h"

namespace platform
{

namespace
{

struct Button
{
    bool tracking = false; // the mouse holds the button
    bool spaceDown = false;
    bool pressed = false; // drawn pressed
};

controls::ControlStates<Button>& buttons()
{
    static controls::ControlStates<Button> states;
    return states;
}

// The owner draws at once, as the state changes.
void redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void setPressed(HWND window, Button& b, bool pressed)
{
    if (b.pressed == pressed)
        return;
    b.pressed = pressed;
    redraw(window);
}

void paint(HWND window, const Button& b)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HWND parent = GetParent(window);
    if (dc != nullptr && parent != nullptr)
    {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = UINT(GetDlgCtrlID(window));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (b.pressed ? ODS_SELECTED : 0) | (GetFocus() == window ? ODS_FOCUS : 0) |
                         (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
        item.hwndItem = window;
        item.hDC = dc;
        GetClientRect(window, &item.rcItem);
        SendMessage(parent, WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
    }
    EndPaint(window, &ps);
}

// The owner may destroy the button while it hears of the click; nothing of the button is used afterwards.
void clicked(HWND window)
{
    if (HWND parent = GetParent(window))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(window)), BN_CLICKED),
                    reinterpret_cast<LPARAM>(window));
}

bool inside(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (create == nullptr || (DWORD(create->style) & BS_TYPEMASK) != BS_OWNERDRAW)
            return FALSE;
        buttons().add(window, std::make_shared<Button>());
        return DefWindowProc(window, message, wParam, lParam);
    }
    const std::shared_ptr<Button> held = buttons().find(window);
    if (!held)
        return DefWindowProc(window, message, wParam, lParam);
    Button& b = *held;
    switch (message)
    {
        case WM_NCDESTROY:
            return buttons().destroy(window, wParam, lParam);
        case WM_PAINT:
            paint(window, b);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            if (GetFocus() != window)
                SetFocus(window);
            b.tracking = true;
            SetCapture(window);
            setPressed(window, b, true);
            return 0;
        case WM_MOUSEMOVE:
            if (b.tracking)
                setPressed(window, b, inside(window, lParam));
            return 0;
        case WM_LBUTTONUP:
        {
            if (!b.tracking)
                return 0;
            const bool click = inside(window, lParam);
            b.tracking = false;
            if (GetCapture() == window)
                ReleaseCapture();
            setPressed(window, b, false);
            if (click)
                clicked(window);
            return 0;
        }
        case WM_CAPTURECHANGED:
            if (b.tracking)
            {
                b.tracking = false;
                setPressed(window, b, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !b.tracking)
            {
                b.spaceDown = true;
                setPressed(window, b, true);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && b.spaceDown)
            {
                b.spaceDown = false;
                setPressed(window, b, false);
                clicked(window);
            }
            return 0;
        case WM_SETFOCUS:
            redraw(window);
            return 0;
        case WM_KILLFOCUS:
            b.spaceDown = false;
            if (b.tracking)
            {
                b.tracking = false;
                if (GetCapture() == window)
                    ReleaseCapture();
            }
            b.pressed = false;
            redraw(window);
            return 0;
        case WM_ENABLE:
            redraw(window);
            return 0;
        case WM_SETTEXT:
        {
            const LRESULT result = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, FALSE);
            return result;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void registerButtonClass()
{
    WNDCLASS windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = buttonProcedure;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = BUTTON_CLASS;
    RegisterClass(&windowClass);
}

} // namespace platform
