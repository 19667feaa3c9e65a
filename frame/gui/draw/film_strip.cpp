#include "frame/gui/draw/film_strip.h"

#include "frame/gui/draw/draw_device.h"

#include <cmath>
#include <limits>

FCLASS_DEFINE(UFilmStrip, UBitmap, 0)

namespace
{

// Frame arithmetic of wild indexes stays inside 32 bits.
int32_t clamp32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Narrows a source rectangle to the source's pixels and the destination by the same share, so that frames outside
// the source read nothing; false when nothing is left.
bool clipToSource(URect& source, URect& destination, const URect& bounds)
{
    URect inside;
    if (!source.intersect(bounds, inside) || inside.isEmpty() || destination.isEmpty())
        return false;
    const int64_t sw = source.getWidth(), sh = source.getHeight();
    const int64_t dw = destination.getWidth(), dh = destination.getHeight();
    const URect target = destination;
    destination.left = clamp32(target.left + (int64_t(inside.left) - source.left) * dw / sw);
    destination.right = clamp32(target.right - (int64_t(source.right) - inside.right) * dw / sw);
    destination.top = clamp32(target.top + (int64_t(inside.top) - source.top) * dh / sh);
    destination.bottom = clamp32(target.bottom - (int64_t(source.bottom) - inside.bottom) * dh / sh);
    source = inside;
    return !destination.isEmpty();
}

} // namespace

UFilmStrip::UFilmStrip(UBitmap* source, int32_t frameCount, int32_t horizontal, int32_t frameInterval_,
                       int32_t startFrame)
    : frameInterval(frameInterval_), source_(source), count_(frameCount < 1 ? 1 : frameCount), horizontal_(horizontal)
{
    if (source_)
        source_->retain();
    setFrame(startFrame);
}

UFilmStrip::UFilmStrip(const UFilmStrip& other)
    : UBitmap(), frameInterval(other.frameInterval), source_(other.source_), count_(other.count_),
      horizontal_(other.horizontal_), frame_(other.frame_), offset_(other.offset_)
{
    if (source_)
        source_->retain();
}

UFilmStrip::~UFilmStrip()
{
    if (source_)
        source_->release();
}

int32_t UFilmStrip::frameWidth()
{
    const int32_t w = source_ ? source_->getWidth() : 0;
    return horizontal_ == 1 ? w / count_ : w;
}

int32_t UFilmStrip::frameHeight()
{
    const int32_t h = source_ ? source_->getHeight() : 0;
    return horizontal_ != 0 ? h : h / count_;
}

void UFilmStrip::setFrame(int32_t index)
{
    frame_ = index;
    URect r;
    frameRect(r, index);
    offset_.reset();
    offset_.translate(horizontal_ ? UPoint(r.left, 0) : UPoint(0, r.top));
}

URect& UFilmStrip::frameRect(URect& out, int32_t index)
{
    const int64_t w = source_ ? source_->getWidth() : 0;
    const int64_t h = source_ ? source_->getHeight() : 0;
    if (horizontal_)
    {
        const int64_t step = w / count_;
        out = URect(clamp32(index * step), 0, clamp32(step * (int64_t(index) + 1)), int32_t(h));
    }
    else
    {
        const int64_t step = h / count_;
        out = URect(0, clamp32(index * step), int32_t(w), clamp32(step + index * step));
    }
    return out;
}

URect& UFilmStrip::frameRectAt(URect& out, float position)
{
    const float index = position * float(count_ - 1) + 0.5f;
    // NaN and positions far outside 0..1 give indexes the integer type can hold.
    const int32_t frame = std::isnan(index)         ? 0
                          : index >= 2147483520.0f  ? std::numeric_limits<int32_t>::max()
                          : index <= -2147483520.0f ? std::numeric_limits<int32_t>::min()
                                                    : int32_t(index);
    return frameRect(out, frame);
}

void UFilmStrip::drawRect(UDrawDevice* device, const UPoint& at, const URect& r)
{
    if (!device || !source_)
        return;
    URect from = r, bounds;
    URect to(at.x, at.y, clamp32(int64_t(at.x) + r.getWidth()), clamp32(int64_t(at.y) + r.getHeight()));
    if (clipToSource(from, to, source_->getBounds(bounds)))
        device->drawImage(source_, from, to, kCopy);
}

void UFilmStrip::drawFrame(UDrawDevice* device, const UPoint& at, int32_t index)
{
    URect r;
    drawRect(device, at, frameRect(r, index));
}

void UFilmStrip::drawFrameAt(UDrawDevice* device, const UPoint& at, float position)
{
    URect r;
    drawRect(device, at, frameRectAt(r, position));
}

URect UFilmStrip::mapped(const URect& r) const
{
    auto mapX = [&](int32_t x)
    { return clamp32((offset_.scaleX != 1 ? int64_t(x) * offset_.scaleX : x) + offset_.offsetX); };
    auto mapY = [&](int32_t y)
    { return clamp32((offset_.scaleY != 1 ? int64_t(y) * offset_.scaleY : y) + offset_.offsetY); };
    return URect(mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom));
}

HBITMAP UFilmStrip::getHandle()
{
    return source_ ? source_->getHandle() : nullptr;
}

URect& UFilmStrip::getBounds(URect& out)
{
    out = URect(frameWidth(), frameHeight());
    return out;
}

int32_t UFilmStrip::getWidth()
{
    return frameWidth();
}

int32_t UFilmStrip::getHeight()
{
    return frameHeight();
}

int32_t UFilmStrip::getBitDepth()
{
    return source_ ? source_->getBitDepth() : 0;
}

void UFilmStrip::setTransparentColor(const UColor& color)
{
    if (source_)
        source_->setTransparentColor(color);
}

void UFilmStrip::clearTransparentColor()
{
    if (source_)
        source_->clearTransparentColor();
}

bool UFilmStrip::hasTransparentColor()
{
    return source_ && source_->hasTransparentColor();
}

UColor* UFilmStrip::getTransparentColor()
{
    return source_ ? source_->getTransparentColor() : nullptr;
}

bool UFilmStrip::copyFromDevice(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    return source_ && source_->copyFromDevice(device, source, mapped(destination), mode);
}

bool UFilmStrip::copyFrom(UBitmap* source, const URect& sourceRect, const URect& destination, int16_t mode)
{
    return source_ && source_->copyFrom(source, sourceRect, mapped(destination), mode);
}

UBitmap* UFilmStrip::extract(const URect& r)
{
    return source_ ? source_->extract(mapped(r)) : nullptr;
}

bool UFilmStrip::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    if (!source_)
        return false;
    URect from = mapped(source), to = destination, bounds;
    if (clipToSource(from, to, source_->getBounds(bounds)))
        source_->draw(device, from, to, mode);
    return true;
}
