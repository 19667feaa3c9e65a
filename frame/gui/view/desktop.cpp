#include "frame/gui/view/desktop.h"

#include "platform/window/api.h"

// The planes are made by the desktop, and the desktop by the controller: neither from stored data.
FCLASS_DEFINE(UWindowPlane, UView, 0)
FCLASS_DEFINE_NOT_FROM_DATA(UDesktop, UWindow, 0)

namespace
{
UDesktop* currentDesktop = nullptr;
} // namespace

UDesktop::UDesktop()
{
    monitorCount_ = GetSystemMetrics(SM_CMONITORS);
    const URect screen = getScreenRect();
    UView::setSize(screen);
    updateBounds();
    currentDesktop = this;
    for (int32_t index = 0; index < kPlaneCount; ++index)
        addView(new UWindowPlane(screen));
}

UDesktop::~UDesktop()
{
    if (currentDesktop == this)
        currentDesktop = nullptr;
}

UDesktop* UDesktop::current()
{
    return currentDesktop;
}

UWindowPlane* UDesktop::plane(int32_t index) const
{
    return static_cast<UWindowPlane*>(getView(index));
}

int32_t UDesktop::getMonitorCount()
{
    monitorCount_ = GetSystemMetrics(SM_CMONITORS);
    return monitorCount_;
}

URect UDesktop::getScreenRect() const
{
    if (monitorCount_ == 1)
        return URect(0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    const int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return URect(left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
}
