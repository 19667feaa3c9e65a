#include "frame/base/text_utilities.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

const UTranslatedString kByteUnit("Bytes");
const UTranslatedString kKilobyteUnit("KB");
const UTranslatedString kMegabyteUnit("MB");
const UTranslatedString kGigabyteUnit("GB");

char* formatByteSize(char* buffer, double count)
{
    static const UTranslatedString* const units[] = {&kByteUnit, &kKilobyteUnit, &kMegabyteUnit, &kGigabyteUnit};
    int level = 1;
    while (count > 1024 && level < 4)
    {
        count /= 1024;
        ++level;
    }
    const char* unit = units[level - 1]->text();
    // The buffer's size is the caller's promise; 64 characters hold any double with two decimals and a unit.
    if (level == 1)
        std::snprintf(buffer, 64, "%lld %s", static_cast<long long>(std::trunc(count)), unit);
    else
        std::snprintf(buffer, 64, "%.2f %s", count, unit);
    return buffer;
}
