#include "frame/gui/draw/draw_port.h"

#include "frame/gui/draw/offscreen.h"
#include "frame/gui/view/view.h"

FCLASS_DEFINE(UDrawPort, UDrawDevice, 0)

UDrawPort::UDrawPort(UView* view) : view_(view)
{
    if (!view)
        return;
    UPoint offset;
    device_ = view->getDrawDevice(offset);
    if (device_ && device_->isClass("UOffscreen"))
    {
        offset = UPoint();
        view->addWindowOffset(offset);
    }
    transform_ = UTransform2D(offset);
    URect visible;
    view->getVisibleRect(visible);
    start(visible);
}

UDrawPort::UDrawPort(UView* view, UOffscreen* offscreen, const URect* copyArea, int16_t copyMode)
    : view_(view), copyArea_(copyArea), copyMode_(copyMode)
{
    UPoint offset;
    if (view)
        view->addWindowOffset(offset);
    transform_ = UTransform2D(offset);
    if (offscreen && offscreen->acquire())
    {
        buffered_ = true;
        device_ = offscreen;
    }
    else
    {
        const URect area = offscreen ? offscreen->getArea() : URect();
        if (offscreen)
            offscreen->release();
        UPoint ignored;
        device_ = view ? view->getDrawDevice(ignored) : nullptr;
        if (device_ && offscreen)
            device_->setClipRect(area);
    }
    URect visible;
    if (view)
        view->getVisibleRect(visible);
    start(visible);
}

UDrawPort::UDrawPort(Display, UView* view) : view_(view)
{
    device_ = new UScreen(UScreen::Display(), view);
    device_->beginDraw();
    savedClip_ = view ? view->getBounds() : URect();
    visible_ = savedClip_;
    device_->setClipRect(visible_);
}

UDrawPort::UDrawPort(const UDrawPort& other)
    : UDrawDevice(other), view_(other.view_), contentMode_(other.contentMode_), buffered_(other.buffered_),
      savedClip_(other.savedClip_), visible_(other.visible_), transform_(other.transform_), device_(other.device_),
      copyArea_(other.copyArea_), copyMode_(other.copyMode_)
{
    if (device_)
        device_->retain();
}

void UDrawPort::start(const URect& visibleRect)
{
    if (!device_)
        return;
    device_->beginDraw();
    device_->getClipRect(savedClip_);
    URect clip = savedClip_;
    clip.offset(-transform_.offsetX, -transform_.offsetY);
    visible_ = visibleRect;
    visible_.bound(clip);
    setClipRect(visible_);
}

UDrawPort::~UDrawPort()
{
    if (!device_)
        return;
    device_->setClipRect(savedClip_);
    if (buffered_)
    {
        UPhysicalDrawDevice* window = nullptr;
        if (view_ && view_->getParent())
        {
            UPoint ignored;
            window = view_->getParent()->getDrawDevice(ignored);
        }
        else if (view_)
            window = new UScreen(view_, nullptr);
        if (window)
        {
            URect saved;
            window->getClipRect(saved);
            auto* offscreen = static_cast<UOffscreen*>(device_);
            if (copyArea_)
            {
                const URect region = map(*copyArea_);
                offscreen->copyTo(window, &region, copyMode_);
            }
            else
            {
                window->setClipRect(map(visible_));
                window->applyClip();
                offscreen->copyTo(window, nullptr, copyMode_);
            }
            window->setClipRect(saved);
            window->release();
        }
    }
    device_->endDraw();
    device_->release();
}

void UDrawPort::end()
{
    if (!contentMode_ || !view_)
        return;
    contentMode_ = false;
    const URect& bounds = view_->getBounds();
    transform_.translate(UPoint(bounds.left, bounds.top));
    URect visible;
    view_->getVisibleRect(visible);
    URect clip = savedClip_;
    UPoint origin;
    view_->windowToLocal(origin);
    clip.offset(origin.x, origin.y);
    visible.bound(clip);
    visible_ = visible;
    setClipRect(visible_);
}

void UDrawPort::begin()
{
    if (contentMode_ || !view_)
        return;
    contentMode_ = true;
    const URect& bounds = view_->getBounds();
    transform_.translate(UPoint(-bounds.left, -bounds.top));
    URect visible;
    view_->getVisibleContentRect(visible);
    URect clip = savedClip_;
    UPoint origin;
    view_->windowToContent(origin);
    clip.offset(origin.x, origin.y);
    visible.bound(clip);
    visible_ = visible;
    setClipRect(visible_);
}

void UDrawPort::mapPath(UDrawPath* path) const
{
    if (!path)
        return;
    path->offsetX = transform_.offsetX;
    path->offsetY = transform_.offsetY;
    path->scaleX = transform_.scaleX;
    path->scaleY = transform_.scaleY;
}

void UDrawPort::lineTo(const UPoint& target)
{
    if (device_)
        device_->lineTo(map(target));
}

void UDrawPort::moveTo(const UPoint& target)
{
    if (device_)
        device_->moveTo(map(target));
}

void UDrawPort::move(const UPoint& delta)
{
    if (device_)
        device_->move(UPoint(delta.x * transform_.scaleX, delta.y * transform_.scaleY));
}

void UDrawPort::drawLines(int32_t* coordinates, int32_t count)
{
    if (!device_ || !coordinates)
        return;
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        coordinates[i] = mapX(coordinates[i]);
        coordinates[i + 1] = mapY(coordinates[i + 1]);
    }
    device_->drawLines(coordinates, count);
}

void UDrawPort::eraseRect(const URect& rect)
{
    if (!device_)
        return;
    UView* window = view_ ? view_->getWindow() : nullptr;
    const UBrush* background = window ? window->getBackground() : nullptr;
    device_->setBrush(background ? *background : UBrush(UColor::named(UColor::kWhite)));
    fillRect(rect);
}

void UDrawPort::frameRect(const URect& rect)
{
    if (device_)
        device_->frameRect(map(rect));
}

void UDrawPort::fillRect(const URect& rect)
{
    if (device_)
        device_->fillRect(map(rect));
}

void UDrawPort::drawRoundRect(const URect& rect, int32_t cornerDiameter)
{
    if (device_)
        device_->drawRoundRect(map(rect), cornerDiameter);
}

void UDrawPort::invertRect(const URect& rect)
{
    if (device_)
        device_->invertRect(map(rect));
}

void UDrawPort::frameEllipse(const URect& rect)
{
    if (device_)
        device_->frameEllipse(map(rect));
}

void UDrawPort::fillEllipse(const URect& rect)
{
    if (device_)
        device_->fillEllipse(map(rect));
}

namespace
{
template <typename Map>
UPolygon* mappedCopy(const UPolygon& polygon, Map map)
{
    auto* copy = new UPolygon(polygon);
    int32_t* coordinates = const_cast<int32_t*>(copy->coordinates());
    for (int32_t i = 0; i + 1 < copy->count(); i += 2)
    {
        const UPoint mapped = map(UPoint(coordinates[i], coordinates[i + 1]));
        coordinates[i] = mapped.x;
        coordinates[i + 1] = mapped.y;
    }
    return copy;
}
} // namespace

void UDrawPort::drawPolygon(const UPolygon& polygon)
{
    if (!device_)
        return;
    UPolygon* copy = mappedCopy(polygon, [this](const UPoint& p) { return map(p); });
    device_->drawPolygon(*copy);
    copy->release();
}

void UDrawPort::fillPolygon(const UPolygon& polygon)
{
    if (!device_)
        return;
    UPolygon* copy = mappedCopy(polygon, [this](const UPoint& p) { return map(p); });
    device_->fillPolygon(*copy);
    copy->release();
}

void UDrawPort::drawPolyline(const UPolygon& polygon)
{
    if (!device_)
        return;
    UPolygon* copy = mappedCopy(polygon, [this](const UPoint& p) { return map(p); });
    device_->drawPolyline(*copy);
    copy->release();
}

void UDrawPort::setPen(int32_t colorIndex)
{
    if (device_)
        device_->setPen(UPen(colorIndex));
}

void UDrawPort::setPen(const UPen& pen)
{
    if (device_)
        device_->setPen(pen);
}

UPen& UDrawPort::getPen()
{
    return device_ ? device_->getPen() : fallbackPen_;
}

void UDrawPort::setBrush(int32_t colorIndex)
{
    if (device_)
        device_->setBrush(UBrush(colorIndex));
}

void UDrawPort::setBrush(const UBrush& brush)
{
    if (device_)
        device_->setBrush(brush);
}

UBrush& UDrawPort::getBrush()
{
    return device_ ? device_->getBrush() : fallbackBrush_;
}

void UDrawPort::setFont(const UFont& font)
{
    if (!device_)
        return;
    if (transform_.scaleY == 1)
    {
        device_->setFont(font);
        return;
    }
    UFont scaled(font);
    scaled.setSize(font.getSize() * transform_.scaleY);
    device_->setFont(scaled);
}

UFont& UDrawPort::getFont()
{
    return device_ ? device_->getFont() : fallbackFont_;
}

void UDrawPort::drawString(const char* text, const UPoint& at)
{
    if (device_)
        device_->drawString(text, map(at));
}

void UDrawPort::drawStringInRect(const char* text, const URect& rect, int32_t align, int32_t margin)
{
    if (device_)
        device_->drawStringInRect(text, map(rect), align, margin);
}

void UDrawPort::drawChar(char c, const UPoint& at)
{
    if (device_)
        device_->drawChar(c, map(at));
}

int32_t UDrawPort::getStringWidth(const char* text)
{
    return device_ ? device_->getStringWidth(text) : 0;
}

void UDrawPort::getStringExtent(const char* text, URect& out)
{
    if (device_)
        device_->getStringExtent(text, out);
    else
        out = URect();
}

void UDrawPort::getFontMetrics(UFontMetrics& out)
{
    if (device_)
        device_->getFontMetrics(out);
    else
        out = UFontMetrics();
}

void UDrawPort::drawImage(UBitmap* image, const URect& source, const URect& destination, int16_t mode)
{
    if (device_)
        device_->drawImage(image, source, map(destination), mode);
}

void UDrawPort::drawBitmap(UBitmap* image, const UPoint& at, int16_t mode)
{
    if (device_)
        device_->drawBitmap(image, map(at), mode);
}

void UDrawPort::scrollRect(const URect& rect, const UPoint& delta)
{
    if (device_)
        device_->scrollRect(map(rect), delta);
}

void UDrawPort::drawImageAlpha(UBitmap* image, const URect& source, const URect& destination, uint8_t alpha,
                               int16_t mode)
{
    if (device_)
        device_->drawImageAlpha(image, source, map(destination), alpha, mode);
}

void UDrawPort::strokePath(UDrawPath* path, bool build)
{
    if (!device_)
        return;
    mapPath(path);
    device_->strokePath(path, build);
}

void UDrawPort::fillPath(UDrawPath* path, bool build)
{
    if (!device_)
        return;
    mapPath(path);
    device_->fillPath(path, build);
}

void UDrawPort::clipToPath(UDrawPath* path)
{
    if (!device_)
        return;
    mapPath(path);
    device_->clipToPath(path);
}

void UDrawPort::setClipRect(const URect& rect)
{
    if (!device_)
        return;
    URect clip = rect;
    clip.bound(visible_);
    device_->setClipRect(map(clip));
}

void UDrawPort::getClipRect(URect& out)
{
    if (!device_)
    {
        out = URect();
        return;
    }
    device_->getClipRect(out);
    transform_.inverseMapRect(out);
}

bool UDrawPort::prepareText()
{
    return device_ && device_->prepareText();
}

bool UDrawPort::prepareFill()
{
    return device_ && device_->prepareFill();
}
