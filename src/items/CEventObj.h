// CEventObj: the calendar event (kind 3), a single event or a recurring series. Beside the item base
// it carries a start, a duration, the zones of its start and end, priority, status, show-time-as and
// location, a recurrence pattern (CBaseRecurrenceImpl), a reminder (CBaseAlarmImpl) and, for a
// series, its stored exceptions (CEventInstance) sorted by instance date.
//
// Time frames: the start, the end and the exceptions' starts are local time; the pattern and every
// instance date are in the local time of the event's own start zone, so that a series keeps its
// wall-clock time in its zone when the computer's zone or daylight saving changes. Timed events
// convert between the two (EventTimes.h); all-day events do not, except where an operation below
// says so.
//
// The operations live in several files: data, copies and conversions (CEventObj.cpp), byte-stream
// forms (CEventObjStream.cpp), the exception list (CEventObjExceptions.cpp), occurrences in a range
// and the visible-occurrence walks (CEventObjOccurrences.cpp) and reminders (CEventObjReminders.cpp).
// Every walk over occurrences is bounded by its range, the series end, the sentinel dates
// 1601-01-01 / 4001-01-01 or a step count, and ends where a pattern step does not move forward.
#pragma once

#include "items/CBaseAlarmImpl.h"
#include "items/CBaseObj.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CEventInstance.h"
#include "items/COccurrenceStartIndex.h"
#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"
#include "items/EventTimes.h"
#include "items/ItemDates.h"
#include "platform/dates/TimeZones.h"

class CEnumVInstancesInfo;

// Show-time-as values of events and occurrences (FLAG_SHOWTIMEAS).
namespace showtimeas {
constexpr BYTE kFree = 1;
constexpr BYTE kTentative = 2;
constexpr BYTE kBusy = 3;
constexpr BYTE kOutOfOffice = 4;
} // namespace showtimeas

// Byte-stream formats of events; the synchronization compares their CRC-32 values to tell which
// part of an event changed, and CBaseObj::ComputeCrc uses the whole-event form.
namespace eventstream {
constexpr int kGeneral = 101;
constexpr int kTimeAndRecurrence = 102;
constexpr int kReminder = 103;
constexpr int kException = 104; // CEventInstance
constexpr int kWholeEvent = 105;
} // namespace eventstream

// "Free", "Tentative", "Busy", "Out of Office"; empty for any other value.
QRVN_ITEMS_EXPORT CString GetShowTimeAsText(int showTimeAs);

// The computer's zone with the id (its key in the zone list) and display name of its entry there;
// both texts stay empty when the list is not loaded or has no such entry.
QRVN_ITEMS_EXPORT EventZone GetCurrentZoneEntry();

// One occurrence as the visible-occurrence walks see it: its instance date (null: no occurrence yet,
// the walk starts from the date given) and its stored exception, when it has one.
struct QRVN_ITEMS_EXPORT COccurrenceCursor {
    COleDateTime instanceDate = itemdates::Null();
    CEventInstance* exception = nullptr;

    static COleDateTime NullDate() { return itemdates::Null(); }
};

// Modes of CEventObj::FindNextReminder.
namespace remindermode {
constexpr int kDueOnly = 0;     // only a reminder due at the date
constexpr int kDueOrNext = 1;   // a due reminder, else the next one
constexpr int kNextUpcoming = 2; // the first reminder at or after the date
} // namespace remindermode

class QRVN_ITEMS_EXPORT CEventObj : public CBaseObj, public CBaseRecurrenceImpl, public CBaseAlarmImpl {
public:
    // Priority 3, status 0, busy, timed, start and duration 0.0, zero zones, no pattern, no reminder.
    CEventObj();
    explicit CEventObj(int uid);
    CEventObj(const CEventObj& other);
    CEventObj& operator=(const CEventObj&) = delete; // use Copy
    ~CEventObj() override;

    // ---- Virtual operations of the item ----

    // Takes over what the change says was edited in the changed copy, and the copy's changed
    // exceptions. 1.
    BOOL ApplyUpdate(const CItemChangeRecord& change) override;
    CEventObj* AsEvent() override { return this; }
    BOOL IsReminderSet() const override { return IsReminderOn(); }
    // State flag kRecurring (a pattern is set); answers for the recurrence part too.
    BOOL IsRecurring() const override;
    // Formats 101, 102, 103 and 105 (eventstream); any other format writes nothing.
    void WriteToStream(CByteStream& stream, int format) const override;
    CBaseRecurrenceImpl* GetRecurrence() override { return this; }
    CBaseAlarmImpl* GetAlarm() override { return this; }
    CBaseObj* Clone() const override;
    // Copies only from another event (an occurrence object counts as one).
    BOOL CopyFrom(const CBaseObj& item) override;
    // From an event: a new copy, or (instance date given, not the whole series) that one occurrence
    // as a single event. From a contact, note or task: an all-day event of the item's date (today
    // without one) in the computer's zone.
    BOOL ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries) override;

    // A series answers a zero date; an occurrence object its instance date.
    virtual COleDateTime GetInstanceDate() const;
    // Whole years from the pattern start to the date, for a series that counts age; -1 otherwise,
    // and -1 for an occurrence moved off its day by the given exception.
    virtual int GetAge(const COleDateTime& date, const CEventInstance* exception) const;
    // See CEventObjReminders.cpp: the next reminder from the date in the given mode (remindermode).
    virtual bool FindNextReminder(int mode, const COleDateTime& date, COleDateTime& instanceDate,
                                  COleDateTime& reminderTime) const;

    // ---- Recurrence part ----

    // Marks the event recurring, stores the pattern and deletes every stored exception.
    void SetRecurrence(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth, WORD occurrenceCount,
                       const COleDateTime& start, const COleDateTime& end) override;
    // Not recurring, not snoozed, no pattern (the end stays), no stored exceptions. 0.
    HRESULT ClearRecurrence() override;
    // The pattern counts age (birthdays); for an occurrence object its own load flag says.
    virtual bool CountsAge() const;

    // ---- Data ----

    // Every part: base, pattern, reminder, times, zones, texts, and copies of the exceptions.
    void Copy(const CEventObj& other);

    // The times and zones as one value (the start local time).
    const EventTimes& GetTimes() const { return m_times; }
    BOOL IsAllDay() const { return m_times.allDay; }
    COleDateTime GetStart() const { return m_times.start; }
    COleDateTimeSpan GetDuration() const { return m_times.duration; }
    COleDateTime GetEndTime() const { return m_times.GetEnd(); }
    // Stores all-day and start, duration = end - start; no checks.
    void SetStartEnd(BOOL allDay, const COleDateTime& start, const COleDateTime& end);
    // The validating setter: valid dates, end not before start; an all-day event covers whole days
    // from midnight to midnight; a series needs both zones with a standard name (copied), an
    // occurrence object takes no zone (it keeps its series'). Refusals are logged; false, unchanged.
    bool SetTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                  const TIME_ZONE_INFORMATION* startZone, const TIME_ZONE_INFORMATION* endZone,
                  const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                  const CString& endZoneName);
    // The same with the times, zones and zone texts as one value (an occurrence object, which takes
    // no zone of its own, refuses it).
    bool SetTimes(const EventTimes& times);

    const TIME_ZONE_INFORMATION& GetStartZone() const { return m_times.startZone.record; }
    const TIME_ZONE_INFORMATION& GetEndZone() const { return m_times.endZone.record; }
    // Readers store the zone records as the database holds them.
    void SetZones(const TIME_ZONE_INFORMATION& startZone, const TIME_ZONE_INFORMATION& endZone);
    void SetZoneTexts(const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                      const CString& endZoneName);
    const CString& GetStartZoneId() const { return m_times.startZone.id; }
    const CString& GetEndZoneId() const { return m_times.endZone.id; }
    // The stored zone name; when it is empty and fallback is set, the standard name of the record.
    CString GetStartZoneName(BOOL fallback) const;
    CString GetEndZoneName(BOOL fallback) const;

    BYTE GetPriority() const { return m_values.priority; }
    void SetPriority(int priority); // 1..5, else 3
    BYTE GetStatus() const { return m_values.status; }
    void SetStatus(int status) { m_values.status = ClampEventStatus(status); } // readers: 0..3, else 0
    BYTE GetShowTimeAs() const { return m_values.showTimeAs; }
    void SetShowTimeAs(BYTE showTimeAs) { m_values.showTimeAs = showTimeAs; }
    const CString& GetLocation() const { return m_values.location; }
    void SetLocation(const CString& location); // first 250 characters
    const FILETIME& GetEventModified() const { return m_values.eventModified; }
    void SetEventModified(const FILETIME& modified) { m_values.eventModified = modified; }

    // The occurrence's value: the exception's when it overrides the value, else the series'.
    CString GetOccurrenceName(const CEventInstance* exception) const;
    CString GetOccurrenceLocation(const CEventInstance* exception) const;
    CStringA GetOccurrenceNotesRtf(const CEventInstance* exception) const;
    CString GetOccurrenceNotesText(const CEventInstance* exception) const;
    BYTE GetOccurrencePriority(const CEventInstance* exception) const;
    BYTE GetOccurrenceShowTimeAs(const CEventInstance* exception) const;

    // For a recurring event: the pattern in words ("effective" with details); with details also the
    // times in the start zone ("from %s to %s", timed events), the start zone's name when it is not
    // the computer's zone, and a full stop. Empty for a single event.
    CString GetTimeZoneText(BOOL details) const;
    // The series' attachments not removed, corrected by the exception's own records (+1 each one not
    // removed or hidden, -1 each series attachment it hides).
    int GetAttachmentCountWith(const CEventInstance* exception) const;

    // ---- Stored exceptions (CEventObjExceptions.cpp) ----

    int GetExceptionCount() const { return m_exceptions.GetSize(); }
    // The exception at the index; null outside the list.
    CEventInstance* GetExceptionAt(int index) const;
    // The exception of the instance date (half a second tolerance), with its index; null when none.
    CEventInstance* FindException(const COleDateTime& instanceDate, int* index = nullptr) const;
    // The exception of the date; with create, a new one filled from the series when there is none
    // (null when it cannot be filled).
    CEventInstance* GetException(const COleDateTime& instanceDate, BOOL create);
    // Inserts a copy behind the exceptions of the same or an earlier date. The index, or -1 when
    // memory runs out (logged).
    int InsertException(const CEventInstance& exception);
    // Removes (deletes) the exception of the date; false when there is none.
    bool RemoveException(const COleDateTime& instanceDate);
    void RemoveAllExceptions()
    {
        m_exceptions.DeleteAll();
        COccurrenceStartIndex::NoteChange();
    }
    // Drops the exceptions marked for removal (exceptionchange::kMarkedForRemoval).
    void DropMarkedExceptions();
    // Fills an exception with the times, zones, priority and show-time-as the series gives the
    // occurrence of the date. False (exception unchanged) when the zone conversion fails or the
    // times are refused.
    bool CalcOccurrenceTimes(CEventInstance& exception, const COleDateTime& instanceDate) const;
    // Deletes one occurrence: 1 done; 0 refused because no occurrence would be left (nothing
    // changed); -1 when no exception could be made (logged).
    int DeleteOccurrence(const COleDateTime& instanceDate);
    // Ends the series on the day before the occurrence date (the occurrences from it on are cut
    // off); false when no occurrence would be left before it.
    bool EndSeriesBefore(const COleDateTime& occurrenceDate);
    // After a pattern change: removes the exceptions that are no longer occurrences and duplicates.
    // The number removed.
    int RemoveStaleExceptions();
    // Whether any occurrence overlaps [from, to] (to widened by a day below the upper sentinel).
    bool HasOccurrenceInRange(const COleDateTime& from, const COleDateTime& to);
    // Whether the occurrence at the date, or the next one not deleted, falls at or before the limit.
    bool HasOccurrenceUpTo(const COleDateTime& date, const COleDateTime& limit) const;

    // ---- Occurrences (CEventObjOccurrences.cpp) ----

    // One step of a filtering pass (the cursor, CEnumVInstancesInfo.h): the next occurrence in the
    // cursor's range that the cursor's search lets pass, or the event itself once for an event that
    // does not recur. True with the cursor standing on it; false when there is none left.
    virtual BOOL MatchesFilter(CEnumVInstancesInfo& cursor);

    // Local start and end of the occurrence of the instance date (its exception's, or the instance
    // date converted from the start zone, all-day events too). A single event gives its own times.
    // False when the zone conversion fails.
    bool GetOccurrenceTimes(const COleDateTime& instanceDate, COleDateTime& start, COleDateTime& end) const;
    // The next (previous) occurrence in the order the user sees them, by real start: moved
    // occurrences where they now lie, deleted ones not at all. The date and the cursor are in the
    // start zone's time (an instance date); a cursor with a null date starts from the date.
    bool GetNextVisibleOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const;
    bool GetPreviousVisibleOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const;
    // The occurrence still running at the local date, else the next one.
    bool GetRunningOrNextOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const;
    // The first occurrence after the date that is not deleted.
    bool GetNextUndeletedOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const;

    // ---- Reminders (CEventObjReminders.cpp) ----

    // When the reminder of an occurrence starting at the local time falls, given the reminders
    // already shown (the latest reminder time) and now.
    COleDateTime GetReminderTime(const COleDateTime& occurrenceStart, const COleDateTime& now) const;
    // The snoozed reminder, else the next due or coming one (FindNextReminder, kDueOrNext).
    bool ComputeNextReminder(const COleDateTime& date, COleDateTime& instanceDate, COleDateTime& reminderTime) const;
    // Stores ComputeNextReminder's answer as the real reminder time and instance date (both 0 when
    // there is none, false).
    bool SetNextReminderFrom(const COleDateTime& date);

protected:
    // For the occurrence object, which passes its own kind.
    CEventObj(int kind, int uid);

    // The single-item overlap test of MatchesFilter (a single event, an occurrence object).
    BOOL MatchesAsSingleItem(CEnumVInstancesInfo& cursor, const COleDateTime& start, const COleDateTime& end,
                             const COleDateTime& currentDate);

    // The event's own values beside its times. Copy assigns the whole struct, so a value added here
    // is copied without more ado.
    struct Values {
        BYTE priority = kDefaultPriority; // 1..5
        BYTE status = 0;                  // 0..3
        BYTE showTimeAs = showtimeas::kBusy;
        CString location;                 // SZ_LOCATION, at most 250 characters
        FILETIME eventModified{};         // DT_MODIFIED_E, local time
    };

    EventTimes m_times; // ALLDAY, DT_START (local), DT_END, the zones and their texts
    Values m_values;
    COwningPtrArray<CEventInstance> m_exceptions; // sorted by instance date

private:
    COccurrenceStartIndex m_startIndex; // the exceptions by local start, for the visible-occurrence walks

    bool ConvertFromEvent(CEventObj& source, const COleDateTime& instanceDate, BOOL wholeSeries);
    void TakeOccurrenceValues(const CEventInstance& exception);
    void ApplyExceptionChange(const CEventInstance& changed, const CEventObj& copy, DWORD fieldMask,
                              DWORD changeFlags);
    // Inserts an exception the list takes over; the index.
    int InsertOwnedException(CEventInstance* exception);
    void RemoveExceptionAt(int index);

    // Occurrence helpers (CEventObjOccurrences.cpp).
    BOOL MatchesRecurringSeries(CEnumVInstancesInfo& cursor);
    BOOL MatchesInSeriesPass(CEnumVInstancesInfo& cursor);
    BOOL MatchesInExceptionPass(CEnumVInstancesInfo& cursor);
    // An exception's start in the start zone's time (timed events); false when conversion fails.
    bool ExceptionStartInZoneTime(const CEventInstance& exception, COleDateTime& start) const;
    // The visible-occurrence walks of an event that does not recur.
    bool SingleEventAsOccurrence(const COleDateTime& date, COccurrenceCursor& cursor, bool next) const;
    // Where a visible-occurrence walk of a series starts: the date given (the cursor has none), else the
    // cursor's occurrence, by its zone-time start when it is moved.
    struct WalkStart {
        bool fromDate = true;
        const CEventInstance* onException = nullptr;
        COleDateTime reference;
    };
    // False when the start of the cursor's moved occurrence cannot be converted.
    bool StartVisibleWalk(const COleDateTime& date, const COccurrenceCursor& cursor, WalkStart& walk) const;
    // The moved occurrence a walk lands on: of the undeleted exceptions other than the one the walk stands
    // on that `accept` takes by their zone-time start, the first in the order the user sees from the
    // reference on (the last before it when `latest`), with its zone-time start in bestStart; null when there
    // is none. The exceptions are looked up by their local start near the reference (m_startIndex).
    template <class Accept>
    const CEventInstance* PickMovedOccurrence(const CEventInstance* onException, const COleDateTime& reference,
                                              bool latest, Accept accept, COleDateTime& bestStart) const;
    // The local start of an occurrence the walks found (exception's, or the instance date converted
    // unless all-day); false when conversion fails.
    bool VisibleOccurrenceStart(const COccurrenceCursor& cursor, COleDateTime& start) const;
    // A local date in the start zone's time for a timed series (unchanged when it cannot be).
    COleDateTime LocalToSeriesTime(const COleDateTime& local) const;
    // Whether the occurrence at the date comes after the series' end.
    bool IsAfterSeriesEnd(const COleDateTime& occurrence) const { return HasEnd() && m_end < occurrence; }

    // Reminder helpers (CEventObjReminders.cpp).
    bool WalkRemindersBack(const COleDateTime& date, COccurrenceCursor from, bool haveKept,
                           const COleDateTime& keptInstance, const COleDateTime& keptTime,
                           COleDateTime& instanceDate, COleDateTime& reminderTime) const;
};
