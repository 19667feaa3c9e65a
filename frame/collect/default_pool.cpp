#include "frame/collect/default_pool.h"

#include "frame/base/archive.h"
#include "frame/base/binary_archive.h"
#include "frame/collect/registry.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cstring>

FCLASS_DEFINE(FDefaultEntry, CmObject, 0)
FCLASS_DEFINE(FDefaults, FShared, 0)
FCLASS_DEFINE(FAutoSaver, CmObject, 0)
FCLASS_DEFINE(FDefaultPool, FShared, 0)

namespace
{

constexpr int32_t kRoot = FRegistry::kCurrentUser;
constexpr const char* kMaker = "Quenvar";
constexpr const char* kAutoSavers = "AutoSavers";
constexpr int32_t kChanged = 1;

bool sameName(const CmStringValue& a, const char* b)
{
    return a.compare(b ? b : "") == 0;
}

// A reference of the holder's own: counted objects are retained, plain ones (which cannot be shared) copied.
CmObject* ownReference(CmObject* object)
{
    if (!object)
        return nullptr;
    const int32_t before = object->refCount();
    object->retain();
    return object->refCount() != before ? object : object->clone();
}

// The object read from stored bytes of an entry's object-stream form, or null.
FDefaultEntry* readEntry(const std::vector<uint8_t>& bytes)
{
    FMemoryStream stream(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    auto* entry = new FDefaultEntry();
    bool loaded = false;
    {
        FBinaryArchive archive(stream, false);
        loaded = entry->load(archive);
    }
    if (loaded)
        return entry;
    entry->release();
    return nullptr;
}

// A stored binary value sized by the largest value of its key; empty when there is none.
std::vector<uint8_t> readBinary(const FNPath& path)
{
    FRegistry& registry = FRegistry::instance();
    const int32_t size = registry.maxValueSize(kRoot, path);
    if (size <= 0)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const int32_t read = registry.queryBinary(kRoot, path, bytes.data(), size);
    bytes.resize(size_t(std::max(read, 0)));
    return bytes;
}

FNPath saverFile(const CmStringValue& storage, int32_t folder)
{
    FNPath path(storage.text(), folder, FNPath::kFile, nullptr, false);
    path.setFileType(FBinaryArchive::fileType());
    path.setExtension(false);
    return path;
}

} // namespace

// ---- FDefaultEntry

FDefaultEntry::FDefaultEntry(const FDefaultEntry& other) : CmObject(other), name_(other.name_), type_(other.type_)
{
    if (type_ == kObject)
        object_ = ownReference(other.object_);
    else if (type_ == kString)
        string_ = static_cast<CmString*>(ownReference(other.string_));
    else if (type_ == kFloat)
        float_ = other.float_;
    else
        int_ = other.int_;
}

FDefaultEntry::~FDefaultEntry()
{
    clear();
}

void FDefaultEntry::clear()
{
    if (type_ == kObject && object_)
        object_->release();
    else if (type_ == kString && string_)
        string_->release();
    type_ = kInt;
    float_ = 0.0;
    int_ = 0;
}

void FDefaultEntry::setInt(int32_t value)
{
    clear();
    int_ = value;
}

void FDefaultEntry::setFloat(double value)
{
    clear();
    type_ = kFloat;
    float_ = value;
}

void FDefaultEntry::setString(const char* text)
{
    // A string shared with a copy of the entry is not changed under it.
    if (type_ == kString && string_ && string_->refCount() == 1)
    {
        string_->value = text;
        return;
    }
    clear();
    type_ = kString;
    string_ = new CmString(text);
}

void FDefaultEntry::setObject(CmObject* object)
{
    if (type_ == kObject && object_ == object)
        return;
    clear();
    type_ = kObject;
    object_ = object;
}

const char* FDefaultEntry::text() const
{
    if (type_ != kString)
        return nullptr;
    return string_ ? string_->value.text() : "";
}

bool FDefaultEntry::load(FArchive& archive)
{
    clear();
    int32_t type = -1;
    if (!archive.readString(name_) || !archive.stream().readInt32(type))
        return false;
    switch (type)
    {
        case kInt:
        {
            int32_t value = 0;
            if (!archive.stream().readInt32(value))
                return false;
            setInt(value);
            break;
        }
        case kFloat:
        {
            double value = 0;
            if (!archive.stream().readDouble(value))
                return false;
            setFloat(value);
            break;
        }
        case kObject:
            setObject(archive.readObject("CmObject", true));
            break;
        case kString:
            clear();
            type_ = kString;
            string_ = static_cast<CmString*>(archive.readObject("CmString", true));
            break;
        default:
            return false;
    }
    return archive.errorCode() == 0;
}

bool FDefaultEntry::store(FArchive& archive) const
{
    archive.writeString(name_);
    archive.stream().writeInt32(type_);
    switch (type_)
    {
        case kInt:
            archive.stream().writeInt32(int_);
            break;
        case kFloat:
            archive.stream().writeDouble(float_);
            break;
        case kObject:
            archive.writeObject(object_, true);
            break;
        case kString:
            archive.writeObject(string_, true);
            break;
        default:
            break;
    }
    return archive.errorCode() == 0;
}

// ---- FDefaults

FDefaults::FDefaults(const FDefaults& other) : FShared(other), name_(other.name_), version_(other.version_)
{
    for (const FDefaultEntry* entry : other.entries_)
        entries_.push_back(new FDefaultEntry(*entry));
}

FDefaults::~FDefaults()
{
    for (FDefaultEntry* entry : entries_)
        entry->release();
}

const CmStringValue& FDefaults::root() const
{
    static const CmStringValue none;
    return pool_ ? pool_->root() : none;
}

std::string FDefaults::groupKey() const
{
    return std::string(root().text()) + name_.text();
}

bool FDefaults::firstLookUp(const char* name)
{
    return !root().isEmpty() && name && *name && lookedUp_.insert(name).second;
}

FDefaultEntry* FDefaults::findEntry(const char* name) const
{
    for (FDefaultEntry* entry : entries_)
        if (sameName(entry->name(), name))
            return entry;
    return nullptr;
}

FDefaultEntry* FDefaults::entryFor(const char* name)
{
    if (FDefaultEntry* entry = findEntry(name))
        return entry;
    entries_.push_back(new FDefaultEntry(name));
    return entries_.back();
}

bool FDefaults::getInt32(const char* name, int32_t& out)
{
    if (const FDefaultEntry* entry = findEntry(name))
    {
        out = entry->intValue();
        return true;
    }
    if (!firstLookUp(name))
        return false;
    int32_t value = 0;
    if (!FRegistry::instance().getInt(kRoot, FRegistry::valuePath(groupKey().c_str(), name), value))
        return false;
    entryFor(name)->setInt(value);
    out = value;
    return true;
}

int32_t FDefaults::getInt(const char* name)
{
    int32_t value = 0;
    getInt32(name, value);
    return value;
}

bool FDefaults::queryFloat(const char* name, double& out)
{
    if (const FDefaultEntry* entry = findEntry(name))
    {
        out = entry->floatValue();
        return true;
    }
    if (!firstLookUp(name))
        return false;
    double value = 0;
    if (!FRegistry::instance().getFloat(kRoot, FRegistry::valuePath(groupKey().c_str(), name), value))
        return false;
    entryFor(name)->setFloat(value);
    out = value;
    return true;
}

double FDefaults::getFloat(const char* name)
{
    double value = 0.0;
    queryFloat(name, value);
    return value;
}

const char* FDefaults::getString(const char* name)
{
    if (const FDefaultEntry* entry = findEntry(name))
        return entry->text();
    if (!firstLookUp(name))
        return nullptr;
    CmStringValue text;
    if (!FRegistry::instance().getString(kRoot, FRegistry::valuePath(groupKey().c_str(), name), text))
        return nullptr;
    FDefaultEntry* entry = entryFor(name);
    entry->setString(text.text());
    return entry->text();
}

CmObject* FDefaults::getObject(const char* name, const char* className)
{
    if (const FDefaultEntry* entry = findEntry(name))
    {
        CmObject* object = entry->object();
        return object && className && !object->isKindOf(className) ? nullptr : object;
    }
    if (!firstLookUp(name))
        return nullptr;
    const std::vector<uint8_t> bytes = readBinary(FRegistry::valuePath(groupKey().c_str(), name));
    if (bytes.empty())
        return nullptr;
    FDefaultEntry* stored = readEntry(bytes);
    if (!stored)
        return nullptr;
    CmObject* object = stored->object();
    if (object)
    {
        object = ownReference(object);
        entryFor(name)->setObject(object);
    }
    stored->release();
    return object;
}

bool FDefaults::setInt(const char* name, int32_t value)
{
    entryFor(name)->setInt(value);
    changed(kChanged);
    return true;
}

bool FDefaults::defineInt(const char* name, int32_t value)
{
    int32_t stored = 0;
    return getInt32(name, stored) ? false : setInt(name, value);
}

bool FDefaults::setFloat(const char* name, double value)
{
    entryFor(name)->setFloat(value);
    changed(kChanged);
    return true;
}

bool FDefaults::defineFloat(const char* name, double value)
{
    double stored = 0;
    return queryFloat(name, stored) ? false : setFloat(name, value);
}

bool FDefaults::setString(const char* name, const char* text)
{
    entryFor(name)->setString(text);
    changed(kChanged);
    return true;
}

bool FDefaults::defineString(const char* name, const char* text)
{
    // Any stored value counts, whatever its type.
    if (findEntry(name) || getString(name))
        return false;
    return setString(name, text);
}

bool FDefaults::setObject(const char* name, CmObject* object)
{
    FDefaultEntry* entry = findEntry(name);
    if (entry && object)
        entry->setObject(object);
    else if (entry)
    {
        entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
        entry->release();
        if (!root().isEmpty())
            FRegistry::instance().deleteValue(kRoot, FRegistry::valuePath(groupKey().c_str(), name));
    }
    else if (object)
        entryFor(name)->setObject(object);
    changed(kChanged);
    return true;
}

bool FDefaults::restoreObject(const char* name, CmObject* object)
{
    if (!object)
        return false;
    CmObject* stored = getObject(name, object->className());
    if (stored && stored != object)
    {
        FMemoryStream stream;
        {
            FBinaryArchive writer(stream, true);
            writer.writeMembers(*stored);
        }
        stream.rewind();
        FBinaryArchive reader(stream, false);
        reader.readMembers(*object);
    }
    return setObject(name, object);
}

bool FDefaults::isEmpty()
{
    if (!entries_.empty())
        return false;
    if (root().isEmpty())
        return true;
    return FRegistry::instance().isEmptyKey(kRoot, FRegistry::keyPath(groupKey().c_str()));
}

bool FDefaults::checkStoredVersion(const CmStringValue& root)
{
    const FNPath key = FRegistry::keyPath((std::string(root.text()) + name_.text()).c_str());
    int32_t stored = 0;
    if (!FRegistry::instance().getInt(kRoot, key, stored))
        return false;
    if (stored != version_)
        FRegistry::instance().deleteKey(kRoot, key);
    return true;
}

bool FDefaults::store(const CmStringValue& keyText) const
{
    if (entries_.empty())
        return true;
    FRegistry& registry = FRegistry::instance();
    const std::string key = std::string(keyText.text()) + name_.text();
    if (!registry.setInt(kRoot, FRegistry::keyPath(key.c_str()), version_))
        return false;
    for (const FDefaultEntry* entry : entries_)
    {
        const FNPath path = FRegistry::valuePath(key.c_str(), entry->name().text());
        switch (entry->type())
        {
            case FDefaultEntry::kInt:
                registry.setInt(kRoot, path, entry->intValue());
                break;
            case FDefaultEntry::kFloat:
                registry.setFloat(kRoot, path, entry->floatValue());
                break;
            case FDefaultEntry::kString:
                registry.setString(kRoot, path, entry->text());
                break;
            case FDefaultEntry::kObject:
            {
                FMemoryStream stream;
                bool written = false;
                {
                    FBinaryArchive archive(stream, true);
                    written = entry->store(archive);
                }
                if (written)
                    registry.setBinary(kRoot, path, stream.data(), stream.size());
                break;
            }
            default:
                break;
        }
    }
    return true;
}

// ---- FAutoSaver

FAutoSaver::FAutoSaver(CmObject* object, int32_t index, bool preferFile, const char* name)
    : index_(index), object_(object), preferFile_(preferFile)
{
    if (name && *name)
        name_ = name;
    else if (object)
        name_ = object->className();
}

CmStringValue FAutoSaver::storageName() const
{
    CmStringValue storage(name_);
    if (index_ != 0)
        storage.append(CmStringValue().format("%d", index_));
    return storage;
}

// ---- FDefaultPool

FDefaultPool::FDefaultPool(const FDefaultPool& other)
    : FShared(other), baseName_(other.baseName_), programName_(other.programName_), version_(other.version_),
      root_(other.root_), nothingStored_(other.nothingStored_)
{
    for (const FDefaults* group : other.groups_)
    {
        auto* copy = new FDefaults(*group);
        copy->pool_ = this;
        groups_.push_back(copy);
    }
    for (const FAutoSaver* saver : other.autoSavers_)
        autoSavers_.push_back(new FAutoSaver(*saver));
}

FDefaultPool::~FDefaultPool()
{
    clear();
}

FDefaultPool& FDefaultPool::instance()
{
    static FDefaultPool pool;
    return pool;
}

std::string FDefaultPool::treeKey() const
{
    CmStringValue version;
    version.format("(%d)", int(version_));
    return std::string("Software\\") + kMaker + "\\" + programName_.text() + "\\" + baseName_.text() + version.text();
}

bool FDefaultPool::open(const char* baseName, const char* programName, int16_t version)
{
    loaded_ = false;
    baseName_ = baseName;
    programName_ = programName;
    version_ = version;
    root_ = "";
    nothingStored_ = false;
    const std::string tree = treeKey();
    const FNPath key = FRegistry::keyPath(tree.c_str());
    int32_t stored = -1;
    if (!FRegistry::instance().getInt(kRoot, key, stored))
    {
        nothingStored_ = true;
        return true;
    }
    if (stored == version_)
    {
        root_ = (tree + "\\").c_str();
        return true;
    }
    nothingStored_ = true;
    FRegistry::instance().deleteKey(kRoot, key);
    return false;
}

FDefaults* FDefaultPool::getDefaults(const char* name, int32_t version, bool create)
{
    if (closed_ || !name || !*name)
        return nullptr;
    for (auto it = groups_.begin(); it != groups_.end(); ++it)
    {
        if (!sameName((*it)->name(), name))
            continue;
        if ((*it)->version() == version)
            return *it;
        (*it)->release();
        groups_.erase(it);
        break;
    }
    if (!create)
        return nullptr;
    auto* group = new FDefaults(name, version);
    group->pool_ = this;
    if (!root_.isEmpty())
        group->checkStoredVersion(root_);
    groups_.push_back(group);
    return group;
}

void FDefaultPool::removeGroup(const char* name, int32_t version)
{
    if (!name || !*name)
        return;
    for (auto it = groups_.begin(); it != groups_.end(); ++it)
    {
        if (!sameName((*it)->name(), name) || (*it)->version() != version)
            continue;
        if (!root_.isEmpty())
            FRegistry::instance().deleteKey(kRoot, FRegistry::keyPath((*it)->groupKey().c_str()));
        (*it)->release();
        groups_.erase(it);
        return;
    }
}

bool FDefaultPool::setObject(const char* group, const char* name, CmObject* object, int32_t version)
{
    FDefaults* defaults = getDefaults(group, version, true);
    return defaults && defaults->setObject(name, object);
}

CmObject* FDefaultPool::getObject(const char* group, const char* name, const char* className, int32_t version)
{
    FDefaults* defaults = getDefaults(group, version, true);
    return defaults ? defaults->getObject(name, className) : nullptr;
}

bool FDefaultPool::setInt(const char* group, const char* name, int32_t value)
{
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setInt(name, value);
}

bool FDefaultPool::getInt32(const char* group, const char* name, int32_t& out)
{
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->getInt32(name, out);
}

bool FDefaultPool::setFloat(const char* group, const char* name, double value)
{
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setFloat(name, value);
}

bool FDefaultPool::queryFloat(const char* group, const char* name, double& out)
{
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->queryFloat(name, out);
}

bool FDefaultPool::setString(const char* group, const char* name, const char* text)
{
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setString(name, text);
}

const char* FDefaultPool::getString(const char* group, const char* name)
{
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults ? defaults->getString(name) : nullptr;
}

bool FDefaultPool::addAutoSaver(CmObject* object, int32_t index, bool preferFile, const char* name)
{
    autoSavers_.push_back(new FAutoSaver(object, index, preferFile, name));
    return true;
}

void FDefaultPool::addLoadHook(Hook hook)
{
    loadHooks_.push_back(hook);
}

void FDefaultPool::addSaveHook(Hook hook)
{
    saveHooks_.push_back(hook);
}

bool FDefaultPool::restoreFromFile(const FAutoSaver& saver, const CmStringValue& storage)
{
    // The settings folder first, then the program folder where older installations kept the files.
    FNFileSystem& files = FNFileSystem::instance();
    for (const int32_t folder : {FNPath::kSettingsFolder, FNPath::kApplicationFolder})
    {
        const FNPath path = saverFile(storage, folder);
        if (!files.exists(path))
            continue;
        if (!root_.isEmpty())
        {
            const std::string key = std::string(root_.text()) + kAutoSavers;
            FRegistry::instance().deleteValue(kRoot, FRegistry::valuePath(key.c_str(), storage.text()));
        }
        FFileStream* stream = files.openStream(path, FNFileSystem::kRead);
        if (!stream)
            return false;
        bool loaded = false;
        {
            FBinaryArchive archive(*stream, false);
            loaded = saver.object()->load(archive);
        }
        files.closeStream(stream);
        if (!loaded)
            files.deleteFile(path);
        return true;
    }
    return false;
}

bool FDefaultPool::restoreFromRegistry(const FAutoSaver& saver, const CmStringValue& storage)
{
    if (root_.isEmpty())
        return false;
    const std::string key = std::string(root_.text()) + kAutoSavers;
    const std::vector<uint8_t> bytes = readBinary(FRegistry::valuePath(key.c_str(), storage.text()));
    if (bytes.empty())
        return false;
    FMemoryStream stream(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    FBinaryArchive archive(stream, false);
    saver.object()->load(archive);
    return true;
}

bool FDefaultPool::restoreAll()
{
    if (!nothingStored_)
    {
        for (const FAutoSaver* saver : autoSavers_)
        {
            if (!saver->object())
                continue;
            const CmStringValue storage = saver->storageName();
            if (saver->preferFile())
            {
                if (!restoreFromFile(*saver, storage))
                    restoreFromRegistry(*saver, storage);
            }
            else if (!restoreFromRegistry(*saver, storage))
                restoreFromFile(*saver, storage);
        }
    }
    // A hook may register further hooks.
    for (size_t i = 0; i < loadHooks_.size(); ++i)
        loadHooks_[i]();
    loaded_ = true;
    return true;
}

void FDefaultPool::saveAutoSaver(const FAutoSaver& saver, const std::string& saversKey)
{
    const CmStringValue storage = saver.storageName();
    if (saver.preferFile())
    {
        FBinaryArchive::saveObjectFile(storage.text(), *saver.object());
        return;
    }
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        saver.object()->store(archive);
    }
    FRegistry& registry = FRegistry::instance();
    const FNPath value = FRegistry::valuePath(saversKey.c_str(), storage.text());
    if (registry.setBinary(kRoot, value, stream.data(), stream.size()) < stream.size())
    {
        // The registry refused the value: the bytes go to a file instead.
        registry.deleteValue(kRoot, value);
        FBinaryArchive::saveObjectFile(storage.text(), *saver.object());
    }
}

bool FDefaultPool::saveAll(bool runHooks)
{
    if (!loaded_ || baseName_.isEmpty())
        return false;
    if (runHooks)
        for (size_t i = 0; i < saveHooks_.size(); ++i)
            saveHooks_[i]();
    FRegistry& registry = FRegistry::instance();
    // One transaction: the saved values are replaced all at once or not at all.
    platform::RegistryTransaction transaction(HKEY_CURRENT_USER);
    const std::string program = std::string("Software\\") + kMaker + "\\" + programName_.text();
    if (!registry.setInt(kRoot, FRegistry::valuePath(program.c_str(), "DefVersion"), version_))
        return false;
    const std::string tree = treeKey();
    if (!registry.setInt(kRoot, FRegistry::keyPath(tree.c_str()), version_))
        return false;
    const CmStringValue keyText((tree + "\\").c_str());
    for (const FDefaults* group : groups_)
        group->store(keyText);
    const std::string saversKey = tree + "\\" + kAutoSavers;
    registry.deleteKey(kRoot, FRegistry::keyPath(saversKey.c_str()));
    for (const FAutoSaver* saver : autoSavers_)
        if (saver->object())
            saveAutoSaver(*saver, saversKey);
    // A commit that fails (the store stayed locked) has stored nothing: the caller must not think otherwise.
    return !transaction.isActive() || transaction.commit();
}

void FDefaultPool::clear()
{
    for (FDefaults* group : groups_)
        group->release();
    groups_.clear();
    for (FAutoSaver* saver : autoSavers_)
        saver->release();
    autoSavers_.clear();
    closed_ = true;
}
