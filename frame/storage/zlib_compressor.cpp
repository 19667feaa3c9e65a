#include "frame/storage/zlib_compressor.h"

#include "frame/base/hooks.h"
#include "frame/gui/component/component_registry.h"

#include <cstdlib>
#include <new>
#include <zlib.h>

namespace
{
constexpr uInt blockSize = 65536;

voidpf allocate(voidpf, uInt count, uInt size)
{
    return std::calloc(count, size);
}

void release(voidpf, voidpf block)
{
    std::free(block);
}

class PZlibDeflater : public FCompressor
{
public:
    ~PZlibDeflater() override
    {
        if (started_)
            deflateEnd(&zip_);
    }

    bool begin(FStream& stream, float level) override
    {
        if (started_)
            return false;
        stream_ = &stream;
        zip_.zalloc = allocate;
        zip_.zfree = release;
        zip_.opaque = nullptr;
        zip_.next_out = buffer_;
        zip_.avail_out = blockSize;
        // level 0 .. 1 maps onto zlib's 0 .. 9, truncated (0.5 gives 4).
        int zlibLevel = int(level * 9.0f);
        zlibLevel = zlibLevel < 0 ? 0 : zlibLevel > 9 ? 9 : zlibLevel;
        started_ = deflateInit(&zip_, zlibLevel) == Z_OK;
        return started_;
    }

    bool write(const void* data, int32_t count) override
    {
        if (!started_ || count < 0)
            return false;
        zip_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        zip_.avail_in = uInt(count);
        while (zip_.avail_in > 0)
        {
            if (deflate(&zip_, Z_NO_FLUSH) != Z_OK)
                return false;
            if (zip_.avail_out == 0 && !writeBlock(blockSize))
                return false;
        }
        return true;
    }

    bool end() override
    {
        if (!started_)
            return false;
        bool ended = false;
        bool written = true;
        for (;;)
        {
            int status = deflate(&zip_, Z_FINISH);
            if (status == Z_STREAM_END)
            {
                ended = true;
                written = writeBlock(blockSize - zip_.avail_out);
                break;
            }
            if (status != Z_OK && status != Z_BUF_ERROR)
                break;
            if (zip_.avail_out != 0)
                break;
            if (!writeBlock(blockSize))
            {
                written = false;
                break;
            }
        }
        deflateEnd(&zip_);
        started_ = false;
        return ended && written;
    }

private:
    // Hands the first count bytes of the buffer to the stream and starts the buffer again; false when the stream
    // took fewer, so a full disk is not taken for success.
    bool writeBlock(uInt count)
    {
        bool complete = count == 0 || stream_->write(buffer_, int32_t(count)) == int32_t(count);
        zip_.next_out = buffer_;
        zip_.avail_out = blockSize;
        return complete;
    }

    z_stream zip_{};
    bool started_ = false;
    FStream* stream_ = nullptr;
    Bytef buffer_[blockSize];
};

class PZlibInflater : public FExpander
{
public:
    ~PZlibInflater() override
    {
        if (started_)
            inflateEnd(&zip_);
    }

    bool begin(FStream& stream) override
    {
        if (started_)
            return false;
        stream_ = &stream;
        finished_ = false;
        int32_t got = stream.read(buffer_, int32_t(blockSize));
        if (got <= 0)
            return false;
        zip_ = z_stream{};
        zip_.zalloc = allocate;
        zip_.zfree = release;
        zip_.next_in = buffer_;
        zip_.avail_in = uInt(got);
        started_ = inflateInit(&zip_) == Z_OK;
        return started_;
    }

    int32_t read(void* buffer, int32_t count) override
    {
        if (!started_ || count <= 0 || finished_)
            return 0;
        zip_.next_out = static_cast<Bytef*>(buffer);
        zip_.avail_out = uInt(count);
        while (zip_.avail_out > 0)
        {
            if (zip_.avail_in == 0)
            {
                int32_t got = stream_->read(buffer_, int32_t(blockSize));
                if (got <= 0)
                    break;
                zip_.next_in = buffer_;
                zip_.avail_in = uInt(got);
            }
            int status = inflate(&zip_, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
            {
                finished_ = true;
                break;
            }
            if (status != Z_OK)
                return 0;
        }
        return count - int32_t(zip_.avail_out);
    }

    bool end() override
    {
        if (!started_)
            return false;
        started_ = false;
        return inflateEnd(&zip_) == Z_OK;
    }

private:
    z_stream zip_{};
    bool started_ = false;
    bool finished_ = false;
    FStream* stream_ = nullptr;
    Bytef buffer_[blockSize];
};

CmObject* createEngine(void*)
{
    return new (std::nothrow) PZlibCompressor;
}

bool registerAtStart()
{
    PZlibCompressor::registerEngine();
    return true;
}

FPreInitializer registration(registerAtStart, "PZlibCompressor");
} // namespace

FCompressor* PZlibCompressor::newCompressor()
{
    return new (std::nothrow) PZlibDeflater;
}

FExpander* PZlibCompressor::newExpander()
{
    return new (std::nothrow) PZlibInflater;
}

CmGuid PZlibCompressor::classIdentifier()
{
    return CmGuid(0x443752F1, 0x5680439C, 0xAC5CB48A, 0x13A8D6DE);
}

void PZlibCompressor::registerEngine()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    FComponentRegistry::registerComponent("Compression Engine", "Zlib Compressor", 0x7FFFFFFF, createEngine,
                                          classIdentifier());
}
