#include "frame/base/class_registry.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/timer.h"
#include "tests/frame/gui/view/controller_fixture.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{

using ardevorz::testing::ControllerFixture;
using ardevorz::testing::MessageRecorder;

class ControllerIdleTest : public ControllerFixture
{
protected:
    ControllerIdleTest() : ControllerFixture("IdleTest") {}
};

// Records the thread that destroys it.
class ThreadRecorder : public CmObject
{
public:
    explicit ThreadRecorder(std::thread::id* destroyedOn) : destroyedOn_(destroyedOn) {}
    ~ThreadRecorder() override { *destroyedOn_ = std::this_thread::get_id(); }

private:
    std::thread::id* destroyedOn_;
};

TEST_F(ControllerIdleTest, TicksCalledTooOftenSleepFiveMilliseconds)
{
    stopFrameTimer();
    controller->flushUpdates();
    for (int call = 0; call < 5; ++call)
    {
        host.advance(1);
        const uint32_t before = UController::getTicks();
        EXPECT_TRUE(controller->flushUpdates());
        EXPECT_EQ(UController::getTicks() - before, 5u) << call;
    }
    host.advance(20);
    const uint32_t before = UController::getTicks();
    controller->onIdle();
    EXPECT_EQ(UController::getTicks(), before) << "a tick that is due does not wait";
}

TEST_F(ControllerIdleTest, OneMessageServesEveryTaskAndLateTasksAreReached)
{
    stopFrameTimer();
    MessageRecorder first;
    MessageRecorder second;
    MessageRecorder late;
    first.action = [&](FMessage&)
    {
        if (first.ids.size() == 1)
            controller->addIdleTask(&late);
    };
    controller->addIdleTask(&first);
    controller->addIdleTask(nullptr);
    controller->addIdleTask(&second);
    controller->onIdle();
    ASSERT_EQ(first.ids, std::vector<int32_t>{UController::kIdleMessage});
    ASSERT_EQ(second.ids.size(), 1u);
    EXPECT_EQ(first.messages[0], second.messages[0]) << "one message for the tick";
    EXPECT_EQ(late.ids.size(), 1u) << "a task added during the tick is reached in it";

    controller->removeIdleTask(&first);
    host.advance(20);
    controller->onIdle();
    EXPECT_EQ(first.ids.size(), 1u);
    EXPECT_EQ(second.ids.size(), 2u);
    controller->removeIdleTask(&second);
    controller->removeIdleTask(&late);
    controller->removeIdleTask(nullptr);
}

TEST_F(ControllerIdleTest, ATickNeverReentersAndCanBeSuspended)
{
    stopFrameTimer();
    MessageRecorder task;
    task.action = [&](FMessage&) { controller->onIdle(); };
    controller->addIdleTask(&task);
    controller->onIdle();
    EXPECT_EQ(task.ids.size(), 1u);
    EXPECT_FALSE(controller->suspendIdle(true));
    host.advance(20);
    controller->onIdle();
    EXPECT_EQ(task.ids.size(), 1u);
    EXPECT_TRUE(controller->suspendIdle(false));
    controller->onIdle();
    EXPECT_EQ(task.ids.size(), 2u);
    controller->removeIdleTask(&task);
}

TEST_F(ControllerIdleTest, ObjectsPostedByAWorkerAreReleasedOnTheMainThread)
{
    stopFrameTimer();
    std::thread::id destroyedOn;
    std::thread worker([&] { controller->post(new ThreadRecorder(&destroyedOn)); });
    worker.join();
    EXPECT_EQ(destroyedOn, std::thread::id());
    controller->onIdle();
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());

    // A destructor may post again and add idle tasks: the two locks are never held together.
    MessageRecorder task;
    std::thread::id again;
    class Reposter : public CmObject
    {
    public:
        Reposter(UController* controller, CmObject* task, std::thread::id* again)
            : controller_(controller), task_(task), again_(again)
        {
        }
        ~Reposter() override
        {
            controller_->addIdleTask(task_);
            controller_->post(new ThreadRecorder(again_));
        }

    private:
        UController* controller_;
        CmObject* task_;
        std::thread::id* again_;
    };
    controller->post(new Reposter(controller.get(), &task, &again));
    controller->onIdle();
    EXPECT_EQ(again, std::this_thread::get_id()) << "posted during the tick, released in it";
    host.advance(20);
    controller->onIdle();
    EXPECT_EQ(task.ids.size(), 1u);
    controller->removeIdleTask(&task);
}

TEST_F(ControllerIdleTest, TimersSendMessage1001ToTheirTarget)
{
    stopFrameTimer();
    MessageRecorder target;
    std::vector<CmObject*> timers;
    target.action = [&](FMessage& message) { timers.push_back(message.getObject("Timer")); };
    UTimer* timer = controller->startTimer(&target, 7, 50);
    ASSERT_NE(timer, nullptr);
    EXPECT_GE(timer->getPlatformId(), 2);
    UTimer* silent = controller->startTimer(nullptr, 0, 50);
    EXPECT_NE(silent->getPlatformId(), timer->getPlatformId());
    for (int step = 0; step < 100; ++step)
    {
        host.advance(10);
        pump();
    }
    EXPECT_EQ(target.ids.size(), 20u);
    EXPECT_EQ(std::count(timers.begin(), timers.end(), timer), 20);
    EXPECT_EQ(timer->getValue(), 7);

    const int32_t id = timer->getPlatformId();
    timer->stop();
    silent->stop();
    host.advance(100);
    pump();
    EXPECT_EQ(target.ids.size(), 20u);
    // Ids of no live timer: a stopped one, an unknown one, one too large for a timer.
    for (UINT_PTR stale : {UINT_PTR(id), UINT_PTR(999), ~UINT_PTR(0)})
        SendMessage(frame(), WM_TIMER, stale, 0);
    EXPECT_EQ(target.ids.size(), 20u);
}

TEST(TimerClass, TheRegistryMakesAnIdleTimer)
{
    CmObject* object = FClassRegistry::instance()->create("UTimer");
    auto* timer = dynamic_cast<UTimer*>(object);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isKindOf("CmObject"));
    EXPECT_EQ(timer->getTarget(), nullptr);
    EXPECT_EQ(timer->getValue(), 0);
    EXPECT_EQ(timer->getInterval(), 50);
    EXPECT_EQ(timer->getPlatformId(), 0);
    timer->stop();
}

class MouseStateTest : public ControllerIdleTest
{
protected:
    // A press on a test window at the screen point, recorded as the window procedure records it.
    void press(HWND window, POINT at)
    {
        host.pressButton(VK_LBUTTON, at);
        MSG message;
        ASSERT_TRUE(PeekMessage(&message, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
        controller->notePress(UController::kLeftButton, UPoint(at.x, at.y), message);
    }
};

TEST_F(MouseStateTest, ADragWaitsForTheDelay)
{
    stopFrameTimer();
    const HWND window = createTop(RECT{0, 0, 300, 300});
    pump();
    controller->setDragDelay(200);
    press(window, POINT{100, 100});
    host.moveMouse(POINT{110, 100});
    const uint32_t start = UController::getTicks();
    EXPECT_TRUE(controller->detectDrag());
    const uint32_t waited = UController::getTicks() - start;
    EXPECT_GT(waited, 200u);
    EXPECT_LE(waited, 210u);
    EXPECT_EQ(controller->getClickButtons(), UController::kLeftButton);
    UPoint click;
    controller->getLastClickPosition(click);
    EXPECT_EQ(click.x, 100);
    EXPECT_EQ(click.y, 100);
    host.releaseButton(VK_LBUTTON, POINT{110, 100});
    pump();

    // Released before the delay is over.
    press(window, POINT{100, 100});
    host.moveMouse(POINT{110, 100});
    MessageRecorder releaser;
    const uint32_t begin = UController::getTicks();
    releaser.action = [&](FMessage&)
    {
        if (UController::getTicks() - begin >= 100 && UController::getMouseButtons())
            host.releaseButton(VK_LBUTTON, POINT{110, 100});
    };
    controller->addIdleTask(&releaser);
    EXPECT_FALSE(controller->detectDrag());
    controller->removeIdleTask(&releaser);
    pump();

    // Without a delay a move out of the square is a drag at once; moves inside it are not.
    controller->setDragDelay(0);
    press(window, POINT{100, 100});
    host.moveMouse(POINT{101, 98});
    MessageRecorder mover;
    mover.action = [&](FMessage&)
    {
        if (mover.ids.size() == 3)
            host.moveMouse(POINT{102, 100});
    };
    controller->addIdleTask(&mover);
    const uint32_t quick = UController::getTicks();
    EXPECT_TRUE(controller->detectDrag());
    EXPECT_LE(UController::getTicks() - quick, 20u);
    controller->removeIdleTask(&mover);
    host.releaseButton(VK_LBUTTON, POINT{102, 100});
}

TEST_F(MouseStateTest, ASecondPressNearbyIsADoubleClick)
{
    stopFrameTimer();
    const HWND window = createTop(RECT{0, 0, 300, 300});
    pump();
    press(window, POINT{100, 100});
    host.releaseButton(VK_LBUTTON, POINT{100, 100});
    host.pressButton(VK_LBUTTON, POINT{102, 100});
    EXPECT_TRUE(controller->isDoubleClick());
    EXPECT_TRUE(controller->isDoubleClick()) << "decided until the next press";
    host.releaseButton(VK_LBUTTON, POINT{102, 100});
    pump();

    // Four pixels away the wait ends as a single click, long before the double-click time.
    press(window, POINT{100, 100});
    host.releaseButton(VK_LBUTTON, POINT{100, 100});
    host.moveMouse(POINT{104, 100});
    const uint32_t start = UController::getTicks();
    EXPECT_FALSE(controller->isDoubleClick());
    EXPECT_LT(UController::getTicks() - start, 50u);
    pump();

    // No second press: the double-click time passes.
    press(window, POINT{100, 100});
    host.releaseButton(VK_LBUTTON, POINT{100, 100});
    EXPECT_FALSE(controller->isDoubleClick());
    EXPECT_GE(UController::getTicks() - start, GetDoubleClickTime());
}

TEST_F(ControllerIdleTest, TheWaitCursorHoldsWhileItIsOn)
{
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR hourglass = LoadCursor(nullptr, IDC_WAIT);
    UCursor* cross = new UCursor(UCursor::System::kCross);
    ASSERT_NE(cross, nullptr);
    ASSERT_TRUE(cross->getHandle());
    controller->setWaitCursor(true);
    EXPECT_EQ(host.shownCursor(), hourglass);
    cross->retain();
    EXPECT_TRUE(controller->setCursor(cross, nullptr));
    EXPECT_EQ(host.shownCursor(), hourglass);
    controller->setWaitCursor(false);
    EXPECT_EQ(host.shownCursor(), arrow) << "nothing was stored while waiting";

    cross->retain();
    controller->setCursor(cross, nullptr);
    EXPECT_EQ(host.shownCursor(), cross->getHandle());
    controller->setWaitCursor(true);
    controller->setWaitCursor(false);
    EXPECT_EQ(host.shownCursor(), cross->getHandle());
    controller->setCursor(nullptr, nullptr);
    EXPECT_EQ(host.shownCursor(), arrow);
    cross->release();
}

} // namespace
