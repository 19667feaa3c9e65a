#include "frame/gui/view/view.h"

#include "frame/collect/container.h"
#include "frame/gui/controls/value.h"
#include "frame/gui/draw/draw_port.h"
#include "frame/gui/draw/physical_device.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/view/view_services.h"

#include "platform/window/api.h"

#include <algorithm>
#include <ostream>

FCLASS_DEFINE(UView, FShared, 0)
FCLASS_DEFINE(USubView, CmObject, 0)
FCLASS_DEFINE(ULabel, UView, 0)

namespace
{

// The key codes of the page keys.
constexpr int32_t kPageUpCode = 15;
constexpr int32_t kPageDownCode = 16;
constexpr int32_t kLeftButton = 1;

class ChildIterator : public CmIterator
{
public:
    explicit ChildIterator(const std::vector<UView*>& children) : children_(children) {}
    bool done() const override { return index_ < 0 || index_ >= int32_t(children_.size()); }
    CmObject* next() override { return done() ? nullptr : children_[size_t(index_++)]; }
    CmObject* previous() override { return done() ? nullptr : children_[size_t(index_--)]; }
    CmObject* current() const override { return done() ? nullptr : children_[size_t(index_)]; }
    void first() override { index_ = 0; }
    void last() override { index_ = int32_t(children_.size()) - 1; }

private:
    const std::vector<UView*>& children_;
    int32_t index_ = 0;
};

void offsetBy(UPoint& point, const UPoint& delta, int32_t sign = 1)
{
    point.x += sign * delta.x;
    point.y += sign * delta.y;
}

} // namespace

UView::UView(const URect& frame, const char* name) : flags_(kVisible), frame_(frame), name_(name)
{
    UView::updateBounds();
}

UView::~UView()
{
    for (UView* child : children_)
    {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (UPhysicalDrawDevice* device = drawDevice_)
    {
        drawDevice_ = nullptr;
        device->release();
    }
    UViewServices& services = UViewServices::get();
    services.forgetView(this);
    services.forgetToolTip(this);
    services.forgetEventHandler(this);
    changed(2);
    // The pairs would otherwise outlive the view and reach whatever is made at its address next.
    CmObject::removeDependent(nullptr);
}

void UView::print(std::ostream& out) const
{
    out << className() << " - " << name_.text() << " ";
    if (flags_ & kVisible)
        out << "Visible ";
    if (flags_ & kHilited)
        out << "Hilited ";
    if (wantsFocus())
        out << "WantFocus ";
    frame_.print(out);
    if (children_.empty())
        return;
    out << std::endl;
    for (const UView* child : children_)
        child->print(out);
}

// Drawing

bool UView::draw(const URect& update)
{
    if (children_.empty())
        return false;
    UDrawPort port(this);
    for (size_t i = 0; i < children_.size(); ++i)
    {
        UView* child = children_[i];
        if (!(child->flags_ & kVisible))
            continue;
        URect area = update;
        if (!area.bound(child->frame_))
            continue;
        area.offset(-child->frame_.left, -child->frame_.top);
        child->drawChild(area);
    }
    return true;
}

bool UView::preDraw(URect&)
{
    return true;
}

bool UView::drawChild(const URect& frameArea)
{
    URect area = frameArea;
    preDraw(area);
    area.bound(bounds_);
    area.offset(-bounds_.left, -bounds_.top);
    draw(area);
    if (wantsFocus())
        drawFocus(isFocus());
    return true;
}

void UView::setHilited(bool on)
{
    if (isHilited() == on)
        return;
    setFlag(kHilited, on);
    invalidate();
}

void UView::setMouseOver(bool on)
{
    if (((flags_ & kMouseOver) != 0) == on)
        return;
    setFlag(kMouseOver, on);
    invalidate();
}

void UView::activate(bool active)
{
    if ((flags_ & kDisabled) || children_.empty())
        return;
    for (size_t i = children_.size(); i-- > 0;)
        if (i < children_.size())
            children_[i]->activate(active);
}

bool UView::invalidateRect(const URect& rect)
{
    return passToWindow(rect, true);
}

bool UView::validateRect(const URect& rect)
{
    return passToWindow(rect, false);
}

bool UView::passToWindow(const URect& rect, bool invalidate)
{
    UView* window = getWindow();
    if (!window)
        return false;
    if (window == this)
    {
        // A window view that leaves this to the default: its native window.
        HWND handle = getNativeHandle();
        if (!handle)
            return false;
        RECT native;
        rect.toRECT(native);
        return (invalidate ? InvalidateRect(handle, &native, TRUE) : ValidateRect(handle, &native)) != FALSE;
    }
    URect area = rect;
    if (invalidate)
    {
        URect visible;
        getVisibleRect(visible);
        if (!area.bound(visible))
            return true;
    }
    UPoint offset;
    addWindowOffset(offset);
    area.offset(offset.x, offset.y);
    return invalidate ? window->invalidateRect(area) : window->validateRect(area);
}

void UView::redraw(const URect& rect)
{
    if (!isShown())
        return;
    if (isUpdateSuspended())
    {
        invalidateRect(rect);
        return;
    }
    {
        UDrawPort port(this);
        port.eraseRect(rect);
    }
    draw(rect);
}

bool UView::invalidate()
{
    return invalidateRect(getLocalRect());
}

void UView::invalidateInParent()
{
    if (parent_)
        parent_->invalidateRect(frame_);
}

void UView::redrawNow()
{
    URect visible;
    if (getVisibleRect(visible))
        redraw(visible);
}

bool UView::isUpdateSuspended()
{
    return parent_ ? parent_->isUpdateSuspended() : true;
}

bool UView::isShown()
{
    return (flags_ & kVisible) && parent_ && parent_->isShown();
}

bool UView::show()
{
    if (flags_ & kVisible)
        return true;
    setFlag(kVisible, true);
    // Only a view that now lies in a shown window enters it; a hidden parent passes the notification on when it is
    // shown itself, so nothing is told twice.
    if (isShown() && isAttached())
        attached(parent_);
    invalidateInParent();
    return true;
}

bool UView::hide()
{
    UViewServices::get().forgetToolTip(this);
    if (!(flags_ & kVisible))
        return true;
    if (isShown() && isAttached())
        removed(parent_);
    setFlag(kVisible, false);
    invalidateInParent();
    return true;
}

UScheme* UView::getScheme() const
{
    if (parent_)
        return parent_->getScheme();
    return UScheme::currentScheme ? UScheme::currentScheme : UScheme::defaultScheme;
}

const UBrush* UView::getBackground() const
{
    if (parent_)
        return parent_->getBackground();
    UScheme* scheme = getScheme();
    return scheme ? &scheme->getBrush(16) : nullptr;
}

// Input

bool UView::onMouseDown(const UPoint& where)
{
    if (children_.empty() || (flags_ & kDisabled))
        return false;
    UViewServices& services = UViewServices::get();
    for (size_t i = children_.size(); i-- > 0;)
    {
        if (i >= children_.size())
            continue;
        UView* child = children_[i];
        if (!(child->flags_ & kVisible) || (child->flags_ & kDisabled) || !child->frame_.pointInside(where))
            continue;
        UPoint local = where;
        child->parentToLocal(local);
        if (child->wantsFocus() && services.getClickButtons() == kLeftButton)
        {
            UView* focus = services.getFocusView();
            if (focus != child)
            {
                bool take = !focus || !focus->isDescendantOf(child);
                if (!take)
                {
                    // The focus lies inside the child: it stays unless the click misses the focus view.
                    UPoint point = local;
                    child->localToWindow(point);
                    if (UView* focusParent = focus->getParent())
                        focusParent->windowToLocal(point);
                    take = !focus->getSize().pointInside(point);
                }
                if (take)
                    services.setFocusView(child);
            }
        }
        if (!child->hitTest(local))
        {
            UPoint frameRelative(local.x + child->bounds_.left, local.y + child->bounds_.top);
            if (child->onBorderMouseDown(frameRelative))
                return true;
        }
        else if (child->onMouseDown(local))
            return true;
    }
    return false;
}

bool UView::onMouseUp(const UPoint& where)
{
    if (children_.empty() || (flags_ & kDisabled))
        return false;
    for (size_t i = children_.size(); i-- > 0;)
    {
        if (i >= children_.size())
            continue;
        UView* child = children_[i];
        if (!(child->flags_ & kVisible) || (child->flags_ & kDisabled))
            continue;
        UPoint local = where;
        child->parentToLocal(local);
        if (child->hitTest(local) && child->onMouseUp(local))
            return true;
    }
    return false;
}

bool UView::onMouseMove(const UPoint&)
{
    return false;
}

bool UView::onMouseEnter(const UPoint&)
{
    return false;
}

bool UView::onMouseLeave(const UPoint&)
{
    return true;
}

void UView::setEnabled(bool enabled)
{
    setFlag(kDisabled, !enabled);
}

bool UView::onKeyDown(const UKeyCode& key)
{
    if (key.code != kPageUpCode && key.code != kPageDownCode)
        return false;
    UView* scrollView = findScrollView(-1);
    if (!scrollView)
        return false;
    return dynamic_cast<UScrollable*>(scrollView)->scrollPage(key.code == kPageUpCode ? -2 : 2);
}

bool UView::onKeyUp(const UKeyCode&)
{
    return false;
}

void UView::drawFocus(bool focused)
{
    if (UView* scrollView = findScrollView(-1))
        scrollView->drawFocus(focused);
}

bool UView::acceptsDrag(const UPoint&, UDragPack*)
{
    return false;
}

bool UView::dragLeave(const UPoint&, UDragPack*)
{
    return false;
}

bool UView::canDrop(const UPoint&, UDragPack*)
{
    return true;
}

int32_t UView::drop(const UPoint&, UDragPack*)
{
    return 0;
}

bool UView::onBorderMouseDown(const UPoint&)
{
    return false;
}

bool UView::hitTest(const UPoint& where)
{
    return getLocalRect().pointInside(where);
}

// The tree

bool UView::addView(UView* child)
{
    // A view with a parent, or one that holds this view, would tie the tree into a knot.
    if (!child || child == this || child->parent_ || isDescendantOf(child))
        return false;
    children_.push_back(child);
    child->parent_ = this;
    child->updateBounds();
    if (isShown())
    {
        if (child->flags_ & kVisible)
            child->attached(this);
        invalidateRect(child->frame_);
    }
    return true;
}

bool UView::removeView(UView* child)
{
    // A view that is not a child is left alone: clearing its parent would cut it from the tree it belongs to.
    auto found = std::find(children_.begin(), children_.end(), child);
    if (!child || found == children_.end())
        return false;
    if (isShown())
    {
        if (child->flags_ & kVisible)
            child->removed(this);
        invalidateRect(child->frame_);
    }
    found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end())
        children_.erase(found);
    child->parent_ = nullptr;
    return true;
}

bool UView::containsView(UView* view)
{
    for (UView* child : children_)
        if (child == view || child->containsView(view))
            return true;
    return false;
}

bool UView::bringChildToFront(UView* child)
{
    if (children_.empty())
        return false;
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end())
    {
        children_.erase(found);
        children_.push_back(child);
    }
    return true;
}

void UView::setName(const char* name)
{
    name_ = name;
}

void UView::attachedChildren(bool entering)
{
    for (size_t i = 0; i < children_.size(); ++i)
    {
        UView* child = children_[i];
        if (!(child->flags_ & kVisible))
            continue;
        if (entering)
            child->attached(this);
        else
            child->removed(this);
    }
}

bool UView::attached(UView*)
{
    attachedChildren(true);
    return true;
}

void UView::removed(UView*)
{
    if (!text_.isEmpty())
        UViewServices::get().forgetToolTip(this);
    attachedChildren(false);
}

UView* UView::getView(int32_t index) const
{
    return index >= 0 && index < countViews() ? children_[size_t(index)] : nullptr;
}

CmIterator* UView::newChildIterator() const
{
    return children_.empty() ? nullptr : new ChildIterator(children_);
}

UView* UView::getNextView(UView* child) const
{
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end() || ++found == children_.end())
        return nullptr;
    return *found;
}

UView* UView::findParent(const char* className) const
{
    for (UView* view = parent_; view; view = view->parent_)
        if (view->isClass(className))
            return view;
    return nullptr;
}

bool UView::isDescendantOf(const UView* view) const
{
    for (const UView* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        if (ancestor == view)
            return true;
    return false;
}

UView* UView::findView(const UPoint& where, bool deep)
{
    for (size_t i = children_.size(); i-- > 0;)
    {
        UView* child = children_[i];
        if (!(child->flags_ & kVisible) || !child->frame_.pointInside(where))
            continue;
        if (!deep)
            return child;
        UPoint local = where;
        child->parentToLocal(local);
        return child->findView(local, true);
    }
    return this;
}

void UView::collectViews(const char* className, CmContainer* container, bool deep)
{
    if (!container)
        return;
    for (UView* child : children_)
    {
        if (child->isKindOf(className))
            container->add(child);
        if (deep)
            child->collectViews(className, container, true);
    }
}

void UView::enableControls(bool enable)
{
    for (size_t i = 0; i < children_.size(); ++i)
    {
        UView* child = children_[i];
        if (child->isKindOf("UControl"))
            child->setEnabled(enable);
        else
            child->enableControls(enable);
    }
}

UView* UView::getWindow()
{
    return parent_ ? parent_->getWindow() : nullptr;
}

bool UView::isAttached()
{
    return parent_ ? parent_->isAttached() : false;
}

void UView::setAttachment(int16_t attachment)
{
    flags_ = (flags_ & 0xFF) | (uint32_t(int32_t(attachment)) & ~uint32_t(0xFF));
}

bool UView::isFocus() const
{
    return UViewServices::get().getFocusView() == this;
}

// Geometry

bool UView::setSize(const URect& frame, bool redraw)
{
    if (frame.equals(frame_))
        return true;
    const URect oldBounds = bounds_;
    const bool moves = frame.left != frame_.left || frame.top != frame_.top;
    if (parent_ && redraw)
    {
        if (!moves)
        {
            // Only the size changes: the strips between the old and the new outline, widened inward by the border
            // and one pixel, are redrawn and the rest of the view is not.
            const int32_t oR = frame_.right, oB = frame_.bottom, nR = frame.right, nB = frame.bottom;
            const int32_t dw = frame_.getWidth() - bounds_.right + 1;
            const int32_t dh = frame_.getHeight() - bounds_.bottom + 1;
            const int32_t top = frame_.top, left = frame_.left;
            URect a(0, top, 0, 0), b(left, 0, 0, 0);
            if (oR >= nR && oB >= nB)
            {
                a = URect(nR, top, oR, oB);
                b = URect(left, nB, nR, oB);
            }
            if (oR <= nR && oB <= nB)
            {
                a = URect(oR, top, nR, nB);
                b = URect(left, oB, oR, nB);
            }
            if (oR >= nR && oB <= nB)
            {
                a = URect(nR, top, oR, oB);
                b = URect(left, oB, nR, nB);
            }
            if (oR <= nR && oB >= nB)
            {
                a = URect(oR, top, nR, nB);
                b = URect(left, nB, oR, oB);
            }
            if (!a.isEmpty())
            {
                a.left -= dw;
                parent_->invalidateRect(a);
            }
            if (!b.isEmpty())
            {
                b.top -= dh;
                parent_->invalidateRect(b);
            }
        }
        else
        {
            parent_->invalidateRect(frame_);
            parent_->invalidateRect(frame);
        }
    }
    frame_ = frame;
    updateBounds();
    resizeChildren(oldBounds);
    if (moves)
        moved();
    return true;
}

void UView::moved()
{
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->moved();
}

bool UView::resizeChildren(const URect& oldBounds)
{
    if (!children_.empty() && !(flags_ & kFixedChildren))
    {
        const int32_t dW = bounds_.getWidth() - oldBounds.getWidth();
        const int32_t dH = bounds_.getHeight() - oldBounds.getHeight();
        for (size_t i = 0; i < children_.size(); ++i)
        {
            UView* child = children_[i];
            const uint32_t flags = child->flags_;
            if (!(flags & (kPassResize | kAttachAll)))
                continue;
            URect frame = child->frame_;
            if (flags & kAttachRight)
            {
                frame.right += dW;
                if (!(flags & kAttachLeft))
                    frame.left += dW;
            }
            if (flags & kAttachBottom)
            {
                frame.bottom += dH;
                if (!(flags & kAttachTop))
                    frame.top += dH;
            }
            if (frame.differs(child->frame_))
                child->setSize(frame, (flags & kVisible) != 0);
            else if (flags & kPassResize)
                child->resizeChildren(child->bounds_);
        }
    }
    changed(kChildrenLaidOut);
    return true;
}

bool UView::resizeChild(UView* child, const URect& frame, bool redraw)
{
    return child && child->setSize(frame, redraw);
}

void UView::sizeToChildren(int32_t extraWidth, int32_t extraHeight)
{
    if (children_.empty())
        return;
    URect extent(30000, 30000, -30000, -30000);
    for (const UView* child : children_)
        extent.join(child->frame_);
    URect frame = frame_;
    if (extraHeight >= 0)
        frame.bottom = frame_.top + extent.bottom + extraHeight + (frame_.getHeight() - bounds_.getHeight());
    if (extraWidth >= 0)
        frame.right = frame_.left + extent.right + extraWidth + (frame_.getWidth() - bounds_.getWidth());
    if (frame.equals(frame_))
        return;
    if (parent_)
        parent_->resizeChild(this, frame, isShown());
    else
        setSize(frame, false);
}

void UView::updateBounds()
{
    bounds_ = URect(frame_.getWidth(), frame_.getHeight());
}

// Coordinates

void UView::addWindowOffset(UPoint& point) const
{
    if (parent_)
        parent_->addWindowOffset(point);
    point.x += frame_.left + bounds_.left;
    point.y += frame_.top + bounds_.top;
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
    offset.x += frame_.left + bounds_.left;
    offset.y += frame_.top + bounds_.top;
    return parent_->getDrawDevice(offset);
}

UPoint& UView::localToParent(UPoint& point) const
{
    point.x += frame_.left + bounds_.left;
    point.y += frame_.top + bounds_.top;
    return point;
}

UPoint& UView::parentToLocal(UPoint& point) const
{
    point.x -= frame_.left + bounds_.left;
    point.y -= frame_.top + bounds_.top;
    return point;
}

UPoint& UView::parentToFrame(UPoint& point) const
{
    point.x -= frame_.left;
    point.y -= frame_.top;
    return point;
}

UPoint& UView::localToWindow(UPoint& point) const
{
    addWindowOffset(point);
    return point;
}

UPoint& UView::windowToLocal(UPoint& point) const
{
    UPoint origin;
    addWindowOffset(origin);
    offsetBy(point, origin, -1);
    return point;
}

UPoint& UView::frameToWindow(UPoint& point) const
{
    localToWindow(point);
    point.x -= bounds_.left;
    point.y -= bounds_.top;
    return point;
}

UPoint& UView::windowToFrame(UPoint& point) const
{
    UPoint origin;
    frameToWindow(origin);
    offsetBy(point, origin, -1);
    return point;
}

UPoint& UView::localToScreen(UPoint& point)
{
    addWindowOffset(point);
    UView* window = getWindow();
    if (!window)
        return point;
    UViewServices& services = UViewServices::get();
    if (services.windowsInClientArea() && (window->isKindOf("UDocWindow") || window->isKindOf("UDialog")))
    {
        // Its place in the frame's client area, then that area's place on the screen.
        point.x += window->frame_.left + window->bounds_.left;
        point.y += window->frame_.top + window->bounds_.top;
        UPoint origin;
        services.getClientAreaOrigin(origin);
        offsetBy(point, origin);
    }
    else if (HWND handle = window->getNativeHandle())
    {
        POINT origin{0, 0};
        if (ClientToScreen(handle, &origin))
        {
            point.x += origin.x;
            point.y += origin.y;
        }
    }
    return point;
}

UPoint& UView::screenToLocal(UPoint& point)
{
    UPoint origin;
    localToScreen(origin);
    offsetBy(point, origin, -1);
    return point;
}

UPoint& UView::frameToScreen(UPoint& point)
{
    localToScreen(point);
    point.x -= bounds_.left;
    point.y -= bounds_.top;
    return point;
}

UPoint& UView::screenToFrame(UPoint& point)
{
    UPoint origin;
    frameToScreen(origin);
    offsetBy(point, origin, -1);
    return point;
}

UPoint& UView::windowToContent(UPoint& point) const
{
    windowToLocal(point);
    point.x += bounds_.left;
    point.y += bounds_.top;
    return point;
}

URect UView::clipByAncestors(URect rect, UPoint& moved) const
{
    // Each ancestor up to the window clips to its bounds; a window is the root of its own coordinates.
    const UView* window = const_cast<UView*>(this)->getWindow();
    if (window == this)
        return rect;
    for (const UView* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
    {
        rect.offset(ancestor->bounds_.left, ancestor->bounds_.top);
        rect.bound(ancestor->bounds_);
        rect.offset(ancestor->frame_.left, ancestor->frame_.top);
        moved.x += ancestor->bounds_.left + ancestor->frame_.left;
        moved.y += ancestor->bounds_.top + ancestor->frame_.top;
        if (ancestor == window)
            break;
    }
    return rect;
}

bool UView::getVisibleRect(URect& out)
{
    URect rect = bounds_;
    rect.offset(frame_.left, frame_.top);
    UPoint moved(frame_.left, frame_.top);
    rect = clipByAncestors(rect, moved);
    rect.offset(-(moved.x + bounds_.left), -(moved.y + bounds_.top));
    out = rect;
    return !out.isEmpty();
}

bool UView::getVisibleContentRect(URect& out)
{
    const bool visible = getVisibleRect(out);
    out.offset(bounds_.left, bounds_.top);
    return visible;
}

bool UView::getVisibleFrame(URect& out)
{
    UPoint moved;
    URect rect = clipByAncestors(frame_, moved);
    rect.offset(-(moved.x + frame_.left), -(moved.y + frame_.top));
    out = rect;
    return !out.isEmpty();
}

// Mouse, cursor, idle

void UView::getMousePosition(UPoint& out)
{
    UViewServices::get().getMousePosition(out);
    screenToLocal(out);
}

int32_t UView::getMouseButtons() const
{
    return UViewServices::get().getMouseButtons();
}

void UView::setCursor(UCursor* cursor)
{
    UViewServices::get().setCursor(cursor, this);
}

void UView::setIdle(bool on)
{
    UViewServices::get().setIdle(this, on);
}

// The focus search

UView* UView::walk(Predicate predicate, void* value, bool backward, UView* mark, bool& passed)
{
    const bool anyway = mark == nullptr;
    if (!backward)
    {
        for (size_t i = 0; i < children_.size(); ++i)
        {
            UView* child = children_[i];
            if (UView* found = child->walk(predicate, value, false, mark, passed))
                return found;
            if (child == mark)
                passed = true;
            else if ((anyway || passed) && predicate(child, value))
                return child;
        }
        return nullptr;
    }
    for (size_t i = children_.size(); i-- > 0;)
    {
        UView* child = children_[i];
        if (child == mark)
            passed = true;
        else if ((anyway || passed) && predicate(child, value))
            return child;
        if (UView* found = child->walk(predicate, value, true, mark, passed))
            return found;
    }
    return nullptr;
}

UView* UView::findFirst(Predicate predicate, void* value)
{
    bool passed = false;
    return predicate ? walk(predicate, value, false, nullptr, passed) : nullptr;
}

UView* UView::findLast(Predicate predicate, void* value)
{
    bool passed = false;
    return predicate ? walk(predicate, value, true, nullptr, passed) : nullptr;
}

UView* UView::findNext(Predicate predicate, void* value, UView* after)
{
    bool passed = false;
    return predicate && after ? walk(predicate, value, false, after, passed) : nullptr;
}

UView* UView::findBefore(Predicate predicate, void* value, UView* before)
{
    bool passed = false;
    return predicate && before ? walk(predicate, value, true, before, passed) : nullptr;
}

bool UView::isFocusable(UView* view, void*)
{
    if (!view || !view->wantsFocus() || !(view->flags_ & kVisible) || (view->flags_ & kDisabled))
        return false;
    URect visible;
    return view->getVisibleRect(visible);
}

bool UView::canTakeFocus(UView* view, void*)
{
    return view && view->wantsFocus() && !(view->flags_ & kDisabled);
}

// Rows and columns

namespace
{

// The leading and trailing edge of a rectangle on the axis of a row (x) or a column (y).
int32_t low(const URect& rect, bool vertical)
{
    return vertical ? rect.top : rect.left;
}

int32_t high(const URect& rect, bool vertical)
{
    return vertical ? rect.bottom : rect.right;
}

void shift(URect& rect, bool vertical, int32_t distance)
{
    if (vertical)
        rect.offset(0, distance);
    else
        rect.offset(distance, 0);
}

bool stretches(uint32_t flags, bool vertical)
{
    const uint32_t both =
        vertical ? (UView::kAttachTop | UView::kAttachBottom) : (UView::kAttachLeft | UView::kAttachRight);
    return (flags & both) == both;
}

// Moves the displaced views by distance along the axis (a negative distance toward lower coordinates); a view that
// stretches on the axis changes its near edge by the distance instead, and the views wholly beyond it stay put.
void displace(std::vector<UView*> displaced, bool vertical, bool following, int32_t distance)
{
    while (!displaced.empty())
    {
        UView* view = displaced.front();
        displaced.erase(displaced.begin());
        const URect old = view->getSize();
        URect frame = old;
        if (!stretches(view->getViewFlags(), vertical))
            shift(frame, vertical, distance);
        else
        {
            // The near edge faces the inserted or removed view.
            if (following)
                (vertical ? frame.top : frame.left) += distance;
            else
                (vertical ? frame.bottom : frame.right) += distance;
            std::erase_if(displaced,
                          [&](UView* other)
                          {
                              const URect& rect = other->getSize();
                              return following ? low(rect, vertical) >= high(old, vertical)
                                               : high(rect, vertical) <= low(old, vertical);
                          });
        }
        if (frame.differs(old))
            view->setSize(frame, true);
    }
}

} // namespace

void UView::collectDisplaced(UView* view, int32_t flags, std::vector<UView*>& out) const
{
    const bool vertical = (flags & kVertical) != 0;
    const bool following = (flags & kShiftFollowing) != 0;
    const URect& inserted = view->frame_;
    out.clear();
    for (UView* child : children_)
    {
        if (child == view)
            continue;
        const URect& frame = child->frame_;
        // Beside it on the cross axis, edges touching included.
        if (low(frame, !vertical) > high(inserted, !vertical) || high(frame, !vertical) < low(inserted, !vertical))
            continue;
        if (following ? low(frame, vertical) < low(inserted, vertical)
                      : high(frame, vertical) > high(inserted, vertical))
            continue;
        // Nearest first: after the last entry that the new one does not precede.
        const int32_t key = following ? low(frame, vertical) : high(frame, vertical);
        size_t position = 0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const int32_t other = following ? low(out[i]->frame_, vertical) : high(out[i]->frame_, vertical);
            const bool precedes = following ? key < other : key > other;
            if (!precedes)
                position = i + 1;
        }
        out.insert(out.begin() + std::ptrdiff_t(position), child);
    }
}

bool UView::insertView(UView* view, int32_t spacing, int32_t flags)
{
    if (!view || children_.empty())
        return addView(view);
    std::vector<UView*> displaced;
    collectDisplaced(view, flags, displaced);
    const bool meets =
        std::any_of(children_.begin(), children_.end(),
                    [view](UView* child) { return child != view && view->frame_.intersects(child->frame_); });
    if (!meets)
        return addView(view);
    const bool vertical = (flags & kVertical) != 0;
    const bool following = (flags & kShiftFollowing) != 0;
    URect room = view->frame_;
    if (following)
        (vertical ? room.bottom : room.right) += spacing;
    else
        (vertical ? room.top : room.left) -= spacing;
    const int32_t extent = vertical ? room.getHeight() : room.getWidth();
    displace(displaced, vertical, following, following ? extent : -extent);
    addView(view);
    return true;
}

bool UView::extractView(UView* view, int32_t, int32_t flags)
{
    if (!view || view->parent_ != this)
        return false;
    std::vector<UView*> displaced;
    collectDisplaced(view, flags, displaced);
    if (displaced.empty())
        return removeView(view);
    const bool vertical = (flags & kVertical) != 0;
    const bool following = (flags & kShiftFollowing) != 0;
    const URect& nearest = displaced.front()->frame_;
    const int32_t gap = following ? low(nearest, vertical) - low(view->frame_, vertical)
                                  : high(view->frame_, vertical) - high(nearest, vertical);
    displace(displaced, vertical, following, following ? -gap : gap);
    removeView(view);
    return true;
}

// Scrolling

UView* UView::findScrollView(int32_t maxDepth, int32_t* depth) const
{
    int32_t level = 1;
    for (UView* ancestor = parent_; ancestor && (maxDepth < 0 || level <= maxDepth); ancestor = ancestor->parent_)
    {
        if (dynamic_cast<UScrollable*>(ancestor))
        {
            if (depth)
                *depth = level;
            return ancestor;
        }
        ++level;
    }
    return nullptr;
}

UScrollable* UView::getScrollView() const
{
    return dynamic_cast<UScrollable*>(findScrollView(3));
}

bool UView::makePointVisible(const UPoint& where)
{
    return makeRectVisible(URect(where.x, where.y, where.x, where.y));
}

namespace
{

// Edits one scroll position so that [from, to) comes into [visibleFrom, visibleTo); true when it changed.
bool scrollAxis(UValue* value, int32_t step, int32_t from, int32_t to, int32_t visibleFrom, int32_t visibleTo)
{
    if (!value)
        return false;
    const bool inside = from >= visibleFrom && to <= visibleTo;
    const bool covers = visibleFrom >= from && visibleTo <= to;
    if (inside || covers)
        return false;
    const int32_t before = value->getValue();
    const int32_t pixels = step > 0 ? before * step : before;
    const int32_t distance =
        (from < visibleFrom || to - from > visibleTo - visibleFrom) ? from - visibleFrom : to - visibleTo;
    int32_t target = pixels + distance;
    if (step > 0)
        target /= step;
    value->editValue(target);
    return value->getValue() != before;
}

} // namespace

bool UView::makeRectVisible(const URect& rect)
{
    int32_t depth = 0;
    UView* scrollView = findScrollView(-1, &depth);
    if (!scrollView)
        return false;
    if (depth > 2)
    {
        URect inParent = rect;
        inParent.offset(frame_.left + bounds_.left, frame_.top + bounds_.top);
        return parent_->makeRectVisible(inParent);
    }
    auto* scrollable = dynamic_cast<UScrollable*>(scrollView);
    URect visible;
    getVisibleRect(visible);
    bool changed = scrollAxis(scrollable->getVScrollValue(), scrollable->getVScrollStep(), rect.top, rect.bottom,
                              visible.top, visible.bottom);
    changed |= scrollAxis(scrollable->getHScrollValue(), scrollable->getHScrollStep(), rect.left, rect.right,
                          visible.left, visible.right);
    if (changed && !isUpdateSuspended())
        UViewServices::get().flushUpdates();
    return changed;
}
