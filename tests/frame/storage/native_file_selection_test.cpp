#include "frame/collect/default_pool.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/registry.h"
#include "frame/storage/native_file_system.h"
#include "platform/registry/registry.h"
#include "tests/frame/storage/file_selector_double.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using ardevorz::testing::TestEnvironment;

std::string fullText(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

// The program's default pool over a registry of this test's own.
class FileSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::makeFolder(
            "select-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder + "/registry");
        ::setenv("ARDEVORZ_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
        platform::closeRegistry();
        FDefaultPool& pool = FDefaultPool::instance();
        ASSERT_TRUE(pool.open("Defaults", "SelectionTest", 1));
        pool.restoreAll();
    }
    void TearDown() override
    {
        FDefaultPool::instance().removeGroup("Default Paths", 0);
        platform::closeRegistry();
        ::unsetenv("ARDEVORZ_REGISTRY_DIR");
        FNFileSystem::instance().lastFolder() = FNPath();
    }

    std::string folder;
    ScriptedFileSelector selector;
};

TEST_F(FileSelection, AFileTypeRemembersTheFolderOfTheFileChosenForIt)
{
    FNFileSystem& files = FNFileSystem::instance();
    fs::create_directories(folder + "/Audio");
    const FFileType wave("Wave File", "WAVE", "wav", "wav");
    selector.answer({folder + "/Audio/take1.wav"});
    selector.answer({folder + "/Audio/take2.wav"});

    FNPath* chosen = files.selectFileToOpen("Import", wave, nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(fullText(*chosen), folder + "/Audio/take1.wav");
    EXPECT_EQ(chosen->refCount(), 1) << "a reference of the caller's own";
    chosen->release();
    ASSERT_EQ(selector.runs.size(), 1u);
    EXPECT_EQ(selector.runs[0].mode, UFileSelector::kOpenFile);
    EXPECT_EQ(selector.runs[0].startFolder, "");
    EXPECT_EQ(selector.runs[0].typeCount, 1);
    EXPECT_STREQ(FDefaultPool::instance().getString("Default Paths", "Default Path for \".wav\" Files"),
                 (folder + "/Audio").c_str());

    chosen = files.selectFileToSave("Export", wave, nullptr);
    ASSERT_NE(chosen, nullptr);
    chosen->release();
    EXPECT_EQ(selector.runs[1].mode, UFileSelector::kSaveFile);
    EXPECT_EQ(selector.runs[1].startFolder, folder + "/Audio") << "the next selection for the type starts there";

    // A cancel answers null and remembers nothing new.
    EXPECT_EQ(files.selectFileToOpen("Import", wave, nullptr), nullptr);
    EXPECT_STREQ(FDefaultPool::instance().getString("Default Paths", "Default Path for \".wav\" Files"),
                 (folder + "/Audio").c_str());
}

TEST_F(FileSelection, ACallerFolderTakesTheChoiceAndSeveralFilesAreSharedInTheResult)
{
    FNFileSystem& files = FNFileSystem::instance();
    const FFileType midi("MIDI File", "Midi", "mid", "midi");
    CmLinkedList types;
    types.setOwnership(CmContainer::kBorrowed);
    types.add(const_cast<FFileType*>(&midi));
    FNPath start((folder + "/start").c_str(), FPath::kFolder);
    selector.answer({folder + "/songs/a.mid", folder + "/songs/b.mid", folder + "/other/c.mid"});

    CmLinkedList result;
    EXPECT_EQ(files.selectFilesToOpen("Open", result, &types, 0, &start), 3);
    EXPECT_EQ(result.ownership(), CmContainer::kShared);
    ASSERT_EQ(result.count(), 3);
    EXPECT_EQ(result.at(0)->refCount(), 1) << "the list's own, the selector's is gone";
    EXPECT_EQ(fullText(start), folder + "/songs");
    const char* typeFolder = FDefaultPool::instance().getString("Default Paths", "Default Path for \".mid\" Files");
    EXPECT_TRUE(!typeFolder || !*typeFolder) << "with a caller folder the type's key is not written";
    EXPECT_EQ(selector.runs[0].startFolder, folder + "/start");
    result.removeAll();

    // The flag byte of a save; a list without a type at the index forms no key but still runs.
    uint8_t flag = 0;
    selector.answer({folder + "/x.mid"}, 7);
    FNPath* chosen = files.selectFileToSave("Save", &types, 3, nullptr, &flag);
    ASSERT_NE(chosen, nullptr);
    chosen->release();
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(selector.runs[1].typeIndex, 3);
}

TEST_F(FileSelection, FoldersStartInTheLastOneAlsoAfterTheDefaultsWereSavedAndLoaded)
{
    FNFileSystem& files = FNFileSystem::instance();
    ASSERT_TRUE(FNFileSystem::rememberLastFolder());
    fs::create_directories(folder + "/exists");
    selector.answer({folder + "/missing"});
    selector.answer({folder + "/exists"});
    selector.answer({folder + "/made/here"});

    EXPECT_EQ(files.selectExistingFolder("Choose", nullptr), nullptr) << "a folder that does not exist";
    EXPECT_TRUE(files.lastFolder().name().isEmpty()) << "nothing remembered";
    FPath* chosen = files.selectExistingFolder("Choose", nullptr);
    ASSERT_NE(chosen, nullptr);
    chosen->release();
    EXPECT_EQ(fullText(files.lastFolder()), folder + "/exists");
    chosen = files.selectFolder("Choose", nullptr);
    ASSERT_NE(chosen, nullptr) << "a folder that can be made";
    chosen->release();
    EXPECT_TRUE(fs::is_directory(folder + "/made/here"));
    EXPECT_EQ(selector.runs[2].mode, UFileSelector::kFolder);
    EXPECT_EQ(selector.runs[2].startFolder, folder + "/exists");

    // Saved into the store, forgotten, loaded again.
    FDefaultPool& pool = FDefaultPool::instance();
    ASSERT_TRUE(pool.saveAll(true));
    CmStringValue stored;
    EXPECT_TRUE(FRegistry::instance().getString(
        FRegistry::kCurrentUser,
        FRegistry::valuePath("Software\\Quenvar\\SelectionTest\\Defaults(1)\\Default Paths", "Global Default"),
        stored));
    EXPECT_EQ(std::string(stored.text()), folder + "/made/here");
    files.lastFolder() = FNPath();
    pool.restoreAll();
    EXPECT_EQ(fullText(files.lastFolder()), folder + "/made/here");
}

TEST_F(FileSelection, DefaultPathsKeepTheTextAndLoadingKeepsKindAndFlags)
{
    FNPath path("/data/Music/x.wav", FPath::kFile);
    path.setFileType(FFileType("Wave File", "WAVE", "wav"));
    path.storeAsDefault("");
    path.storeAsDefault("Song");
    FNPath other("/elsewhere/y.mid", FPath::kFolder);
    other.setFlags(1);
    other.setFileType(FFileType("MIDI File", "Midi", "mid"));
    EXPECT_FALSE(other.loadDefault("No Such Key"));
    EXPECT_EQ(fullText(other), "/elsewhere/y.mid");
    ASSERT_TRUE(other.loadDefault("Song"));
    EXPECT_EQ(fullText(other), "/data/Music/x.wav");
    EXPECT_TRUE(other.isFolder());
    EXPECT_FALSE(other.isFlagClear());
    EXPECT_STREQ(other.fileType()->description.text(), "Directory") << "the type is worked out again";
}

} // namespace
