#include "frame/graphed/commands/menu_bar.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/window.h"
#include "tests/frame/gui/view/controller_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using ardevorz::testing::ControllerFixture;

// A shown window of the program over a window of the memory host, drawing at once.
class FocusWindow : public UWindow
{
public:
    FocusWindow(HWND handle, const URect& frame) : UWindow(frame, 0, "window")
    {
        setNativeHandle(handle);
        suspendPaint(false);
        // Shown from the start, without the native show's activation.
        setFlag(kVisible, true);
    }
    ~FocusWindow() override { setNativeHandle(nullptr); }
    UView* getWindow() override { return this; }
    bool isShown() override { return isVisible(); }
    bool isAttached() override { return getNativeHandle() != nullptr; }
    bool isUpdateSuspended() override { return false; }
    void addWindowOffset(UPoint&) const override {}
    void focusGained() override { events.push_back("window gained"); }

    std::vector<std::string> events;
};

// A view that records its focus, key, idle and mouse calls under its name.
class Probe : public UView
{
public:
    Probe(const URect& frame, const char* name, std::vector<std::string>& events, bool focusable = true)
        : UView(frame, name), events_(events)
    {
        setWantFocus(focusable);
    }
    void focusGained() override { record("gained"); }
    void focusLost() override { record("lost"); }
    void drawFocus(bool on) override { record(on ? "draw on" : "draw off"); }
    bool onKeyDown(const UKeyCode& key) override
    {
        record("key " + std::to_string(key.code) + "/" + std::to_string(key.character));
        return takesKeys;
    }
    bool onIdle() override
    {
        ++idles;
        return false;
    }
    bool onMouseEnter(const UPoint&) override
    {
        record("enter");
        return tracksMouse;
    }
    bool onMouseLeave(const UPoint&) override
    {
        record("leave");
        return true;
    }
    int32_t handleMessage(FMessage& message) override
    {
        if (!message.isId(UController::kExecuteMessage))
            return 0;
        record("tag " + std::to_string(message.getInt("Tag")));
        return 1;
    }

    bool takesKeys = false;
    bool tracksMouse = false;
    int idles = 0;

private:
    void record(const std::string& what) { events_.push_back(std::string(getName()) + " " + what); }
    std::vector<std::string>& events_;
};

class ControllerFocusTest : public ControllerFixture
{
protected:
    ControllerFocusTest() : ControllerFixture("FocusTest")
    {
        stopFrameTimer();
        handle_ = createTop(RECT{100, 100, 400, 300}, WS_POPUP | WS_VISIBLE);
        pump();
        window = new FocusWindow(handle_, URect(100, 100, 400, 300));
        controller->getDesktop()->getDocumentPlane()->addView(window);
    }
    ~ControllerFocusTest() override
    {
        controller->getDesktop()->getDocumentPlane()->removeView(window);
        window->release();
    }

    Probe* add(UView* parent, const URect& frame, const char* name, bool focusable = true)
    {
        auto* probe = new Probe(frame, name, events, focusable);
        parent->addView(probe);
        return probe;
    }

    static UKeyCode key(int32_t code, int32_t modifiers = 0, int32_t character = 0)
    {
        UKeyCode result;
        result.code = code;
        result.modifiers = modifiers;
        result.character = character;
        return result;
    }

    HWND handle_ = nullptr;
    FocusWindow* window = nullptr;
    std::vector<std::string> events;
};

TEST_F(ControllerFocusTest, TabMovesTheFocusAndShiftTabWrapsBackwards)
{
    EXPECT_FALSE(controller->onKeyDown(key(2))) << "no focus stops: Tab does nothing";
    EXPECT_EQ(controller->getFocusView(), nullptr);

    Probe* a = add(window, URect(10, 10, 50, 30), "a");
    UView* group = add(window, URect(10, 40, 200, 120), "group", false);
    Probe* b = add(group, URect(0, 0, 40, 20), "b");
    Probe* c = add(group, URect(50, 0, 90, 20), "c");
    add(window, URect(10, 130, 50, 150), "plain", false);

    ASSERT_TRUE(controller->onKeyDown(key(2)));
    EXPECT_EQ(controller->getFocusView(), a);
    EXPECT_EQ(window->getFocusView(), a);
    ASSERT_TRUE(controller->onKeyDown(key(2, UController::kShift)));
    EXPECT_EQ(controller->getFocusView(), c) << "Shift+Tab from the first wraps to the last";
    ASSERT_TRUE(controller->onKeyDown(key(2)));
    EXPECT_EQ(controller->getFocusView(), a) << "Tab from the last wraps to the first";
    ASSERT_TRUE(controller->onKeyDown(key(2)));
    EXPECT_EQ(controller->getFocusView(), b) << "into the group";
    EXPECT_FALSE(controller->onKeyDown(key(2, UController::kControl))) << "not with Control";
    EXPECT_EQ(controller->getFocusView(), b);
    EXPECT_FALSE(controller->onKeyDown(key(13))) << "arrows move only between controls";

    events.clear();
    controller->setFocusView(c);
    EXPECT_EQ(events, (std::vector<std::string>{"b draw off", "b lost", "c gained", "c draw on"}));
}

TEST_F(ControllerFocusTest, ModifierKeysGoToTheViewUnderTheMouseFirst)
{
    Probe* under = add(window, URect(10, 10, 110, 60), "under", false);
    Probe* focus = add(window, URect(10, 100, 110, 150), "focus");
    controller->setFocusView(focus);
    host.moveMouse(POINT{100 + 20, 100 + 20});
    under->takesKeys = true;
    events.clear();
    EXPECT_TRUE(controller->onKeyDown(key(54, UController::kShift)));
    EXPECT_EQ(events, std::vector<std::string>{"under key 54/0"});

    events.clear();
    EXPECT_FALSE(controller->onKeyDown(key(0, 0, 'x')));
    EXPECT_EQ(events, std::vector<std::string>{"focus key 0/120"}) << "other keys go to the focus view";

    events.clear();
    under->takesKeys = false;
    controller->onKeyDown(key(54, UController::kShift));
    EXPECT_EQ(events, (std::vector<std::string>{"under key 54/0", "focus key 54/0"}));
    EXPECT_EQ(services.applicationKeys.back(), 54) << "nobody took it: the application's key handler";
}

TEST_F(ControllerFocusTest, AClickBesideAModalDialogActivatesTheDialogAndIsEaten)
{
    EXPECT_NE(SendMessage(frame(), WM_MOUSEACTIVATE, WPARAM(frame()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATEANDEAT);
    const HWND dialogHandle = createTop(RECT{150, 150, 350, 250});
    auto* dialog = new FocusWindow(dialogHandle, URect(150, 150, 350, 250));
    controller->getDesktop()->getModalPlane()->addView(dialog);
    SetActiveWindow(frame());
    EXPECT_EQ(SendMessage(frame(), WM_MOUSEACTIVATE, WPARAM(frame()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATEANDEAT);
    EXPECT_EQ(GetActiveWindow(), dialogHandle);
    controller->getDesktop()->getModalPlane()->removeView(dialog);
    dialog->release();
}

TEST_F(ControllerFocusTest, DeactivationPutsTheFocusAsideAndActivationBringsItBack)
{
    Probe* field = add(window, URect(10, 10, 50, 30), "field");
    controller->setFocusView(field);
    events.clear();
    controller->setAppActive(false);
    EXPECT_FALSE(controller->isAppActive());
    EXPECT_EQ(controller->getFocusView(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"field draw off", "field lost"}));
    EXPECT_EQ(services.activations, std::vector<bool>{false});
    events.clear();
    controller->setAppActive(true);
    EXPECT_EQ(controller->getFocusView(), field);
    EXPECT_EQ(events, (std::vector<std::string>{"field gained", "field draw on"}));
    controller->activateFocus(window);
    EXPECT_EQ(controller->getFocusView(), field) << "the window still remembers it";

    // Minimizing the frame deactivates the program, restoring activates it.
    ShowWindow(frame(), SW_MINIMIZE);
    pump();
    EXPECT_FALSE(controller->isAppActive());
    ShowWindow(frame(), SW_RESTORE);
    pump();
    EXPECT_TRUE(controller->isAppActive());
    EXPECT_EQ(controller->getFocusView(), field);
}

TEST_F(ControllerFocusTest, IdleViewsAreCalledOncePerRegistration)
{
    Probe* view = add(window, URect(10, 10, 50, 30), "idler");
    controller->setIdleView(view, true);
    controller->setIdleView(view, true);
    controller->setIdleView(nullptr, true);
    controller->onIdle();
    EXPECT_EQ(view->idles, 2);
    controller->setIdleView(view, false);
    host.advance(20);
    controller->onIdle();
    EXPECT_EQ(view->idles, 3);

    // A view that goes away is forgotten everywhere.
    controller->setFocusView(view);
    controller->setEditTarget(view);
    window->removeView(view);
    view->release();
    EXPECT_EQ(controller->getFocusView(), nullptr);
    EXPECT_EQ(controller->getEditTarget(), nullptr);
    host.advance(20);
    controller->onIdle();
    controller->setIdleView(nullptr, false);
}

class TagServices : public ardevorz::testing::ScriptedServices
{
public:
    int32_t findCommandTag(UMenuBar*, int32_t id) override { return id == 100 ? 9 : id == 101 ? 3 : -1; }
};

TEST_F(ControllerFocusTest, EditCommandsGoToTheEditTarget)
{
    TagServices tags;
    UController::setServices(&tags);
    Probe* edit = add(window, URect(10, 10, 50, 30), "edit");
    EXPECT_FALSE(controller->sendEditCommand(nullptr, 100)) << "no edit target";
    controller->setEditTarget(edit);
    EXPECT_FALSE(controller->sendEditCommand(nullptr, 100)) << "no menu bar";
    controller->setMenuBar(new UMenuBar);
    events.clear();
    EXPECT_TRUE(controller->sendEditCommand(nullptr, 100));
    EXPECT_FALSE(controller->sendEditCommand(nullptr, 101)) << "tags 8 to 15 only";
    EXPECT_FALSE(controller->sendEditCommand(nullptr, 102));
    EXPECT_EQ(events, std::vector<std::string>{"edit tag 9"});

    FocusWindow other(nullptr, URect(0, 0, 10, 10));
    controller->releaseEditTarget(&other);
    EXPECT_EQ(controller->getEditTarget(), edit) << "the target lies in another window";
    events.clear();
    controller->releaseEditTarget(nullptr);
    EXPECT_EQ(controller->getEditTarget(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"edit lost"});

    controller->setFocusView(edit);
    controller->setEditTarget(edit);
    controller->setEditTarget(nullptr);
    EXPECT_EQ(controller->getFocusView(), nullptr) << "the focus was the edit target";
    controller->setMenuBar(nullptr);
    UController::setServices(&services);
}

TEST_F(ControllerFocusTest, TheMouseOverViewFollowsTheMouse)
{
    Probe* hover = add(window, URect(10, 10, 60, 40), "hover", false);
    hover->tracksMouse = true;
    controller->trackMouse(UPoint(100 + 20, 100 + 20));
    EXPECT_EQ(controller->getMouseOverView(), hover);
    events.clear();
    controller->trackMouse(UPoint(100 + 200, 100 + 150));
    EXPECT_EQ(events.front(), "hover leave");
    EXPECT_NE(controller->getMouseOverView(), hover);

    controller->setWaitCursor(true);
    events.clear();
    controller->trackMouse(UPoint(100 + 20, 100 + 20));
    EXPECT_TRUE(events.empty()) << "nothing is tracked under the wait cursor";
    controller->setWaitCursor(false);
}

} // namespace
