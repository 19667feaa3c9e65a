#pragma once
// UDesktop: the one root of every top-level window of the program, a window without a native one, as large as the
// screen, whose children are the five window planes. UWindowPlane: one plane, holding the windows of one kind.

#include "frame/gui/view/window.h"

#include <vector>

class UWindowPlane : public UView
{
    FCLASS_DECLARE(UWindowPlane)
public:
    UWindowPlane() = default;
    explicit UWindowPlane(const URect& size) : UView(size) {}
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

    // The desktop is never destroyed as a window.
    void destroyWindow() override {}

private:
    UWindowPlane* plane(int32_t index) const;
    // The monitors' handles in the platform's order, at most kMaxMonitors.
    static std::vector<HMONITOR> enumerateMonitors();

    int32_t monitorCount_ = 1;
};
