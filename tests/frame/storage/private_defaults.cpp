#include "tests/frame/storage/private_defaults.h"

#include "frame/collect/default_pool.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <filesystem>

namespace ardevorz::testing
{

bool openPrivateDefaults(const std::string& folder, const char* program)
{
    std::filesystem::create_directories(folder + "/registry");
    ::setenv("ARDEVORZ_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
    platform::closeRegistry();
    FDefaultPool& pool = FDefaultPool::instance();
    if (!pool.open("Defaults", program, 1))
        return false;
    pool.restoreAll();
    return true;
}

void closePrivateDefaults()
{
    FDefaultPool::instance().removeGroup("Default Paths", 0);
    platform::closeRegistry();
    ::unsetenv("ARDEVORZ_REGISTRY_DIR");
}

} // namespace ardevorz::testing
