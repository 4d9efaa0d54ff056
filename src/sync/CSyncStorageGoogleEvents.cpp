/*
 * Prepares a Google calendar session and holds the parts of it that concern settings, reminders
 * and time zones. LoadSettings fills the option fields on top of the base class's settings, and
 * PrepareRemoteSession then demands tzi.ini and a usable zone name for the computer. Zone lookups
 * go through Zones(), which settles on one list at its first call and keeps the pointer.
 * ApplyReminders fits reminder spans to an event's pattern and age, while MergeExceptionDates
 * copies missing exception dates from one series to another.
 */
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/paths/PathHelpers.h"
#include "items/CEventObj.h"
#include "online/CServiceGCal.h"
#include "sync/CSyncManGoogleEvents.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"
#include "sync/GoogleZoneNames.h"

#include <memory>
#include <string>

namespace {

constexpr int kStaleDays = 7;

CString Digit(int flag)
{
    // Any nonzero value prints as 1, so a setting of 5 cannot be told from 1 in the log line.
    return flag ? CString(u"1") : CString(u"0");
}

// The shortest gap between two occurrences of the pattern: one step from its start by the pattern.
COleDateTimeSpan ShortestGap(const CEventObj& event)
{
    // Starts from a real occurrence, because the series' start date itself need not match the
    // pattern.
    const COleDateTime first = event.GetNextOccurrence(event.GetStartDate());
    const COleDateTime next = event.GetNextByPattern(first);
    COleDateTimeSpan gap = next - first;
    // The caller compares the gap only when its status is valid, so a pattern without a second
    // occurrence must not pass on a number that looks like a gap.
    if (first.GetStatus() != COleDateTime::valid || next.GetStatus() != COleDateTime::valid)
        gap.SetStatus(COleDateTimeSpan::invalid);
    return gap;
}

// Made and loaded by the first thread that asks (the others wait for it), then only read.
const CTimeZoneInfoStorage& OwnZoneList()
{
    // Initialization of a function-local static runs once even when several threads arrive
    // together, so no lock is needed. The list then lives until the program ends, which lets
    // Zones() keep a plain pointer to it.
    static const std::unique_ptr<CTimeZoneInfoStorage> zones = [] {
        auto loaded = std::make_unique<CTimeZoneInfoStorage>();
        loaded->Load();
        return loaded;
    }();
    return *zones;
}

} // namespace

// A null zone list is accepted here and settled at the first call of Zones(), so construction
// reads no options and loads no file.
CSyncStorageGoogleEvents::CSyncStorageGoogleEvents(const CGoogleAccountInfo& account, CServiceGCal* service,
                                                   const CTimeZoneInfoStorage* zones)
    : CSyncStorageGoogle(syncside::kRemote, account, service, nullptr), m_zones(zones)
{
}

CSyncStorageGoogleEvents::~CSyncStorageGoogleEvents() = default;

const CTimeZoneInfoStorage& CSyncStorageGoogleEvents::Zones()
{
    if (!m_zones) {
        // The options' list is shared by every thread and only read here; without one, a list of the
        // module's own, loaded once whichever thread asks first.
        const auto options = GetCoreOptions();
        m_zones = options && options->timeZones ? options->timeZones.get() : &OwnZoneList();
    }
    return *m_zones;
}

HRESULT CSyncStorageGoogleEvents::LoadSettings()
{
    // The base must load first: itemsPerRequest, writeLocked and other values in the log line
    // below are its fields. When it fails, the fields of this class keep the values they had.
    const HRESULT hr = CSyncStorageGoogle::LoadSettings();
    if (hr != 0)
        return QLOG_ERROR(hr, CString(u"LoadSettings"));
    const auto read = [](const char16_t* name, int defaultValue) {
        return int(GetProfileInt(u"Sync", name, defaultValue));
    };
    GSBN = read(u"GSBN", 0);
    GSDR = read(u"GSDR", 1);
    GSRF = read(u"GSRF", 1);
    GSCC = read(u"GSCC", 0);
    GSDU = read(u"GSDU", 0);
    GSTR = read(u"GSTR", 1);
    GSTO = read(u"GSTO", 1);
    // Only the low 16 bits are kept. The default 0x111 is kPopup, kEmail and kSms together (0x1 +
    // 0x10 + 0x100) and is logged as 0x0111; for writing, the default 1 is kPopup alone.
    remindersRead = read(u"GSRR", 0x111) & 0xFFFF;
    remindersWritten = read(u"GSRS", 1) & 0xFFFF;
    // Without a service there are no log flags to ask, and "GSAG" alone decides.
    const bool diagnosticMode =
        service && (service->GetLogFlags() & httpdiag::kDiagnosticMode) == httpdiag::kDiagnosticMode;
    wholeObjects = diagnosticMode ? 1 : read(u"GSAG", 0);
    // These four stay local: they appear in the log line and are not stored in the object.
    const int gssl = read(u"GSSL", 1), gsgz = read(u"GSGZ", 1), gshl = read(u"GSHL", 0), gslf = read(u"GSLF", 0);
    CString numbers;
    // Always the full width with "0x", also for zero.
    numbers.Format(u"%d-%d-0x%04x-0x%04x-0x%08x-", itemsPerRequest, itemsPerBatch, unsigned(remindersRead),
                   unsigned(remindersWritten), unsigned(gslf));
    CString line = CString(u"RD1-") + Digit(writeLocked) + u"-" + Digit(GSBN) + Digit(restoreChanged) +
                   Digit(deleteChanged) + Digit(GSDR) + u"-" + Digit(GSRF) + u"-" + Digit(gssl) + Digit(gsgz) +
                   Digit(gshl) + u"-" + numbers + Digit(GSTR) + Digit(GSTO);
    QLOG_LINE(line, 0);
    return 0;
}

void CSyncStorageGoogleEvents::SetDefaultReminders(const CReminderSpanArray& spans)
{
    defaultReminders.Std() = spans.Std();
}

void CSyncStorageGoogleEvents::ApplyReminders(CSyncObj& record, BOOL on, const CReminderSpanArray& spans)
{
    CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    if (!event)
        return;
    // An empty list goes to the event at once, before the age test below, so it also reaches an
    // event that ended long ago.
    if (spans.GetSize() == 0) {
        event->SetReminder(on, &spans);
        return;
    }
    const COleDateTime now = GetCurrentDateTime();
    const COleDateTimeSpan stale(kStaleDays, 0, 0, 0);
    CReminderSpanArray kept;
    for (int i = 0; i < spans.GetSize(); ++i) {
        COleDateTimeSpan span = spans[i];
        if (event->IsRecurring()) {
            const COleDateTimeSpan gap = ShortestGap(*event);
            // A reminder longer than the gap would fall before the previous occurrence. With a gap
            // of 1440 minutes, a span of 2880 is logged as "1440 <- 2880" and 1440 is kept; an
            // invalid span or gap leaves the span as it is.
            if (span.GetStatus() == COleDateTimeSpan::valid && gap.GetStatus() == COleDateTimeSpan::valid &&
                gap < span) {
                QLOG_LINE(CString(std::to_string(WholeMinutes(gap)).c_str()) + u" <- " +
                              CString(std::to_string(WholeMinutes(span)).c_str()),
                          2);
                span = gap;
            }
            // A series without an end never counts as stale. With an end date value of 1 March
            // 10:00 and a duration of one hour, the limit is 8 March 11:00; after it the method
            // returns without calling SetReminder, and the event keeps the reminder it has.
            if (event->HasEnd() && now > event->GetEndDate() + event->GetDuration() + stale) {
                QLOG_LINE(LogDateText(event->GetStartDate()) + u" - " + LogDateText(event->GetEndDate() + event->GetDuration()),
                          2);
                return;
            }
        } else if (now > event->GetEndTime() + stale) {
            QLOG_LINE(CString(u"SPR ") + LogDateText(event->GetStart()) + u" - " + LogDateText(event->GetEndTime()), 2);
            return;
        }
        kept.Add(span);
    }
    event->SetReminder(on, &kept);
}

HRESULT CSyncStorageGoogleEvents::MergeExceptionDates(CBaseObj& first, const CBaseObj& second)
{
    CEventObj* target = first.AsEvent();
    const CEventObj* source = second.AsEvent();
    if (!target || !target->IsRecurring()) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(std::to_string(first.GetUid()).c_str()) + u" " + first.GetGuid());
        return 0;
    }
    if (!source || !source->IsRecurring()) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, second.GetGuid());
        return 0;
    }
    // Dates of another series' pattern would be occurrences the first series does not have.
    if (bool(target->IsAllDay()) != bool(source->IsAllDay()) || !CSyncManGoogleEvents::PatternsEqual(*target, *source))
        return 0;
    int inserted = 0;
    for (int i = 0; i < source->GetExceptionCount(); ++i) {
        const COleDateTime date = source->GetExceptionAt(i)->GetInstanceDate();
        // Dates the first series already holds are left untouched. If it has 3 and 10 May and the
        // second has 10 and 17 May, only 17 May is added and the result is 1.
        if (target->FindException(date))
            continue;
        // A failed insertion ends the loop but not the result: dates added before it still give 1.
        if (!target->GetException(date, TRUE)) {
            QLOG_ERROR(QRVN_E_INVALID_DATA, LogDateText(date) + u" " + target->GetGuid());
            break;
        }
        ++inserted;
    }
    return inserted > 0 ? 1 : 0;
}

bool CSyncStorageGoogleEvents::DetectComputerTimeZone()
{
    // Three sources are tried in turn: the IANA id, the standard name of the system's zone record,
    // and finally the plain offset from UTC.
    CString name(platform::ZoneNameForIanaId(platform::GetLocalIanaZoneId()).c_str());
    TIME_ZONE_INFORMATION zone{};
    const DWORD state = GetTimeZoneInformation(&zone);
    if (name.IsEmpty()) {
        GetAppLog()->LogError(HRESULT(1), CString(), CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
        if (state != TIME_ZONE_ID_INVALID)
            name = CString(platform::ZoneRecordName(zone.StandardName).data(),
                           int(platform::ZoneRecordName(zone.StandardName).size()));
        if (name.IsEmpty())
            GetAppLog()->LogError(HRESULT(1), CString(), CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
    }
    if (!name.IsEmpty()) {
        CString googleName;
        // A name without a Google counterpart is only logged, and the offset below takes over.
        if (TimeZoneToZoneName(Zones(), name, googleName)) {
            computerTimeZone = googleName;
            QLOG_LINE(computerTimeZone, 0);
            return true;
        }
        QLOG_LINE(name, 2);
    }
    if (state == TIME_ZONE_ID_INVALID) {
        QLOG_ERROR(HRESULT(GetLastError()), CString());
        return false;
    }
    // Bias is in minutes and is what must be added to local time to get UTC, so a zone one hour
    // ahead of UTC has -60. The daylight part sits in a separate member and is not added.
    computerTimeZone = ZoneOffsetName(zone.Bias);
    QLOG_LINE(CString(std::to_string(state).c_str()) + u" " + computerTimeZone, 0);
    return true;
}

HRESULT CSyncStorageGoogleEvents::PrepareRemoteSession()
{
    // The file is tested before the zone is detected, because detection looks names up in this
    // list. The two failures return different codes: QRVN_E_INVALID_DATA for the zone,
    // QRVN_E_MODULE_MISSING for the file.
    const CString path = Zones().GetTziIniPath();
    if (!path.IsEmpty() && FileExists(path)) {
        if (DetectComputerTimeZone())
            return 0;
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"computer time zone"));
    }
    QLOG_ERROR(HRESULT(ERROR_FILE_NOT_FOUND), path);
    return QLOG_ERROR(QRVN_E_MODULE_MISSING, CString(u"tzi.ini"));
}
