#include "frame/collect/preset.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/collect/preset_pool.h"
#include "frame/collect/xml_archive.h"
#include "frame/storage/file_type.h"
#include "frame/storage/native_file_iterator.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

FCLASS_DEFINE(FPresetPointerList, CmLinkedList, 0)
FCLASS_DEFINE(FPresetPointer, CmObject, 0)
FCLASS_DEFINE(FMultiPreset, FShared, 0)
FCLASS_DEFINE(FPreset, CmObject, 0)
FCLASS_DEFINE_ALIAS(FPreset, "PPreset")
FCLASS_DEFINE(FPresetList, FShared, 0)
FCLASS_DEFINE_ALIAS(FPresetList, "PPresetList")
FCLASS_DEFINE(FPresetListOwnFile, FPresetList, 0)
FCLASS_DEFINE(FFilePresetList, FPresetList, 0)

// ---------------------------------------------------------------------------------------------------------------
// Pointers and their registry

FPresetPointer::FPresetPointer(CmObject* target, CmObject* owner) : owner_(owner)
{
    setTarget(target);
}

FPresetPointer::FPresetPointer(const FPresetPointer& other) : CmObject(other), owner_(other.owner_)
{
    setTarget(other.target_);
}

FPresetPointer::~FPresetPointer()
{
    setTarget(nullptr);
}

void FPresetPointer::set(CmObject* target, CmObject* owner)
{
    owner_ = owner;
    setTarget(target);
}

void FPresetPointer::setTarget(CmObject* target)
{
    if (target == target_)
        return;
    FPresetPointerList& registry = FPresetPointerList::instance();
    if (!target_)
    {
        target_ = target;
        registry.addPointer(this);
        target->retain();
    }
    else if (!target)
    {
        registry.removePointer(this);
        target_->release();
        target_ = nullptr;
    }
    else
    {
        registry.unwatchTarget(this);
        target_->release();
        target_ = target;
        target_->retain();
        registry.watchTarget(this);
    }
}

void FPresetPointer::replace(CmObject* newTarget, CmObject* excluded)
{
    if (target_ && target_->isKindOf("FMultiPreset"))
        static_cast<FMultiPreset*>(target_)->replaceFrom(newTarget, excluded);
    else
        FPresetPointerList::instance().replaceTarget(target_, newTarget, excluded);
}

bool FPresetPointer::readFrom(FArchive& archive, const char* className)
{
    if (CmObject* object = archive.readObject(className, true))
    {
        setTarget(object);
        object->release();
    }
    return archive.errorCode() == 0;
}

bool FPresetPointer::writeTo(FArchive& archive) const
{
    archive.writeObject(target_, true);
    return archive.errorCode() == 0;
}

bool FPresetPointer::saveAttributes(FAttributes& attributes) const
{
    if (target_)
        attributes.setObject("Preset", target_, false);
    return true;
}

bool FPresetPointer::loadAttributes(FAttributes& attributes)
{
    if (CmObject* object = attributes.getObject("Preset", "FShared"))
    {
        setTarget(object);
        object->release();
    }
    return true;
}

FPresetPointerList::FPresetPointerList(const FPresetPointerList& other) : CmLinkedList()
{
    setOwnership(kBorrowed);
    appendAll(other);
}

FPresetPointerList::~FPresetPointerList()
{
    setOwnership(kBorrowed);
    removeAll();
}

FPresetPointerList& FPresetPointerList::instance()
{
    static FPresetPointerList registry;
    return registry;
}

bool FPresetPointerList::otherPointerTargets(const FPresetPointer* pointer, const CmObject* target) const
{
    for (int32_t i = 0, n = count(); i < n; ++i)
    {
        const auto* other = static_cast<const FPresetPointer*>(at(i));
        if (other != pointer && other->target_ == target)
            return true;
    }
    return false;
}

void FPresetPointerList::watchTarget(FPresetPointer* pointer)
{
    if (pointer->target_ && !otherPointerTargets(pointer, pointer->target_))
        pointer->target_->addDependent(this);
}

void FPresetPointerList::unwatchTarget(FPresetPointer* pointer)
{
    if (pointer->target_ && !otherPointerTargets(pointer, pointer->target_))
        pointer->target_->removeDependent(this);
}

void FPresetPointerList::addPointer(FPresetPointer* pointer)
{
    watchTarget(pointer);
    append(pointer);
}

void FPresetPointerList::removePointer(FPresetPointer* pointer)
{
    if (removePtr(pointer))
        unwatchTarget(pointer);
}

void FPresetPointerList::update(CmObject* sender, int32_t code)
{
    // Owners may change the registry while they hear of the change: walk a snapshot.
    std::vector<FPresetPointer*> pointers;
    for (int32_t i = 0, n = count(); i < n; ++i)
        pointers.push_back(static_cast<FPresetPointer*>(at(i)));
    for (FPresetPointer* pointer : pointers)
        if (containsPtr(pointer) && pointer->target_ == sender && pointer->owner_)
            pointer->owner_->update(sender, code);
}

void FPresetPointerList::replaceTarget(CmObject* oldTarget, CmObject* newTarget, CmObject* excluded)
{
    if (!oldTarget)
        return;
    oldTarget->removeDependent(this);
    std::vector<CmObject*> owners;
    std::vector<FPresetPointer*> dropped;
    for (int32_t i = 0, n = count(); i < n; ++i)
    {
        auto* pointer = static_cast<FPresetPointer*>(at(i));
        if (pointer->target_ != oldTarget)
            continue;
        pointer->target_ = newTarget;
        if (newTarget)
            newTarget->retain();
        else
            dropped.push_back(pointer);
        if (pointer->owner_ && pointer->owner_ != excluded)
            owners.push_back(pointer->owner_);
        oldTarget->release();
    }
    // A pointer without a target is not registered.
    for (FPresetPointer* pointer : dropped)
        removePtr(pointer);
    if (!newTarget)
        return;
    for (CmObject* owner : owners)
        owner->update(newTarget, 1);
    newTarget->addDependent(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Multi-presets

FMultiPreset::FMultiPreset()
{
    members_.setOwnership(CmContainer::kOwned);
}

FMultiPreset::FMultiPreset(const FMultiPreset& other) : FShared(other), isCopy_(true)
{
    members_.setOwnership(CmContainer::kOwned);
    for (int32_t i = 0, n = other.memberCount(); i < n; ++i)
        if (CmObject* member = other.memberAt(i))
            if (CmObject* copy = member->clone())
                members_.append(copy);
}

FMultiPreset::~FMultiPreset()
{
    changedMembers_.removeAll();
    members_.removeAll();
}

void FMultiPreset::addMember(CmObject* object)
{
    if (isCopy_)
    {
        if (object)
            members_.append(object);
        return;
    }
    auto* pointer = new (std::nothrow) FPresetPointer(object, this);
    if (object)
        object->release();
    if (pointer)
        members_.append(pointer);
}

CmObject* FMultiPreset::memberAt(int32_t index) const
{
    CmObject* member = members_.at(index);
    if (!member || isCopy_)
        return member;
    return static_cast<FPresetPointer*>(member)->target();
}

void FMultiPreset::replaceMemberAt(int32_t index, CmObject* object)
{
    if (isCopy_)
        return;
    auto* pointer = static_cast<FPresetPointer*>(members_.at(index));
    if (!pointer)
        return;
    pointer->replace(object, nullptr);
    if (object)
        object->release();
    changed(1);
}

bool FMultiPreset::takeChangedMembers(CmContainer& list)
{
    if (changedMembers_.isEmpty())
        return false;
    for (int32_t i = 0, n = changedMembers_.count(); i < n; ++i)
        list.add(changedMembers_.at(i));
    return true;
}

void FMultiPreset::replaceFrom(CmObject* other, CmObject* excluded)
{
    if (isCopy_ || !other || !other->isKindOf("FMultiPreset"))
        return;
    auto* source = static_cast<FMultiPreset*>(other);
    if (source->memberCount() != memberCount())
        return;
    for (int32_t i = 0, n = memberCount(); i < n; ++i)
        static_cast<FPresetPointer*>(members_.at(i))->replace(source->memberAt(i), this);
    FPresetPointerList& registry = FPresetPointerList::instance();
    std::vector<CmObject*> owners;
    for (int32_t i = 0, n = registry.count(); i < n; ++i)
    {
        auto* pointer = static_cast<FPresetPointer*>(registry.at(i));
        if (pointer->target() == this && pointer->owner() && pointer->owner() != excluded)
            owners.push_back(pointer->owner());
    }
    for (CmObject* owner : owners)
        owner->update(this, 1);
}

bool FMultiPreset::isEqual(const CmObject* other) const
{
    if (!other || !other->isClass(className()))
        return false;
    const auto* that = static_cast<const FMultiPreset*>(other);
    if (that->memberCount() != memberCount())
        return false;
    for (int32_t i = 0, n = memberCount(); i < n; ++i)
    {
        const CmObject* mine = memberAt(i);
        const CmObject* theirs = that->memberAt(i);
        if (mine != theirs && (!mine || !mine->isEqual(theirs)))
            return false;
    }
    return true;
}

void FMultiPreset::changedHook()
{
    changedMembers_.removeAll();
}

void FMultiPreset::update(CmObject* sender, int32_t code)
{
    (void)code;
    if (sender && !changedMembers_.containsPtr(sender))
        changedMembers_.append(sender);
    deferChanged(1);
}

bool FMultiPreset::load(FArchive& archive)
{
    int16_t copy = 0;
    int32_t n = 0;
    if (!archive.stream().readInt16(copy) || !archive.stream().readInt32(n) || n < 0 || n > archive.bytesLeft() / 4)
        return false;
    isCopy_ = copy != 0;
    for (int32_t i = 0; i < n; ++i)
    {
        CmObject* object = archive.readObject("FShared", true);
        if (archive.errorCode() != 0)
        {
            if (object)
                object->release();
            return false;
        }
        addMember(object);
    }
    return true;
}

bool FMultiPreset::store(FArchive& archive) const
{
    bool ok = archive.stream().writeInt16(isCopy_ ? 1 : 0) && archive.stream().writeInt32(memberCount());
    for (int32_t i = 0, n = memberCount(); ok && i < n; ++i)
        ok = archive.writeObject(memberAt(i), true);
    return ok;
}

bool FMultiPreset::saveAttributes(FAttributes& attributes) const
{
    attributes.setInt("IsCopy", isCopy_ ? 1 : 0);
    for (int32_t i = 0, n = memberCount(); i < n; ++i)
        if (CmObject* member = memberAt(i))
            attributes.appendObject("Objects", member);
    return true;
}

bool FMultiPreset::loadAttributes(FAttributes& attributes)
{
    int64_t copy = 0;
    if (!attributes.getInt64("IsCopy", copy))
        return false;
    isCopy_ = copy != 0;
    while (CmObject* object = attributes.nextObject("Objects", "FShared"))
        addMember(object);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Presets

FPreset::FPreset(CmObject* object, const char* name) : name_(name), object_(object), flags_(kCanModify)
{
}

FPreset::FPreset(const FPreset& other)
    : CmObject(other), name_(other.name_), object_(other.object_), flags_(other.flags_)
{
    if (object_)
        object_->retain();
}

FPreset::~FPreset()
{
    if (object_)
        object_->release();
}

void FPreset::rename(const char* name)
{
    if (!(flags_ & kCanModify))
        return;
    name_ = name;
    flags_ |= kNameFlag;
}

int32_t FPreset::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("FPreset"))
        return CmObject::compare(other);
    return name_.compare(static_cast<const FPreset*>(other)->name_);
}

bool FPreset::load(FArchive& archive)
{
    if (!archive.readString(name_))
        return false;
    CmObject* object = archive.readObject("FShared", true);
    if (object_)
        object_->release();
    object_ = object;
    return archive.stream().readUInt32(flags_) && archive.errorCode() == 0;
}

bool FPreset::store(FArchive& archive) const
{
    return archive.writeString(name_) && archive.writeObject(object_, true) && archive.stream().writeUInt32(flags_);
}

bool FPreset::saveAttributes(FAttributes& attributes) const
{
    attributes.setString("Name", name_, true);
    if (object_)
        attributes.setObject("Object", object_, false);
    if (!(flags_ & kCanModify))
        attributes.setInt("No Modify", 1);
    if (!(flags_ & kNameFlag))
        attributes.setInt("Unrenamed", 1);
    return true;
}

bool FPreset::loadAttributes(FAttributes& attributes)
{
    attributes.getString("Name", name_);
    if (CmObject* object = attributes.getObject("Object", "FShared"))
    {
        if (object_)
            object_->release();
        object_ = object;
    }
    flags_ = 0;
    if (attributes.getInt("No Modify") == 0)
        flags_ |= kCanModify;
    if (attributes.getInt("Unrenamed") == 0)
        flags_ |= kNameFlag;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Memory lists

FPresetList::FPresetList(const char* name) : name_(name)
{
    presets_.setOwnership(CmContainer::kOwned);
    subLists_.setOwnership(CmContainer::kOwned);
}

FPresetList::FPresetList(const FPresetList& other) : FShared(other), name_(other.name_)
{
    presets_.addAll(other.presets_);
    subLists_.addAll(other.subLists_);
}

FPresetList::~FPresetList()
{
    subLists_.removeAll();
    presets_.removeAll();
}

const FFileType& FPresetList::presetFileType()
{
    static const FFileType type("Quenvar Preset File", "TEXT", "xml", "xml");
    return type;
}

const FFileType& FPresetList::listFileType()
{
    static const FFileType type("Quenvar Preset File", "TEXT", "pxml", "pxml");
    return type;
}

bool FPresetList::isSafeFileName(const char* name)
{
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    if (std::strlen(name) > size_t(FNPath::kMaxName - 5))
        return false;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            return false;
    return true;
}

FPreset* FPresetList::presetAt(int32_t index) const
{
    return static_cast<FPreset*>(presets_.at(index));
}

int32_t FPresetList::count()
{
    return presets_.count();
}

const char* FPresetList::nameAt(int32_t index)
{
    FPreset* preset = presetAt(index);
    return preset ? preset->name().text() : nullptr;
}

CmObject* FPresetList::objectAt(int32_t index)
{
    FPreset* preset = presetAt(index);
    return preset ? preset->object() : nullptr;
}

bool FPresetList::renameAt(int32_t index, const char* name)
{
    FPreset* preset = presetAt(index);
    if (!preset || !(preset->flags() & FPreset::kCanModify))
        return false;
    preset->rename(name);
    return true;
}

bool FPresetList::canModifyAt(int32_t index)
{
    FPreset* preset = presetAt(index);
    return preset && (preset->flags() & FPreset::kCanModify);
}

bool FPresetList::hasNameFlagAt(int32_t index)
{
    FPreset* preset = presetAt(index);
    return preset && (preset->flags() & FPreset::kNameFlag);
}

void FPresetList::clearNameFlagAt(int32_t index)
{
    if (FPreset* preset = presetAt(index))
        preset->setFlags(preset->flags() & ~FPreset::kNameFlag);
}

int32_t FPresetList::addPreset(CmObject* object, const char* name, bool canModify, int32_t index)
{
    const int32_t n = presets_.count();
    if (index < -1 || index > n)
    {
        if (object)
            object->release();
        return -1;
    }
    auto* preset = new (std::nothrow) FPreset(object, name);
    if (!preset)
    {
        if (object)
            object->release();
        return -1;
    }
    preset->setFlags(canModify ? uint32_t(FPreset::kCanModify) : 0u);
    if (index == -1)
        return presets_.add(preset) ? presets_.count() - 1 : -1;
    return presets_.insertAt(index, preset) ? index : -1;
}

bool FPresetList::removeAt(int32_t index)
{
    return canModifyAt(index) && presets_.removeAt(index);
}

bool FPresetList::removeReadOnly()
{
    bool removed = false;
    for (int32_t i = presets_.count() - 1; i >= 0; --i)
        if (!(presetAt(i)->flags() & FPreset::kCanModify))
            removed = presets_.removeAt(i) || removed;
    return removed;
}

bool FPresetList::collectObjects(CmContainer& container)
{
    for (int32_t i = 0, n = presets_.count(); i < n; ++i)
        if (CmObject* object = presetAt(i)->object())
            container.add(object);
    return true;
}

void FPresetList::addUser()
{
}

void FPresetList::removeUser()
{
}

int32_t FPresetList::subListCount()
{
    return subLists_.count();
}

FPresetList* FPresetList::subListAt(int32_t index)
{
    return static_cast<FPresetList*>(subLists_.at(index));
}

FPresetList* FPresetList::findSubList(const char* name)
{
    for (int32_t i = 0, n = subLists_.count(); i < n; ++i)
    {
        auto* list = static_cast<FPresetList*>(subLists_.at(i));
        if (list->name_.compare(name ? name : "") == 0)
            return list;
    }
    return nullptr;
}

FPresetList* FPresetList::newSubList(const char* name)
{
    auto* list = new (std::nothrow) FPresetList(name);
    if (list && !subLists_.add(list))
        return nullptr;
    return list;
}

void FPresetList::merge(FPresetList& other)
{
    if (&other == this)
        return;
    other.presets_.setOwnership(CmContainer::kBorrowed);
    for (int32_t i = 0, n = other.presets_.count(); i < n; ++i)
        presets_.add(other.presets_.at(i));
    other.presets_.removeAll();
    other.presets_.setOwnership(CmContainer::kOwned);
    for (int32_t i = 0, n = other.subLists_.count(); i < n; ++i)
    {
        auto* sub = static_cast<FPresetList*>(other.subLists_.at(i));
        if (FPresetList* match = findSubList(sub->name_.text()))
            match->merge(*sub);
        else
        {
            sub->retain();
            subLists_.add(sub);
        }
    }
    other.subLists_.removeAll();
}

bool FPresetList::load(FArchive& archive)
{
    if (!archive.readString(name_))
        return false;
    CmArray read;
    const bool ok = read.load(archive);
    read.setOwnership(CmContainer::kBorrowed);
    for (int32_t i = 0, n = read.count(); i < n; ++i)
    {
        CmObject* element = read.at(i);
        if (element->isKindOf("FPreset"))
            presets_.add(element);
        else
            element->release();
    }
    read.removeAll();
    return ok && archive.errorCode() == 0;
}

bool FPresetList::store(FArchive& archive) const
{
    if (!archive.writeString(name_))
        return false;
    CmArray written;
    for (int32_t i = 0, n = presets_.count(); i < n; ++i)
        if (presetAt(i)->flags() & FPreset::kCanModify)
            written.add(presets_.at(i));
    written.setOwnership(CmContainer::kOwned);
    const bool ok = written.store(archive);
    written.setOwnership(CmContainer::kBorrowed);
    written.removeAll();
    return ok;
}

bool FPresetList::saveAttributes(FAttributes& attributes) const
{
    attributes.setString("ID", name_, true);
    bool wrote = false;
    for (int32_t i = 0, n = presets_.count(); i < n; ++i)
        if (presetAt(i)->flags() & FPreset::kCanModify)
            wrote = attributes.appendStoredObject("Presets", *presetAt(i)) || wrote;
    for (int32_t i = 0, n = subLists_.count(); i < n; ++i)
        wrote = attributes.appendStoredObject("SubLists", *subLists_.at(i)) || wrote;
    return wrote;
}

bool FPresetList::loadAttributes(FAttributes& attributes)
{
    if (!attributes.getString("ID", name_))
        return false;
    while (FAttributes* tree = attributes.nextAttributes("Presets"))
    {
        if (auto* preset = new (std::nothrow) FPreset)
        {
            preset->loadAttributes(*tree);
            presets_.add(preset);
        }
        tree->release();
    }
    while (FAttributes* tree = attributes.nextAttributes("SubLists"))
    {
        if (auto* list = new (std::nothrow) FPresetList)
        {
            if (list->loadAttributes(*tree))
                subLists_.add(list);
            else
                list->release();
        }
        tree->release();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Folder lists

FFilePresetList::FFilePresetList() = default;

FFilePresetList::FFilePresetList(FNPath* folder, const char* prefix) : folder_(folder), scanned_(false)
{
    if (folder_)
        name_ = folder_->name();
    if (prefix)
        prefix_ = prefix;
    else
    {
        prefix_ = name_;
        prefix_.replaceChar(' ', '_');
    }
}

FFilePresetList::FFilePresetList(const FFilePresetList& other)
    : FPresetList(other), folder_(other.folder_), scanned_(other.scanned_), prefix_(other.prefix_)
{
    if (folder_)
        folder_->retain();
}

FFilePresetList::~FFilePresetList()
{
    if (folder_)
        folder_->release();
}

CmStringValue FFilePresetList::documentName() const
{
    CmStringValue document(prefix_);
    document.append("Preset");
    return document;
}

void FFilePresetList::sortPresets()
{
    std::vector<CmObject*> sorted;
    for (int32_t i = 0, n = presets_.count(); i < n; ++i)
        sorted.push_back(presets_.at(i));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CmObject* a, const CmObject* b) { return a->compare(b) < 0; });
    presets_.setOwnership(CmContainer::kBorrowed);
    presets_.removeAll();
    for (CmObject* preset : sorted)
        presets_.add(preset);
    presets_.setOwnership(CmContainer::kOwned);
}

void FFilePresetList::scan()
{
    if (scanned_)
        return;
    scanned_ = true;
    if (!folder_)
        return;
    FNFileIterator entries(folder_);
    while (FPath* entry = entries.next())
    {
        if (!entry->isKindOf("FNPath"))
            continue;
        const auto* path = static_cast<const FNPath*>(entry);
        if (path->isFolder())
        {
            auto* copy = new (std::nothrow) FNPath(*path);
            if (!copy)
                continue;
            auto* sub = new (std::nothrow) FFilePresetList(copy, prefix_.text());
            if (!sub)
                copy->release();
            else if (!subLists_.add(sub))
                sub->release();
            continue;
        }
        CmStringValue extension;
        if (!path->isFile() || !path->getExtension(extension) || extension.compare("xml") != 0)
            continue;
        CmStringValue baseName;
        path->getBaseName(baseName);
        auto* copy = new (std::nothrow) FNPath(*path);
        if (!copy)
            continue;
        auto* preset = new (std::nothrow) FPreset(copy, baseName.text());
        if (!preset)
            copy->release();
        else if (!presets_.add(preset))
            preset->release();
    }
    sortPresets();
}

int32_t FFilePresetList::count()
{
    scan();
    return FPresetList::count();
}

const char* FFilePresetList::nameAt(int32_t index)
{
    scan();
    return FPresetList::nameAt(index);
}

CmObject* FFilePresetList::objectAt(int32_t index)
{
    scan();
    FPreset* preset = presetAt(index);
    if (!preset || !preset->object() || !preset->object()->isKindOf("FNPath"))
        return nullptr;
    FNFileSystem& files = FNFileSystem::instance();
    FStream* stream = files.openStream(*static_cast<FNPath*>(preset->object()), FNFileSystem::kRead);
    if (!stream)
        return nullptr;
    CmObject* object = nullptr;
    {
        FXmlArchive archive(stream, false);
        if (auto* tree = new (std::nothrow) FAttributes)
        {
            if (archive.readAttributes(documentName().text(), *tree))
                object = tree->getObject("Preset", "FShared");
            tree->release();
        }
    }
    files.closeStream(stream);
    return object;
}

bool FFilePresetList::renameAt(int32_t index, const char* name)
{
    scan();
    FPreset* preset = presetAt(index);
    if (!preset || !(preset->flags() & FPreset::kCanModify) || !isSafeFileName(name) || !preset->object() ||
        !preset->object()->isKindOf("FNPath"))
        return false;
    auto* path = static_cast<FNPath*>(preset->object());
    CmStringValue newName(name);
    CmStringValue extension;
    if (path->getExtension(extension) && !extension.isEmpty())
        newName.append(".").append(extension);
    if (!FNFileSystem::instance().rename(*path, newName.text()))
        return false;
    preset->rename(name);
    return true;
}

bool FFilePresetList::canModifyAt(int32_t index)
{
    scan();
    return FPresetList::canModifyAt(index);
}

bool FFilePresetList::hasNameFlagAt(int32_t index)
{
    scan();
    return FPresetList::hasNameFlagAt(index);
}

void FFilePresetList::clearNameFlagAt(int32_t index)
{
    scan();
    FPresetList::clearNameFlagAt(index);
}

int32_t FFilePresetList::addPreset(CmObject* object, const char* name, bool canModify, int32_t index)
{
    (void)index;
    if (!folder_ || !isSafeFileName(name))
        return -1;
    CmStringValue fileName(name);
    fileName.append(".xml");
    auto* path = new (std::nothrow) FNPath(fileName.text(), *folder_, FPath::kFile);
    if (!path)
        return -1;
    path->setFileType(presetFileType());
    FNFileSystem& files = FNFileSystem::instance();
    if (files.exists(*path))
    {
        path->release();
        return -1;
    }
    scan();
    FFileStream* stream = files.createSafeStream(*path);
    if (!stream)
    {
        path->release();
        return -1;
    }
    bool written = false;
    if (auto* tree = new (std::nothrow) FAttributes)
    {
        tree->setInt("Can Modify", canModify ? 1 : 0);
        if (object)
            tree->setObject("Preset", object, false);
        FXmlArchive archive(stream, true);
        written = archive.writeAttributes(documentName().text(), *tree);
        tree->release();
    }
    // Never replace a file that appeared meanwhile.
    if (!files.commitStream(stream, written && !files.exists(*path)) || !written)
    {
        path->release();
        return -1;
    }
    auto* preset = new (std::nothrow) FPreset(path, name);
    if (!preset)
    {
        path->release();
        return -1;
    }
    preset->setFlags(canModify ? uint32_t(FPreset::kCanModify) : 0u);
    if (!presets_.add(preset))
    {
        preset->release();
        return -1;
    }
    sortPresets();
    for (int32_t i = 0, n = presets_.count(); i < n; ++i)
        if (presets_.at(i) == preset)
            return i;
    return -1;
}

bool FFilePresetList::removeAt(int32_t index)
{
    scan();
    FPreset* preset = presetAt(index);
    if (!preset || !(preset->flags() & FPreset::kCanModify) || !preset->object() ||
        !preset->object()->isKindOf("FNPath"))
        return false;
    if (!FNFileSystem::instance().deleteFile(*static_cast<FNPath*>(preset->object())))
        return false;
    return presets_.removeAt(index);
}

bool FFilePresetList::collectObjects(CmContainer& container)
{
    (void)container;
    return false;
}

void FFilePresetList::addUser()
{
    retain();
}

void FFilePresetList::removeUser()
{
    if (refCount() == 1)
        FPresetPool::instance().forgetFileList(this);
    release();
}

int32_t FFilePresetList::subListCount()
{
    scan();
    return FPresetList::subListCount();
}

FPresetList* FFilePresetList::subListAt(int32_t index)
{
    scan();
    return FPresetList::subListAt(index);
}

FPresetList* FFilePresetList::findSubList(const char* name)
{
    scan();
    return FPresetList::findSubList(name);
}

FPresetList* FFilePresetList::newSubList(const char* name)
{
    scan();
    if (!folder_ || !isSafeFileName(name))
        return nullptr;
    auto* path = new (std::nothrow) FNPath(name, *folder_, FPath::kFolder);
    if (!path)
        return nullptr;
    auto* list = new (std::nothrow) FFilePresetList(path, nullptr);
    if (!list)
    {
        path->release();
        return nullptr;
    }
    if (!subLists_.add(list))
    {
        list->release();
        return nullptr;
    }
    return list;
}
