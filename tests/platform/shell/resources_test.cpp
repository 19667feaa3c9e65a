#include "platform/shell/resources.h"

#include "platform/shell/folders.h"
#include "tests/support/test_environment.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

using platform::ResourceType;

std::string sha256sum(const std::string& file)
{
    std::string output;
    if (FILE* pipe = ::popen(("sha256sum '" + file + "'").c_str(), "r"))
    {
        char buffer[128];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        ::pclose(pipe);
    }
    return output.substr(0, 64);
}

TEST(Resources, AreTheirSourceFilesByteForByte)
{
    // The build lays the resource folder beside the program as well; the copy there is the source to compare with.
    const std::filesystem::path builtin = std::filesystem::path(platform::programFile()).parent_path() / "builtin";
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("resources");
    const struct
    {
        ResourceType type;
        int id;
        const char* source;
    } cases[] = {
        {ResourceType::Icon, 1, "icon/1.png"},
        {ResourceType::Bitmap, 1000, "bitmap/1000.png"},
        {ResourceType::Bitmap, 1001, "bitmap/1001.png"},
    };
    for (const auto& c : cases)
    {
        const auto bytes = platform::findResource(c.type, c.id);
        ASSERT_FALSE(bytes.empty()) << c.source;
        const std::string copy = folder + "/" + std::to_string(c.id);
        std::ofstream(copy, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::string expected = sha256sum((builtin / c.source).string());
        ASSERT_EQ(expected.size(), 64u) << c.source;
        EXPECT_EQ(sha256sum(copy), expected) << c.source;
    }
}

TEST(Resources, UnknownOnesAreEmpty)
{
    EXPECT_TRUE(platform::findResource(ResourceType::Bitmap, 1).empty()); // the number of an icon, not a bitmap
    EXPECT_TRUE(platform::findResource(ResourceType::Icon, 999999).empty());
    EXPECT_TRUE(platform::findResource(ResourceType::Cursor, -1).empty());
}

} // namespace
