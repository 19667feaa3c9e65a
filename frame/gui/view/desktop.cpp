#include "frame/gui/view/desktop.h"

#include "frame/base/handler.h"
#include "frame/collect/container.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/message.h"
#include "frame/gui/draw/screen.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/view_services.h"
#include "frame/storage/native_path.h"

#include "platform/window/api.h"
#include <algorithm>
#include <cstring>

// The planes are made by the desktop, and the desktop by the controller: neither from stored data.
FCLASS_DEFINE(UWindowPlane, UView, 0)
FCLASS_DEFINE_NOT_FROM_DATA(UDesktop, UWindow, 0)

namespace
{
UDesktop* currentDesktop = nullptr;
} // namespace

bool UWindowPlane::addView(UView* window)
{
    auto* added = dynamic_cast<UWindow*>(window);
    if (!added)
        return false;
    hasList_ = true;
    windows_.insert(windows_.begin(), added);
    return true;
}

bool UWindowPlane::removeView(UView* window)
{
    const auto found = std::find(windows_.begin(), windows_.end(), window);
    if (found == windows_.end())
        return false;
    windows_.erase(found);
    return true;
}

bool UWindowPlane::bringChildToFront(UView* window)
{
    if (!hasList_)
        return false;
    const auto found = std::find(windows_.begin(), windows_.end(), window);
    if (found != windows_.end())
        std::rotate(windows_.begin(), found, found + 1);
    return true;
}

bool UWindowPlane::sendChildToBack(UView* window)
{
    if (!hasList_)
        return false;
    const auto found = std::find(windows_.begin(), windows_.end(), window);
    if (found != windows_.end())
        std::rotate(found, found + 1, windows_.end());
    return true;
}

bool UWindowPlane::containsWindow(const UWindow* window) const
{
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

UWindow* UWindowPlane::getWindowAt(int32_t index) const
{
    return index >= 0 && index < countWindows() ? windows_[size_t(index)] : nullptr;
}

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

template <typename Visit>
UWindow* UDesktop::walk(Visit visit) const
{
    for (int32_t index = 0; index < kPlaneCount; ++index)
    {
        const UWindowPlane* windows = plane(index);
        if (!windows)
            continue;
        for (int32_t i = 0; UWindow* window = windows->getWindowAt(i); ++i)
            if (visit(window))
                return window;
    }
    return nullptr;
}

bool UDesktop::answersModel(UWindow* window, const char* className, FMessage* compare)
{
    if (className && !window->isKindOfContent(className))
        return false;
    return window->handleMessage(*compare) == 1;
}

UWindow* UDesktop::findWindow(const char* className, CmObject* model)
{
    if (!model)
        return walk([&](UWindow* window) { return window->isKindOfContent(className); });
    FMessage compare("ModelCompare");
    compare.setObject("Model", model, false);
    return walk([&](UWindow* window) { return answersModel(window, className, &compare); });
}

UWindow* UDesktop::findWindowForModels(const char* className, CmObject* models)
{
    FMessage compare("ModelCompare");
    compare.setObject("Models", models, false);
    return walk([&](UWindow* window) { return answersModel(window, className, &compare); });
}

UWindow* UDesktop::findWindowByName(const char* name)
{
    return walk([&](UWindow* window) { return window->hasName(name); });
}

UWindow* UDesktop::findWindowByHandle(HWND handle)
{
    return walk([&](UWindow* window) { return window->ownsNativeHandle(handle); });
}

UWindow* UDesktop::findWindowByController(CmHandlerBase* controller)
{
    return walk([&](UWindow* window) { return window->getController() == controller; });
}

UWindow* UDesktop::findWindowAt(const UPoint& screenPoint)
{
    POINT point;
    screenPoint.toPOINT(point);
    HWND native = WindowFromPoint(point);
    while (native)
    {
        if (UWindow* window = findWindowByHandle(native))
            return window;
        if (!(GetWindowLongPtr(native, GWL_STYLE) & WS_CHILD))
            break;
        native = GetParent(native);
    }
    return nullptr;
}

void UDesktop::collectWindows(const char* className, CmContainer* list)
{
    if (!list)
        return;
    walk(
        [&](UWindow* window)
        {
            if (!className || window->isKindOf(className))
                list->add(window);
            return false;
        });
}

void UDesktop::collectWindowsForModels(const char* className, CmContainer* list, CmObject* models)
{
    if (!list || !models)
        return;
    FMessage compare("ModelCompare");
    compare.setObject("Models", models, false);
    walk(
        [&](UWindow* window)
        {
            if (answersModel(window, className, &compare))
                list->add(window);
            return false;
        });
}

void UDesktop::collectWindowsByControllerClass(const char* className, CmContainer* list)
{
    if (!list)
        return;
    walk(
        [&](UWindow* window)
        {
            CmHandlerBase* controller = window->getController();
            CmObject* object = controller ? controller->owner() : nullptr;
            if (object && (!className || object->isKindOf(className)))
                list->add(window);
            return false;
        });
}

void UDesktop::collectViews(const char* className, CmContainer* container, bool deep)
{
    walk(
        [&](UWindow* window)
        {
            window->collectViews(className, container, deep);
            return false;
        });
}

void UDesktop::showPanels(bool show)
{
    UController* controller = UController::instance();
    UWindowPlane* panels = getPanelPlane();
    for (int32_t i = 0; UWindow* panel = panels->getWindowAt(i); ++i)
    {
        if (panel->getStyle() & 0x400)
            continue;
        if (!show)
        {
            panel->hide();
            continue;
        }
        if ((panel->getStyle() & kFollowsOwner) && panel->getOwner() &&
            (!controller || panel->getOwner() != controller->getActiveWindow()))
            continue;
        panel->show();
    }
}

int32_t UDesktop::countWindows() const
{
    int32_t count = 0;
    for (int32_t index = 0; index < kPlaneCount; ++index)
        if (const UWindowPlane* windows = plane(index))
            count += windows->countWindows();
    return count;
}

bool UDesktop::acceptsDrag(const UPoint&, UDragPack*)
{
    return true;
}

bool UDesktop::dragLeave(const UPoint&, UDragPack*)
{
    return true;
}

namespace
{

// Item i of the pack as a path the caller releases; null when it is no file.
FNPath* droppedPath(UDragPack* pack, int32_t index)
{
    CmObject* item = pack->getData(index, "FNPath");
    if (auto* path = dynamic_cast<FNPath*>(item))
        return path;
    if (item)
        item->release();
    return nullptr;
}

} // namespace

bool UDesktop::canDrop(const UPoint&, UDragPack* pack)
{
    const int32_t count = pack ? pack->count() : 0;
    for (int32_t index = 0; index < count; ++index)
        if (FNPath* path = droppedPath(pack, index))
        {
            const bool opens = UController::services().canOpenDocument(path);
            path->release();
            if (opens)
                return true;
        }
    return false;
}

int32_t UDesktop::drop(const UPoint&, UDragPack* pack)
{
    bool opened = false;
    const int32_t count = pack ? pack->count() : 0;
    for (int32_t index = 0; index < count; ++index)
        if (FNPath* path = droppedPath(pack, index))
        {
            if (UController* controller = UController::instance(); controller && controller->getFrameHandle())
                SetForegroundWindow(controller->getFrameHandle());
            if (UController::services().openDocument(path))
                opened = true;
            path->release();
        }
    return opened ? 2 : 0;
}

bool UDesktop::closeAll()
{
    if (!close())
        return false;
    for (int32_t index = 0; index < kPlaneCount; ++index)
    {
        UWindowPlane* windows = plane(index);
        while (UWindow* window = windows->getTopWindow())
        {
            window->destroyWindow();
            // A window whose destruction left it in its plane must not stop the loop.
            windows->removeView(window);
        }
    }
    return true;
}

bool UDesktop::destroyWindows(const char* className)
{
    bool destroyed = false;
    for (int32_t count = 0; count < kMaxDestroyed; ++count)
    {
        UWindow* window = findWindow(className);
        if (!window)
            break;
        window->destroyWindow();
        destroyed = true;
    }
    return destroyed;
}

int32_t UDesktop::handleMessage(FMessage& message)
{
    walk(
        [&](UWindow* window)
        {
            window->handleMessage(message);
            return false;
        });
    return 1;
}

UPhysicalDrawDevice* UDesktop::getDrawDevice(UPoint&)
{
    return new UScreen(UScreen::Display(), this);
}

void UDesktop::syncFrame()
{
    const URect screen = getScreenRect();
    setFrame(URect(0, 0, screen.getWidth(), screen.getHeight()));
}

void UDesktop::tile(bool horizontal, CmLinkedList* list, CmLinkedList* excluded)
{
    CmLinkedList documents;
    if (!list)
    {
        const UWindowPlane* plane = getDocumentPlane();
        if (plane->countWindows() == 0)
            return;
        for (int32_t i = 0; UWindow* window = plane->getWindowAt(i); ++i)
            documents.append(window);
        list = &documents;
    }
    UWindow::tile(horizontal, list, excluded);
}

void UDesktop::cascade(CmLinkedList* list, CmLinkedList* excluded)
{
    CmLinkedList documents;
    if (!list)
    {
        const UWindowPlane* plane = getDocumentPlane();
        if (plane->countWindows() == 0)
            return;
        for (int32_t i = 0; UWindow* window = plane->getWindowAt(i); ++i)
            documents.append(window);
        list = &documents;
    }
    UWindow::cascade(list, excluded);
}
