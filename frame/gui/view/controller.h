#pragma once
// UController: the program's one platform shell. Constructing it starts the windowing: the folders, the six window
// classes, the frame window with its MDI client, the stored frame placement, the hand-over to a running instance
// and the frame timer; destroying it shuts all of that down in mirror order. It also keeps the interface language,
// the ticks, the modifier keys, the mouse, one step of the main loop, the desktop and the screen colour space.

#include "frame/base/class.h"
#include "frame/base/lock.h"
#include "frame/base/string.h"
#include "frame/gui/draw/color.h"
#include "frame/gui/draw/geometry.h"
#include "platform/window/types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

class FNPath;
class UApplication;
class UColorSpace;
class UCursor;
class UDesktop;
class UMenuBar;
class UTimer;
class UView;
class UWindow;
class UWindowPlane;
class FMessage;
struct UKeyCode;
struct MEASUREITEMSTRUCT;
struct DRAWITEMSTRUCT;

namespace platform
{
class InstanceHandOvers;
}

class UController : public CmObject
{
    FCLASS_DECLARE(UController)
public:
    // Modifier bits of updateModifiers and mouse-button bits of getMouseButtons.
    static constexpr int32_t kShift = 1;
    static constexpr int32_t kAlt = 2;
    static constexpr int32_t kControl = 4;
    static constexpr int32_t kLeftButton = 1;
    static constexpr int32_t kMiddleButton = 2;
    static constexpr int32_t kRightButton = 4;

    // The frame timer that drives the idle tick, and the frame's MDI client id.
    static constexpr UINT_PTR kFrameTimer = 1;
    static constexpr UINT kFrameTimerInterval = 10;
    static constexpr int kClientWindowId = 1;
    // The message a later start hands its command line over with (the first parameter is an atom of it, or 0).
    static constexpr UINT kInstanceMessage = 1066;
    // The six window classes, in the order they are registered; the frame's is the application's name + this.
    static constexpr const char* kFrameClassSuffix = "FrameWindowClass";
    static constexpr const char* kDocumentClass = "QuenvarDocWindowClass";
    static constexpr const char* kFullScreenClass = "QuenvarFullScreenWindowClass";
    static constexpr const char* kPanelClass = "QuenvarPanelWindowClass";
    static constexpr const char* kPopupClass = "QuenvarPopupWindowClass";
    static constexpr const char* kModalClass = "QuenvarModalWindowClass";
    // Where the frame placement is stored: below "Software\Quenvar\<application name>" of the current user.
    static constexpr const char* kPlacementValue = "Framewindow";

    // What the application tells the controller before it is made: its name (the frame class, the title, the key
    // of the stored placement and the name of the single instance), the name of its settings folder, the command
    // line a later start hands over (a document path or empty) and whether the frame starts hidden.
    static void setApplicationName(const char* name);
    static void setSettingsFolderName(const char* name);
    static void setCommandLine(const char* commandLine);
    static void setStartHidden(bool hidden);

    // Window mode 0: document windows live in the frame's MDI client; 1: every window is a top-level window.
    // Becomes the process's controller, makes the desktop and starts up; when start-up fails the quitting flag is
    // set. Then the screen colour space is made.
    explicit UController(int32_t windowMode = 0);
    UController(const UController&) = delete;
    UController& operator=(const UController&) = delete;
    // Releases the cursor, runs the shut-down hooks, detaches and releases the frame's menu bar, shuts down, then
    // releases the desktop, the colour space and the schemes, and clears the process's controller.
    ~UController() override;

    // Null before a controller exists.
    static UController* instance();

    // False stops the program: another instance runs, or a window class or the frame could not be made.
    bool startUp();
    // Stores the frame placement, destroys the frame and unregisters the window classes. Always true.
    bool shutDown();
    // Shows the frame as the stored placement says (maximized when nothing readable is stored) and updates it.
    void showFrame();

    bool isQuitting() const { return quitting_; }
    bool isInModalLoop() const { return inModalLoop_; }
    UWindow* getTrackedPopup() const { return trackedPopup_; }
    // The window that holds the activation for the focus.
    UWindow* getActiveWindow() const { return activeWindow_; }
    void setActiveWindow(UWindow* window) { activeWindow_ = window; }
    void setQuitting(bool quitting) { quitting_ = quitting; }
    int32_t getWindowMode() const { return windowMode_; }

    // The folder the platform keeps under a shell folder name ("AppData": the user's application-data folder), as a
    // new path the caller releases; null when there is none.
    FNPath* getShellFolder(const char* name) const;
    // 7: none of the older systems the program tells apart.
    static int32_t getOSVersion();
    static bool isMainThread();

    HINSTANCE getInstanceHandle() const { return instance_; }
    HWND getFrameHandle() const { return frameWindow_; }
    HWND getClientHandle() const { return clientWindow_; }
    UMenuBar* getMenuBar() const { return menuBar_; }
    // The controller takes the caller's reference and attaches the bar to the frame; null detaches and releases the
    // one it has.
    void setMenuBar(UMenuBar* menuBar);

    // Full folder paths without a trailing separator. The settings folder is the application folder when it cannot
    // be had.
    const char* getSettingsPath() const { return settingsPath_.text(); }
    const char* getApplicationPath() const { return applicationPath_.text(); }
    const char* getTempPath() const { return tempPath_.text(); }
    const char* getSystemPath() const { return systemPath_.text(); }
    // The program file's name.
    const char* getProgramName() const { return programName_.text(); }
    static const char* getApplicationName();
    static const char* getMakerName() { return "Quenvar"; }
    const char* getFrameClassName() const { return frameClass_.text(); }

    // The interface language as an index into the table of 50 languages (frame/gui/skin/language_table.h); 3 is
    // Japanese. 0 (English) until set. Read from any thread.
    static int32_t getLanguage();
    // Set by the translator once it has settled the language; an index outside the table counts as 0.
    static void setLanguage(int32_t index);
    // The language of the user's locale as an index into the same table (0 when it has none there).
    int32_t getSystemLanguage() const { return systemLanguage_; }

    // 7: neither of the old platforms the program tells apart.
    static int32_t getPlatformKind() { return 7; }
    // The system's millisecond counter.
    static uint32_t getTicks();
    static void sleep(uint32_t milliseconds);
    // The modifier keys held now: 1 Shift, 2 Alt, 4 Control; the controller keeps them as its modifiers.
    static int32_t updateModifiers();
    int32_t getModifiers() const { return modifiers_; }
    static bool isEscapePressed();
    // Screen coordinates.
    static void getMousePosition(UPoint& out);
    // The buttons held now: 1 left, 2 middle, 4 right.
    static int32_t getMouseButtons();
    // The frame's activation; false without a controller.
    static bool isApplicationActive();
    void setApplicationActive(bool active) { applicationActive_ = active; }

    // The main loop: the application's start-up runs and names the frame, then steps run until quitting holds after
    // the quit check (the application may refuse; then every window is closed, and one that refuses cancels the
    // quit). Answers 0 once the program quits.
    int32_t run(UApplication* application);
    UApplication* getApplication() const { return application_; }
    // One step of the main loop, and of every loop that pumps messages while it waits: waits for the next platform
    // message; a key becomes a key event for the view tree first (a key of a native window no framework window owns
    // goes to it unchanged); mouse input outside a tracked popup is dropped. Then it delivers the deferred change
    // notifications, the messenger's messages, the deferred notifications again, and refreshes the menu bars asked
    // for. A fault inside the step is reported by the crash handler and the loop goes on. False once quitting.
    virtual bool processMessage();
    // A platform message of any kind waits.
    bool hasPendingMessages() const;
    // Steps while messages wait, then delivers the messenger's messages and the deferred notifications. Nothing
    // while pending processing is suspended.
    void processPendingMessages();
    // One step when a message waits (its answer); else only the framework's queues, and true.
    bool processIfPending();
    void setPendingSuspended(bool suspended) { pendingSuspended_ = suspended; }
    // The program is to quit once the current step ends.
    void quit() { quitting_ = true; }
    // Queues a menu bar (the frame's when null) for refreshing after the current message, once however often asked.
    void invalidateMenuBar(UMenuBar* menuBar);
    // From any thread: the text is shown to the user on the main thread after a later step.
    void notify(const char* text);
    // "Notification" shows its "Text" in an alert and answers 1; anything else answers 0.
    int32_t handleMessage(FMessage& message) override;
    // Windows and planes. A new document or full-screen window heads its plane and takes the highlight from the
    // active document window; panels and popups join theirs. Always true.
    bool addDocumentWindow(UWindow* window);
    bool addFullScreenWindow(UWindow* window);
    bool addPanelWindow(UWindow* window);
    bool addPopupWindow(UWindow* window);
    // Takes a closing window out of the plane of its kind (none for other kinds) and, unless all windows are being
    // closed, activates the plane's new top window, or the client window when the plane is empty. Always true.
    bool removeWindow(UWindow* window);
    void bringWindowToFront(UWindow* window);
    // Popup and full-screen windows are ignored. Always true.
    bool activateWindow(UWindow* window, bool active);
    // Always true while a modal loop runs; else the window heads the plane of its kind.
    bool isActiveWindow(UWindow* window) const;
    // Runs steps until endModal, with the dialog (when given) in the modal plane; only the outermost loop disables
    // and enables the frame.
    void runModal(UWindow* dialog);
    void endModal(UWindow* dialog);
    // The popup takes the mouse until endPopup; the frame's menus are greyed meanwhile.
    bool beginPopup(UWindow* popup);
    void endPopup(UWindow* popup);
    bool isClosingAll() const { return closingAll_; }

    // The platform message the current step handles.
    const MSG& getCurrentMessage() const { return currentMessage_; }
    // The time of the last message that was not a timer's.
    uint32_t getLastInputTime() const { return lastInputTime_; }
    bool isMouseBusy() const { return mouseBusy_; }
    // Answers the previous state; once cleared, the mouse is tracked at once where it is.
    bool setMouseBusy(bool busy);
    // The popup whose window alone takes mouse input while it is tracked; the frame-disabled flag is set while a
    // modal loop has disabled the frame.
    void setTrackedPopup(UWindow* popup) { trackedPopup_ = popup; }
    bool isFrameDisabled() const { return frameDisabled_; }

    UColorSpace* getColorSpace() const { return colorSpace_.get(); }
    UDesktop* getDesktop() const { return desktop_; }

    // The frame's procedure and the one put in front of its MDI client's own.
    static LRESULT frameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT clientWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The frame's drop target is registered and revoked through this seam; drag and drop fills it.
    using DropTargetHook = void (*)(HWND frame, UDesktop* desktop, bool registering);
    static void setDropTargetHook(DropTargetHook hook);
    // A framework window's native window takes drops through the same seam; its views are found through the desktop.
    static void registerDropTarget(HWND window, bool registering);

private:
    // The step's work, run under the crash handler.
    static void step(void* controller);
    void runStep();
    // What the step does with a key message: hands it unchanged to a native window no framework window owns, is
    // done with it (a receiver took it, or the mouse is busy), or dispatches it as any other message.
    enum class KeyRoute
    {
        Unchanged,
        Done,
        Dispatch
    };
    KeyRoute routeKeyMessage(const MSG& message);
    // True when the mouse message may be dispatched while a popup is tracked.
    bool belongsToTrackedPopup(const MSG& message) const;
    void flush();
    // The plane of a window's kind; null for other kinds.
    UWindowPlane* planeOf(UWindow* window) const;
    void greyMenus(bool grey);
    bool registerClasses();
    void unregisterClasses();
    // The stored placement when it is readable: exactly 20 bytes of the binary type, a sane size.
    bool readPlacement(bool& maximized, URect& rect) const;
    void writePlacement();
    HWND createClientWindow(HWND frame);

    // In the order of the platform shell's record.
    bool quitting_ = false;
    bool inModalLoop_ = false;
    bool applicationActive_ = true;
    bool mouseBusy_ = false;
    bool inIdleTick_ = false;
    int32_t modifiers_ = 0;
    int32_t windowMode_ = 0;
    UMenuBar* menuBar_ = nullptr;
    UView* focusView_ = nullptr;
    UView* savedFocusView_ = nullptr;
    UApplication* application_ = nullptr;
    UView* editTarget_ = nullptr;
    UWindow* trackedPopup_ = nullptr;
    std::vector<UView*> idleViews_;
    std::unique_ptr<FRecursiveLock> idleTaskLock_;
    std::vector<CmObject*> idleTasks_;
    std::unique_ptr<FRecursiveLock> postedObjectsLock_;
    UPoint lastMousePosition_;
    UView* mouseOverView_ = nullptr;
    std::vector<UMenuBar*> menuRefreshList_;
    UCursor* cursor_ = nullptr;
    UView* cursorOwner_ = nullptr;
    UWindow* activeWindow_ = nullptr;
    int32_t systemLanguage_ = 0;
    std::vector<CmObject*> postedObjects_;
    UColor clientBackground_;
    bool clientBackgroundSet_ = false;
    HINSTANCE instance_ = nullptr;
    HWND clientWindow_ = nullptr;
    HWND frameWindow_ = nullptr;
    WNDPROC clientWindowProc_ = nullptr;

    MSG currentMessage_{};
    uint32_t lastInputTime_ = 0;
    bool frameDisabled_ = false;
    bool closingAll_ = false;
    bool pendingSuspended_ = false;

    CmStringValue settingsPath_;
    CmStringValue applicationPath_;
    CmStringValue tempPath_;
    CmStringValue systemPath_;
    CmStringValue programName_;
    CmStringValue frameClass_;
    std::thread::id mainThread_;
    // The classes this start registered, by name, with the icons they were given.
    std::vector<std::string> registeredClasses_;
    std::vector<HICON> classIcons_;
    bool maximized_ = false;
    URect frameRect_;
    std::unique_ptr<platform::InstanceHandOvers> handOvers_;
    UDesktop* desktop_ = nullptr;
    std::unique_ptr<UColorSpace> colorSpace_;

    // ---- Keyboard, frame messages, idle tick, timers, focus and mouse state.
public:
    // What the controller asks of the application, the menu bars, the desktop and the tool tips. The default
    // answers as a program without them would: no handler, quitting allowed.
    class Services
    {
    public:
        virtual ~Services() = default;
        // The application's message handler and key handler.
        virtual int32_t applicationMessage(FMessage& /*message*/) { return 0; }
        virtual bool applicationKey(const UKeyCode& /*key*/) { return false; }
        // The application's quit question, and what it hears when the program is activated or deactivated.
        virtual bool applicationMayQuit() { return true; }
        // The application's start-up, run once as the main loop begins, and its name, which titles the frame.
        virtual void applicationStarted() {}
        virtual const char* applicationName() { return getApplicationName(); }
        // Whether the application opens the document at a path, and opening it: files dropped on the frame.
        virtual bool canOpenDocument(FNPath* /*path*/) { return false; }
        virtual bool openDocument(FNPath* /*path*/) { return false; }
        virtual void applicationActivated(bool /*active*/) {}
        // The desktop shows or hides the panels that follow the activation.
        virtual void showFollowingPanels(bool /*active*/) {}
        // The menu bar executes a menu command; brings the pull-down at the position of its menu up to date; offers a
        // key to its shortcuts; answers the tag of the first item with the command id (-1 when none).
        virtual void executeMenuCommand(UMenuBar* /*bar*/, int32_t /*id*/) {}
        virtual void updatePullDown(UMenuBar* /*bar*/, int32_t /*position*/) {}
        virtual bool offerShortcut(UMenuBar* /*bar*/, const UKeyCode& /*key*/) { return false; }
        virtual int32_t findCommandTag(UMenuBar* /*bar*/, int32_t /*id*/) { return -1; }
        // The tool tips hear where the mouse is over a view of an active window, or are hidden.
        virtual void toolTipPoint(UView* /*view*/, const UPoint& /*local*/) {}
        virtual void hideToolTips() {}
        // A window layout is being applied: the focus stays where it is meanwhile.
        virtual bool isApplyingLayout() { return false; }
    };
    // Null puts the defaults back; the caller keeps ownership.
    static void setServices(Services* services);
    static Services& services();

    // Messages of the framework.
    static constexpr int32_t kIdleMessage = 1000;
    static constexpr int32_t kTimerMessage = 1001;
    static constexpr int32_t kExecuteMessage = 1002;
    static constexpr int32_t kApplicationCommandLine = 1004;
    // The modifier bit the stored modifiers add to updateModifiers' three.
    static constexpr int32_t kMeta = 8;

    // Key translation. The second parameter of the key message, its virtual key; true when a character or a key code
    // results.
    static bool translateKey(LPARAM lParam, int virtualKey, short* character, short* code);
    // An application command of the platform as a key code; the key state adds Control and Shift.
    static bool translateAppCommand(int command, int ignored, WPARAM keyState, UKeyCode* key);
    // Text edits clear the switch while they have the focus, so keys carry codes only.
    static void setCharacterSwitch(bool on);
    static bool getCharacterSwitch();
    // Key routing: the first receiver that takes the key ends it.
    bool onKeyDown(const UKeyCode& key);
    bool onKeyUp(const UKeyCode& key);
    // Tab moves through the window, Left and Right through a control's siblings.
    bool handleNavigationKey(const UKeyCode& key);
    bool moveFocus(bool forward, bool withinParent);
    // Waits while the key is held, dropping its auto-repeats; another key ends the wait and stays queued.
    bool waitKeyRelease(const UKeyCode& key);
    void setModifier(int32_t bits, bool on);
    // Escape is down or was pressed since the last query.
    static bool isEscapeDown();
    // "Shift", "Ctrl", "Alt", "Meta" joined by "+", in one static text the next call overwrites.
    static const char* modifierText(int32_t modifiers);
    static int32_t parseModifiers(const char* text);

    // In window mode 0 the client area is painted in the colour from now on; false in window mode 1.
    bool setClientBackground(const UColor& colour);
    bool isInMenuLoop() const { return inMenuLoop_; }
    // The drawing flags of a menu item's owner-draw state, and the fill behind a bitmap item.
    static int32_t menuItemFlags(UINT itemState);
    static UColor menuBitmapBackground(bool selected);

    // The idle tick: mouse-over tracking, idle views, message 1000 to the idle tasks, posted objects released, the
    // framework's queues delivered. Never re-enters itself. Always true.
    bool onIdle();
    // Answers the previous state; while set the ticks return at once.
    bool suspendIdle(bool suspend);
    // Any thread.
    void addIdleTask(CmObject* task);
    void removeIdleTask(CmObject* task);
    // A view added twice is called twice; false removes one occurrence.
    void setIdleView(UView* view, bool on);
    // Any thread: takes one reference, released on the main thread at the next tick.
    void post(CmObject* object);
    // One tick, then one waiting paint and one waiting timer message. Always true.
    bool flushUpdates();

    // Timers fire message 1001 at their target; ids of platform timers come from a counter (1 is the frame timer).
    UTimer* startTimer(CmObject* target, int32_t value, int32_t interval);
    void stopTimer(UTimer* timer);
    void onTimer(UTimer* timer);
    // The live timer of a platform id; null for any other id.
    UTimer* findTimer(UINT_PTR id) const;

    // Keyboard focus.
    UView* getFocusView() const { return focusView_; }
    // kClearFocus clears the focus without telling anybody. 1 when a window took the view as its focus.
    static inline UView* const kClearFocus = reinterpret_cast<UView*>(intptr_t(-1));
    int32_t setFocusView(UView* view);
    // Gives the focus to the window's remembered focus view.
    void activateFocus(UWindow* window);
    // The focus is put aside while the program is inactive, and brought back.
    void saveFocus();
    void restoreFocus();
    void setAppActive(bool active);
    bool isAppActive() const { return applicationActive_; }
    // A view that goes away stops being the mouse-over view, the cursor owner, the focus, the saved focus, the edit
    // target and an idle view.
    void forgetView(UView* view);
    // The view that edits text and takes the menus' edit commands (tags 8 to 15, as message 1002).
    UView* getEditTarget() const { return editTarget_; }
    void setEditTarget(UView* view);
    // Nothing when the target lies in another window than the one given.
    void releaseEditTarget(UWindow* window);
    bool sendEditCommand(HMENU menu, int32_t commandId);

    // Mouse and cursor.
    static void setMousePosition(const UPoint& screen);
    static int32_t getMouseButtonsNow() { return getMouseButtons(); }
    // The window procedure records each press: buttons (1, 2, 4), screen position and the message; the double-click
    // state becomes undecided.
    void notePress(int32_t buttons, const UPoint& screen, const MSG& press);
    // ... and each release: the button released and where.
    void noteRelease(int32_t buttons, const UPoint& screen)
    {
        clickButtons_ = buttons;
        clickPosition_ = screen;
    }
    int32_t getClickButtons() const { return clickButtons_; }
    void getLastClickPosition(UPoint& out) const { out = clickPosition_; }
    bool detectDrag();
    bool isDoubleClick();
    void setDragDelay(int32_t milliseconds) { dragDelay_ = milliseconds; }
    // The mouse-over tracking step at a screen point. Always true.
    bool trackMouse(const UPoint& screen);
    UView* getMouseOverView() const { return mouseOverView_; }
    // The cursor hands over one reference; kShowCurrentCursor shows the current one again.
    static inline UCursor* const kShowCurrentCursor = reinterpret_cast<UCursor*>(intptr_t(-1));
    bool setCursor(UCursor* cursor, UView* owner);
    void setWaitCursor(bool on);
    bool isWaitCursor() const { return waitCursor_; }
    static void showCursor();
    static void hideCursor();
    bool getToolTipsEnabled() const { return toolTips_; }
    void setToolTipsEnabled(bool on) { toolTips_ = on; }

private:
    // The frame's messages beyond creation and destruction; false leaves the message to the default procedure.
    bool handleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    LRESULT onMenuChar(WPARAM wParam, LPARAM lParam);
    void onMeasureItem(MEASUREITEMSTRUCT* measure);
    void onDrawItem(const DRAWITEMSTRUCT* draw);
    void onCommandLineHandOver(ATOM atom);
    void onSystemColorChange();
    LRESULT eraseClientBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void runIdleTasks();
    void releasePosted();
    void runIdleViews();
    void trackMouseIfMoved();
    // The frame's activation messages.
    bool handleActivation(HWND window, UINT message, WPARAM wParam, LRESULT& result);
    // The top windows of the modal and document planes.
    UWindow* topModalWindow() const;
    UWindow* activeDocumentWindow() const;
    // Keys to the view under the mouse and its ancestors when only a modifier key is pressed.
    bool routeModifierKey(const UKeyCode& key, bool down);

    bool inMenuLoop_ = false;
    bool waitCursor_ = false;
    bool toolTips_ = true;
    uint32_t nextTickTime_ = 0;
    int32_t clickButtons_ = 0;
    UPoint clickPosition_;
    int32_t doubleClickState_ = -1;
    MSG pressMessage_{};
    int32_t dragDelay_ = 0;
    HWND rememberedCapture_ = nullptr;
    HBRUSH frameBrush_ = nullptr;
    int32_t nextTimerId_ = 2;
    std::map<int32_t, UTimer*> timers_;
};
