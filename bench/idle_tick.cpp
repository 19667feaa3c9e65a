// One idle tick of the controller with 100 idle views and 100 idle tasks, against a Qt timer whose timeout reaches
// 200 connected slots (each round one zero-interval timeout delivered by the event loop).

#include "frame/collect/message.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/view.h"
#include "platform/window/api.h"
#include "platform/window/memory_host.h"

#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kViews = 100;
constexpr int kTasks = 100;

int64_t calls = 0;

class IdleView : public UView
{
public:
    bool onIdle() override
    {
        benchmark::DoNotOptimize(++calls);
        return false;
    }
};

class IdleTask : public CmObject
{
public:
    int32_t handleMessage(FMessage&) override
    {
        benchmark::DoNotOptimize(++calls);
        return 0;
    }
};

// The controller keeps its settings and registry in a folder of its own.
std::string privateFolder()
{
    char folder[] = "/tmp/ardevorz-bench-XXXXXX";
    return ::mkdtemp(folder) ? folder : "/tmp";
}

void controllerIdleTick(benchmark::State& state)
{
    const std::string folder = privateFolder();
    ::setenv("ARDEVORZ_REGISTRY_DIR", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    platform::MemoryHost host;
    UController::setApplicationName("IdleTickBench");
    UController::setStartHidden(true);
    auto controller = std::make_unique<UController>();
    KillTimer(controller->getFrameHandle(), UController::kFrameTimer);
    std::vector<UView*> views;
    for (int i = 0; i < kViews; ++i)
    {
        views.push_back(new IdleView);
        controller->setIdleView(views.back(), true);
    }
    std::vector<std::unique_ptr<IdleTask>> tasks;
    for (int i = 0; i < kTasks; ++i)
    {
        tasks.push_back(std::make_unique<IdleTask>());
        controller->addIdleTask(tasks.back().get());
    }
    for (auto _ : state)
    {
        // Every tick is due: none waits.
        host.advance(10);
        controller->onIdle();
    }
    for (auto& task : tasks)
        controller->removeIdleTask(task.get());
    for (UView* view : views)
        view->release();
    controller.reset();
    state.SetItemsProcessed(state.iterations() * (kViews + kTasks));
}
BENCHMARK(controllerIdleTick);

void qtTimerTimeout(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QTimer timer;
    for (int i = 0; i < kViews + kTasks; ++i)
        QObject::connect(&timer, &QTimer::timeout, [] { benchmark::DoNotOptimize(++calls); });
    timer.start(0);
    for (auto _ : state)
        QCoreApplication::processEvents();
    timer.stop();
    state.SetItemsProcessed(state.iterations() * (kViews + kTasks));
}
BENCHMARK(qtTimerTimeout);

} // namespace
