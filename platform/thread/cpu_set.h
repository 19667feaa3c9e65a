#pragma once
// A set of processor numbers of any size, and the affinity masks of the process and its threads read and written
// through the kernel with sets large enough for every processor the kernel knows.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform
{

class CpuSet
{
public:
    bool contains(int32_t cpu) const;
    void add(int32_t cpu);
    int32_t count() const;
    bool empty() const { return count() == 0; }
    // Every member in ascending order.
    std::vector<int32_t> members() const;
    bool isSubsetOf(const CpuSet& other) const;
    bool operator==(const CpuSet& other) const;

    // The kernel's list form, "0-3,8,10-11"; nullopt for anything else (an empty text is the empty set).
    static std::optional<CpuSet> parseList(std::string_view text);

private:
    std::vector<uint64_t> words_;
};

// The process's affinity mask (the one its main thread carries and new threads inherit).
std::optional<CpuSet> processAffinity();
// The affinity of one kernel thread.
std::optional<CpuSet> threadAffinity(pid_t tid);
// Binds one kernel thread to the given processors; false when the kernel refuses.
bool setThreadAffinity(pid_t tid, const CpuSet& cpus);

} // namespace platform
