#pragma once
// Streams that put a block of memory in front of another stream so that many
// small reads and writes reach it in few large ones. FBufferedStream serves
// reads and writes from one block (write mode writes a block back when the
// position leaves it); FBlockStreamReader is a read-only stream with read-ahead
// that reads large requests straight into the caller's memory.

#include "frame/collect/buffer.h"
#include "frame/collect/buffer_pool.h"
#include "frame/storage/stream.h"

#include <cstdint>
#include <memory>

class UProgressMonitor;

class FBufferedStream : public FStream
{
    FCLASS_DECLARE(FBufferedStream)
public:
    // No inner stream and no block: not usable.
    FBufferedStream() = default;
    // A block of blockSize bytes in front of inner (held by reference).
    // writeMode: blocks are written back when left; otherwise bytes written into
    // a block are dropped when it is left.
    // The block comes from pool when one is given, and goes back to it.
    FBufferedStream(FStream* inner, int32_t blockSize, bool writeMode, CmBufferPool* pool = nullptr);
    FBufferedStream(const FBufferedStream&) = delete;
    FBufferedStream& operator=(const FBufferedStream&) = delete;
    // Writes nothing back: call flush before releasing the stream.
    ~FBufferedStream() override;

    // Releases the inner stream without writing back and takes the new one at its
    // current position and swap flag.
    void setStream(FStream* inner);
    // False when the block could not be allocated: use the inner stream directly.
    bool isValid() const override { return blockSize_ > 0; }

    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    // Modes 0 and 1; mode 2 changes nothing. Leaving the block writes it back
    // (write mode) or empties it.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position_; }
    int64_t rewind() override { return seek(0, 0); }
    // Write mode: writes the bytes of the block written since the last
    // write-back; the inner stream's flush is not called.
    void flush() override;

    int32_t blockSize() const { return blockSize_; }
    FStream* stream() const { return inner_; }
    // The indicator (not owned) whose position follows the stream position; null clears it.
    void setCounter(UProgressMonitor* counter) { counter_ = counter; }

private:
    int64_t blockStart() const { return int64_t(blockIndex_) * blockSize_; }

    FStream* inner_ = nullptr;
    CmBuffer block_;
    CmBufferPool* pool_ = nullptr;
    UProgressMonitor* counter_ = nullptr;
    int32_t blockSize_ = 0;
    int32_t usedSize_ = 0;
    int32_t dirtyStart_ = 0;
    int64_t blockIndex_ = 0;
    int64_t position_ = 0;
    bool writeMode_ = false;
    bool dirty_ = false;
};

class FBlockStreamReader : public FStream
{
    FCLASS_DECLARE(FBlockStreamReader)
public:
    FBlockStreamReader() = default;
    // Reads ahead in blocks of blockSize bytes from inner (held by reference),
    // starting at its current position.
    FBlockStreamReader(FStream* inner, int32_t blockSize);
    FBlockStreamReader(const FBlockStreamReader&) = delete;
    FBlockStreamReader& operator=(const FBlockStreamReader&) = delete;
    ~FBlockStreamReader() override;

    int32_t read(void* buffer, int32_t count) override;
    // Writes nothing.
    int32_t write(const void*, int32_t) override { return 0; }
    // Modes 0 and 1 (-1 for others); a target within the read-ahead does not
    // touch the inner stream.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position_; }
    int64_t rewind() override { return seek(0, 0); }
    // Flushes the inner stream, drops the read-ahead and takes the inner stream's
    // position.
    void flush() override;

private:
    FStream* inner_ = nullptr;
    std::unique_ptr<uint8_t[]> block_;
    int32_t blockSize_ = 0;
    int64_t position_ = 0;
    int32_t readOffset_ = 0;
    int32_t bytesLeft_ = 0;
};
