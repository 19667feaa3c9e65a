#include "frame/base/binary_archive.h"

#include "frame/base/class.h"
#include "frame/base/class_registry.h"
#include "frame/base/string.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/file_type.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/stream.h"
#include "platform/shell/folders.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int32_t kNullTag = 0;
constexpr int32_t kClassTag = -1;
constexpr int32_t kAncestorTag = -2;
constexpr uint32_t kClassIdBit = 0x80000000u;
// Class ids are written with the top bit set; -1 and -2 (ids 0x7FFFFFFF and 0x7FFFFFFE) are the record tags, so no
// position above this one can be an id.
constexpr int64_t kMaxPosition = 0x7FFFFFFD;
// Class names are short; a longer one is taken as unreadable.
constexpr int32_t kMaxNameBytes = 1024;

// The record of the class a stored name denotes, or null when this program does not know the class or never creates
// it from stored data (such classes read as unknown and are skipped by their size).
const FClass* storableClass(const char* name)
{
    const FClassRegistry* registry = FClassRegistry::instance();
    const FClass* record = registry ? registry->find(name) : nullptr;
    return record && FClassRegistry::allowsCreation(*record, "CmObject") ? record : nullptr;
}

// Keys grow with the position, so entries are nearly always appended.
template <class Entry>
void insertByKey(std::vector<Entry>& table, const Entry& entry)
{
    if (table.empty() || table.back().key <= entry.key)
        table.push_back(entry);
    else
        table.insert(std::upper_bound(table.begin(), table.end(), entry.key,
                                      [](int32_t key, const Entry& e) { return key < e.key; }),
                     entry);
}

template <class Table>
auto firstWithKey(Table& table, int32_t key)
{
    return std::lower_bound(table.begin(), table.end(), key, [](const auto& e, int32_t k) { return e.key < k; });
}

// Whether the class may be created for a reader that expects expectedClass; asked before the factory runs.
bool mayCreate(const FClass& record, const char* expectedClass)
{
    return !expectedClass || FClassRegistry::allowsCreation(record, expectedClass);
}

} // namespace

FBinaryArchive::FBinaryArchive(FStream& stream, bool writing) : FArchive(stream, writing), start_(stream.tell())
{
    if (start_ < 0)
        start_ = 0;
    if (writing)
        return;
    objects_.reserve(4096);
    classes_.reserve(100);
    // The end of the data bounds every size read. A stream that cannot tell its end leaves it open: sizes are then
    // only kept from pointing backwards.
    const int64_t end = stream.seek(0, 2);
    stream.seek(start_, 0);
    if (end > start_)
        limit_ = end;
}

FBinaryArchive::~FBinaryArchive()
{
    for (auto entry = objects_.rbegin(); entry != objects_.rend(); ++entry)
    {
        for (int32_t i = 0; i < entry->extraReleases; ++i)
            entry->object->release();
        if (entry->held)
            entry->object->release();
    }
}

CmObject* FBinaryArchive::readRoot(const char* expectedClass)
{
    return readObject(expectedClass, true);
}

bool FBinaryArchive::writeRoot(const CmObject* object)
{
    return writeObject(object, true);
}

int32_t FBinaryArchive::position()
{
    const int64_t here = stream_->tell() - start_;
    return here < 0 || here > kMaxPosition ? -1 : int32_t(here);
}

bool FBinaryArchive::seekTo(int64_t relativePosition)
{
    return stream_->seek(start_ + relativePosition, 0) == start_ + relativePosition;
}

bool FBinaryArchive::writeObject(const CmObject* object, bool shared)
{
    if (!mode_)
        return false;
    FStream& stream = *stream_;
    if (!object)
        return stream.writeInt32(kNullTag);
    if (shared)
    {
        const auto known = objectsWritten_.find(object);
        if (known != objectsWritten_.end())
            return stream.writeInt32(known->second);
    }
    if (!writeClassReference(object->classInfo()))
        return false;
    // The size field is filled in once the object's data is written; its position is the object's id.
    const int32_t id = position();
    if (id < 0 || stream.seek(4, 1) != start_ + id + 4)
        return false;
    if (shared)
        objectsWritten_.emplace(object, id);
    // The object's own result does not decide: whatever it wrote is framed by its size.
    object->store(*this);
    const int64_t end = stream.tell();
    const int64_t size = end - (start_ + id + 4);
    if (size < 0 || end - start_ > kMaxPosition)
        return false;
    return seekTo(id) && stream.writeInt32(int32_t(size)) && stream.seek(end, 0) == end;
}

bool FBinaryArchive::writeClassReference(const FClass* record)
{
    if (!record)
        return false;
    FStream& stream = *stream_;
    const auto known = classesWritten_.find(record);
    if (known != classesWritten_.end())
        return stream.writeUInt32(uint32_t(known->second) | kClassIdBit);
    // Ancestors not written yet come first, nearest first, so that a reader meets each record before its use.
    const auto writeRecord = [&](const FClass* entry, int32_t tag)
    {
        const int32_t id = position();
        if (id < 0 || !stream.writeInt32(tag) || !stream.writeCString(entry->name()) ||
            !stream.writeInt16(int16_t(entry->version())))
            return false;
        classesWritten_.emplace(entry, id);
        return true;
    };
    for (const FClass* ancestor = record->parent(); ancestor && !classesWritten_.contains(ancestor);
         ancestor = ancestor->parent())
    {
        if (!writeRecord(ancestor, kAncestorTag))
            return false;
    }
    return writeRecord(record, kClassTag);
}

bool FBinaryArchive::writeClass(const FClass* record)
{
    return mode_ && writeClassReference(record) && stream_->writeInt32(0);
}

bool FBinaryArchive::readSize(int32_t& size)
{
    if (!stream_->readInt32(size) || size < 0 || size > bytesLeft())
    {
        fail(kBadReference);
        return false;
    }
    return true;
}

void FBinaryArchive::skip(int32_t size)
{
    stream_->seek(size, 1);
}

bool FBinaryArchive::readClassRecord(int32_t position, const FClass*& record, int16_t& version)
{
    FStream& stream = *stream_;
    int32_t length = 0;
    if (!stream.readInt32(length) || length <= 0 || length > kMaxNameBytes || length > bytesLeft())
        return false;
    char name[kMaxNameBytes];
    if (!stream.readBytes(name, length) || !stream.readInt16(version))
        return false;
    name[length - 1] = 0;
    record = storableClass(name);
    if (!record)
        version = -1;
    addClass(position, record, version);
    return true;
}

FBinaryArchive::ClassReference FBinaryArchive::readClassReference()
{
    FStream& stream = *stream_;
    ClassReference reference;
    int32_t at = position();
    if (at < 0 || bytesLeft() < 4 || !stream.readInt32(reference.tag))
    {
        fail(kBadReference);
        return reference;
    }
    const FClass* record = nullptr;
    int16_t version = 0;
    while (reference.tag == kAncestorTag)
    {
        if (!readClassRecord(at, record, version))
        {
            fail(kWrongClass);
            return reference;
        }
        at = position();
        if (at < 0 || bytesLeft() < 4 || !stream.readInt32(reference.tag))
        {
            fail(kBadReference);
            return reference;
        }
    }
    if (reference.tag >= kNullTag)
        return reference; // a null reference or a back-reference to an object
    if (reference.tag == kClassTag)
    {
        // An unreadable record leaves the tag at -1, which the object reader takes as a bad reference.
        if (!readClassRecord(at, record, version) || !readSize(reference.size))
            return reference;
    }
    else
    {
        if (!readSize(reference.size))
            return reference;
        const int32_t id = int32_t(uint32_t(reference.tag) & ~kClassIdBit);
        if (const ClassEntry* entry = findClass(id))
        {
            record = entry->record;
            version = entry->version;
        }
        else
        {
            // The record lay inside the data of an object that was skipped: read it where it stands. Only a
            // position before this reference that holds a class record is accepted.
            const int64_t resume = stream.tell();
            int32_t tag = 0;
            if (id >= at || !seekTo(id) || !stream.readInt32(tag) || (tag != kClassTag && tag != kAncestorTag) ||
                !readClassRecord(id, record, version) || stream.seek(resume, 0) != resume)
            {
                fail(kBadReference);
                return reference;
            }
        }
    }
    if (record)
    {
        reference.record = record;
        reference.version = version;
        return reference;
    }
    // A class this program does not know: its object is skipped and reads as null without an error.
    skip(reference.size);
    reference.tag = kNullTag;
    return reference;
}

CmObject* FBinaryArchive::readObject(const char* expectedClass, bool shared)
{
    if (mode_)
        return nullptr;
    const ClassReference reference = readClassReference();
    if (!reference.record)
    {
        if (errorCode_ != 0 || reference.tag == kNullTag)
            return nullptr;
        ObjectEntry* entry = reference.tag > 0 ? findObject(reference.tag) : nullptr;
        if (!entry)
        {
            fail(kBadReference);
            return nullptr;
        }
        // Checked before the retain: releasing again would delete an object that is not reference counted.
        if (expectedClass && !entry->object->isKindOf(expectedClass))
        {
            fail(kWrongClass);
            return nullptr;
        }
        entry->object->retain();
        return entry->object;
    }

    FStream& stream = *stream_;
    const int64_t dataStart = stream.tell();
    const int64_t dataEnd = dataStart + reference.size;
    // The class is checked before anything of it is created; a refused object is passed over by its size.
    const auto refuse = [&](int32_t code) -> CmObject*
    {
        fail(code);
        stream.seek(dataEnd, 0);
        return nullptr;
    };
    if (depth_ >= kMaxDepth)
        return refuse(kBadReference);
    if (!mayCreate(*reference.record, expectedClass))
        return refuse(kWrongClass);
    CmObject* object = reference.record->createInstance();
    if (!object)
        return refuse(kBadReference);
    if (expectedClass && !object->isKindOf(expectedClass))
    {
        object->release();
        return refuse(kWrongClass);
    }

    // Entered before its load, so that objects inside its data can refer back to it. Counted objects are held by
    // the archive until it is destroyed, so that a back-reference never finds an object its holder let go.
    const int32_t id = int32_t(dataStart - start_ - 4);
    if (shared)
    {
        const int32_t count = object->refCount();
        object->retain();
        insertByKey(objects_, ObjectEntry{id, object, 0, object->refCount() != count, false});
    }

    const int32_t outerVersion = classVersion_;
    const int64_t outerLimit = limit_;
    classVersion_ = reference.version;
    limit_ = dataEnd;
    ++depth_;
    const bool loaded = object->load(*this);
    --depth_;
    limit_ = outerLimit;
    classVersion_ = outerVersion;

    if (!loaded)
    {
        if (shared)
        {
            for (auto entry = objects_.rbegin(); entry != objects_.rend(); ++entry)
            {
                if (entry->key == id && entry->object == object)
                {
                    entry->discarded = true;
                    // An object the archive does not hold goes now; the entry must not point at it any more.
                    if (!entry->held)
                    {
                        entry->object = nullptr;
                        entry->extraReleases = 0;
                    }
                    break;
                }
            }
        }
        object->release();
        return refuse(kLoadFailed);
    }
    // A load that read too little or too much is put right: the next object starts where this one's data ends.
    if (stream.tell() != dataEnd)
        stream.seek(dataEnd, 0);
    return object;
}

const FClass* FBinaryArchive::readClass()
{
    if (mode_)
        return nullptr;
    const ClassReference reference = readClassReference();
    if (!reference.record)
        return nullptr;
    classVersion_ = reference.version;
    return reference.record;
}

bool FBinaryArchive::writeString(const CmStringValue& value)
{
    return value.writeTo(*stream_);
}

bool FBinaryArchive::writeMembers(const CmObject& object)
{
    return object.store(*this);
}

bool FBinaryArchive::readString(CmStringValue& value)
{
    return value.readFrom(*stream_);
}

bool FBinaryArchive::readMembers(CmObject& object)
{
    return object.load(*this);
}

int32_t FBinaryArchive::storedClassVersion(const char* className)
{
    for (const ClassEntry& entry : classes_)
    {
        if (entry.record && FClass::sameName(entry.record->name(), className))
            return entry.version;
    }
    return 0;
}

bool FBinaryArchive::keepUntilClose(CmObject* object)
{
    for (auto entry = objects_.rbegin(); entry != objects_.rend(); ++entry)
    {
        if (entry->object == object && object && !entry->discarded)
        {
            ++entry->extraReleases;
            return true;
        }
    }
    return false;
}

void FBinaryArchive::addClass(int32_t position, const FClass* record, int16_t version)
{
    insertByKey(classes_, ClassEntry{position, record, version});
}

const FBinaryArchive::ClassEntry* FBinaryArchive::findClass(int32_t position) const
{
    const auto found = firstWithKey(classes_, position);
    return found != classes_.end() && found->key == position ? &*found : nullptr;
}

FBinaryArchive::ObjectEntry* FBinaryArchive::findObject(int32_t id)
{
    const auto found = firstWithKey(objects_, id);
    return found != objects_.end() && found->key == id && !found->discarded ? &*found : nullptr;
}

CmObject* FBinaryArchive::copyObject(const CmObject& object)
{
    runBeforeWriteHooks();
    FMemoryStream stream;
    {
        FBinaryArchive writer(stream, true);
        if (!writer.writeObject(&object, true))
            return nullptr;
    }
    stream.rewind();
    FBinaryArchive reader(stream, false);
    return reader.readObject(object.className(), true);
}

bool FBinaryArchive::saveObjectFile(const char* name, const CmObject& object)
{
    if (!name || !platform::isPlainFileName(name))
        return false;
    FNPath path(name, FNPath::kSettingsFolder, FNPath::kFile, nullptr, true);
    path.setFileType(fileType());
    path.setExtension(false);
    FNFileSystem& files = FNFileSystem::instance();
    FFileStream* stream = files.createSafeStream(path);
    if (!stream)
        return false;
    bool stored = false;
    {
        FBinaryArchive archive(*stream, true);
        stored = object.store(archive);
    }
    return files.commitStream(stream, stored) && stored;
}

bool FBinaryArchive::loadObjectFile(const char* name, CmObject& object)
{
    if (!name || !platform::isPlainFileName(name))
        return false;
    FNFileSystem& files = FNFileSystem::instance();
    FFileStream* stream = nullptr;
    for (const int32_t folder : {FNPath::kSettingsFolder, FNPath::kApplicationFolder})
    {
        FNPath path(name, folder, FNPath::kFile, nullptr, false);
        path.setFileType(fileType());
        path.setExtension(false);
        stream = files.openStream(path, FNFileSystem::kRead);
        if (stream)
            break;
    }
    if (!stream)
        return false;
    bool loaded = false;
    {
        FBinaryArchive archive(*stream, false);
        loaded = object.load(archive);
    }
    files.closeStream(stream);
    return loaded;
}

const FFileType& FBinaryArchive::fileType()
{
    static const FFileType type("Quenvar BIN File", "DATA", "bin", "bin");
    return type;
}
