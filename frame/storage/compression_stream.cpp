#include "frame/storage/compression_stream.h"

#include "frame/gui/component/component_registry.h"
#include "frame/storage/stream_counter.h"

#include <algorithm>
#include <memory>
#include <vector>

FCLASS_DEFINE(FCompressionEngine, FShared, 0)
FCLASS_DEFINE(FCompressionStream, FStream, 0)

namespace
{
constexpr int32_t pieceSize = 65536;
constexpr int32_t sampleSize = 8192;
} // namespace

FCompressionStream::FCompressionStream(FStream* inner, FCompressionEngine* engine) : inner_(inner), engine_(engine)
{
    if (engine_)
    {
        engine_->retain();
        return;
    }
    CmObject* found = FComponentRegistry::createComponentAt(nullptr, "Compression Engine", 0);
    if (found && found->isKindOf("FCompressionEngine"))
        engine_ = static_cast<FCompressionEngine*>(found);
    else if (found)
        found->release();
}

FCompressionStream::~FCompressionStream()
{
    if (compressor_)
    {
        compressor_->end();
        delete compressor_;
    }
    if (expander_)
    {
        expander_->end();
        delete expander_;
    }
    if (engine_)
        engine_->release();
}

bool FCompressionStream::beginCompress(float level)
{
    if (!engine_ || !inner_ || compressor_ || expander_)
        return false;
    compressor_ = engine_->newCompressor();
    if (!compressor_)
        return false;
    if (compressor_->begin(*inner_, level))
        return true;
    delete compressor_;
    compressor_ = nullptr;
    return false;
}

bool FCompressionStream::beginExpand(int32_t expandedSize)
{
    expandedSize_ = expandedSize;
    if (!engine_ || !inner_ || compressor_ || expander_)
        return false;
    expander_ = engine_->newExpander();
    if (!expander_)
        return false;
    if (expander_->begin(*inner_))
        return true;
    delete expander_;
    expander_ = nullptr;
    return false;
}

int32_t FCompressionStream::read(void* buffer, int32_t count)
{
    if (!expander_ || !buffer || count <= 0)
        return 0;
    // A known expanded size is the end of the data, whatever the compressed data claims beyond it.
    if (expandedSize_ >= 0)
        count = int32_t(std::min<int64_t>(count, std::max<int64_t>(0, expandedSize_ - total_)));
    if (count == 0)
        return 0;
    int32_t got = expander_->read(buffer, count);
    if (got > 0)
        total_ += got;
    return std::max(got, 0);
}

int32_t FCompressionStream::write(const void* buffer, int32_t count)
{
    if (!compressor_ || !buffer || count <= 0)
        return 0;
    if (!compressor_->write(buffer, count))
        return 0;
    total_ += count;
    return count;
}

int64_t FCompressionStream::seek(int64_t offset, int32_t mode)
{
    int64_t skip = 0;
    if (mode == 1 && offset >= 0)
        skip = offset;
    else if (mode == 0 && offset >= total_)
        skip = offset - total_;
    uint8_t discard[4096];
    while (skip > 0)
    {
        int32_t got = read(discard, int32_t(std::min<int64_t>(skip, sizeof discard)));
        if (got <= 0)
            break;
        skip -= got;
    }
    return total_;
}

int64_t FCompressionStream::rewind()
{
    if (expander_)
    {
        expander_->end();
        inner_->rewind();
        if (!expander_->begin(*inner_))
        {
            delete expander_;
            expander_ = nullptr;
        }
    }
    total_ = 0;
    return 0;
}

float estimateCompressionRatio(FStream& source, FCompressionEngine* engine, float level)
{
    FStreamCounter counter;
    int64_t fed = 0;
    bool tookAll = true;
    {
        FCompressionStream compressing(&counter, engine);
        if (!compressing.beginCompress(level))
            return 1.0f;
        std::vector<uint8_t> sample(sampleSize);
        while (fed < sampleSize)
        {
            int32_t got = source.read(sample.data(), int32_t(sampleSize - fed));
            if (got <= 0)
                break;
            int32_t put = compressing.write(sample.data(), got);
            fed += got;
            if (put != got)
            {
                tookAll = false;
                break;
            }
        }
    }
    if (!tookAll || fed == 0)
        return 1.0f;
    return float(double(counter.tell()) / double(fed));
}

namespace
{
// Reads from one stream and writes to the other until the reading ends or the writing takes less.
bool pump(FStream& from, FStream& to)
{
    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[pieceSize]);
    if (!piece)
        return false;
    bool lastTookAll = true;
    for (;;)
    {
        int32_t got = from.read(piece.get(), pieceSize);
        if (got <= 0)
            return lastTookAll;
        lastTookAll = to.write(piece.get(), got) == got;
        if (!lastTookAll)
            return false;
    }
}
} // namespace

bool compressStream(FStream& source, FStream& destination, FCompressionEngine* engine, float level)
{
    FCompressionStream compressing(&destination, engine);
    if (!compressing.beginCompress(level))
        return false;
    return pump(source, compressing);
}

bool expandStream(FStream& source, FStream& destination, FCompressionEngine* engine)
{
    FCompressionStream expanding(&source, engine);
    if (!expanding.beginExpand(-1))
        return false;
    return pump(expanding, destination);
}
