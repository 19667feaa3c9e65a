#pragma once
// Test doubles for the view tree: a window view over a window of the memory host that records what it is asked to
// invalidate, a scroll view that records page scrolls and holds two positions, services that stand in for the
// controller's focus and last click, and a dependent that records change codes.

#include "frame/gui/controls/int_value.h"
#include "frame/gui/view/view.h"
#include "frame/gui/view/view_services.h"

#include "platform/window/api.h"

#include <vector>

namespace ardevorz::testing
{

// A shown, attached window view: the root of its views' window coordinates, invalidating its native window.
class TestWindow : public UView
{
public:
    TestWindow(HWND handle, const URect& frame) : UView(frame, "window"), handle_(handle) {}
    UView* getWindow() override { return this; }
    HWND getNativeHandle() const override { return handle_; }
    bool isShown() override { return isVisible(); }
    bool isAttached() override { return handle_ != nullptr; }
    bool isUpdateSuspended() override { return suspended; }
    void addWindowOffset(UPoint&) const override {}
    bool invalidateRect(const URect& rect) override
    {
        invalidated.push_back(rect);
        return UView::invalidateRect(rect);
    }

    bool suspended = true;
    std::vector<URect> invalidated;

private:
    HWND handle_;
};

// A scroll view with two positions in pixels (or steps) that counts its page scrolls.
class TestScrollView : public UView, public UScrollable
{
public:
    explicit TestScrollView(const URect& frame) : UView(frame, "scroller")
    {
        horizontal.setValue(0);
        vertical.setValue(0);
    }
    bool scrollPage(int32_t direction) override
    {
        pages.push_back(direction);
        return true;
    }
    UValue* getHScrollValue() const override { return &horizontal; }
    UValue* getVScrollValue() const override { return &vertical; }
    int32_t getHScrollStep() const override { return step; }
    int32_t getVScrollStep() const override { return step; }
    void drawFocus(bool focused) override { focusDrawn.push_back(focused); }

    mutable UIntValue horizontal{-10000, 10000};
    mutable UIntValue vertical{-10000, 10000};
    int32_t step = -1;
    std::vector<int32_t> pages;
    std::vector<bool> focusDrawn;
};

// The controller's focus view and last click, installed for the test's lifetime.
class TestViewServices : public UViewServices
{
public:
    TestViewServices() { previous_ = install(this); }
    ~TestViewServices() { install(previous_); }
    TestViewServices(const TestViewServices&) = delete;
    TestViewServices& operator=(const TestViewServices&) = delete;

    UView* getFocusView() override { return focus; }
    void setFocusView(UView* view) override { focus = view; }
    int32_t getClickButtons() override { return clickButtons; }
    void flushUpdates() override { ++flushes; }
    void forgetView(UView* view) override
    {
        if (focus == view)
            focus = nullptr;
    }
    void forgetToolTip(UView* view) override { forgottenTips.push_back(view); }

    UView* focus = nullptr;
    int32_t clickButtons = 1;
    int32_t flushes = 0;
    std::vector<UView*> forgottenTips;

private:
    UViewServices* previous_ = nullptr;
};

class RecordingDependent : public CmObject
{
public:
    void update(CmObject*, int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// A view whose content is inset by a border of the given width.
class BorderedView : public UView
{
public:
    BorderedView(const URect& frame, int32_t border) : UView(frame), border_(border) { updateBounds(); }
    void updateBounds() override
    {
        UView::updateBounds();
        URect inset = getBounds();
        inset.inset(border_);
        setBounds(inset);
    }

private:
    int32_t border_;
};

} // namespace ardevorz::testing
