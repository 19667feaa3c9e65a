#pragma once
// UDesktop: the one root of every top-level window of the program, a window without a native one, as large as the
// screen, whose children are the five window planes. UWindowPlane: one plane, holding the windows of one kind.

#include "frame/gui/view/window.h"

#include <vector>

class CmContainer;
class CmHandlerBase;
class FMessage;

class UWindowPlane : public UView
{
    FCLASS_DECLARE(UWindowPlane)
public:
    UWindowPlane() = default;
    explicit UWindowPlane(const URect& size) : UView(size) {}

    // The plane borrows its windows: it neither retains nor releases them and does not become their parent. A window
    // added heads the plane; false for null or a view that is no window.
    bool addView(UView* window) override;
    // False when the window is not in the plane.
    bool removeView(UView* window) override;
    // The window heads the plane again; false only when the plane never held a window.
    bool bringChildToFront(UView* window) override;
    // The window goes to the plane's tail; false only when the plane never held a window.
    virtual bool sendChildToBack(UView* window);
    bool containsWindow(const UWindow* window) const;
    int32_t countWindows() const { return int32_t(windows_.size()); }
    // Top first; null outside 0 .. count - 1.
    UWindow* getWindowAt(int32_t index) const;
    UWindow* getTopWindow() const { return getWindowAt(0); }

private:
    std::vector<UWindow*> windows_;
    bool hasList_ = false;
};

class UDesktop : public UWindow
{
    FCLASS_DECLARE(UDesktop)
public:
    // The plane indices, which are the planes' identities.
    static constexpr int32_t kPopupPlane = 0;
    static constexpr int32_t kModalPlane = 1;
    static constexpr int32_t kPanelPlane = 2;
    static constexpr int32_t kFullScreenPlane = 3;
    static constexpr int32_t kDocumentPlane = 4;
    static constexpr int32_t kPlaneCount = 5;

    // Reads the monitor count, takes the screen rectangle as its size and becomes the global desktop; then makes the
    // five planes, each as large as the screen.
    UDesktop();
    // Clears the global desktop; the planes go with the view.
    ~UDesktop() override;

    // Null while no desktop exists.
    static UDesktop* current();

    UWindowPlane* getPopupPlane() const { return plane(kPopupPlane); }
    UWindowPlane* getModalPlane() const { return plane(kModalPlane); }
    UWindowPlane* getPanelPlane() const { return plane(kPanelPlane); }
    UWindowPlane* getFullScreenPlane() const { return plane(kFullScreenPlane); }
    UWindowPlane* getDocumentPlane() const { return plane(kDocumentPlane); }

    // Reads the platform's monitor count again, keeps it and answers it.
    int32_t getMonitorCount();
    // With one monitor the client area of a maximized window on it, from the origin; with more the virtual screen
    // at its own origin. Worked out anew at each call from the monitor count kept.
    URect getScreenRect() const;

    // (0, 0, width, height) of the client area of the controller's frame window; empty without one.
    URect getFrameClientRect() const;
    // Monitors in the platform's order, at most kMaxMonitors of them.
    static constexpr int32_t kMaxMonitors = 16;
    // The index of the primary monitor; 0 when none is marked primary or the monitors cannot be enumerated.
    int32_t getPrimaryMonitorIndex();
    // The monitor's whole area, or its work area; the desktop's size rectangle for an index beyond the monitors
    // found or a monitor that cannot be asked. Always true.
    bool getMonitorRect(int32_t index, URect& out, bool workArea);
    // 0 with at most one monitor; else the first monitor whose whole area holds the point, 0 when none does.
    int32_t getMonitorIndexAt(const UPoint& screenPoint);
    // Centres the rectangle, keeping its size: in the frame's client area taken from the screen origin with one
    // monitor, in the primary monitor's whole area with more. Answers the rectangle.
    URect& centerRect(URect& rect);

    // Called once before the main loop's first message.
    virtual void beforeMainLoop() {}

    // The first window of the document, modal, panel and full-screen planes; null when the plane is empty.
    UWindow* getActiveWindow() const { return getDocumentPlane()->getTopWindow(); }
    UWindow* getModalWindow() const { return getModalPlane()->getTopWindow(); }
    UWindow* getTopPanel() const { return getPanelPlane()->getTopWindow(); }
    UWindow* getTopFullScreenWindow() const { return getFullScreenPlane()->getTopWindow(); }

    // Lookups walk the planes in index order, each from its top window down, and answer the first match or null.
    // With a model: the window (of the class, when one is given) answers exactly 1 to "ModelCompare" with "Model".
    UWindow* findWindow(const char* className, CmObject* model = nullptr);
    UWindow* findWindowForModels(const char* className, CmObject* models);
    UWindow* findWindowByName(const char* name);
    UWindow* findWindowByHandle(HWND handle);
    UWindow* findWindowByController(CmHandlerBase* controller);
    // The framework window under a screen point: the native window there, or its nearest ancestor a window owns.
    UWindow* findWindowAt(const UPoint& screenPoint);

    // Adds to the list every window (of the class, when one is given).
    void collectWindows(const char* className, CmContainer* list);
    void collectWindowsForModels(const char* className, CmContainer* list, CmObject* models);
    // Every window whose controller has an object (of the class, when one is given).
    void collectWindowsByControllerClass(const char* className, CmContainer* list);
    int32_t countWindows() const;
    // Passed to every window; the planes are never collected.
    void collectViews(const char* className, CmContainer* container, bool deep) override;
    // Hides or shows the panels (those with style 0x400 are left alone; an owned panel that shows only with its
    // owner stays as it is unless its owner is the active window).
    void showPanels(bool show);

    // Destroys every window, popups first and document windows last; false, closing nothing, while closing is not
    // possible (a modal loop or a tracked popup).
    bool closeAll();
    // Destroys the windows of the class, at most kMaxDestroyed; true when one was destroyed.
    static constexpr int32_t kMaxDestroyed = 1000;
    bool destroyWindows(const char* className);

    // Passes the message to every window; always 1.
    int32_t handleMessage(FMessage& message) override;
    // The whole display as a new screen device with the desktop as its view; the caller releases it.
    UPhysicalDrawDevice* getDrawDevice(UPoint& offset) override;
    // The frame becomes (0, 0, width, height) of the screen rectangle.
    void syncFrame() override;
    // Without a list, the document plane's windows.
    void tile(bool horizontal, CmLinkedList* list, CmLinkedList* excluded) override;
    void cascade(CmLinkedList* list, CmLinkedList* excluded) override;

    // The frame takes part in every drag. A drop is possible when an item is a file the application can open;
    // dropping opens every file item and answers 2 (copied) when one opened, else 0.
    bool acceptsDrag(const UPoint& where, UDragPack* pack) override;
    bool dragLeave(const UPoint& where, UDragPack* pack) override;
    bool canDrop(const UPoint& where, UDragPack* pack) override;
    int32_t drop(const UPoint& where, UDragPack* pack) override;

    // The desktop is never destroyed as a window.
    void destroyWindow() override {}

private:
    UWindowPlane* plane(int32_t index) const;
    // The model test of the lookups: the class (when given) and an answer of exactly 1.
    static bool answersModel(UWindow* window, const char* className, FMessage* compare);
    // Every window, planes in index order, each top first; stops when visit answers true and answers that window.
    template <typename Visit>
    UWindow* walk(Visit visit) const;
    // The monitors' handles in the platform's order, at most kMaxMonitors.
    static std::vector<HMONITOR> enumerateMonitors();

    int32_t monitorCount_ = 1;
};
