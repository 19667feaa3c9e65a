#include "frame/gui/controls/color_value.h"

#include "frame/base/string.h"
#include "frame/gui/draw/color.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

FCLASS_DEFINE(UColorValue, UIntValue, 0)

UColorValue::UColorValue() : UIntValue(0, std::numeric_limits<int32_t>::max())
{
}

void UColorValue::setColor(const UColor& color)
{
    setValue(int32_t((uint32_t(color.red() / 256) << 16) | (uint32_t(color.green() / 256) << 8) |
                     uint32_t(color.blue() / 256)));
}

bool UColorValue::getColor(UColor& color) const
{
    const auto packed = uint32_t(getValue());
    color.set(uint16_t(((packed >> 16) & 0xFF) * 256), uint16_t(((packed >> 8) & 0xFF) * 256),
              uint16_t((packed & 0xFF) * 256));
    return true;
}

void UColorValue::toString(CmStringValue& out) const
{
    out.format("#%06X", uint32_t(getValue()));
}

void UColorValue::fromString(const char* text)
{
    if (!text || !*text)
        return;
    const bool hex = *text == '#';
    const char* at = hex ? text + 1 : text;
    while (std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    if (!std::isxdigit(static_cast<unsigned char>(*at)))
        return;
    // The magnitude must fit 32 bits (hexadecimal) or the int32 range (decimal); anything longer changes nothing.
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(at, &end, hex ? 16 : 10);
    if (end == at)
        return;
    int32_t color;
    if (hex)
    {
        if (magnitude > 0xFFFFFFFFull)
            return;
        color = int32_t(negative ? 0u - uint32_t(magnitude) : uint32_t(magnitude));
    }
    else
    {
        const long long number = negative ? -(long long)std::min<unsigned long long>(magnitude, 1ull << 32)
                                          : (long long)std::min<unsigned long long>(magnitude, 1ull << 32);
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
            return;
        color = int32_t(number);
    }
    if (color == -1)
        return;
    editValue(color);
}
