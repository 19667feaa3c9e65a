#pragma once
// The default pool: named groups of typed settings (FDefaults of FDefaultEntry) read lazily from the registry and
// written back on save, and objects saved as a whole between runs (FAutoSaver), with load and save hooks.

#include "frame/base/shared.h"
#include "frame/base/string.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CmString;
class FDefaultPool;

class FDefaultEntry : public CmObject
{
    FCLASS_DECLARE(FDefaultEntry)
public:
    enum Type : int32_t
    {
        kInt = 0,
        kObject = 1,
        kFloat = 2,
        kString = 3,
    };

    explicit FDefaultEntry(const char* name = nullptr) : name_(name) {}
    // Shares the object or string, holding a reference of its own.
    FDefaultEntry(const FDefaultEntry& other);
    FDefaultEntry& operator=(const FDefaultEntry&) = delete;
    ~FDefaultEntry() override;

    // Each setter releases the old value first. setObject takes over the caller's reference; the same object
    // again changes nothing.
    void clear();
    void setInt(int32_t value);
    void setFloat(double value);
    void setString(const char* text);
    void setObject(CmObject* object);

    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

    const CmStringValue& name() const { return name_; }
    int32_t type() const { return type_; }
    int32_t intValue() const { return type_ == kInt ? int_ : 0; }
    double floatValue() const { return type_ == kFloat ? float_ : 0.0; }
    CmObject* object() const { return type_ == kObject ? object_ : nullptr; }
    // The text of a string entry (empty for an empty string), null for other types.
    const char* text() const;

private:
    CmStringValue name_;
    int32_t type_ = kInt;
    union
    {
        int32_t int_ = 0;
        double float_;
        CmObject* object_;
        CmString* string_;
    };
};

class FDefaults : public FShared
{
    FCLASS_DECLARE(FDefaults)
public:
    explicit FDefaults(const char* name = nullptr, int32_t version = 0) : name_(name), version_(version) {}
    // The same name and version with copies of the entries; the copy belongs to no pool.
    FDefaults(const FDefaults& other);
    FDefaults& operator=(const FDefaults&) = delete;
    ~FDefaults() override;

    const CmStringValue& name() const { return name_; }
    int32_t version() const { return version_; }

    FDefaultEntry* findEntry(const char* name) const;
    // Getters answer an entry of this run, else a value stored by an earlier one (read once, then kept as an
    // entry). An entry of another type gives 0 (and true) or null.
    bool getInt32(const char* name, int32_t& out);
    int32_t getInt(const char* name);
    bool queryFloat(const char* name, double& out);
    double getFloat(const char* name);
    const char* getString(const char* name);
    // The group keeps the object; with className it must be of that kind.
    CmObject* getObject(const char* name, const char* className);

    // Setters answer true; definers set only what has no value yet and answer whether they did.
    bool setInt(const char* name, int32_t value);
    bool defineInt(const char* name, int32_t value);
    bool setFloat(const char* name, double value);
    bool defineFloat(const char* name, double value);
    bool setString(const char* name, const char* text);
    bool defineString(const char* name, const char* text);
    // Takes over the caller's reference; null removes the entry and its stored value.
    bool setObject(const char* name, CmObject* object);
    // Hands the object to the group under the name (taking over the caller's reference) after letting it load
    // itself from the object of its class stored there, if any.
    bool restoreObject(const char* name, CmObject* object);

    // No entries and nothing stored beyond the group's version.
    bool isEmpty();
    // Deletes a stored group of another version; answers whether a stored version was found.
    bool checkStoredVersion(const CmStringValue& root);
    // Writes the version and every entry into the key keyText + name.
    bool store(const CmStringValue& keyText) const;

private:
    friend class FDefaultPool;

    // The pool's root key text, empty when nothing is stored.
    const CmStringValue& root() const;
    std::string groupKey() const;
    // True the first time a name is looked up in the registry: each value is read at most once in a run.
    bool firstLookUp(const char* name);
    FDefaultEntry* entryFor(const char* name);

    CmStringValue name_;
    int32_t version_;
    std::vector<FDefaultEntry*> entries_;
    std::set<std::string> lookedUp_;
    FDefaultPool* pool_ = nullptr;
};

class FAutoSaver : public CmObject
{
    FCLASS_DECLARE(FAutoSaver)
public:
    FAutoSaver() = default;
    // The object is not retained; name null or empty uses the object's class name.
    FAutoSaver(CmObject* object, int32_t index, bool preferFile, const char* name);

    // The name of its registry value and file: name, followed by the index when it is not 0.
    CmStringValue storageName() const;
    CmObject* object() const { return object_; }
    bool preferFile() const { return preferFile_; }

private:
    int32_t index_ = 0;
    CmObject* object_ = nullptr;
    bool preferFile_ = false;
    CmStringValue name_;
};

class FDefaultPool : public FShared
{
    FCLASS_DECLARE(FDefaultPool)
public:
    using Hook = void (*)();

    FDefaultPool() = default;
    // Clones of every group and auto-saver, the names, version, root and flag.
    FDefaultPool(const FDefaultPool& other);
    FDefaultPool& operator=(const FDefaultPool&) = delete;
    ~FDefaultPool() override;

    // The program's pool.
    static FDefaultPool& instance();

    // Finds the stored tree of this settings version. False when a tree of the name held another version (it is
    // deleted); true otherwise, also when nothing is stored.
    bool open(const char* baseName, const char* programName, int16_t version);
    // The pool keeps the group; another version of a group asked for before replaces it.
    FDefaults* getDefaults(const char* name, int32_t version, bool create);
    void removeGroup(const char* name, int32_t version);

    bool setObject(const char* group, const char* name, CmObject* object, int32_t version);
    CmObject* getObject(const char* group, const char* name, const char* className, int32_t version);
    bool setInt(const char* group, const char* name, int32_t value);
    bool getInt32(const char* group, const char* name, int32_t& out);
    bool setFloat(const char* group, const char* name, double value);
    bool queryFloat(const char* group, const char* name, double& out);
    bool setString(const char* group, const char* name, const char* text);
    const char* getString(const char* group, const char* name);

    bool addAutoSaver(CmObject* object, int32_t index, bool preferFile, const char* name);
    void addLoadHook(Hook hook);
    void addSaveHook(Hook hook);

    // Restores the auto-savers, then runs the load hooks.
    bool restoreAll();
    // Writes the versions, every group and every auto-saver in one registry transaction. False before restoreAll.
    bool saveAll(bool runHooks);
    // Drops every group and auto-saver; the pool hands out no group afterwards.
    void clear();

    const CmStringValue& root() const { return root_; }
    bool nothingStored() const { return nothingStored_; }
    // "Software\<maker>\<program>\<base>(<version>)".
    std::string treeKey() const;

private:
    bool restoreFromFile(const FAutoSaver& saver, const CmStringValue& storage);
    bool restoreFromRegistry(const FAutoSaver& saver, const CmStringValue& storage);
    void saveAutoSaver(const FAutoSaver& saver, const std::string& saversKey);

    std::vector<FDefaults*> groups_;
    std::vector<FAutoSaver*> autoSavers_;
    CmStringValue baseName_;
    CmStringValue programName_;
    int16_t version_ = 0;
    CmStringValue root_;
    bool nothingStored_ = false;
    bool loaded_ = false;
    bool closed_ = false;
    std::vector<Hook> loadHooks_;
    std::vector<Hook> saveHooks_;
};
