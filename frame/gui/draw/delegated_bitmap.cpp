#include "frame/gui/draw/delegated_bitmap.h"

#include "frame/gui/draw/draw_device.h"

#include <algorithm>
#include <vector>

FCLASS_DEFINE(UDelegatedBitmap, UBitmap, 0)
FCLASS_DEFINE(UAnimatedBitmap, UDelegatedBitmap, 0)
FCLASS_DEFINE_NO_FACTORY(UDynamicBitmap, UDelegatedBitmap, 0)

UDelegatedBitmap::UDelegatedBitmap(UBitmap* delegate) : delegate_(delegate)
{
    if (delegate_)
        delegate_->retain();
}

UDelegatedBitmap::UDelegatedBitmap(const UDelegatedBitmap& other) : UBitmap(), delegate_(other.delegate_)
{
    size_ = other.size_;
    if (delegate_)
        delegate_->retain();
}

UDelegatedBitmap::~UDelegatedBitmap()
{
    if (delegate_)
        delegate_->release();
}

HBITMAP UDelegatedBitmap::getHandle()
{
    return delegate_ ? delegate_->getHandle() : nullptr;
}

URect& UDelegatedBitmap::getBounds(URect& out)
{
    if (delegate_)
        return delegate_->getBounds(out);
    out = URect();
    return out;
}

int32_t UDelegatedBitmap::getWidth()
{
    return delegate_ ? delegate_->getWidth() : 0;
}

int32_t UDelegatedBitmap::getHeight()
{
    return delegate_ ? delegate_->getHeight() : 0;
}

int32_t UDelegatedBitmap::getBitDepth()
{
    return delegate_ ? delegate_->getBitDepth() : 0;
}

void UDelegatedBitmap::setTransparentColor(const UColor& color)
{
    if (delegate_)
        delegate_->setTransparentColor(color);
}

void UDelegatedBitmap::clearTransparentColor()
{
    if (delegate_)
        delegate_->clearTransparentColor();
}

bool UDelegatedBitmap::hasTransparentColor()
{
    return delegate_ && delegate_->hasTransparentColor();
}

UColor* UDelegatedBitmap::getTransparentColor()
{
    return delegate_ ? delegate_->getTransparentColor() : nullptr;
}

bool UDelegatedBitmap::copyFromDevice(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    return delegate_ && delegate_->copyFromDevice(device, source, destination, mode);
}

bool UDelegatedBitmap::copyFrom(UBitmap* source, const URect& sourceRect, const URect& destination, int16_t mode)
{
    return delegate_ && delegate_->copyFrom(source, sourceRect, destination, mode);
}

UBitmap* UDelegatedBitmap::extract(const URect& r)
{
    return delegate_ ? delegate_->extract(r) : nullptr;
}

bool UDelegatedBitmap::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    return delegate_ && delegate_->draw(device, source, destination, mode);
}

bool UAnimatedBitmap::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    if (animation_ && animation_->draw(device, source, destination))
        return true;
    return UDelegatedBitmap::draw(device, source, destination, mode);
}

UDynamicBitmap::UDynamicBitmap(UBitmap* delegate, int32_t flags, const URect& inner)
    : UDelegatedBitmap(delegate), inner_(inner), flags_(flags)
{
    width_ = delegate ? delegate->getWidth() : 0;
    height_ = delegate ? delegate->getHeight() : 0;
}

namespace
{

// One run along an axis: source pixels [source, source + sourceLength) go to [target, target + targetLength).
struct Run
{
    int32_t source;
    int32_t sourceLength;
    int32_t target;
    int32_t targetLength;
};

// A part that keeps its size: the visible run placed at anchor, moved by where it starts inside the part.
std::vector<Run> fixedRun(int32_t partStart, int32_t visibleStart, int32_t visibleEnd, int32_t anchor)
{
    const int32_t length = visibleEnd - visibleStart;
    if (length <= 0)
        return {};
    return {{visibleStart, length, anchor + (visibleStart - partStart), length}};
}

std::vector<Run> stretchedRun(int32_t visibleStart, int32_t visibleEnd, int32_t stripStart, int32_t stripEnd)
{
    if (visibleEnd <= visibleStart || stripEnd <= stripStart)
        return {};
    return {{visibleStart, visibleEnd - visibleStart, stripStart, stripEnd - stripStart}};
}

// Tiles of the part's length from the strip's start; the first begins at the visible phase, the last is cut.
std::vector<Run> tiledRun(int32_t partStart, int32_t partEnd, int32_t visibleStart, int32_t stripStart,
                          int32_t stripEnd)
{
    std::vector<Run> runs;
    const int64_t w = int64_t(partEnd) - partStart;
    if (w <= 0 || stripEnd <= stripStart)
        return runs;
    int64_t at = stripStart;
    const int64_t phase = ((int64_t(visibleStart) - partStart) % w + w) % w;
    if (phase != 0)
    {
        const int64_t length = std::min<int64_t>(w - phase, stripEnd - at);
        runs.push_back({int32_t(partStart + phase), int32_t(length), int32_t(at), int32_t(length)});
        at += length;
    }
    for (; at < stripEnd; at += w)
    {
        const int64_t length = std::min<int64_t>(w, stripEnd - at);
        runs.push_back({partStart, int32_t(length), int32_t(at), int32_t(length)});
    }
    return runs;
}

} // namespace

bool UDynamicBitmap::draw(UDrawDevice* device, const URect& S, const URect& D, int16_t mode)
{
    if (!delegate_ || !device)
        return true;
    const int32_t W = width_, H = height_;
    const int32_t L = inner_.left, T = inner_.top, R = inner_.right, B = inner_.bottom;
    const int32_t l = std::max(S.left, L), r = std::min(R, S.right), t = std::max(S.top, T), b = std::min(B, S.bottom);
    const int32_t x1 = D.left + l, x2 = D.right - (W - r);
    const int32_t y1 = D.top + t, y2 = D.bottom - (H - b);
    const int32_t m = D.bottom - D.top - (H - b) - T;
    const bool tileH = (flags_ & kTileHorizontally) != 0;
    const bool tileV = (flags_ & kTileVertically) != 0;

    // Draws every pairing of the column and row runs; equal sizes go to the delegate unscaled.
    auto paint = [&](const std::vector<Run>& columns, const std::vector<Run>& rows)
    {
        for (const Run& row : rows)
            for (const Run& column : columns)
            {
                const URect from(column.source, row.source, column.source + column.sourceLength,
                                 row.source + row.sourceLength);
                const URect to(column.target, row.target, column.target + column.targetLength,
                               row.target + row.targetLength);
                if (column.sourceLength == column.targetLength && row.sourceLength == row.targetLength)
                    delegate_->draw(device, from, to, mode);
                else
                    device->drawImage(delegate_, from, to, mode);
            }
    };
    auto visible = [&](const URect& part, URect& out) { return part.intersect(S, out) && !out.isEmpty(); };

    URect v;
    if (T >= S.top)
    {
        const int32_t rowBottom = m < 0 ? T + m : T;
        if (visible(URect(0, 0, L, rowBottom), v))
            paint(fixedRun(0, v.left, v.right, D.left), fixedRun(0, v.top, v.bottom, D.top));
        if (visible(URect(L, 0, R, rowBottom), v))
        {
            const auto rows = fixedRun(0, v.top, v.bottom, D.top);
            paint(tileH ? tiledRun(L, R, v.left, x1, x2) : stretchedRun(v.left, v.right, x1, x2), rows);
        }
        if (visible(URect(R, 0, W, rowBottom), v))
            paint(fixedRun(R, v.left, v.right, x2), fixedRun(0, v.top, v.bottom, D.top));
    }
    if (B >= S.top && S.bottom >= T && m > 0)
    {
        if (visible(URect(0, T, L, B), v))
            paint(fixedRun(0, v.left, v.right, D.left),
                  tileV ? tiledRun(T, B, v.top, y1, y2) : stretchedRun(v.top, v.bottom, y1, y2));
        if (visible(URect(L, T, R, B), v))
            paint(tileH ? tiledRun(L, R, v.left, x1, x2) : stretchedRun(v.left, v.right, x1, x2),
                  tileV ? tiledRun(T, B, v.top, y1, y2) : stretchedRun(v.top, v.bottom, y1, y2));
        if (visible(URect(R, T, W, B), v))
            paint(fixedRun(R, v.left, v.right, x2),
                  tileV ? tiledRun(T, B, v.top, y1, y2) : stretchedRun(v.top, v.bottom, y1, y2));
    }
    if (S.bottom >= B)
    {
        if (visible(URect(0, B, L, H), v))
            paint(fixedRun(0, v.left, v.right, D.left), fixedRun(B, v.top, v.bottom, y2));
        if (visible(URect(L, B, R, H), v))
            paint(tileH ? tiledRun(L, R, v.left, x1, x2) : stretchedRun(v.left, v.right, x1, x2),
                  fixedRun(B, v.top, v.bottom, y2));
        if (visible(URect(R, B, W, H), v))
            paint(fixedRun(R, v.left, v.right, x2), fixedRun(B, v.top, v.bottom, y2));
    }
    return true;
}
