#pragma once
// UView: the node of every window's content. A rectangle in the parent's coordinates (the frame), a content rectangle
// inside it (the bounds) that sets the view's own coordinates, the child views it holds a reference to, flags, a
// name and a tool-tip text. It adds and removes children, converts coordinates, draws the children through draw
// ports, invalidates window areas, lays out children by their attachment, passes presses to the child under the
// point, searches the focus chain, makes room in rows and columns and scrolls rectangles into view.
// USubView holds one rectangle.

#include "frame/base/string.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/draw/geometry.h"

#include "platform/window/types.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class CmContainer;
class CmIterator;
class UBrush;
class UCursor;
class UDragPack;
class UPhysicalDrawDevice;
class UScheme;
class UScrollable;

class UView : public FShared
{
    FCLASS_DECLARE(UView)
public:
    // Flags.
    static constexpr uint32_t kVisible = 0x1;
    static constexpr uint32_t kWantFocus = 0x4;
    static constexpr uint32_t kWantRightClick = 0x8;
    static constexpr uint32_t kHilited = 0x10;
    static constexpr uint32_t kFixedChildren = 0x20;
    static constexpr uint32_t kPassResize = 0x40;
    static constexpr uint32_t kDisabled = 0x80;
    static constexpr uint32_t kAttachLeft = 0x100;
    static constexpr uint32_t kAttachTop = 0x200;
    static constexpr uint32_t kAttachRight = 0x400;
    static constexpr uint32_t kAttachBottom = 0x800;
    static constexpr uint32_t kAttachAll = 0xF00;
    static constexpr uint32_t kMouseOver = 0x4000;
    // Change code sent to the dependents after the children were laid out.
    static constexpr int32_t kChildrenLaidOut = 11;
    // insertView and extractView: a column rather than a row; the views after the inserted one make room.
    static constexpr int32_t kVertical = 0x1;
    static constexpr int32_t kShiftFollowing = 0x2;

    // A predicate of the focus search: (view, user value).
    using Predicate = bool (*)(UView* view, void* value);

    // No parent, no children, flags 0, empty frame and bounds.
    UView() = default;
    // Visible, bounds (0, 0, frame width, frame height).
    explicit UView(const URect& frame, const char* name = nullptr);
    UView(const UView&) = delete;
    UView& operator=(const UView&) = delete;
    // Releases the children (after clearing their parent), releases the own draw device, lets the controller, the
    // tool tips and the skin's event handlers forget the view and tells the dependents (code 2).
    ~UView() override;

    // Class name, " - ", name, the set flags among Visible, Hilited and WantFocus, the frame, then the children.
    void print(std::ostream& out) const override;

    // Drawing. draw gets the update rectangle in local coordinates.
    virtual bool draw(const URect& update);
    // Before the view draws as a child; false would not stop it.
    virtual bool preDraw(URect& area);
    // Both invalidate the view when the state changes.
    virtual void setHilited(bool on);
    virtual void setMouseOver(bool on);
    // Passes the window's activation to the children, last first; nothing when disabled.
    virtual void activate(bool active);
    // Local rectangles; false without a window.
    virtual bool invalidateRect(const URect& rect);
    virtual bool validateRect(const URect& rect);
    // Draws now, or only invalidates while updates are suspended; nothing when not shown.
    virtual void redraw(const URect& rect);
    // The parent's answers; a root without window is suspended and never shown.
    virtual bool isUpdateSuspended();
    virtual bool isShown();
    virtual bool show();
    virtual bool hide();
    // The parent's; for a root the current scheme, else the window scheme.
    virtual UScheme* getScheme() const;
    // The parent's; for a root colour 16 of its scheme; null without scheme.
    virtual const UBrush* getBackground() const;

    // Input, in local coordinates.
    virtual bool onMouseDown(const UPoint& where);
    virtual bool onMouseUp(const UPoint& where);
    virtual bool onMouseMove(const UPoint& where);
    virtual bool onMouseEnter(const UPoint& where);
    // False keeps the view tracking the mouse.
    virtual bool onMouseLeave(const UPoint& where);
    // Nothing is redrawn.
    virtual void setEnabled(bool enabled);
    // Page Up and Page Down scroll the nearest scroll view around the view.
    virtual bool onKeyDown(const UKeyCode& key);
    virtual bool onKeyUp(const UKeyCode& key);
    virtual bool wantsFocus() const { return (flags_ & kWantFocus) != 0; }
    virtual void focusGained() {}
    virtual void focusLost() {}
    // Passed to the nearest scroll view around the view.
    virtual void drawFocus(bool focused);
    virtual bool onIdle() { return false; }

    // Drag and drop.
    virtual bool acceptsDrag(const UPoint& where, UDragPack* pack);
    virtual bool dragLeave(const UPoint& where, UDragPack* pack);
    virtual bool canDrop(const UPoint& where, UDragPack* pack);
    // The drop effect; 0 none.
    virtual int32_t drop(const UPoint& where, UDragPack* pack);

    // The tree. addView takes over the caller's reference and answers false for null, the view itself or a view
    // that has a parent; removeView gives the reference back and answers false for a view that is not a child.
    virtual bool addView(UView* child);
    virtual bool removeView(UView* child);
    // A child or a further descendant.
    virtual bool containsView(UView* view);
    // Makes the child topmost; false without children.
    virtual bool bringChildToFront(UView* child);
    virtual void setName(const char* name);

    // Geometry.
    virtual bool setSize(const URect& frame, bool redraw);
    // The view's place in its window changed.
    virtual void moved();
    // Lays out the children after the bounds changed from oldBounds; always tells the dependents (code 11).
    virtual bool resizeChildren(const URect& oldBounds);
    // The parent's say in a child's new frame.
    virtual bool resizeChild(UView* child, const URect& frame, bool redraw);
    // Fits the frame around the children plus the extras; a negative extra keeps that dimension.
    virtual void sizeToChildren(int32_t extraWidth, int32_t extraHeight);
    virtual void syncFrame() {}
    // Bounds := (0, 0, frame width, frame height).
    virtual void updateBounds();
    // Adds the children (deep: the whole subtree) that are a kind of the class.
    virtual void collectViews(const char* className, CmContainer* container, bool deep);
    // Inside (0, 0, width, height).
    virtual bool hitTest(const UPoint& where);
    // The window that contains the view (a window answers itself); null outside a window.
    virtual UView* getWindow();
    // Whether the view's window has its native window; false for a root that is no window.
    virtual bool isAttached();
    // Enables the controls of the subtree.
    virtual void enableControls(bool enable);
    // A press inside the frame but outside the bounds, in frame-relative coordinates.
    virtual bool onBorderMouseDown(const UPoint& where);
    // Adds the view's place in its window: the parent's, then the frame's and the bounds' top-left.
    virtual void addWindowOffset(UPoint& point) const;
    // The device the view draws on, retained for the caller: its own (offset unchanged), else its parent's with the
    // view's frame and bounds top-left added to the offset; null when no ancestor has one.
    virtual UPhysicalDrawDevice* getDrawDevice(UPoint& offset);
    // The view leaves or enters a shown window; passed down to the shown children.
    virtual void removed(UView* parent);
    virtual bool attached(UView* parent);

    // The platform handle of a window; null for other views.
    virtual HWND getNativeHandle() const { return nullptr; }
    // A window paints its invalid region now, through an off-screen when buffered.
    virtual void onPaint(bool /*buffered*/) {}

    // Plain members.
    UView* getParent() const { return parent_; }
    uint32_t getViewFlags() const { return flags_; }
    const URect& getSize() const { return frame_; }
    const URect& getBounds() const { return bounds_; }
    int32_t getWidth() const { return bounds_.getWidth(); }
    int32_t getHeight() const { return bounds_.getHeight(); }
    URect getLocalRect() const { return URect(getWidth(), getHeight()); }
    URect getSizeExtent() const { return URect(frame_.getWidth(), frame_.getHeight()); }
    const CmStringValue& getNameRef() const { return name_; }
    const char* getName() const { return name_.text(); }
    const CmStringValue& getTextRef() const { return text_; }
    void setText(const char* text) { text_ = text; }
    bool isVisible() const { return (flags_ & kVisible) != 0; }
    bool isEnabled() const { return (flags_ & kDisabled) == 0; }
    bool isHilited() const { return (flags_ & kHilited) != 0; }
    void setWantFocus(bool on) { setFlag(kWantFocus, on); }
    void setFixedChildren(bool on) { setFlag(kFixedChildren, on); }
    void setPassResize(bool on) { setFlag(kPassResize, on); }
    // The low byte of the flags stays; every bit above it comes from the value taken as a signed 16-bit number.
    void setAttachment(int16_t attachment);
    uint32_t getAttachment() const { return flags_ & kAttachAll; }
    // The controller's focus view is this one.
    bool isFocus() const;
    UPhysicalDrawDevice* getOwnDrawDevice() const { return drawDevice_; }
    // A screen or off-screen that serves the view registers itself; the view releases it when it goes.
    void setOwnDrawDevice(UPhysicalDrawDevice* device) { drawDevice_ = device; }

    // Navigation.
    int32_t countViews() const { return int32_t(children_.size()); }
    // Null outside 0 .. count - 1.
    UView* getView(int32_t index) const;
    // First to last; null without children. The caller deletes it.
    CmIterator* newChildIterator() const;
    UView* getFirstView() const { return children_.empty() ? nullptr : children_.front(); }
    UView* getLastView() const { return children_.empty() ? nullptr : children_.back(); }
    // Null for the last child or a view that is not a child.
    UView* getNextView(UView* child) const;
    // The nearest ancestor of exactly that class.
    UView* findParent(const char* className) const;
    // The view is this one's parent or a further ancestor.
    bool isDescendantOf(const UView* view) const;
    // The topmost shown child whose frame holds the point (deep: searched on inside it); the view itself when none.
    UView* findView(const UPoint& where, bool deep);

    // Conversions in place.
    UPoint& localToParent(UPoint& point) const;
    UPoint& parentToLocal(UPoint& point) const;
    UPoint& parentToFrame(UPoint& point) const;
    UPoint& localToWindow(UPoint& point) const;
    UPoint& windowToLocal(UPoint& point) const;
    UPoint& frameToWindow(UPoint& point) const;
    UPoint& windowToFrame(UPoint& point) const;
    UPoint& localToScreen(UPoint& point);
    UPoint& screenToLocal(UPoint& point);
    UPoint& frameToScreen(UPoint& point);
    UPoint& screenToFrame(UPoint& point);
    // Content coordinates: local shifted by the bounds' top-left (the draw port's begin).
    UPoint& windowToContent(UPoint& point) const;

    // Drawing and invalidation.
    bool invalidate();
    void invalidateInParent();
    void redrawNow();
    // The part of the bounds that no ancestor up to the window clips away, in local coordinates; false when empty.
    virtual bool getVisibleRect(URect& out);
    bool getVisibleContentRect(URect& out);
    // The same for the frame, in frame-relative coordinates.
    bool getVisibleFrame(URect& out);
    // Draws the view as a child: area in frame-relative coordinates.
    bool drawChild(const URect& area);

    // Mouse, cursor, idle.
    void getMousePosition(UPoint& out);
    int32_t getMouseButtons() const;
    void setCursor(UCursor* cursor);
    void setIdle(bool on);

    // The focus search: post-order over the subtree below this view (a child's descendants before the child).
    UView* findFirst(Predicate predicate, void* value);
    UView* findLast(Predicate predicate, void* value);
    UView* findNext(Predicate predicate, void* value, UView* after);
    UView* findBefore(Predicate predicate, void* value, UView* before);
    UView* findFirstFocusable() { return findFirst(&UView::isFocusable, nullptr); }
    // Wants the focus, Visible, enabled, and something of it can be seen.
    static bool isFocusable(UView* view, void* value);
    // Wants the focus and is enabled.
    static bool canTakeFocus(UView* view, void* value);
    static bool isSameView(UView* view, void* value) { return view == value; }

    // Rows and columns: inserting pushes aside the children the view would cover, extracting closes the gap.
    bool insertView(UView* view, int32_t spacing, int32_t flags);
    bool extractView(UView* view, int32_t ignored, int32_t flags);

    // Scrolling. The nearest scroll view among the parent, grandparent and great-grandparent.
    UScrollable* getScrollView() const;
    bool makePointVisible(const UPoint& where);
    // Scrolls the enclosing scroll views so that the rectangle can be seen; true when a position changed.
    bool makeRectVisible(const URect& rect);

protected:
    void setFlag(uint32_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
    // Raw stores for views with a border (updateBounds) and windows that re-read their native frame: no layout, no
    // invalidation.
    void setBounds(const URect& bounds) { bounds_ = bounds; }
    void setFrame(const URect& frame) { frame_ = frame; }

private:
    // The nearest scroll view among the ancestors up to maxDepth levels up (negative: any), and its depth.
    UView* findScrollView(int32_t maxDepth, int32_t* depth = nullptr) const;
    void collectDisplaced(UView* view, int32_t flags, std::vector<UView*>& out) const;
    UView* walk(Predicate predicate, void* value, bool backward, UView* mark, bool& passed);
    // Invalidates (clipped to the visible part) or validates the rectangle in the window.
    bool passToWindow(const URect& rect, bool invalidate);
    // Passes attached (entering) or removed to the visible children.
    void attachedChildren(bool entering);
    // Clips a rectangle in the parent's coordinates by every ancestor up to the window; moved collects the shifts.
    URect clipByAncestors(URect rect, UPoint& moved) const;

    UView* parent_ = nullptr;
    std::vector<UView*> children_;
    uint32_t flags_ = 0;
    UPhysicalDrawDevice* drawDevice_ = nullptr;
    URect bounds_;
    URect frame_;
    CmStringValue name_;
    CmStringValue text_;
};

// USubView: one rectangle, empty at first.
class USubView : public CmObject
{
    FCLASS_DECLARE(USubView)
public:
    USubView() = default;
    USubView(const USubView&) = default;

    URect rect;
};

// ULabel: a static text, shown in the scheme's label font and colour; the text is the view's name.
class ULabel : public UView
{
    FCLASS_DECLARE(ULabel)
public:
    ULabel() = default;
    ULabel(const URect& size, const char* text, int32_t justification = 0, int32_t flags = 0)
        : UView(size, text), justification_(justification), flags_(flags)
    {
    }

    int32_t getJustification() const { return justification_; }
    int32_t getFlags() const { return flags_; }

private:
    int32_t justification_ = 0;
    int32_t flags_ = 0;
};
