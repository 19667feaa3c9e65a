#pragma once
// FRegistry: the program's one gate to the registry, addressing keys and values with paths (a folder path names a
// key's default value, a file path a value in its folder's key); FRegistryBackup and FRegistryEntry change string
// values so that they can be put back later.

#include "frame/base/shared.h"
#include "frame/base/string.h"

#include <cstdint>

class FNPath;

class FRegistry
{
public:
    // Roots by index; any other index fails every operation.
    enum Root : int32_t
    {
        kLocalMachine = 0,
        kCurrentUser = 1,
        kClassesRoot = 2,
    };

    virtual ~FRegistry() = default;

    // The program's registry; tests may put another in its place (setInstance answers the previous one).
    static FRegistry& instance();
    static FRegistry* setInstance(FRegistry* registry);

    // A path naming the key keyText ("\" between levels), and one naming the value valueName in it.
    static FNPath keyPath(const char* keyText);
    static FNPath valuePath(const char* keyText, const char* valueName);

    // Bytes read when the value fits the buffer and has the expected kind (-1: any); else 0, buffer untouched.
    virtual int32_t query(int32_t root, const FNPath& path, void* buffer, int32_t size, int32_t kind);
    int32_t queryBinary(int32_t root, const FNPath& path, void* buffer, int32_t size);
    // The largest value data in the path's key; 0 on failure.
    virtual int32_t maxValueSize(int32_t root, const FNPath& path);
    // Subkeys of the key named by the path's full text; 0 on failure.
    virtual int32_t subkeyCount(int32_t root, const FNPath& path);
    // True for a missing key and for one without subkeys and with at most one value.
    virtual bool isEmptyKey(int32_t root, const FNPath& path);
    // Writes the value, creating the key with its parents; size on success, else 0.
    virtual int32_t set(int32_t root, const FNPath& path, const void* data, int32_t size, int32_t kind);
    int32_t setBinary(int32_t root, const FNPath& path, const void* data, int32_t size);
    bool getDword(int32_t root, const FNPath& path, uint32_t& out);
    bool setDword(int32_t root, const FNPath& path, uint32_t value);
    bool getString(int32_t root, const FNPath& path, CmStringValue& out);
    // A null text is written as the empty text.
    bool setString(int32_t root, const FNPath& path, const char* text);
    // The text scanned as a decimal number; out stays when it holds none. True whenever the text was read.
    bool getInt(int32_t root, const FNPath& path, int32_t& out);
    bool setInt(int32_t root, const FNPath& path, int32_t value);
    // The text as a floating-point number, 0.0 when it is none.
    bool getFloat(int32_t root, const FNPath& path, double& out);
    // Written with six decimals.
    bool setFloat(int32_t root, const FNPath& path, double value);
    // A file path deletes its value; a folder path its key with every subkey. False when anything stayed.
    virtual bool deleteKey(int32_t root, const FNPath& path);
    // Deletes the value (for a folder path the key's default value).
    virtual bool deleteValue(int32_t root, const FNPath& path);
};

class FRegistryBackup : public FShared
{
    FCLASS_DECLARE(FRegistryBackup)
public:
    // The backup name is the application's name followed by ".bak" when none is given.
    explicit FRegistryBackup(const char* name = nullptr);

    const CmStringValue& backupName() const { return backupName_; }
    // Where the old text of path is kept: the value backupName (key default) or backupName.valueName beside it.
    FNPath* backupPath(const FNPath& path) const;
    // Keeps the current text (or "~~~" when there is none) in the backup, then writes text. Writes nothing and
    // answers true when the text is already there.
    bool setWithBackup(int32_t root, const FNPath& path, const char* text) const;
    // Puts the backed-up text back (deletes the value for "~~~") and removes the backup.
    bool restore(int32_t root, const FNPath& path) const;

    static constexpr const char* kNoValueMarker = "~~~";

private:
    CmStringValue backupName_;
};

class FRegistryEntry : public CmObject
{
    FCLASS_DECLARE(FRegistryEntry)
public:
    FRegistryEntry() = default;
    FRegistryEntry(int32_t root, FNPath* path, const char* value); // takes over the reference to path
    FRegistryEntry(const FRegistryEntry& other);
    FRegistryEntry& operator=(const FRegistryEntry&) = delete;
    ~FRegistryEntry() override;

    bool isValid() const override { return isApplied(); }
    virtual bool apply(const FRegistryBackup* backup) const;
    virtual bool restore(const FRegistryBackup* backup) const;
    // The stored text can be read and equals the value.
    bool isApplied() const;

    int32_t root() const { return root_; }
    const FNPath* path() const { return path_; }
    const CmStringValue& value() const { return value_; }

private:
    int32_t root_ = 0;
    FNPath* path_ = nullptr;
    CmStringValue value_;
};
