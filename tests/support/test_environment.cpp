#include "tests/support/test_environment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ardevorz::testing
{

namespace
{
std::string rootFolder;

void makePrivateFolder(const std::string& path)
{
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0700);
}
} // namespace

void TestEnvironment::install()
{
    if (!rootFolder.empty())
        return;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ardevorz-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create the test folder " + pattern);
    rootFolder = pattern;

    const std::string home = rootFolder + "/home";
    const struct
    {
        const char* variable;
        std::string path;
    } folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_RUNTIME_DIR", rootFolder + "/runtime"},
        {"TMPDIR", rootFolder + "/tmp"},
    };
    for (const auto& folder : folders)
    {
        makePrivateFolder(folder.path);
        ::setenv(folder.variable, folder.path.c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}

void TestEnvironment::remove()
{
    if (rootFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(rootFolder, ignored);
    rootFolder.clear();
}

const std::string& TestEnvironment::root()
{
    return rootFolder;
}

std::string TestEnvironment::makeFolder(const std::string& name)
{
    const std::string path = rootFolder + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    makePrivateFolder(path);
    return path;
}

} // namespace ardevorz::testing
