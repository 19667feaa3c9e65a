#include "platform/shell/icon_theme.h"

#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;

void write(const std::string& path, const std::string& text = "picture")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A user theme "Tester" inheriting "Parent" from the system folder, which also holds hicolor and unthemed pictures.
class IconTheme : public ::testing::Test
{
protected:
    IconTheme()
        : root(TestEnvironment::makeFolder("icons")), home("HOME", root + "/home"),
          dataHome("XDG_DATA_HOME", root + "/user"), dataDirs("XDG_DATA_DIRS", root + "/system"),
          configHome("XDG_CONFIG_HOME", root + "/config")
    {
        write(root + "/user/icons/Tester/index.theme", "[Icon Theme]\nName=Tester\nInherits=Parent\n"
                                                       "Directories=32x32/places,16x16/places,scalable/places,"
                                                       "16x16@2/places\n\n"
                                                       "[32x32/places]\nSize=32\nType=Fixed\n\n"
                                                       "[16x16/places]\nSize=16\nType=Fixed\n\n"
                                                       "[scalable/places]\nSize=48\nMinSize=24\nMaxSize=512\n"
                                                       "Type=Scalable\n\n"
                                                       "[16x16@2/places]\nSize=16\nScale=2\nType=Fixed\n");
        for (const char* file : {"32x32/places/folder.png", "16x16/places/folder.svg", "16x16/places/folder.png",
                                 "scalable/places/folder.svg", "32x32/places/folder-open.png",
                                 "scalable/places/folder-open.svg", "16x16@2/places/folder-drag-accept.png"})
            write(root + "/user/icons/Tester/" + file);
        write(root + "/system/icons/Parent/index.theme",
              "[Icon Theme]\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Threshold\n");
        write(root + "/system/icons/Parent/16x16/actions/document-new.png");
        write(root + "/system/icons/hicolor/index.theme",
              "[Icon Theme]\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
        write(root + "/system/icons/hicolor/16x16/apps/ardevorz.png");
        write(root + "/system/pixmaps/unthemed.xpm");
        write(root + "/config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name = Tester\n");
    }

    std::string root;
    ScopedVariable home, dataHome, dataDirs, configHome;
};

TEST_F(IconTheme, FindsTheBestFileAlongTheThemeChain)
{
    const std::string user = root + "/user/icons/Tester/";
    const struct
    {
        const char* name;
        std::optional<std::string> file;
    } cases[] = {
        {"folder", user + "16x16/places/folder.png"},              // exact size, PNG before SVG
        {"folder-open", user + "scalable/places/folder-open.svg"}, // nearest size, before the parent theme
        {"document-new", root + "/system/icons/Parent/16x16/actions/document-new.png"},
        {"ardevorz", root + "/system/icons/hicolor/16x16/apps/ardevorz.png"},
        {"unthemed", root + "/system/pixmaps/unthemed.xpm"},
        {"folder-drag-accept", std::nullopt}, // only at scale 2
        {"missing", std::nullopt},
        {"../hicolor/16x16/apps/ardevorz", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::findThemeIcon(c.name, 16), c.file) << c.name;
}

TEST_F(IconTheme, WithoutAConfiguredThemeFallsBackToHicolor)
{
    std::filesystem::remove(root + "/config/gtk-3.0/settings.ini");
    EXPECT_EQ(platform::findThemeIcon("folder", 16), std::nullopt);
    EXPECT_EQ(platform::findThemeIcon("ardevorz", 16), root + "/system/icons/hicolor/16x16/apps/ardevorz.png");
}

} // namespace
