#include "frame/collect/preset_pool.h"

#include "frame/base/binary_archive.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "platform/shell/folders.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Each test gets its own settings and program folders.
class PresetPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        const std::string id = std::to_string(++counter);
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        previousConfig_ = previous ? previous : "";
        config_ = ardevorz::testing::TestEnvironment::makeFolder("pool-config-" + id);
        program_ = ardevorz::testing::TestEnvironment::makeFolder("pool-program-" + id);
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        platform::setProgramFolderForTesting(program_);
    }
    void TearDown() override
    {
        setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
        platform::setProgramFolderForTesting("");
    }

    static FNPath folder(const fs::path& path) { return FNPath((path.string() + "/").c_str(), FPath::kFolder); }
    fs::path userPresets() const
    {
        CmStringValue text;
        FNPath("Presets", FNPath::kSettingsFolder, FPath::kFolder, nullptr, true).getFullPath(text);
        return fs::path(text.text());
    }

    std::string previousConfig_;
    std::string config_;
    std::string program_;
};

// A stored object that always saves itself.
FNPath* payload()
{
    return new FNPath("/presets/payload.bin", FPath::kFile);
}

bool passesXmllint(const fs::path& file)
{
    const std::string command = "xmllint --noout '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace

TEST_F(PresetPoolTest, ListsByNameAndKind)
{
    FPresetPool pool;
    FPresetList* quantize = pool.getPresetList("Quantize", 0);
    EXPECT_EQ(pool.getPresetList("Quantize", 0), quantize);
    EXPECT_EQ(pool.getPresetList("Quantize", 1), quantize) << "the first match wins whatever its class";
    EXPECT_EQ(pool.getPresetList("KeyCommands", 1)->storageKind(), 1);
    EXPECT_EQ(pool.getPresetList("../KeyCommands", 2), nullptr);
}

TEST_F(PresetPoolTest, FolderListIsSharedWhileInUse)
{
    FPresetPool& pool = FPresetPool::instance();
    FPresetList* list = pool.getPresetList("Logical Edit", 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pool.getPresetList("Logical Edit", 2), list);
    EXPECT_EQ(list->refCount(), 2);
    list->removeUser();
    EXPECT_EQ(pool.fileLists().count(), 1);
    list->removeUser();
    EXPECT_EQ(pool.fileLists().count(), 0);
    fs::create_directories(userPresets() / "Logical Edit");
    std::ofstream(userPresets() / "Logical Edit" / "Found.xml") << "<x/>";
    FPresetList* again = pool.getPresetList("Logical Edit", 2);
    EXPECT_EQ(again->count(), 1) << "a new list scans the folder";
    again->removeUser();
}

TEST_F(PresetPoolTest, SaveAndLoadRoundTrip)
{
    const fs::path target = fs::path(config_) / "out";
    {
        FPresetPool pool;
        FPresetList* quantize = pool.getPresetList("Quantize", 0);
        quantize->addPreset(payload(), "Straight", true, -1);
        quantize->addPreset(payload(), "Factory", false, -1);
        quantize->newSubList("Swing")->addPreset(payload(), "8th", true, -1);
        FPresetList* own = pool.getPresetList("Configurations", 1);
        own->addPreset(payload(), "Studio", true, -1);
        pool.getPresetList("Factory Only", 1)->addPreset(payload(), "Fixed", false, -1);
        fs::create_directories(target);
        std::ofstream(target / "Factory Only.pxml") << "stale";
        EXPECT_TRUE(pool.saveTo(folder(target)));
    }
    ASSERT_TRUE(fs::exists(target / "RAMPresets.xml"));
    ASSERT_TRUE(fs::exists(target / "Configurations.pxml"));
    EXPECT_FALSE(fs::exists(target / "Factory Only.pxml")) << "a list with nothing to save leaves no file";
    EXPECT_TRUE(passesXmllint(target / "RAMPresets.xml"));
    EXPECT_TRUE(passesXmllint(target / "Configurations.pxml"));

    FPresetPool pool;
    FPresetList* quantize = pool.getPresetList("Quantize", 0);
    quantize->newSubList("Swing")->addPreset(payload(), "Triplet", true, -1);
    ASSERT_TRUE(pool.loadFrom(folder(target)));
    ASSERT_EQ(quantize->count(), 1);
    EXPECT_STREQ(quantize->nameAt(0), "Straight");
    ASSERT_EQ(quantize->subListCount(), 1) << "a stored sub-list merges with the program's own";
    EXPECT_EQ(quantize->subListAt(0)->count(), 2);
    FPresetList* own = pool.getOwnList("Configurations", true);
    EXPECT_EQ(own->storageKind(), 1);
    ASSERT_EQ(own->count(), 1);
    EXPECT_STREQ(own->nameAt(0), "Studio");
    EXPECT_FALSE(pool.loadFrom(folder(fs::path(config_) / "missing")));
}

TEST_F(PresetPoolTest, UnreadablePoolFileIsSetAsideBeforeSaving)
{
    const fs::path target = fs::path(config_) / "broken";
    fs::create_directories(target);
    std::ofstream(target / "RAMPresets.xml") << "<Presets><unclosed";
    FPresetPool pool;
    EXPECT_TRUE(pool.loadFrom(folder(target)));
    pool.getPresetList("Quantize", 0)->addPreset(payload(), "New", true, -1);
    pool.saveTo(folder(target));
    EXPECT_TRUE(fs::exists(target / "RAMPresets.xml.unreadable"));
    EXPECT_TRUE(passesXmllint(target / "RAMPresets.xml"));
}

TEST_F(PresetPoolTest, FirstStartCopiesTheProgramPresets)
{
    {
        FPresetPool shipped;
        shipped.getPresetList("Quantize", 0)->addPreset(payload(), "Shipped", true, -1);
        shipped.saveTo(folder(fs::path(program_) / "Presets"));
    }
    fs::create_directories(fs::path(program_) / "Presets" / "Logical Edit");
    std::ofstream(fs::path(program_) / "Presets" / "Logical Edit" / "Mute.xml") << "<x/>";
    fs::remove_all(userPresets());

    FPresetPool pool;
    pool.loadPresets();
    EXPECT_TRUE(fs::exists(userPresets() / "RAMPresets.xml"));
    EXPECT_TRUE(fs::exists(userPresets() / "Logical Edit" / "Mute.xml"));
    ASSERT_EQ(pool.getPresetList("Quantize", 0)->count(), 1);
}

TEST_F(PresetPoolTest, ImportsTheOlderBinaryFileOnce)
{
    const fs::path binary = fs::path(program_) / "Presets2.bin";
    {
        FNFileSystem& files = FNFileSystem::instance();
        FFileStream* stream = files.createStream(FNPath(binary.c_str(), FPath::kFile), FNFileSystem::kWrite);
        ASSERT_NE(stream, nullptr);
        {
            FBinaryArchive archive(*stream, true);
            auto* list = new FPresetList("Quantize");
            list->addPreset(payload(), "Imported", true, -1);
            stream->writeInt16(1);
            stream->writeInt32(1);
            archive.writeObject(list, true);
            list->release();
        }
        files.closeStream(stream);
    }
    fs::remove_all(userPresets());
    FPresetPool pool;
    pool.loadPresets();
    EXPECT_FALSE(fs::exists(binary));
    FPresetList* quantize = pool.getPresetList("Quantize", 0);
    ASSERT_EQ(quantize->count(), 1);
    EXPECT_STREQ(quantize->nameAt(0), "Imported");
    pool.savePresets();
    EXPECT_TRUE(fs::exists(userPresets() / "RAMPresets.xml"));
}
