#pragma once
// UView: a rectangle in its parent's coordinates with bounds of its own, a name, child views it holds a reference
// to, and an enabled state: the part of the view tree that controls and option views are assembled from. Drawing,
// attachment, invalidation and input join it with the windows.

#include "frame/base/string.h"
#include "frame/gui/draw/geometry.h"

#include "platform/window/types.h"

#include <cstdint>
#include <vector>

class UBrush;
class UPhysicalDrawDevice;

class UView : public FShared
{
    FCLASS_DECLARE(UView)
public:
    UView() = default;
    // Bounds (0, 0, width, height), visible, enabled.
    explicit UView(const URect& size, const char* name = nullptr);
    UView(const UView&) = delete;
    UView& operator=(const UView&) = delete;
    // Releases the children.
    ~UView() override;

    // Appends a child and takes over the caller's reference; false for null or a view that has a parent.
    bool addView(UView* view);
    UView* getParent() const { return parent_; }
    int32_t countViews() const { return int32_t(children_.size()); }
    // Null outside 0 .. count - 1.
    UView* getView(int32_t index) const;

    // The rectangle in the parent's coordinates.
    const URect& getSize() const { return size_; }
    // Moves and sizes the view; the bounds follow.
    virtual void setSize(const URect& size);
    // Local coordinates: (0, 0, width, height) unless scrolled.
    const URect& getBounds() const { return bounds_; }
    void updateBounds();
    int32_t getWidth() const { return bounds_.getWidth(); }
    int32_t getHeight() const { return bounds_.getHeight(); }
    // The union of the children's rectangles from the origin, plus the margins; a negative margin keeps that
    // dimension as it is.
    void sizeToChildren(int32_t horizontalMargin, int32_t verticalMargin);

    const char* getName() const { return name_.text(); }
    // A label shows its name as its text.
    void setName(const char* name) { name_ = name; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }

    // Drawing. A screen or view off-screen sets itself as the view's own draw device while it serves the view.
    // The device the view draws on, retained for the caller: its own (offset unchanged), else its parent's with the
    // view's position in the parent added to the offset; null when no ancestor has one.
    virtual UPhysicalDrawDevice* getDrawDevice(UPoint& offset);
    UPhysicalDrawDevice* getOwnDrawDevice() const { return drawDevice_; }
    void setOwnDrawDevice(UPhysicalDrawDevice* device) { drawDevice_ = device; }
    // The window view that contains this one (a window answers itself); null outside a window.
    virtual UView* getWindow();
    // The platform handle of a window view; null for other views.
    virtual HWND getNativeHandle() const { return nullptr; }
    // A window paints its invalid region now, through an off-screen when buffered.
    virtual void onPaint(bool /*buffered*/) {}
    // The brush the view fills its background with; null for the device's white.
    virtual const UBrush* getBackground() const { return nullptr; }
    // Conversions in place between local coordinates, the window's, and content coordinates (local shifted by the
    // bounds' top-left).
    void addWindowOffset(UPoint& point) const;
    void localToWindow(UPoint& point) const { addWindowOffset(point); }
    void windowToLocal(UPoint& point) const;
    void windowToContent(UPoint& point) const;
    // The part that the ancestors leave visible, in local (content) coordinates; false when empty.
    virtual bool getVisibleRect(URect& out);
    bool getVisibleContentRect(URect& out);

private:
    const UView* windowOf() const;

    UPhysicalDrawDevice* drawDevice_ = nullptr;
    UView* parent_ = nullptr;
    std::vector<UView*> children_;
    URect size_;
    URect bounds_;
    CmStringValue name_;
    bool enabled_ = true;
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
