// Container look-ups against the standard library's, with the same element operations on both sides: the ordered
// array's bisection against std::lower_bound over a sorted vector (both calling compare), and the hash table's find
// against std::unordered_multiset (both calling hash with 4,096 buckets and isEqual).

#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/hash_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unordered_set>
#include <vector>

namespace
{

constexpr int32_t kBuckets = 4096;

// Distinct strings in random order, owned by the caller through the vector's lifetime. The string hash keeps only
// the last two characters' worth of bits for 4,096 buckets, so those run through 64 values each.
std::vector<CmString*> makeStrings(int32_t count)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    std::vector<CmString*> strings;
    strings.reserve(size_t(count));
    char text[32];
    for (int32_t i = 0; i < count; ++i)
    {
        std::snprintf(text, sizeof text, "track %07d %c%c", i, alphabet[(i / 64) % 64], alphabet[i % 64]);
        strings.push_back(new CmString(text));
    }
    std::shuffle(strings.begin(), strings.end(), std::mt19937(1));
    return strings;
}

// Probes equal to stored strings, but other objects, in a random order of their own.
std::vector<CmString*> makeProbes(const std::vector<CmString*>& strings)
{
    std::vector<CmString*> probes;
    for (size_t i = 0; i < strings.size(); i += 7)
        probes.push_back(new CmString(strings[i]->value));
    std::shuffle(probes.begin(), probes.end(), std::mt19937(2));
    return probes;
}

void release(std::vector<CmString*>& strings)
{
    for (CmString* string : strings)
        string->release();
}

void OrderedArrayIndexOf(benchmark::State& state)
{
    auto strings = makeStrings(int32_t(state.range(0)));
    auto probes = makeProbes(strings);
    CmOrderedArray array(int32_t(strings.size()), 0);
    for (CmString* string : strings)
        array.add(string);
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(array.indexOf(probes[next]));
        next = next + 1 == probes.size() ? 0 : next + 1;
    }
    release(probes);
    release(strings);
}
BENCHMARK(OrderedArrayIndexOf)->Arg(100000);

void VectorLowerBound(benchmark::State& state)
{
    auto strings = makeStrings(int32_t(state.range(0)));
    auto probes = makeProbes(strings);
    std::vector<CmObject*> sorted(strings.begin(), strings.end());
    auto less = [](const CmObject* element, const CmObject* probe) { return element->compare(probe) < 0; };
    std::sort(sorted.begin(), sorted.end(), less);
    size_t next = 0;
    for (auto _ : state)
    {
        auto found = std::lower_bound(sorted.begin(), sorted.end(), probes[next], less);
        benchmark::DoNotOptimize(found != sorted.end() && (*found)->compare(probes[next]) == 0);
        next = next + 1 == probes.size() ? 0 : next + 1;
    }
    release(probes);
    release(strings);
}
BENCHMARK(VectorLowerBound)->Arg(100000);

void HashTableFind(benchmark::State& state)
{
    auto strings = makeStrings(int32_t(state.range(0)));
    auto probes = makeProbes(strings);
    CmHashTable table(kBuckets);
    for (CmString* string : strings)
        table.add(string);
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.find(probes[next]));
        next = next + 1 == probes.size() ? 0 : next + 1;
    }
    release(probes);
    release(strings);
}
BENCHMARK(HashTableFind)->Arg(4096)->Arg(65536);

struct SameHash
{
    size_t operator()(const CmObject* object) const { return size_t(object->hash(kBuckets)); }
};
struct SameEquality
{
    bool operator()(const CmObject* a, const CmObject* b) const { return a->isEqual(b); }
};

void UnorderedMultisetFind(benchmark::State& state)
{
    auto strings = makeStrings(int32_t(state.range(0)));
    auto probes = makeProbes(strings);
    std::unordered_multiset<const CmObject*, SameHash, SameEquality> set(kBuckets);
    for (CmString* string : strings)
        set.insert(string);
    size_t next = 0;
    for (auto _ : state)
    {
        auto found = set.find(probes[next]);
        benchmark::DoNotOptimize(found == set.end() ? nullptr : *found);
        next = next + 1 == probes.size() ? 0 : next + 1;
    }
    release(probes);
    release(strings);
}
BENCHMARK(UnorderedMultisetFind)->Arg(4096)->Arg(65536);

} // namespace
