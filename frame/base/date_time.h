#pragma once
// Calendar and clock values: CmDate, a calendar day by Julian day number, and CmTime, an instant of the wall clock
// in seconds since 1 January 1901, 00:00:00 UTC, read in local time through the system's time-zone database. Their
// text forms serve print-outs; dates and times shown to the user come from format, in the user-interface language.

#include "frame/base/class.h"

#include <cstdint>
#include <iosfwd>

class CmStringValue;

class CmDate : public CmObject
{
    FCLASS_DECLARE(CmDate)
public:
    // The Julian day number of 1 January 1901, a Tuesday.
    static constexpr uint32_t kJulian1901 = 2415386;

    // The empty date 0.
    CmDate() = default;
    explicit CmDate(uint32_t julian) : julian_(julian) {}
    // Through jday: 0 for an invalid date; years 0 to 99 mean 1900 to 1999.
    CmDate(int32_t day, int32_t month, int32_t year);
    // The month by its English name in any case; 0 for a name that is not one.
    CmDate(int32_t day, const char* monthName, int32_t year);
    // Year 0: 1 January 1901 plus day days. Otherwise day 1 is 1 January of year.
    CmDate(int32_t dayOfYear, int32_t year);

    // Sets the date to the local calendar day of now.
    void today();

    uint32_t julian() const { return julian_; }
    int32_t day() const;
    int32_t month() const;
    int32_t year() const;
    // "January" to "December"; null outside 1 to 12.
    const char* monthName() const;
    // 1 Monday to 7 Sunday.
    int32_t weekDay() const;
    // The nearest earlier date on weekday n (1 to 7, or its English name in any case); the empty date for another n.
    CmDate previous(int32_t weekday) const;
    CmDate previous(const char* weekdayName) const;
    CmDate plus(int32_t days) const { return CmDate(julian_ + uint32_t(days)); }
    // A day count carried in a date.
    CmDate minus(const CmDate& other) const { return CmDate(julian_ - other.julian_); }

    // Equal Julian numbers against another date, identity otherwise.
    bool isEqual(const CmObject* other) const override;
    // Against another date: 1 when this one is later, -1 when earlier (unsigned).
    int32_t compare(const CmObject* other) const override;
    int32_t hash(int32_t tableSize) const override;
    // By the stream's date style: 0 "March 5, 2003", 1 "3/5/3"; other styles write nothing.
    void print(std::ostream& out) const override;

    // The Julian number as an int32 in the stream's byte order; load answers false when it cannot be read.
    bool store(FArchive& archive) const override;
    bool load(FArchive& archive) override;
    // The integer member "Julian"; loading answers false, keeping the date, when it is missing.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    // The short (styles 0 and 1) or long (style 2) date of the user-interface language into out. Answers out.
    CmStringValue& format(CmStringValue& out, int32_t style) const;

    // The Julian day number of a valid date, else 0.
    static uint32_t jday(int32_t month, int32_t day, int32_t year);
    // The month, day and year of a Julian day number.
    static void mdy(uint32_t julian, int32_t& month, int32_t& day, int32_t& year);
    // 1 to 12 and 1 to 7 for an English name in any case, else 0.
    static int32_t monthNumber(const char* name);
    static int32_t weekdayNumber(const char* name);

    // The date style of a text stream; 0 until set.
    static int32_t dateStyle(std::ostream& out);
    static void setDateStyle(std::ostream& out, int32_t style);

private:
    uint32_t julian_ = 0;
};

class CmTime : public CmObject
{
    FCLASS_DECLARE(CmTime)
public:
    // Seconds from the start of 1901 to the start of 1970.
    static constexpr int64_t kUnixEpoch = 2177452800;

    CmTime() = default;
    explicit CmTime(uint32_t seconds) : seconds_(seconds) {}
    // The instant of a local date and time of day. Instants before 1901 or after February 2037 are clamped to the
    // first or last one that can be held, so order stays.
    CmTime(const CmDate& date, int32_t hour, int32_t minute, int32_t second);

    // The local time of day now, on 1 January 1901 (on the 2nd where the 1st would start before 1901): for the time of
    // day only.
    void setToNow();

    uint32_t seconds() const { return seconds_; }
    // Daylight-saving time is in effect at this instant.
    bool isDST() const;
    // A time whose seconds are the local wall-clock seconds of this instant.
    CmTime localTime() const;
    // The local time of day.
    int32_t hour() const;
    int32_t minute() const;
    int32_t second() const;
    // The local calendar day.
    CmDate date() const;

    bool isEqual(const CmObject* other) const override;
    int32_t compare(const CmObject* other) const override;
    int32_t hash(int32_t tableSize) const override;
    // The date and a blank when the stream prints dates with times; then by the clock style: 0 "1:00:00 pm",
    // 1 "13:00:00 "; other styles write no time.
    void print(std::ostream& out) const override;

    // The seconds as an int32 in the stream's byte order; load answers false when they cannot be read.
    bool store(FArchive& archive) const override;
    bool load(FArchive& archive) override;
    // The integer member "Seconds"; loading answers false, keeping the time, when it is missing.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    // The local time of day in the user-interface language, with seconds when asked. Answers out.
    CmStringValue& format(CmStringValue& out, bool withSeconds) const;

    // The clock style of a text stream (0 until set) and whether times print their date (not until set).
    static int32_t clockStyle(std::ostream& out);
    static void setClockStyle(std::ostream& out, int32_t style);
    static bool printsDate(std::ostream& out);
    static void setPrintsDate(std::ostream& out, bool withDate);

private:
    // Local wall-clock seconds since 1901 (as if it were UTC), in 64 bits.
    int64_t localSeconds() const;

    uint32_t seconds_ = 0;
};

namespace platform
{
// The wall clock behind today and setToNow, in seconds since the start of 1970; tests replace it. Answers the
// previous clock.
using WallClock = int64_t (*)();
WallClock setWallClock(WallClock clock);
} // namespace platform
