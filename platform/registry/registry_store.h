#pragma once
// One root of the registry kept in an SQLite database: keys form a tree below the implicit key 0, each holding
// values of any kind with exact bytes. Every change is its own durable transaction unless a batch is open.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform
{

class RegistryStore
{
public:
    // Where the database of a root lies: ARDEVORZ_REGISTRY_DIR (tests) moves all three; otherwise the current
    // user's lies in the user's settings folder and the two machine roots beside the program.
    static std::string databasePath(int rootIndex);

    explicit RegistryStore(std::string path);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Opens the database (creating it where the folder allows); a corrupt file is moved aside and a new one
    // started, a folder that cannot be written gives a read-only store. False only when nothing can be read.
    bool open();
    bool isWritable() const { return writable; }
    const std::string& path() const { return filePath; }

    struct Value
    {
        std::string name;
        uint32_t kind = 0;
        std::vector<uint8_t> data;
    };

    static constexpr int64_t rootKey = 0;

    std::optional<int64_t> findKey(int64_t parent, std::string_view name);
    std::optional<int64_t> createKey(int64_t parent, std::string_view name);
    bool keyExists(int64_t key);
    bool deleteKey(int64_t key); // only a key without subkeys; its values go with it

    std::vector<std::string> subkeyNames(int64_t key);
    std::vector<Value> values(int64_t key); // in name order
    std::optional<Value> value(int64_t key, std::string_view name);
    bool setValue(int64_t key, std::string_view name, uint32_t kind, const uint8_t* data, size_t size);
    bool deleteValue(int64_t key, std::string_view name);

    // A batch: the changes between begin and commit are stored together; nesting is counted.
    bool beginBatch();
    bool commitBatch();
    void rollbackBatch();

    // ASCII case folding: names compare without regard to case, other bytes exactly.
    static std::string fold(std::string_view name);

private:
    // The statements of the store, each prepared once per open database and reused.
    enum class Query
    {
        findKey,
        insertKey,
        keyExists,
        deleteValues,
        deleteKey,
        subkeyNames,
        values,
        value,
        setValue,
        deleteValue,
        count
    };
    // A statement of the cache (or a fresh one when the cached one is busy), reset when the use ends.
    class Statement;

    bool openFile(bool readOnly);
    bool createSchema();
    void moveAside();
    // Finalizes every cached statement, then closes the database.
    void closeDatabase();
    bool execute(const char* sql);
    void forgetKeys();
    bool change(Query query, const std::vector<std::string_view>& texts, const std::vector<int64_t>& numbers,
                const uint8_t* blob = nullptr, size_t blobSize = 0);

    struct CachedStatement
    {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };

    std::string filePath;
    sqlite3* database = nullptr;
    bool writable = false;
    int batchDepth = 0;
    std::array<CachedStatement, size_t(Query::count)> statements{};
    // While a batch is open no other connection can write (it began IMMEDIATE), so the keys found or created in it
    // are remembered until it ends or a key is deleted: a batch writing many values walks each key path once.
    std::map<std::pair<int64_t, std::string>, int64_t> knownKeys;
    std::unordered_set<int64_t> knownIds;
};

} // namespace platform
