#include "platform/base/locale_info.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace platform
{

bool usesInches()
{
    // The environment's measurement locale (LC_ALL, LC_MEASUREMENT, LANG), looked up on its own object.
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", locale_t(0));
    if (!locale)
        return false;
    const char* value = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    const bool inches = value && value[0] == 2;
    freelocale(locale);
    return inches;
}

} // namespace platform

int GetLocaleInfo(DWORD, DWORD type, char* data, int size)
{
    if (type != LOCALE_IMEASURE)
        return 0;
    if (size == 0)
        return 2;
    if (!data || size < 2)
        return 0;
    data[0] = platform::usesInches() ? '1' : '0';
    data[1] = 0;
    return 2;
}
