#include "frame/base/class_table_archive.h"

#include "frame/base/class_registry.h"
#include "frame/base/string.h"
#include "frame/storage/stream_counter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

FCLASS_DEFINE_NOT_FROM_DATA(FClassEntry, CmObject, 0)
FCLASS_DEFINE_NOT_FROM_DATA(FObjectEntry, CmObject, 0)
FCLASS_DEFINE_NOT_FROM_DATA(FReadStream, FStream, 0)

namespace
{

constexpr int32_t kMagic = 0x61526348;      // "HcRa" little-endian
constexpr int32_t kOlderMagic = 0x41726368; // "Arch" big-endian
constexpr uint16_t kNullReference = 0xFFFE;
constexpr uint16_t kBackReference = 0xFFFF;
constexpr uint16_t kFixedSize = 0x8000;
// The smallest class entry: an empty name's length and zero, the fixed size and the version.
constexpr int64_t kMinClassEntry = 4 + 1 + 4 + 2;
constexpr int64_t kMinOlderClassEntry = 4 + 1 + 6;

} // namespace

FClassEntry::FClassEntry(const char* name, int32_t fixedSize, int16_t version, int16_t index)
    : name(name ? name : ""), fixedSize(fixedSize), version(version), index(index)
{
}

bool FObjectEntry::isEqual(const CmObject* other) const
{
    const auto* entry = dynamic_cast<const FObjectEntry*>(other);
    return entry ? entry->object == object : CmObject::isEqual(other);
}

FReadStream::FReadStream(FStream& stream, int32_t limit) : stream_(&stream), limit_(std::max(limit, 0))
{
    byteSwap = stream.byteSwap;
}

FReadStream::FReadStream(const FReadStream& other)
    : FStream(other), stream_(other.stream_), limit_(other.limit_), consumed_(other.consumed_)
{
}

FReadStream::~FReadStream()
{
    if (!stream_)
        return;
    unsigned char discard[64];
    while (consumed_ < limit_)
    {
        const int32_t piece = std::min<int32_t>(limit_ - consumed_, sizeof discard);
        const int32_t got = stream_->read(discard, piece);
        consumed_ += piece;
        if (got <= 0)
            break;
    }
}

int32_t FReadStream::read(void* buffer, int32_t count)
{
    if (!stream_ || count <= 0)
        return 0;
    const int64_t after = int64_t(consumed_) + count;
    if (after <= limit_)
    {
        consumed_ = int32_t(after);
        return stream_->read(buffer, count);
    }
    // Past the limit: zeros, and only what remained of the object's own bytes.
    std::memset(buffer, 0, size_t(count));
    const int32_t rest = std::max(limit_ - consumed_, 0);
    if (rest > 0)
        stream_->read(buffer, rest);
    consumed_ = limit_;
    return count;
}

int32_t FReadStream::write(const void*, int32_t)
{
    return 0;
}

int64_t FReadStream::seek(int64_t offset, int32_t mode)
{
    return stream_ ? stream_->seek(offset, mode) : -1;
}

int64_t FReadStream::tell()
{
    return stream_ ? stream_->tell() : -1;
}

int64_t FReadStream::rewind()
{
    return stream_ ? stream_->rewind() : -1;
}

FClassTableArchive::FClassTableArchive(FStream& stream, bool owning)
    : FArchive(stream, owning), root_(&stream), owning_(owning)
{
}

FClassTableArchive::~FClassTableArchive()
{
    clear();
}

void FClassTableArchive::clear()
{
    if (owning_)
        for (auto object = objectsRead_.rbegin(); object != objectsRead_.rend(); ++object)
            if (*object)
                (*object)->release();
    objectsRead_.clear();
    classes_.clear();
    objectsWritten_.clear();
    writtenIndex_.clear();
    classCounter_ = 0;
}

FClassTableArchive::Header FClassTableArchive::readHeader(int64_t& end)
{
    FStream& stream = *root_;
    const int64_t start = stream.tell();
    const int64_t streamEnd = stream.seek(0, 2);
    stream.seek(start, 0);
    if (start < 0 || streamEnd < start)
        return Header::Unknown;
    const auto left = [&] { return streamEnd - stream.tell(); };

    int32_t magic = 0;
    int32_t length = 0;
    int32_t count = 0;
    if (!stream.readInt32(magic) || !stream.readInt32(length) || !stream.readInt32(count) || count < 0)
        return Header::Unknown;
    if (magic == kMagic)
    {
        if (length < 12 || length > streamEnd - start || count > left() / kMinClassEntry || count > 0x8000)
            return Header::Unknown;
        end = start + length;
        classes_.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
        {
            std::unique_ptr<char, decltype(&std::free)> name(stream.readNewCString(), &std::free);
            int32_t fixedSize = 0;
            int16_t version = 0;
            if (!name || !stream.readInt32(fixedSize) || !stream.readInt16(version))
                return Header::Unknown;
            classes_.emplace_back(name.get(), fixedSize, version, int16_t(-1));
        }
        return stream.tell() <= end ? Header::Current : Header::Unknown;
    }
    if (magic != kOlderMagic)
        return Header::Unknown;
    // Only skipped: its length is the header, the data and every class entry.
    int32_t unused = 0;
    if (length < 0 || !stream.readInt32(unused) || count > left() / kMinOlderClassEntry)
        return Header::Unknown;
    for (int32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<char, decltype(&std::free)> name(stream.readNewCString(), &std::free);
        int16_t values[3];
        if (!name || !stream.readInt16Array(values, 3))
            return Header::Unknown;
    }
    if (length > left())
        return Header::Unknown;
    end = stream.tell() + length;
    return Header::Older;
}

template <typename Read>
bool FClassTableArchive::readArchive(Read read)
{
    clear();
    stream_ = root_;
    int64_t end = 0;
    const Header header = readHeader(end);
    if (header == Header::Unknown)
        return false;
    if (header == Header::Current)
    {
        const int64_t outerLimit = limit_;
        limit_ = end;
        read();
        limit_ = outerLimit;
        stream_ = root_;
    }
    if (root_->tell() < end)
        root_->seek(end, 0);
    return header == Header::Current;
}

CmObject* FClassTableArchive::readRoot(const char* expectedClass)
{
    CmObject* result = nullptr;
    readArchive([&] { result = readObject(expectedClass, true); });
    return result;
}

bool FClassTableArchive::readMembers(CmObject& object)
{
    bool loaded = false;
    readArchive([&] { loaded = object.load(*this); });
    return loaded;
}

bool FClassTableArchive::readString(CmStringValue& value)
{
    bool read = false;
    readArchive([&] { read = value.readFrom(*stream_); });
    return read;
}

CmObject* FClassTableArchive::readObject(const char* expectedClass, bool)
{
    if (errorCode_ != 0)
        return nullptr;
    FStream& outer = *stream_;
    auto* outerFence = dynamic_cast<FReadStream*>(&outer);
    const auto unreadable = [&]() -> CmObject*
    {
        fail(kUnreadableReference);
        return nullptr;
    };

    uint16_t reference = 0;
    if (!outer.readUInt16(reference))
        return unreadable();
    if (reference == kNullReference)
        return nullptr;
    if (reference == kBackReference)
    {
        int32_t index = 0;
        if (!outer.readInt32(index) || index < 0 || size_t(index) >= objectsRead_.size() ||
            !objectsRead_[size_t(index)])
            return unreadable();
        CmObject* object = objectsRead_[size_t(index)];
        object->retain();
        return object;
    }

    const size_t classIndex = reference & ~kFixedSize;
    if (classIndex >= classes_.size())
        return unreadable();
    const FClassEntry& entry = classes_[classIndex];
    int32_t size = entry.fixedSize;
    if (!(reference & kFixedSize) && !outer.readInt32(size))
        return unreadable();
    // The object's bytes must lie inside the enclosing object's, or inside the archive.
    const int64_t available = outerFence ? outerFence->remaining() : bytesLeft();
    if (size < 0 || size > available || depth_ >= kMaxDepth)
        return unreadable();

    const int64_t dataStart = root_->tell();
    CmObject* object = nullptr;
    {
        FReadStream fence(*root_, size);
        const int32_t outerVersion = classVersion_;
        const int64_t outerLimit = limit_;
        stream_ = &fence;
        classVersion_ = entry.version;
        limit_ = dataStart + size;
        const FClassRegistry* registry = FClassRegistry::instance();
        object = registry ? registry->createChecked(entry.name.c_str(), expectedClass ? expectedClass : "CmObject")
                          : nullptr;
        // The slot is taken even for an object that cannot be made, so that later back-references keep their
        // indices.
        const size_t slot = objectsRead_.size();
        objectsRead_.push_back(object);
        if (object)
        {
            ++depth_;
            const bool loaded = object->load(*this);
            --depth_;
            if (!loaded)
            {
                objectsRead_[slot] = nullptr;
                object->release();
                object = nullptr;
            }
        }
        stream_ = &outer;
        classVersion_ = outerVersion;
        limit_ = outerLimit;
    }
    if (outerFence)
        outerFence->addConsumed(size);
    return object;
}

void FClassTableArchive::writeHeader(int32_t totalLength)
{
    FStream& stream = *stream_;
    bool ok =
        stream.writeInt32(kMagic) && stream.writeInt32(totalLength) && stream.writeInt32(int32_t(classes_.size()));
    for (const FClassEntry& entry : classes_)
        ok = ok && stream.writeCString(entry.name.c_str()) && stream.writeInt32(entry.fixedSize) &&
             stream.writeInt16(entry.version);
    if (!ok)
        fail(kStoreFailed);
}

template <typename Write>
bool FClassTableArchive::writeArchive(Write write)
{
    clear();
    errorCode_ = 0;
    FStreamCounter counter;
    counter.byteSwap = root_->byteSwap;
    stream_ = &counter;
    counting_ = true;
    write();
    writeHeader(0);
    counting_ = false;
    stream_ = root_;
    const int64_t total = counter.size();
    if (errorCode_ != 0 || total > INT32_MAX)
    {
        fail(kStoreFailed);
        return false;
    }
    writeHeader(int32_t(total));
    write();
    return errorCode_ == 0;
}

bool FClassTableArchive::writeRoot(const CmObject* object)
{
    return writeArchive([&] { writeObject(object, true); });
}

bool FClassTableArchive::writeMembers(const CmObject& object)
{
    return writeArchive(
        [&]
        {
            if (!object.store(*this))
                fail(kStoreFailed);
        });
}

bool FClassTableArchive::writeString(const CmStringValue& value)
{
    return writeArchive(
        [&]
        {
            if (!value.writeTo(*stream_))
                fail(kStoreFailed);
        });
}

bool FClassTableArchive::writeReference(const FObjectEntry& entry, int32_t index)
{
    FStream& stream = *stream_;
    if (entry.state < FObjectEntry::kMetAgain)
        return stream.writeInt16(int16_t(entry.classIndex)) && stream.writeInt32(entry.size);
    return stream.writeInt16(int16_t(kBackReference)) && stream.writeInt32(counting_ ? 0 : index);
}

bool FClassTableArchive::writeObject(const CmObject* object, bool)
{
    if (errorCode_ != 0)
        return false;
    FStream& stream = *stream_;
    if (!object)
    {
        if (!stream.writeInt16(int16_t(kNullReference)))
            fail(kStoreFailed);
        return true;
    }

    if (counting_)
    {
        const auto known = writtenIndex_.find(object);
        if (known != writtenIndex_.end())
        {
            FObjectEntry& entry = objectsWritten_[known->second];
            entry.state = FObjectEntry::kMetAgain;
            if (!writeReference(entry, int32_t(known->second)))
                fail(kStoreFailed);
            return true;
        }
        auto classEntry = std::find_if(classes_.begin(), classes_.end(),
                                       [&](const FClassEntry& entry) { return object->isClass(entry.name.c_str()); });
        if (classEntry == classes_.end())
        {
            if (classCounter_ == INT16_MAX)
            {
                fail(kStoreFailed);
                return true;
            }
            const FClass* record = object->classInfo();
            classes_.emplace_back(object->className(), -1, int16_t(record ? record->version() : 0), classCounter_++);
            classEntry = classes_.end() - 1;
        }
        const int32_t classIndex = int32_t(classEntry - classes_.begin());
        const size_t index = objectsWritten_.size();
        objectsWritten_.emplace_back(object, classIndex);
        writtenIndex_.emplace(object, index);
        const int64_t before = stream.tell();
        // A failed store fails the whole write: a reader could not find its way past it.
        if (!object->store(*this))
        {
            fail(kStoreFailed);
            return true;
        }
        const int64_t size = stream.tell() - before;
        if (size > INT32_MAX)
        {
            fail(kStoreFailed);
            return true;
        }
        objectsWritten_[index].size = int32_t(size);
        if (classes_[size_t(classIndex)].fixedSize == -1)
            classes_[size_t(classIndex)].fixedSize = int32_t(size);
        if (!writeReference(objectsWritten_[index], int32_t(index)))
            fail(kStoreFailed);
        return true;
    }

    const auto known = writtenIndex_.find(object);
    if (known == writtenIndex_.end())
        return true;
    FObjectEntry& entry = objectsWritten_[known->second];
    if (entry.state == FObjectEntry::kMetAgain)
        entry.state = FObjectEntry::kNotWritten;
    if (!writeReference(entry, int32_t(known->second)))
    {
        fail(kStoreFailed);
        return true;
    }
    if (entry.state == FObjectEntry::kNotWritten)
    {
        entry.state = FObjectEntry::kWritten;
        const int64_t before = stream.tell();
        // The bytes must be those measured, or the sizes written before them would mislead a reader.
        if (!object->store(*this) || stream.tell() - before != entry.size)
            fail(kStoreFailed);
    }
    return true;
}

bool FClassTableArchive::writeClass(const FClass*)
{
    return false;
}

const FClass* FClassTableArchive::readClass()
{
    return nullptr;
}
