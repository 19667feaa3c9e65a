#include "frame/gui/view/view.h"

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
