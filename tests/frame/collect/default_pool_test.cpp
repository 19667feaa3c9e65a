#include "frame/collect/default_pool.h"

#include "frame/base/archive.h"
#include "frame/base/class_registry.h"
#include "frame/collect/registry.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/stream.h"
#include "platform/registry/registry.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <string>

// An object saved as a whole between runs.
class TestSavedWindow : public CmObject
{
    FCLASS_DECLARE(TestSavedWindow)
public:
    int32_t left = 0;
    std::string payload;

    bool load(FArchive& archive) override
    {
        CmStringValue text;
        if (!archive.stream().readInt32(left) || !archive.readString(text))
            return false;
        payload = text.text();
        return true;
    }
    bool store(FArchive& archive) const override
    {
        return archive.stream().writeInt32(left) && archive.writeString(CmStringValue(payload.c_str()));
    }
};
FCLASS_DEFINE(TestSavedWindow, CmObject, 0)

namespace
{

using ardevorz::testing::TestEnvironment;

constexpr int32_t kUser = FRegistry::kCurrentUser;
constexpr const char* kTree = "Software\\Quenvar\\PoolTest\\Defaults(12)";

// Counts every value read, by key and value name.
class CountingRegistry : public FRegistry
{
public:
    int32_t query(int32_t root, const FNPath& path, void* buffer, int32_t size, int32_t kind) override
    {
        CmStringValue folder;
        path.getFolder(folder);
        ++reads[std::string(folder.text()) + "|" + path.name().text()];
        ++total;
        return FRegistry::query(root, path, buffer, size, kind);
    }
    std::map<std::string, int> reads;
    int total = 0;
};

int loadHookCalls = 0;
int saveHookCalls = 0;

class DefaultPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registryFolder = TestEnvironment::makeFolder(
            "pool-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ::setenv("ARDEVORZ_REGISTRY_DIR", registryFolder.c_str(), 1);
        platform::closeRegistry();
        platform::setRegistryValueSizeLimit(size_t(1) << 20);
        previous = FRegistry::setInstance(&counting);
        loadHookCalls = saveHookCalls = 0;
    }
    void TearDown() override
    {
        FRegistry::setInstance(previous);
        platform::setRegistryValueSizeLimit(size_t(1) << 20);
        platform::closeRegistry();
        ::unsetenv("ARDEVORZ_REGISTRY_DIR");
    }

    std::string text(const char* key, const char* name)
    {
        CmStringValue out;
        const FNPath path = name ? FRegistry::valuePath(key, name) : FRegistry::keyPath(key);
        return FRegistry::instance().getString(kUser, path, out) ? out.text() : "<missing>";
    }
    std::string group(const char* name) { return std::string(kTree) + "\\" + name; }
    void store(const char* key, const char* name, const char* value)
    {
        const FNPath path = name ? FRegistry::valuePath(key, name) : FRegistry::keyPath(key);
        ASSERT_TRUE(FRegistry::instance().setString(kUser, path, value));
    }

    CountingRegistry counting;
    FRegistry* previous = nullptr;
    std::string registryFolder;
};

TEST_F(DefaultPool, FirstRunReadsNothingAndTheFirstSaveWritesTheTree)
{
    FDefaultPool pool;
    ASSERT_TRUE(pool.open("Defaults", "PoolTest", 12));
    EXPECT_TRUE(pool.nothingStored());
    const int readsAtOpen = counting.total;
    pool.addLoadHook([] { ++loadHookCalls; });
    pool.addSaveHook([] { ++saveHookCalls; });
    TestSavedWindow window;
    window.left = 40;
    pool.addAutoSaver(&window, 2, false, "Window");

    FDefaults* columns = pool.getDefaults("Columns", 0, true);
    ASSERT_NE(columns, nullptr);
    int32_t width = 7;
    EXPECT_FALSE(columns->getInt32("Width", width));
    EXPECT_EQ(width, 7);
    EXPECT_TRUE(columns->isEmpty());
    EXPECT_TRUE(columns->defineInt("Width", 640));
    EXPECT_TRUE(pool.setFloat("Columns", "Zoom", 0.0000004));
    EXPECT_TRUE(pool.setString("Columns", "Skin", "dark"));
    EXPECT_NE(pool.getDefaults("Unused", 0, true), nullptr);

    EXPECT_FALSE(pool.saveAll(true)); // before restoreAll
    EXPECT_TRUE(pool.restoreAll());
    EXPECT_EQ(loadHookCalls, 1);
    EXPECT_EQ(window.left, 40); // nothing restored
    EXPECT_EQ(counting.total, readsAtOpen);

    EXPECT_TRUE(pool.saveAll(true));
    EXPECT_EQ(saveHookCalls, 1);
    EXPECT_EQ(text("Software\\Quenvar\\PoolTest", "DefVersion"), "12");
    EXPECT_EQ(text(kTree, nullptr), "12");
    EXPECT_EQ(text(group("Columns").c_str(), nullptr), "0");
    EXPECT_EQ(text(group("Columns").c_str(), "Width"), "640");
    EXPECT_EQ(text(group("Columns").c_str(), "Zoom"), "0.000000");
    EXPECT_EQ(text(group("Columns").c_str(), "Skin"), "dark");
    EXPECT_EQ(FRegistry::instance().subkeyCount(kUser, FRegistry::keyPath(kTree)), 2); // Columns, AutoSavers
    uint8_t bytes[64];
    EXPECT_GT(FRegistry::instance().queryBinary(
                  kUser, FRegistry::valuePath((std::string(kTree) + "\\AutoSavers").c_str(), "Window2"), bytes,
                  sizeof(bytes)),
              0);

    pool.clear();
    EXPECT_EQ(pool.getDefaults("Columns", 0, true), nullptr);
    EXPECT_FALSE(pool.setInt("Columns", "Width", 1));
}

TEST_F(DefaultPool, LaterRunsReadEachStoredValueOnce)
{
    {
        FDefaultPool first;
        first.open("Defaults", "PoolTest", 12);
        first.restoreAll();
        FDefaults* columns = first.getDefaults("Columns", 1, true);
        columns->setInt("Width", 640);
        columns->setString("Skin", "dark");
        columns->setFloat("Zoom", 0.0000004);
        columns->setObject("Folder", new CmString("/home/music"));
        columns->setObject("Gone", new CmString("x"));
        ASSERT_TRUE(first.saveAll(false));
    }
    FDefaultPool pool;
    ASSERT_TRUE(pool.open("Defaults", "PoolTest", 12));
    EXPECT_EQ(pool.root().text(), std::string(kTree) + "\\");
    pool.restoreAll();
    FDefaults* columns = pool.getDefaults("Columns", 1, true);
    EXPECT_FALSE(columns->isEmpty());
    EXPECT_FALSE(columns->defineInt("Width", 1));
    EXPECT_EQ(columns->getInt("Width"), 640);
    EXPECT_EQ(columns->getInt("Width"), 640);
    EXPECT_EQ(counting.reads[group("Columns") + "\\|Width"], 1);

    EXPECT_STREQ(columns->getString("Skin"), "dark");
    int32_t number = 5;
    EXPECT_TRUE(columns->getInt32("Skin", number)); // a string entry
    EXPECT_EQ(number, 0);
    EXPECT_EQ(columns->getString("Width"), nullptr);
    EXPECT_EQ(columns->getFloat("Zoom"), 0.0);

    // Missing values are looked up once as well.
    EXPECT_EQ(columns->getString("Nothing"), nullptr);
    EXPECT_EQ(columns->getString("Nothing"), nullptr);
    EXPECT_LE(counting.reads[group("Columns") + "\\|Nothing"], 1);

    CmObject* folder = columns->getObject("Folder", "CmString");
    ASSERT_NE(folder, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(folder)->value.text(), "/home/music");
    EXPECT_EQ(columns->getObject("Folder", "FNPath"), nullptr); // another kind
    EXPECT_EQ(columns->getObject("Skin", nullptr), nullptr);

    ASSERT_NE(columns->getObject("Gone", nullptr), nullptr);
    EXPECT_TRUE(columns->setObject("Gone", nullptr));
    EXPECT_EQ(columns->findEntry("Gone"), nullptr);
    uint8_t bytes[256];
    EXPECT_EQ(FRegistry::instance().queryBinary(kUser, FRegistry::valuePath(group("Columns").c_str(), "Gone"), bytes,
                                                sizeof(bytes)),
              0);

    // A group whose stored key holds only its version counts as empty.
    store(group("Bare").c_str(), nullptr, "0");
    EXPECT_TRUE(pool.getDefaults("Bare", 0, true)->isEmpty());
}

TEST_F(DefaultPool, SaveThatCannotCommitAnswersFalse)
{
    FDefaultPool pool;
    pool.open("Defaults", "PoolTest", 12);
    pool.restoreAll();
    pool.setInt("Columns", "Width", 640);

    // Another program reading the store keeps the commit from taking it (for the store's bounded wait).
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open((registryFolder + "/user.registry").c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM keys;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(pool.saveAll(false));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(text(group("Columns").c_str(), "Width"), "<missing>");

    EXPECT_TRUE(pool.saveAll(false));
    EXPECT_EQ(text(group("Columns").c_str(), "Width"), "640");
}

TEST_F(DefaultPool, VersionsOfTreesAndGroups)
{
    const std::string oldTree = "Software\\Quenvar\\PoolTest\\Defaults(11)";
    store(oldTree.c_str(), nullptr, "11");
    struct Case
    {
        const char* stored; // null: no tree
        bool opens;
        bool treeKept;
    };
    for (const Case& c :
         {Case{nullptr, true, false}, Case{"12", true, true}, Case{"13", false, false}, Case{"abc", false, false}})
    {
        FRegistry::instance().deleteKey(kUser, FRegistry::keyPath(kTree));
        if (c.stored)
        {
            store(kTree, nullptr, c.stored);
            store(group("G").c_str(), "v", "1");
        }
        FDefaultPool pool;
        EXPECT_EQ(pool.open("Defaults", "PoolTest", 12), c.opens) << (c.stored ? c.stored : "none");
        EXPECT_EQ(FRegistry::instance().subkeyCount(kUser, FRegistry::keyPath(kTree)), c.treeKept ? 1 : 0);
        EXPECT_EQ(pool.root().isEmpty(), !c.treeKept);
    }
    // The tree of the other settings version stays.
    EXPECT_EQ(text(oldTree.c_str(), nullptr), "11");

    // A group asked with version 3 over a stored 2 starts empty; its stored key is gone.
    store(kTree, nullptr, "12");
    store(group("Layout").c_str(), nullptr, "2");
    store(group("Layout").c_str(), "Width", "5");
    FDefaultPool pool;
    ASSERT_TRUE(pool.open("Defaults", "PoolTest", 12));
    FDefaults* layout = pool.getDefaults("Layout", 3, true);
    EXPECT_EQ(layout->getInt("Width"), 0);
    EXPECT_EQ(text(group("Layout").c_str(), "Width"), "<missing>");
    // Asked again with another version, the group is replaced.
    layout->setInt("Width", 9);
    EXPECT_EQ(pool.getDefaults("Layout", 4, true)->getInt("Width"), 0);
    EXPECT_EQ(pool.getDefaults("Layout", 3, false), nullptr);
    pool.setInt("Scan", "Count", 3);
    pool.restoreAll();
    ASSERT_TRUE(pool.saveAll(false));
    EXPECT_EQ(text(group("Scan").c_str(), "Count"), "3");
    pool.removeGroup("Scan", 0);
    EXPECT_EQ(text(group("Scan").c_str(), "Count"), "<missing>");
}

TEST_F(DefaultPool, AutoSaversInTheRegistryAndInFiles)
{
    TestSavedWindow window;
    TestSavedWindow big;
    TestSavedWindow filed;
    {
        FDefaultPool pool;
        pool.open("Defaults", "PoolTest", 12);
        pool.restoreAll();
        window.left = 40;
        big.payload.assign(200, 'b');
        filed.left = 7;
        pool.addAutoSaver(&window, 2, false, "Window");
        pool.addAutoSaver(&big, 0, false, "PoolTestBig");
        pool.addAutoSaver(&filed, 0, true, "PoolTestFiled");
        platform::setRegistryValueSizeLimit(100); // the big saver is refused by the registry
        ASSERT_TRUE(pool.saveAll(false));
        platform::setRegistryValueSizeLimit(size_t(1) << 20);
    }
    const std::string savers = std::string(kTree) + "\\AutoSavers";
    uint8_t bytes[512];
    EXPECT_EQ(FRegistry::instance().queryBinary(kUser, FRegistry::valuePath(savers.c_str(), "PoolTestBig"), bytes,
                                                sizeof(bytes)),
              0);
    EXPECT_TRUE(FNFileSystem::instance().exists(
        FNPath("PoolTestBig.bin", FNPath::kSettingsFolder, FNPath::kFile, nullptr, false)));
    EXPECT_TRUE(FNFileSystem::instance().exists(
        FNPath("PoolTestFiled.bin", FNPath::kSettingsFolder, FNPath::kFile, nullptr, false)));

    TestSavedWindow window2;
    TestSavedWindow big2;
    TestSavedWindow filed2;
    FDefaultPool pool;
    ASSERT_TRUE(pool.open("Defaults", "PoolTest", 12));
    pool.addAutoSaver(&window2, 2, false, "Window");
    pool.addAutoSaver(&big2, 0, false, "PoolTestBig");
    pool.addAutoSaver(&filed2, 0, true, "PoolTestFiled");
    EXPECT_TRUE(pool.restoreAll());
    EXPECT_EQ(window2.left, 40);
    EXPECT_EQ(big2.payload, big.payload);
    EXPECT_EQ(filed2.left, 7);

    // The saver's own class name when none is given.
    FAutoSaver unnamed(&window, 0, false, nullptr);
    EXPECT_STREQ(unnamed.storageName().text(), "TestSavedWindow");
}

TEST_F(DefaultPool, EntriesCopyAndStoreTheirValues)
{
    FDefaults group("G", 1);
    group.setString("S", "one");
    group.setObject("O", new CmString("obj"));
    CmObject* copy = group.clone();
    group.setString("S", "two");
    auto* copied = static_cast<FDefaults*>(copy);
    EXPECT_STREQ(copied->getString("S"), "one");
    EXPECT_EQ(copied->version(), 1);
    EXPECT_EQ(static_cast<CmString*>(copied->getObject("O", nullptr))->value.compare("obj"), 0);
    copy->release();

    CmObject* made = FClassRegistry::instance()->createChecked("FDefaultEntry", "CmObject");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<FDefaultEntry*>(made)->type(), FDefaultEntry::kInt);
    made->release();
    CmObject* pool = FClassRegistry::instance()->createChecked("FDefaultPool", "FShared");
    ASSERT_NE(pool, nullptr);
    pool->release();
}

} // namespace
