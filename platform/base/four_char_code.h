#pragma once
// Four-character tags packed into 32 bits. Stored formats use two byte orders: type codes and event tags put the
// first character in the lowest byte; chunk ids written as big-endian integers put it in the highest byte.

#include <cstdint>
#include <string_view>

namespace platform
{

// First character in the least significant byte; a shorter text is completed with zero bytes ("PNG" -> P, N, G, 0).
constexpr uint32_t fourCharCodeLowFirst(std::string_view text)
{
    uint32_t code = 0;
    for (size_t i = 0; i < 4 && i < text.size(); ++i)
        code |= uint32_t(uint8_t(text[i])) << (8 * i);
    return code;
}

// First character in the most significant byte, so a big-endian write stores the tag in reading order ("RIFF").
constexpr uint32_t fourCharCodeHighFirst(std::string_view text)
{
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i)
        code = (code << 8) | (i < text.size() ? uint32_t(uint8_t(text[i])) : 0u);
    return code;
}

} // namespace platform
