#pragma once
// A line formatter that is safe inside a signal handler: fixed buffer, no heap, no locale, no stdio.
// Output past the buffer is dropped; `writeTo` hands the text to a file descriptor with plain write calls.

#include <cstddef>
#include <cstdint>

namespace platform
{

class SignalSafeText
{
public:
    static constexpr size_t capacity = 1024;

    SignalSafeText& text(const char* characters);
    SignalSafeText& text(const char* characters, size_t length);
    SignalSafeText& character(char c);
    // Hexadecimal with at least `width` digits (zero-filled); upper or lower case digits.
    SignalSafeText& hex(uint64_t value, int width = 1, bool upper = true);
    // Decimal with at least `width` digits, zero-filled when `zeroFill`, else blank-filled.
    SignalSafeText& decimal(int64_t value, int width = 1, bool zeroFill = false);
    SignalSafeText& newline() { return text("\r\n"); }

    const char* data() const { return buffer; }
    size_t size() const { return length; }
    void clear() { length = 0; }

    // Writes the text and clears it; false when the descriptor refused bytes.
    bool writeTo(int fd);

private:
    char buffer[capacity];
    size_t length = 0;
};

} // namespace platform
