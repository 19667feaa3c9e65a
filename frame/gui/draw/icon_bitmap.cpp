#include "frame/gui/draw/icon_bitmap.h"

#include "frame/gui/draw/offscreen.h"
#include "platform/window/icon.h"

UIconBitmap::UIconBitmap(int32_t index)
{
    static const WORD kIds[] = {IDI_QUESTION_ID, IDI_WARNING_ID, IDI_INFORMATION_ID};
    if (index < 0 || index > 2)
        return;
    icon_ = LoadIcon(nullptr, MAKEINTRESOURCE(kIds[index]));
    render();
}

UIconBitmap::UIconBitmap(HICON icon) : icon_(CopyIcon(icon))
{
    render();
}

UIconBitmap::~UIconBitmap()
{
    if (icon_)
        DestroyIcon(icon_);
}

void UIconBitmap::render()
{
    ICONINFO info;
    if (!icon_ || !GetIconInfo(icon_, &info))
        return;
    BITMAP description{};
    GetObject(info.hbmColor, sizeof(description), &description);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    size_ = UPoint(description.bmWidth, description.bmHeight);
    createHandle();
    const UColor key = UColor::named(UColor::kGreen);
    setTransparentColor(key);
    auto* device = new UOffscreen(this);
    device->setBrush(UBrush(key));
    URect bounds;
    device->fillRect(getBounds(bounds));
    DrawIconEx(device->getNativeContext(), 0, 0, icon_, size_.x, size_.y, 0, nullptr, DI_NORMAL);
    device->release();
}

bool UIconBitmap::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    auto* physical = dynamic_cast<UPhysicalDrawDevice*>(device);
    if (mode == kDisabled || mode == kDisabledKey || !icon_ || !physical)
        return UBitmap::draw(device, source, destination, mode);
    URect saved, narrowed;
    physical->getClipRect(saved);
    if (!destination.intersect(saved, narrowed) || narrowed.isEmpty())
        return true;
    physical->setClipRect(narrowed);
    physical->applyClip();
    DrawIconEx(physical->getNativeContext(), destination.left - source.left, destination.top - source.top, icon_,
               size_.x, size_.y, 0, nullptr, DI_NORMAL);
    physical->setClipRect(saved);
    physical->applyClip();
    return true;
}
