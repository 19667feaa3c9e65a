#include "platform/shell/folders.h"

#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;

mode_t permissions(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? (info.st_mode & 07777) : 0;
}

TEST(Folders, ProgramAndSystemFoldersFollowTheExecutable)
{
    const std::string file = platform::programFile();
    ASSERT_EQ(std::filesystem::path(file).filename(), "platform_tests");
    const std::string folder = std::filesystem::path(file).parent_path().string();

    // Neither the current folder nor the environment moves them.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path("/");
    ScopedVariable path("PATH", "/nowhere");
    EXPECT_EQ(platform::programFolder(), folder);
    EXPECT_EQ(platform::systemFolder(), std::filesystem::path(folder).parent_path().string() + "/lib/ardevorz");
    std::filesystem::current_path(previous);

    platform::setProgramFolderForTesting("/opt/ardevorz/bin");
    EXPECT_EQ(platform::programFolder(), "/opt/ardevorz/bin");
    EXPECT_EQ(platform::systemFolder(), "/opt/ardevorz/lib/ardevorz");
    platform::setProgramFolderForTesting("");
    EXPECT_EQ(platform::programFolder(), folder);
}

TEST(Folders, AppDataIsXdgConfigHomeOrDotConfig)
{
    const std::string home = TestEnvironment::makeFolder("appdata-home");
    const std::string configured = home + "/configured";
    ScopedVariable homeVariable("HOME", home);
    const struct
    {
        const char* configHome;
        std::string expected;
    } cases[] = {
        {configured.c_str(), configured},
        {nullptr, home + "/.config"},
        {"relative/config", home + "/.config"},
        {"", home + "/.config"},
    };
    for (const auto& c : cases)
    {
        ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(platform::appDataFolder(), c.expected) << (c.configHome ? c.configHome : "unset");
        EXPECT_EQ(permissions(c.expected), 0700u) << c.expected;
    }
}

TEST(Folders, SettingsFolderIsMadeInTwoPrivateLevels)
{
    const std::string home = TestEnvironment::makeFolder("settings-home");
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable configHome("XDG_CONFIG_HOME", nullptr);

    const std::string settings = platform::settingsFolder("Quenvar", "Ardevo RZ");
    EXPECT_EQ(settings, home + "/.config/Quenvar/Ardevo RZ");
    EXPECT_EQ(permissions(home + "/.config/Quenvar"), 0700u);
    EXPECT_EQ(permissions(settings), 0700u);
    // Existing levels are kept as they are.
    EXPECT_EQ(platform::settingsFolder("Quenvar", "Ardevo RZ"), settings);

    for (const char* name : {"", ".", "..", "a/b", "line\nbreak"})
    {
        EXPECT_EQ(platform::settingsFolder("Quenvar", name), "") << name;
        EXPECT_EQ(platform::settingsFolder(name, "Ardevo RZ"), "") << name;
    }
}

TEST(FoldersDeathTest, TemporaryFolderIsPrivateAndRemovedAtExit)
{
    const std::string base = TestEnvironment::makeFolder("temporary-base");
    ScopedVariable tmpdir("TMPDIR", base);
    EXPECT_EXIT(
        {
            const std::string folder = platform::temporaryFolder();
            const bool made = folder.rfind(base + "/", 0) == 0 && permissions(folder) == 0700u &&
                              platform::temporaryFolder() == folder;
            std::ofstream(folder + "/scratch") << "x";
            std::exit(made ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::is_empty(base));
}

} // namespace
