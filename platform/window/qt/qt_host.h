#pragma once
// The host on a real X11 display, through Qt's xcb platform: a QWindow with a backing store per top-level surface,
// Qt's events turned into the layer's input, live key and pointer state asked of the X server, key symbols mapped
// to virtual keys, and the window manager's frame counted in the window rectangle. Only X11 is used (XWayland
// works): the layer relies on global positions and pointer warping, which Wayland forbids.

#include "platform/window/host.h"

#include <QMargins>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>

class QAbstractEventDispatcher;
class QEvent;
class QGuiApplication;
class QString;
class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

struct IDataObject;

namespace platform
{

class KeyLayout;
class NativeWatch;
class SurfaceWindow;

class QtHost : public Host
{
public:
    // Connects to the display named by DISPLAY and installs the host on the calling thread. Without a display that
    // answers, null with the reason in `error`. `argc` and `argv` must outlive the host (Qt keeps them).
    static std::unique_ptr<QtHost> open(int& argc, char** argv, std::string& error);
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    // The X window that shows a top-level window, 0 when it has none.
    uint32_t nativeWindow(HWND window) const;

    uint64_t now() override;
    SurfaceId createSurface(const SurfaceDesc& desc) override;
    void destroySurface(SurfaceId surface) override;
    void setSurfaceGeometry(SurfaceId surface, const QRect& geometry, const QRect& client) override;
    void setSurfaceState(SurfaceId surface, SurfaceState state, bool activate) override;
    void setSurfaceTitle(SurfaceId surface, const std::string& title) override;
    void setSurfaceTopMost(SurfaceId surface, bool topMost) override;
    void setSurfaceMask(SurfaceId surface, const std::optional<QRegion>& mask) override;
    void setSurfaceOpacity(SurfaceId surface, double opacity) override;
    void restackSurfaces(const std::vector<SurfaceId>& topFirst) override;
    void activateSurface(SurfaceId surface) override;
    void present(SurfaceId surface, const QImage& raster, const QRegion& dirty) override;
    QMargins decoration(SurfaceKind kind) override;
    bool beginMoveSize(SurfaceId surface, LRESULT hit) override;
    POINT cursorPos() override;
    void setCursorPos(POINT point) override;
    SHORT asyncKeyState(int virtualKey) override;
    void setCapture(SurfaceId surface) override;
    void setCursor(HCURSOR cursor) override;
    void showCursor(bool show) override;
    UINT doubleClickTime() override;
    int toUnicode(UINT virtualKey, UINT scanCode, const BYTE* state256, char32_t* out, int size) override;
    SHORT vkKeyScan(char32_t character) override;
    std::vector<ScreenInfo> screens() override;
    std::optional<std::string> clipboardText() override;
    void setClipboardText(const std::string& text) override;
    std::vector<std::string> clipboardTypes() override;
    std::optional<std::string> clipboardData(const std::string& mimeType) override;
    void setClipboardOffers(const std::vector<std::pair<std::string, std::string>>& offers) override;
    bool ownsClipboard() override;
    void releaseClipboard() override;
    std::optional<DWORD> runDrag(const DragRun& run) override;
    void watchDescriptor(int fd, bool watch) override;
    void dispatchPending() override;
    bool wait(std::optional<uint64_t> deadline) override;
    void wake() override;

private:
    friend class SurfaceWindow;
    friend class NativeWatch;
    QtHost(std::unique_ptr<QGuiApplication> application, xcb_connection_t* connection);

    SurfaceWindow* surfaceOf(SurfaceId surface) const;
    // Reports wait for dispatchPending; those of a surface destroyed meanwhile are dropped.
    void report(SurfaceId surface, std::function<void()> call);
    bool surfaceEvent(SurfaceWindow* window, QEvent* event);
    bool dragEvent(SurfaceWindow* window, QEvent* event);
    void input(SurfaceId surface, InputEvent event);
    void keyEvent(SurfaceWindow* window, bool down, uint32_t keycode, uint32_t keysym, const QString& text);
    void focusChanged(SurfaceWindow* window);
    void stateChanged(SurfaceWindow* window);
    void frameExtentsChanged(uint32_t nativeWindow);
    void queueGeometryCheck(SurfaceWindow* window);
    void checkGeometry(SurfaceWindow* window);
    std::optional<QMargins> frameExtents(SurfaceWindow* window);
    void applyCursor(SurfaceWindow* window);
    void reloadKeymap();
    void markPressed(int virtualKey);
    bool connectionLost();

    std::unique_ptr<QGuiApplication> application_;
    xcb_connection_t* connection_ = nullptr;
    IDataObject* dragData_ = nullptr; // what the drag over our windows offers
    IDataObject* ownDrag_ = nullptr;  // the data of a drag this program runs
    QAbstractEventDispatcher* dispatcher_ = nullptr;
    int screenNumber_ = 0;
    uint32_t root_ = 0;
    uint32_t frameExtentsAtom_ = 0;
    uint32_t opacityAtom_ = 0;
    std::unique_ptr<KeyLayout> keys_;
    bool keymapStale_ = false;
    std::unique_ptr<NativeWatch> watch_;
    std::map<SurfaceId, std::unique_ptr<SurfaceWindow>> surfaces_;
    SurfaceId nextSurface_ = 1;
    std::deque<std::pair<SurfaceId, std::function<void()>>> pending_;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
    std::unique_ptr<QTimer> deadline_;
    std::array<bool, 256> pressed_{};     // pressed since the last asynchronous query
    std::array<bool, 256> lastDown_{};    // down at the last asynchronous query
    std::array<bool, 256> buttonsDown_{}; // from button events (the pointer query does not tell the extra buttons)
    uint16_t buttonMask_ = 0;
    std::vector<SurfaceId> stack_;
    SurfaceId capture_ = 0;
    SurfaceId focus_ = 0;
    SurfaceId activating_ = 0; // asked to be activated, not yet focused
    HCURSOR cursor_ = nullptr;
    qint64 cursorKey_ = 0;
    bool cursorSet_ = false;
    bool cursorShown_ = true;
    std::map<int, QMargins> learnedDecoration_; // per kind, from the last framed surface
    int wheel_ = 0;
    int horizontalWheel_ = 0;
    bool lost_ = false;
};

} // namespace platform
