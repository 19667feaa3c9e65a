#include "frame/gui/view/view.h"

#include "frame/gui/draw/physical_device.h"

#include <algorithm>

FCLASS_DEFINE(UView, FShared, 0)
FCLASS_DEFINE(ULabel, UView, 0)

UView::UView(const URect& size, const char* name) : size_(size), name_(name)
{
    updateBounds();
}

UView::~UView()
{
    for (UView* child : children_)
    {
        child->parent_ = nullptr;
        child->release();
    }
}

bool UView::addView(UView* view)
{
    if (!view || view->parent_ || view == this)
        return false;
    children_.push_back(view);
    view->parent_ = this;
    view->updateBounds();
    return true;
}

UView* UView::getView(int32_t index) const
{
    return index >= 0 && index < countViews() ? children_[size_t(index)] : nullptr;
}

void UView::setSize(const URect& size)
{
    size_ = size;
    updateBounds();
}

void UView::updateBounds()
{
    bounds_ = URect(size_.getWidth(), size_.getHeight());
}

void UView::sizeToChildren(int32_t horizontalMargin, int32_t verticalMargin)
{
    URect extent;
    for (const UView* child : children_)
        extent.join(child->getSize());
    URect size = size_;
    if (horizontalMargin >= 0)
        size.right = size.left + extent.right + horizontalMargin;
    if (verticalMargin >= 0)
        size.bottom = size.top + extent.bottom + verticalMargin;
    setSize(size);
}

UPhysicalDrawDevice* UView::getDrawDevice(UPoint& offset)
{
    if (drawDevice_)
    {
        drawDevice_->retain();
        return drawDevice_;
    }
    if (!parent_)
        return nullptr;
    offset.x += size_.left;
    offset.y += size_.top;
    return parent_->getDrawDevice(offset);
}

UView* UView::getWindow()
{
    return parent_ ? parent_->getWindow() : nullptr;
}

const UView* UView::windowOf() const
{
    return const_cast<UView*>(this)->getWindow();
}

void UView::addWindowOffset(UPoint& point) const
{
    const UView* window = windowOf();
    for (const UView* view = this; view && view != window; view = view->parent_)
    {
        point.x += view->size_.left;
        point.y += view->size_.top;
    }
}

void UView::windowToLocal(UPoint& point) const
{
    UPoint origin;
    addWindowOffset(origin);
    point.x -= origin.x;
    point.y -= origin.y;
}

void UView::windowToContent(UPoint& point) const
{
    windowToLocal(point);
    point.x += bounds_.left;
    point.y += bounds_.top;
}

bool UView::getVisibleRect(URect& out)
{
    out = URect(getWidth(), getHeight());
    if (parent_ && getWindow() != this)
    {
        URect outer;
        if (!parent_->getVisibleRect(outer))
        {
            out = URect();
            return false;
        }
        outer.offset(-size_.left, -size_.top);
        out.bound(outer);
    }
    return !out.isEmpty();
}

bool UView::getVisibleContentRect(URect& out)
{
    const bool visible = getVisibleRect(out);
    out.offset(bounds_.left, bounds_.top);
    return visible;
}
