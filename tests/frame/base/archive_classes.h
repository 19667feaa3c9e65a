#pragma once
// Classes the archive tests write and read: Parcel, a counted object with a number and one child reference that
// logs the class versions its load sees and counts the objects alive; Sealed, whose class name the tests rewrite
// in stored bytes so that it reads as a class this program does not know; and the byte and member helpers of the
// tests.

#include "frame/base/archive.h"
#include "frame/base/binary_archive.h"
#include "frame/base/class.h"
#include "frame/base/shared.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class Parcel : public FShared
{
    FCLASS_DECLARE(Parcel)
public:
    Parcel() { ++made, ++alive; }
    explicit Parcel(int32_t value, CmObject* child = nullptr) : value(value), child(child) { ++made, ++alive; }
    Parcel(const Parcel& other) : FShared(other), value(other.value) { ++made, ++alive; }
    ~Parcel() override
    {
        if (child)
            child->release();
        --alive;
    }

    bool store(FArchive& archive) const override
    {
        return archive.stream().writeInt32(value) && archive.writeObject(child, true);
    }
    bool load(FArchive& archive) override
    {
        versionBefore = archive.classVersion();
        if (!archive.stream().readInt32(value))
            return false;
        child = archive.readObject(nullptr, true);
        versionAfter = archive.classVersion();
        return true;
    }

    int32_t value = 0;
    CmObject* child = nullptr;
    int32_t versionBefore = -1;
    int32_t versionAfter = -1;

    static inline int made = 0;
    static inline int alive = 0;
};

// Stores a number and one child; the tests rename its class in the bytes.
class Sealed : public FShared
{
    FCLASS_DECLARE(Sealed)
public:
    Sealed() = default;
    explicit Sealed(CmObject* inner) : inner(inner) {}
    ~Sealed() override
    {
        if (inner)
            inner->release();
    }
    bool store(FArchive& archive) const override
    {
        return archive.stream().writeInt32(99) && archive.writeObject(inner, true);
    }
    CmObject* inner = nullptr;
};

inline std::vector<uint8_t> bytesOf(const FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// "FE FF 00" → {0xFE, 0xFF, 0x00}
inline std::vector<uint8_t> hexBytes(const char* text)
{
    std::vector<uint8_t> bytes;
    for (const char* p = text; *p;)
    {
        if (*p == ' ' || *p == '\n')
        {
            ++p;
            continue;
        }
        bytes.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

// Replaces every occurrence of from by to (of the same length) in the bytes.
inline void renameInBytes(std::vector<uint8_t>& bytes, const char* from, const char* to)
{
    const size_t length = std::strlen(from);
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), from, from + length)) != bytes.end();
         at += ptrdiff_t(length))
        std::copy(to, to + length, at);
}

// The object's members (no class record) as a writing binary archive stores them, in the given byte order.
inline std::vector<uint8_t> membersOf(const CmObject& object, int16_t swap = 0)
{
    FMemoryStream stream;
    stream.byteSwap = swap;
    {
        FBinaryArchive archive(stream, true);
        EXPECT_TRUE(archive.writeMembers(object));
    }
    return bytesOf(stream);
}

// Loads the bytes into the object through a reading binary archive; answers load's result.
inline bool loadMembers(std::vector<uint8_t> bytes, CmObject& object)
{
    FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    FBinaryArchive archive(stream, false);
    return archive.readMembers(object);
}
