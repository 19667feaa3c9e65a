#include "frame/storage/root_archive.h"

#include "frame/base/binary_archive.h"
#include "frame/base/class.h"
#include "frame/base/class_registry.h"
#include "frame/storage/stream.h"

#include <cstring>
#include <string_view>

namespace
{

// A reading binary archive that takes nothing beyond its chunk: every size it reads is checked against the chunk's
// end rather than the stream's.
class ChunkArchive : public FBinaryArchive
{
public:
    ChunkArchive(FStream& stream, int64_t end) : FBinaryArchive(stream, false) { limit_ = end; }
};

// Passes everything to the stream and notes whether any write fell short: the archive frames whatever an object's
// store managed to write, so a lost byte would otherwise go unnoticed.
class WriteWatch : public FStream
{
public:
    explicit WriteWatch(FStream& stream) : stream_(stream) { byteSwap = stream.byteSwap; }

    int32_t read(void* buffer, int32_t count) override { return stream_.read(buffer, count); }
    int32_t write(const void* buffer, int32_t count) override
    {
        const int32_t written = stream_.write(buffer, count);
        shortWrite = shortWrite || written != count;
        return written;
    }
    int64_t seek(int64_t offset, int32_t mode) override { return stream_.seek(offset, mode); }
    int64_t tell() override { return stream_.tell(); }
    int64_t rewind() override { return stream_.rewind(); }

    bool shortWrite = false;

private:
    FStream& stream_;
};

} // namespace

bool FRootArchive::addRoot(const char* name, const CmObject* object)
{
    if (!name || !object)
        return false;
    roots_.push_back(Root{name, object->className(), object, -1});
    return true;
}

const FRootArchive::Root* FRootArchive::rootAt(int32_t index) const
{
    return index < 0 || index >= rootCount() ? nullptr : &roots_[size_t(index)];
}

int32_t FRootArchive::findRoot(const char* name) const
{
    if (!name)
        return -1;
    const std::string_view wanted(name);
    for (size_t i = 0; i < roots_.size(); ++i)
    {
        if (roots_[i].name == wanted)
            return int32_t(i);
    }
    return -1;
}

bool FRootArchive::write(uint32_t formId)
{
    FRiffChunker& chunker = chunker_.emplace(*stream_);
    bool written = chunker.beginForm(formId, 0);
    for (const Root& root : roots_)
    {
        if (!written)
            break;
        written = writeRoot(root);
    }
    // Whatever happened, the container size is made to match what was written.
    written = chunker.endForm() && written;
    chunker_.reset();
    return written;
}

bool FRootArchive::writeRoot(const Root& root)
{
    FRiffChunker& chunker = *chunker_;
    if (!chunker.beginChunk(kRootTag, 0))
        return false;
    bool written = writeText(root.name) && writeText(root.className);
    // Chunks that were begun are ended even after a failure, so that their sizes match what they hold.
    if (!(chunker.endChunk() && written) || !chunker.beginChunk(kArchiveTag, 0))
        return false;
    WriteWatch watch(*stream_);
    FBinaryArchive archive(watch, true);
    written = archive.writeRoot(root.object) && !watch.shortWrite;
    return chunker.endChunk() && written;
}

bool FRootArchive::writeText(const std::string& text)
{
    if (text.size() > size_t(INT32_MAX))
        return false;
    const auto length = int32_t(text.size());
    return stream_->writeInt32(length) && (length == 0 || stream_->writeBytes(text.data(), length));
}

bool FRootArchive::read(uint32_t formId)
{
    roots_.clear();
    FRiffChunker& chunker = chunker_.emplace(*stream_);
    uint32_t form = 0;
    int32_t containerSize = 0;
    if (!chunker.readHeader(form, containerSize) || form != formId || containerSize < 0)
        return failRead();
    containerEnd_ = 12 + int64_t(containerSize);
    // The loop must use up the container exactly: every chunk is checked against what remains before it is used.
    int64_t remaining = containerSize;
    while (remaining > 0)
    {
        uint32_t tag = 0;
        int32_t size = 0;
        if (remaining < 8 || !chunker.readChunkHeader(tag, size) || size < 0 || size > remaining - 8)
            return failRead();
        if (!(tag == kRootTag ? readRootChunk(size) : skip(size)))
            return failRead();
        remaining -= 8 + int64_t(size);
    }
    return true;
}

bool FRootArchive::failRead()
{
    chunker_.reset();
    roots_.clear();
    return false;
}

bool FRootArchive::readRootChunk(int32_t size)
{
    Root root;
    int64_t left = size;
    // The texts must fill the chunk exactly: the reader goes on right after them.
    if (!readText(root.name, left) || !readText(root.className, left) || left != 0)
        return false;
    root.archPosition = stream_->tell();
    roots_.push_back(std::move(root));
    return true;
}

bool FRootArchive::readText(std::string& text, int64_t& left)
{
    int32_t length = 0;
    if (left < 4 || !stream_->readInt32(length))
        return false;
    left -= 4;
    if (length < 0 || length > left || length > kMaxNameBytes)
        return false;
    text.resize(size_t(length));
    if (length > 0 && !stream_->readBytes(text.data(), length))
        return false;
    left -= length;
    return true;
}

bool FRootArchive::skip(int32_t size)
{
    if (size == 0)
        return true;
    // Reading the chunk's last byte proves that the chunk is complete, on streams that may seek past their end.
    const int64_t last = stream_->tell() + size - 1;
    uint8_t byte = 0;
    return stream_->seek(last, 0) == last && stream_->readByte(byte);
}

CmObject* FRootArchive::readRoot(const char* name, const char* expectedClass)
{
    if (!chunker_ || !expectedClass)
        return nullptr;
    const int32_t index = findRoot(name);
    if (index < 0)
        return nullptr;
    Root& root = roots_[size_t(index)];

    // The class name comes from the file: nothing is created unless it names a class the caller may receive.
    const FClassRegistry* registry = FClassRegistry::instance();
    const char* className = root.className.c_str();
    const FClass* record =
        registry && std::strlen(className) == root.className.size() ? registry->find(className) : nullptr;
    if (!record || !FClassRegistry::allowsCreation(*record, expectedClass))
        return nullptr;

    uint32_t tag = 0;
    int32_t size = 0;
    if (stream_->seek(root.archPosition, 0) != root.archPosition || !chunker_->readChunkHeader(tag, size))
    {
        chunker_.reset();
        return nullptr;
    }
    const int64_t start = stream_->tell();
    if (tag != kArchiveTag || size < 0 || size > containerEnd_ - start)
        return nullptr;
    ChunkArchive archive(*stream_, start + size);
    CmObject* object = archive.readRoot(className);
    root.object = object;
    return object;
}
