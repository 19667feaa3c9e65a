#include "frame/storage/stream.h"

#include "frame/collect/buffer.h"
#include "platform/memory/heap_block.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>

FCLASS_DEFINE_NO_FACTORY(FStream, FShared, 0)

static_assert(std::endian::native == std::endian::little, "typed stream values assume a little-endian processor");

namespace
{

// Longest stream string read from a stream whose remaining length cannot be learned.
constexpr int64_t maxUnboundedStringLength = int64_t(64) << 20;

// Bytes moved per read and write when copying between streams.
constexpr int32_t copyChunkSize = 4096;

uint16_t swapped(uint16_t bits)
{
    return __builtin_bswap16(bits);
}

uint32_t swapped(uint32_t bits)
{
    return __builtin_bswap32(bits);
}

uint64_t swapped(uint64_t bits)
{
    return __builtin_bswap64(bits);
}

bool copyBetween(FStream& from, FStream& to, int64_t count)
{
    uint8_t chunk[copyChunkSize];
    while (count > 0)
    {
        const int32_t wanted = int32_t(std::min<int64_t>(count, copyChunkSize));
        const int32_t got = from.read(chunk, wanted);
        if (got <= 0)
            return false;
        if (to.write(chunk, got) != got)
            return false;
        count -= got;
    }
    return true;
}

} // namespace

// Reads the width of Bits into bits, swapped when the flag is set.
template <class Bits>
static bool readBits(FStream& stream, Bits& bits)
{
    if (stream.read(&bits, int32_t(sizeof bits)) != int32_t(sizeof bits))
        return false;
    if (stream.byteSwap)
        bits = swapped(bits);
    return true;
}

// A value of the width of its bit pattern; on failure it becomes 0 or stays as it was.
template <class Value>
static bool readValue(FStream& stream, Value& value, bool zeroOnFailure)
{
    using Bits =
        std::conditional_t<sizeof(Value) == 2, uint16_t, std::conditional_t<sizeof(Value) == 4, uint32_t, uint64_t>>;
    Bits bits;
    if (!readBits(stream, bits))
    {
        if (zeroOnFailure)
            value = Value();
        return false;
    }
    value = std::bit_cast<Value>(bits);
    return true;
}

template <class Bits>
static bool writeBits(FStream& stream, Bits bits)
{
    if (stream.byteSwap)
        bits = swapped(bits);
    return stream.write(&bits, int32_t(sizeof bits)) == int32_t(sizeof bits);
}

int32_t FStream::readLine(char* buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
    int32_t stored = 0;
    bool ended = false;
    while (stored < size)
    {
        char c;
        if (read(&c, 1) != 1)
            break;
        buffer[stored++] = c;
        if (c == '\n' || c == '\0')
        {
            ended = true;
            break;
        }
    }
    if (ended)
    {
        if (buffer[stored - 1] == '\n' && stored >= 2 && buffer[stored - 2] == '\r')
            buffer[stored - 2] = '\0';
        buffer[stored - 1] = '\0';
    }
    else if (stored == size)
        buffer[size - 1] = '\0';
    else
        buffer[stored] = '\0';
    return int32_t(std::strlen(buffer));
}

int32_t FStream::writeString(const char* text, bool withZero)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text) + (withZero ? 1 : 0);
    return length <= INT32_MAX ? write(text, int32_t(length)) : 0;
}

bool FStream::readByte(uint8_t& value)
{
    return read(&value, 1) == 1;
}

bool FStream::readBool(bool& value)
{
    uint16_t bits;
    if (!readBits(*this, bits))
        return false;
    value = bits != 0;
    return true;
}

bool FStream::readInt16(int16_t& value)
{
    return readValue(*this, value, false);
}

bool FStream::readUInt16(uint16_t& value)
{
    return readValue(*this, value, true);
}

bool FStream::readInt32(int32_t& value)
{
    return readValue(*this, value, true);
}

bool FStream::readUInt32(uint32_t& value)
{
    return readValue(*this, value, false);
}

bool FStream::readInt64(int64_t& value)
{
    return readValue(*this, value, true);
}

bool FStream::readDouble(double& value)
{
    return readValue(*this, value, false);
}

bool FStream::readBytes(void* buffer, int32_t count)
{
    return read(buffer, count) == count;
}

bool FStream::readInt16Array(int16_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!readInt16(values[i]))
            return false;
    return true;
}

bool FStream::readInt16Array(uint16_t* values, int32_t count)
{
    return readInt16Array(reinterpret_cast<int16_t*>(values), count);
}

bool FStream::readInt32Array(int32_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!readInt32(values[i]))
            return false;
    return true;
}

bool FStream::writeByte(uint8_t value)
{
    return write(&value, 1) == 1;
}

bool FStream::writeBool(bool value)
{
    return writeInt16(value ? 1 : 0);
}

bool FStream::writeInt16(int16_t value)
{
    return writeBits(*this, uint16_t(value));
}

bool FStream::writeInt32(int32_t value)
{
    return writeBits(*this, uint32_t(value));
}

bool FStream::writeUInt32(uint32_t value)
{
    return writeBits(*this, value);
}

bool FStream::writeInt64(int64_t value)
{
    return writeBits(*this, uint64_t(value));
}

bool FStream::writeDouble(double value)
{
    return writeBits(*this, std::bit_cast<uint64_t>(value));
}

bool FStream::writeBytes(const void* buffer, int32_t count)
{
    return write(buffer, count) == count;
}

bool FStream::writeInt32Array(const int32_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!writeInt32(values[i]))
            return false;
    return true;
}

int32_t FStream::readItems(void* buffer, int32_t itemSize, int32_t count)
{
    const int64_t bytes = int64_t(itemSize) * count;
    return bytes >= 0 && bytes <= INT32_MAX ? read(buffer, int32_t(bytes)) : 0;
}

int32_t FStream::writeItems(const void* buffer, int32_t itemSize, int32_t count)
{
    const int64_t bytes = int64_t(itemSize) * count;
    return bytes >= 0 && bytes <= INT32_MAX ? write(buffer, int32_t(bytes)) : 0;
}

bool FStream::writeCString(const char* text)
{
    if (!text)
        return writeInt32(0);
    const size_t length = std::strlen(text) + 1;
    if (length > INT32_MAX)
        return false;
    return writeInt32(int32_t(length)) && writeBytes(text, int32_t(length));
}

int32_t FStream::cStringSize(const char* text)
{
    return int32_t(std::strlen(text)) + 5;
}

char* FStream::readNewCString()
{
    uint32_t bits;
    if (!readUInt32(bits))
        return nullptr;
    const int32_t length = int32_t(bits);
    if (length <= 0)
        return nullptr;

    // What the stream can still deliver: up to its end when it can seek there, else a fixed cap. A stream that
    // cannot seek from its end answers a negative position or stays where it is.
    int64_t available = maxUnboundedStringLength;
    const int64_t here = tell();
    if (here >= 0)
    {
        const int64_t end = seek(0, 2);
        if (end > here)
            available = end - here;
        if (end != here)
            seek(here, 0);
    }
    if (length > available)
        return nullptr;

    auto* text = static_cast<char*>(platform::reallocateHeapBlock(nullptr, size_t(length)));
    if (!text)
        return nullptr;
    std::memset(text, 0, size_t(length));
    readBytes(text, length);
    text[length - 1] = '\0';
    return text;
}

bool FStream::readTextLine(CmBuffer& buffer, int32_t mode)
{
    int64_t p = tell();
    int64_t start = -1;
    int64_t last = -1;
    int64_t lineEnd = -1;
    bool readAny = false;
    uint8_t c;
    while (readByte(c))
    {
        readAny = true;
        if (c == '\r' || c == '\n')
        {
            lineEnd = p + 1;
            while (readByte(c) && (c == '\r' || c == '\n'))
                ++lineEnd;
            break;
        }
        if (mode == 0 || (c != ' ' && c != '\t'))
        {
            if (start < 0)
                start = p;
            last = p;
        }
        ++p;
    }
    if (!readAny)
        return false;

    buffer.clear();
    if (start < 0)
    {
        buffer.appendByte(0);
        buffer.setSize(0);
    }
    else
    {
        const int64_t length = last - start + 1;
        if (length >= INT32_MAX || !buffer.reserve(int32_t(length) + 1))
            return false;
        seek(start, 0);
        const int32_t got = std::max(read(buffer.data(), int32_t(length)), 0);
        buffer.data()[got] = 0;
        buffer.setSize(got);
    }
    // Without a line break the line ended with the stream, and the stream stays at its end.
    seek(lineEnd >= 0 ? lineEnd : p, 0);
    return true;
}

bool FStream::copyFrom(FStream& source, int64_t count)
{
    return copyBetween(source, *this, count);
}

bool FStream::copyTo(FStream& destination, int64_t count)
{
    return copyBetween(*this, destination, count);
}

bool FStreamChunk::begin()
{
    position_ = stream_->tell();
    return stream_->writeInt32(0);
}

int32_t FStreamChunk::end()
{
    if (position_ < 0)
        return 0;
    const int64_t current = stream_->tell();
    const int32_t size = int32_t(current - position_ - 4);
    stream_->seek(position_, 0);
    stream_->writeInt32(size);
    stream_->seek(current, 0);
    return size;
}

int32_t FStreamChunk::open()
{
    position_ = stream_->tell();
    int32_t size;
    stream_->readInt32(size);
    position_ += 4 + std::max(size, 0);
    return size;
}

void FStreamChunk::skip()
{
    if (position_ >= 0)
        stream_->seek(position_, 0);
}
