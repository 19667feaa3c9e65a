#include "frame/storage/guid.h"

#include "platform/base/hex_digit.h"

#include <cstring>
#include <sys/random.h>

namespace
{
int32_t liveObjects = 0;

// Up to count digits from the start of text, stopping at the first non-digit; 0 when the first is none.
uint32_t readHex(const char* text, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
    {
        int digit = platform::hexDigitValue(text[i]);
        if (digit < 0)
            break;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

void putLittle16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void putLittle32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

void putBig32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (24 - 8 * i));
}
} // namespace

CmGuid::CmGuid(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4)
{
    putLittle32(bytes_, w1);
    putLittle16(bytes_ + 4, uint16_t(w2 >> 16));
    putLittle16(bytes_ + 6, uint16_t(w2));
    putBig32(bytes_ + 8, w3);
    putBig32(bytes_ + 12, w4);
}

void CmGuid::assignRaw(const uint8_t bytes[16])
{
    std::memcpy(bytes_, bytes, sizeof bytes_);
}

bool CmGuid::generate()
{
    uint8_t fresh[16];
    size_t got = 0;
    while (got < sizeof fresh)
    {
        ssize_t n = getrandom(fresh + got, sizeof fresh - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    // Version 4 in the high nibble of the third group (byte 7 in this layout), variant 10 in byte 8.
    fresh[7] = uint8_t((fresh[7] & 0x0F) | 0x40);
    fresh[8] = uint8_t((fresh[8] & 0x3F) | 0x80);
    assignRaw(fresh);
    return true;
}

void CmGuid::toString(char* text) const
{
    if (!text)
        return;
    static const char digits[] = "0123456789ABCDEF";
    // The numbers of the first three groups are little-endian; the text shows them most significant digit first.
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i)
    {
        text[2 * i] = digits[bytes_[order[i]] >> 4];
        text[2 * i + 1] = digits[bytes_[order[i]] & 0x0F];
    }
    text[32] = 0;
}

bool CmGuid::fromString(const char* text)
{
    if (!text || std::strlen(text) != 32)
        return false;
    // Everything is read into a temporary first, so the value changes in one step.
    uint8_t read[16];
    putLittle32(read, readHex(text, 8));
    putLittle16(read + 4, uint16_t(readHex(text + 8, 4)));
    putLittle16(read + 6, uint16_t(readHex(text + 12, 4)));
    hexDecodeBytes(text + 16, read + 8, 0, 8);
    assignRaw(read);
    return true;
}

bool CmGuid::operator==(const CmGuid& other) const
{
    return std::memcmp(bytes_, other.bytes_, sizeof bytes_) == 0;
}

void hexEncodeBytes(char* text, const uint8_t* bytes, int32_t from, int32_t to)
{
    static const char digits[] = "0123456789ABCDEF";
    char* out = text;
    for (int32_t i = from; i < to; ++i)
    {
        *out++ = digits[bytes[i] >> 4];
        *out++ = digits[bytes[i] & 0x0F];
    }
    *out = 0;
}

void hexDecodeBytes(const char* text, uint8_t* bytes, int32_t from, int32_t to)
{
    bool ended = false;
    for (int32_t i = from; i < to; ++i)
    {
        uint8_t value = 0;
        if (!ended)
        {
            if (!text[0] || !text[1])
                ended = true;
            else
            {
                int high = platform::hexDigitValue(text[0]);
                int low = platform::hexDigitValue(text[1]);
                // Like reading two characters as one number: a leading digit alone still counts.
                if (high >= 0)
                    value = uint8_t(low >= 0 ? high << 4 | low : high);
                text += 2;
            }
        }
        bytes[i] = value;
    }
}

void objectCountIncrement()
{
    ++liveObjects;
}

int32_t objectCountDecrement()
{
    return --liveObjects;
}

int32_t objectCount()
{
    return liveObjects;
}
