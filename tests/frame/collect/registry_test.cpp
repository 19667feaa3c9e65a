#include "frame/collect/registry.h"

#include "frame/base/class_registry.h"
#include "frame/storage/native_path.h"
#include "platform/registry/registry.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace
{

using ardevorz::testing::TestEnvironment;

constexpr int32_t kUser = FRegistry::kCurrentUser;
constexpr const char* kKey = "Software\\Quenvar\\Wrapper";

class RegistryWrapper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string folder = TestEnvironment::makeFolder(
            "wrapper-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ::setenv("ARDEVORZ_REGISTRY_DIR", folder.c_str(), 1);
        platform::closeRegistry();
    }
    void TearDown() override
    {
        platform::closeRegistry();
        ::unsetenv("ARDEVORZ_REGISTRY_DIR");
    }

    FRegistry& registry = FRegistry::instance();
    FNPath key = FRegistry::keyPath(kKey);
    FNPath value(const char* name) { return FRegistry::valuePath(kKey, name); }
    std::string text(const FNPath& path)
    {
        CmStringValue out;
        return registry.getString(kUser, path, out) ? out.text() : "<missing>";
    }
};

TEST_F(RegistryWrapper, BadRootsAndEmptyKeyTextsFailEveryOperation)
{
    const FNPath noFolder = FRegistry::valuePath("", "Language");
    struct Case
    {
        int32_t root;
        const FNPath* path;
    };
    const FNPath good = value("Language");
    for (const Case& c : {Case{kUser, &noFolder}, Case{3, &good}, Case{-1, &key}})
    {
        char buffer[16] = {};
        uint32_t dword = 7;
        CmStringValue out;
        int32_t number = 5;
        EXPECT_EQ(registry.set(c.root, *c.path, "x", 2, REG_SZ), 0);
        EXPECT_FALSE(registry.setString(c.root, *c.path, "x"));
        EXPECT_FALSE(registry.setDword(c.root, *c.path, 1));
        EXPECT_EQ(registry.query(c.root, *c.path, buffer, sizeof(buffer), -1), 0);
        EXPECT_FALSE(registry.getString(c.root, *c.path, out));
        EXPECT_FALSE(registry.getInt(c.root, *c.path, number));
        EXPECT_FALSE(registry.getDword(c.root, *c.path, dword));
        EXPECT_EQ(registry.maxValueSize(c.root, *c.path), 0);
        EXPECT_FALSE(registry.deleteValue(c.root, *c.path));
        EXPECT_FALSE(registry.deleteKey(c.root, *c.path));
        EXPECT_EQ(number, 5);
        EXPECT_EQ(dword, 7u);
    }
    // Nothing was written under any root.
    EXPECT_TRUE(registry.isEmptyKey(kUser, FRegistry::keyPath("Software")));
}

TEST_F(RegistryWrapper, NumbersAsTextInTheCLocale)
{
    struct Case
    {
        const char* stored;
        int32_t expectedInt; // 99: unchanged
        double expectedFloat;
    };
    const Case cases[] = {
        {"12abc", 12, 12.0},
        {"abc", 99, 0.0},
        {"-7", -7, -7.0},
        {"0.500000", 0, 0.5},
        {"4294967297", 1, 4294967297.0}, // scanned in 64 bits and narrowed
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(registry.setString(kUser, value("N"), c.stored));
        int32_t number = 99;
        double real = -1;
        EXPECT_TRUE(registry.getInt(kUser, value("N"), number)) << c.stored;
        EXPECT_EQ(number, c.expectedInt) << c.stored;
        EXPECT_TRUE(registry.getFloat(kUser, value("N"), real)) << c.stored;
        EXPECT_DOUBLE_EQ(real, c.expectedFloat) << c.stored;
    }
    setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where installed: a comma locale must not leak in
    EXPECT_TRUE(registry.setFloat(kUser, value("F"), 0.5));
    EXPECT_TRUE(registry.setInt(kUser, value("I"), -2147483647 - 1));
    setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text(value("F")), "0.500000");
    EXPECT_EQ(text(value("I")), "-2147483648");
}

TEST_F(RegistryWrapper, KindsBuffersAndTheLargestValue)
{
    const uint8_t bytes[] = {0x00, 0xFF, 0x01, 0x00};
    ASSERT_EQ(registry.setBinary(kUser, value("Bin"), bytes, sizeof(bytes)), int32_t(sizeof(bytes)));
    ASSERT_TRUE(registry.setDword(kUser, value("Flag"), 0xDEADBEEF));
    ASSERT_TRUE(registry.setString(kUser, value("Big"), std::string(500, 'x').c_str()));
    ASSERT_TRUE(registry.setString(kUser, value("Language"), "de"));

    EXPECT_EQ(registry.maxValueSize(kUser, value("Language")), 501);
    // Read through a buffer sized for the largest value of the key.
    EXPECT_EQ(text(value("LANGUAGE")), "de");

    uint8_t buffer[8] = {};
    EXPECT_EQ(registry.query(kUser, value("Bin"), buffer, 3, -1), 0); // short buffer: nothing copied
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(registry.query(kUser, value("Bin"), buffer, sizeof(buffer), REG_SZ), 0); // other kind
    EXPECT_EQ(registry.queryBinary(kUser, value("Bin"), buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), std::string("\0\xFF\1\0", 4));

    uint32_t dword = 0;
    EXPECT_TRUE(registry.getDword(kUser, value("Flag"), dword));
    EXPECT_EQ(dword, 0xDEADBEEFu);
    EXPECT_FALSE(registry.getDword(kUser, value("Language"), dword));
    CmStringValue out;
    EXPECT_FALSE(registry.getString(kUser, value("Bin"), out));

    // The key's default value through a folder path.
    EXPECT_TRUE(registry.setInt(kUser, key, 12));
    int32_t version = 0;
    EXPECT_TRUE(registry.getInt(kUser, key, version));
    EXPECT_EQ(version, 12);
    EXPECT_TRUE(registry.deleteValue(kUser, key));
    EXPECT_FALSE(registry.getInt(kUser, key, version));
}

TEST_F(RegistryWrapper, EmptyKeysAndDeletingTrees)
{
    EXPECT_TRUE(registry.isEmptyKey(kUser, key)); // missing
    ASSERT_TRUE(registry.setInt(kUser, key, 2));
    EXPECT_TRUE(registry.isEmptyKey(kUser, key)); // only its default value
    ASSERT_TRUE(registry.setInt(kUser, FRegistry::keyPath("Software\\Quenvar\\Wrapper\\A\\B\\C"), 1));
    ASSERT_TRUE(registry.setString(kUser, FRegistry::valuePath("Software\\Quenvar\\Wrapper\\A", "v"), "x"));
    ASSERT_TRUE(registry.setString(kUser, FRegistry::valuePath("Software\\Quenvar\\Wrapper\\D", "v"), "x"));
    EXPECT_FALSE(registry.isEmptyKey(kUser, key));
    EXPECT_EQ(registry.subkeyCount(kUser, key), 2);

    EXPECT_TRUE(registry.deleteKey(kUser, key));
    EXPECT_EQ(registry.subkeyCount(kUser, FRegistry::keyPath("Software\\Quenvar")), 0);
    EXPECT_FALSE(registry.deleteKey(kUser, key)); // already gone

    // A subkey whose name does not fit the listing's buffer stops the deletion before anything is deleted.
    ASSERT_TRUE(registry.setInt(kUser, FRegistry::keyPath("Software\\Quenvar\\Wrapper\\A"), 1));
    const std::string longName = std::string(kKey) + "\\" + std::string(128, 'n');
    ASSERT_TRUE(registry.setInt(kUser, FRegistry::keyPath(longName.c_str()), 1));
    EXPECT_FALSE(registry.deleteKey(kUser, key));
    EXPECT_EQ(registry.subkeyCount(kUser, key), 2);

    // A file path deletes its value.
    ASSERT_TRUE(registry.setString(kUser, value("v"), "x"));
    EXPECT_TRUE(registry.deleteKey(kUser, value("v")));
    EXPECT_EQ(text(value("v")), "<missing>");
}

TEST_F(RegistryWrapper, BackupsKeepAndRestoreTheOldText)
{
    FRegistryBackup backup("App.bak");
    const FNPath language = value("Language");
    const FNPath saved = value("App.bak.Language");

    // No value before: the marker, and restoring deletes the value.
    EXPECT_TRUE(backup.setWithBackup(kUser, language, "de"));
    EXPECT_EQ(text(saved), "~~~");
    EXPECT_EQ(text(language), "de");
    EXPECT_TRUE(backup.restore(kUser, language));
    EXPECT_EQ(text(language), "<missing>");
    EXPECT_EQ(text(saved), "<missing>");
    EXPECT_FALSE(backup.restore(kUser, language)); // no backup left

    // An old text is kept; the same text again writes nothing.
    ASSERT_TRUE(registry.setString(kUser, language, "en"));
    EXPECT_TRUE(backup.setWithBackup(kUser, language, "fr"));
    EXPECT_TRUE(backup.setWithBackup(kUser, language, "fr")); // same text: the backup keeps "en"
    EXPECT_EQ(text(saved), "en");
    EXPECT_EQ(text(language), "fr");
    EXPECT_TRUE(backup.setWithBackup(kUser, language, "it"));
    EXPECT_EQ(text(saved), "fr"); // the value before the last change
    EXPECT_TRUE(backup.restore(kUser, language));
    EXPECT_EQ(text(language), "fr");
    EXPECT_EQ(text(saved), "<missing>");

    // A key's default value is kept in the value named after the backup.
    EXPECT_TRUE(backup.setWithBackup(kUser, key, "x"));
    EXPECT_EQ(text(value("App.bak")), "~~~");

    FRegistryBackup unnamed;
    EXPECT_NE(unnamed.backupName().text(), std::string(".bak"));
    EXPECT_TRUE(std::string(unnamed.backupName().text()).ends_with(".bak"));
}

TEST_F(RegistryWrapper, EntriesApplyTestAndRestore)
{
    CmObject* made = FClassRegistry::instance()->createChecked("FRegistryEntry", "CmObject");
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(static_cast<FRegistryEntry*>(made)->apply(nullptr)); // no path
    made->release();

    FRegistryBackup backup("App.bak");
    FRegistryEntry entry(kUser, new FNPath(value("Framewindow")), "1");
    EXPECT_FALSE(entry.isValid());
    EXPECT_TRUE(entry.apply(&backup));
    EXPECT_TRUE(entry.isApplied());
    CmObject* copy = entry.clone();
    EXPECT_TRUE(copy->isValid());
    copy->release();
    EXPECT_FALSE(entry.restore(nullptr));
    EXPECT_TRUE(entry.restore(&backup));
    EXPECT_FALSE(entry.isApplied());
    EXPECT_TRUE(entry.apply(nullptr));
    EXPECT_EQ(text(value("App.bak.Framewindow")), "<missing>");
}

} // namespace
