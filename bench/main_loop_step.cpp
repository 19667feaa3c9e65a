// One step of the main loop delivering a posted message to a window, with both flushes of the deferred changes and an
// empty messenger, against Qt's event loop delivering one posted event to an object.

#include "bench/bench_controller.h"
#include "frame/collect/dependencies.h"
#include "frame/collect/messenger.h"
#include "frame/gui/view/controller.h"
#include "platform/window/api.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <benchmark/benchmark.h>

namespace
{

int64_t delivered = 0;

LRESULT countingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
    {
        benchmark::DoNotOptimize(++delivered);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void controllerStep(benchmark::State& state)
{
    BenchController session("MainLoopStepBench");
    UController* controller = session.controller.get();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &countingProcedure;
    windowClass.lpszClassName = "MainLoopStepBench";
    RegisterClass(&windowClass);
    const HWND window =
        CreateWindowEx(0, "MainLoopStepBench", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The messenger and the dependencies exist, empty, as in the running program.
    FMessenger::instance();
    FDependencies::instance();
    while (controller->hasPendingMessages())
        controller->processMessage();
    for (auto _ : state)
    {
        PostMessage(window, WM_USER, 0, 0);
        controller->processMessage();
    }
    DestroyWindow(window);
    UnregisterClass("MainLoopStepBench", nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(controllerStep);

class Receiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        benchmark::DoNotOptimize(++delivered);
        return true;
    }
};

void qtPostedEvent(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    Receiver receiver;
    for (auto _ : state)
    {
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(qtPostedEvent);

} // namespace
