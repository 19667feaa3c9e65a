#pragma once
// Streams whose bytes stay in memory. FMemoryStream keeps a growable global-memory block that can be detached for
// the clipboard and drag and drop, or reads and writes a block the caller supplies; FBufferStream reads and appends
// through a caller's byte buffer.

#include "frame/storage/stream.h"
#include "platform/memory/global_memory.h"

#include <cstdint>

class CmBuffer;

class FMemoryStream : public FStream
{
    FCLASS_DECLARE(FMemoryStream)
public:
    // An empty stream that owns its memory.
    FMemoryStream() = default;
    // A stream over the caller's block of size bytes: it never grows or frees it, writes only what fits and never
    // lets its size pass the block.
    FMemoryStream(void* data, int32_t size);
    // A copy with its own block holding the bytes, the same size, position, file type and swap flag.
    FMemoryStream(const FMemoryStream& other);
    FMemoryStream& operator=(const FMemoryStream&) = delete;
    ~FMemoryStream() override;

    // Reads past the end, and at a negative position, answer 0.
    int32_t read(void* buffer, int32_t count) override;
    // Extends the size when it writes past it (bytes skipped by a position beyond the end become zero). Nothing is
    // written, and nothing changes, at a negative position, for a null buffer or when memory runs out; memory that
    // runs out empties the stream.
    int32_t write(const void* buffer, int32_t count) override;
    // Modes 0 and 1 may move beyond the end; mode 2 is size + offset, at most the size. Other modes stay.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position_; }
    int64_t rewind() override { return position_ = 0; }

    // Object archive form: the size (int32), then the bytes. Reading refuses a negative size or one beyond the bytes
    // the archive still holds, before anything is allocated; a size of 0 leaves the stream as it is.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Attribute form: the bytes as the data member "Data", by reference (the stream must outlive the tree's use of
    // it). Loading takes over the block of the member's memory stream, position 0; false without one.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    // The first byte of the block (null without one), the bytes of data and the bytes allocated.
    uint8_t* data() const { return data_; }
    int32_t size() const { return size_; }
    int32_t capacity() const { return capacity_; }

    // Sets the size, growing an owned block in steps of 4096 bytes (new bytes are zero); 0 frees the block and
    // resets the position. False when memory ran out (the stream is then empty) or n does not fit a caller's block.
    bool setSize(int32_t n);
    // Shrinks the block to the size (frees it at size 0); a caller's block only takes the size as its capacity.
    bool compact();
    // The size becomes the position, then compact.
    bool truncate();
    // Hands the owned block to the caller, who frees it with GlobalFree; the stream keeps size and position but no
    // memory. Null for a caller's block or without a block. Call compact first to hand over exactly the data.
    HGLOBAL detach();

private:
    // Frees an owned block and forgets it.
    void freeBlock();

    uint8_t* data_ = nullptr;
    int32_t capacity_ = 0;
    bool ownsMemory_ = true;
    int32_t size_ = 0;
    int64_t position_ = 0;
    HGLOBAL handle_ = nullptr;
};

class FBufferStream : public FStream
{
    FCLASS_DECLARE(FBufferStream)
public:
    // The buffer is used, not owned: its used size is the position and its capacity the end of the data. Without
    // a buffer every operation answers 0.
    explicit FBufferStream(CmBuffer* buffer = nullptr) : buffer_(buffer) {}

    int32_t read(void* buffer, int32_t count) override;
    // Appends at the used size, growing the buffer; 0 when it cannot grow.
    int32_t write(const void* buffer, int32_t count) override;
    // Modes 0 and 1 grow the capacity to reach the target; mode 2 counts back from the capacity. A target outside
    // 0 .. capacity that cannot be reached changes nothing. Answers the position.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override;
    int64_t rewind() override;

    CmBuffer* buffer() const { return buffer_; }

private:
    CmBuffer* buffer_;
};
