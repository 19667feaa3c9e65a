#include "frame/gui/draw/sprite.h"

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/draw_port.h"

#include <algorithm>

FCLASS_DEFINE(USprite, FShared, 0)

namespace
{

UBitmap* makeBuffer(const URect& frame)
{
    auto* bitmap = new UBitmap(UPoint(frame.getWidth(), frame.getHeight()));
    bitmap->createHandle();
    return bitmap;
}

URect toDevice(UDrawPort* port, const URect& r)
{
    const UTransform2D& t = port->getTransform();
    return URect(r.left * t.scaleX + t.offsetX, r.top * t.scaleY + t.offsetY, r.right * t.scaleX + t.offsetX,
                 r.bottom * t.scaleY + t.offsetY);
}

URect relativeTo(const URect& r, const URect& frame)
{
    URect result = r;
    result.offset(-frame.left, -frame.top);
    return result;
}

} // namespace

USprite::USprite(const URect& frame, int32_t flags, DrawCallback callback, const UPoint& grabPoint, void* data)
    : callback_(callback), frame_(frame), hotSpot_(grabPoint.x - frame.left, grabPoint.y - frame.top), data_(data),
      flags_(flags)
{
    background_ = makeBuffer(frame_);
    if (flags_ & kSmooth)
        spare_ = makeBuffer(frame_);
}

USprite::~USprite()
{
    if (background_)
        background_->release();
    if (spare_)
        spare_->release();
}

void USprite::drawContent(UDrawPort* port, const URect& clip)
{
    if (!callback_)
        return;
    URect saved;
    port->getClipRect(saved);
    port->setClipRect(clip);
    callback_(port, this);
    port->setClipRect(saved);
}

void USprite::show(UDrawPort* port, const URect& area)
{
    shown_ = true;
    if (!background_ || !port)
        return;
    URect clip, visible = frame_;
    port->getClipRect(clip);
    if (!visible.bound(area) || !visible.bound(clip))
        return;
    background_->copyFromDevice(port->getDevice(), toDevice(port, visible), relativeTo(visible, frame_),
                                UBitmap::kCopy);
    drawContent(port, visible);
}

void USprite::hide(UDrawPort* port)
{
    if (!shown_)
        return;
    shown_ = false;
    if (background_ && port)
        port->drawImage(background_, URect(frame_.getWidth(), frame_.getHeight()), frame_, UBitmap::kCopy);
}

void USprite::moveTo(UDrawPort* port, const UPoint& point)
{
    if (point.x == position_.x && point.y == position_.y)
        return;
    // A hidden sprite only changes place: restoring or drawing would paint over the views.
    if ((flags_ & kSmooth) && shown_ && smoothMove(port, point))
        return;
    const bool wasShown = shown_;
    if (wasShown)
        hide(port);
    position_ = point;
    frame_.moveTo(UPoint(point.x - hotSpot_.x, point.y - hotSpot_.y));
    if (wasShown)
        show(port, frame_);
}

bool USprite::smoothMove(UDrawPort* port, const UPoint& point)
{
    if (!port || !background_ || !spare_)
        return false;
    const URect oldFrame = frame_;
    URect newFrame = frame_;
    newFrame.moveTo(UPoint(point.x - hotSpot_.x, point.y - hotSpot_.y));
    if (!oldFrame.intersects(newFrame))
        return false;
    URect oldParts[3], newParts[3];
    splitFrames(oldFrame, newFrame, oldParts);
    splitFrames(newFrame, oldFrame, newParts);
    for (int i = 0; i < 2; ++i)
        if (!oldParts[i].isEmpty())
            port->drawImage(background_, relativeTo(oldParts[i], oldFrame), oldParts[i], UBitmap::kCopy);
    if (!oldParts[2].isEmpty())
        spare_->copyFrom(background_, relativeTo(oldParts[2], oldFrame), relativeTo(oldParts[2], newFrame),
                         UBitmap::kCopy);
    for (int i = 0; i < 2; ++i)
        if (!newParts[i].isEmpty())
            spare_->copyFromDevice(port->getDevice(), toDevice(port, newParts[i]), relativeTo(newParts[i], newFrame),
                                   UBitmap::kCopy);
    std::swap(background_, spare_);
    position_ = point;
    frame_ = newFrame;
    drawContent(port, frame_);
    return true;
}

void USprite::splitFrames(const URect& a, const URect& b, URect out[3])
{
    const int32_t dx = b.left - a.left;
    const int32_t dy = b.top - a.top;
    out[0] = out[1] = URect();
    if (!a.intersects(b) || (dx == 0 && dy == 0))
    {
        out[2] = a;
        return;
    }
    const URect band = dy >= 0 ? URect(a.left, a.top, a.right, b.top) : URect(a.left, b.bottom, a.right, a.bottom);
    const int32_t top = std::max(a.top, b.top);
    const int32_t bottom = std::min(a.bottom, b.bottom);
    const URect column = dx >= 0 ? URect(a.left, top, b.left, bottom) : URect(b.right, top, a.right, bottom);
    if (!band.isEmpty())
        out[0] = band;
    if (!column.isEmpty())
        out[1] = column;
    a.intersect(b, out[2]);
}
