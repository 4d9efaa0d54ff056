// TimeZones: the platform's time-zone records and conversions, computed from tzdata through ICU.
//
// A zone record (TIME_ZONE_INFORMATION) holds yearly rules in the original platform's form: biases in
// minutes (UTC = local + bias), the day daylight time starts (DaylightDate, in local standard time) and
// the day it ends (StandardDate, in local daylight time), each as "the n-th weekday of a month"
// (wYear 0, wDay 1..5 with 5 the last) or, with wYear set, one absolute date. Records are made from
// the ICU rules in force near the current date (the platform clock, so tests can fix it).
//
// The system's zone list names zones by the original platform's zone names ("W. Europe Standard
// Time"), mapped to tzdata zones by ICU. The computer's zone comes from TZ (or /etc/localtime) and is
// read again whenever TZ changes.
//
// Conversions with a record apply the record's yearly rules to every year, as the original platform
// does. Conversions with no record, or with a record equal to the computer's current one, follow the
// full tzdata history of the computer's zone instead, in both directions, so local and UTC values
// always convert back to what they were. A local time in the skipped hour is read as standard time; one
// in the repeated hour as the first (daylight) occurrence.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct QRVN_PLATFORM_EXPORT TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0; // the zone has no daylight time
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// The computer's current zone record, with the state it is in now.
QRVN_PLATFORM_EXPORT DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* tzi);
// Zone null = the computer's zone. FALSE with ERROR_INVALID_PARAMETER for a SYSTEMTIME that is not a
// real date and time in 1601..30827.
QRVN_PLATFORM_EXPORT BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local);
QRVN_PLATFORM_EXPORT BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local, SYSTEMTIME* utc);
// File times of the computer's zone, with the offset in force at the converted instant.
QRVN_PLATFORM_EXPORT BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
QRVN_PLATFORM_EXPORT BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

namespace platform {

// One zone of the system's list, in the shape the original platform's zone database has.
struct QRVN_PLATFORM_EXPORT SystemTimeZone {
    std::u16string keyName;      // the zone's name: "W. Europe Standard Time"
    std::u16string standardName; // "Std": the standard-time name (mostly the key name)
    std::u16string displayName;  // "Display": "(UTC+01:00) Central European Time (Berlin)"
    std::vector<BYTE> tzi;       // "TZI": 44 bytes, see ParseTziBytes
    std::string ianaId;          // the tzdata zone behind it
};

// Every zone the platform knows by a zone name; empty when ICU's mapping data is missing.
QRVN_PLATFORM_EXPORT std::vector<SystemTimeZone> EnumSystemTimeZones();

// "TZI" layout: Bias, StandardBias, DaylightBias (32-bit little-endian), StandardDate, DaylightDate
// (16-byte SYSTEMTIMEs). Parse fails (false) unless exactly 44 bytes are given.
QRVN_PLATFORM_EXPORT std::vector<BYTE> MakeTziBytes(const TIME_ZONE_INFORMATION& tzi);
QRVN_PLATFORM_EXPORT bool ParseTziBytes(const std::vector<BYTE>& bytes, TIME_ZONE_INFORMATION& tzi);

// A name field of a zone record up to its terminator (all 32 units when it has none).
QRVN_PLATFORM_EXPORT std::u16string_view ZoneRecordName(const WCHAR (&name)[32]);
// True when the biases and the transition dates are equal (the names are not compared).
QRVN_PLATFORM_EXPORT bool SameZoneRules(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b);
// True when the rules and both names (exactly) are equal.
QRVN_PLATFORM_EXPORT bool SameZoneRecord(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b);

// The UTC instant of a wall time by the record's yearly rules alone (never the history of the computer's
// zone, which the conversions take for the computer's own record), when the rules give exactly one:
// false for a wall time the change to daylight time skips or the change back gives twice, and for a
// record without usable offsets. A time's fields are read as they stand (SYSTEMTIME, milliseconds).
QRVN_PLATFORM_EXPORT bool RecordWallTimeToUtcOnce(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& local,
                                                  SYSTEMTIME& utc);

// The record of a tzdata zone ("Australia/Sydney") with the given names; false for an unknown zone.
QRVN_PLATFORM_EXPORT bool MakeZoneRecord(const std::string& ianaId, const std::u16string& standardName, const std::u16string& daylightName,
                    TIME_ZONE_INFORMATION& tzi);
// The zone name of a tzdata zone ("Europe/Berlin" -> "W. Europe Standard Time"); empty when none.
QRVN_PLATFORM_EXPORT std::u16string ZoneNameForIanaId(const std::string& ianaId);
// Every tzdata zone name (aliases included) that has a zone name, with that name, sorted by tzdata name.
QRVN_PLATFORM_EXPORT std::vector<std::pair<std::string, std::u16string>> EnumZoneNameMapping();
// The tzdata zone of the computer ("Europe/Berlin").
QRVN_PLATFORM_EXPORT std::string GetLocalIanaZoneId();
// Forgets the computer's zone so the next call detects it again (TZ changes are noticed anyway).
QRVN_PLATFORM_EXPORT void RefreshLocalTimeZone();

struct LocalZone;

// While an instance lives, the conversions of the thread that made it take the computer's zone as it
// was then, without looking at TZ again for each one (a reader converting thousands of values holds
// one). Instances nest; each is ended on the thread that made it.
class QRVN_PLATFORM_EXPORT LocalZoneHold {
public:
    LocalZoneHold();
    ~LocalZoneHold();
    LocalZoneHold(const LocalZoneHold&) = delete;
    LocalZoneHold& operator=(const LocalZoneHold&) = delete;

private:
    std::shared_ptr<const LocalZone> m_zone;
    const LocalZone* m_previous;
};

} // namespace platform
