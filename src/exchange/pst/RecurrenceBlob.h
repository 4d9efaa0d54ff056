// RecurrenceBlob: the binary recurrence of Outlook appointments (PidLidAppointmentRecur) and tasks
// (PidLidTaskRecurrence) in the layout of [MS-OXOCAL]: the RecurrencePattern, and for appointments the
// AppointmentRecurrencePattern with its exceptions. Reading is bounds-checked: a blob that ends inside
// a field is refused whole (the message is skipped), reserved blocks are skipped by their sizes, and
// no count makes it allocate more than the blob could hold. Dates and times are minutes since
// 1601-01-01 00:00.
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pst {

// One modified occurrence; the optional fields are there when their bit of overrideFlags is.
struct QRVN_PST_EXPORT RecurrenceException {
    uint32_t start = 0, end = 0, originalStart = 0;
    uint16_t overrideFlags = 0;
    std::string subject, location;      // 8-bit, in the system code page (0x0001, 0x0010)
    uint32_t busyStatus = 0;            // 0x0020
    uint32_t subType = 0;               // 0x0080: non-zero for an all-day exception
    // From the extended part (UTF-16), when it has them.
    bool hasWideSubject = false, hasWideLocation = false;
    std::u16string wideSubject, wideLocation;
    uint32_t extendedOriginalStart = 0;
};

namespace overrideflag {
constexpr uint16_t kSubject = 0x0001;
constexpr uint16_t kMeetingType = 0x0002;
constexpr uint16_t kReminderDelta = 0x0004;
constexpr uint16_t kReminderSet = 0x0008;
constexpr uint16_t kLocation = 0x0010;
constexpr uint16_t kBusyStatus = 0x0020;
constexpr uint16_t kAttachment = 0x0040;
constexpr uint16_t kSubType = 0x0080;
constexpr uint16_t kAppointmentColor = 0x0100;
} // namespace overrideflag

struct QRVN_PST_EXPORT RecurrenceBlob {
    uint16_t recurFrequency = 0, patternType = 0, calendarType = 0;
    uint32_t firstDateTime = 0, period = 0, slidingFlag = 0;
    uint32_t patternTypeSpecific = 0;   // day mask (bit 0 Sunday) or day of the month
    uint32_t nth = 0;                   // PatternType 3: 1..4, 5 last
    uint32_t endType = 0, occurrenceCount = 0, firstDayOfWeek = 0;
    std::vector<uint32_t> deletedDates, modifiedDates;
    uint32_t startDate = 0, endDate = 0;
    // The appointment part.
    bool hasAppointmentPart = false;
    uint32_t readerVersion2 = 0, writerVersion2 = 0, startTimeOffset = 0, endTimeOffset = 0;
    std::vector<RecurrenceException> exceptions;
};

constexpr uint32_t kEndTypeDate = 0x2021;
constexpr uint32_t kEndTypeCount = 0x2022;
// An EndDate of this value means no end, whatever EndType says.
constexpr uint32_t kNoEndDate = 0x5AE980DF;
constexpr uint16_t kFrequencyDaily = 0x200A;

// Reads a blob (appointment: with its AppointmentRecurrencePattern part). 0, or QRVN_E_INVALID_DATA
// with the reason in why: a blob that ends inside a field, versions other than 0x3004 (and 0x3006 for
// the appointment part), a PatternType of 0x000A or more.
QRVN_PST_EXPORT HRESULT ReadRecurrenceBlob(const uint8_t* data, size_t size, bool appointment, RecurrenceBlob& blob, std::string& why);

// The program's recurrence pattern of a blob: flags (pattern, sub-type, weekday and ordinal bits,
// 0x4000 regenerating), interval, day of the month and week start (1 Sunday .. 7 Saturday). The range
// bits are the converter's (they need the occurrences).
struct QRVN_PST_EXPORT RecurrencePattern {
    DWORD flags = 0;
    int interval = 0;
    int day = 0;
    int weekStart = 1;
};

// Step one of both converters: 0, or QRVN_E_INVALID_DATA with why (PatternType 4 and above, a
// month-nth pattern whose day mask has not exactly one day; a task with deleted or modified
// occurrences). startDay is the day of the month of the
// working start (appointments) or of the pattern start (tasks).
QRVN_PST_EXPORT HRESULT ComputeAppointmentPattern(const RecurrenceBlob& blob, int startDay, RecurrencePattern& pattern, std::string& why);
QRVN_PST_EXPORT HRESULT ComputeTaskPattern(const RecurrenceBlob& blob, int startDay, RecurrencePattern& pattern, std::string& why);

} // namespace pst
