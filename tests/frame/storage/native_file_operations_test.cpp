#include "frame/storage/native_file_system.h"

#include "frame/base/string.h"
#include "frame/storage/native_path.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string makeFile(const std::string& folder, const std::string& name, size_t size)
{
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
}

TEST(FNFileSystem, SizesAndTheirText)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("sizes");
    FNFileSystem& files = FNFileSystem::instance();
    struct Case
    {
        size_t size;
        int32_t unit;
        const char* text;
    } cases[] = {
        {500, 0, "0.500 Bytes"}, {5000000, 0, "4.768 MB"}, {1234, 1, "1.234 Bytes"}, {5000000, 2, "4882.812 KB"}};
    for (const auto& c : cases)
    {
        const FNPath path(makeFile(folder, "f" + std::to_string(c.size), c.size).c_str(), FNPath::kFile);
        CmStringValue text;
        ASSERT_TRUE(files.formatFileSize(path, text, c.unit));
        EXPECT_STREQ(text.text(), c.text);
        EXPECT_EQ(files.getFileInfo(path), int32_t(c.size));
    }
    CmStringValue unchanged("keep");
    EXPECT_FALSE(files.formatFileSize(FNPath(makeFile(folder, "empty", 0).c_str(), FNPath::kFile), unchanged, 0));
    EXPECT_STREQ(unchanged.text(), "keep");

    // A sparse file of 5 GB: the size saturates instead of wrapping, the text is right.
    const std::string big = folder + "/big";
    {
        std::ofstream(big, std::ios::binary);
    }
    std::filesystem::resize_file(big, 5ull << 30);
    const FNPath bigPath(big.c_str(), FNPath::kFile);
    EXPECT_EQ(files.getFileInfo(bigPath), INT32_MAX);
    CmStringValue text;
    ASSERT_TRUE(files.formatFileSize(bigPath, text, 0));
    EXPECT_STREQ(text.text(), "5.000 GB");

    int64_t free = -1, total = -1;
    EXPECT_TRUE(files.freeSpace(bigPath, free, &total));
    EXPECT_GE(free, 0);
    EXPECT_GT(total, 0);
}

TEST(FNFileSystem, ValidNames)
{
    struct Case
    {
        std::string name;
        bool changed;
        std::string result;
    } cases[] = {
        {"a:b|c", true, "a_b_c"},
        {"x/y\\z*?<>\"", true, "x_y_z_____"},
        {"plain name.wav", false, "plain name.wav"},
        {std::string(300, 'n'), true, std::string(255, 'n')},
    };
    for (const auto& c : cases)
    {
        CmStringValue name(c.name.c_str());
        EXPECT_EQ(FNFileSystem::instance().isValidName(name), c.changed) << c.name;
        EXPECT_EQ(std::string(name.text()), c.result);
    }
}

TEST(FNFileSystem, FoldersAndPermissions)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("folders");
    FNFileSystem& files = FNFileSystem::instance();
    FNPath deep((folder + "/a/b/c").c_str(), FNPath::kFolder);
    EXPECT_TRUE(files.createFolder(deep));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/a/b/c"));
    FNPath fileInside((folder + "/x/y/file.txt").c_str(), FNPath::kFile);
    EXPECT_TRUE(files.createFolder(fileInside));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/x/y"));
    FNPath asFile((folder + "/a").c_str(), FNPath::kFile);
    EXPECT_TRUE(files.folderExists(asFile));
    EXPECT_TRUE(asFile.isFolder());

    const FNPath file(makeFile(folder, "locked", 4).c_str(), FNPath::kFile);
    EXPECT_TRUE(files.setWritable(file, false));
    EXPECT_FALSE(files.setWritable(file, false));
    EXPECT_EQ(std::filesystem::status(folder + "/locked").permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_TRUE(files.setWritable(file, true));
}

TEST(FNFileSystem, TrashKeepsTheFileAndItsRecord)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("trash");
    FNFileSystem& files = FNFileSystem::instance();
    const std::string data = std::getenv("XDG_DATA_HOME");
    for (int round = 0; round < 2; ++round)
    {
        const FNPath path(makeFile(folder, "take 1.wav", 3).c_str(), FNPath::kFile);
        ASSERT_TRUE(files.moveToTrash(path));
        EXPECT_FALSE(std::filesystem::exists(folder + "/take 1.wav"));
    }
    EXPECT_TRUE(std::filesystem::exists(data + "/Trash/files/take 1.wav"));
    EXPECT_TRUE(std::filesystem::exists(data + "/Trash/files/take 1.wav.2"));
    std::ifstream record(data + "/Trash/info/take 1.wav.trashinfo");
    const std::string text((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("[Trash Info]\nPath=", 0), 0u) << text;
    EXPECT_NE(text.find("/take%201.wav\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDeletionDate="), std::string::npos) << text;
    EXPECT_FALSE(files.moveToTrash(FNPath((folder + "/missing").c_str(), FNPath::kFile)));
}

TEST(FNFileSystem, FilesOfAnotherFileSystemGoToItsOwnTrash)
{
    // /dev/shm is a file system of its own on most systems; the test needs one other than the data folder's.
    struct stat shared, data;
    if (::stat("/dev/shm", &shared) != 0 || ::access("/dev/shm", W_OK) != 0 ||
        ::stat(std::getenv("XDG_DATA_HOME"), &data) != 0 || shared.st_dev == data.st_dev)
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    char pattern[] = "/dev/shm/ardevorz-trash-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
    const bool trashExisted = std::filesystem::exists(trash);
    const FNPath path(makeFile(folder, "other.bin", 3).c_str(), FNPath::kFile);
    ASSERT_TRUE(FNFileSystem::instance().moveToTrash(path));
    const std::string entry = folder.substr(folder.rfind('/') + 1);
    EXPECT_FALSE(std::filesystem::exists(folder + "/other.bin"));
    EXPECT_TRUE(std::filesystem::exists(trash + "/files/other.bin") ||
                std::filesystem::exists(trash + "/files/other.bin.2"));
    // Only what this test put there goes again.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!trashExisted)
        std::filesystem::remove_all(trash, ignored);
}

} // namespace
