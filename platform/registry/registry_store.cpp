#include "platform/registry/registry_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform
{

namespace
{

// A locked database (another process writing) is waited for this long before an operation fails.
constexpr int busyTimeoutMilliseconds = 2000;

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string programFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return ".";
    return folderOf(std::string(buffer, size_t(length)));
}

std::string userSettingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/Quenvar";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/Quenvar";
}

bool makeFolders(const std::string& folder)
{
    std::string partial;
    size_t start = 0;
    while (start <= folder.size())
    {
        size_t slash = folder.find('/', start);
        if (slash == std::string::npos)
            slash = folder.size();
        partial = folder.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        start = slash + 1;
    }
    return true;
}

// The texts of RegistryStore::Query, in its order.
constexpr const char* queryTexts[] = {
    "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2",
    "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)",
    "SELECT 1 FROM keys WHERE id = ?1",
    "DELETE FROM vals WHERE key = ?1",
    "DELETE FROM keys WHERE id = ?1",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded",
    "SELECT name, kind, data FROM vals WHERE key = ?1 ORDER BY folded",
    "SELECT name, kind, data FROM vals WHERE key = ?1 AND folded = ?2",
    "INSERT INTO vals(key, kind, name, folded, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, folded) DO UPDATE SET kind = excluded.kind, data = excluded.data",
    "DELETE FROM vals WHERE key = ?1 AND folded = ?2",
};

} // namespace

// Parsing SQL costs far more than running these small statements, so each is prepared once and reset after use.
class RegistryStore::Statement
{
    static_assert(std::size(queryTexts) == size_t(Query::count));

public:
    Statement(RegistryStore& store, Query query)
    {
        if (!store.database)
            return;
        CachedStatement& cached = store.statements[size_t(query)];
        if (cached.inUse)
        {
            // Already stepping further up the call chain: a statement of its own, finalized after this use.
            prepare(store.database, queryTexts[size_t(query)], 0);
            return;
        }
        if (!cached.statement && sqlite3_prepare_v3(store.database, queryTexts[size_t(query)], -1,
                                                    SQLITE_PREPARE_PERSISTENT, &cached.statement, nullptr) != SQLITE_OK)
        {
            sqlite3_finalize(cached.statement);
            cached.statement = nullptr;
            return;
        }
        statement = cached.statement;
        slot = &cached;
        slot->inUse = true;
    }
    // A statement run once (not cached).
    Statement(sqlite3* database, const char* sql) { prepare(database, sql, 0); }
    ~Statement()
    {
        if (!slot)
        {
            sqlite3_finalize(statement);
            return;
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        slot->inUse = false;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement != nullptr; }
    sqlite3_stmt* get() const { return statement; }

    // Bound bytes are not copied: they must outlive this object, which clears the bindings when it goes.
    void bind(int index, std::string_view text)
    {
        // An empty name (the default value's) is an empty text, never NULL.
        sqlite3_bind_text(statement, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
    }
    void bind(int index, int64_t number) { sqlite3_bind_int64(statement, index, number); }
    void bindBlob(int index, const uint8_t* data, size_t size)
    {
        // An empty value is a zero-length blob, never NULL.
        static const uint8_t empty = 0;
        sqlite3_bind_blob64(statement, index, size ? data : &empty, size, SQLITE_STATIC);
    }
    int step() { return statement ? sqlite3_step(statement) : SQLITE_ERROR; }

    std::string text(int column) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return bytes ? std::string(bytes, size_t(sqlite3_column_bytes(statement, column))) : std::string();
    }
    std::vector<uint8_t> blob(int column) const
    {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
        return bytes ? std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(statement, column))
                     : std::vector<uint8_t>();
    }
    int64_t number(int column) const { return sqlite3_column_int64(statement, column); }

private:
    void prepare(sqlite3* database, const char* sql, unsigned flags)
    {
        if (sqlite3_prepare_v3(database, sql, -1, flags, &statement, nullptr) != SQLITE_OK)
        {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
    }

    sqlite3_stmt* statement = nullptr;
    CachedStatement* slot = nullptr;
};

std::string RegistryStore::databasePath(int rootIndex)
{
    static const char* const fileNames[] = {"machine.registry", "user.registry", "classes.registry"};
    if (rootIndex < 0 || rootIndex > 2)
        return {};
    if (const char* moved = std::getenv("ARDEVORZ_REGISTRY_DIR"); moved && *moved)
        return std::string(moved) + "/" + fileNames[rootIndex];
    if (rootIndex == 1)
        return userSettingsFolder() + "/" + fileNames[rootIndex];
    return programFolder() + "/" + fileNames[rootIndex];
}

RegistryStore::RegistryStore(std::string path) : filePath(std::move(path))
{
}

RegistryStore::~RegistryStore()
{
    if (database && batchDepth > 0)
        execute("ROLLBACK");
    closeDatabase();
}

void RegistryStore::closeDatabase()
{
    // A database with unfinalized statements would stay open.
    for (CachedStatement& cached : statements)
    {
        sqlite3_finalize(cached.statement);
        cached = {};
    }
    sqlite3_close(database);
    database = nullptr;
}

std::string RegistryStore::fold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

bool RegistryStore::open()
{
    if (database)
        return true;
    const std::string folder = folderOf(filePath);
    const bool folderReady = makeFolders(folder) && ::access(folder.c_str(), W_OK) == 0;
    const bool fileExists = ::access(filePath.c_str(), F_OK) == 0;
    if (!folderReady || (fileExists && ::access(filePath.c_str(), W_OK) != 0))
        return fileExists && openFile(true);

    if (openFile(false) && createSchema())
        return true;
    // Not a database, or a damaged one: keep it for the user and start afresh.
    closeDatabase();
    moveAside();
    return openFile(false) && createSchema();
}

bool RegistryStore::openFile(bool readOnly)
{
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(filePath.c_str(), &database, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
    {
        sqlite3_close(database);
        database = nullptr;
        return false;
    }
    sqlite3_busy_timeout(database, busyTimeoutMilliseconds);
    writable = !readOnly;
    if (readOnly)
        return true;
    ::chmod(filePath.c_str(), 0600);
    return execute("PRAGMA synchronous=FULL");
}

bool RegistryStore::createSchema()
{
    if (!execute("CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, "
                 "name TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE(parent, folded))") ||
        !execute("CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL, "
                 "kind INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, folded))"))
        return false;
    Statement check(database, "PRAGMA quick_check");
    return check && check.step() == SQLITE_ROW && check.text(0) == "ok";
}

void RegistryStore::moveAside()
{
    const std::string aside = filePath + ".damaged-" + std::to_string(long(std::time(nullptr)));
    ::rename(filePath.c_str(), aside.c_str());
    ::unlink((filePath + "-journal").c_str());
}

bool RegistryStore::execute(const char* sql)
{
    return database && sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool RegistryStore::change(Query query, const std::vector<std::string_view>& texts, const std::vector<int64_t>& numbers,
                           const uint8_t* blob, size_t blobSize)
{
    if (!database || !writable)
        return false;
    Statement statement(*this, query);
    if (!statement)
        return false;
    int index = 1;
    for (int64_t number : numbers)
        statement.bind(index++, number);
    for (std::string_view text : texts)
        statement.bind(index++, text);
    if (sqlite3_bind_parameter_count(statement.get()) >= index)
        statement.bindBlob(index, blob, blobSize);
    return statement.step() == SQLITE_DONE;
}

std::optional<int64_t> RegistryStore::findKey(int64_t parent, std::string_view name)
{
    if (!database)
        return std::nullopt;
    std::pair<int64_t, std::string> lookup(parent, fold(name));
    if (batchDepth > 0)
        if (const auto known = knownKeys.find(lookup); known != knownKeys.end())
            return known->second;
    Statement statement(*this, Query::findKey);
    statement.bind(1, parent);
    statement.bind(2, lookup.second);
    if (statement.step() != SQLITE_ROW)
        return std::nullopt;
    const int64_t id = statement.number(0);
    if (batchDepth > 0)
    {
        knownKeys.emplace(std::move(lookup), id);
        knownIds.insert(id);
    }
    return id;
}

std::optional<int64_t> RegistryStore::createKey(int64_t parent, std::string_view name)
{
    if (auto existing = findKey(parent, name))
        return existing;
    if (!change(Query::insertKey, {name, fold(name)}, {parent}))
        return std::nullopt;
    const int64_t id = sqlite3_last_insert_rowid(database);
    if (batchDepth > 0)
    {
        knownKeys.emplace(std::pair(parent, fold(name)), id);
        knownIds.insert(id);
    }
    return id;
}

bool RegistryStore::keyExists(int64_t key)
{
    if (key == rootKey || (batchDepth > 0 && knownIds.count(key)))
        return true;
    if (!database)
        return false;
    Statement statement(*this, Query::keyExists);
    statement.bind(1, key);
    return statement.step() == SQLITE_ROW;
}

bool RegistryStore::deleteKey(int64_t key)
{
    if (key == rootKey || !subkeyNames(key).empty() || !beginBatch())
        return false;
    forgetKeys();
    const bool deleted = change(Query::deleteValues, {}, {key}) && change(Query::deleteKey, {}, {key});
    if (!deleted)
    {
        rollbackBatch();
        return false;
    }
    return commitBatch();
}

std::vector<std::string> RegistryStore::subkeyNames(int64_t key)
{
    std::vector<std::string> names;
    if (!database)
        return names;
    Statement statement(*this, Query::subkeyNames);
    statement.bind(1, key);
    while (statement.step() == SQLITE_ROW)
        names.push_back(statement.text(0));
    return names;
}

std::vector<RegistryStore::Value> RegistryStore::values(int64_t key)
{
    std::vector<Value> found;
    if (!database)
        return found;
    Statement statement(*this, Query::values);
    statement.bind(1, key);
    while (statement.step() == SQLITE_ROW)
        found.push_back({statement.text(0), uint32_t(statement.number(1)), statement.blob(2)});
    return found;
}

std::optional<RegistryStore::Value> RegistryStore::value(int64_t key, std::string_view name)
{
    if (!database)
        return std::nullopt;
    const std::string folded = fold(name);
    Statement statement(*this, Query::value);
    statement.bind(1, key);
    statement.bind(2, folded);
    if (statement.step() != SQLITE_ROW)
        return std::nullopt;
    return Value{statement.text(0), uint32_t(statement.number(1)), statement.blob(2)};
}

bool RegistryStore::setValue(int64_t key, std::string_view name, uint32_t kind, const uint8_t* data, size_t size)
{
    // An existing value keeps the case of its name (the update leaves it); a new one takes the case given.
    return change(Query::setValue, {name, fold(name)}, {key, int64_t(kind)}, data, size);
}

bool RegistryStore::deleteValue(int64_t key, std::string_view name)
{
    if (!value(key, name))
        return false;
    return change(Query::deleteValue, {fold(name)}, {key});
}

bool RegistryStore::beginBatch()
{
    if (!database || !writable)
        return false;
    if (batchDepth == 0 && !execute("BEGIN IMMEDIATE"))
        return false;
    if (batchDepth == 0)
        forgetKeys();
    ++batchDepth;
    return true;
}

bool RegistryStore::commitBatch()
{
    if (batchDepth == 0)
        return false;
    if (--batchDepth > 0)
        return true;
    forgetKeys();
    if (execute("COMMIT"))
        return true;
    execute("ROLLBACK");
    return false;
}

void RegistryStore::rollbackBatch()
{
    if (batchDepth == 0)
        return;
    batchDepth = 0;
    forgetKeys();
    execute("ROLLBACK");
}

void RegistryStore::forgetKeys()
{
    knownKeys.clear();
    knownIds.clear();
}

} // namespace platform
