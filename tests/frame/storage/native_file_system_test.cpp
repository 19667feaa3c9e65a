#include "frame/storage/native_file_system.h"

#include "frame/storage/file_stream.h"
#include "frame/storage/native_path.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(FNFileSystem, StreamsWriteSeekAndReadAFile)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("streams");
    FNFileSystem& files = FNFileSystem::instance();
    const FNPath path((folder + "/data.raw").c_str(), FNPath::kFile);
    FFileStream* stream = files.createStream(path, FNFileSystem::kRead);
    ASSERT_NE(stream, nullptr);
    char bytes[100] = {};
    for (int i = 0; i < 100; ++i)
        bytes[i] = char(i);
    EXPECT_EQ(stream->write(bytes, 100), 100);
    EXPECT_EQ(stream->seek(-16, 2), 84);
    char read[4] = {};
    EXPECT_EQ(stream->read(read, 4), 4);
    EXPECT_EQ(read[0], 84);
    EXPECT_EQ(stream->size(), 100);
    int32_t error = -1;
    EXPECT_TRUE(files.closeStream(stream, &error));
    EXPECT_EQ(error, 0);

    stream = files.openStream(path, FNFileSystem::kRead);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->write(bytes, 1), 0) << "opened for reading only";
    EXPECT_NE(stream->lastError(), 0);
    files.closeStream(stream);

    EXPECT_TRUE(files.exists(path));
    EXPECT_TRUE(files.deleteFile(path));
    EXPECT_FALSE(files.exists(path));
    EXPECT_TRUE(files.deleteFile(path)) << "a file that is gone counts as deleted";
    CmStringValue text;
    EXPECT_EQ(files.openStream(path, FNFileSystem::kRead, &error, &text), nullptr);
    EXPECT_EQ(error, -2002);
    EXPECT_STREQ(text.text(), "An unexpected error occurred. The system's description is: No such file or directory");
}

TEST(FNFileSystem, OnlyAbsolutePathsOfRegularFilesOpen)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("kinds");
    FNFileSystem& files = FNFileSystem::instance();
    EXPECT_EQ(files.openStream(FNPath(folder.c_str(), FNPath::kFile), FNFileSystem::kRead), nullptr);
    EXPECT_EQ(files.createStream(FNPath("relative.bin", FNPath::kFile), FNFileSystem::kWrite), nullptr);
    EXPECT_FALSE(std::filesystem::exists("relative.bin"));
}

TEST(FNFileSystem, SafeSaveReplacesTheFileOnlyWhenEveryWriteSucceeded)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("safe");
    const std::string target = folder + "/settings.bin";
    std::ofstream(target) << "old";
    FNFileSystem& files = FNFileSystem::instance();
    const FNPath path(target.c_str(), FNPath::kFile);

    struct Case
    {
        const char* name;
        bool keep;
        int32_t recordedError;
        bool placed;
    } cases[] = {
        {"refused by the caller", false, 0, false},
        {"a write failed", true, ENOSPC, false},
        {"complete", true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FFileStream* stream = files.createSafeStream(path);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->write("new", 3), 3);
        stream->setError(c.recordedError);
        EXPECT_EQ(contentsOf(target), "old") << "nothing changes before the commit";
        EXPECT_EQ(files.commitStream(stream, c.keep), c.placed);
        EXPECT_EQ(contentsOf(target), c.placed ? "new" : "old");
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++entries;
        EXPECT_EQ(entries, 1);
    }
}

TEST(FNPath, SpecialFoldersAndExtensions)
{
    FNPath settings("Keys", FNPath::kSettingsFolder, FNPath::kFile, "Sub", true);
    CmStringValue folder;
    settings.getFolder(folder);
    const std::string text = folder.text();
    EXPECT_EQ(text.rfind(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quenvar/", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 5), "/Sub/");
    EXPECT_TRUE(std::filesystem::is_directory(text));

    struct Case
    {
        const char* name;
        bool replace;
        const char* expected;
    } cases[] = {
        {"take.wav", false, "take.wav.bin"},
        {"take.wav", true, "take.bin"},
        {"archive.backup7", true, "archive.bin"},
        {"my file.a b", true, "my file.bin"},
    };
    for (const Case& c : cases)
    {
        FNPath path(c.name, FNPath::kFile);
        path.setFileType(FFileType("Quenvar BIN File", "DATA", "bin", "bin"));
        path.setExtension(c.replace);
        EXPECT_STREQ(path.name().text(), c.expected);
    }
    FNPath longName(std::string(300, 'x').c_str(), FNPath::kFile);
    longName.setFileType(FFileType(nullptr, nullptr, "bin"));
    longName.setExtension(false);
    EXPECT_EQ(longName.name().length(), 255);
}

} // namespace
