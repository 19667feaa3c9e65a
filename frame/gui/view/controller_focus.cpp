// The controller's key routing and focus: which view has the keyboard focus, how Tab and the arrows move it, how it
// is put aside while the program is inactive, the edit target, the views called at every idle tick, the view under
// the mouse, and the frame's activation messages. It serves the view tree's requests of the controller.

#include "frame/collect/message.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/view_services.h"
#include "frame/gui/view/window.h"
#include "platform/window/api.h"

#include <algorithm>

namespace
{

constexpr int32_t kTabCode = 2;
constexpr int32_t kLeftCode = 11;
constexpr int32_t kUpCode = 12;
constexpr int32_t kRightCode = 13;
constexpr int32_t kDownCode = 14;
constexpr int32_t kPageUpCode = 15;
constexpr int32_t kPageDownCode = 16;

UWindow* windowOf(UView* view)
{
    return view ? dynamic_cast<UWindow*>(view->getWindow()) : nullptr;
}

// What the view tree asks of the controller, served by the one that exists.
class ControllerViewServices : public UViewServices
{
public:
    ControllerViewServices() { UViewServices::install(this); }

    UView* getFocusView() override
    {
        UController* controller = UController::instance();
        return controller ? controller->getFocusView() : nullptr;
    }
    void setFocusView(UView* view) override
    {
        if (UController* controller = UController::instance())
            controller->setFocusView(view);
    }
    int32_t getClickButtons() override
    {
        UController* controller = UController::instance();
        return controller ? controller->getClickButtons() : 0;
    }
    void setCursor(UCursor* cursor, UView* owner) override
    {
        if (UController* controller = UController::instance())
            controller->setCursor(cursor, owner);
        else if (cursor && cursor != UController::kShowCurrentCursor)
            cursor->release();
    }
    void setIdle(UView* view, bool on) override
    {
        if (UController* controller = UController::instance())
            controller->setIdleView(view, on);
    }
    void flushUpdates() override
    {
        if (UController* controller = UController::instance())
            controller->flushUpdates();
    }
    bool windowsInClientArea() override
    {
        UController* controller = UController::instance();
        return controller && controller->getWindowMode() == 0 && controller->getClientHandle();
    }
    void getClientAreaOrigin(UPoint& screen) override
    {
        POINT origin{0, 0};
        if (UController* controller = UController::instance(); controller && controller->getClientHandle())
            ClientToScreen(controller->getClientHandle(), &origin);
        screen = UPoint(origin.x, origin.y);
    }
    void forgetView(UView* view) override
    {
        if (UController* controller = UController::instance())
            controller->forgetView(view);
    }
};

ControllerViewServices viewServices;

} // namespace

UWindow* UController::topModalWindow() const
{
    return desktop_ ? desktop_->getModalWindow() : nullptr;
}

UWindow* UController::activeDocumentWindow() const
{
    return desktop_ ? desktop_->getActiveWindow() : nullptr;
}

bool UController::routeModifierKey(const UKeyCode& key, bool down)
{
    if (key.character != 0 || !key.isModifierKey())
        return false;
    UWindow* window = activeDocumentWindow();
    if (!window)
        return false;
    UPoint where;
    getMousePosition(where);
    window->screenToLocal(where);
    if (!window->hitTest(where))
        return false;
    for (UView* view = window->findView(where, true); view; view = view->getParent())
    {
        if (down ? view->onKeyDown(key) : view->onKeyUp(key))
            return true;
        if (view == window)
            break;
    }
    return false;
}

bool UController::onKeyDown(const UKeyCode& key)
{
    if (routeModifierKey(key, true))
        return true;
    if (focusView_ && focusView_->onKeyDown(key))
        return true;
    if (handleNavigationKey(key))
        return true;
    if (UWindow* modal = topModalWindow(); modal && modal->onKeyDown(key))
        return true;
    if (trackedPopup_)
        return true;
    if (inModalLoop_)
        return services().applicationKey(key);
    if (UWindow* document = activeDocumentWindow())
    {
        if (document->onKeyDown(key))
            return true;
        if (UMenuBar* bar = document->getMenuBar(); bar && services().offerShortcut(bar, key))
            return true;
    }
    if (UWindow* fullScreen = desktop_ ? desktop_->getTopFullScreenWindow() : nullptr;
        fullScreen && fullScreen->onKeyDown(key))
        return true;
    return services().applicationKey(key);
}

bool UController::onKeyUp(const UKeyCode& key)
{
    if (routeModifierKey(key, false))
        return true;
    if (focusView_ && focusView_->onKeyUp(key))
        return true;
    if (UWindow* modal = topModalWindow(); modal && modal->onKeyUp(key))
        return true;
    UWindow* document = activeDocumentWindow();
    return document && document->onKeyUp(key);
}

bool UController::handleNavigationKey(const UKeyCode& key)
{
    if (key.modifiers & (kAlt | kControl | kMeta))
        return false;
    if (focusView_ && focusView_ == editTarget_ && focusView_->getParent())
    {
        switch (key.code)
        {
            case kTabCode:
            case kUpCode:
            case kDownCode:
            case kPageUpCode:
            case kPageDownCode:
                if (focusView_->getParent()->onKeyDown(key))
                    return true;
                break;
            default:
                break;
        }
    }
    switch (key.code)
    {
        case kTabCode:
            return moveFocus((key.modifiers & kShift) == 0, false);
        case kLeftCode:
            return moveFocus(false, true);
        case kRightCode:
            return moveFocus(true, true);
        default:
            return false;
    }
}

bool UController::moveFocus(bool forward, bool withinParent)
{
    UView* focus = focusView_;
    UView* found = nullptr;
    if (!focus)
    {
        if (withinParent)
            return false;
        UWindow* root = topModalWindow();
        if (!root)
            root = activeDocumentWindow();
        if (!root)
            return false;
        found = root->findFirstFocusable();
    }
    else
    {
        if (withinParent && !focus->isKindOf("UControl"))
            return false;
        UView* window = focus->getWindow();
        UView* mark = focus;
        for (UView* container = focus->getParent(); container; container = container->getParent())
        {
            found = forward ? container->findNext(&UView::isFocusable, nullptr, mark)
                            : container->findBefore(&UView::isFocusable, nullptr, mark);
            if (found || withinParent || container == window)
                break;
            mark = container;
        }
        if (!found)
        {
            // Wrap around inside the parent or the window.
            UView* scope = withinParent ? focus->getParent() : window;
            if (scope)
                found = forward ? scope->findFirst(&UView::isFocusable, nullptr)
                                : scope->findLast(&UView::isFocusable, nullptr);
        }
    }
    if (!found || found == focus)
        return false;
    setFocusView(found);
    return true;
}

int32_t UController::setFocusView(UView* view)
{
    if (!view)
        return 0;
    if (view == kClearFocus)
    {
        focusView_ = nullptr;
        return 0;
    }
    UWindow* window = windowOf(view);
    if (!window)
        return 0;
    window->setFocusView(view);
    activateFocus(window);
    return 1;
}

void UController::activateFocus(UWindow* window)
{
    if (!window || services().isApplyingLayout())
        return;
    window->focusGained();
    UView* next = window->getFocusView();
    UView* old = focusView_;
    if (!next)
    {
        if (old)
        {
            focusView_ = nullptr;
            if (old->isAttached())
            {
                old->drawFocus(false);
                old->focusLost();
            }
        }
        return;
    }
    if (next == old)
        return;
    if (old && old->isAttached())
    {
        focusView_ = nullptr;
        if (!old->isUpdateSuspended())
            old->drawFocus(false);
        old->focusLost();
    }
    focusView_ = next;
    next->focusGained();
    if (!next->isUpdateSuspended())
        next->drawFocus(true);
}

void UController::saveFocus()
{
    savedFocusView_ = focusView_;
    if (UView* focus = focusView_)
    {
        if (UWindow* window = windowOf(focus))
            window->setFocusView(nullptr);
        focusView_ = nullptr;
        focus->drawFocus(false);
        focus->focusLost();
    }
    // Only a window of this program gets the capture back.
    const HWND capture = GetCapture();
    rememberedCapture_ =
        capture && HINSTANCE(GetWindowLongPtr(capture, GWLP_HINSTANCE)) == instance_ ? capture : nullptr;
}

void UController::restoreFocus()
{
    UView* focus = savedFocusView_;
    savedFocusView_ = nullptr;
    focusView_ = focus;
    if (focus)
    {
        // The window remembers it again, so that its next activation keeps it.
        if (UWindow* window = windowOf(focus))
            window->setFocusView(focus);
        if (focus->isShown())
        {
            focus->focusGained();
            focus->drawFocus(true);
        }
    }
    if (!isFrameDisabled() && rememberedCapture_ && IsWindow(rememberedCapture_))
        SetCapture(rememberedCapture_);
    rememberedCapture_ = nullptr;
}

void UController::setAppActive(bool active)
{
    if (UView* over = mouseOverView_)
    {
        const UPoint origin(0, 0);
        over->onMouseLeave(origin);
        over->onMouseUp(origin);
    }
    applicationActive_ = active;
    services().showFollowingPanels(active);
    services().applicationActivated(active);
    if (active)
        restoreFocus();
    else
        saveFocus();
}

void UController::forgetView(UView* view)
{
    if (!view)
        return;
    if (mouseOverView_ == view)
        mouseOverView_ = nullptr;
    if (cursorOwner_ == view)
    {
        cursorOwner_ = nullptr;
        if (cursor_)
        {
            cursor_->release();
            cursor_ = nullptr;
        }
        if (!waitCursor_)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    if (focusView_ == view)
    {
        focusView_ = nullptr;
        if (clientWindow_)
            SetActiveWindow(clientWindow_);
    }
    if (savedFocusView_ == view)
        savedFocusView_ = nullptr;
    // A view that goes away while it edits takes no edit commands any more.
    if (editTarget_ == view)
        editTarget_ = nullptr;
    const auto found = std::find(idleViews_.begin(), idleViews_.end(), view);
    if (found != idleViews_.end())
        idleViews_.erase(found);
}

void UController::setEditTarget(UView* view)
{
    if (!view)
    {
        if (savedFocusView_ == editTarget_)
            savedFocusView_ = nullptr;
        if (focusView_ == editTarget_)
            focusView_ = nullptr;
    }
    editTarget_ = view;
}

void UController::releaseEditTarget(UWindow* window)
{
    UView* target = editTarget_;
    if (!target || (window && target->getWindow() != window))
        return;
    editTarget_ = nullptr;
    target->focusLost();
}

bool UController::sendEditCommand(HMENU /*menu*/, int32_t commandId)
{
    if (!editTarget_ || !menuBar_)
        return false;
    const int32_t tag = services().findCommandTag(menuBar_, commandId);
    if (tag < 8 || tag > 15)
        return false;
    FMessage message(kExecuteMessage);
    message.setInt("Tag", tag);
    return editTarget_->handleMessage(message) != 0;
}

void UController::setIdleView(UView* view, bool on)
{
    if (on)
    {
        idleViews_.push_back(view);
        return;
    }
    const auto found = std::find(idleViews_.begin(), idleViews_.end(), view);
    if (found != idleViews_.end())
        idleViews_.erase(found);
}

void UController::runIdleViews()
{
    // By index: a view may leave the list while it is called.
    for (size_t index = 0; index < idleViews_.size(); ++index)
        if (UView* view = idleViews_[index])
            view->onIdle();
}

bool UController::trackMouse(const UPoint& screen)
{
    if (mouseBusy_ || waitCursor_ || trackedPopup_)
        return true;
    UWindow* window = desktop_ ? desktop_->findWindowAt(screen) : nullptr;
    if (UView* over = mouseOverView_)
    {
        if (!over->isShown())
            mouseOverView_ = nullptr;
        else
        {
            UPoint local = screen;
            over->screenToLocal(local);
            URect visible;
            const bool inside = over->getVisibleRect(visible) && visible.pointInside(local);
            if (inside && over->getWindow() == window)
            {
                if (toolTips_ && isActiveWindow(window))
                    services().toolTipPoint(over, local);
                if (over->onMouseMove(local))
                    return true;
            }
            else
            {
                services().hideToolTips();
                // A view that refuses to let go keeps tracking the mouse.
                if (!over->onMouseLeave(local) && over->onMouseMove(local))
                    return true;
                if (cursorOwner_ == over)
                    setCursor(nullptr, nullptr);
                mouseOverView_ = nullptr;
            }
        }
    }
    if (!window || !window->isEnabled())
        return true;
    UPoint inWindow = screen;
    window->screenToLocal(inWindow);
    if (toolTips_ && isActiveWindow(window))
        services().toolTipPoint(window, inWindow);
    if (window->onMouseEnter(inWindow))
    {
        mouseOverView_ = window;
        return true;
    }
    UView* current = window;
    UPoint local = inWindow;
    for (bool descend = true; descend && current->countViews() > 0;)
    {
        descend = false;
        for (int32_t index = current->countViews(); index-- > 0;)
        {
            UView* child = current->getView(index);
            UPoint inChild = local;
            child->parentToLocal(inChild);
            if (!child->isVisible() || !child->isEnabled() || !child->hitTest(inChild))
                continue;
            if (child->onMouseEnter(inChild))
            {
                mouseOverView_ = child;
                return true;
            }
            if (child->countViews() > 0)
            {
                current = child;
                local = inChild;
                descend = true;
                break;
            }
        }
    }
    if (inWindow.x >= 0 && inWindow.y >= 0 && inWindow.x < window->getWidth() - 1 &&
        inWindow.y < window->getHeight() - 1)
        setCursor(nullptr, nullptr);
    return true;
}

bool UController::setMouseBusy(bool busy)
{
    const bool previous = mouseBusy_;
    mouseBusy_ = busy;
    if (previous && !busy)
    {
        UPoint where;
        getMousePosition(where);
        trackMouse(where);
    }
    return previous;
}

void UController::trackMouseIfMoved()
{
    if (mouseBusy_ || trackedPopup_ || waitCursor_)
        return;
    UPoint where;
    getMousePosition(where);
    if (where.x == lastMousePosition_.x && where.y == lastMousePosition_.y)
        return;
    trackMouse(where);
    lastMousePosition_ = where;
}

bool UController::handleActivation(HWND window, UINT message, WPARAM wParam, LRESULT& result)
{
    switch (message)
    {
        case WM_SIZE:
            // Minimizing deactivates the program, restoring activates it.
            if (applicationActive_ != !IsIconic(window))
                setAppActive(!applicationActive_);
            return false;
        case WM_ACTIVATEAPP:
        {
            if (quitting_)
                return false;
            setAppActive(wParam != 0 && !IsIconic(window));
            if (UWindow* modal = topModalWindow())
            {
                const HWND handle = modal->getNativeHandle();
                SendMessage(handle, WM_NCACTIVATE, wParam, 0);
                if (wParam && windowMode_ == 1)
                {
                    SetActiveWindow(handle);
                    UWindowPlane* documents = desktop_->getDocumentPlane();
                    for (int32_t index = 0; index < documents->countWindows(); ++index)
                        if (HWND document = documents->getWindowAt(index)->getNativeHandle())
                            PostMessage(document, WM_NCACTIVATE, FALSE, 0);
                }
            }
            else if (!isFrameDisabled())
            {
                SendMessage(frameWindow_, WM_NCACTIVATE, wParam, 0);
                if (UWindow* document = activeDocumentWindow(); document && document->getNativeHandle())
                    SendMessage(document->getNativeHandle(), WM_NCACTIVATE, wParam, 0);
            }
            return false;
        }
        case WM_MOUSEACTIVATE:
        {
            UWindow* modal = topModalWindow();
            if (!modal || trackedPopup_)
                return false;
            // A click beside a modal dialog brings the dialog forward and goes no further.
            if (modal->getNativeHandle())
                SetActiveWindow(modal->getNativeHandle());
            result = MA_NOACTIVATEANDEAT;
            return true;
        }
        case WM_NCACTIVATE:
            // A panel or floating window took the activation: the frame keeps its active caption.
            if (!wParam && applicationActive_ && !isFrameDisabled())
            {
                result = 1;
                return true;
            }
            return false;
        default:
            return false;
    }
}
