// CSyncStorageGoogleEvents: the Google side of the synchronization of one calendar. It asks Google
// Calendar whether the calendar changed since the time mark, loads the changed events page by page
// into Google records of the session (series first, then the occurrences that belong to them), keeps
// what every page says of the calendar (access role, modification time, time zone, default
// reminders), and turns one event resource into an event item with its recurrence and reminders.
//
// Time marks are UTC file times; an incremental load asks for "updatedMin" = mark + 1 ms. Resources
// are read with CParserJSON handles; the whole resource goes to the log only in diagnostic mode.
#pragma once

#include "items/CBaseAlarmImpl.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"
#include "sync/CSyncStorageGoogle.h"
#include "sync/LibraryExport.h"

#include <set>
#include <string>

class CCategoryMan;
class CParserJSON;
typedef struct icalcomponent_impl icalcomponent;
class CEventInstance;
class CEventObj;
class CTimeZoneInfoStorage;
class CWriterJSON;

namespace googleevents {
// CSyncObj::flags of an event record.
constexpr int kStartIsDate = 0x1;
constexpr int kStartChanged = 0x2;
constexpr int kGuestsCanModify = 0x10;
constexpr int kGuestsCanInvite = 0x20;
constexpr int kGuestsCanSeeGuests = 0x40;
constexpr int kOrganizerIsSelf = 0x80;
// CSyncObj::stateFlags: the event is on Google but could not be read; its local copy must stay.
constexpr int kUnreadable = 0x1000;
// CSyncObj::recordFlags[0], the write hints: send every stored occurrence; the series was updated
// and its occurrences are to follow.
constexpr int kHintAllOccurrences = 0x20000;
constexpr int kHintSendOccurrences = 0x80000;
// CSyncObj::recordFlags[1]: the occurrences were sent.
constexpr int kProgressOccurrencesSent = 0x20000000;
// CSyncExtraInfo flags: the occurrence is missing on Google.
constexpr BYTE kOccurrenceMissing = 0x80;
// CSyncObj::recordFlags[1]: an insert whose outcome is unknown (server failure, cut answer); it is
// not sent again, the next listing binds the event Google may have made by its contents.
constexpr int kOutcomeUnknown = 0x20;
// Reminder methods ("GSRR", "GSRS").
constexpr int kPopup = 0x1;
constexpr int kEmail = 0x10;
constexpr int kSms = 0x100;
} // namespace googleevents

class QRVN_SYNC_EXPORT CSyncStorageGoogleEvents : public CSyncStorageGoogle {
public:
    // zones: the zone list the names are looked up in (not owned; the core options' list when null).
    CSyncStorageGoogleEvents(const CGoogleAccountInfo& account, CServiceGCal* service,
                             const CTimeZoneInfoStorage* zones = nullptr);
    ~CSyncStorageGoogleEvents() override;

    // The base's settings, then "GSBN" .. "GSTO", "GSRR", "GSRS" and "GSAG" (whole objects; always on in
    // diagnostic mode), and the "RD1-" line.
    HRESULT LoadSettings() override;
    // 1 in *changed unless the calendar certainly has nothing new since the time mark.
    HRESULT CheckForChanges(int kind, int& changed) override;
    // Requires tzi.ini and works out the computer's Google zone name.
    HRESULT PrepareRemoteSession() override;
    // The incremental check of the resync step: fullLoadNeeded 1 when Google changed an event since the
    // time mark that the local records do not know as it is now; else the mark moves on.
    HRESULT LoadRecords(int kind, int& fullLoadNeeded) override;
    // LoadEvents, then drops the handled records and marks series without a live occurrence deleted.
    HRESULT ReadModifiedRecords(int) override;
    // The record's event read again from Google, with its occurrences (by iCalUID).
    HRESULT ReloadRecord(CSyncObj& record, int showDeleted, int& httpStatus) override;
    // Whether any occurrence of the event (or the event itself) is not deleted.
    bool HasActiveOccurrence(const CEventObj& event) const;
    // Every event changed since the time mark (all of them without one) into the host's records; the
    // new time mark goes to nextTimeMark.
    HRESULT LoadEvents();

    // One event resource into the record (and its event item, when the record has one).
    HRESULT ReadEvent(CSyncObj& record, const void* resource);
    HRESULT ReadReminders(CSyncObj& record, const void* reminders);
    HRESULT ReadExtendedProperties(CSyncObj& record, const void* properties);
    int ReadExtendedPropertySet(CSyncObj& record, const void* properties, const char* setName);
    // The "recurrence" lines of the resource into the event's pattern and deleted occurrences.
    // An occurrence resource ("recurringEventId") applied to the stored exception of its date in the
    // series' record, or (stand-alone record) to an exception of its own. The filled exception goes
    // to *exception when given.
    HRESULT ReadEventInstance(CSyncObj* record, const void* resource, CEventInstance** exception);
    HRESULT ReadRecurrence(CSyncObj& record, CEventObj& event, const void* recurrence, const void* resource);

    // The JSON body of the record's event: times with their zones' Google names, texts, flags,
    // reminders, extended properties and the recurrence rule. 0, or 0x80040503 for an event that
    // cannot be written (the body is then empty).
    HRESULT BuildEventBody(CSyncObj& record, CStringA& body);
    void WriteReminders(const CEventObj& event, CWriterJSON& writer);
    void WriteExtendedProperties(const CSyncObj& record, const CEventObj& event, CWriterJSON& writer);
    // The "recurrence" member: the one "RRULE:" line of the pattern.
    HRESULT WriteRecurrence(CSyncObj& record, const CEventObj& event, CWriterJSON& writer);
    // The zone's Google name, or the computer's zone name (with a warning) when it has none.
    CString GoogleZoneName(const TIME_ZONE_INFORMATION& zone);

    // Writes the records [first, end) of the host's list: insert, update or delete by their Google
    // action. Every record is tried; the first failure is the result.
    HRESULT SaveChanges(int first, int end) override;
    // POST of a record without Google id; the id is bound as soon as the answer is read.
    HRESULT InsertGoogleEvent(CSyncObj& record, DWORD* status);
    // PUT of the whole event; Google's "Invalid sequence value." takes the stored sequence once and
    // sends again; a second refusal is 0x80040713.
    HRESULT UpdateGoogleEvent(CSyncObj& record, DWORD* status);
    HRESULT DeleteGoogleEvent(CSyncObj& record, DWORD* status);
    // PUT of the whole event with "showdeleted": an event cancelled on Google comes back with the
    // local version. Not found on Google: 0x80040503, the record turned into an addition.
    HRESULT RestoreGoogleEvent(CSyncObj& record, DWORD* status);
    // A local change of an event deleted on Google, as "GSRC" and "GSDC" say: restored on Google,
    // deleted locally, or added to Google as a new event.
    HRESULT SaveOverDeletion(CSyncObj& record);
    HRESULT GetGoogleSequence(CSyncObj& record, int& sequence, DWORD* status);
    // The occurrence's resource "<id>_<suffix>": written with its own values, or deleted (a resource
    // already deleted on Google counts as done).
    HRESULT UpdateGoogleInstance(CSyncObj& record, CEventInstance& occurrence, DWORD* status);
    HRESULT DeleteGoogleInstance(CSyncObj& record, CEventInstance& occurrence, DWORD* status);
    HRESULT BuildInstanceBody(CSyncObj& record, CEventInstance& occurrence, CStringA& body);
    // "%Y%m%d" of an all-day series, else the UTC start "%Y%m%dT%H%M%SZ"; false without a series.
    bool InstanceSuffix(const CSyncObj& record, const CEventInstance& occurrence, CStringA& suffix);
    // The stored occurrences of a recurring event that changed since Google had them: deleted ones
    // deleted there, the others written. Stops at the first failure other than 0x80040503.
    HRESULT SaveGoogleExceptions(CSyncObj& record, DWORD* status);
    // After a write of a recurring event: flag 0x2 set when Google's "start" differs from the local one.
    void CheckStartChanged(CSyncObj& record, const CEventInstance* occurrence, const void* resource);

    void SetDefaultReminders(const CReminderSpanArray& spans);
    const CReminderSpanArray& GetDefaultReminders() const { return defaultReminders; }
    // Sets the event's reminder to the spans (cut to the pattern's shortest gap); leaves an event whose
    // last occurrence ended more than 7 days ago alone.
    void ApplyReminders(CSyncObj& record, BOOL on, const CReminderSpanArray& spans);
    // Gives the first series a stored exception, made from its own series values, at every instance
    // date where the second has one and the first has none, so that both series hold the same dates.
    // Only for two series of the same times and pattern (else nothing is added). 1 when any was added;
    // 0 otherwise, also (logged) when either event does not recur.
    HRESULT MergeExceptionDates(CBaseObj& first, const CBaseObj& second) override;
    // The sets "GSRR" lets through: "popup", "email", "sms" by their bits.
    bool AcceptsMethod(const char* method) const;
    // Reads the element's {"method", "minutes"} into an ascending list without duplicates.
    void AddReminderElement(const void* element, CReminderSpanArray& spans) const;

    // Adds the categories of a comma-separated list that the session's category list knows.
    void AddCategoriesByName(CEventObj& event, const CString& names);

    // Sets computerTimeZone; false only when the computer's zone cannot be read.
    bool DetectComputerTimeZone();
    const CTimeZoneInfoStorage& Zones();

    int GSBN = 0;
    int GSDR = 1;
    int GSRF = 1;
    int GSCC = 0;
    int GSDU = 0;
    int GSTR = 1;
    int GSTO = 1;
    int remindersRead = 0x111;
    int remindersWritten = 1;
    int wholeObjects = 0;
    CString computerTimeZone;
    CString calendarTimeZone;
    TIME_ZONE_INFORMATION calendarZone{};
    CReminderSpanArray defaultReminders;
    // 1 owner, 2 writer, 3 reader, 4 free/busy reader; 0 before the first page.
    int accessCode = 0;
    // The session's categories (not owned); null reads no categories.
    CCategoryMan* categories = nullptr;

private:
    // The events address with its first-page query.
    CStringA FirstPageUrl(bool incremental) const;
    HRESULT ReadServerTime(const CStringA& dateText, FILETIME& serverTime);
    // One GET whose answer must be JSON: failures through HandleRequestError, 0x8004070f for another body.
    HRESULT GetJson(const CStringA& url, CParserJSON& parser, const void*& root, int& httpStatus);
    HRESULT ReadPage(const void* root, const FILETIME& serverTime, FILETIME& newMark);
    // "owner" and "writer" write; "reader" and "freeBusyReader" only read; anything else is 0x80040717.
    HRESULT ClassifyRole(const CString& role);
    // One item of the incremental check against the local record of its event (or series).
    HRESULT CheckListedItem(const void* item, int& fullLoadNeeded);
    // The calendar's "updated" into the next time mark (see NextTimeMark).
    HRESULT ReadCalendarMark(const void* root, const FILETIME& serverTime, FILETIME& newMark);
    HRESULT ReadItems(const void* items);
    // "start" and "end" of a resource in local time (dates as they are), with their zones.
    struct ResourceTime {
        COleDateTime date;
        bool dateOnly = false;
        TIME_ZONE_INFORMATION zone{};
    };
    HRESULT ReadResourceTimes(const void* resource, ResourceTime (&values)[2]);
    HRESULT ReadTimes(CSyncObj& record, CEventObj& event, const void* resource);
    // The parsed RRULE into the event's pattern, its first occurrence placed.
    HRESULT ApplyRule(CSyncObj& record, CEventObj& event, icalcomponent* component, const CStringA& line,
                      const void* resource);
    void LogResource(const void* resource) const;
    // One write request with the JSON body rule; failures go through HandleRequestError when asked.
    HRESULT Send(const char* verb, const CStringA& url, const CStringA& json, CSyncObj& record, CStringA& response,
                 CStringA& dateText, DWORD& status, bool handleErrors);
    HRESULT PutWholeEvent(CSyncObj& record, bool restore, DWORD* status);
    // The answer of an insert or update into the record.
    HRESULT ReadBack(CSyncObj& record, const CStringA& response, bool insert);
    // A record without item for an event Google listed but that could not be read.
    void KeepUnreadable(const CString& id);

    const CTimeZoneInfoStorage* m_zones = nullptr;
    // Series of this load that could not be read: their occurrences are skipped.
    std::set<std::u16string> m_failedSeries;
};
