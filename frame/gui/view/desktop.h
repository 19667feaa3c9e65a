#pragma once
// UDesktop: the one root of every top-level window of the program, a window without a native one, as large as the
// screen, whose children are the five window planes. UWindowPlane: one plane, holding the windows of one kind.

#include "frame/gui/view/window.h"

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

    // The desktop is never destroyed as a window.
    void destroyWindow() override {}

private:
    UWindowPlane* plane(int32_t index) const;

    int32_t monitorCount_ = 1;
};
