#pragma once
// The processors of the machine as the kernel describes them below /sys/devices/system/cpu: which are online and
// which are the second (third ...) hardware thread of a core.

#include "platform/thread/cpu_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

struct ProcessorInfo
{
    int32_t index = 0;   // the kernel's processor number
    bool primary = true; // the lowest-numbered hardware thread of its core
    bool probed = false; // examined for sibling threads: set on every processor of the affinity mask when any core
                         // of the machine runs more than one thread
};

inline constexpr const char* kCpuTopologyFolder = "/sys/devices/system/cpu";

// Reads "online" and each "cpuN/topology/thread_siblings_list" of the folder; a processor without a sibling list
// counts as primary. Falls back to the processors of the affinity mask when "online" cannot be read.
std::vector<ProcessorInfo> readProcessorTopology(const std::string& folder, const CpuSet& affinity);

} // namespace platform
