// Message and change notification throughput against plain standard-library equivalents doing the same work:
// four threads posting 1,000,000 heap messages that the benchmark thread dispatches, against a std::mutex-guarded
// std::deque of the same (receiver, message) pairs; and changed to 100 dependents through the dependency table,
// against a loop of the same update calls.

#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kThreads = 4;
constexpr int32_t kMessages = 1000000;

class Sink : public CmObject
{
public:
    int32_t handleMessage(FMessage& message) override
    {
        sum += message.getInt("n");
        ++delivered;
        return 1;
    }
    void update(CmObject*, int32_t code) override { sum += code; }

    int64_t sum = 0;
    int64_t delivered = 0;
};

FMessage* newMessage(int32_t n)
{
    auto* message = new FMessage("work");
    message->setInt("n", n);
    return message;
}

// Runs kThreads posters of kMessages / kThreads messages each while dispatch drains on the calling thread.
template <class Post, class Dispatch>
void postAndDispatch(Sink& sink, Post post, Dispatch dispatch)
{
    std::atomic<int32_t> finished{0};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int32_t n = 0; n < kMessages / kThreads; ++n)
                    post(&sink, newMessage(n));
                finished.fetch_add(1);
            });
    while (finished.load() < kThreads)
        dispatch();
    for (std::thread& thread : threads)
        thread.join();
    dispatch();
}

void MessengerPostAndDispatch(benchmark::State& state)
{
    FMessenger messenger;
    for (auto _ : state)
    {
        Sink sink;
        postAndDispatch(
            sink, [&](CmObject* receiver, FMessage* message) { messenger.post(receiver, message); },
            [&] { messenger.dispatch(); });
        if (sink.delivered != kMessages)
            state.SkipWithError("messages lost");
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(MessengerPostAndDispatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void MutexDequePostAndDispatch(benchmark::State& state)
{
    struct Pair
    {
        CmObject* receiver;
        FMessage* message;
    };
    std::mutex mutex;
    std::deque<Pair> queue;
    for (auto _ : state)
    {
        Sink sink;
        postAndDispatch(
            sink,
            [&](CmObject* receiver, FMessage* message)
            {
                std::lock_guard guard(mutex);
                queue.push_back(Pair{receiver, message});
            },
            [&]
            {
                std::deque<Pair> taken;
                {
                    std::lock_guard guard(mutex);
                    taken.swap(queue);
                }
                for (const Pair& pair : taken)
                {
                    pair.receiver->handleMessage(*pair.message);
                    pair.message->release();
                }
            });
        if (sink.delivered != kMessages)
            state.SkipWithError("messages lost");
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(MutexDequePostAndDispatch)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int32_t kDependents = 100;

void DependenciesChanged(benchmark::State& state)
{
    FDependencies table;
    CmObject model;
    std::vector<Sink> sinks(kDependents);
    for (Sink& sink : sinks)
        table.addDependent(&model, &sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(table.changed(&model, 1));
    state.SetItemsProcessed(state.iterations() * kDependents);
}
BENCHMARK(DependenciesChanged);

void PlainUpdateLoop(benchmark::State& state)
{
    CmObject model;
    std::vector<Sink> sinks(kDependents);
    std::vector<CmObject*> dependents;
    for (Sink& sink : sinks)
        dependents.push_back(&sink);
    for (auto _ : state)
    {
        for (CmObject* dependent : dependents)
            dependent->update(&model, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDependents);
}
BENCHMARK(PlainUpdateLoop);

} // namespace
