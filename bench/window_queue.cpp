// The window system's queue against Qt's posted events: posting, retrieving and dispatching a batch of messages, and
// taking a message range out of a queue of 1,000. The peer posts the same number of events with
// QCoreApplication::postEvent and delivers them with sendPostedEvents.

#include "platform/window/api.h"
#include "platform/window/memory_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <benchmark/benchmark.h>

namespace
{

constexpr int batch = 1000;

LRESULT countingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static int64_t received = 0;
    if (message >= WM_USER)
    {
        benchmark::DoNotOptimize(++received);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

struct Queue
{
    Queue()
    {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = countingProcedure;
        windowClass.lpszClassName = "BenchWindow";
        RegisterClass(&windowClass);
        window = CreateWindowEx(0, "BenchWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    platform::MemoryHost host;
    HWND window = nullptr;
};

void postGetDispatch(benchmark::State& state)
{
    Queue queue;
    MSG message;
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            PostMessage(queue.window, WM_USER, WPARAM(i), 0);
        for (int i = 0; i < batch; ++i)
        {
            GetMessage(&message, nullptr, 0, 0);
            DispatchMessage(&message);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(postGetDispatch);

void rangeRemoval(benchmark::State& state)
{
    // Every fourth message is a mouse button message; they are taken out by range, the rest delivered.
    Queue queue;
    MSG message;
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            PostMessage(queue.window, (i % 4 == 3) ? WM_LBUTTONDOWN + UINT(i % 8) : WM_USER, WPARAM(i), 0);
        while (PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_MBUTTONUP, PM_REMOVE))
        {
        }
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&message);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(rangeRemoval);

class Receiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
        {
            benchmark::DoNotOptimize(++received);
            return true;
        }
        return QObject::event(event);
    }
    int64_t received = 0;
};

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

void qtPostedEvents(benchmark::State& state)
{
    application();
    Receiver receiver;
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(qtPostedEvents);

} // namespace
