#pragma once
// The state of the window system that its source files share: the handle table, classes, window records, the queue,
// timers, activation, focus and capture. Not for callers outside platform/window.

#include "platform/window/api.h"
#include "platform/window/host.h"

#include <QImage>
#include <QRegion>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace platform::detail
{

struct WindowClass
{
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    std::vector<uint8_t> classExtra;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    ATOM atom = 0;
    int windows = 0;
};

struct Window
{
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    std::string text;
    std::vector<uint8_t> extra;

    Window* parent = nullptr;      // the desktop for top-level windows
    Window* owner = nullptr;       // top-level windows only
    std::vector<Window*> children; // top of the z-order first

    RECT window; // parent client coordinates (screen coordinates for top-level windows)
    RECT client; // parent client coordinates

    QRegion update;          // client coordinates
    bool erase = false;      // the update wants WM_ERASEBKGND
    bool frameDirty = false; // the non-client area wants WM_NCPAINT
    bool ncActive = false;   // the caption is drawn active

    // Top-level windows: the raster over the window rectangle, its part not yet presented, and the host surface.
    std::unique_ptr<QImage> raster;
    QRegion dirty;
    SurfaceId surface = 0;

    // Placement.
    RECT normal;
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    bool restoreMaximized = false;

    std::optional<QRegion> shape;       // window coordinates
    std::optional<QMargins> decoration; // the frame the host's window manager drew around the surface
    BYTE alpha = 255;
    COLORREF colorKey = 0;
    DWORD layeredFlags = 0;

    Window* lastActivePopup = nullptr;
    bool destroying = false;
    bool destroyed = false;
};

struct Timer
{
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    uint64_t due = 0;
    TIMERPROC procedure = nullptr;
};

struct QueueEntry
{
    MSG message;
    bool input = false;
    bool removed = false; // taken out from the middle; skipped until the queue is compacted
};

struct State
{
    Host* host = nullptr;
    std::thread::id owner;
    DWORD ownerThreadId = 0;

    // Handle table: a handle is (generation << 20) | slot. Slot writes happen under the queue mutex so that
    // other threads may check a handle while posting.
    struct Slot
    {
        std::unique_ptr<Window> window;
        uint64_t generation = 0;
    };
    std::vector<Slot> slotTable;
    std::deque<uint32_t> freeSlots;
    std::vector<std::unique_ptr<Window>> graveyard; // destroyed records kept until no call is running
    int callDepth = 0;

    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    Window* desktop = nullptr;

    std::mutex mutex; // guards `posted` and the slots
    std::deque<QueueEntry> posted;
    size_t removedEntries = 0;
    bool quit = false;
    int quitCode = 0;
    UINT statusSeen = 0;

    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;

    Window* active = nullptr;
    Window* focus = nullptr;
    Window* capture = nullptr;
    Window* activeBeforeLeaving = nullptr;
    bool applicationActive = false;
    bool altAlone = false;

    BYTE keyState[256] = {};   // as of the last input message retrieved
    BYTE inputState[256] = {}; // as of the last input event translated
    DWORD messageTime = 0;
    POINT messagePos;

    struct Click
    {
        HWND window = nullptr;
        UINT message = 0;
        uint64_t time = 0;
        POINT point;
    } lastClick;

    std::vector<std::unique_ptr<DeviceContext>> contexts;
    std::map<int, std::function<void(int)>> descriptors;
    HCURSOR cursor = nullptr;
    int cursorCount = 0;
    bool hostMoving = false; // a geometry change reported by the host is not echoed back to it
};

State& state();

// The calling thread owns the queue and a host is installed; otherwise the last error is set.
bool onOwnerThread();
// The live window a handle names on the owning thread, or null (with the last error set).
Window* lookup(HWND handle);
// Same, without touching the last error (for handles that may well be null).
Window* find(HWND handle);
bool isLive(HWND handle); // any thread; takes the queue mutex

// Calls a procedure of a window and keeps records alive while any call runs.
LRESULT callProcedure(WNDPROC procedure, Window* window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT send(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
void releaseGraveyard();
bool runDefWindowProcHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Relations and coordinates.
Window* root(Window* window); // the top-level ancestor
bool isTopLevel(const Window* window);
bool isAncestor(const Window* ancestor, const Window* window); // ancestor or the window itself
bool isVisible(const Window* window);                          // it and all its ancestors
QPoint screenOffset(const Window* window);                     // screen position of the window's client origin's parent
QPoint windowOrigin(const Window* window);                     // window top-left in its top-level raster
QPoint clientOrigin(const Window* window);                     // client top-left in its top-level raster
RECT screenWindowRect(const Window* window);
RECT screenClientRect(const Window* window);
QRect toQRect(const RECT& rect);
RECT toRECT(const QRect& rect);

// Windows in one walk: top-level windows from the top, each followed by its descendants (parents first).
void forEachWindow(const std::function<bool(Window*)>& visit);

// Painting (paint.cpp).
void invalidate(Window* window, const QRegion& clientRegion, bool erase, bool allChildren, bool noChildren);
void invalidateFrame(Window* window);
QRegion visibleRegion(const Window* window, bool clientOnly); // top-level raster coordinates
void resizeRaster(Window* topLevel);
void forgetContexts(Window* window);

// Activation and focus (window.cpp).
void activate(Window* window, WORD how);
void activateOther(Window* leaving);
Window* enabledPopup(Window* owner);
void setFocus(Window* window);
void restack(Window* window, HWND insertAfter);
void syncSurfaceStack();
bool setWindowPos(Window* window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// Non-client geometry shared by AdjustWindowRectEx, WM_NCCALCSIZE, WM_NCHITTEST and WM_NCPAINT.
struct FrameInsets
{
    QMargins decoration; // drawn by the host's window manager, outside everything else; replaces border and caption
    int border = 0;      // each side
    int caption = 0;     // above the client, inside the border
    int menu = 0;
    int edge = 0; // client edge, each side
};
FrameInsets frameInsets(DWORD style, DWORD exStyle, bool menu);
FrameInsets frameInsetsOf(const Window* window); // with the decoration the host reported for the window's surface

// The menus (platform/window/menus) measure and draw the menu bar in the menu strip: the bar wraps into as many rows
// as a window `width` pixels wide inside its border needs. Without them the strip is one empty row.
struct MenuBarService
{
    int (*height)(HWND window, int width) = nullptr;
    void (*paint)(HWND window, HDC dc, const RECT& strip) = nullptr;
};
void setMenuBarService(const MenuBarService& service);
const MenuBarService& menuBarService();

// The queue (queue.cpp).
void translateInput(const InputEvent& event);
void purgeMessages(HWND window);
void dropTimers(HWND window);
void clearInputTracking(Window* window);

// Graphic objects (gdi.cpp).
bool isLiveObject(HGDIOBJ object);
HBRUSH systemBrush(int index);

// Screens (metrics.cpp).
std::vector<ScreenInfo> screens();
QRect workAreaFor(const QRect& rect);

} // namespace platform::detail
