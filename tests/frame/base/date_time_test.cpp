#include "frame/base/date_time.h"

#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/attributes.h"
#include "frame/gui/view/controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Sets TZ for one test and makes the C library read it; the previous zone comes back afterwards.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone()
    {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// The wall clock during one test.
int64_t fakeNow = 0;
class ScopedClock
{
public:
    explicit ScopedClock(int64_t now) : previous_(platform::setWallClock([] { return fakeNow; })) { fakeNow = now; }
    ~ScopedClock() { platform::setWallClock(previous_); }

private:
    platform::WallClock previous_;
};

class ScopedLanguage
{
public:
    explicit ScopedLanguage(int32_t index) : previous_(UController::getLanguage()) { UController::setLanguage(index); }
    ~ScopedLanguage() { UController::setLanguage(previous_); }

private:
    int32_t previous_;
};

// Seconds since 1970 of a local date and time under the current zone.
int64_t localInstant(int year, int month, int day, int hour, int minute, int second)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return int64_t(mktime(&local));
}

std::string printed(const CmObject& value, int32_t dateStyle = 0, int32_t clockStyle = 0, bool withDate = false)
{
    std::ostringstream out;
    CmDate::setDateStyle(out, dateStyle);
    CmTime::setClockStyle(out, clockStyle);
    CmTime::setPrintsDate(out, withDate);
    value.print(out);
    return out.str();
}

const char* const kZones[] = {"UTC", "America/New_York", "Europe/Berlin", "Asia/Kolkata", "Pacific/Kiritimati"};

} // namespace

TEST(DateTest, JulianNumbersAndValidity)
{
    const struct
    {
        int32_t day, month, year;
        uint32_t julian;
    } cases[] = {
        {1, 1, 1901, 2415386},  {31, 12, 1900, 2415385}, {1, 1, 1970, 2440588}, {29, 2, 2000, 2451604},
        {1, 1, 99, 2451180},    {29, 2, 1900, 0},        {29, 2, 2001, 0},      {31, 4, 2003, 0},
        {0, 1, 2003, 0},        {1, 0, 2003, 0},         {1, 13, 2003, 0},      {1, 1, 2147483647, 0},
        {1, 1, -2147483647, 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CmDate(test.day, test.month, test.year).julian(), test.julian)
            << test.day << "." << test.month << "." << test.year;

    const CmDate first(1, 1, 1901);
    EXPECT_EQ(first.weekDay(), 2);
    EXPECT_EQ(CmDate(1, 1, 99).year(), 1999);
}

TEST(DateTest, EveryDayRoundTrips)
{
    uint32_t expected = CmDate(1, 1, 1901).julian();
    for (int32_t year = 1901; year <= 2100; ++year)
        for (int32_t month = 1; month <= 12; ++month)
            for (int32_t day = 1; day <= 31; ++day)
            {
                const uint32_t julian = CmDate::jday(month, day, year);
                if (julian == 0)
                    continue;
                ASSERT_EQ(julian, expected++);
                int32_t m, d, y;
                CmDate::mdy(julian, m, d, y);
                ASSERT_EQ(m * 100000000 + d * 10000 + y, month * 100000000 + day * 10000 + year);
            }
    EXPECT_EQ(expected, CmDate(1, 1, 2101).julian());
}

TEST(DateTest, NamesDayOfYearAndArithmetic)
{
    EXPECT_EQ(CmDate(5, "march", 2003).julian(), CmDate(5, 3, 2003).julian());
    EXPECT_EQ(CmDate(5, "MaRcH", 2003).month(), 3);
    EXPECT_EQ(CmDate(5, "Mar", 2003).julian(), 0u);
    EXPECT_EQ(CmDate(5, static_cast<const char*>(nullptr), 2003).julian(), 0u);
    EXPECT_STREQ(CmDate(5, 3, 2003).monthName(), "March");

    EXPECT_EQ(CmDate(0, 0).julian(), CmDate::kJulian1901);
    EXPECT_EQ(CmDate(31, 0).julian(), CmDate(1, 2, 1901).julian());
    EXPECT_EQ(CmDate(1, 2003).julian(), CmDate(1, 1, 2003).julian());
    EXPECT_EQ(CmDate(60, 2000).julian(), CmDate(29, 2, 2000).julian());

    const CmDate sunday(9, 3, 2003);
    ASSERT_EQ(sunday.weekDay(), 7);
    EXPECT_EQ(sunday.previous(7).julian(), CmDate(2, 3, 2003).julian());
    EXPECT_EQ(sunday.previous(1).julian(), CmDate(3, 3, 2003).julian());
    EXPECT_EQ(sunday.previous(6).julian(), CmDate(8, 3, 2003).julian());
    EXPECT_EQ(sunday.previous("Friday").julian(), CmDate(7, 3, 2003).julian());
    EXPECT_EQ(sunday.previous(8).julian(), 0u);
    EXPECT_EQ(sunday.previous("Someday").julian(), 0u);

    EXPECT_EQ(sunday.plus(-9).julian(), CmDate(28, 2, 2003).julian());
    EXPECT_EQ(sunday.minus(CmDate(1, 3, 2003)).julian(), 8u);
}

TEST(DateTest, CompareHashAndPrint)
{
    const CmDate early(1, 1, 2000);
    const CmDate late(2, 1, 2000);
    const CmDate same(1, 1, 2000);
    EXPECT_TRUE(early.isEqual(&same));
    EXPECT_FALSE(early.isEqual(&late));
    EXPECT_EQ(early.compare(&late), -1);
    EXPECT_EQ(late.compare(&early), 1);
    EXPECT_EQ(early.compare(&same), 0);
    EXPECT_EQ(early.hash(7), int32_t(early.julian() % 7));
    EXPECT_EQ(early.hash(0), 0);
    const CmTime time(early.julian());
    EXPECT_FALSE(early.isEqual(&time));

    const CmDate date(5, 3, 2003);
    EXPECT_EQ(printed(date, 0), "March 5, 2003");
    EXPECT_EQ(printed(date, 1), "3/5/3");
    EXPECT_EQ(printed(date, 2), "");
}

TEST(DateTest, FormatFollowsTheInterfaceLanguage)
{
    const CmDate date(5, 3, 2003);
    CmStringValue text;
    const struct
    {
        int32_t language;
        int32_t style;
        const char* expected;
    } cases[] = {
        {1, 0, "05.03.03"},
        {1, 1, "05.03.03"},
        {1, 2, "Mittwoch, 5. März 2003"},
        {0, 0, "3/5/03"},
        {0, 2, "Wednesday, March 5, 2003"},
    };
    for (const auto& test : cases)
    {
        ScopedLanguage language(test.language);
        EXPECT_STREQ(date.format(text, test.style).text(), test.expected) << test.language << " " << test.style;
    }
}

TEST(DateTest, TodayReadsTheLocalDay)
{
    ScopedZone zone("Asia/Kolkata");
    // 20:00 UTC on 5 March 2003 is already the 6th in India.
    ScopedClock clock(int64_t(CmDate(5, 3, 2003).julian() - 2440588) * 86400 + 20 * 3600);
    CmDate today;
    today.today();
    EXPECT_EQ(today.julian(), CmDate(6, 3, 2003).julian());
}

TEST(TimeTest, ClockStylePrinting)
{
    ScopedZone zone("UTC");
    const CmDate date(5, 3, 2003);
    const struct
    {
        int32_t hour, minute, second, style;
        const char* expected;
    } cases[] = {
        {0, 5, 0, 0, "0:05:00 am"},     {12, 0, 0, 0, "12:00:00 pm"}, {13, 0, 0, 0, "1:00:00 pm"},
        {11, 59, 59, 0, "11:59:59 am"}, {13, 0, 0, 1, "13:00:00 "},   {13, 0, 0, 2, ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(printed(CmTime(date, test.hour, test.minute, test.second), 0, test.style), test.expected)
            << test.expected;
    EXPECT_EQ(printed(CmTime(date, 13, 0, 0), 1, 1, true), "3/5/3 13:00:00 ");
}

TEST(TimeTest, FormatFollowsTheInterfaceLanguage)
{
    ScopedZone zone("Europe/Berlin");
    const CmTime time(CmDate(5, 3, 2003), 14, 30, 15);
    CmStringValue text;
    {
        ScopedLanguage german(1);
        EXPECT_STREQ(time.format(text, false).text(), "14:30");
        EXPECT_STREQ(time.format(text, true).text(), "14:30:15");
    }
    ScopedLanguage english(0);
    EXPECT_STREQ(time.format(text, false).text(), "2:30 PM");
    EXPECT_STREQ(time.format(text, true).text(), "2:30:15 PM");
}

TEST(TimeTest, SetToNowKeepsTheLocalTimeOfDayOnTheFirstDay)
{
    for (const char* name : kZones)
    {
        ScopedZone zone(name);
        ScopedClock clock(localInstant(2003, 7, 14, 14, 30, 15));
        CmTime now;
        now.setToNow();
        EXPECT_EQ(now.hour(), 14) << name;
        EXPECT_EQ(now.minute(), 30) << name;
        EXPECT_EQ(now.second(), 15) << name;
        EXPECT_EQ(now.date().julian(), CmDate::kJulian1901) << name;
    }
    // East of Greenwich, just after midnight falls before the first instant: the time of day still holds.
    ScopedZone zone("Europe/Berlin");
    ScopedClock clock(localInstant(2003, 7, 14, 0, 20, 0));
    CmTime now;
    now.setToNow();
    EXPECT_EQ(now.hour(), 0);
    EXPECT_EQ(now.minute(), 20);
}

TEST(TimeTest, LocalDatesComeBackInEveryZone)
{
    // In Kiribati's Line Islands 31 December 1994 never happened.
    const std::vector<std::pair<std::string, uint32_t>> missing = {
        {"Pacific/Kiritimati", CmDate(31, 12, 1994).julian()}};
    const uint32_t last = CmDate(31, 1, 2037).julian();
    for (const char* name : kZones)
    {
        ScopedZone zone(name);
        std::vector<std::pair<std::string, uint32_t>> wrong;
        for (uint32_t julian = CmDate(2, 1, 1901).julian(); julian <= last; ++julian)
        {
            const CmTime time(CmDate(julian), 0, 30, 0);
            if (time.date().julian() != julian)
                wrong.emplace_back(name, julian);
        }
        std::vector<std::pair<std::string, uint32_t>> expected;
        for (const auto& day : missing)
            if (day.first == name)
                expected.push_back(day);
        EXPECT_EQ(wrong, expected) << name;
    }
}

TEST(TimeTest, DaylightSavingComesFromTheZoneDatabase)
{
    const struct
    {
        const char* zone;
        int32_t day, month, year;
        bool begins;
    } changes[] = {
        {"America/New_York", 7, 4, 1991, true},    {"America/New_York", 2, 4, 1995, true},
        {"America/New_York", 27, 4, 1986, true},   {"America/New_York", 30, 4, 1978, true},
        {"America/New_York", 27, 10, 1991, false}, {"America/New_York", 31, 10, 1993, false},
        {"America/New_York", 11, 3, 2007, true},   {"Europe/Berlin", 31, 3, 1991, true},
        {"Europe/Berlin", 29, 9, 1991, false},
    };
    for (const auto& change : changes)
    {
        ScopedZone zone(change.zone);
        const CmDate day(change.day, change.month, change.year);
        EXPECT_EQ(CmTime(day.plus(-1), 12, 0, 0).isDST(), !change.begins) << change.zone << " " << change.year;
        EXPECT_EQ(CmTime(day, 12, 0, 0).isDST(), change.begins) << change.zone << " " << change.year;
    }
    ScopedZone zone("UTC");
    EXPECT_FALSE(CmTime(CmDate(1, 7, 2000), 12, 0, 0).isDST());
}

TEST(TimeTest, LocalTimeAndTheEdgesOfTheRange)
{
    ScopedZone zone("America/New_York");
    const CmTime summer(CmDate(1, 7, 2000), 12, 0, 0);
    const CmTime utcNoon(uint32_t(int64_t(CmDate(1, 7, 2000).julian() - CmDate::kJulian1901) * 86400 + 12 * 3600));
    EXPECT_EQ(summer.seconds() - utcNoon.seconds(), 4u * 3600);
    EXPECT_EQ(summer.localTime().seconds(), utcNoon.seconds());
    EXPECT_EQ(summer.hour(), 12);
    // A skipped wall time moves past the change; a repeated one is its first occurrence.
    EXPECT_EQ(CmTime(CmDate(7, 4, 1991), 2, 30, 0).hour(), 3);
    EXPECT_TRUE(CmTime(CmDate(27, 10, 1991), 1, 30, 0).isDST());

    // Outside 1901 to February 2037 times hold the first or last instant, so they still sort.
    const CmTime before(CmDate(1, 6, 1900), 0, 0, 0);
    const CmTime after(CmDate(1, 6, 2040), 0, 0, 0);
    const CmTime lastYear(CmDate(1, 1, 2037), 0, 0, 0);
    EXPECT_EQ(before.seconds(), 0u);
    EXPECT_EQ(after.seconds(), UINT32_MAX);
    EXPECT_EQ(lastYear.compare(&after), -1);
    EXPECT_EQ(summer.compare(&before), 1);
    EXPECT_EQ(summer.compare(&summer), 0);
    // The first instant is 31 December 1900 in New York.
    EXPECT_EQ(CmTime(0u).date().julian(), CmDate::kJulian1901 - 1);
    EXPECT_EQ(CmTime(0u).hour(), 19);

    const CmTime copy(summer.seconds());
    EXPECT_TRUE(summer.isEqual(&copy));
    EXPECT_EQ(summer.hash(1000), int32_t(summer.seconds() % 1000));
}

TEST(DateTest, AttributeFormsHoldOneIntegerEach)
{
    const CmDate date(5, 3, 2003);
    const CmTime time(123456789u);
    FAttributes dateTree;
    FAttributes timeTree;
    ASSERT_TRUE(date.saveAttributes(dateTree));
    ASSERT_TRUE(time.saveAttributes(timeTree));
    ASSERT_NE(dateTree.items(), nullptr);
    EXPECT_EQ(dateTree.items()->count(), 1);
    EXPECT_EQ(dateTree.getInt("Julian"), int64_t(date.julian()));
    EXPECT_EQ(timeTree.items()->count(), 1);
    EXPECT_EQ(timeTree.getInt("Seconds"), 123456789);

    CmDate dateCopy;
    CmTime timeCopy;
    EXPECT_TRUE(dateCopy.loadAttributes(dateTree));
    EXPECT_TRUE(timeCopy.loadAttributes(timeTree));
    EXPECT_TRUE(dateCopy.isEqual(&date));
    EXPECT_TRUE(timeCopy.isEqual(&time));
    // A missing member answers false and keeps the value.
    EXPECT_FALSE(dateCopy.loadAttributes(timeTree));
    EXPECT_FALSE(timeCopy.loadAttributes(dateTree));
    EXPECT_TRUE(dateCopy.isEqual(&date));
    EXPECT_TRUE(timeCopy.isEqual(&time));
}
