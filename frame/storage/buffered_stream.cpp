#include "frame/storage/buffered_stream.h"

#include "frame/gui/dialogs/progress_monitor.h"
#include "frame/storage/file_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

FCLASS_DEFINE(FBufferedStream, FStream, 0)
FCLASS_DEFINE(FBlockStreamReader, FStream, 0)

FBufferedStream::FBufferedStream(FStream* inner, int32_t blockSize, bool writeMode, CmBufferPool* pool)
    : pool_(pool), writeMode_(writeMode)
{
    if (blockSize > 0 && (pool ? pool->take(block_, blockSize) : block_.setCapacity(blockSize)) &&
        block_.capacity() >= blockSize)
        blockSize_ = blockSize;
    setStream(inner);
}

FBufferedStream::~FBufferedStream()
{
    setStream(nullptr);
    if (pool_)
        pool_->give(block_);
}

void FBufferedStream::setStream(FStream* inner)
{
    if (inner)
        inner->retain();
    if (inner_)
        inner_->release();
    inner_ = inner;
    position_ = inner_ ? inner_->tell() : 0;
    if (position_ < 0)
        position_ = 0;
    if (inner_)
        byteSwap = inner_->byteSwap;
    blockIndex_ = blockSize_ > 0 ? position_ / blockSize_ : 0;
    usedSize_ = 0;
    dirty_ = false;
    dirtyStart_ = 0;
}

int64_t FBufferedStream::seek(int64_t offset, int32_t mode)
{
    if (mode == 0)
        position_ = offset;
    else if (mode == 1)
        position_ += offset;
    else
        return position_;
    if (counter_)
        counter_->setPosition(int32_t(position_));
    if (blockSize_ > 0)
    {
        const int64_t block = position_ / blockSize_;
        if (block != blockIndex_)
        {
            if (writeMode_)
                flush();
            usedSize_ = 0;
            dirty_ = false;
            blockIndex_ = block;
        }
    }
    return position_;
}

void FBufferedStream::flush()
{
    if (!writeMode_ || !dirty_ || !inner_)
        return;
    if (dirtyStart_ < usedSize_)
    {
        inner_->seek(blockStart() + dirtyStart_, 0);
        inner_->write(block_.data() + dirtyStart_, usedSize_ - dirtyStart_);
    }
    dirty_ = false;
    dirtyStart_ = 0;
    usedSize_ = 0;
    inner_->seek(position_, 0);
}

int32_t FBufferedStream::read(void* buffer, int32_t count)
{
    if (!inner_ || !buffer || count <= 0 || position_ < 0)
        return 0;
    // Small reads inside the loaded block: the common case of value-by-value reading.
    if (!writeMode_ && count <= blockSize_ && usedSize_ > 0)
    {
        const int64_t offset = position_ - blockStart();
        if (offset >= 0 && offset + count <= usedSize_ && offset + count < blockSize_)
        {
            std::memcpy(buffer, block_.data() + offset, size_t(count));
            position_ += count;
            if (counter_)
                counter_->setPosition(int32_t(position_));
            return count;
        }
    }
    // Files read unbuffered by the platform are read in whole blocks only.
    if (blockSize_ == 0 || ((count > blockSize_ || writeMode_) &&
                            !(inner_->isKindOf("FFileStream") && static_cast<FFileStream*>(inner_)->sectorSize() > 1)))
    {
        if (writeMode_)
            flush();
        inner_->seek(position_, 0);
        const int32_t got = inner_->read(buffer, count);
        seek(inner_->tell(), 0);
        return got;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t copied = 0;
    while (copied < count)
    {
        if (usedSize_ == 0)
        {
            inner_->seek(blockStart(), 0);
            usedSize_ = std::max(inner_->read(block_.data(), blockSize_), 0);
        }
        const int32_t offset = int32_t(position_ % blockSize_);
        if (offset >= usedSize_)
            break;
        const int32_t k = std::min(usedSize_ - offset, count - copied);
        std::memcpy(out + copied, block_.data() + offset, size_t(k));
        copied += k;
        seek(position_ + k, 0);
    }
    return copied;
}

int32_t FBufferedStream::write(const void* buffer, int32_t count)
{
    if (!inner_ || !buffer || count <= 0 || position_ < 0)
        return 0;
    if (blockSize_ == 0 || count > blockSize_)
    {
        // Bytes waiting in the block go first, or their later write-back would
        // cover these.
        flush();
        usedSize_ = 0;
        inner_->seek(position_, 0);
        const int32_t put = inner_->write(buffer, count);
        seek(inner_->tell(), 0);
        return put;
    }
    // Small writes that stay inside the block and next to its waiting bytes: the common case of value-by-value
    // writing, without the general loop's checks.
    const int64_t start = position_ - blockStart();
    if (start >= 0 && start + count < blockSize_ && (!dirty_ || (start <= usedSize_ && start >= dirtyStart_)))
    {
        const int32_t offset = int32_t(start);
        std::memcpy(block_.data() + offset, buffer, size_t(count));
        if (!dirty_)
            dirtyStart_ = offset;
        dirty_ = true;
        usedSize_ = std::max(usedSize_, offset + count);
        position_ += count;
        if (counter_)
            counter_->setPosition(int32_t(position_));
        return count;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    int32_t placed = 0;
    while (placed < count)
    {
        const int32_t offset = int32_t(position_ % blockSize_);
        const int32_t k = std::min(blockSize_ - offset, count - placed);
        // The block holds only what was written since it was last written back; a
        // write that leaves a gap to those bytes would write the unloaded gap back
        // over the file, so they go back first.
        if (writeMode_ && dirty_ && (offset > usedSize_ || offset + k < dirtyStart_))
            flush();
        if (!dirty_ || offset < dirtyStart_)
            dirtyStart_ = offset;
        std::memcpy(block_.data() + offset, in + placed, size_t(k));
        dirty_ = true;
        usedSize_ = std::max(usedSize_, offset + k);
        placed += k;
        seek(position_ + k, 0);
    }
    return count;
}

FBlockStreamReader::FBlockStreamReader(FStream* inner, int32_t blockSize) : inner_(inner)
{
    if (inner_)
    {
        inner_->retain();
        position_ = std::max<int64_t>(inner_->tell(), 0);
        byteSwap = inner_->byteSwap;
    }
    if (blockSize > 0)
    {
        block_.reset(new (std::nothrow) uint8_t[size_t(blockSize)]);
        if (block_)
            blockSize_ = blockSize;
    }
}

FBlockStreamReader::~FBlockStreamReader()
{
    if (inner_)
        inner_->release();
}

int32_t FBlockStreamReader::read(void* buffer, int32_t count)
{
    if (!inner_ || !buffer || count <= 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t copied = std::min(bytesLeft_, count);
    std::memcpy(out, block_.get() + readOffset_, size_t(copied));
    bytesLeft_ -= copied;
    readOffset_ += copied;
    while (copied < count)
    {
        const int32_t wanted = count - copied;
        if (blockSize_ > 0 && wanted < blockSize_)
        {
            const int32_t arrived = inner_->read(block_.get(), blockSize_);
            if (arrived <= 0)
                break;
            const int32_t k = std::min(arrived, wanted);
            std::memcpy(out + copied, block_.get(), size_t(k));
            copied += k;
            readOffset_ = k;
            bytesLeft_ = arrived - k;
        }
        else
        {
            const int32_t got = inner_->read(out + copied, blockSize_ > 0 ? blockSize_ : wanted);
            if (got <= 0)
                break;
            copied += got;
        }
    }
    position_ += copied;
    return copied;
}

int64_t FBlockStreamReader::seek(int64_t offset, int32_t mode)
{
    int64_t target;
    if (mode == 0)
        target = offset;
    else if (mode == 1)
        target = position_ + offset;
    else
        return -1;
    const int64_t step = target - position_;
    if (step >= -int64_t(readOffset_) && step <= int64_t(bytesLeft_))
    {
        readOffset_ += int32_t(step);
        bytesLeft_ -= int32_t(step);
    }
    else
    {
        if (inner_)
            inner_->seek(target, 0);
        readOffset_ = 0;
        bytesLeft_ = 0;
    }
    position_ = target;
    return position_;
}

void FBlockStreamReader::flush()
{
    readOffset_ = 0;
    bytesLeft_ = 0;
    if (!inner_)
        return;
    inner_->flush();
    position_ = std::max<int64_t>(inner_->tell(), 0);
}
