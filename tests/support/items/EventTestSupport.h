// Helpers for the tests of events, their exceptions and occurrences, and tasks: a fixed computer zone
// and clock, zone records, short span makers, a filter that answers from a list, and the walks a view
// makes over the occurrences of an event.
#pragma once

#include "support/TestSupport.h"
#include "core/text/CByteStream.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/IViewFilter.h"
#include "core/dates/DateTimeTexts.h"
#include "platform/base/LocaleData.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/dates/TimeZones.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace eventtest {

// The computer's zone for one test (TZ, read again by the C library and the platform).
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) : m_env("TZ", std::string(zone))
    {
        ::tzset();
        platform::RefreshLocalTimeZone();
    }
    ~ScopedZone() = default;

private:
    struct Refresh {
        ~Refresh()
        {
            ::tzset();
            platform::RefreshLocalTimeZone();
        }
    } m_after; // runs after m_env has restored TZ
    testsupport::ScopedEnv m_env;
};

// Now is the given UTC time for one test.
class ScopedClock {
public:
    ScopedClock(int year, int month, int day, int hour = 12, int minute = 0)
    {
        SYSTEMTIME st{WORD(year), WORD(month), 0, WORD(day), WORD(hour), WORD(minute), 0, 0};
        const int64_t ticks = platform::SystemTimeToTicks(st);
        platform::SetTestClock([ticks] { return ticks; });
    }
    ~ScopedClock() { platform::SetTestClock(nullptr); }
};

// Dates and times in the texts as a US English user sees them.
class ScopedUsEnglish {
public:
    ScopedUsEnglish()
    {
        platform::SetUserLocaleOverride("en-US");
        InitDateTimeFormats();
    }
    ~ScopedUsEnglish()
    {
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }
};

using testsupport::Date;

inline COleDateTimeSpan Minutes(int minutes) { return COleDateTimeSpan(0, 0, minutes, 0); }
inline COleDateTimeSpan Hours(int hours) { return COleDateTimeSpan(0, hours, 0, 0); }
inline COleDateTimeSpan Days(int days) { return COleDateTimeSpan(days, 0, 0, 0); }

inline std::string Text(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::null)
        return "<null>";
    if (date.GetStatus() != COleDateTime::valid)
        return "<invalid>";
    return CStringA(date.Format(u"%Y-%m-%d %H:%M:%S")).GetString();
}

// The record of a tzdata zone under a platform zone name.
inline TIME_ZONE_INFORMATION Zone(const char* ianaId, const char16_t* name)
{
    TIME_ZONE_INFORMATION zone{};
    EXPECT_TRUE(platform::MakeZoneRecord(ianaId, name, name, zone)) << ianaId;
    return zone;
}

inline TIME_ZONE_INFORMATION UtcZone() { return Zone("Etc/UTC", u"UTC"); }

// A timed event in the zone from start to end.
inline void SetTimed(CEventObj& event, const COleDateTime& start, const COleDateTime& end,
                     const TIME_ZONE_INFORMATION& zone)
{
    ASSERT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"", u""));
}

inline void SetAllDay(CEventObj& event, const COleDateTime& start, const COleDateTime& end,
                      const TIME_ZONE_INFORMATION& zone)
{
    ASSERT_TRUE(event.SetTimes(TRUE, start, end, &zone, &zone, u"", u"", u"", u""));
}

inline void SetDaily(CEventObj& event, const COleDateTime& start, int interval = 1, DWORD more = 0,
                     const COleDateTime& end = COleDateTime())
{
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | more, 1, WORD(interval), 0, 0, start, end);
}

// A view's filter that passes what the predicate passes.
class PredicateFilter : public IViewFilter {
public:
    using Predicate = std::function<bool(const CBaseObj&, const CEventInstance*)>;
    explicit PredicateFilter(Predicate predicate) : m_predicate(std::move(predicate)) {}
    BOOL MatchesItem(const CBaseObj& item, const CEventInstance* exception) const override
    {
        ++m_calls;
        return m_predicate(item, exception);
    }
    mutable int m_calls = 0;

private:
    Predicate m_predicate;
};

// The bytes a stream should hold, spelt out value by value in little-endian order.
class Bytes {
public:
    Bytes& Byte(uint8_t value) { return Raw(&value, 1); }
    Bytes& Short(uint16_t value) { return Little(value, 2); }
    Bytes& Int(uint32_t value) { return Little(value, 4); }
    Bytes& Double(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return Little(bits, 8);
    }
    Bytes& Wide(const std::u16string& text)
    {
        Int(uint32_t(text.size()));
        for (char16_t unit : text)
            Little(unit, 2);
        return *this;
    }
    Bytes& Narrow(const std::string& text)
    {
        Int(uint32_t(text.size()));
        return Raw(text.data(), text.size());
    }
    const std::string& Str() const { return m_bytes; }

private:
    Bytes& Little(uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& Raw(const void* data, size_t size)
    {
        m_bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string m_bytes;
};

template <typename T>
std::string StreamBytes(const T& item, int format)
{
    CByteStream stream;
    item.WriteToStream(stream, format);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetWrittenLength());
}

// The instance dates one filtering pass over [from, to) gives, in the order the event answers.
inline std::vector<std::string> Enumerate(CEventObj& event, const COleDateTime& from, const COleDateTime& to,
                                          const IViewFilter* filter = nullptr, size_t limit = 100)
{
    std::vector<std::string> dates;
    CEnumVInstancesInfo cursor(filter, &event);
    EXPECT_TRUE(cursor.SetRange(TRUE, from, to));
    while (dates.size() < limit && event.MatchesFilter(cursor))
        dates.push_back(Text(cursor.m_currentDate) + (cursor.m_currentException ? " x" : ""));
    return dates;
}

} // namespace eventtest
