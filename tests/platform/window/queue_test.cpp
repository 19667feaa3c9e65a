// The message queue: retrieval order, filters, removal by range, stale handles, the posting cap, other threads,
// timers on the fake clock, double clicks and dispatching.

#include "tests/support/window_test.h"

#include <atomic>
#include <thread>

using ardevorz::testing::WindowTest;

namespace
{

class QueueTest : public WindowTest
{
protected:
    void SetUp() override
    {
        window = createTop(RECT{100, 100, 400, 300});
        pump(); // creation, activation and the first paint
        log.clear();
    }

    std::vector<UINT> drain(HWND filter = nullptr, UINT first = 0, UINT last = 0)
    {
        std::vector<UINT> messages;
        MSG message;
        while (PeekMessage(&message, filter, first, last, PM_REMOVE))
        {
            messages.push_back(message.message);
            if (message.message == WM_PAINT)
                ValidateRect(message.hwnd, nullptr);
        }
        return messages;
    }

    HWND window = nullptr;
};

TEST_F(QueueTest, RetrievalFollowsArrivalThenQuitThenPaintThenTimer)
{
    SetTimer(window, 7, 10, nullptr);
    host.advance(10);
    InvalidateRect(window, nullptr, FALSE);
    PostMessage(window, WM_USER, 0, 0);
    RECT client;
    GetClientRect(window, &client);
    POINT inside{10, 10};
    ClientToScreen(window, &inside);
    host.click(inside);
    PostMessage(window, WM_USER + 1, 0, 0);
    PostQuitMessage(3);

    MSG message;
    std::vector<UINT> order;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
    {
        order.push_back(message.message);
        if (message.message == WM_PAINT)
            ValidateRect(message.hwnd, nullptr);
        if (message.message == WM_TIMER)
            break;
    }
    EXPECT_EQ(order,
              (std::vector<UINT>{WM_USER, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_USER + 1, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, FiltersSelectWindowsWithTheirChildrenAndRanges)
{
    HWND child = createChild(window, RECT{0, 0, 50, 50});
    HWND other = createTop(RECT{500, 100, 700, 300});
    pump();
    PostMessage(other, WM_USER, 0, 0);
    PostMessage(child, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    PostMessage(nullptr, WM_USER + 3, 0, 0);

    MSG message;
    ASSERT_TRUE(PeekMessage(&message, window, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 1u); // the child's message belongs to the window's filter
    ASSERT_TRUE(PeekMessage(&message, window, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    ASSERT_TRUE(PeekMessage(&message, reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 3u); // (HWND)-1 selects messages of no window
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
}

TEST_F(QueueTest, RemovingButtonMessagesLeavesTheMiddleDoubleClick)
{
    for (UINT message = WM_LBUTTONDOWN; message <= WM_MBUTTONDBLCLK; ++message)
        PostMessage(window, message, 0, 0);
    PostMessage(window, WM_COMMAND, 5, 0);

    MSG message;
    ASSERT_TRUE(PeekMessage(&message, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 5u);
    while (PeekMessage(&message, nullptr, 0x201, 0x208, PM_REMOVE))
    {
    }
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_MBUTTONDBLCLK}));
}

TEST_F(QueueTest, PaintFilterAnswersOnlyPaints)
{
    PostMessage(window, WM_USER, 0, 0);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    InvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    EXPECT_EQ(message.hwnd, window);
    // A paint is not removed by retrieval: it stays until the window is validated.
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    ValidateRect(window, nullptr);
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER}));
}

TEST_F(QueueTest, MessagesToDestroyedWindowsAreDroppedAndHandlesStayStale)
{
    HWND doomed = createTop(RECT{0, 0, 100, 100}, WS_POPUP);
    PostMessage(doomed, WM_USER, 0, 0);
    PostMessage(window, WM_USER + 1, 0, 0);
    ASSERT_TRUE(DestroyWindow(doomed));
    EXPECT_FALSE(IsWindow(doomed));
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1}));

    EXPECT_FALSE(PostMessage(doomed, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessage(doomed, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(doomed));

    // Windows made later never answer to the old handle.
    for (int i = 0; i < 200; ++i)
        DestroyWindow(createTop(RECT{0, 0, 10, 10}, WS_POPUP));
    EXPECT_FALSE(IsWindow(doomed));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(uintptr_t(0x12345))));
}

TEST_F(QueueTest, PostingStopsAtTheLimit)
{
    for (size_t i = 0; i < POSTED_MESSAGE_LIMIT; ++i)
        ASSERT_TRUE(PostMessage(window, WM_USER, i, 0));
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_TRUE(PostMessage(window, WM_USER, 0, 0));
}

TEST_F(QueueTest, OtherThreadsMayOnlyPost)
{
    std::atomic<bool> refused{false};
    std::thread worker(
        [&]
        {
            const bool created = CreateWindowEx(0, plainClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                                nullptr) != nullptr;
            const bool sent = SendMessage(window, WM_GETTEXTLENGTH, 0, 0) != 0;
            refused = !created && !sent && GetLastError() == ERROR_WINDOW_OF_OTHER_THREAD && !DestroyWindow(window);
            PostMessage(window, WM_USER + 9, 42, 0);
        });
    MSG message;
    ASSERT_TRUE(GetMessage(&message, nullptr, WM_USER + 9, WM_USER + 9)); // waits for the worker's post
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(message.wParam, 42u);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(QueueTest, TimersFireOnTheFakeClockAndNotBefore)
{
    const UINT_PTR pointerId = UINT_PTR(0xABCDEF0123456789ull);
    EXPECT_EQ(SetTimer(window, pointerId, 10, nullptr), pointerId);
    SetTimer(window, 2, 1, nullptr); // below the minimum: runs at 10 ms as well
    MSG message;
    host.advance(9);
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    host.advance(1);
    std::vector<UINT_PTR> fired;
    while (PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        fired.push_back(message.wParam);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_NE(std::find(fired.begin(), fired.end(), pointerId), fired.end());

    // GetMessage on an empty queue moves the clock to the next timer.
    const DWORD before = GetTickCount();
    ASSERT_TRUE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(GetTickCount() - before, 10u);
}

TEST_F(QueueTest, KillTimerDropsTheWaitingTimerMessage)
{
    SetTimer(window, 1, 10, nullptr);
    host.advance(50);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(KillTimer(window, 1));
}

TEST_F(QueueTest, TimersOfDestroyedWindowsStop)
{
    HWND doomed = createTop(RECT{0, 0, 100, 100}, WS_POPUP);
    SetTimer(doomed, 1, 10, nullptr);
    DestroyWindow(doomed);
    host.advance(20);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(QueueTest, AnEmptyQueueWithoutTimersIsAStallNotAHang)
{
    int stalls = 0;
    host.setStallHandler([&](const char*) { ++stalls; });
    host.setStallTimeout(10);
    MSG message;
    EXPECT_FALSE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(stalls, 1);
}

TEST_F(QueueTest, TimerProceduresRunOnlyForLiveTimers)
{
    static int calls = 0;
    calls = 0;
    const TIMERPROC procedure = [](HWND, UINT, UINT_PTR, DWORD) { ++calls; };
    const UINT_PTR id = SetTimer(nullptr, 0, 10, procedure);
    ASSERT_NE(id, 0u);
    host.advance(10);
    pump();
    EXPECT_EQ(calls, 1);
    KillTimer(nullptr, id);
    // A posted timer message cannot name code to run.
    PostMessage(nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(procedure));
    pump();
    EXPECT_EQ(calls, 1);
}

TEST_F(QueueTest, DoubleClicksOnlyForClassesThatAskForThem)
{
    HWND plain = createChild(window, RECT{0, 0, 100, 100});
    HWND wanting = createChild(window, RECT{100, 0, 200, 100}, WS_CHILD | WS_VISIBLE, 0, doubleClickClass);
    pump();
    struct Case
    {
        HWND target;
        int secondDx;
        uint64_t delay;
        UINT secondMessage;
    };
    const Case cases[] = {
        {plain, 0, 100, WM_LBUTTONDOWN}, // style 0: a second press stays a press
        {wanting, 0, 100, WM_LBUTTONDBLCLK}, {wanting, 2, 100, WM_LBUTTONDBLCLK},
        {wanting, 3, 100, WM_LBUTTONDOWN}, // outside the 4-pixel square
        {wanting, 0, 600, WM_LBUTTONDOWN}, // after the double-click time
    };
    for (const Case& c : cases)
    {
        host.advance(1000);
        POINT point{20, 20};
        ClientToScreen(c.target, &point);
        host.click(point);
        host.advance(c.delay);
        host.click(POINT{point.x + c.secondDx, point.y});
        MSG message;
        std::vector<UINT> presses;
        while (PeekMessage(&message, c.target, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE))
            if (message.message != WM_LBUTTONUP)
                presses.push_back(message.message);
        EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.secondMessage}))
            << "dx " << c.secondDx << " delay " << c.delay;
        drain();
    }
}

TEST_F(QueueTest, KeyStateFollowsRetrievalWhileTheLiveStateLeadsIt)
{
    host.keyDown(VK_SHIFT);
    host.pressKey('A');
    host.keyUp(VK_SHIFT);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 1); // released already, pressed since the last query
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(message.wParam, VK_SHIFT);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(message.wParam, WPARAM('A'));
    TranslateMessage(&message);
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(message.wParam, WPARAM('A'));
    drain();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(QueueTest, ACharacterComesBeforeTheKeysTypedAhead)
{
    host.typeText("ab");
    PostMessage(window, WM_USER, 0, 0); // posted after the keys: it stays behind them
    std::vector<std::pair<UINT, WPARAM>> seen;
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_PAINT)
            ValidateRect(message.hwnd, nullptr);
        else
            seen.emplace_back(message.message, message.wParam);
        TranslateMessage(&message);
    }
    const std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'},
                                                        {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'B'},
                                                        {WM_USER, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(QueueTest, SystemKeysGoAsSystemMessagesAndCarryTheirBits)
{
    host.keyDown(VK_MENU);
    host.keyDown('F');
    host.keyUp('F');
    host.keyUp(VK_MENU);
    host.keyDown(VK_DELETE, true);
    MSG message;
    std::vector<std::pair<UINT, WPARAM>> keys;
    std::vector<LPARAM> params;
    while (PeekMessage(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    {
        keys.emplace_back(message.message, message.wParam);
        params.push_back(message.lParam);
    }
    const std::vector<std::pair<UINT, WPARAM>> expected{{WM_SYSKEYDOWN, VK_MENU},
                                                        {WM_SYSKEYDOWN, 'F'},
                                                        {WM_SYSKEYUP, 'F'},
                                                        {WM_SYSKEYUP, VK_MENU},
                                                        {WM_KEYDOWN, VK_DELETE}};
    ASSERT_EQ(keys, expected);
    EXPECT_TRUE(params[1] & KF_ALTDOWN_BIT);
    EXPECT_EQ((params[1] >> 16) & 0xFF, 0x21); // scan code of F
    EXPECT_TRUE(params[2] & KF_UP_BIT);
    EXPECT_TRUE(params[4] & KF_EXTENDED_BIT);
}

} // namespace
