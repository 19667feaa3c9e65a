#include "frame/base/cpu.h"

#include "platform/thread/cpu_set.h"
#include "platform/thread/topology.h"

FCLASS_DEFINE(FCpu, CmObject, 0)
FCLASS_DEFINE(FCpuCollection, CmObject, 0)

FCpuCollection::FCpuCollection() : topologyFolder_(platform::kCpuTopologyFolder)
{
}

FCpuCollection::FCpuCollection(std::string topologyFolder) : topologyFolder_(std::move(topologyFolder))
{
}

int32_t FCpuCollection::count()
{
    if (cpus_.empty())
    {
        // The topology is read, never probed by moving the process between processors: the affinity is untouched.
        const auto affinity = platform::processAffinity().value_or(platform::CpuSet());
        for (const auto& info : platform::readProcessorTopology(topologyFolder_, affinity))
            cpus_.emplace_back(info.index, info.probed, info.primary);
    }
    return int32_t(cpus_.size());
}

FCpu* FCpuCollection::at(int32_t index)
{
    if (index < 0 || index >= count())
        return nullptr;
    return &cpus_[size_t(index)];
}
