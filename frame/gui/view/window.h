#pragma once
// UWindow: the root view of one top-level window of the program, owning one native window that its subclass
// creates. It keeps the window's style and state, its size limits, the windows it owns, its menu bar, its focus view
// and background, and reports to an optional controller. The desktop is a window without a native one.

#include "frame/collect/linked_list.h"
#include "frame/gui/draw/brush.h"
#include "frame/gui/view/view.h"

#include <cstdint>
#include <vector>

class CmHandlerBase;
class FAttributes;
class FStream;
class UMenuBar;
struct IWindowRegion;
struct DRAWITEMSTRUCT;

class UWindow : public UView
{
    FCLASS_DECLARE(UWindow)
public:
    // Style flags, given by the creator; the subclass maps them to native styles.
    static constexpr uint32_t kSizable = 0x1;
    static constexpr uint32_t kMaximizeBox = 0x4;
    static constexpr uint32_t kMinimizeBox = 0x8;
    static constexpr uint32_t kSystemMenu = 0x10;
    static constexpr uint32_t kOwnSystemMenu = 0x20;
    static constexpr uint32_t kCaption = 0x40;
    static constexpr uint32_t kDialogFrame = 0x80;
    static constexpr uint32_t kKeepFocus = 0x100;
    static constexpr uint32_t kNoErase = 0x200;
    static constexpr uint32_t kSizeGrip = 0x800;
    static constexpr uint32_t kRememberSize = 0x1000;
    static constexpr uint32_t kRememberLocation = 0x2000;
    static constexpr uint32_t kDragByContent = 0x8000;
    static constexpr uint32_t kUndecorated = 0x10000000;
    static constexpr uint32_t kFollowsOwner = 0x20000000;
    static constexpr uint32_t kAdjustableOpacity = 0x40000000;
    static constexpr uint32_t kSideCaptions = 0x80000000;
    // State flags.
    static constexpr uint32_t kPainted = 0x1;
    static constexpr uint32_t kMinimized = 0x2;
    static constexpr uint32_t kMaximized = 0x4;
    static constexpr uint32_t kListsOwnedChain = 0x8;
    static constexpr uint32_t kPaintSuspended = 0x10;
    static constexpr uint32_t kShownOnce = 0x20;
    static constexpr uint32_t kOwnBackground = 0x40;
    static constexpr uint32_t kTopMost = 0x80;
    // More owned or listed windows than this are neither tiled nor cascaded.
    static constexpr int32_t kMaxArranged = 128;

    // Size limits and style zero, nothing native: what the class registry makes a subclass from.
    UWindow();
    // The frame rectangle, style and name; size limits 80, 20, 10000, 10000; painting suspended until shown.
    UWindow(const URect& size, uint32_t style, const char* name = nullptr);
    // Releases the controller, the menu bar and the owned windows left.
    ~UWindow() override;

    // ---- Window procedure, painting and the mouse and key entry points (window_proc.cpp, window_paint.cpp).
    // The procedure every framework window's messages go through: -1 when the message was not handled, anything
    // else is the answer for the platform. Without a window object in the user data most messages answer -1.
    static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure of a window class without one of its own: windowProc, then the platform's default procedure
    // (the MDI child's for MDI children).
    static LRESULT classWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // What the window procedure and the entry points ask of parts of the program that are not the window's own:
    // scroll bars, the context menu, online help, the window frame hook, the skin's UI events, the colours of text
    // edit cells and the default button of dialogs. The defaults answer as a program without them.
    class ProcServices
    {
    public:
        virtual ~ProcServices() = default;
        // A scroll-bar control hears the notification of its native scroll bar.
        virtual void scrollBarNotify(UView* /*scrollBar*/, int32_t /*code*/, int32_t /*position*/) {}
        // A context menu of that title with the window as target, popped up for the view; true when it showed
        // something.
        virtual bool popupContextMenu(const char* /*title*/, UWindow* /*target*/, UView* /*view*/) { return false; }
        // Online help exists; showing one topic.
        virtual bool hasOnlineHelp() { return false; }
        virtual void showHelpTopic(const char* /*topic*/) {}
        // The window frame hook: whether it exists, the mouse entering a window, a press nobody handled, a drag step
        // while a button is held, and the end of a drag.
        virtual bool hasFrameHook() { return false; }
        virtual bool frameHookMouseEnter(UWindow* /*window*/, const UPoint& /*where*/) { return false; }
        virtual bool frameHookMouseDownUnhandled(UWindow* /*window*/) { return false; }
        virtual void frameHookDragMove(UWindow* /*window*/) {}
        virtual void frameHookDragEnd(UWindow* /*window*/) {}
        // The skin's UI event collection: whether it has handlers, and the presses, releases and moves it hears.
        virtual bool hasUIEventHandlers() { return false; }
        virtual void uiMouseDown(UWindow* /*window*/, const UPoint& /*where*/) {}
        virtual void uiMouseUp(UWindow* /*window*/, const UPoint& /*where*/) {}
        virtual void uiMouseMove(UWindow* /*window*/, const UPoint& /*where*/) {}
        // A text edit cell inside a text display sets the display's colours on the context and answers its brush;
        // null for any other view.
        virtual HBRUSH editCellColors(UView* /*cell*/, HDC /*context*/) { return nullptr; }
        // The control is its dialog's default button.
        virtual bool isDefaultButton(UView* /*control*/) { return false; }
    };
    // Null puts the defaults back; the caller keeps ownership.
    static void setProcServices(ProcServices* services);
    static ProcServices& procServices();

    // Paints the invalid area now: directly, or through an off-screen when buffered.
    void onPaint(bool offscreen) override;
    // The paint bracket: the paint device replaces the window's device in between; out is the area to paint.
    virtual void beginPaint(URect& out);
    virtual void endPaint();
    // The corner beside a native size grip that is smaller than the scheme's scroll bars gets the button face.
    bool preDraw(URect& area) override;
    // Window-local points. A right press nobody handles opens the context menu; an unhandled press goes to the
    // window frame hook.
    bool onMouseDown(const UPoint& where) override;
    bool onMouseUp(const UPoint& where) override;
    bool onMouseMove(const UPoint& where) override;
    bool onMouseEnter(const UPoint& where) override;
    // F1 shows the help topic of the title, the Apps key opens the context menu, a base view that is the only
    // child decides the rest.
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;

private:
    // The messages of windowProc that need the window object.
    LRESULT onSizeMessage(WPARAM type, LPARAM size);
    LRESULT onActivateMessage(WPARAM wParam);
    LRESULT onMouseActivateMessage();
    LRESULT onMinMaxInfo(MINMAXINFO* info);
    LRESULT onCommandMessage(WPARAM wParam, LPARAM lParam);
    LRESULT onSysCommand(WPARAM command);
    LRESULT onSetCursorMessage(LPARAM lParam);
    LRESULT onButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onWheelMessage(WPARAM wParam, LPARAM lParam);
    void onMenuSelect(WPARAM wParam, LPARAM lParam);
    // The press path of onMouseDown, with the busy mark held.
    bool pressViews(const UPoint& where);
    bool pressRight(const UPoint& where);
    // WM_DRAWITEM of an owner-drawn button whose user data is a framework control.
    static void drawOwnerButton(const DRAWITEMSTRUCT* item);
    // WM_CTLCOLORSTATIC: the shared brush in the background colour of the view's window, or null; the brush lives
    // until the next one is made or a framework window is destroyed.
    static HBRUSH staticControlBrush(UView* view, HDC context);
    static void deleteControlBrush();
    // Counts the paint brackets begun, so the procedure knows a paint that never reached one.
    static uint32_t paintsBegun;

public:
    virtual uint32_t getStyle() const { return style_; }
    // On the first show the remembered size, location and opacity are restored; the window is brought up and
    // activated.
    bool show() override;
    bool hide() override;
    // The native title follows the name, and the controller hears of it.
    void setName(const char* name) override;
    // The defaults group holding the remembered placement, named on first use: the class of a base view that is the
    // first child (for a plain base view its controller object's class, else the window's), else the window's class.
    const CmStringValue& getStateName();
    int32_t getStateVersion() const { return stateVersion_; }
    // Closing asks mayClose and the owned windows; any refusal leaves everything as it was.
    virtual bool close();
    // False while a modal loop runs (unless windows may close meanwhile) or a popup is tracked.
    virtual bool mayClose();
    // Destroys the owned windows, leaves the owner and releases the window.
    virtual void destroyWindow();
    // Make the window the controller's active one (or no longer) and pass the activation to the view tree.
    virtual bool activate();
    virtual bool deactivate();
    // The view tree's activation: the controller hears "On Activate", owned windows that follow their owner's
    // activation show or hide, then the children.
    void activate(bool active) override;
    // Record what the platform did. A shown window minimized or restored takes its owned windows along when
    // followOwner is set (restoring always brings back owned windows without a minimize box); the controller hears
    // of a maximized change (message 6).
    virtual bool setMinimized(bool minimized);
    virtual bool setMaximized(bool maximized);
    // Outer top-left in screen coordinates (of the normal placement for a zoomed or iconic window); a move is kept
    // on the screen.
    virtual void setWindowPosition(const UPoint& position);
    virtual void getWindowPosition(UPoint& out);
    // The client size, clamped to the size limits; a zoomed or iconic window changes its normal placement.
    virtual void setWindowSize(const UPoint& size);
    virtual void getWindowSize(UPoint& out);
    // Minimum width, minimum height, maximum width, maximum height of the client area.
    virtual void setSizeLimits(const URect& limits);
    virtual void getSizeLimits(URect& out) { out = sizeLimits_; }
    virtual void setMaximizedSize(const URect& size) { maximizedSize_ = size; }
    virtual void getMaximizedSize(URect& out) { out = maximizedSize_; }
    // Centred on the screen.
    virtual void moveOnScreen();
    virtual void onEnterSizeMove();
    virtual void onExitSizeMove();
    // Requests to the platform.
    virtual void minimize(bool minimize);
    virtual void maximize(bool maximize);
    virtual void bringToFront();
    virtual bool isActive();
    // The caption is drawn active or inactive.
    virtual void setHilited(bool on);
    HWND getNativeHandle() const override { return handle_; }
    // The root of its views' window coordinates: client coordinates, no offset of its own.
    UView* getWindow() override { return this; }
    void addWindowOffset(UPoint&) const override {}
    bool isShown() override { return isVisible(); }
    bool isAttached() override { return handle_ != nullptr; }
    bool isUpdateSuspended() override { return (state_ & kPaintSuspended) != 0; }
    // The client area measured from the outer top-left corner; the frame's size without a native window.
    void updateBounds() override;
    // The outer rectangle moves to the frame's top-left and the client area takes its size less the border.
    bool setSize(const URect& frame, bool redraw) override;
    void moved() override;
    void syncFrame() override { refreshFrame(); }
    // After the client size changed: the children follow with painting suspended, the size grip's corner is
    // redrawn, the window paints at once unless suspended and the controller hears message 5.
    bool resizeChildren(const URect& oldBounds) override;
    UScheme* getScheme() const override;
    // A screen device over the native window, made on first use.
    UPhysicalDrawDevice* getDrawDevice(UPoint& offset) override;
    // Marks the window painted and draws the rectangle now.
    virtual void redrawAll(const URect& rect);
    // The menu item of a window list brings its window up; "Activate" and "closeWindow"; the rest goes to the
    // controller (its object when it has one), else to a base view that is the only child.
    int32_t handleMessage(FMessage& message) override;
    // Position, client size (sizable), minimized, maximized, opacity (adjustable), then the controller object's.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;
    virtual void setBackground(const UBrush& brush);
    const UBrush* getBackground() const override;
    virtual void setAlpha(float alpha);
    float getAlpha() const { return alpha_; }
    // Null once the remembered view has left the window.
    virtual UView* getFocusView();
    virtual void setFocusView(UView* view) { focusView_ = view; }
    // Retains the bar and attaches it to the native window; the previous one is detached and released.
    virtual void setMenuBar(UMenuBar* menuBar);
    UMenuBar* getMenuBar() const { return menuBar_; }
    virtual void addOwnedWindow(UWindow* window);
    virtual void removeOwnedWindow(UWindow* window);
    virtual UWindow* getOwner() { return owner_; }
    virtual CmLinkedList& getOwnedWindows() { return ownedWindows_; }
    // Arrange the listed windows (the owned ones without a list), leaving out the excluded ones.
    virtual void tile(bool horizontal, CmLinkedList* list, CmLinkedList* excluded);
    virtual void cascade(CmLinkedList* list, CmLinkedList* excluded);
    // Position, client size, minimized and maximized: 20 bytes in the stream's byte order.
    virtual bool writeState(FStream& stream);
    virtual bool readState(FStream& stream);
    virtual void setTitle(const char* title) { title_ = title; }
    const char* getTitle() const { return title_.text(); }
    virtual int32_t getCaptionHeight() { return 20; }
    virtual bool ownsNativeHandle(HWND handle) { return handle && handle == handle_; }
    // The window or its first view is of that class.
    virtual bool isKindOfContent(const char* className);
    // Shown, and the frame rectangle holds the point.
    virtual bool containsPoint(const UPoint& point);
    // The name equals the text, letter case counting.
    virtual bool hasName(const char* name);

    // The window retains the controller and releases it when replaced or destroyed.
    void setController(CmHandlerBase* controller);
    CmHandlerBase* getController() const { return controller_; }
    uint32_t getState() const { return state_; }
    void suspendPaint(bool suspend);
    bool isMinimized() const { return (state_ & kMinimized) != 0; }
    bool isMaximized() const { return (state_ & kMaximized) != 0; }
    void setMaximizable(bool maximizable);

    // Windows may close while a modal loop runs.
    static bool closeDuringModal;
    // Owned windows are minimized and restored with their owner whatever their style.
    static bool followOwner;
    // Whether the platform offers layered windows; set by the "UWindow" start-up hook. Without them the opacity is
    // only stored.
    static bool layeredWindows;
    // setWindowPosition keeps part of a window near the screen; off while a window is dragged by hand.
    static bool keepOnScreen;
    // Where a window with that frame lands when asked to move to the point: a window entirely off the screen shrunk
    // by 50 pixels (a minimized one whose point is off the screen) moves back by the least amount until it touches
    // it, and the point never lies above or left of the screen.
    static UPoint keptOnScreen(const UPoint& position, const URect& frame, bool minimized, const URect& screen);

    // Appearance: opacity submenu, top-most band, tool tips and shape.
    // Ten system-menu commands, 100 (opaque) to 109 (10 %), under "Opacity"; for windows of adjustable opacity.
    static constexpr UINT kFirstOpacityCommand = 100;
    static constexpr UINT kLastOpacityCommand = 109;
    void addOpacityMenu();
    // In or out of the top-most band, without moving, sizing or activating the window.
    void setTopMost(bool topMost);
    bool isTopMost() const { return (state_ & kTopMost) != 0; }
    // A tip over a view of this window, in the colours 31 (background) and 32 (text) of the view's scheme.
    void addToolTip(UView* view, const char* text);
    void removeToolTip(UView* view);
    void activateToolTips(bool active);
    // The mouse message the controller is dispatching goes to the tool-tip control.
    void relayToolTipEvent();
    HWND getToolTipHandle() const { return toolTip_; }
    // The window keeps a reference and takes the region as its outline; null gives back the plain rectangle.
    virtual void setShape(IWindowRegion* shape);
    IWindowRegion* getShape() const { return shape_; }

protected:
    // Subclasses make the tool-tip control once their native window exists.
    void createToolTip();
    // Subclasses store the native window they made; its user data points at the window.
    void setNativeHandle(HWND handle);
    // The frame rectangle and bounds from the native window.
    void refreshFrame();

private:
    // The native border of a zoomed or iconic window: what its style adds to a client area.
    UPoint nativeBorder() const;
    // Remembers size, location and opacity as the style asks.
    void storePlacement();
    // The only child when it is a base view, else null.
    UView* baseContent() const;
    // The owned windows as they are now: what is done to them may change the list.
    std::vector<UWindow*> ownedSnapshot() const;
    // The window lists that show this window's owned windows: this window's menu bar and those of the owners up the
    // chain that list further owned windows (one window per owner mode), or the controller's (MDI mode).
    void collectWindowLists(std::vector<UMenuBar*>& out);
    void ownedWindowsChanged(UWindow* window, bool added);
    void arrangedHandles(CmLinkedList* list, CmLinkedList* excluded, std::vector<HWND>& out);

    CmHandlerBase* controller_ = nullptr;
    HWND handle_ = nullptr;
    URect maximizedSize_;
    URect sizeLimits_;
    UBrush background_;
    CmStringValue title_;
    CmStringValue stateName_;
    int32_t stateVersion_ = 0;
    UMenuBar* menuBar_ = nullptr;
    uint32_t style_ = 0;
    float alpha_ = 1.0f;
    UView* focusView_ = nullptr;
    uint32_t state_ = 0;
    CmLinkedList ownedWindows_;
    UWindow* owner_ = nullptr;
    HWND toolTip_ = nullptr;
    HWND sizeGrip_ = nullptr;
    IWindowRegion* shape_ = nullptr;
};
