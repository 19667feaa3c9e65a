#include "frame/gui/controls/seconds_value.h"

#include "frame/base/string.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

FCLASS_DEFINE(USecondsValue, UIntValue, 0)

namespace
{

// One number as scanf's "%d" reads it (white space, a sign, digits), kept in the int32 range; false when there is
// none.
bool readNumber(const char*& text, int64_t& number)
{
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    text = end;
    number = std::clamp<long long>(read, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return true;
}

} // namespace

USecondsValue::USecondsValue(int32_t displayMode)
    : UIntValue(0, std::numeric_limits<int32_t>::max()), displayMode_(displayMode)
{
}

void USecondsValue::toString(CmStringValue& out) const
{
    const int32_t seconds = getValue();
    int32_t minutes = seconds / 60;
    int32_t hours = 0;
    if (displayMode_ != kTotalMinutes)
    {
        minutes %= 60;
        hours = seconds / 3600;
    }
    if (hours != 0 || displayMode_ == kAlwaysHours)
        out.format("%02d:%02d:%02d", hours, minutes, seconds % 60);
    else
        out.format("%02d:%02d", minutes, seconds % 60);
}

void USecondsValue::fromString(const char* text)
{
    int64_t parts[3] = {-1, -1, -1};
    const char* at = text ? text : "";
    for (int64_t& part : parts)
    {
        if (!readNumber(at, part) || *at != ':')
            break;
        ++at;
    }
    int64_t& hours = parts[0];
    int64_t& minutes = parts[1];
    int64_t& seconds = parts[2];
    for (int shift = 0; shift < 2 && seconds == -1; ++shift)
    {
        seconds = minutes;
        minutes = hours;
        hours = 0;
    }
    editValue(saturate(double(seconds + 60 * minutes + 3600 * hours)));
}
