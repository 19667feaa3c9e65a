// The binary object archive against cereal's binary archive on the same graph: 1,000,000 small objects, each
// holding a number and a reference to one of 1,000 shared objects, written into and read back from memory. Our side
// writes a CmArray of the objects through FBinaryArchive into an FMemoryStream; cereal writes a std::vector of
// std::shared_ptr, which it tracks by pointer as our archive tracks shared references, into a std::stringstream.

#include "frame/base/binary_archive.h"
#include "frame/collect/array.h"
#include "frame/storage/memory_stream.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/vector.hpp>

#include <memory>
#include <sstream>
#include <vector>

namespace
{

constexpr int32_t kObjects = 1000000;
constexpr int32_t kShared = 1000;

class BenchShared : public FShared
{
    FCLASS_DECLARE(BenchShared)
public:
    bool store(FArchive& archive) const override { return archive.stream().writeInt32(value); }
    bool load(FArchive& archive) override { return archive.stream().readInt32(value); }
    int32_t value = 0;
};

class BenchNode : public FShared
{
    FCLASS_DECLARE(BenchNode)
public:
    ~BenchNode() override
    {
        if (target)
            target->release();
    }
    bool store(FArchive& archive) const override
    {
        return archive.stream().writeInt32(value) && archive.writeObject(target, true);
    }
    bool load(FArchive& archive) override
    {
        if (!archive.stream().readInt32(value))
            return false;
        target = archive.readObject("BenchShared", true);
        return target != nullptr;
    }
    int32_t value = 0;
    CmObject* target = nullptr;
};

FCLASS_DEFINE(BenchShared, FShared, 0)
FCLASS_DEFINE(BenchNode, FShared, 0)

CmArray* ourGraph()
{
    std::vector<BenchShared*> shared;
    for (int32_t i = 0; i < kShared; ++i)
    {
        shared.push_back(new BenchShared);
        shared.back()->value = i;
    }
    auto* graph = new CmArray(kObjects, 1024);
    graph->setOwnership(CmContainer::kOwned);
    for (int32_t i = 0; i < kObjects; ++i)
    {
        auto* node = new BenchNode;
        node->value = i;
        node->target = shared[size_t(int64_t(i) * 7919 % kShared)];
        node->target->retain();
        graph->add(node);
    }
    for (BenchShared* object : shared)
        object->release();
    return graph;
}

struct PeerShared
{
    int32_t value = 0;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(value);
    }
};

struct PeerNode
{
    int32_t value = 0;
    std::shared_ptr<PeerShared> target;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(value, target);
    }
};

using PeerGraph = std::vector<std::shared_ptr<PeerNode>>;

PeerGraph peerGraph()
{
    std::vector<std::shared_ptr<PeerShared>> shared;
    for (int32_t i = 0; i < kShared; ++i)
    {
        shared.push_back(std::make_shared<PeerShared>());
        shared.back()->value = i;
    }
    PeerGraph graph;
    graph.reserve(kObjects);
    for (int32_t i = 0; i < kObjects; ++i)
    {
        auto node = std::make_shared<PeerNode>();
        node->value = i;
        node->target = shared[size_t(int64_t(i) * 7919 % kShared)];
        graph.push_back(std::move(node));
    }
    return graph;
}

void ourWrite(benchmark::State& state)
{
    CmArray* graph = ourGraph();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        FMemoryStream stream;
        FBinaryArchive archive(stream, true);
        archive.writeRoot(graph);
        bytes = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["bytes"] = double(bytes);
    graph->release();
}

void ourRead(benchmark::State& state)
{
    CmArray* graph = ourGraph();
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        archive.writeRoot(graph);
    }
    graph->release();
    for (auto _ : state)
    {
        stream.rewind();
        CmObject* read = nullptr;
        {
            FBinaryArchive archive(stream, false);
            read = archive.readRoot("CmArray");
        }
        if (!read || static_cast<CmArray*>(read)->count() != kObjects)
            state.SkipWithError("the graph did not read back");
        state.PauseTiming();
        if (read)
            read->release();
        state.ResumeTiming();
    }
}

void peerWrite(benchmark::State& state)
{
    const PeerGraph graph = peerGraph();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        std::stringstream stream;
        {
            cereal::BinaryOutputArchive archive(stream);
            archive(graph);
        }
        bytes = int64_t(stream.tellp());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

void peerRead(benchmark::State& state)
{
    std::stringstream stream;
    {
        const PeerGraph graph = peerGraph();
        cereal::BinaryOutputArchive archive(stream);
        archive(graph);
    }
    for (auto _ : state)
    {
        stream.clear();
        stream.seekg(0);
        auto read = std::make_unique<PeerGraph>();
        {
            cereal::BinaryInputArchive archive(stream);
            archive(*read);
        }
        if (read->size() != size_t(kObjects))
            state.SkipWithError("the graph did not read back");
        state.PauseTiming();
        read.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(ourWrite)->Name("write/FBinaryArchive")->Unit(benchmark::kMillisecond);
BENCHMARK(peerWrite)->Name("write/cereal")->Unit(benchmark::kMillisecond);
BENCHMARK(ourRead)->Name("read/FBinaryArchive")->Unit(benchmark::kMillisecond);
BENCHMARK(peerRead)->Name("read/cereal")->Unit(benchmark::kMillisecond);

} // namespace
