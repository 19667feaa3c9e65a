#include "frame/storage/stream.h"

#include <bit>

FCLASS_DEFINE_NO_FACTORY(FStream, FShared, 0)

static_assert(std::endian::native == std::endian::little, "typed stream values assume a little-endian processor");

bool FStream::readInt32(int32_t& value)
{
    uint32_t bits = 0;
    if (read(&bits, 4) != 4)
    {
        value = 0;
        return false;
    }
    value = int32_t(byteSwap ? __builtin_bswap32(bits) : bits);
    return true;
}

bool FStream::writeInt32(int32_t value)
{
    const uint32_t bits = byteSwap ? __builtin_bswap32(uint32_t(value)) : uint32_t(value);
    return write(&bits, 4) == 4;
}
