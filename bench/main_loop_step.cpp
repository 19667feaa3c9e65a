// One step of the main loop delivering a posted message to a window, with both flushes of the deferred changes and an
// empty messenger, against Qt's event loop delivering one posted event to an object.

#include "frame/collect/dependencies.h"
#include "frame/collect/messenger.h"
#include "frame/gui/view/controller.h"
#include "platform/window/api.h"
#include "platform/window/memory_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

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

// The controller keeps its settings and registry in a folder of its own.
std::string privateFolder()
{
    char folder[] = "/tmp/ardevorz-bench-XXXXXX";
    return ::mkdtemp(folder) ? folder : "/tmp";
}

void controllerStep(benchmark::State& state)
{
    const std::string folder = privateFolder();
    ::setenv("ARDEVORZ_REGISTRY_DIR", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    platform::MemoryHost host;
    UController::setApplicationName("MainLoopStepBench");
    UController::setStartHidden(true);
    auto controller = std::make_unique<UController>();
    KillTimer(controller->getFrameHandle(), UController::kFrameTimer);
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
    controller.reset();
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
