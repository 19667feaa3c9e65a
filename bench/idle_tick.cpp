// One idle tick of the controller with 100 idle views and 100 idle tasks, against a Qt timer whose timeout reaches
// 200 connected slots (each round one zero-interval timeout delivered by the event loop).

#include "bench/bench_controller.h"
#include "frame/collect/message.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/view.h"
#include "platform/window/api.h"

#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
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

void controllerIdleTick(benchmark::State& state)
{
    BenchController session("IdleTickBench");
    UController* controller = session.controller.get();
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
        session.host.advance(10);
        controller->onIdle();
    }
    for (auto& task : tasks)
        controller->removeIdleTask(task.get());
    for (UView* view : views)
        view->release();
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
