// The binary form of attribute trees inside object archives: a member count, then per member its name, a uint16 type
// (1 integer, 2 object, 4 float, 8 string) and the payload; objects carry a kind code that says how they are
// written. Numbers follow the stream's byte order; names, strings and raw bytes are copied as they are.

#include "frame/base/archive.h"
#include "frame/base/class_registry.h"
#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/attribute_lists.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/attributes.h"
#include "frame/collect/buffer.h"
#include "frame/collect/linked_list.h"
#include "frame/storage/memory_stream.h"

#include <cstring>
#include <limits>
#include <new>

namespace
{

// Object kinds after type 2.
enum Kind : uint16_t
{
    kArchiveObjects = 1, // objects in the archive's own form; read for older data, never written
    kIntegers = 2,
    kFloats = 3,
    kStrings = 4,
    kSubTrees = 5,
    kTree = 6,
    kBytes = 7,
    kArchiveObject = 8, // one object in the archive's own form; read for older data, never written
    kNamedObjects = 101,
    kNamedObject = 108,
};

// The smallest number of bytes a member and each list item take, for checking counts against the data left.
constexpr int64_t kMinMemberSize = 6;    // empty name, type
constexpr int64_t kMinStringSize = 4;    // length 0
constexpr int64_t kMinTreeSize = 4;      // count 0
constexpr int64_t kMinArchiveObject = 4; // an object reference
constexpr int64_t kMinNamedObject = kMinStringSize + kMinTreeSize;
// The longest string member a reader takes.
constexpr int32_t kMaxStringMember = 10000;

// Nesting of trees being read or written on this thread, across nested archive objects.
thread_local int32_t nesting = 0;

class NestingGuard
{
public:
    NestingGuard() { ++nesting; }
    ~NestingGuard() { --nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool tooDeep() const { return nesting > FAttributes::kMaxNesting; }
};

// True when count items of at least itemSize bytes each can still come from the archive.
bool countFits(FArchive& archive, int32_t count, int64_t itemSize)
{
    return count >= 0 && int64_t(count) * itemSize <= archive.bytesLeft();
}

void writeName(FStream& stream, const char* name)
{
    CmStringValue(name).writeTo(stream);
}

// The name written with kinds 101 and 108: the class's stored name (its alias where one is registered), or the
// object's class name when its class has no record of its own.
const char* storedClassName(const CmObject& object)
{
    const FClass* record = object.classInfo();
    if (record && FClass::sameName(record->name(), object.className()))
        return record->storedName();
    return object.className();
}

// Class name and the tree the object saves of itself; a null object writes an empty name and an empty tree.
bool writeNamedObject(FArchive& archive, const CmObject* object)
{
    FAttributes tree;
    if (object)
        object->saveAttributes(tree);
    writeName(archive.stream(), object ? storedClassName(*object) : nullptr);
    return tree.store(archive);
}

uint16_t kindOf(const CmObject& object)
{
    if (object.isClass("FObjectList"))
        return kNamedObjects;
    if (object.isClass("FIntList"))
        return kIntegers;
    if (object.isClass("FFloatList"))
        return kFloats;
    if (object.isClass("FStringList"))
        return kStrings;
    if (object.isClass("CmLinkedList"))
    {
        // Only strings have the string form; a list of other objects is written by class name and reads back as a
        // list of those objects.
        CmAutoPtr<CmIterator> iterator(static_cast<const CmLinkedList&>(object).newIterator());
        while (iterator && !iterator->done())
            if (CmObject* element = iterator->next(); !element || !element->isClass("CmString"))
                return kNamedObjects;
        return kStrings;
    }
    if (object.isClass("FSubList"))
        return kSubTrees;
    if (object.isClass("FAttributes"))
        return kTree;
    if (object.isClass("CmBuffer") || object.isClass("FBuffer") || object.isClass("FMemoryStream"))
        return kBytes;
    return kNamedObject;
}

void writeBytes(FStream& stream, const void* data, int64_t size)
{
    if (!data || size < 0)
        size = 0;
    stream.writeInt32(int32_t(size));
    if (size > 0)
        stream.writeBytes(data, int32_t(size));
}

bool writeObjectPayload(FArchive& archive, const CmObject* object)
{
    FStream& stream = archive.stream();
    const uint16_t kind = object ? kindOf(*object) : uint16_t(kNamedObject);
    stream.writeInt16(int16_t(kind));
    switch (kind)
    {
        case kNamedObjects:
        {
            if (object->isClass("FObjectList"))
            {
                const auto& list = static_cast<const FObjectList&>(*object);
                const int32_t count = list.items.count();
                stream.writeInt32(count);
                for (int32_t i = 0; i < count; ++i)
                    if (!writeNamedObject(archive, list.items.items()[i]))
                        return false;
                return true;
            }
            const auto& list = static_cast<const CmLinkedList&>(*object);
            stream.writeInt32(list.count());
            CmAutoPtr<CmIterator> iterator(list.newIterator());
            while (iterator && !iterator->done())
                if (!writeNamedObject(archive, iterator->next()))
                    return false;
            return true;
        }
        case kIntegers:
        {
            const auto& list = static_cast<const FIntList&>(*object);
            stream.writeInt32(list.items.count());
            for (int32_t i = 0; i < list.items.count(); ++i)
                stream.writeInt64(list.items.items()[i]);
            return true;
        }
        case kFloats:
        {
            const auto& list = static_cast<const FFloatList&>(*object);
            stream.writeInt32(list.items.count());
            for (int32_t i = 0; i < list.items.count(); ++i)
                stream.writeDouble(list.items.items()[i]);
            return true;
        }
        case kStrings:
        {
            if (object->isClass("FStringList"))
            {
                const auto& list = static_cast<const FStringList&>(*object);
                stream.writeInt32(list.items.count());
                for (int32_t i = 0; i < list.items.count(); ++i)
                    writeName(stream, list.items.items()[i]);
                return true;
            }
            const auto& list = static_cast<const CmLinkedList&>(*object);
            stream.writeInt32(list.count());
            CmAutoPtr<CmIterator> iterator(list.newIterator());
            while (iterator && !iterator->done())
                static_cast<const CmString*>(iterator->next())->value.writeTo(stream);
            return true;
        }
        case kSubTrees:
        {
            const auto& list = static_cast<const FSubList&>(*object);
            stream.writeInt32(list.trees.count());
            for (int32_t i = 0; i < list.trees.count(); ++i)
            {
                const CmObject* tree = list.trees.at(i);
                if (!(tree ? tree->store(archive) : FAttributes().store(archive)))
                    return false;
            }
            return true;
        }
        case kTree:
            return object->store(archive);
        case kBytes:
            if (object->isClass("CmBuffer"))
            {
                const auto& buffer = static_cast<const CmBuffer&>(*object);
                writeBytes(stream, buffer.data(), buffer.capacity());
            }
            else if (object->isClass("FBuffer"))
            {
                const auto& buffer = static_cast<const FBuffer&>(*object);
                writeBytes(stream, buffer.data, buffer.size);
            }
            else
            {
                const auto& memory = static_cast<const FMemoryStream&>(*object);
                writeBytes(stream, memory.data(), memory.size());
            }
            return true;
        default:
            return writeNamedObject(archive, object);
    }
}

// An object of a stored class name, made through the checked creation and loaded from tree; null when the class is
// unknown, may not come from stored data, or the object refuses the tree.
CmObject* createNamedObject(const CmStringValue& className, FAttributes& tree)
{
    const FClassRegistry* registry = FClassRegistry::instance();
    CmObject* object = registry ? registry->createChecked(className.text(), "CmObject") : nullptr;
    if (object && !object->loadAttributes(tree))
    {
        object->release();
        return nullptr;
    }
    return object;
}

class TreeReader
{
public:
    TreeReader(FAttributes& tree, FArchive& archive) : tree_(tree), archive_(archive), stream_(archive.stream()) {}

    bool readMember()
    {
        CmStringValue name;
        uint16_t type = 0;
        if (!name.readFrom(stream_) || !stream_.readUInt16(type))
            return false;
        switch (type)
        {
            case FAttributeValue::kInteger:
            {
                int64_t value = 0;
                return stream_.readInt64(value) && tree_.setInt(name.text(), value);
            }
            case FAttributeValue::kFloat:
            {
                double value = 0;
                return stream_.readDouble(value) && tree_.setFloat(name.text(), value);
            }
            case FAttributeValue::kString:
                return readString(name.text());
            case FAttributeValue::kObject:
                return readObject(name.text());
            default:
                return false;
        }
    }

private:
    bool readString(const char* name)
    {
        int32_t size = 0;
        if (!stream_.readInt32(size) || size < 0 || size > kMaxStringMember || size > archive_.bytesLeft())
            return false;
        if (size == 0)
            return tree_.setString(name, "");
        CmStringValue text;
        if (!text.resize(size) || !stream_.readBytes(text.chars(), size))
            return false;
        text.chars()[size] = 0;
        // The text ends at a zero byte inside the data, as the characters of a string do.
        return tree_.setString(name, text.chars());
    }

    bool readCount(int32_t& count, int64_t itemSize)
    {
        return stream_.readInt32(count) && countFits(archive_, count, itemSize);
    }

    // A new owned linked list; null when memory ran out.
    static CmLinkedList* newOwnedList()
    {
        auto* list = new (std::nothrow) CmLinkedList;
        if (list)
            list->setOwnership(CmContainer::kOwned);
        return list;
    }

    // An object in the archive's own form. False only for a failure that ends reading; object is null for an entry
    // the archive could not make (the archive's error is then cleared).
    bool readArchiveObject(CmObject*& object)
    {
        object = archive_.readObject("CmObject", true);
        if (object)
            return true;
        const int32_t error = archive_.errorCode();
        if (error != FArchive::kLoadFailed && error != FArchive::kBadReference)
            return false;
        archive_.setErrorCode(0);
        return true;
    }

    bool readNamedObject(CmObject*& object)
    {
        CmStringValue className;
        auto* tree = new (std::nothrow) FAttributes;
        if (!tree || !className.readFrom(stream_) || !tree->load(archive_))
        {
            if (tree)
                tree->release();
            return false;
        }
        object = createNamedObject(className, *tree);
        tree->release();
        return true;
    }

    bool setOwned(const char* name, CmObject* object) { return tree_.setObjectMember(name, object, 1, 0); }

    bool readObject(const char* name)
    {
        uint16_t kind = 0;
        if (!stream_.readUInt16(kind))
            return false;
        int32_t count = 0;
        switch (kind)
        {
            case kArchiveObjects:
                return readObjectList(name, kMinArchiveObject, &TreeReader::readArchiveObject);
            case kNamedObjects:
                return readObjectList(name, kMinNamedObject, &TreeReader::readNamedObject);
            case kIntegers:
            {
                if (!readCount(count, 8))
                    return false;
                for (int64_t value = 0; count > 0; --count)
                    if (!stream_.readInt64(value) || !tree_.appendInt(name, value))
                        return false;
                return true;
            }
            case kFloats:
            {
                if (!readCount(count, 8))
                    return false;
                for (double value = 0; count > 0; --count)
                    if (!stream_.readDouble(value) || !tree_.appendFloat(name, value))
                        return false;
                return true;
            }
            case kStrings:
            {
                if (!readCount(count, kMinStringSize))
                    return false;
                CmLinkedList* list = newOwnedList();
                if (!list)
                    return false;
                for (; count > 0; --count)
                {
                    auto* string = new (std::nothrow) CmString;
                    const bool read = string && string->load(archive_);
                    if (!read || !list->append(string))
                    {
                        if (string)
                            string->release();
                        list->release();
                        return false;
                    }
                }
                return setOwned(name, list);
            }
            case kSubTrees:
            {
                if (!readCount(count, kMinTreeSize))
                    return false;
                auto* list = new (std::nothrow) FSubList;
                if (!list)
                    return false;
                for (; count > 0; --count)
                {
                    auto* tree = new (std::nothrow) FAttributes;
                    if (!tree || !tree->load(archive_) || !list->trees.add(tree))
                    {
                        if (tree)
                            tree->release();
                        list->release();
                        return false;
                    }
                }
                return setOwned(name, list);
            }
            case kTree:
            {
                auto* tree = new (std::nothrow) FAttributes;
                if (!tree || !tree->load(archive_))
                {
                    if (tree)
                        tree->release();
                    return false;
                }
                return setOwned(name, tree);
            }
            case kBytes:
            {
                // The size is checked before anything is copied, and the copy must deliver all of it.
                if (!stream_.readInt32(count) || !countFits(archive_, count, 1))
                    return false;
                auto* memory = new (std::nothrow) FMemoryStream;
                // With the end of the data known the block is made at once; otherwise it grows as the bytes arrive.
                const bool endKnown = archive_.bytesLeft() < std::numeric_limits<int64_t>::max();
                const bool read = memory && (!endKnown || memory->setSize(count)) && memory->seek(0, 0) == 0 &&
                                  memory->copyFrom(stream_, count);
                if (!read)
                {
                    if (memory)
                        memory->release();
                    return false;
                }
                memory->rewind();
                return setOwned(name, memory);
            }
            case kArchiveObject:
            {
                // Any entry without an object is left out and reading goes on.
                CmObject* object = nullptr;
                readArchiveObject(object);
                return !object || setOwned(name, object);
            }
            case kNamedObject:
            {
                CmObject* object = nullptr;
                if (!readNamedObject(object))
                    return false;
                return !object || setOwned(name, object);
            }
            default:
                return false;
        }
    }

    // count entries, each read by readEntry into an owned linked list that becomes the member. Entries without an
    // object are left out.
    bool readObjectList(const char* name, int64_t entrySize, bool (TreeReader::*readEntry)(CmObject*&))
    {
        int32_t count = 0;
        if (!readCount(count, entrySize))
            return false;
        CmLinkedList* list = newOwnedList();
        if (!list)
            return false;
        for (; count > 0; --count)
        {
            CmObject* object = nullptr;
            if (!(this->*readEntry)(object))
            {
                list->release();
                return false;
            }
            if (object && !list->append(object))
                object->release();
        }
        return setOwned(name, list);
    }

    FAttributes& tree_;
    FArchive& archive_;
    FStream& stream_;
};

} // namespace

bool FAttributes::store(FArchive& archive) const
{
    const NestingGuard guard;
    CmArray* members = items();
    if (!members || guard.tooDeep())
        return false;
    FStream& stream = archive.stream();
    const int32_t count = members->count();
    stream.writeInt32(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const auto* member = static_cast<const FStringIDAttribute*>(members->at(i));
        if (!member)
            return false;
        member->key.writeTo(stream);
        const uint16_t type = member->flags() & FAttributeValue::kTypeBits;
        stream.writeInt16(int16_t(type));
        switch (type)
        {
            case FAttributeValue::kInteger:
                stream.writeInt64(member->intValue());
                break;
            case FAttributeValue::kFloat:
                stream.writeDouble(member->floatValue());
                break;
            case FAttributeValue::kString:
            {
                const char* chars = member->getString();
                writeBytes(stream, chars, chars ? int64_t(std::strlen(chars)) : 0);
                break;
            }
            case FAttributeValue::kObject:
                if (!writeObjectPayload(archive, member->objectValue()))
                    return false;
                break;
            default:
                break;
        }
    }
    return true;
}

bool FAttributes::load(FArchive& archive)
{
    const NestingGuard guard;
    if (!items() || guard.tooDeep())
        return false;
    int32_t count = 0;
    archive.stream().readInt32(count);
    if (!countFits(archive, count, kMinMemberSize))
        return false;
    TreeReader reader(*this, archive);
    for (; count > 0; --count)
        if (!reader.readMember())
            return false;
    return true;
}
