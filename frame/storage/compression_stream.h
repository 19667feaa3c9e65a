#pragma once
// Compressed data in the program's own files: FCompressionStream compresses what is written to it into an inner
// stream, or expands what is read from it out of one, with the algorithm of a compression engine taken from the
// component registry ("Compression Engine") or given by the caller; and the stream-to-stream operations on it.

#include "frame/base/shared.h"
#include "frame/storage/stream.h"

#include <cstdint>

class CmGuid;

// Writes compressed data into a stream; owned by whoever created it.
class FCompressor
{
public:
    virtual ~FCompressor() = default;
    // level 0 .. 1 (fastest .. smallest).
    virtual bool begin(FStream& stream, float level) = 0;
    virtual bool write(const void* data, int32_t count) = 0;
    // Writes the rest of the compressed data; true when it ended properly.
    virtual bool end() = 0;
};

// Reads expanded data out of a stream of compressed data.
class FExpander
{
public:
    virtual ~FExpander() = default;
    virtual bool begin(FStream& stream) = 0;
    // Bytes produced; fewer than count at the end of the data, 0 on corrupt data.
    virtual int32_t read(void* buffer, int32_t count) = 0;
    virtual bool end() = 0;
};

// The base engine offers neither; engines are registered in the category "Compression Engine".
class FCompressionEngine : public FShared
{
    FCLASS_DECLARE(FCompressionEngine)
public:
    virtual FCompressor* newCompressor() { return nullptr; }
    virtual FExpander* newExpander() { return nullptr; }
    // Copies the engine's class identifier into classId; the base leaves it unchanged.
    virtual void getClassId(CmGuid& classId) const { (void)classId; }
};

class FCompressionStream : public FStream
{
    FCLASS_DECLARE(FCompressionStream)
public:
    // No inner stream and no engine: every begin fails.
    FCompressionStream() = default;
    // Holds a reference to the engine; without one, takes the first registered "Compression Engine". The inner
    // stream is not owned.
    FCompressionStream(FStream* inner, FCompressionEngine* engine);
    // Clones would share the compressor or expander; a compression stream is not cloned.
    FCompressionStream(const FCompressionStream&) = delete;
    FCompressionStream& operator=(const FCompressionStream&) = delete;
    // Ends the compressor (writing the rest of the compressed data) or the expander, and releases the engine.
    ~FCompressionStream() override;

    bool beginCompress(float level);
    // expandedSize: the size the expanded data has when the caller knows it, else -1. Reading stops there.
    bool beginExpand(int32_t expandedSize);

    // Only while expanding.
    int32_t read(void* buffer, int32_t count) override;
    // Only while compressing: count, or 0 when the compressor failed.
    int32_t write(const void* buffer, int32_t count) override;
    // Forward only, by reading and discarding (mode 1 with a non-negative offset, mode 0 at or beyond the total);
    // anything else stays. Answers the total.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return total_; }
    // An expanding stream starts again from the beginning of the inner stream; the total becomes 0.
    int64_t rewind() override;

    FCompressionEngine* engine() const { return engine_; }
    int32_t expandedSize() const { return expandedSize_; }
    // The stream the compressed data is read from or written to.
    FStream* innerStream() const { return inner_; }

private:
    FStream* inner_ = nullptr;
    FCompressionEngine* engine_ = nullptr;
    FCompressor* compressor_ = nullptr;
    FExpander* expander_ = nullptr;
    int32_t expandedSize_ = -1;
    int64_t total_ = 0;
};

// Compressed size over fed size of the first 8192 bytes of source (which is left after the bytes read); 1.0 when
// nothing could be read or compressing failed. A null engine takes the registered one.
float estimateCompressionRatio(FStream& source, FCompressionEngine* engine, float level);
// All of source compressed into destination; false when compressing cannot begin or the destination takes less.
bool compressStream(FStream& source, FStream& destination, FCompressionEngine* engine, float level);
// All of the compressed source expanded into destination; false when expanding cannot begin or the destination
// takes less.
bool expandStream(FStream& source, FStream& destination, FCompressionEngine* engine);
