#include "platform/thread/topology.h"

#include <fstream>
#include <optional>

namespace platform
{

namespace
{

std::optional<CpuSet> readList(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::string text;
    std::getline(file, text);
    return CpuSet::parseList(text);
}

} // namespace

std::vector<ProcessorInfo> readProcessorTopology(const std::string& folder, const CpuSet& affinity)
{
    const CpuSet online = readList(folder + "/online").value_or(affinity);
    std::vector<ProcessorInfo> processors;
    bool threaded = false;
    for (int32_t cpu : online.members())
    {
        ProcessorInfo info;
        info.index = cpu;
        auto siblings = readList(folder + "/cpu" + std::to_string(cpu) + "/topology/thread_siblings_list");
        if (siblings && !siblings->empty())
        {
            info.primary = siblings->members().front() == cpu;
            threaded = threaded || siblings->count() > 1;
        }
        processors.push_back(info);
    }
    if (threaded)
        for (auto& info : processors)
            info.probed = affinity.contains(info.index);
    return processors;
}

} // namespace platform
