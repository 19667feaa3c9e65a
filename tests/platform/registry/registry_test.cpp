#include "platform/registry/registry.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using ardevorz::testing::TestEnvironment;

class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::makeFolder(
            "registry-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ::setenv("ARDEVORZ_REGISTRY_DIR", folder.c_str(), 1);
        platform::closeRegistry();
        platform::setRegistryValueSizeLimit(size_t(1) << 20);
    }
    void TearDown() override
    {
        platform::closeRegistry();
        ::unsetenv("ARDEVORZ_REGISTRY_DIR");
    }

    HKEY create(HKEY root, const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }

    static std::vector<uint8_t> read(HKEY key, const char* name, DWORD* kind = nullptr)
    {
        DWORD size = 0;
        if (RegQueryValueEx(key, name, nullptr, kind, nullptr, &size) != ERROR_SUCCESS)
            return {};
        std::vector<uint8_t> bytes(size);
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, kind, bytes.data(), &size), ERROR_SUCCESS);
        return bytes;
    }

    std::string sqlite(const std::string& database, const std::string& sql)
    {
        const std::string command = "sqlite3 '" + folder + "/" + database + "' \"" + sql + "\"";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r"))
        {
            std::array<char, 256> chunk;
            while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
                output.append(chunk.data(), n);
            ::pclose(pipe);
        }
        return output;
    }

    // Descriptors this process holds on files in the test's folder: none once every store is closed.
    int openFilesInFolder() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            const auto target = std::filesystem::read_symlink(entry.path(), error);
            if (!error && target.string().rfind(folder + "/", 0) == 0)
                ++count;
        }
        return count;
    }

    std::string folder;
};

TEST_F(Registry, KeepsBytesKindsAndNameCase)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Quenvar\\Test");
    const std::vector<uint8_t> binary = {0x00, 0xFF, 0x10, 0x00, 0x80};
    const std::vector<uint8_t> latin1 = {'G', 'r', 0xFC, 0xDF, 'e', 0x00};
    const std::vector<uint8_t> multi = {'a', 0, 'b', 0, 0};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, binary.data(), DWORD(binary.size())), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Language", 0, REG_SZ, latin1.data(), DWORD(latin1.size())), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "List", 0, REG_MULTI_SZ, multi.data(), DWORD(multi.size())), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const uint8_t*>("d"), 2), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    platform::closeRegistry();

    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\quenvar\\TEST", 0, KEY_READ, &again), ERROR_SUCCESS);
    DWORD kind = 0;
    EXPECT_EQ(read(again, "blob", &kind), binary);
    EXPECT_EQ(kind, REG_BINARY);
    EXPECT_EQ(read(again, "LANGUAGE", &kind), latin1);
    EXPECT_EQ(kind, REG_SZ);
    EXPECT_EQ(read(again, "List", &kind), multi);
    EXPECT_EQ(kind, REG_MULTI_SZ);
    EXPECT_EQ(read(again, ""), (std::vector<uint8_t>{'d', 0}));

    // Listed as stored, and an overwrite through another case keeps the stored name.
    char name[64];
    DWORD nameSize = sizeof(name);
    ASSERT_EQ(RegEnumValue(again, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Language");
    RegCloseKey(again);
    HKEY writable = create(HKEY_CURRENT_USER, "Software\\Quenvar\\Test");
    ASSERT_EQ(RegSetValueEx(writable, "LANGUAGE", 0, REG_SZ, reinterpret_cast<const uint8_t*>("x"), 2), ERROR_SUCCESS);
    nameSize = sizeof(name);
    ASSERT_EQ(RegEnumValue(writable, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Language");
    char subkey[16];
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\QUENVAR", 0, KEY_READ, &parent), ERROR_SUCCESS);
    ASSERT_EQ(RegEnumKey(parent, 0, subkey, sizeof(subkey)), ERROR_SUCCESS);
    EXPECT_STREQ(subkey, "Test");
    RegCloseKey(parent);
    RegCloseKey(writable);
}

TEST_F(Registry, RefusesWithoutPartialResults)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Refusals");
    const uint8_t text[] = "twelve bytes";
    ASSERT_EQ(RegSetValueEx(key, "Text", 0, REG_SZ, text, sizeof(text)), ERROR_SUCCESS);

    // A short buffer gets no bytes at all, only the size it needs.
    uint8_t buffer[4] = {7, 7, 7, 7};
    DWORD size = sizeof(buffer);
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof(text));
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);

    // A key with subkeys is not deleted; a subkey name longer than the caller's buffer is not listed.
    const std::string longName(128, 'k');
    HKEY child = create(key, ("Nested\\" + longName).c_str());
    RegCloseKey(child);
    EXPECT_EQ(RegDeleteKey(key, "Nested"), ERROR_ACCESS_DENIED);
    HKEY nested = nullptr;
    ASSERT_EQ(RegOpenKeyEx(key, "Nested", 0, KEY_READ, &nested), ERROR_SUCCESS);
    char name[128];
    EXPECT_EQ(RegEnumKey(nested, 0, name, sizeof(name)), ERROR_MORE_DATA);
    EXPECT_EQ(RegEnumKey(nested, 1, name, sizeof(name)), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteKey(nested, longName.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key, "Nested"), ERROR_SUCCESS);
    // The handle of a deleted key is stale.
    EXPECT_EQ(RegEnumKey(nested, 0, name, sizeof(name)), ERROR_KEY_DELETED);
    RegCloseKey(nested);

    // Values above the size limit are refused; malformed key paths too.
    platform::setRegistryValueSizeLimit(16);
    std::vector<uint8_t> large(17, 1);
    EXPECT_EQ(RegSetValueEx(key, "Large", 0, REG_BINARY, large.data(), DWORD(large.size())), ERROR_NOT_ENOUGH_QUOTA);
    EXPECT_EQ(RegSetValueEx(key, "Fits", 0, REG_BINARY, large.data(), 16), ERROR_SUCCESS);
    HKEY bad = nullptr;
    EXPECT_EQ(RegCreateKeyEx(key, "a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(uintptr_t(0x12345)), "x", 0, KEY_READ, &bad), ERROR_INVALID_HANDLE);

    // A key opened for reading refuses writes.
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Refusals", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(readOnly, "Text", 0, REG_SZ, text, sizeof(text)), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
    RegCloseKey(key);
}

TEST_F(Registry, InfoCountsSubkeysValuesAndLargestValue)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Info");
    RegCloseKey(create(key, "One"));
    RegCloseKey(create(key, "Three"));
    const std::vector<uint8_t> bytes(300, 9);
    RegSetValueEx(key, "Small", 0, REG_BINARY, bytes.data(), 3);
    RegSetValueEx(key, "Larger", 0, REG_BINARY, bytes.data(), 300);
    DWORD subKeys = 0, longestSubKey = 0, values = 0, longestName = 0, largest = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &values, &longestName,
                              &largest, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(longestSubKey, 5u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(longestName, 6u);
    EXPECT_EQ(largest, 300u);
    RegCloseKey(key);
}

TEST_F(Registry, AgreesWithAnIndependentReader)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Shared");
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    ASSERT_EQ(RegSetValueEx(key, "Bytes", 0, REG_BINARY, bytes, sizeof(bytes)), ERROR_SUCCESS);
    EXPECT_EQ(sqlite("user.registry", "SELECT kind || ':' || hex(data) FROM vals WHERE name = 'Bytes'"), "3:00ABFF\n");

    const std::string id = sqlite("user.registry", "SELECT id FROM keys WHERE name = 'Shared'");
    ASSERT_FALSE(id.empty());
    sqlite("user.registry", "INSERT INTO vals(key, name, folded, kind, data) VALUES(" + id.substr(0, id.size() - 1) +
                                ", 'FromTool', 'fromtool', 4, x'2A000000')");
    DWORD kind = 0;
    EXPECT_EQ(read(key, "fromtool", &kind), (std::vector<uint8_t>{0x2A, 0, 0, 0}));
    EXPECT_EQ(kind, REG_DWORD);
    RegCloseKey(key);
}

TEST_F(Registry, BatchesAreAllOrNothing)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Batch");
    const uint8_t one[] = "1";
    {
        platform::RegistryTransaction batch(HKEY_CURRENT_USER);
        ASSERT_TRUE(batch.isActive());
        RegSetValueEx(key, "Dropped", 0, REG_SZ, one, sizeof(one));
        RegCloseKey(create(key, "DroppedKey"));
    }
    {
        platform::RegistryTransaction batch(HKEY_CURRENT_USER);
        RegSetValueEx(key, "Kept", 0, REG_SZ, one, sizeof(one));
        EXPECT_TRUE(batch.commit());
    }
    platform::closeRegistry();
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Batch", 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_TRUE(read(again, "Dropped").empty());
    EXPECT_EQ(read(again, "Kept").size(), 2u);
    HKEY dropped = nullptr;
    EXPECT_EQ(RegOpenKeyEx(again, "DroppedKey", 0, KEY_READ, &dropped), ERROR_FILE_NOT_FOUND);
    RegCloseKey(again);
}

TEST_F(Registry, KeysRememberedInABatchDoNotOutliveIt)
{
    const uint8_t text[] = "v";
    const auto writeIn = [&](const char* path, const char* name)
    {
        HKEY key = create(HKEY_CURRENT_USER, path);
        const LSTATUS status = RegSetValueEx(key, name, 0, REG_SZ, text, sizeof(text));
        RegCloseKey(key);
        return status;
    };
    // One value written in a batch of its own, committed or rolled back.
    const auto writeInBatch = [&](const char* path, const char* name, bool commit)
    {
        platform::RegistryTransaction batch(HKEY_CURRENT_USER);
        return writeIn(path, name) == ERROR_SUCCESS && (!commit || batch.commit());
    };
    const auto stored = [&](const char* path, const char* name)
    {
        platform::closeRegistry();
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        const bool found = read(key, name).size() == sizeof(text);
        RegCloseKey(key);
        return found;
    };

    // Keys created in a batch that is rolled back are gone; the next batch makes them anew.
    ASSERT_TRUE(writeInBatch("Software\\Cache\\Rolled", "First", false));
    ASSERT_TRUE(writeInBatch("Software\\Cache\\Rolled", "Second", true));
    EXPECT_TRUE(stored("Software\\Cache\\Rolled", "Second"));
    EXPECT_FALSE(stored("Software\\Cache\\Rolled", "First"));

    // A key deleted inside a batch and created again takes the later value.
    {
        platform::RegistryTransaction batch(HKEY_CURRENT_USER);
        ASSERT_EQ(writeIn("Software\\Cache\\Again", "Old"), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Cache\\Again"), ERROR_SUCCESS);
        ASSERT_EQ(writeIn("Software\\Cache\\Again", "New"), ERROR_SUCCESS);
        ASSERT_TRUE(batch.commit());
    }
    EXPECT_TRUE(stored("Software\\Cache\\Again", "New"));
    EXPECT_FALSE(stored("Software\\Cache\\Again", "Old"));

    // Another program deletes a key between two batches of this one (which keeps its database open).
    ASSERT_TRUE(writeInBatch("Software\\Cache\\Shared", "Mine", true));
    sqlite(std::string("user.registry"), "DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE folded = 'shared');"
                                         " DELETE FROM keys WHERE folded = 'shared';");
    ASSERT_TRUE(writeInBatch("Software\\Cache\\Shared", "Later", true));
    EXPECT_TRUE(stored("Software\\Cache\\Shared", "Later"));
    EXPECT_FALSE(stored("Software\\Cache\\Shared", "Mine"));
    platform::closeRegistry();
    EXPECT_EQ(openFilesInFolder(), 0) << "every prepared statement is finalized before the database closes";
}

TEST_F(Registry, DamagedDatabaseIsMovedAsideNotLost)
{
    {
        std::ofstream damaged(folder + "/user.registry");
        damaged << "this is not a database, but the user may want it back";
    }
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Fresh");
    const uint8_t text[] = "ok";
    EXPECT_EQ(RegSetValueEx(key, "Value", 0, REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
    RegCloseKey(key);

    int asideCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("user.registry.damaged-", 0) == 0)
        {
            ++asideCount;
            std::ifstream aside(entry.path());
            std::string content;
            std::getline(aside, content);
            EXPECT_EQ(content, "this is not a database, but the user may want it back");
        }
    EXPECT_EQ(asideCount, 1);
    platform::closeRegistry();
    EXPECT_EQ(openFilesInFolder(), 0);
}

TEST_F(Registry, LockedDatabaseFailsAfterABoundedWait)
{
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Locked");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/user.registry").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const uint8_t text[] = "x";
    EXPECT_NE(RegSetValueEx(key, "Value", 0, REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(RegSetValueEx(key, "Value", 0, REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(Registry, MachineRootThatCannotBeWrittenStillReads)
{
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Machine");
    const uint8_t text[] = "installed";
    ASSERT_EQ(RegSetValueEx(key, "Value", 0, REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
    RegCloseKey(key);
    platform::closeRegistry();

    // Another user reads the machine root from a folder it cannot write (as root, a child drops to nobody).
    ::chmod(TestEnvironment::root().c_str(), 0755);
    ::chmod(folder.c_str(), 0755);
    ::chmod((folder + "/machine.registry").c_str(), 0644);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        if (::access(folder.c_str(), W_OK) == 0)
            ::_exit(0); // this user can write there: nothing to check
        HKEY open = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Machine", 0, KEY_ALL_ACCESS, &open) != ERROR_SUCCESS)
            ::_exit(11);
        if (read(open, "Value").size() != sizeof(text))
            ::_exit(12);
        if (RegSetValueEx(open, "Value", 0, REG_SZ, text, sizeof(text)) != ERROR_ACCESS_DENIED)
            ::_exit(13);
        HKEY created = nullptr;
        if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                           nullptr) != ERROR_ACCESS_DENIED)
            ::_exit(14);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(TestEnvironment::root().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
