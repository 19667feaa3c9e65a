#include "frame/gui/draw/offscreen.h"

#include "frame/base/hooks.h"
#include "frame/gui/draw/bitmap.h"
#include "frame/gui/view/view.h"
#include "platform/window/metrics.h"

FCLASS_DEFINE(UOffscreen, UPhysicalDrawDevice, 0)

namespace
{

struct Shared
{
    HBITMAP bitmap = nullptr;
    UPoint size;
    int32_t viewOffscreens = 0;
};

Shared& shared()
{
    static Shared value;
    return value;
}

bool createShared()
{
    UOffscreen::recreateSharedBitmap();
    return true;
}

bool deleteShared()
{
    UOffscreen::deleteSharedBitmap();
    return true;
}

FInitializer offscreenSetUp(createShared, "UOffscreen");
FTerminator offscreenShutDown(deleteShared, "UOffscreen");

} // namespace

UOffscreen::UOffscreen(UView* view, const URect& rect) : area_(rect), viewOffscreen_(true)
{
    owner_ = view;
    if (view)
    {
        UPoint origin;
        view->localToWindow(origin);
        area_.offset(origin.x, origin.y);
    }
    ++shared().viewOffscreens;
}

UOffscreen::UOffscreen(UBitmap* bitmap) : bitmap_(bitmap)
{
    if (!bitmap)
        return;
    bitmap->getBounds(area_);
    context_ = CreateCompatibleDC(nullptr);
    if (context_)
        previousBitmap_ = SelectObject(context_, bitmap->getHandle());
}

UOffscreen::~UOffscreen()
{
    restoreObjects();
    if (viewOffscreen_)
        --shared().viewOffscreens;
    if (context_)
    {
        if (previousBitmap_)
            SelectObject(context_, previousBitmap_);
        DeleteDC(context_);
        context_ = nullptr;
    }
    if (owner_ && owner_->getOwnDrawDevice() == this)
        owner_->setOwnDrawDevice(nullptr);
}

bool UOffscreen::acquire()
{
    Shared& s = shared();
    if (s.viewOffscreens >= 2)
        return false;
    if (context_)
        return true;
    if (!s.bitmap || area_.right > s.size.x || area_.bottom > s.size.y)
        return false;
    context_ = CreateCompatibleDC(nullptr);
    if (!context_)
        return false;
    previousBitmap_ = SelectObject(context_, s.bitmap);
    if (owner_)
        owner_->setOwnDrawDevice(this);
    return true;
}

bool UOffscreen::copyTo(UPhysicalDrawDevice* target, const URect* region, int16_t mode)
{
    if (!target)
        return false;
    if (area_.isEmpty())
        return true;
    HDC destination = target->getNativeContext();
    if (!destination || !context_)
        return false;
    if (region)
    {
        HRGN clip = CreateRectRgn(region->left, region->top, region->right, region->bottom);
        SelectClipRgn(destination, clip);
        DeleteObject(clip);
    }
    BitBlt(destination, area_.left, area_.top, area_.getWidth(), area_.getHeight(), context_, area_.left, area_.top,
           mode == 2 ? SRCNOTXOR : SRCCOPY);
    return true;
}

void UOffscreen::recreateSharedBitmap()
{
    deleteSharedBitmap();
    Shared& s = shared();
    const int32_t width = GetSystemMetrics(SM_CXSCREEN);
    const int32_t height = GetSystemMetrics(SM_CYSCREEN);
    s.bitmap = CreateCompatibleBitmap(nullptr, width, height);
    s.size = s.bitmap ? UPoint(width, height) : UPoint();
}

void UOffscreen::deleteSharedBitmap()
{
    Shared& s = shared();
    if (s.bitmap)
        DeleteObject(s.bitmap);
    s.bitmap = nullptr;
    s.size = UPoint();
}

UPoint UOffscreen::getSharedSize()
{
    return shared().size;
}

int32_t UOffscreen::countViewOffscreens()
{
    return shared().viewOffscreens;
}
