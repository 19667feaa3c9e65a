// Class lookup by name, done for every object read from a file: the class registry's find against std::map over the
// same 1,850 records (goal: within 2x).

#include "frame/base/class_registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kClassCount = 1850;

// Records with generated names shaped like the program's, registered as static records are, and the same records in
// a std::map; the names are looked up in a shuffled order.
struct Classes
{
    std::deque<std::string> names;
    std::deque<FClass> records;
    std::map<std::string, FClass*> map;
    std::vector<const char*> lookups;
    std::vector<std::string> mapLookups;

    Classes()
    {
        const char* prefixes[] = {"Cm", "F", "M", "U", "N", "S", "E"};
        const char* words[] = {"Track",  "Event",  "Part",  "Audio",  "Midi",  "View",   "Control",
                               "Edit",   "Mixer",  "Bus",   "Port",   "Score", "Marker", "Tempo",
                               "Plugin", "Preset", "Curve", "Device", "Clip",  "Note"};
        for (int i = 0; i < kClassCount; ++i)
        {
            names.push_back(std::string(prefixes[i % 7]) + words[(i / 7) % 20] + words[(i / 140) % 20] +
                            std::to_string(i));
            records.emplace_back(names.back().c_str(), &CmObject::classRecord, nullptr, 0, 0);
            map.emplace(names.back(), &records.back());
        }
        for (const std::string& name : names)
        {
            lookups.push_back(name.c_str());
            mapLookups.push_back(name);
        }
        std::mt19937 random(1);
        std::shuffle(lookups.begin(), lookups.end(), random);
        random.seed(1);
        std::shuffle(mapLookups.begin(), mapLookups.end(), random);
    }
};

const Classes& classes()
{
    static const Classes made;
    return made;
}

void registryFind(benchmark::State& state)
{
    const Classes& c = classes();
    const FClassRegistry& registry = *FClassRegistry::instance();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(registry.find(c.lookups[i]));
        if (++i == c.lookups.size())
            i = 0;
    }
}
BENCHMARK(registryFind);

void mapFind(benchmark::State& state)
{
    const Classes& c = classes();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(c.map.find(c.mapLookups[i]));
        if (++i == c.mapLookups.size())
            i = 0;
    }
}
BENCHMARK(mapFind);

} // namespace
