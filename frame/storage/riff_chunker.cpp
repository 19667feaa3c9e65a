#include "frame/storage/riff_chunker.h"

#include "frame/storage/stream.h"

bool FRiffChunker::beginForm(uint32_t formId, int32_t size)
{
    stream_->byteSwap = 1;
    stream_->rewind();
    chunkStart_ = -1;
    return stream_->writeUInt32(kRiffTag) && stream_->writeInt32(size) && stream_->writeUInt32(formId);
}

bool FRiffChunker::endForm()
{
    stream_->byteSwap = 1;
    const int64_t end = stream_->tell();
    if (end < 12)
        return false;
    return patchSize(4, end - 12);
}

bool FRiffChunker::beginChunk(uint32_t tag, int32_t size)
{
    stream_->byteSwap = 1;
    chunkStart_ = stream_->tell();
    if (chunkStart_ < 0)
        return false;
    return stream_->writeUInt32(tag) && stream_->writeInt32(size);
}

bool FRiffChunker::endChunk()
{
    stream_->byteSwap = 1;
    const int64_t end = stream_->tell();
    if (chunkStart_ < 0 || end < chunkStart_ + 8)
        return false;
    const bool stored = patchSize(chunkStart_ + 4, end - chunkStart_ - 8);
    chunkStart_ = -1;
    return stream_->seek(end, 0) == end && stored;
}

bool FRiffChunker::patchSize(int64_t position, int64_t size)
{
    const bool fits = size <= kMaxSize;
    return stream_->seek(position, 0) == position && stream_->writeInt32(fits ? int32_t(size) : -1) && fits;
}

bool FRiffChunker::readHeader(uint32_t& formId, int32_t& size)
{
    stream_->byteSwap = 1;
    formId = 0;
    size = 0;
    stream_->rewind();
    uint32_t tag = 0;
    if (!stream_->readUInt32(tag) || tag != kRiffTag)
        return false;
    return stream_->readInt32(size) && stream_->readUInt32(formId);
}

bool FRiffChunker::readChunkHeader(uint32_t& tag, int32_t& size)
{
    stream_->byteSwap = 1;
    tag = 0;
    size = 0;
    return stream_->readUInt32(tag) && stream_->readInt32(size);
}
