#pragma once
// FTaggedArchive: the object archive that writes an object graph as a run of 32-bit tags, each followed by what it
// introduces: class records inline at their first use, objects in full at their first occurrence and by number
// afterwards. It needs no header and no sizes, so a single object can be stored anywhere in a stream. FIndex and
// FPointer are the keys of its table of what was written: an integer and an address ordered by value.

#include "frame/base/archive.h"
#include "frame/base/class.h"

#include <cstdint>
#include <vector>

class CmBTreeDictionary;

class FIndex : public CmObject
{
    FCLASS_DECLARE(FIndex)
public:
    FIndex() = default;
    explicit FIndex(int32_t value) : value(value) {}

    int32_t value = 0;
};

class FPointer : public CmObject
{
    FCLASS_DECLARE(FPointer)
public:
    FPointer() = default;
    explicit FPointer(const void* pointer) : pointer(pointer) {}

    // Against another pointer, by address (the full unsigned address): 0 when equal, 1 when the other one is lower.
    // Other objects are ordered as CmObject orders them.
    int32_t compare(const CmObject* other) const override;

    const void* pointer = nullptr;
};

class FTaggedArchive : public FArchive
{
public:
    // Tags: 0 a null object, n > 0 the object with id n written before, -1 a class record (name, int16 version)
    // followed by the object, kClassReference + k the class with id k written before followed by the object.
    static constexpr uint32_t kClassReference = 0x80000000u;
    // Objects nested deeper than this inside each other are not read (error -98) or written.
    static constexpr int32_t kMaxDepth = 1000;

    FTaggedArchive(FStream& stream, bool writing);
    // Releases the references the archive kept on objects it read; never touches the stream.
    ~FTaggedArchive() override;

    CmObject* readRoot(const char* expectedClass) override;
    bool writeRoot(const CmObject* object) override;
    // False when a tag could not be written, the object's store failed or the nesting is too deep.
    bool writeObject(const CmObject* object, bool shared) override;
    // A new object is created only when its class is a kind of expectedClass (any class without one) that stored
    // data may make, else -100 and nothing is created. A back-reference to an object of another kind answers null
    // with -100 and leaves the object alone. Unknown ids and classes, and data that ends early, give -98.
    CmObject* readObject(const char* expectedClass, bool shared) override;
    bool writeString(const CmStringValue& value) override;
    bool writeMembers(const CmObject& object) override;
    bool readString(CmStringValue& value) override;
    bool readMembers(CmObject& object) override;
    // A class record, or a reference to one written before.
    bool writeClass(const FClass* record) override;
    // The class a class tag names; null for another tag or a class this program does not know.
    const FClass* readClass() override;

private:
    // What the read table holds for one id: a class record (null when unknown) with its stored version, or an
    // object read with shared set.
    struct Entry
    {
        bool isClass;
        int16_t version;
        const FClass* record;
        CmObject* object;
        // The archive holds a reference of its own (counted objects), released when it is destroyed.
        bool held;
        // Its load failed: back-references no longer find it.
        bool discarded;
    };
    struct ClassTag
    {
        int32_t tag = 0;
        const FClass* record = nullptr;
        int16_t version = 0;
    };

    ClassTag readClassTag();
    // The id an object or class written before received, 0 when none.
    int32_t writtenId(const void* address) const;
    bool remember(const void* address);

    int32_t nextId_ = 1;
    int32_t depth_ = 0;
    std::vector<Entry> table_;
    CmBTreeDictionary* written_ = nullptr;
};
