// CSyncManGoogleEvents: the session manager of one local calendar against one Google calendar. It
// reads both sides' changed events into its two record lists, decides per pair what happens to the
// Google event, the local event and the stored binding row, and lets the two storages carry that
// out: Google first, then the database in one transaction. After sending, a full run reads Google
// once more and takes what changed there meanwhile, Google winning.
//
// The manager is also the Google storage's session host: the storage adds its records, finds the
// local partners of listed events, reports errors and stores a renewed account record through it.
// While the Google step runs, the host's record list is the local list, whose records carry the
// planned Google actions; otherwise it is the Google list.
//
// The session and the per-record decisions: CSyncManGoogleEvents.cpp and
// CSyncManGoogleEventsRecords.cpp; the content test and the merging of two versions of an event:
// CSyncManGoogleEventsMerge.cpp.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncManGoogle.h"
#include "sync/LibraryExport.h"

class CEventInstance;
class CEventObj;
class CSyncStorageGoogleEvents;

namespace syncevents {
// recordFlags[0], the Google write hints the manager plans.
constexpr int kHintAllOccurrences = 0x20000;
constexpr int kHintSeriesUnchanged = 0x40000;
constexpr int kHintPartialSave = 0x200000;
// CompareEvents bits.
constexpr int kSameCore = 1;
constexpr int kSameReminders = 2;
constexpr int kSameExceptions = 4;
// The longest reminder span the event writing sends: 28 days.
constexpr int kLongestReminderMinutes = 40320;
} // namespace syncevents

class QRVN_SYNC_EXPORT CSyncManGoogleEvents : public CSyncManGoogle {
public:
    // Takes ownership of both storages and becomes the Google storage's session host.
    CSyncManGoogleEvents(HWND parentWindow, CSyncStorageDatabase* databaseStorage,
                         CSyncStorageGoogleEvents* googleStorage, CCategoryMan* categories);
    ~CSyncManGoogleEvents() override;

    // ---- The session ----
    HRESULT SyncEvents(CSyncCounters& local, CSyncCounters& remote) override;
    HRESULT ResyncEvents(CSyncCounters& local, CSyncCounters& remote) override;
    HRESULT PrepareKind(int kind) override;
    HRESULT ApplyGoogleChanges(CSyncCounters& counters) override;
    // Appends a Google record; of two records of one id the cancelled one named "CANCELLED" is dropped.
    HRESULT AddRecord(CSyncObj* record) override;

    // ---- One record ----
    HRESULT SyncRecordTwoWay(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                             CSyncObj& record) override;
    HRESULT SyncRecordOneWayFromGoogle(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                                       CSyncObj& record) override;
    HRESULT ResyncRecord(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                         CSyncObj& record) override;
    HRESULT BindRestRecords(int kind) override;

    // ---- Content test and merging ----
    int UpdateRecordState(CSyncObj* local, CSyncObj* remote) override;
    // 0 different, else the CompareEvents bits; 0 for a partial Google record.
    int CompareItems(CSyncObj& local, CSyncObj& remote) override;
    // 0 the local version stands and goes to Google; 1 Google's version was taken; 2 both (the local
    // series took Google's exceptions and still goes to Google); 3 equal.
    HRESULT MergeRecord(CSyncObj& local, CSyncObj& remote) override;
    // Google's version into the local event; 1, or the non-zero answer of MergeExceptions.
    int UpdateLocalEvent(CSyncObj& local, CSyncObj& remote, bool exceptionsOnly);
    // Google's exceptions into the local series: 0 nothing (or an error), 1 merged, 2 the local side
    // holds exception changes Google lacks. timeTest: the later change wins; removeMissing: local
    // exceptions Google has none for are dropped.
    int MergeExceptions(CEventObj& local, const CEventObj& google, bool timeTest, bool removeMissing);
    void CopyException(const CEventInstance& google, CEventInstance& local, const CEventObj& series);
    // 0 differ; else 1 + 2 (same reminders) + 4 (exceptions agree).
    int CompareEvents(CSyncObj& local, CSyncObj& remote);
    bool ExceptionsEqual(const CEventObj& a, const CEventInstance& y, const CEventObj& b, const CEventInstance& x);
    static bool PatternsEqual(const CEventObj& a, const CEventObj& b);
    static bool IsFixedDayPattern(const CEventObj& b, const COleDateTime& date);
    int EventsDiffer(const CEventObj& a, const CEventObj& b);
    int ExceptionListsDiffer(const CEventObj& a, const CEventObj& b);
    // Trims " \t\r\n" from both ends of the names and locations (the event's and its exceptions').
    static void NormalizeEventTexts(CEventObj& event);
    // The text without " \t\r\n" at its ends, as the content test compares names and locations.
    static CString TrimEventText(const CString& text);

    // The bind flag: when clear, Google events are never bound to unbound local events by content.
    int bindByContent = 1;

private:
    CSyncStorageGoogleEvents* GoogleEvents() const;
    // The local records of the Google records' bound events that the database read will not report
    // (unchanged locally), so that a change on Google finds its local partner.
    HRESULT AddBoundPartners();
    HRESULT LoadItemIfMissing(CDbDataBase* db, CDbTransaction* tr, const CString& user, CSyncObj& record);
    // Reloads a partial Google record; logs a failure with the status, the GUID and the Google id.
    HRESULT ReloadPartial(CSyncObj& remote, int level, int sourceLine);
    // The reload of a partial Google record before the local event takes Google's version: an event
    // Google no longer has leaves the local one unwritten; one deleted there is deleted locally and
    // the pair is finished.
    HRESULT ReloadBeforeBinding(CSyncObj& local, CSyncObj& remote, bool& finished);
    void MarkHandled(CSyncObj& record) { record.stateFlags |= syncstate::kHandled; }
    static bool IsPartial(const CSyncObj& record) { return (record.stateFlags & syncstate::kStandAloneOccurrence) != 0; }
    static CEventObj* EventOf(const CSyncObj& record);
    static void PlanUpdate(BYTE& action);
    static void HintWholeSeries(CSyncObj& record);
    // The Google side's modification time of its event in local time, as the local event's.
    static FILETIME GoogleModifiedLocal(const CEventObj& event);
    int RecurrenceChecksum(const CEventObj& event) const;
    int ReminderChecksum(const CEventObj& event) const;
    // The Google event's reminders into the local event (the 28-day rule).
    void TakeReminders(CEventObj& local, const CEventObj& google) const;
    // Whether the plain texts of two descriptions are equal; false (logged) when one cannot be converted.
    static bool SameDescription(const CStringA& rtfA, const CString& textA, const CStringA& rtfB,
                                const CString& textB);
};
