#include "frame/gui/view/window.h"

#include "frame/base/handler.h"
#include "frame/base/hooks.h"
#include "frame/collect/attributes.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/draw/screen.h"
#include "frame/gui/view/base_view.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/view_services.h"
#include "frame/gui/view/window_region.h"
#include "frame/storage/stream.h"
#include "platform/window/api.h"
#include "platform/window/mdi/mdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Windows are made by their subclasses, never by name.
FCLASS_DEFINE_NO_FACTORY(UWindow, UView, 0)

bool UWindow::closeDuringModal = false;
bool UWindow::followOwner = false;
bool UWindow::layeredWindows = false;

namespace
{

// The layered-window calls are part of our window layer, so they are always there.
bool lookUpLayeredWindows()
{
    UWindow::layeredWindows = true;
    return true;
}

FInitializer windowSetUp(lookUpLayeredWindows, "UWindow");

// Where the frame's MDI client starts on the screen: panels remember their location relative to it.
UPoint clientOrigin()
{
    UPoint origin;
    UViewServices::get().getClientAreaOrigin(origin);
    return origin;
}

} // namespace

UWindow::UWindow() : sizeLimits_(0, 0, 0, 0)
{
    state_ = kPaintSuspended;
}

UWindow::UWindow(const URect& size, uint32_t style, const char* name)
    : UView(size, name), sizeLimits_(80, 20, 10000, 10000), style_(style), state_(kPaintSuspended)
{
    // Hidden until shown.
    setFlag(kVisible, false);
}

UWindow::~UWindow()
{
    // Owned windows still listed go with their owner, and leave the window lists first.
    while (ownedWindows_.count() > 0)
    {
        auto* owned = static_cast<UWindow*>(ownedWindows_.at(0));
        removeOwnedWindow(owned);
        owned->release();
    }
    if (owner_)
        owner_->removeOwnedWindow(this);
    setMenuBar(nullptr);
    setController(nullptr);
    if (shape_)
        shape_->Release();
    shape_ = nullptr;
    if (UController* controller = UController::instance(); controller && controller->getActiveWindow() == this)
        controller->setActiveWindow(nullptr);
    if (handle_ && IsWindow(handle_) && GetWindowLongPtr(handle_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtr(handle_, GWLP_USERDATA, 0);
    handle_ = nullptr;
    toolTip_ = nullptr;
}

void UWindow::setNativeHandle(HWND handle)
{
    handle_ = handle;
    if (handle_)
    {
        SetWindowLongPtr(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        refreshFrame();
    }
}

void UWindow::refreshFrame()
{
    if (!handle_)
    {
        updateBounds();
        return;
    }
    RECT outer;
    if (!GetWindowRect(handle_, &outer))
        return;
    if (IsIconic(handle_))
    {
        WINDOWPLACEMENT placement;
        if (GetWindowPlacement(handle_, &placement))
            outer = placement.rcNormalPosition;
    }
    URect frame;
    frame.fromRECT(outer);
    setFrame(frame);
    updateBounds();
}

void UWindow::updateBounds()
{
    if (!handle_)
    {
        UView::updateBounds();
        return;
    }
    RECT outer;
    RECT client;
    POINT origin{0, 0};
    if (!GetWindowRect(handle_, &outer) || !GetClientRect(handle_, &client) || !ClientToScreen(handle_, &origin))
        return;
    if (IsIconic(handle_))
    {
        // An icon has no client area worth the name: the normal placement's, less the border the style adds.
        WINDOWPLACEMENT placement;
        if (!GetWindowPlacement(handle_, &placement))
            return;
        RECT probe{100, 100, 200, 200};
        AdjustWindowRectEx(&probe, DWORD(GetWindowLongPtr(handle_, GWL_STYLE)), menuBar_ != nullptr,
                           DWORD(GetWindowLongPtr(handle_, GWL_EXSTYLE)));
        const UPoint border(probe.right - probe.left - 100, probe.bottom - probe.top - 100);
        const RECT& normal = placement.rcNormalPosition;
        const int32_t left = 100 - probe.left;
        const int32_t top = 100 - probe.top;
        setBounds(URect(left, top, left + normal.right - normal.left - border.x,
                        top + normal.bottom - normal.top - border.y));
        return;
    }
    const int32_t left = origin.x - outer.left;
    const int32_t top = origin.y - outer.top;
    setBounds(URect(left, top, left + client.right - client.left, top + client.bottom - client.top));
}

void UWindow::setController(CmHandlerBase* controller)
{
    if (controller == controller_)
        return;
    if (controller)
        controller->retainHandler();
    if (controller_)
        controller_->releaseHandler();
    controller_ = controller;
}

bool UWindow::mayClose()
{
    UController* controller = UController::instance();
    if (!controller)
        return true;
    if (controller->isInModalLoop() && !closeDuringModal)
        return false;
    return controller->getTrackedPopup() == nullptr;
}

bool UWindow::close()
{
    if (!mayClose())
        return false;
    if (controller_)
    {
        FMessage request(int32_t(0));
        request.setObject("Window", this, false);
        if (controller_->handleMessage(request) == -1)
            return false;
    }
    UWindow* previous = nullptr;
    while (ownedWindows_.count() > 0)
    {
        auto* owned = static_cast<UWindow*>(ownedWindows_.at(0));
        if (owned == previous || !owned->close())
            return false;
        previous = owned;
    }
    if (auto* content = dynamic_cast<UBaseView*>(baseContent()))
        content->closeWindow();
    else
        destroyWindow();
    return true;
}

std::vector<UWindow*> UWindow::ownedSnapshot() const
{
    std::vector<UWindow*> owned;
    for (int32_t i = 0; i < ownedWindows_.count(); ++i)
        owned.push_back(static_cast<UWindow*>(ownedWindows_.at(i)));
    return owned;
}

UView* UWindow::baseContent() const
{
    UView* only = countViews() == 1 ? getView(0) : nullptr;
    return only && only->isKindOf("UBaseView") ? only : nullptr;
}

void UWindow::destroyWindow()
{
    suspendPaint(true);
    FMessage closing("Before Close");
    closing.setObject("Window", this, false);
    if (!controller_ || controller_->handleMessage(closing) == 0)
        if (UView* content = baseContent())
            content->handleMessage(closing);
    storePlacement();
    if (owner_)
        owner_->removeOwnedWindow(this);
    while (ownedWindows_.count() > 0)
    {
        auto* owned = static_cast<UWindow*>(ownedWindows_.at(0));
        owned->destroyWindow();
        // A subclass that keeps its owned window still takes it out of the list.
        if (ownedWindows_.count() > 0 && ownedWindows_.at(0) == owned)
            removeOwnedWindow(owned);
    }
    if (FDependencies* dependencies = FDependencies::instance())
        dependencies->flushDeferred(nullptr);
    focusLost();
    if (UController* controller = UController::instance())
    {
        if (UView* target = controller->getEditTarget(); target && target->getWindow() == this)
            controller->saveFocus();
        controller->removeWindow(this);
        if (controller->getActiveWindow() == this)
            controller->setActiveWindow(nullptr);
    }
    // Nothing queued for the window may reach it once it is gone.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    if (handle_ && IsWindow(handle_))
        SetWindowLongPtr(handle_, GWLP_USERDATA, 0);
    release();
}

const CmStringValue& UWindow::getStateName()
{
    if (stateName_.length() > 0)
        return stateName_;
    UView* first = countViews() > 0 ? getView(0) : nullptr;
    if (first && first->isKindOf("UBaseView"))
    {
        // A plain base view says nothing about what it shows: its controller's object does.
        CmObject* object = controller_ ? controller_->owner() : nullptr;
        if (!first->isClass("UBaseView"))
            stateName_ = first->className();
        else
            stateName_ = object ? object->className() : className();
    }
    else
        stateName_ = className();
    return stateName_;
}

namespace
{

// A stored opacity that is not a number or lies outside 0..1 counts as never stored.
float storedOpacity(FDefaults* group)
{
    double opacity = 1.0;
    if (!group || !group->queryFloat("Opacity", opacity) || !std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        return 1.0f;
    return float(opacity);
}

} // namespace

bool UWindow::show()
{
    if (!handle_)
        return false;
    if (isVisible())
        return true;
    // A window the window manager brings back with a layout neither takes the activation nor the focus.
    const bool restoring = UController::services().isApplyingLayout();
    if (!(state_ & kShownOnce))
    {
        FDefaultPool& pool = FDefaultPool::instance();
        const CmStringValue& name = getStateName();
        if (style_ & kRememberSize)
            if (auto* size = dynamic_cast<UPoint*>(pool.getObject(name.text(), "Size", "UPoint", stateVersion_)))
                setWindowSize(*size);
        if (style_ & kRememberLocation)
            if (auto* location =
                    dynamic_cast<UPoint*>(pool.getObject(name.text(), "Location", "UPoint", stateVersion_)))
            {
                UPoint position = *location;
                if (isKindOf("UPanel"))
                {
                    const UPoint origin = clientOrigin();
                    position = UPoint(position.x + origin.x, position.y + origin.y);
                }
                setWindowPosition(position);
            }
        if (style_ & kAdjustableOpacity)
            setAlpha(storedOpacity(pool.getDefaults(name.text(), 0, false)));
    }
    state_ |= kShownOnce;
    suspendPaint(true);
    if (controller_)
    {
        FMessage opening("Before Open");
        opening.setObject("Window", this, false);
        controller_->handleMessage(opening);
    }
    UView::show();
    if (!(style_ & kMinimizeBox))
        state_ &= ~(kMinimized | kMaximized);
    int command = SW_SHOW;
    if (restoring)
        command = isMaximized() ? SW_SHOWMAXIMIZED : (isMinimized() ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    else if (isMinimized())
        command = SW_SHOWMINIMIZED;
    else if (isMaximized())
        command = SW_SHOWMAXIMIZED;
    else
    {
        BringWindowToTop(handle_);
        SendMessage(handle_, WM_NCACTIVATE, 1, 0);
    }
    ShowWindow(handle_, command);
    refreshFrame();
    UController* controller = UController::instance();
    if (!restoring && controller && controller->getActiveWindow() != this)
        activate();
    if (controller && controller->getWindowMode() == 0 && menuBar_)
        controller->invalidateMenuBar(menuBar_);
    return true;
}

void UWindow::setName(const char* name)
{
    UView::setName(name);
    if (handle_)
        SetWindowText(handle_, name ? name : "");
    UController* controller = UController::instance();
    if (controller && controller->getWindowMode() == 1)
    {
        if (owner_ && owner_->getMenuBar())
            owner_->getMenuBar()->renameWindowEntry(this, getName());
    }
    else if (controller && controller->getMenuBar())
        controller->getMenuBar()->renameWindowEntry(this, getName());
    if (controller_)
    {
        FMessage renamed(int32_t(7));
        renamed.setObject("Window", this, false);
        controller_->handleMessage(renamed);
    }
    if (UDesktop* desktop = UDesktop::current())
        desktop->changed(1);
}

bool UWindow::hide()
{
    if (!handle_)
        return false;
    if (!isVisible())
        return true;
    state_ = (state_ & ~kPainted) | kPaintSuspended;
    ShowWindow(handle_, SW_HIDE);
    refreshFrame();
    return UView::hide();
}

void UWindow::storePlacement()
{
    FDefaultPool& pool = FDefaultPool::instance();
    const CmStringValue& name = getStateName();
    if (style_ & kRememberSize)
    {
        UPoint size;
        getWindowSize(size);
        pool.setObject(name.text(), "Size", new UPoint(size), stateVersion_);
    }
    if (style_ & kRememberLocation)
    {
        UPoint position;
        getWindowPosition(position);
        if (isKindOf("UPanel"))
        {
            const UPoint origin = clientOrigin();
            position = UPoint(position.x - origin.x, position.y - origin.y);
        }
        pool.setObject(name.text(), "Location", new UPoint(position), stateVersion_);
    }
    if (style_ & kAdjustableOpacity)
        if (FDefaults* group = pool.getDefaults(name.text(), 0, true))
            group->setFloat("Opacity", alpha_);
}

bool UWindow::activate()
{
    if (UController* controller = UController::instance())
        controller->activateWindow(this, true);
    activate(true);
    return true;
}

bool UWindow::deactivate()
{
    if (UController* controller = UController::instance(); controller && controller->getActiveWindow() == this)
        controller->activateWindow(this, false);
    activate(false);
    return true;
}

void UWindow::activate(bool active)
{
    if (controller_)
    {
        FMessage message("On Activate");
        message.setInt("State", active ? 1 : 0);
        controller_->handleMessage(message);
    }
    for (UWindow* window : ownedSnapshot())
        if (window->getStyle() & kFollowsOwner)
        {
            if (active)
                window->show();
            else
                window->hide();
        }
    UView::activate(active);
}

bool UWindow::setMinimized(bool minimized)
{
    if (minimized)
    {
        state_ = (state_ | kMinimized) & ~kMaximized;
        UDesktop* desktop = UDesktop::current();
        if (desktop && desktop->getActiveWindow() == this)
            desktop->getDocumentPlane()->sendChildToBack(this);
    }
    else
    {
        state_ &= ~kMinimized;
        refreshFrame();
    }
    if (isShown())
    {
        for (UWindow* window : ownedSnapshot())
            if (followOwner || (!minimized && !(window->getStyle() & kMinimizeBox)))
                window->minimize(minimized);
    }
    return true;
}

bool UWindow::setMaximized(bool maximized)
{
    if (maximized)
        state_ = (state_ | kMaximized) & ~kMinimized;
    else
        state_ &= ~kMaximized;
    if (controller_)
    {
        FMessage message(int32_t(6));
        message.setObject("Window", this, false);
        message.setInt("state", maximized ? 1 : 0);
        controller_->handleMessage(message);
    }
    return true;
}

void UWindow::getWindowPosition(UPoint& out)
{
    if (handle_ && (IsZoomed(handle_) || IsIconic(handle_)))
    {
        WINDOWPLACEMENT placement;
        if (GetWindowPlacement(handle_, &placement))
        {
            out = UPoint(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
            return;
        }
    }
    out = getSize().topLeft();
}

bool UWindow::keepOnScreen = true;

UPoint UWindow::keptOnScreen(const UPoint& position, const URect& frame, bool minimized, const URect& screen)
{
    // 64-bit throughout: stored positions may lie anywhere in the 32-bit range.
    const int64_t width = int64_t(frame.right) - frame.left;
    const int64_t height = int64_t(frame.bottom) - frame.top;
    const int64_t innerLeft = int64_t(screen.left) + 50;
    const int64_t innerTop = int64_t(screen.top) + 50;
    const int64_t innerRight = int64_t(screen.right) - 50;
    const int64_t innerBottom = int64_t(screen.bottom) - 50;
    int64_t x = position.x;
    int64_t y = position.y;
    bool outside;
    if (minimized)
        outside = x < screen.left || x >= screen.right || y < screen.top || y >= screen.bottom;
    else
        outside = x + width < innerLeft || x > innerRight || y + height < innerTop || y > innerBottom;
    if (outside)
    {
        // The least move that keeps part of the window against the inner area.
        x = std::clamp(x, innerLeft - width, std::max(innerLeft - width, innerRight));
        y = std::clamp(y, innerTop - height, std::max(innerTop - height, innerBottom));
    }
    x = std::max<int64_t>(x, screen.left);
    y = std::max<int64_t>(y, screen.top);
    return UPoint(int32_t(std::min<int64_t>(x, INT32_MAX)), int32_t(std::min<int64_t>(y, INT32_MAX)));
}

void UWindow::setWindowPosition(const UPoint& requested)
{
    URect frame = getSize();
    if (!handle_)
    {
        frame.moveTo(requested);
        setFrame(frame);
        updateBounds();
        return;
    }
    UPoint position = requested;
    if (keepOnScreen)
        if (UDesktop* desktop = UDesktop::current())
            position = keptOnScreen(requested, frame, isMinimized(), desktop->getScreenRect());
    WINDOWPLACEMENT placement;
    if ((IsZoomed(handle_) || IsIconic(handle_)) && GetWindowPlacement(handle_, &placement))
    {
        RECT& normal = placement.rcNormalPosition;
        const int32_t width = normal.right - normal.left;
        const int32_t height = normal.bottom - normal.top;
        normal = RECT{position.x, position.y, position.x + width, position.y + height};
        placement.flags = 0;
        if (isVisible())
            placement.showCmd = SW_SHOWNA;
        else if (isMinimized())
            placement.showCmd = SW_SHOWMINNOACTIVE;
        SetWindowPlacement(handle_, &placement);
    }
    else
    {
        SetWindowPos(handle_, nullptr, position.x, position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_DEFERERASE);
    }
    refreshFrame();
}

UPoint UWindow::nativeBorder() const
{
    RECT rect{100, 100, 200, 200};
    AdjustWindowRectEx(&rect, DWORD(GetWindowLongPtr(handle_, GWL_STYLE)), menuBar_ != nullptr,
                       DWORD(GetWindowLongPtr(handle_, GWL_EXSTYLE)));
    return UPoint(rect.right - rect.left - 100, rect.bottom - rect.top - 100);
}

void UWindow::getWindowSize(UPoint& out)
{
    if (handle_ && (IsZoomed(handle_) || IsIconic(handle_)))
    {
        WINDOWPLACEMENT placement;
        if (GetWindowPlacement(handle_, &placement))
        {
            const UPoint border = nativeBorder();
            out = UPoint(placement.rcNormalPosition.right - placement.rcNormalPosition.left - border.x,
                         placement.rcNormalPosition.bottom - placement.rcNormalPosition.top - border.y);
            return;
        }
    }
    out = UPoint(getBounds().getWidth(), getBounds().getHeight());
}

void UWindow::setWindowSize(const UPoint& size)
{
    if (!handle_)
        return;
    // Maximum first, then minimum: a minimum above the maximum wins.
    const int32_t width = std::max(std::min(size.x, sizeLimits_.right), sizeLimits_.left);
    const int32_t height = std::max(std::min(size.y, sizeLimits_.bottom), sizeLimits_.top);
    if (width == getBounds().getWidth() && height == getBounds().getHeight())
        return;
    WINDOWPLACEMENT placement;
    if ((IsZoomed(handle_) || IsIconic(handle_)) && GetWindowPlacement(handle_, &placement))
    {
        // The size the window comes back to when restored.
        const URect oldBounds = getBounds();
        const UPoint border = nativeBorder();
        RECT& normal = placement.rcNormalPosition;
        normal.right = normal.left + width + border.x;
        normal.bottom = normal.top + height + border.y;
        placement.flags = 0;
        placement.showCmd = SW_SHOWNA;
        SetWindowPlacement(handle_, &placement);
        refreshFrame();
        resizeChildren(oldBounds);
        return;
    }
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtr(handle_, GWL_STYLE)), menuBar_ != nullptr,
                       DWORD(GetWindowLongPtr(handle_, GWL_EXSTYLE)));
    SetWindowPos(handle_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_DEFERERASE);
    refreshFrame();
}

void UWindow::setSizeLimits(const URect& limits)
{
    sizeLimits_ = limits;
    UPoint size;
    getWindowSize(size);
    const bool violated =
        size.x < limits.left || size.y < limits.top || size.x > limits.right || size.y > limits.bottom;
    if (violated)
        setWindowSize(size);
}

void UWindow::moveOnScreen()
{
    URect frame = getSize();
    if (UDesktop* desktop = UDesktop::current())
        desktop->centerRect(frame);
    setWindowPosition(frame.topLeft());
}

bool UWindow::setSize(const URect& frame, bool)
{
    const URect current = getSize();
    if (frame.equals(current))
        return true;
    if (frame.left != current.left || frame.top != current.top)
        setWindowPosition(frame.topLeft());
    const URect& bounds = getBounds();
    const UPoint client(frame.getWidth() + bounds.getWidth() - current.getWidth(),
                        frame.getHeight() + bounds.getHeight() - current.getHeight());
    if (client.x != bounds.getWidth() || client.y != bounds.getHeight())
        setWindowSize(client);
    return true;
}

void UWindow::moved()
{
    refreshFrame();
}

bool UWindow::resizeChildren(const URect& oldBounds)
{
    if (UController* controller = UController::instance())
        controller->releaseEditTarget(this);
    refreshFrame();
    const bool suspended = isUpdateSuspended();
    suspendPaint(true);
    UView::resizeChildren(oldBounds);
    suspendPaint(suspended);
    const int32_t widthChange = getWidth() - oldBounds.getWidth();
    if ((style_ & kSizable) && (style_ & kSizeGrip) && widthChange != 0)
    {
        // The grip's corner, and where it stood before.
        UScheme* scheme = getScheme();
        const int32_t metric = scheme ? scheme->getMetric(6) : 0;
        URect corner(getWidth() - (metric + 1), getHeight() - (metric + 1), getWidth(), getHeight());
        corner.left -= std::abs(widthChange);
        invalidateRect(corner);
    }
    if (!isUpdateSuspended())
    {
        // Erase the background this once, whatever the style says.
        const uint32_t style = style_;
        style_ &= ~kNoErase;
        onPaint(true);
        style_ = style;
    }
    if (shape_)
        shape_->windowResized(this);
    if (controller_)
    {
        FMessage message(int32_t(5));
        message.setObject("Window", this, false);
        message.setObject("OldSize", new URect(oldBounds), true);
        controller_->handleMessage(message);
    }
    return true;
}

UScheme* UWindow::getScheme() const
{
    return UScheme::defaultScheme ? UScheme::defaultScheme : UView::getScheme();
}

UPhysicalDrawDevice* UWindow::getDrawDevice(UPoint& offset)
{
    if (!getOwnDrawDevice() && handle_)
        new UScreen(this, nullptr);
    return UView::getDrawDevice(offset);
}

void UWindow::redrawAll(const URect& rect)
{
    state_ |= kPainted;
    URect area = rect;
    preDraw(area);
    draw(rect);
}

void UWindow::minimize(bool minimize)
{
    if (!handle_ || isMinimized() == minimize)
        return;
    if (style_ & kMinimizeBox)
    {
        if (!isVisible())
            setMinimized(minimize);
        else if (minimize || !isMaximized())
            ShowWindow(handle_, minimize ? SW_SHOWMINIMIZED : SW_RESTORE);
        return;
    }
    ShowWindow(handle_, minimize ? SW_HIDE : SW_SHOW);
    setMinimized(minimize);
}

void UWindow::maximize(bool maximize)
{
    if (!handle_ || isMaximized() == maximize)
        return;
    if (!isVisible())
    {
        state_ = maximize ? (state_ | kMaximized) : (state_ & ~kMaximized);
        return;
    }
    if (!maximize && isMinimized())
        return;
    ShowWindow(handle_, maximize ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

void UWindow::bringToFront()
{
    if (isMinimized() && !(style_ & kMinimizeBox))
        minimize(false);
    if (UController* controller = UController::instance())
        controller->bringWindowToFront(this);
    else if (handle_)
    {
        if (IsIconic(handle_))
            ShowWindow(handle_, SW_RESTORE);
        BringWindowToTop(handle_);
    }
}

bool UWindow::isActive()
{
    UController* controller = UController::instance();
    return controller && controller->isActiveWindow(this);
}

void UWindow::setHilited(bool on)
{
    UView::setHilited(on);
    // While a layout is applied the captions stay as they are.
    if (handle_ && !UController::services().isApplyingLayout())
        PostMessage(handle_, WM_NCACTIVATE, on ? TRUE : FALSE, 0);
}

void UWindow::setBackground(const UBrush& brush)
{
    background_ = brush;
    state_ |= kOwnBackground;
}

const UBrush* UWindow::getBackground() const
{
    if (state_ & kOwnBackground)
        return &background_;
    return UScheme::defaultScheme ? &UScheme::defaultScheme->getBrush(16) : nullptr;
}

void UWindow::setAlpha(float alpha)
{
    alpha_ = alpha;
    if (!handle_ || !layeredWindows)
        return;
    const LONG_PTR extended = GetWindowLongPtr(handle_, GWL_EXSTYLE);
    if (alpha >= 1.0f)
    {
        if (extended & WS_EX_LAYERED)
            SetWindowLongPtr(handle_, GWL_EXSTYLE, extended & ~LONG_PTR(WS_EX_LAYERED));
        return;
    }
    if (!(extended & WS_EX_LAYERED))
        SetWindowLongPtr(handle_, GWL_EXSTYLE, extended | WS_EX_LAYERED);
    SetLayeredWindowAttributes(handle_, 0, BYTE(std::clamp(alpha, 0.0f, 1.0f) * 255.0f), LWA_ALPHA);
}

UView* UWindow::getFocusView()
{
    for (UView* view = focusView_; view; view = view->getParent())
        if (view == this)
            return focusView_;
    focusView_ = nullptr;
    return nullptr;
}

void UWindow::setMenuBar(UMenuBar* menuBar)
{
    if (menuBar == menuBar_)
        return;
    if (menuBar)
        menuBar->retain();
    if (menuBar_)
    {
        menuBar_->detach();
        menuBar_->release();
    }
    menuBar_ = menuBar;
    if (menuBar_ && handle_)
        menuBar_->attach(handle_);
}

void UWindow::addOwnedWindow(UWindow* window)
{
    if (!window || window == this || window->owner_ == this)
        return;
    if (window->owner_)
        window->owner_->removeOwnedWindow(window);
    if (!ownedWindows_.containsPtr(window))
        ownedWindows_.append(window);
    window->owner_ = this;
    ownedWindowsChanged(window, true);
}

void UWindow::removeOwnedWindow(UWindow* window)
{
    if (!window)
        return;
    ownedWindows_.removePtr(window);
    if (window->owner_ == this)
        window->owner_ = nullptr;
    ownedWindowsChanged(window, false);
}

void UWindow::collectWindowLists(std::vector<UMenuBar*>& out)
{
    UController* controller = UController::instance();
    if (!controller)
        return;
    if (controller->getWindowMode() != 1)
    {
        if (controller->getMenuBar())
            out.push_back(controller->getMenuBar());
        return;
    }
    if (menuBar_)
        out.push_back(menuBar_);
    for (UWindow* above = owner_; above; above = above->owner_)
        if ((above->state_ & kListsOwnedChain) && above->menuBar_)
            out.push_back(above->menuBar_);
}

void UWindow::ownedWindowsChanged(UWindow* window, bool added)
{
    std::vector<UMenuBar*> lists;
    collectWindowLists(lists);
    for (UMenuBar* list : lists)
        if (added)
            list->addWindowEntry(window, window->getName());
        else
            list->removeWindowEntry(window);
    if (UDesktop* desktop = UDesktop::current())
        desktop->changed(1);
}

void UWindow::arrangedHandles(CmLinkedList* list, CmLinkedList* excluded, std::vector<HWND>& out)
{
    const CmLinkedList& windows = list ? *list : ownedWindows_;
    if (windows.count() > kMaxArranged)
        return;
    for (int32_t i = 0; i < windows.count(); ++i)
    {
        auto* window = static_cast<UWindow*>(windows.at(i));
        if (window && (!excluded || !excluded->containsPtr(window)) && window->getNativeHandle())
            out.push_back(window->getNativeHandle());
    }
}

void UWindow::tile(bool horizontal, CmLinkedList* list, CmLinkedList* excluded)
{
    std::vector<HWND> handles;
    arrangedHandles(list, excluded, handles);
    if (handles.empty())
        return;
    UController* controller = UController::instance();
    const bool mdi = controller && controller->getWindowMode() == 0 && controller->getClientHandle();
    HWND parent = mdi ? controller->getClientHandle() : nullptr;
    RECT area;
    if (handle_)
    {
        GetClientRect(handle_, &area);
        MapWindowPoints(handle_, parent, reinterpret_cast<POINT*>(&area), 2);
    }
    else if (mdi)
        GetClientRect(parent, &area);
    else
        getBounds().toRECT(area);
    TileWindows(parent, horizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, &area, UINT(handles.size()),
                handles.data());
}

void UWindow::cascade(CmLinkedList* list, CmLinkedList* excluded)
{
    std::vector<HWND> handles;
    arrangedHandles(list, excluded, handles);
    UController* controller = UController::instance();
    if (handles.empty() || !controller || !controller->getClientHandle())
        return;
    const HWND client = controller->getClientHandle();
    RECT area;
    GetClientRect(client, &area);
    const RECT* within = nullptr;
    if (handle_)
    {
        POINT origin{0, 0};
        MapWindowPoints(handle_, client, &origin, 1);
        OffsetRect(&area, origin.x, origin.y);
        within = &area;
    }
    CascadeWindows(client, MDITILE_SKIPDISABLED, within, UINT(handles.size()), handles.data());
}

bool UWindow::writeState(FStream& stream)
{
    UPoint position;
    UPoint size;
    getWindowPosition(position);
    getWindowSize(size);
    stream.writeInt32(position.x);
    stream.writeInt32(position.y);
    stream.writeInt32(size.x);
    stream.writeInt32(size.y);
    stream.writeInt16(isMinimized() ? 1 : 0);
    stream.writeInt16(isMaximized() ? 1 : 0);
    return true;
}

bool UWindow::readState(FStream& stream)
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int16_t minimized = 0;
    int16_t maximized = 0;
    // A record cut short changes nothing: moving to (0, 0) and shrinking to the minimum would lose the placement.
    if (!stream.readInt32(x) || !stream.readInt32(y) || !stream.readInt32(width) || !stream.readInt32(height) ||
        !stream.readInt16(minimized) || !stream.readInt16(maximized))
        return false;
    if (style_ & kMaximizeBox)
        maximize(maximized != 0);
    if (style_ & kMinimizeBox)
        minimize(minimized != 0);
    if (!isShown() && (isMinimized() || isMaximized()))
        return true;
    setWindowPosition(UPoint(x, y));
    if (style_ & kSizable)
        setWindowSize(UPoint(width, height));
    return true;
}

int32_t UWindow::handleMessage(FMessage& message)
{
    if (message.id() == UController::kExecuteMessage)
        if (auto* item = dynamic_cast<UMenuItem*>(message.getObject("MenuItem")))
        {
            // An entry of a window list.
            if (item->getCommandId() >= 0 || item->getTarget() != this)
                return -1;
            bringToFront();
            return 1;
        }
    if (message.is("Activate"))
    {
        bringToFront();
        return 1;
    }
    if (message.is("closeWindow"))
    {
        close();
        return 1;
    }
    if (controller_)
    {
        if (CmObject* object = controller_->owner())
            return object->handleMessage(message);
        return controller_->handleMessage(message);
    }
    if (UView* content = baseContent())
        return content->handleMessage(message);
    return CmObject::handleMessage(message);
}

bool UWindow::saveAttributes(FAttributes& attributes) const
{
    // Reading the placement asks the native window; nothing changes.
    auto* self = const_cast<UWindow*>(this);
    UPoint position;
    self->getWindowPosition(position);
    attributes.storeObject("Position", position);
    if (style_ & kSizable)
    {
        UPoint size;
        self->getWindowSize(size);
        attributes.storeObject("Size", size);
    }
    if (isMinimized())
        attributes.setInt("Minimized", 1);
    if (isMaximized())
        attributes.setInt("Maximized", 1);
    if (style_ & kAdjustableOpacity)
        attributes.setFloat("Opacity", alpha_);
    if (CmObject* object = controller_ ? controller_->owner() : nullptr)
        object->saveAttributes(attributes);
    return true;
}

bool UWindow::loadAttributes(FAttributes& attributes)
{
    if (style_ & kMaximizeBox)
        maximize(attributes.getInt("Maximized") != 0);
    if (style_ & kMinimizeBox)
        minimize(attributes.getInt("Minimized") != 0);
    if (isShown() || !(isMinimized() || isMaximized()))
    {
        UPoint position;
        getWindowPosition(position);
        if (attributes.restoreObject("Position", position))
            setWindowPosition(position);
        UPoint size;
        getWindowSize(size);
        if ((style_ & kSizable) && attributes.restoreObject("Size", size))
            setWindowSize(size);
    }
    if (style_ & kAdjustableOpacity)
    {
        // Like the remembered opacity: a value that is no opacity counts as missing.
        double opacity = 1.0;
        if (!attributes.getFloat("Opacity", opacity) || !std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
            opacity = 1.0;
        setAlpha(float(opacity));
    }
    if (CmObject* object = controller_ ? controller_->owner() : nullptr)
        object->loadAttributes(attributes);
    return true;
}

bool UWindow::isKindOfContent(const char* className)
{
    if (!className)
        return false;
    if (isKindOf(className))
        return true;
    UView* first = getView(0);
    return first && first->isKindOf(className);
}

bool UWindow::containsPoint(const UPoint& point)
{
    return handle_ && IsWindowVisible(handle_) && getSize().pointInside(point);
}

bool UWindow::hasName(const char* name)
{
    return name && std::strcmp(getName(), name) == 0;
}

void UWindow::suspendPaint(bool suspend)
{
    state_ = suspend ? (state_ | kPaintSuspended) : (state_ & ~kPaintSuspended);
}

void UWindow::setMaximizable(bool maximizable)
{
    style_ = maximizable ? (style_ | kMaximizeBox) : (style_ & ~kMaximizeBox);
    if (!handle_)
        return;
    const LONG_PTR native = GetWindowLongPtr(handle_, GWL_STYLE);
    SetWindowLongPtr(handle_, GWL_STYLE,
                     maximizable ? (native | LONG_PTR(WS_MAXIMIZEBOX)) : (native & ~LONG_PTR(WS_MAXIMIZEBOX)));
}
