// The controller's idle tick (idle tasks, objects handed over by other threads, the framework's queues), its timers,
// the cursor and the mouse state views ask about: the last press, drag detection and double-click detection.

#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/timer.h"
#include "platform/window/api.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace
{

UController::Services defaultServices;
UController::Services* installedServices = nullptr;

// A tick called sooner than this before its due time waits this long first.
constexpr int32_t kIdleAhead = 5;
constexpr uint32_t kIdleInterval = 10;

// The square around a press that the mouse must leave: half-width to the left and top, right and bottom excluded.
bool inSquare(const UPoint& centre, int32_t half, const UPoint& point)
{
    return point.x >= centre.x - half && point.x < centre.x + half && point.y >= centre.y - half &&
           point.y < centre.y + half;
}

HCURSOR arrowCursor()
{
    return LoadCursor(nullptr, IDC_ARROW);
}

} // namespace

void UController::setServices(Services* services)
{
    installedServices = services;
}

UController::Services& UController::services()
{
    return installedServices ? *installedServices : defaultServices;
}

bool UController::onIdle()
{
    if (inIdleTick_)
        return true;
    uint32_t now = getTicks();
    // Loops that tick far more often than the timer are slowed down here.
    if (int32_t(nextTickTime_ - now) > kIdleAhead)
    {
        sleep(kIdleAhead);
        now += kIdleAhead;
    }
    nextTickTime_ = now + kIdleInterval;

    trackMouseIfMoved();
    inIdleTick_ = true;
    runIdleViews();
    runIdleTasks();
    releasePosted();
    inIdleTick_ = false;
    if (FMessenger* messenger = FMessenger::instance())
        messenger->dispatch();
    FDependencies::instance()->flushDeferred(nullptr);
    // Objects posted while the queues were delivered.
    releasePosted();
    return true;
}

void UController::runIdleTasks()
{
    std::lock_guard<FRecursiveLock> guard(*idleTaskLock_);
    if (idleTasks_.empty())
        return;
    // One message serves every task; a task may add or remove tasks, and those added are reached in this tick.
    FMessage message(kIdleMessage);
    for (size_t index = 0; index < idleTasks_.size(); ++index)
        if (CmObject* task = idleTasks_[index])
            task->handleMessage(message);
}

void UController::releasePosted()
{
    std::vector<CmObject*> taken;
    {
        std::lock_guard<FRecursiveLock> guard(*postedObjectsLock_);
        taken.swap(postedObjects_);
    }
    // Released outside the lock: a destructor may post again.
    for (CmObject* object : taken)
        if (object)
            object->release();
}

bool UController::suspendIdle(bool suspend)
{
    const bool previous = inIdleTick_;
    inIdleTick_ = suspend;
    return previous;
}

void UController::addIdleTask(CmObject* task)
{
    std::lock_guard<FRecursiveLock> guard(*idleTaskLock_);
    idleTasks_.push_back(task);
}

void UController::removeIdleTask(CmObject* task)
{
    std::lock_guard<FRecursiveLock> guard(*idleTaskLock_);
    const auto found = std::find(idleTasks_.begin(), idleTasks_.end(), task);
    if (found != idleTasks_.end())
        idleTasks_.erase(found);
}

void UController::post(CmObject* object)
{
    if (!object)
        return;
    std::lock_guard<FRecursiveLock> guard(*postedObjectsLock_);
    postedObjects_.push_back(object);
}

bool UController::flushUpdates()
{
    onIdle();
    MSG message;
    if (PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(&message);
    if (PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        DispatchMessage(&message);
    return true;
}

UTimer* UController::startTimer(CmObject* target, int32_t value, int32_t interval)
{
    auto* timer = new UTimer(target, value, interval);
    if (!frameWindow_)
        return timer;
    // Ids are the controller's own, never an address: 1 is the frame timer, and an id in use is skipped.
    int32_t id = nextTimerId_;
    while (timers_.count(id))
        id = id == INT_MAX ? 2 : id + 1;
    nextTimerId_ = id == INT_MAX ? 2 : id + 1;
    const UINT_PTR started = SetTimer(frameWindow_, UINT_PTR(id), UINT(std::max(0, interval)), nullptr);
    if (started == UINT_PTR(id))
    {
        timer->setPlatformId(id);
        timers_[id] = timer;
    }
    return timer;
}

void UController::stopTimer(UTimer* timer)
{
    if (!timer)
        return;
    if (const int32_t id = timer->getPlatformId(); id != 0)
    {
        if (frameWindow_)
            KillTimer(frameWindow_, UINT_PTR(id));
        timers_.erase(id);
        timer->setPlatformId(0);
    }
    timer->release();
}

void UController::onTimer(UTimer* timer)
{
    if (!timer || !timer->getTarget())
        return;
    FMessage message(kTimerMessage);
    message.setObject("Timer", timer, false);
    timer->getTarget()->handleMessage(message);
}

UTimer* UController::findTimer(UINT_PTR id) const
{
    if (id > UINT_PTR(INT_MAX))
        return nullptr;
    const auto found = timers_.find(int32_t(id));
    return found == timers_.end() ? nullptr : found->second;
}

void UController::setMousePosition(const UPoint& screen)
{
    SetCursorPos(screen.x, screen.y);
}

void UController::notePress(int32_t buttons, const UPoint& screen, const MSG& press)
{
    clickButtons_ = buttons;
    clickPosition_ = screen;
    doubleClickState_ = -1;
    pressMessage_ = press;
}

bool UController::detectDrag()
{
    const uint32_t start = getTicks();
    bool moved = false;
    while (getMouseButtons() != 0)
    {
        UPoint where;
        getMousePosition(where);
        if (!moved && !inSquare(clickPosition_, 2, where))
        {
            if (dragDelay_ <= 0)
                return true;
            moved = true;
        }
        if (moved && int64_t(getTicks() - start) > dragDelay_)
            return true;
        if (!flushUpdates())
            break;
    }
    return false;
}

bool UController::isDoubleClick()
{
    if (doubleClickState_ != -1)
        return doubleClickState_ == 2;
    doubleClickState_ = 1;
    const uint32_t deadline = pressMessage_.time + GetDoubleClickTime();
    while (int32_t(getTicks() - deadline) < 0)
    {
        if (!flushUpdates())
            break;
        UPoint where;
        getMousePosition(where);
        if (!inSquare(clickPosition_, 3, where))
            break;
        MSG press;
        if (!PeekMessage(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
            continue;
        // A press on another window or with other keys is dropped, and the wait goes on.
        if (pressMessage_.message != WM_LBUTTONDOWN ||
            (press.hwnd == pressMessage_.hwnd && press.wParam == pressMessage_.wParam))
        {
            doubleClickState_ = 2;
            break;
        }
    }
    return doubleClickState_ == 2;
}

bool UController::setCursor(UCursor* cursor, UView* owner)
{
    const auto handOver = [cursor]
    {
        if (cursor && cursor != kShowCurrentCursor)
            cursor->release();
    };
    if (cursor && owner && cursorOwner_ && cursorOwner_ == static_cast<UView*>(desktop_))
    {
        // A window-level cursor is in force.
        handOver();
        return true;
    }
    if (waitCursor_ || (cursor == cursor_ && owner == cursorOwner_))
    {
        if (waitCursor_ && cursor == kShowCurrentCursor)
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
        handOver();
        return true;
    }
    if (!cursor)
        SetCursor(arrowCursor());
    else if (cursor == kShowCurrentCursor)
    {
        SetCursor(cursor_ && cursor_->getHandle() ? cursor_->getHandle() : arrowCursor());
        return true;
    }
    else if (cursor->getHandle())
        SetCursor(cursor->getHandle());
    if (cursor_)
        cursor_->release();
    cursor_ = cursor;
    cursorOwner_ = owner;
    return true;
}

void UController::setWaitCursor(bool on)
{
    if (waitCursor_ == on)
        return;
    waitCursor_ = on;
    if (on)
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
    else
        SetCursor(cursor_ && cursor_->getHandle() ? cursor_->getHandle() : arrowCursor());
}

void UController::showCursor()
{
    ShowCursor(TRUE);
}

void UController::hideCursor()
{
    ShowCursor(FALSE);
}
