#include "frame/base/crash_handler.h"
#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/view/alert.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/window.h"
#include "platform/crash/crash_reporter.h"
#include "platform/registry/registry.h"
#include "tests/support/gui_application.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

std::vector<std::string> events;

// Records the changes it hears of and the messages it receives; a message may defer a change of another object.
class Witness : public CmObject
{
public:
    explicit Witness(std::string name) : name_(std::move(name)) {}
    void update(CmObject*, int32_t code) override { events.push_back(name_ + " changed " + std::to_string(code)); }
    int32_t handleMessage(FMessage& message) override
    {
        events.push_back(name_ + " message " + std::to_string(message.getInt("n")));
        if (deferOnMessage)
            FDependencies::instance()->deferChanged(deferOnMessage, 7);
        return 1;
    }
    CmObject* deferOnMessage = nullptr;

private:
    std::string name_;
};

class CountingMenuBar : public UMenuBar
{
public:
    void refresh() override
    {
        ++refreshes;
        UMenuBar::refresh();
    }
    int refreshes = 0;
};

// A framework window over a plain native window of the test's class.
class PlainWindow : public UWindow
{
public:
    explicit PlainWindow(HWND handle) : UWindow(URect(0, 0, 10, 10), 0) { setNativeHandle(handle); }
};

class MainLoopTest : public ardevorz::testing::WindowTest
{
protected:
    MainLoopTest() : registry_("ARDEVORZ_REGISTRY_DIR", ardevorz::testing::TestEnvironment::makeFolder("loop-registry"))
    {
        ardevorz::testing::ensureGuiApplication();
        platform::closeRegistry();
        UController::setApplicationName("MainLoopTest");
        events.clear();
    }
    ~MainLoopTest() override
    {
        UAlert::setPresenter(nullptr);
        platform::closeRegistry();
    }

    ardevorz::testing::ScopedVariable registry_;
};

TEST_F(MainLoopTest, AStepFlushesNotificationsAroundTheMessengerAndRefreshesEachMenuBarOnce)
{
    UController controller;
    Witness first("first");
    Witness second("second");
    Witness receiver("receiver");
    Witness model("model");
    FDependencies& dependencies = *FDependencies::instance();
    dependencies.addDependent(&model, &first);
    Witness other("other");
    dependencies.addDependent(&other, &second);
    receiver.deferOnMessage = &other;

    dependencies.deferChanged(&model, 3);
    auto* message = new FMessage("step");
    message->setInt("n", 1);
    FMessenger::instance()->post(&receiver, message);
    CountingMenuBar menuBar;
    for (int i = 0; i < 3; ++i)
        controller.invalidateMenuBar(&menuBar);
    PostMessage(controller.getFrameHandle(), WM_NULL, 0, 0);

    EXPECT_TRUE(controller.processMessage());
    EXPECT_EQ(events, (std::vector<std::string>{"first changed 3", "receiver message 1", "second changed 7"}));
    EXPECT_EQ(menuBar.refreshes, 1);
    EXPECT_EQ(menuBar.getFlags() & UMenuBar::kRefreshQueued, 0);

    controller.invalidateMenuBar(&menuBar);
    PostMessage(controller.getFrameHandle(), WM_NULL, 0, 0);
    controller.processMessage();
    EXPECT_EQ(menuBar.refreshes, 2) << "a later step refreshes it again";

    dependencies.removeDependent(&model, nullptr);
    dependencies.removeDependent(&other, nullptr);
}

TEST_F(MainLoopTest, QuittingEndsTheStepsAnswer)
{
    UController controller;
    PostMessage(controller.getFrameHandle(), WM_NULL, 0, 0);
    controller.quit();
    EXPECT_FALSE(controller.processMessage());
    EXPECT_TRUE(controller.isQuitting());
}

std::vector<std::string> shown;

int32_t recordAlert(const char* text, const char*, const char*, const char*, CmStringValue*)
{
    shown.emplace_back(text);
    return 1;
}

TEST_F(MainLoopTest, NotifyFromAWorkerShowsTheTextOnTheMainThreadAfterAStep)
{
    UController controller;
    shown.clear();
    UAlert::setPresenter(&recordAlert);
    std::thread worker([&] { controller.notify("Disk is full"); });
    worker.join();
    EXPECT_TRUE(shown.empty());
    PostMessage(controller.getFrameHandle(), WM_NULL, 0, 0);
    controller.processMessage();
    EXPECT_EQ(shown, std::vector<std::string>{"Disk is full"});

    FMessage other("Something");
    EXPECT_EQ(controller.handleMessage(other), 0);
    FMessage empty("Notification");
    EXPECT_EQ(controller.handleMessage(empty), 1) << "also without a text";
}

TEST_F(MainLoopTest, WhileAPopupIsTrackedOnlyItsWindowTakesTheMouse)
{
    UController controller;
    const HWND popupHandle = createTop(RECT{500, 500, 600, 600}, WS_POPUP | WS_VISIBLE);
    const HWND popupChild = createChild(popupHandle, RECT{0, 0, 50, 50});
    const HWND elsewhere = createTop(RECT{100, 100, 300, 300});
    PlainWindow* popup = new PlainWindow(popupHandle);
    controller.setTrackedPopup(popup);
    while (controller.hasPendingMessages())
        controller.processMessage();
    log.clear();

    for (const HWND target : {elsewhere, popupChild, popupHandle})
    {
        PostMessage(target, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        PostMessage(target, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    }
    while (controller.hasPendingMessages())
        controller.processMessage();
    const auto received = sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    EXPECT_EQ(received, (std::vector<std::pair<HWND, UINT>>{{elsewhere, WM_LBUTTONDBLCLK},
                                                            {popupChild, WM_LBUTTONDOWN},
                                                            {popupChild, WM_LBUTTONDBLCLK},
                                                            {popupHandle, WM_LBUTTONDOWN},
                                                            {popupHandle, WM_LBUTTONDBLCLK}}));

    controller.setTrackedPopup(nullptr);
    log.clear();
    PostMessage(elsewhere, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    controller.processMessage();
    EXPECT_EQ(sequence({WM_LBUTTONDOWN}).size(), 1u) << "without a tracked popup the click goes through";
    popup->release();
}

std::vector<std::string> boxes;

void recordBox(const char* text)
{
    boxes.emplace_back(text);
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST_F(MainLoopTest, AnExceptionInAProcedureEndsOnlyItsStep)
{
    const std::string crashLog = ardevorz::testing::TestEnvironment::makeFolder("loop-exception") + "/ardevorz.LOG";
    platform::CrashReporter::setLogPath(crashLog.c_str());
    boxes.clear();
    FCrashHandler::setErrorBox(&recordBox);
    UController controller;
    const HWND window = createTop(RECT{0, 0, 100, 100});
    handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_USER + 1)
            throw std::runtime_error("procedure failed");
        return std::nullopt;
    };
    while (controller.hasPendingMessages())
        controller.processMessage();
    Witness receiver("receiver");
    auto* message = new FMessage("after");
    message->setInt("n", 2);
    FMessenger::instance()->post(&receiver, message);
    controller.setMouseBusy(true);
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    EXPECT_TRUE(controller.processMessage());
    EXPECT_FALSE(controller.isMouseBusy());
    EXPECT_EQ(events, std::vector<std::string>{"receiver message 2"}) << "the failed step still flushes";
    EXPECT_NE(readFile(crashLog).find("procedure failed"), std::string::npos) << "reported to the crash log";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(crashLog), std::string::npos) << "the message names the log";
    FCrashHandler::setErrorBox(nullptr);
    log.clear();
    EXPECT_TRUE(controller.processMessage());
    EXPECT_EQ(messagesOf(window), std::vector<UINT>{WM_USER + 2});
    handler = nullptr;
}

} // namespace

namespace
{

TEST_F(MainLoopTest, AProcedureThatDestroysItsWindowStillGetsTheFlushes)
{
    UController controller;
    const HWND window = createTop(RECT{0, 0, 100, 100});
    handler = [&](HWND target, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_USER + 1)
        {
            DestroyWindow(target);
            return 0;
        }
        return std::nullopt;
    };
    while (controller.hasPendingMessages())
        controller.processMessage();
    Witness receiver("receiver");
    auto* message = new FMessage("after");
    message->setInt("n", 3);
    FMessenger::instance()->post(&receiver, message);
    CountingMenuBar menuBar;
    controller.invalidateMenuBar(&menuBar);
    PostMessage(window, WM_USER + 1, 0, 0);
    EXPECT_TRUE(controller.processMessage());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(events, std::vector<std::string>{"receiver message 3"});
    EXPECT_EQ(menuBar.refreshes, 1);
    handler = nullptr;
}

} // namespace

namespace
{

// A document window over a native window of the test's class that records the key events it is offered and the
// activations it hears.
class DocumentWindow : public PlainWindow
{
public:
    using PlainWindow::PlainWindow;
    bool isKindOf(const char* name) const override
    {
        return (name && std::strcmp(name, "UDocWindow") == 0) || PlainWindow::isKindOf(name);
    }
    bool onKeyDown(const UKeyCode& key) override
    {
        downs.push_back(key);
        return take;
    }
    bool onKeyUp(const UKeyCode& key) override
    {
        ups.push_back(key);
        return take;
    }
    bool activate() override
    {
        ++activations;
        return PlainWindow::activate();
    }

    std::vector<UKeyCode> downs;
    std::vector<UKeyCode> ups;
    bool take = true;
    int activations = 0;
};

TEST_F(MainLoopTest, KeysBecomeKeyEventsUnlessNoFrameworkWindowOwnsTheirWindow)
{
    UController controller;
    const HWND foreign = createTop(RECT{300, 300, 400, 400});
    auto* document = new DocumentWindow(createTop(RECT{0, 0, 100, 100}));
    controller.addDocumentWindow(document);
    const auto settle = [&]
    {
        while (controller.hasPendingMessages())
            controller.processMessage();
    };
    settle();

    SetFocus(foreign);
    log.clear();
    host.keyDown('K');
    settle();
    const ardevorz::testing::LoggedMessage* unchanged = last(foreign, WM_KEYDOWN);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(unchanged->wParam, WPARAM('K'));
    EXPECT_NE(last(foreign, WM_CHAR), nullptr) << "translated as any message";
    EXPECT_TRUE(document->downs.empty()) << "never offered to the key commands";
    host.keyUp('K');
    settle();

    const HWND handle = document->getNativeHandle();
    SetFocus(handle);
    settle();
    log.clear();
    host.keyDown(VK_CONTROL);
    host.keyDown('K');
    host.keyUp('K');
    settle();
    ASSERT_EQ(document->downs.size(), 2u);
    EXPECT_EQ(document->downs[0].code, 55);
    EXPECT_EQ(document->downs[0].modifiers, 0) << "a modifier key carries no modifiers";
    EXPECT_EQ(document->downs[1].character, 'k');
    EXPECT_EQ(document->downs[1].modifiers, UController::kControl);
    ASSERT_EQ(document->ups.size(), 1u) << "a release goes to the key-up side";
    EXPECT_TRUE(sequence({WM_KEYDOWN, WM_KEYUP}).empty()) << "taken keys are not dispatched";
    host.keyUp(VK_CONTROL);

    // Keys nobody takes are dispatched, unless the mouse is busy.
    document->take = false;
    settle();
    log.clear();
    host.keyDown('L');
    settle();
    EXPECT_NE(last(handle, WM_KEYDOWN), nullptr);
    controller.setMouseBusy(true);
    log.clear();
    host.keyDown('M');
    settle();
    EXPECT_EQ(last(handle, WM_KEYDOWN), nullptr);
    controller.setMouseBusy(false);
    controller.removeWindow(document);
    document->release();
}

// What the main loop asks of the application, scripted: the first quit question is refused, and each question runs
// an action.
class RunServices : public UController::Services
{
public:
    void applicationStarted() override { ++started; }
    const char* applicationName() override { return "Scripted Name"; }
    bool applicationMayQuit() override
    {
        ++questions;
        if (onQuestion)
            onQuestion(questions);
        return questions > 1;
    }

    int started = 0;
    int questions = 0;
    std::function<void(int)> onQuestion;
};

class Released : public CmObject
{
public:
    explicit Released(bool& flag) : flag_(flag) {}
    ~Released() override { flag_ = true; }

private:
    bool& flag_;
};

TEST_F(MainLoopTest, TheMainLoopAsksTheApplicationAndClosesEveryWindowWithoutActivatingAnother)
{
    UController controller;
    RunServices services;
    UController::setServices(&services);
    const HWND helper = createTop(RECT{0, 0, 50, 50});
    auto* first = new DocumentWindow(createTop(RECT{0, 0, 100, 100}));
    auto* second = new DocumentWindow(createTop(RECT{0, 0, 100, 100}));
    first->retain();
    second->retain();
    controller.addDocumentWindow(first);
    controller.addDocumentWindow(second);
    auto* popup = new PlainWindow(createTop(RECT{0, 0, 10, 10}));
    std::vector<int> windowsAtQuestion;
    services.onQuestion = [&](int question)
    {
        windowsAtQuestion.push_back(controller.getDesktop()->countWindows());
        if (question == 1)
        {
            // Refused: the next quit comes while a popup is tracked, and closing is not possible then.
            controller.setTrackedPopup(popup);
            PostMessage(helper, WM_USER + 1, 0, 0);
        }
        else if (question == 2)
        {
            PostMessage(helper, WM_USER + 2, 0, 0);
        }
    };
    std::vector<bool> quittingSeen;
    bool released = false;
    handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message != WM_USER + 1 && message != WM_USER + 2)
            return std::nullopt;
        quittingSeen.push_back(controller.isQuitting());
        if (message == WM_USER + 2)
        {
            controller.setTrackedPopup(nullptr);
            controller.post(new Released(released));
        }
        controller.quit();
        return 0;
    };
    auto* menuBar = new UMenuBar;
    controller.setMenuBar(menuBar);
    PostMessage(helper, WM_USER + 1, 0, 0);
    const int activationsBefore = first->activations + second->activations;

    EXPECT_EQ(controller.run(nullptr), 0);
    EXPECT_EQ(services.started, 1);
    char title[64] = {};
    GetWindowText(controller.getFrameHandle(), title, sizeof title);
    EXPECT_STREQ(title, "Scripted Name");
    EXPECT_EQ(services.questions, 3);
    EXPECT_EQ(windowsAtQuestion, (std::vector<int>{2, 2, 2})) << "a refusal leaves every window open";
    EXPECT_EQ(quittingSeen, (std::vector<bool>{false, false, false})) << "a refusal clears the request";
    EXPECT_EQ(controller.getDesktop()->countWindows(), 0);
    EXPECT_EQ(first->activations + second->activations, activationsBefore) << "no window activated while closing all";
    EXPECT_NE(GetFocus(), controller.getClientHandle());
    EXPECT_TRUE(released) << "posted objects are released after the loop";
    EXPECT_FALSE(menuBar->isAttached());
    EXPECT_TRUE(controller.isQuitting());
    handler = nullptr;
    UController::setServices(nullptr);
    first->release();
    second->release();
    popup->release();
}

TEST_F(MainLoopTest, RemovingTheLastDocumentWindowGivesTheClientWindowTheFocus)
{
    UController controller;
    auto* first = new DocumentWindow(createTop(RECT{0, 0, 100, 100}));
    auto* second = new DocumentWindow(createTop(RECT{0, 0, 100, 100}));
    controller.addDocumentWindow(first);
    controller.addDocumentWindow(second);
    controller.removeWindow(second);
    EXPECT_EQ(first->activations, 1) << "the plane's new top window is activated";
    EXPECT_TRUE(first->isHilited());
    controller.removeWindow(first);
    EXPECT_EQ(GetFocus(), controller.getClientHandle());
    EXPECT_EQ(GetActiveWindow(), controller.getFrameHandle());
    first->release();
    second->release();
}

} // namespace

namespace
{

void quietBox(const char*)
{
}

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A fault raised on purpose; the sanitizers must not step in first.
__attribute__((noinline, no_sanitize("undefined", "address"))) void writeThroughWildPointer()
{
    volatile uintptr_t wild = 32;
    *reinterpret_cast<volatile int*>(wild) = 1;
}

TEST_F(MainLoopTest, AFaultInAStepIsRecoveredWithinTheCapAndThenEndsTheProgram)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("loop-fault");
    const std::string crashLog = folder + "/ardevorz.LOG";
    const std::string stepsFile = folder + "/steps";
    UController controller;
    const HWND window = createTop(RECT{0, 0, 100, 100});
    while (controller.hasPendingMessages())
        controller.processMessage();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        platform::CrashReporter::setLogPath(crashLog.c_str());
        FCrashHandler::setErrorBox(&quietBox);
        FCrashHandler crashHandler;
        int stepsAfterFaults = 0;
        handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == WM_USER + 1)
                writeThroughWildPointer();
            if (message == WM_USER + 2)
                ++stepsAfterFaults;
            return std::nullopt;
        };
        for (int fault = 0; fault < platform::CrashReporter::maxRecoveries; ++fault)
        {
            PostMessage(window, WM_USER + 1, 0, 0);
            PostMessage(window, WM_USER + 2, 0, 0);
            controller.processMessage();
            controller.processMessage();
        }
        std::ofstream(stepsFile) << stepsAfterFaults;
        PostMessage(window, WM_USER + 1, 0, 0);
        controller.processMessage();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Past the cap the fault ends the program (a sanitizer's handler exits with its own code).
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program went on past the cap";
    EXPECT_EQ(readFile(stepsFile), "3") << "each recovered step let the next one run";
    EXPECT_EQ(countOf(readFile(crashLog), "===================================================================\r\n"),
              platform::CrashReporter::maxRecoveries + 1)
        << "every fault is reported, the last one too";
}

} // namespace
