#pragma once
// FRiffChunker: writes and checks the framing of the big-endian RIFF container in which projects and pools are
// saved: a "RIFF" header whose size counts the bytes after the form id, then flat chunks of tag, size and data.

#include "platform/base/four_char_code.h"

#include <cstdint>

class FStream;

class FRiffChunker
{
public:
    static constexpr uint32_t kRiffTag = platform::fourCharCodeHighFirst("RIFF");
    // Sizes are signed 32-bit fields: nothing larger can be stored.
    static constexpr int64_t kMaxSize = INT32_MAX;

    // The stream is used, not owned. Every operation sets its swap flag and leaves it set: the container is
    // big-endian, so tags always come out in reading order.
    explicit FRiffChunker(FStream& stream) : stream_(&stream) {}

    // Rewinds and writes "RIFF", size (a placeholder, normally 0) and the form id; true when all three were written.
    bool beginForm(uint32_t formId, int32_t size);
    // Stores the position minus 12 (the bytes after the form id) as the container size and leaves the stream at
    // offset 8. False when the size could not be written or passes kMaxSize; it is then stored as -1, which no
    // reader accepts, so an oversized container can never be read as a shorter one.
    bool endForm();
    // Remembers the position as the chunk's start and writes the tag and size (a placeholder, normally 0).
    bool beginChunk(uint32_t tag, int32_t size);
    // Stores the bytes written since the chunk's header as its size and returns to the end. False without a
    // beginChunk, when the size could not be written, or when it passes kMaxSize (stored as -1, as in endForm).
    bool endChunk();

    // Rewinds and reads the container header; false unless the tag is "RIFF" and the size and form id could be read.
    // Both outs are 0 until they are read.
    bool readHeader(uint32_t& formId, int32_t& size);
    // The tag and size of the chunk at the position; false when either cannot be read. Both outs are 0 until read.
    bool readChunkHeader(uint32_t& tag, int32_t& size);

private:
    // Writes size (or -1 when it does not fit) at position, leaving the stream behind it; false unless it fitted and
    // all of it was written.
    bool patchSize(int64_t position, int64_t size);

    FStream* stream_;
    int64_t chunkStart_ = -1;
};
