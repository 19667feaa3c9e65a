#include "frame/base/tagged_archive.h"

#include "frame/base/class_registry.h"
#include "frame/base/string.h"
#include "frame/collect/btree.h"
#include "frame/storage/stream.h"

#include <new>

FCLASS_DEFINE(FIndex, CmObject, 0)
FCLASS_DEFINE(FPointer, CmObject, 0)

namespace
{

constexpr int32_t kNullTag = 0;
constexpr int32_t kClassTag = -1;

} // namespace

int32_t FPointer::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("FPointer"))
        return CmObject::compare(other);
    const auto self = reinterpret_cast<uintptr_t>(pointer);
    const auto that = reinterpret_cast<uintptr_t>(static_cast<const FPointer*>(other)->pointer);
    if (self == that)
        return 0;
    return that < self ? 1 : -1;
}

FTaggedArchive::FTaggedArchive(FStream& stream, bool writing) : FArchive(stream, writing)
{
    if (writing)
    {
        written_ = new (std::nothrow) CmBTreeDictionary(3);
        if (written_)
            written_->setOwnership(CmContainer::kOwned);
        return;
    }
    table_.reserve(4096);
    table_.push_back(Entry{false, 0, nullptr, nullptr, false, false});
    // The end of the data bounds the counts that objects read (bytesLeft).
    const int64_t here = stream.tell();
    const int64_t end = stream.seek(0, 2);
    stream.seek(here, 0);
    if (here >= 0 && end >= here)
        limit_ = end;
}

FTaggedArchive::~FTaggedArchive()
{
    delete written_;
    for (auto entry = table_.rbegin(); entry != table_.rend(); ++entry)
        if (entry->held)
            entry->object->release();
}

CmObject* FTaggedArchive::readRoot(const char* expectedClass)
{
    return readObject(expectedClass, true);
}

bool FTaggedArchive::writeRoot(const CmObject* object)
{
    return writeObject(object, true);
}

bool FTaggedArchive::writeObject(const CmObject* object, bool shared)
{
    FStream& stream = *stream_;
    if (!object)
        return stream.writeInt32(kNullTag);
    if (shared)
    {
        if (const int32_t id = writtenId(object))
            return stream.writeInt32(id);
    }
    // Objects written in full inside each other (shared false) could otherwise repeat without end.
    if (depth_ >= kMaxDepth || !writeClass(object->classInfo()))
        return false;
    if (shared && !remember(object))
        return false;
    ++depth_;
    const bool stored = object->store(*this);
    --depth_;
    return stored;
}

CmObject* FTaggedArchive::readObject(const char* expectedClass, bool shared)
{
    const ClassTag found = readClassTag();
    const char* expected = expectedClass ? expectedClass : "CmObject";
    if (!found.record)
    {
        if (errorCode_ != 0 || found.tag == kNullTag)
            return nullptr;
        const Entry* entry = found.tag > 0 && size_t(found.tag) < table_.size() ? &table_[size_t(found.tag)] : nullptr;
        if (!entry || entry->isClass || !entry->object || entry->discarded)
        {
            fail(kBadReference);
            return nullptr;
        }
        // Checked before the retain: releasing again would delete an object that is not reference counted.
        if (!entry->object->isKindOf(expected))
        {
            fail(kWrongClass);
            return nullptr;
        }
        entry->object->retain();
        return entry->object;
    }

    if (depth_ >= kMaxDepth)
    {
        fail(kBadReference);
        return nullptr;
    }
    // The class is checked before anything of it is created.
    if (!FClassRegistry::allowsCreation(*found.record, expected))
    {
        fail(kWrongClass);
        return nullptr;
    }
    const FClassRegistry* registry = FClassRegistry::instance();
    CmObject* object = registry ? registry->createChecked(found.record->name(), expected) : nullptr;
    size_t index = 0;
    if (shared)
    {
        // Entered before its load, so that objects inside its data can refer back to it. Counted objects are held
        // by the archive until it is destroyed, so that a back-reference never finds an object its holder let go.
        bool held = false;
        if (object)
        {
            const int32_t count = object->refCount();
            object->retain();
            held = object->refCount() != count;
        }
        index = table_.size();
        table_.push_back(Entry{false, 0, nullptr, object, held, false});
    }
    if (!object)
    {
        // The object's bytes follow and cannot be passed over: the rest of the stream is lost.
        fail(kBadReference);
        return nullptr;
    }

    const int32_t outerVersion = classVersion_;
    classVersion_ = found.version;
    ++depth_;
    const bool loaded = object->load(*this);
    --depth_;
    classVersion_ = outerVersion;
    if (!loaded)
    {
        if (shared)
        {
            Entry& entry = table_[index];
            entry.discarded = true;
            if (!entry.held)
                entry.object = nullptr;
        }
        object->release();
        fail(kLoadFailed);
        return nullptr;
    }
    return object;
}

bool FTaggedArchive::writeString(const CmStringValue& value)
{
    return value.writeTo(*stream_);
}

bool FTaggedArchive::writeMembers(const CmObject& object)
{
    return object.store(*this);
}

bool FTaggedArchive::readString(CmStringValue& value)
{
    return value.readFrom(*stream_);
}

bool FTaggedArchive::readMembers(CmObject& object)
{
    return object.load(*this);
}

bool FTaggedArchive::writeClass(const FClass* record)
{
    if (!record)
        return false;
    FStream& stream = *stream_;
    if (const int32_t id = writtenId(record))
        return stream.writeInt32(int32_t(kClassReference + uint32_t(id)));
    return stream.writeInt32(kClassTag) && stream.writeCString(record->name()) &&
           stream.writeInt16(int16_t(record->version())) && remember(record);
}

const FClass* FTaggedArchive::readClass()
{
    return readClassTag().record;
}

FTaggedArchive::ClassTag FTaggedArchive::readClassTag()
{
    ClassTag result;
    FStream& stream = *stream_;
    if (!stream.readInt32(result.tag))
    {
        fail(kBadReference);
        return result;
    }
    if (result.tag == kClassTag)
    {
        CmStringValue name;
        int16_t version = 0;
        if (!name.readFrom(stream) || name.isEmpty() || !stream.readInt16(version))
        {
            fail(kBadReference);
            return result;
        }
        const FClassRegistry* registry = FClassRegistry::instance();
        const FClass* record = registry ? registry->find(name.text()) : nullptr;
        table_.push_back(Entry{true, version, record, nullptr, false, false});
        result.record = record;
        result.version = version;
    }
    else if (result.tag < 0)
    {
        const uint32_t id = uint32_t(result.tag) & ~kClassReference;
        if (id < table_.size() && table_[id].isClass)
        {
            result.record = table_[id].record;
            result.version = table_[id].version;
        }
    }
    return result;
}

int32_t FTaggedArchive::writtenId(const void* address) const
{
    if (!written_)
        return 0;
    const FPointer probe(address);
    const auto* id = static_cast<const FIndex*>(written_->valueFor(&probe));
    return id ? id->value : 0;
}

bool FTaggedArchive::remember(const void* address)
{
    auto* key = new (std::nothrow) FPointer(address);
    auto* id = new (std::nothrow) FIndex(nextId_);
    if (!written_ || !key || !id || !written_->put(key, id))
    {
        delete key;
        delete id;
        return false;
    }
    ++nextId_;
    return true;
}
