#pragma once
// Basic types of the window system: integer widths, handles, rectangles, points and the records its calls exchange.
// Handles are pointer-sized opaque values; they identify live objects only and are never written to files.

#include <cstddef>
#include <cstdint>

#include "platform/base/error_codes.h"

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using BOOL = int;
using ATOM = uint16_t;
using COLORREF = uint32_t; // 0x00BBGGRR
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handle types. A window handle carries a generation, so a handle of a destroyed window never names a later
// window that reuses its slot.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HICON__;
using HICON = HICON__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;

// Graphic objects share one base so that DeleteObject and SelectObject take any of them (platform/window/gdi.h).
namespace platform
{
struct GdiObject;
struct BrushObject;
struct PenObject;
struct FontObject;
struct RegionObject;
struct CursorObject;
struct BitmapObject;
struct DeviceContext;
} // namespace platform
using HGDIOBJ = platform::GdiObject*;
using HBRUSH = platform::BrushObject*;
using HPEN = platform::PenObject*;
using HFONT = platform::FontObject*;
using HRGN = platform::RegionObject*;
using HCURSOR = platform::CursorObject*;
using HBITMAP = platform::BitmapObject*;
using HDC = platform::DeviceContext*;

struct POINT
{
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;
};

// Right and bottom are exclusive. A rectangle whose right is not above its left (or bottom above top) is empty.
struct RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    // Key messages: the character the host's layout gives for the key (TranslateMessage posts it); else 0.
    DWORD lPrivate = 0;
};

struct WNDCLASS
{
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

struct CREATESTRUCT
{
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WINDOWPOS
{
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

struct NCCALCSIZE_PARAMS
{
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

struct STYLESTRUCT
{
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

struct MINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT
{
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition; // screen coordinates for top-level windows, parent client coordinates for child windows
};

struct PAINTSTRUCT
{
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

struct MONITORINFO
{
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// Word and parameter packing. Coordinates in a parameter are signed 16-bit values.
constexpr WORD LOWORD(uintptr_t value)
{
    return WORD(value & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t value)
{
    return WORD((value >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(uintptr_t value)
{
    return BYTE(value & 0xFF);
}
constexpr BYTE HIBYTE(uintptr_t value)
{
    return BYTE((value >> 8) & 0xFF);
}
constexpr DWORD MAKELONG(WORD low, WORD high)
{
    return DWORD(low) | (DWORD(high) << 16);
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return WPARAM(MAKELONG(low, high));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    return LPARAM(MAKELONG(low, high));
}
constexpr LRESULT MAKELRESULT(WORD low, WORD high)
{
    return LRESULT(MAKELONG(low, high));
}
constexpr int GET_X_LPARAM(LPARAM value)
{
    return int(SHORT(LOWORD(uintptr_t(value))));
}
constexpr int GET_Y_LPARAM(LPARAM value)
{
    return int(SHORT(HIWORD(uintptr_t(value))));
}
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM value)
{
    return SHORT(HIWORD(value));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM value)
{
    return LOWORD(value);
}

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF color)
{
    return BYTE(color & 0xFF);
}
constexpr BYTE GetGValue(COLORREF color)
{
    return BYTE((color >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF color)
{
    return BYTE((color >> 16) & 0xFF);
}

// Integer resource names (cursors) travel in a name pointer.
inline const char* MAKEINTRESOURCE(WORD id)
{
    return reinterpret_cast<const char*>(uintptr_t(id));
}
inline bool IS_INTRESOURCE(const char* name)
{
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

// The last error of the calling thread, set by the calls that document it.
DWORD GetLastError();
void SetLastError(DWORD error);
