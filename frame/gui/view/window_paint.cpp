#include "frame/gui/view/window.h"

#include "frame/gui/draw/draw_port.h"
#include "frame/gui/draw/offscreen.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/draw/screen.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "platform/window/api.h"
#include "platform/window/owner_draw.h"

#include <utility>
#include <vector>

namespace
{

// Painting never nests: one paint record and one paint device serve every window.
PAINTSTRUCT paintRecord;
UScreen* paintDevice = nullptr;
HWND paintWindow = nullptr;
// Areas of paints asked for while another ran; invalidated again when that one ends.
std::vector<std::pair<HWND, RECT>> deferredPaints;
// The background brush of static controls, replaced on each use.
HBRUSH controlBrush = nullptr;

constexpr int32_t kButtonFrame = 4;
constexpr int32_t kPressedFrame = 1;
constexpr int32_t kDefaultButtonPen = 6;
constexpr int32_t kInactiveLabelColor = 20;
constexpr int32_t kWindowBackground = 16;
constexpr int32_t kDialogBackground = 17;

} // namespace

uint32_t UWindow::paintsBegun = 0;

void UWindow::onPaint(bool offscreen)
{
    if (!isShown())
        return;
    if (!(state_ & kPainted) && !(style_ & kKeepFocus))
    {
        // The first paint after a show takes the keyboard focus into the top document window.
        UDesktop* desktop = UDesktop::current();
        UController* controller = UController::instance();
        if (desktop && controller && desktop->getActiveWindow() == this)
        {
            if (!getFocusView())
                setFocusView(findFirst(&UView::canTakeFocus, nullptr));
            controller->activateFocus(this);
        }
    }
    // Painting never nests: a paint asked for during another keeps its area for a paint after that one.
    RECT update;
    if (paintDevice && handle_ && GetUpdateRect(handle_, &update, FALSE))
        deferredPaints.emplace_back(handle_, update);
    if ((state_ & kPaintSuspended) || paintDevice)
        return;
    UPhysicalDrawDevice* saved = getOwnDrawDevice();
    setOwnDrawDevice(nullptr);
    URect rect;
    beginPaint(rect);
    if (!rect.isEmpty())
    {
        UPhysicalDrawDevice* screen = getOwnDrawDevice();
        if (screen)
            screen->setClipRect(rect);
        UOffscreen* buffer = nullptr;
        if (offscreen)
        {
            buffer = new UOffscreen(this, rect);
            if (!buffer->acquire())
            {
                // Without an off-screen the paint goes straight to the screen.
                buffer->release();
                buffer = nullptr;
            }
        }
        if (!(style_ & kNoErase))
        {
            UDrawPort port(this);
            port.eraseRect(rect);
        }
        redrawAll(rect);
        if (buffer)
        {
            buffer->copyTo(screen, nullptr, 0);
            buffer->release();
            setOwnDrawDevice(screen);
        }
    }
    endPaint();
    setOwnDrawDevice(saved);
}

void UWindow::beginPaint(URect& out)
{
    out = URect();
    if (!handle_ || paintDevice)
        return;
    HDC context = BeginPaint(handle_, &paintRecord);
    ++paintsBegun;
    paintWindow = handle_;
    if (!context)
        return;
    paintDevice = new UScreen(this, context);
    out.fromRECT(paintRecord.rcPaint);
}

void UWindow::endPaint()
{
    if (paintWindow != handle_ || !handle_)
        return;
    if (paintDevice)
    {
        paintDevice->release();
        paintDevice = nullptr;
    }
    EndPaint(handle_, &paintRecord);
    paintWindow = nullptr;
    const auto deferred = std::exchange(deferredPaints, {});
    for (const auto& [window, area] : deferred)
        if (IsWindow(window))
            InvalidateRect(window, &area, FALSE);
}

bool UWindow::preDraw(URect& area)
{
    if (!handle_ || (style_ & (kSizable | kSizeGrip)) != (kSizable | kSizeGrip))
        return true;
    UScheme* scheme = getScheme();
    const int32_t grip = GetSystemMetrics(SM_CXHSCROLL);
    const int32_t corner = scheme ? scheme->getMetric(UScheme::kScrollBarWidth) : grip;
    if (grip >= corner)
        return true;
    // The native grip is smaller than the scheme's scroll bars: the rest of the corner gets the button face.
    const URect square(getWidth() - corner, getHeight() - corner, getWidth(), getHeight());
    URect meets = square;
    if (!meets.bound(area))
        return true;
    UColor face;
    face.setEncoded(GetSysColor(COLOR_BTNFACE));
    UDrawPort port(this);
    port.setBrush(UBrush(face));
    port.fillRect(square);
    return true;
}

void UWindow::drawOwnerButton(const DRAWITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_BUTTON || !item->hDC || !IsWindow(item->hwndItem))
        return;
    auto* control = dynamic_cast<UView*>(reinterpret_cast<CmObject*>(GetWindowLongPtr(item->hwndItem, GWLP_USERDATA)));
    if (!control || !control->isKindOf("UControl"))
        return;
    UScheme* scheme = control->getScheme();
    if (!scheme)
        return;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const URect bounds = control->getBounds();
    auto* device = new UScreen(nullptr, item->hDC);
    scheme->drawElement(device, bounds, kButtonFrame + (pressed ? kPressedFrame : 0), nullptr);
    UFont font = scheme->getFont(0);
    if (disabled)
        font.setColor(scheme->getColor(kInactiveLabelColor));
    device->setFont(font);
    URect text = bounds;
    if (pressed)
        text.offset(1, 1);
    device->drawStringInRect(control->getName(), text, 0, 0);
    if (!disabled)
    {
        if (procServices().isDefaultButton(control))
        {
            device->setPen(scheme->getPen(kDefaultButtonPen));
            device->frameRect(bounds);
        }
        if (item->itemState & ODS_FOCUS)
        {
            RECT focus = item->rcItem;
            focus.left += pressed ? 5 : 4;
            focus.top += pressed ? 5 : 4;
            focus.right -= pressed ? 3 : 4;
            focus.bottom -= pressed ? 3 : 4;
            DrawFocusRect(item->hDC, &focus);
        }
    }
    device->release();
}

HBRUSH UWindow::staticControlBrush(UView* view, HDC context)
{
    UScheme* scheme = view ? view->getScheme() : nullptr;
    // The menus' scheme leaves its statics to the platform.
    if (!scheme || scheme == UScheme::systemScheme)
        return nullptr;
    UView* window = view->getWindow();
    const bool dialog = window && (window->isKindOf("UModalDialog") || window->isKindOf("UDialog"));
    const uint32_t colour = scheme->getBrush(dialog ? kDialogBackground : kWindowBackground).color.getEncoded();
    deleteControlBrush();
    controlBrush = CreateSolidBrush(colour);
    SetBkColor(context, colour);
    return controlBrush;
}

void UWindow::deleteControlBrush()
{
    if (controlBrush)
        DeleteObject(controlBrush);
    controlBrush = nullptr;
}
