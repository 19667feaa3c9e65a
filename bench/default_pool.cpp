// Saving the settings: the default pool's saveAll of 200 groups of 20 values against the same rows inserted straight
// through SQLite in one transaction, into a database of the same schema (goal: within 1.5 times).

#include "frame/collect/default_pool.h"
#include "platform/registry/registry.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kGroups = 200;
constexpr int kValues = 20;

std::string benchFolder()
{
    char pattern[] = "/tmp/ardevorz-bench-pool-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder ? folder : "/tmp";
}

void fill(FDefaultPool& pool)
{
    char group[32];
    char name[32];
    for (int g = 0; g < kGroups; ++g)
    {
        std::snprintf(group, sizeof group, "Group%03d", g);
        for (int v = 0; v < kValues; ++v)
        {
            std::snprintf(name, sizeof name, "Value%02d", v);
            pool.setInt(group, name, g * kValues + v);
        }
    }
}

void BM_DefaultPoolSaveAll(benchmark::State& state)
{
    const std::string folder = benchFolder();
    ::setenv("ARDEVORZ_REGISTRY_DIR", folder.c_str(), 1);
    platform::closeRegistry();
    FDefaultPool pool;
    pool.open("Defaults", "Bench", 1);
    fill(pool);
    pool.restoreAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(pool.saveAll(false));
    platform::closeRegistry();
}
BENCHMARK(BM_DefaultPoolSaveAll)->Unit(benchmark::kMillisecond);

// The peer: the same rows written with prepared statements in one transaction, replacing earlier values.
void BM_SqliteInsertRows(benchmark::State& state)
{
    const std::string path = benchFolder() + "/peer.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA synchronous=FULL;"
                 "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT,"
                 " UNIQUE(parent, name COLLATE NOCASE));"
                 "CREATE TABLE vals(key INTEGER, name TEXT, kind INTEGER, data BLOB,"
                 " UNIQUE(key, name COLLATE NOCASE));",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* key = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO keys(id, parent, name) VALUES(?, 1, ?)", -1, &key, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO vals(key, name, kind, data) VALUES(?, ?, 1, ?)", -1, &value,
                       nullptr);
    char name[32];
    char text[32];
    for (auto _ : state)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int g = 0; g < kGroups; ++g)
        {
            std::snprintf(name, sizeof name, "Group%03d", g);
            sqlite3_bind_int(key, 1, g + 2);
            sqlite3_bind_text(key, 2, name, -1, SQLITE_TRANSIENT);
            sqlite3_step(key);
            sqlite3_reset(key);
            for (int v = 0; v < kValues; ++v)
            {
                std::snprintf(name, sizeof name, "Value%02d", v);
                const int length = std::snprintf(text, sizeof text, "%d", g * kValues + v) + 1;
                sqlite3_bind_int(value, 1, g + 2);
                sqlite3_bind_text(value, 2, name, -1, SQLITE_TRANSIENT);
                sqlite3_bind_blob(value, 3, text, length, SQLITE_TRANSIENT);
                sqlite3_step(value);
                sqlite3_reset(value);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(key);
    sqlite3_finalize(value);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteInsertRows)->Unit(benchmark::kMillisecond);

} // namespace
