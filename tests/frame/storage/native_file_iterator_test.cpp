#include "frame/storage/native_file_iterator.h"

#include "frame/collect/linked_list.h"
#include "frame/storage/native_file_system.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

void makeFile(const std::string& path, const std::string& bytes = "x")
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every path below folder, relative to it, in the order of the file system's listing.
std::vector<std::string> tree(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(entry.path(), folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(FNFileIterator, ListsEveryEntryInNameOrderWithItsKindSizeAndType)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("iterate");
    makeFile(folder + "/b.txt", "12345");
    makeFile(folder + "/a.WAV");
    makeFile(folder + "/README");
    makeFile(folder + "/.hidden");
    fs::create_directory(folder + "/sub");
    fs::create_directory_symlink(folder + "/sub", folder + "/link");

    const FNPath path(folder.c_str(), FNPath::kFolder);
    FNFileIterator entries(&path, 1);
    ASSERT_NE(entries.current(), nullptr) << "the first entry stands ready before next";
    struct Entry
    {
        const char* name;
        int16_t kind;
        const char* extension;
    } expected[] = {{".hidden", FPath::kFile, "hidden"}, {"README", FPath::kFile, ""}, {"a.WAV", FPath::kFile, "wav"},
                    {"b.txt", FPath::kFile, "txt"},      {"link", FPath::kLink, ""},   {"sub", FPath::kFolder, ""}};
    for (int round = 0; round < 2; ++round)
    {
        for (const Entry& e : expected)
        {
            FPath* entry = entries.next();
            ASSERT_NE(entry, nullptr) << e.name;
            EXPECT_STREQ(entry->name().text(), e.name);
            EXPECT_EQ(entry->kind(), e.kind) << e.name;
            EXPECT_STREQ(entry->fileType()->dosExtension().text(), e.extension) << e.name;
            EXPECT_STREQ(entry->folder().text(), (folder + "/").c_str());
            if (std::string(e.name) == "b.txt")
            {
                EXPECT_EQ(static_cast<FNPath*>(entry)->cachedSize(), 5);
            }
        }
        EXPECT_EQ(entries.next(), nullptr);
        EXPECT_EQ(entries.current(), nullptr);
        entries.rewind();
    }

    FNFileSystem& files = FNFileSystem::instance();
    const FNPath empty((folder + "/sub").c_str(), FNPath::kFolder);
    EXPECT_TRUE(files.isFolderEmpty(empty));
    EXPECT_FALSE(files.isFolderEmpty(path));
    const FNPath missing((folder + "/missing").c_str(), FNPath::kFolder);
    FNFileIterator none(&missing, 0);
    EXPECT_EQ(none.current(), nullptr);
    EXPECT_EQ(none.error(), ENOENT);
    FFileIterator base;
    EXPECT_EQ(base.current(), nullptr);
}

TEST(FNFolderWalker, WalksEachFolderOnceNewestSubfolderFirstWithoutFollowingLinks)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("walk");
    makeFile(folder + "/a/x.txt");
    makeFile(folder + "/a/deep/y.txt");
    makeFile(folder + "/b/z.txt");
    fs::create_directory_symlink(folder, folder + "/loop");

    FNFolderWalker walker(new FNPath(folder.c_str(), FNPath::kFolder));
    const std::vector<std::string> expected = {"a", "b", "loop", "z.txt", "deep", "x.txt", "y.txt"};
    for (int round = 0; round < 2; ++round)
    {
        std::vector<std::string> walked;
        while (FPath* entry = walker.current())
            walked.push_back(entry->name().text());
        EXPECT_EQ(walked, expected);
        EXPECT_TRUE(walker.unreadableFolders().empty());
        walker.restart();
    }

    FNFolderWalker missing(new FNPath((folder + "/missing").c_str(), FNPath::kFolder));
    EXPECT_EQ(missing.current(), nullptr);
}

TEST(FNFileSystemTree, CountsCopiesReplicatesFindsAndRemoves)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("trees");
    FNFileSystem& files = FNFileSystem::instance();
    makeFile(folder + "/src/top.txt", "top");
    makeFile(folder + "/src/one/mid.txt", "mid");
    makeFile(folder + "/src/one/two/low.txt", "low");
    makeFile(folder + "/src/one/top.txt", "inner top");
    fs::create_directory_symlink(folder + "/src/one", folder + "/src/shortcut");
    const FNPath source((folder + "/src").c_str(), FNPath::kFolder);

    EXPECT_EQ(files.countEntries(source, false, true), 5) << "files of every level; a link is an entry, not a folder";
    EXPECT_EQ(files.countEntries(source, true, false), 3);
    EXPECT_EQ(files.countEntries(source, true, true), 5 + 2);
    fs::create_directory(folder + "/empty");
    EXPECT_EQ(files.countEntries(FNPath((folder + "/empty").c_str(), FNPath::kFolder), true, true), 0);

    // Depth 0 copies the top folder's files only; an existing file stays.
    makeFile(folder + "/shallow/top.txt", "already here");
    files.copyFolderContents(source, FNPath((folder + "/shallow").c_str(), FNPath::kFolder), 0);
    EXPECT_EQ(tree(folder + "/shallow"), (std::vector<std::string>{"top.txt"}));
    std::ifstream kept(folder + "/shallow/top.txt");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "already here");

    files.copyFolderContents(source, FNPath((folder + "/full").c_str(), FNPath::kFolder), -1);
    EXPECT_EQ(tree(folder + "/full"),
              (std::vector<std::string>{"one", "one/mid.txt", "one/top.txt", "one/two", "one/two/low.txt", "top.txt"}));

    EXPECT_TRUE(files.replicateFolderTree(source, FNPath((folder + "/shape").c_str(), FNPath::kFolder)));
    EXPECT_EQ(tree(folder + "/shape"), (std::vector<std::string>{"one", "one/two"}));

    CmLinkedList found;
    found.setOwnership(CmContainer::kOwned);
    EXPECT_FALSE(files.findFiles("top.txt", source, found));
    ASSERT_EQ(found.count(), 2) << "the link is not searched";
    CmStringValue first, second;
    static_cast<FPath*>(found.at(0))->getFullPath(first);
    static_cast<FPath*>(found.at(1))->getFullPath(second);
    EXPECT_EQ(std::string(first.text()), folder + "/src/top.txt");
    EXPECT_EQ(std::string(second.text()), folder + "/src/one/top.txt");

    // Empty subfolders go; a file makes the answer false; the folder itself stays.
    fs::create_directories(folder + "/prune/a/b");
    fs::create_directories(folder + "/prune/c");
    const FNPath prune((folder + "/prune").c_str(), FNPath::kFolder);
    EXPECT_TRUE(files.removeEmptySubfolders(prune));
    EXPECT_TRUE(fs::is_empty(folder + "/prune"));
    fs::create_directories(folder + "/prune/d");
    makeFile(folder + "/prune/file.txt");
    EXPECT_FALSE(files.removeEmptySubfolders(prune));
    EXPECT_EQ(tree(folder + "/prune"), (std::vector<std::string>{"file.txt"}));

    // Removing a tree removes links, never what they point to.
    EXPECT_TRUE(files.removeFolder(source, true));
    EXPECT_FALSE(fs::exists(folder + "/src"));
    EXPECT_TRUE(fs::exists(folder + "/full/one/mid.txt"));
}

} // namespace
