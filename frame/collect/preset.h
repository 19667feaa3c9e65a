#pragma once
// Presets: named stored states of program objects kept in lists (in memory, in a file of their own, or one file per
// preset in a folder), and the preset pointers through which holders follow an edited object that a recalled preset
// replaces for every holder at once.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/linked_list.h"

#include <cstdint>

class FFileType;
class FNPath;

// Follows a target object (counted) for an owner (not counted) that hears of the target's changes.
class FPresetPointer : public CmObject
{
    FCLASS_DECLARE(FPresetPointer)
public:
    explicit FPresetPointer(CmObject* target = nullptr, CmObject* owner = nullptr);
    // Registered and retaining the same target, for the same owner.
    FPresetPointer(const FPresetPointer& other);
    FPresetPointer& operator=(const FPresetPointer&) = delete;
    ~FPresetPointer() override;

    void set(CmObject* target, CmObject* owner);
    void setTarget(CmObject* target);
    // Puts newTarget in place of the target for every holder; every owner but excluded hears update(newTarget, 1).
    void replace(CmObject* newTarget, CmObject* excluded);
    bool readFrom(FArchive& archive, const char* className);
    bool writeTo(FArchive& archive) const;

    CmObject* target() const { return target_; }
    CmObject* owner() const { return owner_; }
    void setOwner(CmObject* owner) { owner_ = owner; }

    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    friend class FPresetPointerList;
    CmObject* target_ = nullptr;
    CmObject* owner_ = nullptr;
};

// The process-wide registry of pointers that have a target; it depends once on every targeted object and passes
// the targets' changes on to the pointers' owners.
class FPresetPointerList : public CmLinkedList
{
    FCLASS_DECLARE(FPresetPointerList)
public:
    FPresetPointerList() = default;
    FPresetPointerList(const FPresetPointerList& other);
    ~FPresetPointerList() override;

    static FPresetPointerList& instance();

    void addPointer(FPresetPointer* pointer);
    void removePointer(FPresetPointer* pointer);
    void watchTarget(FPresetPointer* pointer);
    void unwatchTarget(FPresetPointer* pointer);
    void replaceTarget(CmObject* oldTarget, CmObject* newTarget, CmObject* excluded);
    void update(CmObject* sender, int32_t code) override;

private:
    bool otherPointerTargets(const FPresetPointer* pointer, const CmObject* target) const;
};

// One preset bundling several objects: live (pointers to the members, tracking their changes) or a stored copy.
class FMultiPreset : public FShared
{
    FCLASS_DECLARE(FMultiPreset)
public:
    FMultiPreset();
    // A stored copy holding clones of the source's member objects.
    FMultiPreset(const FMultiPreset& other);
    FMultiPreset& operator=(const FMultiPreset&) = delete;
    ~FMultiPreset() override;

    // Takes over the caller's reference.
    void addMember(CmObject* object);
    int32_t memberCount() const { return members_.count(); }
    CmObject* memberAt(int32_t index) const;
    void replaceMemberAt(int32_t index, CmObject* object);
    bool takeChangedMembers(CmContainer& list);
    void replaceFrom(CmObject* other, CmObject* excluded);
    bool isCopy() const { return isCopy_; }

    bool isEqual(const CmObject* other) const override;
    void changedHook() override;
    void update(CmObject* sender, int32_t code) override;
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    CmLinkedList members_;
    CmLinkedList changedMembers_;
    bool isCopy_ = false;
};

// One preset: a name, the stored object (owned) and its flags.
class FPreset : public CmObject
{
    FCLASS_DECLARE(FPreset)
public:
    enum : uint32_t
    {
        kCanModify = 1,
        kNameFlag = 2,
    };

    FPreset() = default;
    // Takes over the caller's reference to object; modifiable, name flag clear.
    FPreset(CmObject* object, const char* name);
    FPreset(const FPreset& other);
    FPreset& operator=(const FPreset&) = delete;
    ~FPreset() override;

    void rename(const char* name);
    CmObject* object() const { return object_; }
    const CmStringValue& name() const { return name_; }
    uint32_t flags() const { return flags_; }
    void setFlags(uint32_t flags) { flags_ = flags; }

    int32_t compare(const CmObject* other) const override;
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    CmStringValue name_;
    CmObject* object_ = nullptr;
    uint32_t flags_ = 0;
};

// A named list of presets with nested sub-lists, kept in memory (storage kind 0).
class FPresetList : public FShared
{
    FCLASS_DECLARE(FPresetList)
public:
    explicit FPresetList(const char* name = nullptr);
    FPresetList(const FPresetList& other);
    FPresetList& operator=(const FPresetList&) = delete;
    ~FPresetList() override;

    // "Quenvar Preset File": "xml" for preset files and the pool file, "pxml" for lists with a file of their own.
    static const FFileType& presetFileType();
    static const FFileType& listFileType();
    // True for a name usable as a file or folder name: not empty, ".", "..", no "/" and no control character.
    static bool isSafeFileName(const char* name);

    virtual int32_t count();
    // Empty text for a preset without name; null without a preset.
    virtual const char* nameAt(int32_t index);
    // Not retained (a folder list answers a new reference the caller releases).
    virtual CmObject* objectAt(int32_t index);
    virtual bool renameAt(int32_t index, const char* name);
    virtual bool canModifyAt(int32_t index);
    virtual bool hasNameFlagAt(int32_t index);
    virtual void clearNameFlagAt(int32_t index);
    // Takes over the reference to object; index -1 appends. The new index, -1 on failure.
    virtual int32_t addPreset(CmObject* object, const char* name, bool canModify, int32_t index);
    virtual bool removeAt(int32_t index);
    virtual bool removeReadOnly();
    virtual bool collectObjects(CmContainer& container);
    virtual void addUser();
    virtual void removeUser();
    virtual int32_t subListCount();
    virtual FPresetList* subListAt(int32_t index);
    virtual FPresetList* findSubList(const char* name);
    // Null when the list cannot make one of that name.
    virtual FPresetList* newSubList(const char* name);
    virtual int32_t storageKind() const { return 0; }

    // Moves other's presets and sub-lists into this list; equally named sub-lists merge.
    void merge(FPresetList& other);

    const CmStringValue& name() const { return name_; }
    void setName(const char* name) { name_ = name; }

    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

protected:
    FPreset* presetAt(int32_t index) const;

    CmStringValue name_;
    CmArray presets_{0, 10};
    CmArray subLists_{0, 10};
};

// A list saved in a file of its own (storage kind 1).
class FPresetListOwnFile : public FPresetList
{
    FCLASS_DECLARE(FPresetListOwnFile)
public:
    explicit FPresetListOwnFile(const char* name = nullptr) : FPresetList(name) {}
    FPresetListOwnFile(const FPresetListOwnFile& other) = default;
    int32_t storageKind() const override { return 1; }
};

// A list with one file per preset in a folder (storage kind 2), read on first use.
class FFilePresetList : public FPresetList
{
    FCLASS_DECLARE(FFilePresetList)
public:
    FFilePresetList();
    // Takes over the reference to folder; without a prefix, the name with blanks made "_".
    FFilePresetList(FNPath* folder, const char* prefix);
    FFilePresetList(const FFilePresetList& other);
    FFilePresetList& operator=(const FFilePresetList&) = delete;
    ~FFilePresetList() override;

    int32_t count() override;
    const char* nameAt(int32_t index) override;
    CmObject* objectAt(int32_t index) override;
    bool renameAt(int32_t index, const char* name) override;
    bool canModifyAt(int32_t index) override;
    bool hasNameFlagAt(int32_t index) override;
    void clearNameFlagAt(int32_t index) override;
    int32_t addPreset(CmObject* object, const char* name, bool canModify, int32_t index) override;
    bool removeAt(int32_t index) override;
    bool collectObjects(CmContainer& container) override;
    void addUser() override;
    void removeUser() override;
    int32_t subListCount() override;
    FPresetList* subListAt(int32_t index) override;
    FPresetList* findSubList(const char* name) override;
    FPresetList* newSubList(const char* name) override;
    int32_t storageKind() const override { return 2; }

    const CmStringValue& prefix() const { return prefix_; }
    FNPath* folder() const { return folder_; }

private:
    void scan();
    void sortPresets();
    CmStringValue documentName() const;

    FNPath* folder_ = nullptr;
    bool scanned_ = true;
    CmStringValue prefix_;
};
