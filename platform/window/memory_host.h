#pragma once
// The host that unit tests drive: a fake clock, scripted screens, injected input with a US key layout, surfaces
// that record what the window system asked of them, and the rasters to read. Constructing it installs it on the
// calling thread; destroying it uninstalls it, which destroys every window and class.
// When the queue is empty, waiting advances the fake clock to the next deadline; with none, it waits a bounded real
// time for a post from another thread or a watched descriptor and then reports a stall (a test failure) instead of
// blocking for ever.

#include "platform/window/host.h"

#include <array>
#include <atomic>
#include <map>

namespace platform
{

class MemoryHost : public Host
{
public:
    struct Surface
    {
        SurfaceDesc desc;
        SurfaceState state = SurfaceState::Hidden;
        std::optional<QRegion> mask;
        double opacity = 1.0;
        int presentCount = 0;
        QRegion presented; // everything presented since the last clearPresented()
    };

    // One 1024 x 768 primary screen whose work area leaves 32 pixels at the bottom.
    MemoryHost();
    ~MemoryHost() override;
    MemoryHost(const MemoryHost&) = delete;
    MemoryHost& operator=(const MemoryHost&) = delete;

    // The fake clock.
    void advance(uint64_t milliseconds);
    void setScreens(std::vector<ScreenInfo> screens); // sends WM_DISPLAYCHANGE

    // Injected input: the host reads it at once, so it takes its place in the queue among posted messages, and the
    // live state changes with it.
    void moveMouse(POINT screen);
    void pressButton(int button, POINT screen);
    void releaseButton(int button, POINT screen);
    void click(POINT screen, int button = 0x01);
    void wheel(int delta, POINT screen);
    void keyDown(int virtualKey, bool extended = false);
    void keyUp(int virtualKey, bool extended = false);
    void pressKey(int virtualKey, bool extended = false); // down and up
    // Types text through the US layout, with Shift around upper-case letters and shifted symbols.
    void typeText(const std::string& text);
    // Another program takes the focus, or gives it back to a window.
    void switchToOtherApplication();
    void returnToApplication(HWND window);
    // A window manager that decorates captioned windows with a frame (none by default), and that frames a mapped
    // window with another one, keeping its window rectangle.
    void setDecoration(QMargins decoration) { decoration_ = decoration; }
    void frameSurface(HWND window, QMargins decoration);

    // What the window system asked of the surfaces.
    const Surface* surface(HWND window) const;
    SurfaceId surfaceId(HWND window) const;   // 0 when the window has none
    std::vector<HWND> stackedWindows() const; // shown surfaces, top first
    void clearPresented();
    // The interactive moves and sizes asked of the host (surface, hit code); the host leaves them to the window
    // system's own loop.
    std::vector<std::pair<SurfaceId, LRESULT>> moveSizeRequests;
    SurfaceId capturedSurface() const { return capture_; }
    HCURSOR shownCursor() const { return cursor_; }
    bool cursorShown() const { return cursorShown_; }

    // A stall: the queue waited with nothing that could ever arrive. The default handler prints the reason to
    // stderr; tests put a failure there. The real time waited for other threads is bounded by the stall timeout.
    void setStallHandler(std::function<void(const char* reason)> handler) { stallHandler_ = std::move(handler); }
    void setStallTimeout(int milliseconds) { stallTimeoutMs_ = milliseconds; }
    int stallCount() const { return stalls_; }

    // The clipboard: its text, its other MIME types, and whether this program owns it. Another program copying
    // takes the ownership.
    std::string clipboard;
    std::map<std::string, std::string> clipboardOthers;
    bool clipboardOurs = false;
    void otherProgramCopies(std::string text, std::map<std::string, std::string> others = {});

    // Host.
    uint64_t now() override { return now_; }
    void sleep(uint32_t milliseconds) override { advance(milliseconds); }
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
    POINT cursorPos() override { return cursorPos_; }
    void setCursorPos(POINT point) override;
    SHORT asyncKeyState(int virtualKey) override;
    void setCapture(SurfaceId surface) override { capture_ = surface; }
    void setCursor(HCURSOR cursor) override { cursor_ = cursor; }
    void showCursor(bool show) override { cursorShown_ = show; }
    UINT doubleClickTime() override { return 500; }
    int toUnicode(UINT virtualKey, UINT scanCode, const BYTE* state256, char32_t* out, int size) override;
    SHORT vkKeyScan(char32_t character) override;
    std::vector<ScreenInfo> screens() override { return screens_; }
    std::optional<std::string> clipboardText() override { return clipboard; }
    void setClipboardText(const std::string& text) override;
    std::vector<std::string> clipboardTypes() override;
    std::optional<std::string> clipboardData(const std::string& mimeType) override;
    void setClipboardOffers(const std::vector<std::pair<std::string, std::string>>& offers) override;
    bool ownsClipboard() override { return clipboardOurs; }
    void releaseClipboard() override;
    void watchDescriptor(int fd, bool watch) override;
    void dispatchPending() override;
    bool wait(std::optional<uint64_t> deadline) override;
    void wake() override;

private:
    void inject(InputEvent event);
    void setKey(int virtualKey, bool down);
    void key(int virtualKey, bool extended, bool down);
    bool pollDescriptors(int timeoutMs);

    std::atomic<uint64_t> now_{0}; // read by threads that post
    std::vector<ScreenInfo> screens_;
    std::map<SurfaceId, Surface> surfaces_;
    std::vector<SurfaceId> stack_;
    SurfaceId nextSurface_ = 1;
    std::vector<int> readyDescriptors_;
    std::vector<int> watched_;
    std::array<BYTE, 256> keys_{};    // bit 0x80 down
    std::array<bool, 256> pressed_{}; // pressed since the last asynchronous query
    POINT cursorPos_{512, 384};
    SurfaceId capture_ = 0;
    HCURSOR cursor_ = nullptr;
    bool cursorShown_ = true;
    std::function<void(const char*)> stallHandler_;
    int stallTimeoutMs_ = 2000;
    int stalls_ = 0;
    QMargins decoration_;
    int wakePipe_[2] = {-1, -1};
};

} // namespace platform
