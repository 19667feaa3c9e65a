#include "frame/base/date_time.h"

#include "frame/base/archive.h"
#include "frame/base/class.h"
#include "frame/base/hooks.h"
#include "frame/base/string.h"
#include "frame/collect/attributes.h"
#include "frame/gui/skin/language_table.h"
#include "frame/gui/view/controller.h"
#include "frame/storage/stream.h"
#include "platform/shell/system_info.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <ostream>

FCLASS_DEFINE(CmDate, CmObject, 0)
FCLASS_DEFINE(CmTime, CmObject, 0)

namespace
{

constexpr int64_t kDay = 86400;
// The Julian day number of 1 January 1970.
constexpr int64_t kJulian1970 = 2440588;

const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const monthKeys[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const weekdayKeys[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
constexpr int32_t daysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The C library reads the zone once before anything converts a time.
bool setUpTimeZone()
{
    tzset();
    return true;
}
FInitializer timeZoneSetUp(setUpTimeZone, "CmTime");

int64_t systemClock()
{
    return int64_t(std::time(nullptr));
}
std::atomic<platform::WallClock> wallClock{systemClock};

// The print options of text streams.
int dateStyleIndex()
{
    static const int index = std::ios_base::xalloc();
    return index;
}
int clockStyleIndex()
{
    static const int index = std::ios_base::xalloc();
    return index;
}
int withDateIndex()
{
    static const int index = std::ios_base::xalloc();
    return index;
}

// The number of a name in a table of upper-case keys, searched from the last entry: 1 for the first entry, 0 when
// none matches.
int32_t nameNumber(const char* name, const char* const* keys, int32_t count)
{
    if (!name)
        return 0;
    CmStringValue upper(name);
    upper.toUpper();
    for (int32_t i = count - 1; i >= 0; --i)
        if (upper.compare(keys[i], 0) == 0)
            return i + 1;
    return 0;
}

bool isLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The UTC offset (seconds east) and daylight-saving flag of the system zone at an instant of the 1970 epoch.
bool zoneAt(int64_t unixTime, int64_t& offset, bool& dst)
{
    const time_t t = time_t(unixTime);
    struct tm local = {};
    if (!localtime_r(&t, &local))
        return false;
    offset = local.tm_gmtoff;
    dst = local.tm_isdst > 0;
    return true;
}

// Seconds since 1901 held in 32 bits: what lies outside becomes the first or last instant.
uint32_t clampSeconds(int64_t seconds)
{
    if (seconds < 0)
        return 0;
    if (seconds > int64_t(UINT32_MAX))
        return UINT32_MAX;
    return uint32_t(seconds);
}

// The instant, in seconds since 1901 (not clamped), of local wall-clock seconds since 1901.
int64_t instantOfLocal(int64_t local)
{
    // Far outside the range a time holds, the zone no longer matters.
    if (local < -2 * kDay || local > int64_t(UINT32_MAX) + 2 * kDay)
        return local;
    const int64_t wall = local - CmTime::kUnixEpoch;
    int64_t guess = 0;
    int64_t offset = 0;
    int64_t check = 0;
    bool dst = false;
    // The offset at the wall time read as UTC is a first guess; the offset at the instant it gives settles it.
    if (!zoneAt(wall, guess, dst) || !zoneAt(wall - guess, offset, dst) || !zoneAt(wall - offset, check, dst))
        return local;
    if (check == offset)
        return local - offset;
    int64_t other = 0;
    if (zoneAt(wall - check, other, dst) && other == check)
        return local - check;
    // A wall time the clocks skipped over (the offset rose across it) moves forward, past the change.
    return local - std::min(offset, check);
}

int64_t localSecondsOf(const CmDate& date, int32_t hour, int32_t minute, int32_t second)
{
    return (int64_t(date.julian()) - int64_t(CmDate::kJulian1901)) * kDay + int64_t(hour) * 3600 +
           int64_t(minute) * 60 + second;
}

int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// The locale of the user-interface language, in its default region.
QLocale interfaceLocale()
{
    const uint16_t id = languageIdAt(UController::getLanguage());
    const std::string_view code = platform::languageCodeOfPrimaryId(id);
    return QLocale(QString::fromLatin1(code.data(), qsizetype(code.size())));
}

// A time format with seconds: the locale's short format with the seconds after the minutes, joined by the same
// separator as hours and minutes.
QString withSeconds(const QString& format)
{
    const qsizetype minutes = format.indexOf(QLatin1Char('m'));
    if (minutes < 0)
        return format;
    qsizetype hoursEnd = minutes;
    while (hoursEnd > 0 && format[hoursEnd - 1] != QLatin1Char('h') && format[hoursEnd - 1] != QLatin1Char('H'))
        --hoursEnd;
    const QString separator = hoursEnd > 0 ? format.mid(hoursEnd, minutes - hoursEnd) : QStringLiteral(":");
    qsizetype minutesEnd = minutes;
    while (minutesEnd < format.size() && format[minutesEnd] == QLatin1Char('m'))
        ++minutesEnd;
    QString result = format;
    result.insert(minutesEnd, separator + QStringLiteral("ss"));
    return result;
}

void assignUtf8(CmStringValue& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    out.assign(bytes.constData(), int32_t(bytes.size()));
}

} // namespace

namespace platform
{
WallClock setWallClock(WallClock clock)
{
    return wallClock.exchange(clock ? clock : systemClock);
}
} // namespace platform

// CmDate

CmDate::CmDate(int32_t day, int32_t month, int32_t year) : julian_(jday(month, day, year))
{
}

CmDate::CmDate(int32_t day, const char* monthName, int32_t year) : julian_(jday(monthNumber(monthName), day, year))
{
}

CmDate::CmDate(int32_t dayOfYear, int32_t year)
{
    const uint32_t start = year == 0 ? kJulian1901 : jday(12, 31, year > INT32_MIN ? year - 1 : year);
    julian_ = start + uint32_t(dayOfYear);
}

void CmDate::today()
{
    const time_t now = time_t(wallClock.load()());
    struct tm local = {};
    if (!localtime_r(&now, &local))
    {
        const time_t first = 1;
        localtime_r(&first, &local);
    }
    julian_ = jday(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

int32_t CmDate::day() const
{
    int32_t m, d, y;
    mdy(julian_, m, d, y);
    return d;
}

int32_t CmDate::month() const
{
    int32_t m, d, y;
    mdy(julian_, m, d, y);
    return m;
}

int32_t CmDate::year() const
{
    int32_t m, d, y;
    mdy(julian_, m, d, y);
    return y;
}

const char* CmDate::monthName() const
{
    const int32_t m = month();
    return m >= 1 && m <= 12 ? monthNames[m - 1] : nullptr;
}

int32_t CmDate::weekDay() const
{
    return int32_t(julian_ % 7 + 1);
}

CmDate CmDate::previous(int32_t weekday) const
{
    if (weekday < 1 || weekday > 7)
        return CmDate();
    return CmDate(julian_ - uint32_t((weekDay() - weekday + 6) % 7) - 1);
}

CmDate CmDate::previous(const char* weekdayName) const
{
    return previous(weekdayNumber(weekdayName));
}

bool CmDate::isEqual(const CmObject* other) const
{
    if (other && other->isKindOf("CmDate"))
        return static_cast<const CmDate*>(other)->julian_ == julian_;
    return CmObject::isEqual(other);
}

int32_t CmDate::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("CmDate"))
        return CmObject::compare(other);
    const uint32_t that = static_cast<const CmDate*>(other)->julian_;
    return julian_ == that ? 0 : (julian_ > that ? 1 : -1);
}

int32_t CmDate::hash(int32_t tableSize) const
{
    return tableSize < 1 ? 0 : int32_t(julian_ % uint32_t(tableSize));
}

void CmDate::print(std::ostream& out) const
{
    int32_t m, d, y;
    mdy(julian_, m, d, y);
    char text[64];
    switch (dateStyle(out))
    {
        case 0:
        {
            const char* name = monthName();
            std::snprintf(text, sizeof text, "%s %d, %d", name ? name : "", d, y);
            break;
        }
        case 1:
            std::snprintf(text, sizeof text, "%d/%d/%d", m, d, y % 100);
            break;
        default:
            return;
    }
    out << text;
}

bool CmDate::store(FArchive& archive) const
{
    return archive.stream().writeUInt32(julian_);
}

bool CmDate::load(FArchive& archive)
{
    uint32_t julian = 0;
    if (!archive.stream().readUInt32(julian))
        return false;
    julian_ = julian;
    return true;
}

bool CmDate::saveAttributes(FAttributes& attributes) const
{
    return attributes.setInt("Julian", julian_);
}

bool CmDate::loadAttributes(FAttributes& attributes)
{
    int64_t julian = 0;
    if (!attributes.getInt64("Julian", julian))
        return false;
    julian_ = uint32_t(julian);
    return true;
}

CmStringValue& CmDate::format(CmStringValue& out, int32_t style) const
{
    int32_t m, d, y;
    mdy(julian_, m, d, y);
    const QLocale::FormatType type = style == 2 ? QLocale::LongFormat : QLocale::ShortFormat;
    assignUtf8(out, interfaceLocale().toString(QDate(y, m, d), type));
    return out;
}

uint32_t CmDate::jday(int32_t month, int32_t day, int32_t year)
{
    int64_t y = year < 100 ? int64_t(year) + 1900 : year;
    if (month < 1 || month > 12 || day < 1)
        return 0;
    if (day > daysInMonth[month - 1] + (month == 2 && isLeapYear(y) ? 1 : 0))
        return 0;
    if (month <= 2)
        --y;
    // In 64 bits: a year far away gives a number a date cannot hold, which counts as invalid.
    const int64_t j = ((month <= 2 ? 1836 : 0) + 153 * int64_t(month) - 457) / 5 + day + (y / 100) * 146097 / 4 +
                      (y % 100) * 1461 / 4 + 1721119;
    return j > 0 && j <= int64_t(UINT32_MAX) ? uint32_t(j) : 0;
}

void CmDate::mdy(uint32_t julian, int32_t& month, int32_t& day, int32_t& year)
{
    uint32_t a = 4 * julian - 6884477;
    const uint32_t c = a / 146097;
    a = 4 * ((a % 146097) / 4) + 3;
    const uint32_t b = 5 * (((a % 1461) + 4) / 4) - 3;
    uint32_t m = b / 153;
    day = int32_t(((b % 153) + 5) / 5);
    uint32_t y = a / 1461 + 100 * c;
    if (m > 9)
    {
        m -= 9;
        ++y;
    }
    else
        m += 3;
    month = int32_t(m);
    year = int32_t(y);
}

int32_t CmDate::monthNumber(const char* name)
{
    return nameNumber(name, monthKeys, 12);
}

int32_t CmDate::weekdayNumber(const char* name)
{
    return nameNumber(name, weekdayKeys, 7);
}

int32_t CmDate::dateStyle(std::ostream& out)
{
    return int32_t(out.iword(dateStyleIndex()));
}

void CmDate::setDateStyle(std::ostream& out, int32_t style)
{
    out.iword(dateStyleIndex()) = style;
}

// CmTime

CmTime::CmTime(const CmDate& date, int32_t hour, int32_t minute, int32_t second)
    : seconds_(clampSeconds(instantOfLocal(localSecondsOf(date, hour, minute, second))))
{
}

void CmTime::setToNow()
{
    const time_t now = time_t(wallClock.load()());
    struct tm local = {};
    if (!localtime_r(&now, &local))
        return;
    // East of Greenwich the early hours of 1 January 1901 fall before the first instant; the 2nd has the same time.
    const CmDate first(CmDate::kJulian1901);
    int64_t instant = instantOfLocal(localSecondsOf(first, local.tm_hour, local.tm_min, local.tm_sec));
    if (instant < 0)
        instant = instantOfLocal(localSecondsOf(first.plus(1), local.tm_hour, local.tm_min, local.tm_sec));
    seconds_ = clampSeconds(instant);
}

int64_t CmTime::localSeconds() const
{
    int64_t offset = 0;
    bool dst = false;
    if (!zoneAt(int64_t(seconds_) - kUnixEpoch, offset, dst))
        return seconds_;
    return int64_t(seconds_) + offset;
}

bool CmTime::isDST() const
{
    int64_t offset = 0;
    bool dst = false;
    return zoneAt(int64_t(seconds_) - kUnixEpoch, offset, dst) && dst;
}

CmTime CmTime::localTime() const
{
    return CmTime(clampSeconds(localSeconds()));
}

int32_t CmTime::hour() const
{
    return int32_t(floorMod(localSeconds(), kDay) / 3600);
}

int32_t CmTime::minute() const
{
    return int32_t(floorMod(localSeconds(), kDay) % 3600 / 60);
}

int32_t CmTime::second() const
{
    // Of the local time: zones of past centuries were offset by odd seconds.
    return int32_t(floorMod(localSeconds(), 60));
}

CmDate CmTime::date() const
{
    return CmDate(uint32_t(floorDiv(localSeconds(), kDay) + int64_t(CmDate::kJulian1901)));
}

bool CmTime::isEqual(const CmObject* other) const
{
    if (other && other->isKindOf("CmTime"))
        return static_cast<const CmTime*>(other)->seconds_ == seconds_;
    return CmObject::isEqual(other);
}

int32_t CmTime::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("CmTime"))
        return CmObject::compare(other);
    const uint32_t that = static_cast<const CmTime*>(other)->seconds_;
    return seconds_ == that ? 0 : (seconds_ > that ? 1 : -1);
}

int32_t CmTime::hash(int32_t tableSize) const
{
    return tableSize < 1 ? 0 : int32_t(seconds_ % uint32_t(tableSize));
}

void CmTime::print(std::ostream& out) const
{
    if (printsDate(out))
    {
        date().print(out);
        out << ' ';
    }
    const int64_t local = floorMod(localSeconds(), kDay);
    const auto h = unsigned(local / 3600);
    const auto m = unsigned(local % 3600 / 60);
    const auto s = unsigned(local % 60);
    char text[32];
    switch (clockStyle(out))
    {
        case 0:
            std::snprintf(text, sizeof text, "%u:%02u:%02u %s", h > 12 ? h - 12 : h, m, s, h > 11 ? "pm" : "am");
            break;
        case 1:
            std::snprintf(text, sizeof text, "%u:%02u:%02u ", h, m, s);
            break;
        default:
            return;
    }
    out << text;
}

bool CmTime::store(FArchive& archive) const
{
    return archive.stream().writeUInt32(seconds_);
}

bool CmTime::load(FArchive& archive)
{
    uint32_t seconds = 0;
    if (!archive.stream().readUInt32(seconds))
        return false;
    seconds_ = seconds;
    return true;
}

bool CmTime::saveAttributes(FAttributes& attributes) const
{
    return attributes.setInt("Seconds", seconds_);
}

bool CmTime::loadAttributes(FAttributes& attributes)
{
    int64_t seconds = 0;
    if (!attributes.getInt64("Seconds", seconds))
        return false;
    seconds_ = uint32_t(seconds);
    return true;
}

CmStringValue& CmTime::format(CmStringValue& out, bool withSecondsShown) const
{
    const int64_t local = floorMod(localSeconds(), kDay);
    const QTime time(int(local / 3600), int(local % 3600 / 60), int(local % 60));
    const QLocale locale = interfaceLocale();
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    if (withSecondsShown)
        pattern = withSeconds(pattern);
    assignUtf8(out, locale.toString(time, pattern));
    return out;
}

int32_t CmTime::clockStyle(std::ostream& out)
{
    return int32_t(out.iword(clockStyleIndex()));
}

void CmTime::setClockStyle(std::ostream& out, int32_t style)
{
    out.iword(clockStyleIndex()) = style;
}

bool CmTime::printsDate(std::ostream& out)
{
    return out.iword(withDateIndex()) != 0;
}

void CmTime::setPrintsDate(std::ostream& out, bool withDate)
{
    out.iword(withDateIndex()) = withDate ? 1 : 0;
}
