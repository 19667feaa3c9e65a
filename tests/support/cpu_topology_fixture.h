#pragma once
// A folder shaped like the kernel's processor folder (/sys/devices/system/cpu): the "online" list and each
// processor's "topology/thread_siblings_list", for tests of processor detection.

#include "tests/support/test_environment.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace ardevorz::testing
{

inline std::string makeCpuTopology(const std::string& name, const std::string& online,
                                   const std::map<int, std::string>& siblings)
{
    const std::string folder = TestEnvironment::makeFolder(name);
    auto write = [](const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text << "\n";
    };
    write(folder + "/online", online);
    for (const auto& [cpu, list] : siblings)
        write(folder + "/cpu" + std::to_string(cpu) + "/topology/thread_siblings_list", list);
    return folder;
}

} // namespace ardevorz::testing
