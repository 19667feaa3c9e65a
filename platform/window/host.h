#pragma once
// The host under the window system: it shows top-level surfaces, presents their rasters, reads input and live
// key and pointer state, knows the screens, the cursor and a text clipboard slot, and waits for events, a deadline
// or a watched file descriptor. The window system keeps every policy; a host only reports and obeys.
// A host is installed on the thread that will own the message queue; uninstalling destroys every window and class.

#include "platform/window/types.h"

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct IDataObject;

namespace platform
{

using SurfaceId = uint64_t;

// How a top-level window wants to be shown by the host.
enum class SurfaceKind
{
    Normal,     // a decorated window with caption
    Dialog,     // a decorated window without minimize and maximize
    Tool,       // WS_EX_TOOLWINDOW
    Popup,      // no caption: undecorated
    FullScreen, // covers its screen
    Menu,       // menus and tool tips: never takes the focus
};

struct SurfaceDesc
{
    HWND window = nullptr;
    SurfaceKind kind = SurfaceKind::Normal;
    QRect geometry; // the window rectangle in screen coordinates
    QRect client;   // the client rectangle in screen coordinates
    SurfaceId owner = 0;
    bool topMost = false;
    bool sizable = false;
    std::string title;
};

enum class SurfaceState
{
    Hidden,
    Normal,
    Minimized,
    Maximized,
};

struct ScreenInfo
{
    QRect geometry;
    QRect workArea;
    bool primary = false;
};

// Input the host read, in screen coordinates and host time (milliseconds of now()).
struct InputEvent
{
    enum class Kind
    {
        MouseMove,
        ButtonDown, // button: VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
        ButtonUp,
        Wheel, // delta: multiples of 120 away from the user
        HorizontalWheel,
        KeyDown, // virtualKey, scanCode, extended, character (the layout's character, 0 for none)
        KeyUp,
    };
    Kind kind = Kind::MouseMove;
    POINT point;
    int button = 0;
    int delta = 0;
    int virtualKey = 0;
    int scanCode = 0;
    bool extended = false;
    char32_t character = 0;
    uint64_t time = 0;
};

// A drag as a host runs it: `offers` (MIME type and bytes, taken at the start) go to other programs, `own` goes to
// this program's targets; `queryContinue` (escape pressed, MK_ key state) is asked when the keys or buttons change
// and may answer DRAGDROP_S_CANCEL; `drain` runs the window system's pending messages while the drag goes on.
struct DragRun
{
    IDataObject* own = nullptr;
    std::vector<std::pair<std::string, std::string>> offers;
    DWORD allowed = 0;
    std::function<int32_t(BOOL escape, DWORD keyState)> queryContinue;
    std::function<void()> drain;
};

class Host
{
public:
    virtual ~Host() = default;

    // Milliseconds of a monotonic clock.
    virtual uint64_t now() = 0;
    // The calling thread waits; a fake clock just moves on.
    virtual void sleep(uint32_t milliseconds);

    // Surfaces of top-level windows.
    virtual SurfaceId createSurface(const SurfaceDesc& desc) = 0;
    virtual void destroySurface(SurfaceId surface) = 0;
    virtual void setSurfaceGeometry(SurfaceId surface, const QRect& geometry, const QRect& client) = 0;
    virtual void setSurfaceState(SurfaceId surface, SurfaceState state, bool activate) = 0;
    virtual void setSurfaceTitle(SurfaceId surface, const std::string& title) = 0;
    virtual void setSurfaceTopMost(SurfaceId surface, bool topMost) = 0;
    virtual void setSurfaceMask(SurfaceId surface, const std::optional<QRegion>& mask) = 0; // window coordinates
    virtual void setSurfaceOpacity(SurfaceId surface, double opacity) = 0;
    // The shown surfaces from top to bottom, after any change of the z-order.
    virtual void restackSurfaces(const std::vector<SurfaceId>& topFirst) = 0;
    virtual void activateSurface(SurfaceId surface) = 0;
    // The raster changed inside `dirty` (window coordinates); the raster covers the window rectangle.
    virtual void present(SurfaceId surface, const QImage& raster, const QRegion& dirty) = 0;
    // The frame a window manager draws for surfaces of a kind, inside their window rectangle: the window system
    // leaves it out of the client area and does not draw it. A guess until hostSurfaceFramed tells a surface's own.
    virtual QMargins decoration(SurfaceKind) { return QMargins(); }
    // The user moves (hit HTCAPTION) or sizes (hit HTLEFT ... HTBOTTOMRIGHT) the surface with the window manager's
    // own interaction; its moves come back through hostSurfaceMoved. False leaves it to the window system's loop.
    virtual bool beginMoveSize(SurfaceId, LRESULT /*hit*/) { return false; }

    // Pointer and keys: live state, with the "pressed since the last query" bit of GetAsyncKeyState.
    virtual POINT cursorPos() = 0;
    virtual void setCursorPos(POINT point) = 0;
    virtual SHORT asyncKeyState(int virtualKey) = 0;
    virtual void setCapture(SurfaceId surface) = 0; // 0 releases
    virtual void setCursor(HCURSOR cursor) = 0;     // null: no cursor
    virtual void showCursor(bool show) = 0;
    virtual UINT doubleClickTime() = 0;

    // The keyboard layout.
    virtual int toUnicode(UINT virtualKey, UINT scanCode, const BYTE* state256, char32_t* out, int size) = 0;
    virtual SHORT vkKeyScan(char32_t character) = 0;

    // Screens, the primary one first.
    virtual std::vector<ScreenInfo> screens() = 0;

    // The text slot of the clipboard (UTF-8).
    virtual std::optional<std::string> clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // The clipboard by MIME type: the types offered now, the bytes of one (null when it is not offered or is larger
    // than a transfer may be), offering several types at once as this program's, and who owns it. Releasing gives
    // up only this program's ownership: data another program owns stays.
    virtual std::vector<std::string> clipboardTypes() = 0;
    virtual std::optional<std::string> clipboardData(const std::string& mimeType) = 0;
    virtual void setClipboardOffers(const std::vector<std::pair<std::string, std::string>>& offers) = 0;
    virtual bool ownsClipboard() = 0;
    virtual void releaseClipboard() = 0;
    // A drag that other programs can take, run by the host when it can reach them (null: the window system runs
    // its own loop over this program's targets). The answer is the effect of the drop, DROPEFFECT_NONE when
    // cancelled or refused.
    virtual std::optional<DWORD> runDrag(const DragRun&) { return std::nullopt; }

    // Events. dispatchPending hands everything already read to the window system (the host* calls below) on the
    // owning thread. wait blocks until an event, the deadline (now() milliseconds), a watched descriptor or wake();
    // it answers false when nothing can ever arrive.
    virtual void watchDescriptor(int fd, bool watch) = 0;
    virtual void dispatchPending() = 0;
    virtual bool wait(std::optional<uint64_t> deadline) = 0;
    virtual void wake() = 0; // any thread
};

// Installing makes the host the window system's and the calling thread the owner of the queue.
void installHost(Host& host);
void uninstallHost();
Host* currentHost();

// What hosts report (owning thread, from dispatchPending or wait).
void hostInput(const InputEvent& event);
void hostSurfaceMoved(SurfaceId surface, const QRect& geometry); // the user or the window manager moved or sized it
// The window manager framed a surface (or changed its frame): its decoration and window rectangle now.
void hostSurfaceFramed(SurfaceId surface, const QMargins& decoration, const QRect& geometry);
void hostCloseRequested(SurfaceId surface);                    // becomes WM_SYSCOMMAND SC_CLOSE
void hostApplicationActivated(bool active, SurfaceId surface); // another program took or gave back the focus
void hostExposed(SurfaceId surface, const QRegion& region);    // present again (the raster is unchanged)
void hostDescriptorReady(int fd);
void hostScreensChanged(); // sends WM_DISPLAYCHANGE to the top-level windows

// A file descriptor the queue watches; the callback runs on the owning thread while messages are waited for or
// peeked, whenever the descriptor is readable. Replaces an earlier callback for the same descriptor.
void watchDescriptor(int fd, std::function<void(int fd)> onReadable);
void unwatchDescriptor(int fd);

// Hooks that built-in services (child controls, menus, MDI) put in front of DefWindowProc's own handling. A hook
// that answers true has handled the message and set the result.
using DefWindowProcHook = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT* result);
void addDefWindowProcHook(DefWindowProcHook hook);
void removeDefWindowProcHook(DefWindowProcHook hook);
// The rest of DefWindowProc for a message, with `hook` stepping aside for it: a hook that adds to the default
// handling (drawing over the frame, say) calls it from inside itself.
LRESULT defWindowProcWithout(DefWindowProcHook hook, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
