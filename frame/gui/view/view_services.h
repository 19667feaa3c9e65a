#pragma once
// UViewServices: what the view tree asks of the controller, the tool-tip collection and the skin's event handlers:
// the keyboard focus, the buttons of the last click, the mouse and cursor, idle calls, the frame's client area and
// forgetting a view that goes away. The controller installs the one implementation; without one the tree works on
// its own (no focus view, no idle calls, windows on their own).

#include <cstdint>

class UCursor;
class UPoint;
class UView;

class UViewServices
{
public:
    // The installed services, or a default that keeps nothing.
    static UViewServices& get();
    // Answers the previous services (null for the default); null puts the default back.
    static UViewServices* install(UViewServices* services);

    // Keyboard focus.
    virtual UView* getFocusView() { return nullptr; }
    virtual void setFocusView(UView* /*view*/) {}
    // The buttons of the last click: 1 left, 2 middle, 4 right.
    virtual int32_t getClickButtons() { return 0; }
    // Screen coordinates; the buttons held now.
    virtual void getMousePosition(UPoint& screen);
    virtual int32_t getMouseButtons();
    virtual void setCursor(UCursor* /*cursor*/, UView* /*owner*/) {}
    // Registers (true) or unregisters the view for an onIdle call on every idle tick.
    virtual void setIdle(UView* /*view*/, bool /*on*/) {}
    // Delivers the deferred changes now, so that controls show a value that was just edited.
    virtual void flushUpdates() {}
    // Whether document and dialog windows live in the frame's client area, and that area's screen origin.
    virtual bool windowsInClientArea() { return false; }
    virtual void getClientAreaOrigin(UPoint& /*screen*/) {}

    // A view goes away: the controller drops it as mouse-over view, cursor owner, focus view, remembered focus view
    // and idle view.
    virtual void forgetView(UView* /*view*/) {}
    // The tool-tip collection drops the view's tip.
    virtual void forgetToolTip(UView* /*view*/) {}
    // The skin's UI event collection drops the entry bound to the view.
    virtual void forgetEventHandler(UView* /*view*/) {}

protected:
    UViewServices() = default;
    ~UViewServices() = default;
};

// UScrollable: the part of a scroll view that views inside it use: page scrolling for the page keys, and the two
// position values with their steps for bringing a rectangle into view.
class UValue;

class UScrollable
{
public:
    // 1 or -1 moves the horizontal position, 2 or -2 the vertical one, by a page; true when it scrolled.
    virtual bool scrollPage(int32_t direction) = 0;
    // Null when the view has none.
    virtual UValue* getHScrollValue() const = 0;
    virtual UValue* getVScrollValue() const = 0;
    // Pixels per position unit; 0 or less when positions are pixels.
    virtual int32_t getHScrollStep() const = 0;
    virtual int32_t getVScrollStep() const = 0;

protected:
    ~UScrollable() = default;
};

// UDragPack: the dragged items as a drop target sees them: how many there are, and one item as an object of a class.
class CmObject;

class UDragPack
{
public:
    virtual int32_t count() = 0;
    // "FNPath" answers a new path the caller releases, or null when the item is no file; other classes stay the
    // pack's.
    virtual CmObject* getData(int32_t index, const char* className) = 0;

protected:
    ~UDragPack() = default;
};
