#include "platform/thread/cpu_set.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>

namespace platform
{

namespace
{

// Upper bound for the processor numbers taken from outside text and for the kernel's set size.
constexpr int32_t kMaxCpus = 1 << 16;

struct KernelSet
{
    explicit KernelSet(int32_t cpus) : cpus(cpus), set(CPU_ALLOC(cpus)), bytes(CPU_ALLOC_SIZE(cpus))
    {
        CPU_ZERO_S(bytes, set);
    }
    ~KernelSet() { CPU_FREE(set); }
    KernelSet(const KernelSet&) = delete;
    KernelSet& operator=(const KernelSet&) = delete;

    int32_t cpus;
    cpu_set_t* set;
    size_t bytes;
};

// sched_getaffinity refuses a set smaller than the kernel's processor count; grow until it fits.
std::optional<CpuSet> readAffinity(pid_t tid)
{
    for (int32_t cpus = 1024; cpus <= kMaxCpus; cpus *= 2)
    {
        KernelSet kernel(cpus);
        if (sched_getaffinity(tid, kernel.bytes, kernel.set) == 0)
        {
            CpuSet result;
            for (int32_t cpu = 0; cpu < cpus; ++cpu)
                if (CPU_ISSET_S(cpu, kernel.bytes, kernel.set))
                    result.add(cpu);
            return result;
        }
        if (errno != EINVAL)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool CpuSet::contains(int32_t cpu) const
{
    if (cpu < 0 || size_t(cpu / 64) >= words_.size())
        return false;
    return (words_[cpu / 64] >> (cpu % 64)) & 1u;
}

void CpuSet::add(int32_t cpu)
{
    if (cpu < 0 || cpu >= kMaxCpus)
        return;
    if (size_t(cpu / 64) >= words_.size())
        words_.resize(cpu / 64 + 1, 0);
    words_[cpu / 64] |= uint64_t(1) << (cpu % 64);
}

int32_t CpuSet::count() const
{
    int32_t total = 0;
    for (uint64_t word : words_)
        total += std::popcount(word);
    return total;
}

std::vector<int32_t> CpuSet::members() const
{
    std::vector<int32_t> result;
    for (size_t w = 0; w < words_.size(); ++w)
        for (uint64_t word = words_[w]; word != 0; word &= word - 1)
            result.push_back(int32_t(w * 64 + std::countr_zero(word)));
    return result;
}

bool CpuSet::isSubsetOf(const CpuSet& other) const
{
    for (size_t w = 0; w < words_.size(); ++w)
    {
        uint64_t theirs = w < other.words_.size() ? other.words_[w] : 0;
        if (words_[w] & ~theirs)
            return false;
    }
    return true;
}

bool CpuSet::operator==(const CpuSet& other) const
{
    return isSubsetOf(other) && other.isSubsetOf(*this);
}

std::optional<CpuSet> CpuSet::parseList(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    CpuSet result;
    auto number = [](std::string_view& rest, int32_t& value)
    {
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || end == rest.data() || value < 0 || value >= kMaxCpus)
            return false;
        rest.remove_prefix(end - rest.data());
        return true;
    };
    while (!text.empty())
    {
        int32_t first = 0;
        int32_t last = 0;
        if (!number(text, first))
            return std::nullopt;
        last = first;
        if (!text.empty() && text.front() == '-')
        {
            text.remove_prefix(1);
            if (!number(text, last) || last < first)
                return std::nullopt;
        }
        for (int32_t cpu = first; cpu <= last; ++cpu)
            result.add(cpu);
        if (!text.empty())
        {
            if (text.front() != ',' || text.size() == 1)
                return std::nullopt;
            text.remove_prefix(1);
        }
    }
    return result;
}

std::optional<CpuSet> processAffinity()
{
    return readAffinity(getpid());
}

std::optional<CpuSet> threadAffinity(pid_t tid)
{
    return readAffinity(tid);
}

bool setThreadAffinity(pid_t tid, const CpuSet& cpus)
{
    std::vector<int32_t> members = cpus.members();
    if (members.empty())
        return false;
    KernelSet kernel(std::max<int32_t>(1024, members.back() + 1));
    for (int32_t cpu : members)
        CPU_SET_S(cpu, kernel.bytes, kernel.set);
    return sched_setaffinity(tid, kernel.bytes, kernel.set) == 0;
}

} // namespace platform
