#pragma once
// FClassTableArchive: the object archive of the older song files. A header lists every class used, each object is
// announced by a 16-bit index into that table, and reading is fenced per object by FReadStream so that an object
// reading too little or too much never disturbs the next one. Writing measures first, then writes.

#include "frame/base/archive.h"
#include "frame/storage/stream.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A class of the archive's table.
class FClassEntry : public CmObject
{
    FCLASS_DECLARE(FClassEntry)
public:
    FClassEntry() = default;
    FClassEntry(const char* name, int32_t fixedSize, int16_t version, int16_t index);

    std::string name;
    int32_t fixedSize = -1; // -1 while unknown
    int16_t version = 0;
    int16_t index = -1; // -1: read from a file
};

// An object met while writing.
class FObjectEntry : public CmObject
{
    FCLASS_DECLARE(FObjectEntry)
public:
    // Written in the current pass: 0 not yet, 1 met again while measuring, 2 written.
    enum State : int32_t
    {
        kNotWritten = 0,
        kMetAgain = 1,
        kWritten = 2,
    };
    FObjectEntry() = default;
    FObjectEntry(const CmObject* object, int32_t classIndex) : object(object), classIndex(classIndex) {}

    // Entries holding the same object are equal.
    bool isEqual(const CmObject* other) const override;

    const CmObject* object = nullptr;
    int32_t classIndex = 0;
    int32_t size = 0;
    int32_t state = kNotWritten;
};

// A reading stream limited to one object's bytes of another stream: reads past the limit get zeros, and
// destruction skips what was left unread.
class FReadStream : public FStream
{
    FCLASS_DECLARE(FReadStream)
public:
    FReadStream() = default;
    FReadStream(FStream& stream, int32_t limit);
    FReadStream(const FReadStream& other);
    ~FReadStream() override;

    int32_t read(void* buffer, int32_t count) override;
    // Writes nothing.
    int32_t write(const void* buffer, int32_t count) override;
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override;
    int64_t rewind() override;

    // Bytes of the limit still unread.
    int32_t remaining() const { return limit_ - consumed_; }
    // Counts bytes that were read past this stream from the underlying one (a nested object's data).
    void addConsumed(int32_t count) { consumed_ += count; }

private:
    FStream* stream_ = nullptr;
    int32_t limit_ = 0;
    int32_t consumed_ = 0;
};

class FClassTableArchive : public FArchive
{
public:
    // Error code of an unreadable reference; nothing more is read after it.
    static constexpr int32_t kUnreadableReference = 1;
    // Error code of a write whose object failed to store, or stored other bytes than were measured.
    static constexpr int32_t kStoreFailed = 2;
    // Objects nested deeper than this inside each other read as an unreadable reference.
    static constexpr int32_t kMaxDepth = 1000;

    // owning: the objects read belong to the archive and are released with it.
    FClassTableArchive(FStream& stream, bool owning);
    ~FClassTableArchive() override;

    // The expected class is not part of the format; it only bounds what may be created.
    CmObject* readRoot(const char* expectedClass) override;
    bool writeRoot(const CmObject* object) override;
    // Objects are always shared.
    bool writeObject(const CmObject* object, bool shared) override;
    CmObject* readObject(const char* expectedClass, bool shared) override;
    bool writeString(const CmStringValue& value) override;
    bool writeMembers(const CmObject& object) override;
    bool readString(CmStringValue& value) override;
    bool readMembers(CmObject& object) override;
    bool writeClass(const FClass* record) override;
    const FClass* readClass() override;

private:
    enum class Header
    {
        Current,
        Older,
        Unknown,
    };
    // Reads the header at the root stream's position and enters its classes; on success end is where the archive
    // ends.
    Header readHeader(int64_t& end);
    void writeHeader(int32_t totalLength);
    // Reads the header, runs the read, and leaves the root stream at the archive's end.
    template <typename Read>
    bool readArchive(Read read);
    // Runs the write twice: measuring, then writing.
    template <typename Write>
    bool writeArchive(Write write);
    bool writeReference(const FObjectEntry& entry, int32_t index);
    void clear();

    FStream* root_;
    int16_t classCounter_ = 0;
    bool owning_;
    bool counting_ = false;
    int32_t depth_ = 0;
    std::vector<FClassEntry> classes_;
    // Reading: the objects created, in order (null where one could not be made); writing: unused.
    std::vector<CmObject*> objectsRead_;
    // Writing: the objects met, in order, and where each one's entry lies.
    std::vector<FObjectEntry> objectsWritten_;
    std::unordered_map<const CmObject*, size_t> writtenIndex_;
};
