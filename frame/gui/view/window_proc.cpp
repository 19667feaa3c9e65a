#include "frame/gui/view/window.h"

#include "frame/base/handler.h"
#include "frame/collect/message.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/gui/controls/control.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "platform/window/api.h"
#include "platform/window/dnd/ole.h"
#include "platform/window/mdi/mdi.h"
#include "platform/window/owner_draw.h"

namespace
{

// Key codes the window answers itself.
constexpr int32_t kHelpKeyCode = 40;
constexpr int32_t kAppsKeyCode = 58;
constexpr int32_t kAllModifiers = UKeyCode::kShift | UKeyCode::kAlt | UKeyCode::kControl;
// The cursor a frameless window shows where it can be dragged.
constexpr int32_t kDragCursor = 5;
// WM_COMMAND notification codes.
constexpr WORD kClicked = 0;
constexpr WORD kSelectionChanged = 1;
constexpr WORD kFocusTaken = 3;

UWindow::ProcServices& defaultServices()
{
    static UWindow::ProcServices services;
    return services;
}

UWindow::ProcServices*& installedServices()
{
    static UWindow::ProcServices* services = nullptr;
    return services;
}

UWindow* windowOf(HWND window)
{
    return reinterpret_cast<UWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

// Every point the platform packs into a message parameter is a signed 16-bit pair: a drag captured left of the
// window and a screen left of the primary monitor both give negative coordinates.
UPoint packedPoint(LPARAM lParam)
{
    return UPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// The click mask of a message's key state: left 1, middle 2, right 4.
int32_t buttonsOfKeyState(WPARAM keyState)
{
    int32_t buttons = 0;
    if (keyState & MK_LBUTTON)
        buttons |= UController::kLeftButton;
    if (keyState & MK_MBUTTON)
        buttons |= UController::kMiddleButton;
    if (keyState & MK_RBUTTON)
        buttons |= UController::kRightButton;
    return buttons;
}

int32_t buttonOfRelease(UINT message)
{
    switch (message)
    {
        case WM_LBUTTONUP:
            return UController::kLeftButton;
        case WM_MBUTTONUP:
            return UController::kMiddleButton;
        default:
            return UController::kRightButton;
    }
}

bool isKeyHeld(int virtualKey)
{
    return GetKeyState(virtualKey) < 0;
}

// A modal window exists and it is another one.
bool otherModal(UWindow* window)
{
    UDesktop* desktop = UDesktop::current();
    UWindow* modal = desktop ? desktop->getModalWindow() : nullptr;
    return modal && modal != window;
}

// The framework control behind a native control handle, or null.
CmObject* senderOf(LPARAM control)
{
    HWND handle = reinterpret_cast<HWND>(control);
    if (!handle || !IsWindow(handle))
        return nullptr;
    return reinterpret_cast<CmObject*>(GetWindowLongPtr(handle, GWLP_USERDATA));
}

// The answers of windowProc for a native window without its window object.
LRESULT withoutWindow(HWND window, UINT message)
{
    switch (message)
    {
        case WM_PAINT:
            // Answered without painting: the region is validated, or the same paint would come back for ever.
            ValidateRect(window, nullptr);
            return 0;
        case WM_ACTIVATE:
        case WM_CLOSE:
        case WM_HSCROLL:
        case WM_VSCROLL:
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            return -1;
    }
}

} // namespace

void UWindow::setProcServices(ProcServices* services)
{
    installedServices() = services;
}

UWindow::ProcServices& UWindow::procServices()
{
    ProcServices* services = installedServices();
    return services ? *services : defaultServices();
}

LRESULT UWindow::classWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = windowProc(window, message, wParam, lParam);
    if (result != -1)
        return result;
    if (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_MDICHILD)
        return DefMDIChildProc(window, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT UWindow::windowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        deleteControlBrush();
        RevokeDragDrop(handle);
        return 0;
    }
    UWindow* window = windowOf(handle);
    if (!window)
        return withoutWindow(handle, message);
    switch (message)
    {
        case WM_MOVE:
            window->refreshFrame();
            window->moved();
            return -1;
        case WM_SIZE:
            return window->onSizeMessage(wParam, lParam);
        case WM_ACTIVATE:
            return window->onActivateMessage(wParam);
        case WM_PAINT:
        {
            RECT update;
            const uint32_t paintsBefore = paintsBegun;
            if (GetUpdateRect(handle, &update, FALSE) && !IsRectEmpty(&update))
            {
                window->suspendPaint(false);
                window->onPaint(false);
            }
            // A paint that never reached the bracket (the window not shown) would come back for ever.
            if (paintsBegun == paintsBefore)
                ValidateRect(handle, nullptr);
            return 0;
        }
        case WM_CLOSE:
            window->close();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return window->onMouseActivateMessage();
        case WM_GETMINMAXINFO:
            return window->onMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        case WM_DRAWITEM:
            drawOwnerButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return -1;
        case WM_COMMAND:
            return window->onCommandMessage(wParam, lParam);
        case WM_SYSCOMMAND:
            return window->onSysCommand(wParam);
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (auto* sender = dynamic_cast<UView*>(senderOf(lParam)); sender && sender->isKindOf("UScrollBar"))
                procServices().scrollBarNotify(sender, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CTLCOLOREDIT:
        {
            HBRUSH brush =
                procServices().editCellColors(dynamic_cast<UView*>(senderOf(lParam)), reinterpret_cast<HDC>(wParam));
            return brush ? reinterpret_cast<LRESULT>(brush) : -1;
        }
        case WM_CTLCOLORSTATIC:
        {
            HBRUSH brush = staticControlBrush(dynamic_cast<UView*>(senderOf(lParam)), reinterpret_cast<HDC>(wParam));
            return brush ? reinterpret_cast<LRESULT>(brush) : -1;
        }
        case WM_MENUSELECT:
            window->onMenuSelect(wParam, lParam);
            return -1;
        case WM_SETCURSOR:
            return window->onSetCursorMessage(lParam);
        case WM_MOUSEMOVE:
            window->onMouseMove(packedPoint(lParam));
            window->relayToolTipEvent();
            return -1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            return window->onButtonMessage(handle, message, wParam, lParam);
        case WM_MOUSEWHEEL:
            return window->onWheelMessage(wParam, lParam);
        case WM_ENTERSIZEMOVE:
            window->onEnterSizeMove();
            return -1;
        case WM_EXITSIZEMOVE:
            window->onExitSizeMove();
            return -1;
        case WM_QUERYNEWPALETTE:
            // No palettes here.
            return 0;
        case WM_APPCOMMAND:
        {
            UController* controller = UController::instance();
            UKeyCode key;
            const WORD word = HIWORD(uintptr_t(lParam));
            if (controller &&
                UController::translateAppCommand(word & 0x0FFF, word & 0xF000, LOWORD(uintptr_t(lParam)), &key) &&
                controller->onKeyDown(key))
                return 1;
            return -1;
        }
        default:
            return -1;
    }
}

LRESULT UWindow::onSizeMessage(WPARAM type, LPARAM size)
{
    // The bounds before anything of this change was recorded: restoring re-reads the frame.
    const URect oldBounds = getBounds();
    const bool followed = followOwner;
    if (!followed)
        if (UController* controller = UController::instance())
            followOwner = (controller->getModifiers() & UController::kShift) != 0;
    if (type == SIZE_MINIMIZED)
    {
        // A minimized window keeps its children as they were.
        if (!isMinimized())
            setMinimized(true);
        followOwner = followed;
        return -1;
    }
    if (type == SIZE_RESTORED)
    {
        if (isMinimized())
            setMinimized(false);
        if (isMaximized())
            setMaximized(false);
    }
    else if (type == SIZE_MAXIMIZED && !isMaximized())
        setMaximized(true);
    const int32_t width = LOWORD(uintptr_t(size));
    const int32_t height = HIWORD(uintptr_t(size));
    if (width != oldBounds.getWidth() || height != oldBounds.getHeight())
    {
        refreshFrame();
        resizeChildren(oldBounds);
    }
    if (sizeGrip_)
    {
        if (type == SIZE_MAXIMIZED)
            ShowWindow(sizeGrip_, SW_HIDE);
        else
        {
            if (!IsWindowVisible(sizeGrip_))
                ShowWindow(sizeGrip_, SW_SHOW);
            const int grip = GetSystemMetrics(SM_CXHSCROLL);
            SetWindowPos(sizeGrip_, nullptr, width - grip, height - grip, grip, grip, SWP_NOZORDER);
            InvalidateRect(sizeGrip_, nullptr, TRUE);
        }
    }
    followOwner = followed;
    return -1;
}

LRESULT UWindow::onActivateMessage(WPARAM wParam)
{
    UController* controller = UController::instance();
    switch (LOWORD(wParam))
    {
        case WA_ACTIVE:
            if (controller && controller->getWindowMode() == 1 && otherModal(this))
            {
                // The documents' captions look inactive while the modal window keeps the activation.
                UDesktop* desktop = UDesktop::current();
                UWindowPlane* documents = desktop->getDocumentPlane();
                for (int32_t i = 0; i < documents->countWindows(); ++i)
                    if (HWND document = documents->getWindowAt(i)->getNativeHandle())
                        PostMessage(document, WM_NCACTIVATE, FALSE, 0);
                SetActiveWindow(desktop->getModalWindow()->getNativeHandle());
                return 0;
            }
            activate();
            return 0;
        case WA_INACTIVE:
            deactivate();
            return 0;
        case WA_CLICKACTIVE:
            activate(true);
            return -1;
        default:
            return 0;
    }
}

LRESULT UWindow::onMouseActivateMessage()
{
    if (!otherModal(this))
        return -1;
    UController* controller = UController::instance();
    if (controller && controller->getTrackedPopup() == this)
        return -1;
    if (controller && controller->getWindowMode() == 1 && !UController::isApplicationActive())
        SetActiveWindow(controller->getFrameHandle());
    return MA_NOACTIVATEANDEAT;
}

LRESULT UWindow::onMinMaxInfo(MINMAXINFO* info)
{
    if (!info)
        return -1;
    UController* controller = UController::instance();
    const bool mdiChild = (GetWindowLongPtr(handle_, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
    const bool popupStyle = (style_ & kUndecorated) != 0;
    RECT work{0, 0, 0, 0};
    if (isMinimized())
    {
        if (controller && controller->getWindowMode() == 1 && popupStyle &&
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
            info->ptMaxSize = POINT{work.right, work.bottom};
        return -1;
    }
    RECT outer;
    RECT client;
    if (!GetWindowRect(handle_, &outer) || !GetClientRect(handle_, &client))
        return -1;
    const int32_t fx = (outer.right - outer.left) - (client.right - client.left);
    const int32_t fy = (outer.bottom - outer.top) - (client.bottom - client.top);
    URect maximized;
    getMaximizedSize(maximized);
    RECT mdiClient;
    HWND clientHandle = mdiChild ? GetParent(handle_) : nullptr;
    if (!maximized.isEmpty())
        info->ptMaxSize = POINT{maximized.getWidth() + fx, maximized.getHeight() + fy};
    else if (clientHandle && GetClientRect(clientHandle, &mdiClient))
        info->ptMaxSize = POINT{mdiClient.right - mdiClient.left + fx, mdiClient.bottom - mdiClient.top + fy};
    else if (popupStyle && SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        info->ptMaxSize = POINT{work.right, work.bottom};
    if (mdiChild)
        // The border lies outside the MDI client.
        info->ptMaxPosition = POINT{-(fx / 2), fx / 2 - fy};
    URect limits;
    getSizeLimits(limits);
    if (limits.right <= 0)
        return 0;
    int32_t maxWidth = limits.right;
    int32_t maxHeight = limits.bottom;
    if (UDesktop* desktop = UDesktop::current())
    {
        const URect screen = desktop->getScreenRect();
        if (int64_t(maxWidth) > 2 * int64_t(screen.getWidth()))
            maxWidth = screen.getWidth();
        if (int64_t(maxHeight) > 2 * int64_t(screen.getHeight()))
            maxHeight = screen.getHeight();
    }
    info->ptMinTrackSize = POINT{limits.left + fx, limits.top + fy};
    info->ptMaxTrackSize = POINT{maxWidth + fx, maxHeight + fy};
    return 0;
}

LRESULT UWindow::onCommandMessage(WPARAM wParam, LPARAM lParam)
{
    CmObject* sender = senderOf(lParam);
    UController* controller = UController::instance();
    switch (HIWORD(wParam))
    {
        case kClicked:
        {
            auto* control = dynamic_cast<UView*>(sender);
            if (control && control->isKindOf("UControl"))
            {
                // A radio group handles its members' clicks.
                if (UView* parent = control->getParent(); parent && parent->isKindOf("URadioGroup"))
                    control = parent;
                control->retain();
                UPoint screen;
                UController::getMousePosition(screen);
                UPoint local = screen;
                control->screenToLocal(local);
                if (controller)
                {
                    controller->notePress(controller->getClickButtons(), screen, controller->getCurrentMessage());
                    if (control->wantsFocus() && control->isEnabled())
                        controller->setFocusView(control);
                }
                control->onMouseDown(local);
                control->release();
                return 0;
            }
            if (menuBar_)
            {
                activate();
                UController::services().executeMenuCommand(menuBar_, LOWORD(wParam));
            }
            return 0;
        }
        case kSelectionChanged:
            if (sender)
            {
                FMessage changed("Selection Changed");
                sender->handleMessage(changed);
            }
            return 0;
        case kFocusTaken:
            if (auto* view = dynamic_cast<UView*>(sender);
                view && controller && view->wantsFocus() && view->isEnabled())
                controller->setFocusView(view);
            return 0;
        default:
            return 1;
    }
}

LRESULT UWindow::onSysCommand(WPARAM command)
{
    if (command >= kFirstOpacityCommand && command <= kLastOpacityCommand)
    {
        // The opacity submenu: opaque down to a tenth.
        setAlpha(float(100 - 10 * int32_t(command - kFirstOpacityCommand)) / 100.0f);
        return 0;
    }
    const WPARAM kind = command & 0xFFF0;
    if ((kind == SC_MAXIMIZE || kind == SC_MINIMIZE) && controller_)
    {
        FMessage request(kind == SC_MAXIMIZE ? "MaximizeWindow" : "MinimizeWindow");
        request.setObject("Window", this, false);
        if (controller_->handleMessage(request) == 1)
            return 0;
    }
    return -1;
}

LRESULT UWindow::onSetCursorMessage(LPARAM lParam)
{
    UController* controller = UController::instance();
    switch (LOWORD(uintptr_t(lParam)))
    {
        case HTCLIENT:
            if (controller)
                controller->setCursor(UController::kShowCurrentCursor, nullptr);
            return 1;
        case HTNOWHERE:
            if (style_ & (kSideCaptions | kDragByContent))
            {
                const UINT mouseMessage = HIWORD(uintptr_t(lParam));
                if (mouseMessage == WM_MOUSEMOVE)
                {
                    if (UCursor* cursor = UCursor::get(kDragCursor))
                    {
                        SetCursor(cursor->getHandle());
                        cursor->release();
                    }
                }
                else if (mouseMessage == WM_LBUTTONDOWN && controller)
                {
                    const MSG& current = controller->getCurrentMessage();
                    const UPoint screen(current.pt.x, current.pt.y);
                    controller->notePress(UController::kLeftButton, screen, current);
                    // The window frame hook takes the press over from here.
                    onMouseDown(screen);
                }
            }
            return 1;
        default:
            return -1;
    }
}

LRESULT UWindow::onButtonMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    UController* controller = UController::instance();
    const UPoint client = packedPoint(lParam);
    POINT native{client.x, client.y};
    ClientToScreen(handle, &native);
    const UPoint screen(native.x, native.y);
    if (press)
    {
        // Presses with the Windows or Apps keys held belong to the platform.
        if (isKeyHeld(VK_APPS) || isKeyHeld(VK_LWIN) || isKeyHeld(VK_RWIN))
            return -1;
        relayToolTipEvent();
        if (controller)
        {
            const MSG record{handle, message, wParam, lParam, DWORD(GetMessageTime()), native};
            controller->notePress(buttonsOfKeyState(wParam), screen, record);
        }
        onMouseDown(client);
        return -1;
    }
    if (otherModal(this) && !(controller && controller->getTrackedPopup()))
        return -1;
    relayToolTipEvent();
    if (controller)
        controller->noteRelease(buttonOfRelease(message), screen);
    onMouseUp(client);
    return -1;
}

LRESULT UWindow::onWheelMessage(WPARAM wParam, LPARAM lParam)
{
    FMessage wheel("Wheel");
    wheel.setInt("Distance", GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
    UController* controller = UController::instance();
    if (UView* target = controller ? controller->getEditTarget() : nullptr; target && target->handleMessage(wheel))
        return -1;
    UDesktop* desktop = UDesktop::current();
    const UPoint screen = packedPoint(lParam);
    UWindow* under = desktop ? desktop->findWindowAt(screen) : nullptr;
    if (!under)
        return -1;
    UPoint local = screen;
    under->screenToLocal(local);
    for (UView* view = under->findView(local, true); view; view = view->getParent())
        if (view->handleMessage(wheel) == 1)
            break;
    return -1;
}

void UWindow::onMenuSelect(WPARAM wParam, LPARAM lParam)
{
    if (menuBar_ && reinterpret_cast<HMENU>(lParam) == menuBar_->getNativeMenu())
        UController::services().updatePullDown(menuBar_, LOWORD(wParam));
}

// Entry points

bool UWindow::onMouseDown(const UPoint& where)
{
    UController* controller = UController::instance();
    const bool nested = controller && controller->setMouseBusy(true);
    bool handled = false;
    if (!nested)
        handled = pressViews(where);
    if (controller)
        controller->setMouseBusy(nested);
    ProcServices& services = procServices();
    if (!handled && services.hasFrameHook())
        return services.frameHookMouseDownUnhandled(this);
    return handled;
}

bool UWindow::pressViews(const UPoint& where)
{
    UController* controller = UController::instance();
    UView* target = controller ? controller->getEditTarget() : nullptr;
    if (target && target->getWindow() == this)
    {
        UView* under = findView(where, true);
        if (under && under != this && under != target)
        {
            controller->saveFocus();
            controller->flushUpdates();
        }
    }
    ProcServices& services = procServices();
    if (services.hasUIEventHandlers())
        services.uiMouseDown(this, where);
    if (controller && controller->getClickButtons() == UController::kRightButton)
        return pressRight(where);
    return UView::onMouseDown(where);
}

bool UWindow::pressRight(const UPoint& where)
{
    // Views on the path under the point that want right clicks get the press as any press.
    UView* reached = this;
    UPoint local = where;
    for (UView* child = findView(where, false); child && child != reached;)
    {
        reached = child;
        child->parentToLocal(local);
        if ((child->getViewFlags() & kWantRightClick) && UView::onMouseDown(where))
            return true;
        child = child->findView(local, false);
    }
    UPoint screen = where;
    localToScreen(screen);
    if (controller_)
    {
        FMessage click("RightMouseClick");
        click.setObject("Window", this, false);
        click.setObject("MouseView", reached, false);
        click.setObject("Position", new UPoint(screen), true);
        if (controller_->handleMessage(click) == 1)
            return true;
    }
    return procServices().popupContextMenu("Popup Menu", this, reached);
}

bool UWindow::onMouseUp(const UPoint& where)
{
    ProcServices& services = procServices();
    if (services.hasFrameHook() && (style_ & kDragByContent))
        services.frameHookDragEnd(this);
    UController* controller = UController::instance();
    const bool nested = controller && controller->setMouseBusy(true);
    bool handled = false;
    if (!nested)
    {
        if (services.hasUIEventHandlers())
            services.uiMouseUp(this, where);
        handled = UView::onMouseUp(where);
    }
    if (controller)
        controller->setMouseBusy(nested);
    return handled;
}

bool UWindow::onMouseMove(const UPoint& where)
{
    ProcServices& services = procServices();
    if (services.hasUIEventHandlers())
        services.uiMouseMove(this, where);
    if (!services.hasFrameHook() || !(style_ & kDragByContent))
        return false;
    if (UController::getMouseButtons() != 0)
    {
        services.frameHookDragMove(this);
        return true;
    }
    services.frameHookDragEnd(this);
    return false;
}

bool UWindow::onMouseEnter(const UPoint& where)
{
    ProcServices& services = procServices();
    return services.hasFrameHook() && services.frameHookMouseEnter(this, where);
}

bool UWindow::onKeyDown(const UKeyCode& key)
{
    ProcServices& services = procServices();
    if (key.code == kHelpKeyCode && (key.modifiers == 0 || key.modifiers == kAllModifiers))
    {
        if (services.hasOnlineHelp() && !title_.isEmpty())
        {
            services.showHelpTopic(title_.text());
            return true;
        }
    }
    if (key.code == kAppsKeyCode)
    {
        UView* focus = getFocusView();
        return services.popupContextMenu("Popup Menu", this, focus ? focus : this);
    }
    if (countViews() == 1 && getView(0)->isKindOf("UBaseView"))
        return getView(0)->onKeyDown(key);
    return UView::onKeyDown(key);
}

bool UWindow::onKeyUp(const UKeyCode& key)
{
    if (countViews() == 1 && getView(0)->isKindOf("UBaseView"))
        return getView(0)->onKeyUp(key);
    return false;
}

void UWindow::onEnterSizeMove()
{
    if (controller_)
    {
        FMessage message(int32_t(3));
        controller_->handleMessage(message);
    }
}

void UWindow::onExitSizeMove()
{
    if (controller_)
    {
        FMessage message(int32_t(4));
        controller_->handleMessage(message);
    }
}
