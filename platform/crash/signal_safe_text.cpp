#include "platform/crash/signal_safe_text.h"

#include <cerrno>
#include <unistd.h>

namespace platform
{

SignalSafeText& SignalSafeText::text(const char* characters)
{
    if (!characters)
        return *this;
    while (*characters && length < capacity)
        buffer[length++] = *characters++;
    return *this;
}

SignalSafeText& SignalSafeText::text(const char* characters, size_t count)
{
    for (size_t i = 0; characters && i < count && length < capacity; ++i)
        buffer[length++] = characters[i];
    return *this;
}

SignalSafeText& SignalSafeText::character(char c)
{
    if (length < capacity)
        buffer[length++] = c;
    return *this;
}

SignalSafeText& SignalSafeText::hex(uint64_t value, int width, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int count = 0;
    do
    {
        reversed[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0 && count < 16);
    for (int pad = count; pad < width && pad < 32; ++pad)
        character('0');
    while (count > 0)
        character(reversed[--count]);
    return *this;
}

SignalSafeText& SignalSafeText::decimal(int64_t value, int width, bool zeroFill)
{
    const bool negative = value < 0;
    // Work on the unsigned magnitude so the smallest value does not overflow.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    char reversed[20];
    int count = 0;
    do
    {
        reversed[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int used = count + (negative ? 1 : 0);
    if (!zeroFill)
        for (int pad = used; pad < width && pad < 32; ++pad)
            character(' ');
    if (negative)
        character('-');
    if (zeroFill)
        for (int pad = used; pad < width && pad < 32; ++pad)
            character('0');
    while (count > 0)
        character(reversed[--count]);
    return *this;
}

bool SignalSafeText::writeTo(int fd)
{
    size_t written = 0;
    while (written < length)
    {
        const ssize_t n = ::write(fd, buffer + written, length - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            length = 0;
            return false;
        }
        written += size_t(n);
    }
    length = 0;
    return true;
}

} // namespace platform
