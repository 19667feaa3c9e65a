#include "frame/gui/view/desktop.h"

#include "frame/gui/view/controller.h"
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
    setFrame(screen);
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

URect UDesktop::getFrameClientRect() const
{
    UController* controller = UController::instance();
    RECT client{};
    if (!controller || !controller->getFrameHandle() || !GetClientRect(controller->getFrameHandle(), &client))
        return URect();
    return URect(0, 0, client.right - client.left, client.bottom - client.top);
}

std::vector<HMONITOR> UDesktop::enumerateMonitors()
{
    std::vector<HMONITOR> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL
        {
            auto* found = reinterpret_cast<std::vector<HMONITOR>*>(data);
            if (found->size() >= size_t(kMaxMonitors))
                return FALSE;
            found->push_back(monitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

int32_t UDesktop::getPrimaryMonitorIndex()
{
    const std::vector<HMONITOR> monitors = enumerateMonitors();
    for (int32_t index = 0; index < monitorCount_ && index < int32_t(monitors.size()); ++index)
    {
        MONITORINFO info;
        if (GetMonitorInfo(monitors[size_t(index)], &info) && (info.dwFlags & MONITORINFOF_PRIMARY))
            return index;
    }
    return 0;
}

bool UDesktop::getMonitorRect(int32_t index, URect& out, bool workArea)
{
    const std::vector<HMONITOR> monitors = enumerateMonitors();
    MONITORINFO info;
    if (index < 0 || index >= int32_t(monitors.size()) || !GetMonitorInfo(monitors[size_t(index)], &info))
    {
        out = getSize();
        return true;
    }
    out.fromRECT(workArea ? info.rcWork : info.rcMonitor);
    return true;
}

int32_t UDesktop::getMonitorIndexAt(const UPoint& screenPoint)
{
    if (monitorCount_ <= 1)
        return 0;
    const std::vector<HMONITOR> monitors = enumerateMonitors();
    for (size_t index = 0; index < monitors.size(); ++index)
    {
        MONITORINFO info;
        URect area;
        if (!GetMonitorInfo(monitors[index], &info))
            continue;
        area.fromRECT(info.rcMonitor);
        if (area.pointInside(screenPoint))
            return int32_t(index);
    }
    return 0;
}

URect& UDesktop::centerRect(URect& rect)
{
    URect area;
    if (getMonitorCount() < 2)
        area = getFrameClientRect();
    else
        getMonitorRect(getPrimaryMonitorIndex(), area, false);
    rect.center(area);
    return rect;
}
