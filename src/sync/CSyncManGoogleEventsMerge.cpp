// The content test of a local event against its Google version, the conflict rule, taking Google's
// version into the local event, and the merging of the stored exceptions of two series.
//
// Modification times are local file times on both sides (Google's "updated" is read into the local
// time of its instant); the storages' time marks are UTC.
#include "sync/CSyncManGoogleEvents.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CEventObj.h"
#include "richtext/RichTextConversion.h"
#include "core/text/StringConversions.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/SyncChecksums.h"
#include "sync/SyncLog.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Half a second as a fraction of a day, 0.5 / 86400, since COleDateTime and COleDateTimeSpan count
// in days. It is both the tolerance of the date tests and the rounding aid of the minute
// conversions.
constexpr double kMergeHalfSecond = 5.787037037037037e-6;
// The event's texts were trimmed for the content test.
constexpr DWORD kTextsNormalized = 0x8000000;

uint64_t MergeTicks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// Two invalid dates match when their status agrees, so null equals null but not an error value,
// and a valid date does not match an invalid one. Valid dates match when less than half a second
// apart, which absorbs the rounding of the day fraction.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    const bool aValid = a.GetStatus() == COleDateTime::valid;
    const bool bValid = b.GetStatus() == COleDateTime::valid;
    if (aValid != bValid)
        return false;
    if (!aValid)
        return a.GetStatus() == b.GetStatus();
    return std::fabs(double(a) - double(b)) < kMergeHalfSecond;
}

bool SameSpan(const COleDateTimeSpan& a, const COleDateTimeSpan& b)
{
    return std::fabs(double(a) - double(b)) < kMergeHalfSecond;
}

// Whole minutes of a reminder span, half a second away from zero, capped at 28 days.
int CappedMinutes(const COleDateTimeSpan& span)
{
    const double days = double(span);
    // The half second keeps the cast below from losing a minute: 15 minutes are 15 / 1440 days,
    // which may multiply back to 14.9999 and would be cut to 14. With the addition it is 15.008
    // and gives 15.
    const double rounded = days + (days < 0 ? -kMergeHalfSecond : kMergeHalfSecond);
    const int minutes = int(rounded * 1440.0);
    // The cap is one-sided: a local span of 35 days (50400 minutes) becomes 28 days (40320) and so
    // matches what Google can hold of it, while shorter and negative spans pass unchanged.
    return std::min(minutes, syncevents::kLongestReminderMinutes);
}

// The same rounding without the cap. TakeReminders needs the true length to recognise local
// reminders of 28 days or longer.
int SpanMinutes(const COleDateTimeSpan& span)
{
    const double days = double(span);
    return int((days + (days < 0 ? -kMergeHalfSecond : kMergeHalfSecond)) * 1440.0);
}

// A difference in show-time-as counts only towards free: Google knows only free and busy.
bool SameShowTimeAs(BYTE local, BYTE google)
{
    if (google == showtimeas::kFree)
        return local == showtimeas::kFree;
    return local != showtimeas::kFree;
}

CString Trimmed(const CString& text)
{
    std::u16string value = text.GetString();
    const char16_t* blanks = u" \t\r\n";
    // An empty or all-blank text has no first character and comes back empty; without that exit
    // the substr below would start at npos and throw.
    const size_t first = value.find_first_not_of(blanks);
    if (first == std::u16string::npos)
        return CString();
    value = value.substr(first, value.find_last_not_of(blanks) - first + 1);
    return CString(value.c_str());
}

// Reduces a description to plain text for comparison. The RTF form wins when there is one;
// otherwise the text goes through the same converter as UTF-8, so both forms end up comparable.
// Returns false when the conversion fails; two empty sources count as success with an empty
// result.
bool PlainText(const CStringA& rtf, const CString& text, CStringA& plain)
{
    plain.Empty();
    if (rtf.IsEmpty() && text.IsEmpty())
        return true;
    const CStringA source = rtf.IsEmpty() ? WideToUtf8(text.GetString()) : rtf;
    return RtfToPlainText(source.GetString(), plain, true);
}

CSyncExtraInfo* ExtraOf(const CEventInstance& exception)
{
    return dynamic_cast<CSyncExtraInfo*>(exception.GetExtension());
}

// The last occurrence of the series on or before its end date (null without one).
COleDateTime LastOccurrence(const CEventObj& event)
{
    COleDateTime last = itemdates::Null();
    COleDateTime occurrence = event.GetNextOccurrence(event.GetStartDate());
    // Walks the pattern and remembers the last date not past the end. The step limit bounds the
    // walk, and a next date that does not lie after the current one ends it, so a pattern that
    // stops advancing cannot keep it running.
    for (int steps = 0; occurrence.GetStatus() == COleDateTime::valid && steps < 100000; ++steps) {
        if (event.GetEndDate() < occurrence)
            break;
        last = occurrence;
        const COleDateTime next = event.GetNextByPattern(occurrence);
        if (!(next > occurrence))
            break;
        occurrence = next;
    }
    return last;
}

} // namespace

FILETIME CSyncManGoogleEvents::GoogleModifiedLocal(const CEventObj& event)
{
    // Google's "updated" was read into the local file time of its instant.
    return event.GetModified();
}

// Covers the time and recurrence part of the event. MergeRecord compares the result for Google's
// event with the stored partChecksums[1] to learn whether Google's pattern is still the one on
// record.
int CSyncManGoogleEvents::RecurrenceChecksum(const CEventObj& event) const
{
    return int(ComputeStreamChecksum(event, eventstream::kTimeAndRecurrence));
}

int CSyncManGoogleEvents::ReminderChecksum(const CEventObj& event) const
{
    return int(ComputeStreamChecksum(event, eventstream::kReminder));
}

// Compares the readable text, so RTF formatting alone is not a difference. If either side cannot
// be converted, an error is logged and the answer is "different": the description is then treated
// as changed rather than a change being overlooked.
bool CSyncManGoogleEvents::SameDescription(const CStringA& rtfA, const CString& textA, const CStringA& rtfB,
                                           const CString& textB)
{
    CStringA a, b;
    if (!PlainText(rtfA, textA, a) || !PlainText(rtfB, textB, b)) {
        SYNC_LOG_ERROR(QRVN_E_ITEMS_REFUSED, CString());
        return false;
    }
    return a == b;
}

// ---- The conflict rule ----

HRESULT CSyncManGoogleEvents::MergeRecord(CSyncObj& local, CSyncObj& remote)
{
    // Settles an event whose two versions may both have changed. The answer tells SyncRecordTwoWay
    // what to write: 0 sends the local event to Google, 1 saves the local event, 2 does both and 3
    // stores the sync data alone. If either record has no event the answer is 0.
    CEventObj* mine = EventOf(local);
    CEventObj* theirs = EventOf(remote);
    if (!mine || !theirs)
        return 0;
    const bool partial = IsPartial(remote);
    const bool full = CSyncManBase::IsFullSyncRequired();
    if (!partial)
        local.remoteChangeTime = remote.remoteChangeTime;

    // changedHere and whole select the path below. Both set is a real conflict, changedHere alone
    // means Google reports just exceptions, whole alone takes Google's version, and neither leaves
    // a merge of exceptions.
    int changedHere = 0;
    bool decided = false;
    if (mine->IsRecurring()) {
        // With this hint set and just exceptions coming from Google, the series itself does not
        // count as changed here, so the exceptions of both sides can be merged date by date.
        if ((local.recordFlags[0] & syncevents::kHintSeriesUnchanged) && partial && theirs->IsRecurring()) {
            changedHere = 0;
            decided = true;
        } else if (local.recordFlags[0] & syncevents::kHintSeriesUnchanged) {
            changedHere = 1;
            decided = true;
        }
    }
    if (!decided)
        changedHere = full || local.localState == syncstate::kChanged ||
                              (mine->IsRecurring() && local.localState == syncstate::kNew)
                          ? 1
                          : 0;
    // Tells whether Google's entire event has to be weighed. A partial record for a local series
    // does not need that while its exceptions fall on dates of the local pattern; a single date
    // off the pattern shows that the two patterns no longer agree.
    int whole = 1;
    if (partial && mine->IsRecurring()) {
        whole = 0;
        for (int i = 0; i < theirs->GetExceptionCount(); ++i) {
            if (!mine->IsOccurrenceDate(theirs->GetExceptionAt(i)->GetInstanceDate())) {
                whole = 1;
                break;
            }
        }
    }

    // Reads the entire event first if just a part came, since a partial record holds too little to
    // overwrite the local one. A failed read answers 0 before the local event is touched.
    auto takeGoogle = [&]() -> HRESULT {
        if (partial && ReloadPartial(remote, 3, __LINE__) != 0)
            return 0;
        theirs = EventOf(remote);
        if (!theirs)
            return 0;
        // An equal pattern checksum means the stored local exceptions still fall on valid dates
        // and can be merged; with a different pattern their dates may not exist any more, and they
        // are replaced.
        const bool exceptionsOnly = local.localState != syncstate::kDeleted && mine->IsRecurring() &&
                                    theirs->IsRecurring() && local.partChecksums[1] == RecurrenceChecksum(*theirs);
        return UpdateLocalEvent(local, remote, exceptionsOnly);
    };

    if (changedHere && whole) {
        if (CompareEvents(local, remote) == syncman::kItemsEqual) {
            if (MergeTicks(local.remoteChangeTime) != MergeTicks(remote.remoteChangeTime)) {
                local.remoteChangeTime = remote.remoteChangeTime;
                PlanUpdate(local.syncDataAction);
            }
            return 3;
        }
        bool googleWins = false;
        // Under this policy equal times keep the local version, because Google has to be strictly
        // later. Policy 1 leaves googleWins false, so the local version wins, and a value outside
        // the three handled ones answers 0.
        if (conflictPolicy == syncman::kLaterWins)
            googleWins = MergeTicks(mine->GetModified()) < MergeTicks(GoogleModifiedLocal(*theirs));
        else if (conflictPolicy == syncman::kGoogleWins)
            googleWins = true;
        else if (conflictPolicy != 1)
            return 0;
        if (googleWins)
            return takeGoogle();
        int mergeDates = 0;
        if (mine->IsRecurring() && !(local.recordFlags[0] & syncevents::kHintAllOccurrences))
            mergeDates = partial ? 1
                                 : (theirs->IsRecurring() && local.partChecksums[1] == RecurrenceChecksum(*theirs));
        if (!kindStateFlags[1] && !mergeDates)
            return 0;
        MergeExceptions(*mine, *theirs, true, false);
        return 2;
    }
    if (changedHere) {
        if (!mine->IsRecurring() || (local.recordFlags[0] & syncevents::kHintAllOccurrences))
            return 0;
        MergeExceptions(*mine, *theirs, true, false);
        return 2;
    }
    if (whole) {
        const int taken = takeGoogle();
        if (taken != 0)
            local.notesChecksum = remote.notesChecksum;
        return taken;
    }
    // Neither series counts as changed as a whole here, so the merge decides, and its answers 0, 1
    // and 2 can be handed on as they are.
    return MergeExceptions(*mine, *theirs, true, false);
}

// ---- Google's version into the local event ----

void CSyncManGoogleEvents::TakeReminders(CEventObj& local, const CEventObj& google) const
{
    if (google.IsReminderOn()) {
        CReminderSpanArray spans;
        const CReminderSpanArray& theirs = google.GetReminderSpans();
        for (int i = 0; i < theirs.GetSize(); ++i) {
            if (SpanMinutes(theirs[i]) == syncevents::kLongestReminderMinutes) {
                // Google holds at most 28 days: the local reminders that long or longer stay.
                const CReminderSpanArray& mine = local.GetReminderSpans();
                // Example: Google's 15 and 40320 minutes against local reminders of 15 and 50400
                // give 15 and 50400, so the 35-day reminder is not shortened by Google's limit.
                for (int j = 0; j < mine.GetSize(); ++j) {
                    if (SpanMinutes(mine[j]) >= syncevents::kLongestReminderMinutes)
                        spans.Add(mine[j]);
                }
                break;
            }
            spans.Add(theirs[i]);
        }
        const DWORD dontShow = google.GetReminderFlags() & reminderflag::kDontShowIfOver;
        local.SetReminder(spans.GetSize() > 0, &spans);
        local.SetReminderFlags((local.GetReminderFlags() & ~reminderflag::kDontShowIfOver) | dontShow);
        return;
    }
    const auto* events = static_cast<const CSyncStorageGoogleEvents*>(googleStorage);
    // A missing reminder on Google's side clears the local one if reminders are both read from and
    // written to Google. Otherwise its absence says nothing, and the local reminder stays.
    if (events->remindersRead && events->remindersWritten)
        local.SetReminder(FALSE, nullptr);
}

// Writes Google's version into the local event in memory; the caller plans the save. With
// exceptionsOnly it first tries to merge the exceptions by time and falls back to replacing the
// pattern when that merge answers 0. Returns 0 if either event is missing and a nonzero answer
// otherwise.
int CSyncManGoogleEvents::UpdateLocalEvent(CSyncObj& local, CSyncObj& remote, bool exceptionsOnly)
{
    CEventObj* mine = EventOf(local);
    const CEventObj* theirs = EventOf(remote);
    if (!mine || !theirs)
        return 0;
    if (theirs->IsPrivate()) {
        mine->SetAccessCode(itemaccess::kCodePrivate, FALSE);
        // An event that already has an owner keeps its owner and users. One without gets the sync
        // user as owner and sole user, so that a private event belongs to someone.
        if (mine->GetUserOwner().IsEmpty()) {
            CDbManagerSync* manager = databaseStorage->GetDbManager();
            const CString user = manager ? manager->GetSyncUserName() : CString();
            mine->SetUserOwner(user);
            mine->RemoveAllUsers();
            mine->AddUser(user);
        }
    } else if (theirs->GetSharing() == itemaccess::kSharingAllUsers) {
        mine->SetAccessCode(itemaccess::kCodeSharedWithAll, FALSE);
    }
    EventTimes times = theirs->GetTimes();
    mine->SetTimes(times);

    if (theirs->IsRecurring()) {
        if (exceptionsOnly) {
            const int merged = MergeExceptions(*mine, *theirs, true, true);
            if (merged != 0)
                return merged;
        }
        // Google's pattern replaces ours whole: the save must not keep any stored date of the old one,
        // not even an occurrence deleted here.
        mine->SetLoadFlags(itemload::kPatternReplaced);
        DWORD flags = theirs->GetRecurrenceFlags();
        // Taking Google's flags as they are would drop the local kCountsAge mark, so it is carried
        // over while both patterns are yearly.
        if ((flags & recur::kKindMask) == recur::kYearly &&
            (mine->GetRecurrenceFlags() & recur::kKindMask) == recur::kYearly &&
            (mine->GetRecurrenceFlags() & recur::kCountsAge))
            flags |= recur::kCountsAge;
        mine->RemoveAllExceptions();
        mine->SetRecurrence(flags, theirs->GetFirstDayOfWeek(), theirs->GetInterval(), theirs->GetDayOfMonth(),
                            theirs->GetOccurrenceCount(), theirs->GetStartDate(), theirs->GetEndDate());
        for (int i = 0; i < theirs->GetExceptionCount(); ++i) {
            const CEventInstance* google = theirs->GetExceptionAt(i);
            CEventInstance* stored = mine->GetException(google->GetInstanceDate(), TRUE);
            if (!stored)
                throw new CDbStatus(QRVN_E_INVALID_DATA, true);
            CopyException(*google, *stored, *mine);
        }
    } else {
        mine->SetLoadFlags(itemload::kPatternReplaced);
        // Google's event is a single one: the local pattern, its exceptions and the recurring mark
        // are cleared together so that they do not contradict each other.
        if (mine->IsRecurring()) {
            mine->RemoveAllExceptions();
            mine->ClearRecurrence();
            mine->ClearStateFlags(itemstate::kRecurring);
        }
    }
    mine->SetShowTimeAs(theirs->GetShowTimeAs());
    TakeReminders(*mine, *theirs);
    mine->SetName(theirs->GetStoredName());
    mine->SetLocation(theirs->GetLocation());
    mine->SetNotesRtf(theirs->GetNotesRtf());
    mine->SetNotesTextCut(theirs->GetNotesText());
    // Kept in step with the notes just taken, because CompareEvents skips the text comparison
    // while both checksums are equal outside a full sync.
    local.notesChecksum = remote.notesChecksum;
    mine->GetCategories() = theirs->GetCategories();
    mine->SetPrimaryCategoryUid(theirs->GetPrimaryCategoryUid());
    if (theirs->GetFolderUid() != 0)
        mine->SetFolderUid(theirs->GetFolderUid());
    return 1;
}

// ---- Exceptions ----

void CSyncManGoogleEvents::CopyException(const CEventInstance& google, CEventInstance& local, const CEventObj& series)
{
    if (google.IsDeleted())
        local.SetStateFlags(exceptionstate::kDeleted);
    else
        local.ClearStateFlags(exceptionstate::kDeleted);
    local.SetTimes(google.GetTimes());
    // With Google's time stored here, the next MergeExceptions finds both times equal and leaves
    // the date alone.
    local.SetModified(google.GetModified());
    // These four override marks are cleared and set again where Google's value differs from the
    // series; other marks stay. Example: an exception that overrides the name with the series' own
    // name gets no mark, so it goes on following the series.
    DWORD overrides = local.GetOverrideFlags() &
                      ~(occurrenceoverride::kName | occurrenceoverride::kLocation | occurrenceoverride::kNotes |
                        occurrenceoverride::kShowTimeAs);
    if (google.Overrides(occurrenceoverride::kName) && google.GetName() != series.GetStoredName()) {
        local.SetName(TRUE, google.GetName());
        overrides |= occurrenceoverride::kName;
    }
    if (google.Overrides(occurrenceoverride::kLocation) && google.GetLocation() != series.GetLocation()) {
        local.SetLocation(TRUE, google.GetLocation());
        overrides |= occurrenceoverride::kLocation;
    }
    if (google.Overrides(occurrenceoverride::kNotes) &&
        !SameDescription(series.GetNotesRtf(), series.GetNotesText(), google.GetNotesRtf(), google.GetNotesText())) {
        local.SetNotesRtf(TRUE, google.GetNotesRtf());
        overrides |= occurrenceoverride::kNotes;
    }
    if (google.Overrides(occurrenceoverride::kShowTimeAs) && google.GetShowTimeAs() != series.GetShowTimeAs()) {
        local.SetShowTimeAs(TRUE, google.GetShowTimeAs());
        overrides |= occurrenceoverride::kShowTimeAs;
    }
    local.SetOverrideFlags(overrides);
}

// Brings Google's exceptions into the local series. With timeTest the later side wins a date,
// apart from conflicts decided by policy; without it Google's version is copied. removeMissing
// also drops local exceptions that Google does not have. The answer is 0 when refused, 1 when
// nothing needs sending, and 2 when a local exception has to go to Google.
int CSyncManGoogleEvents::MergeExceptions(CEventObj& local, const CEventObj& google, bool timeTest,
                                          bool removeMissing)
{
    if (!local.IsRecurring()) {
        CString text;
        text.Format(u"%d %s", local.GetUid(), local.GetStoredName().GetString());
        SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, text);
        return 0;
    }
    if (!google.IsRecurring()) {
        SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, google.GetStoredName());
        return 0;
    }
    const uint64_t localMark = MergeTicks(GetSyncTime(syncside::kDatabase));
    const uint64_t googleMark = MergeTicks(UtcToLocalFileTime(GetSyncTime(syncside::kRemote)));
    int answer = 1;
    for (int i = 0; i < google.GetExceptionCount(); ++i) {
        const CEventInstance& theirs = *google.GetExceptionAt(i);
        // A date off the local pattern means the two series do not match, and the merge stops.
        // Exceptions copied before it stay copied, so an answer of 0 does not mean an unchanged
        // local series.
        if (!local.IsOccurrenceDate(theirs.GetInstanceDate())) {
            CString text;
            text.Format(u"%d %s", local.GetUid(), local.GetStoredName().GetString());
            SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, text);
            return 0;
        }
        CEventInstance* mine = local.GetException(theirs.GetInstanceDate(), TRUE);
        if (!mine) {
            SYNC_LOG_ERROR(syncman::kOutOfMemory, CString());
            return 0;
        }
        if (!timeTest) {
            CopyException(theirs, *mine, local);
            continue;
        }
        const uint64_t mineChanged = MergeTicks(mine->GetModified());
        const uint64_t theirsChanged = MergeTicks(theirs.GetModified());
        if (mineChanged == theirsChanged)
            continue;
        // Both sides changed this date after their sync marks, so the policy decides and not the
        // clock: 1 keeps the local exception and asks to send it, kGoogleWins copies Google's, and
        // another value leaves both alone. With kLaterWins this test fails and the time comparison
        // below decides.
        if (mineChanged > localMark && theirsChanged > googleMark && conflictPolicy != syncman::kLaterWins) {
            if (conflictPolicy == 1)
                answer = 2;
            else if (conflictPolicy == syncman::kGoogleWins)
                CopyException(theirs, *mine, local);
            continue;
        }
        if (mineChanged < theirsChanged)
            CopyException(theirs, *mine, local);
        else
            answer = 2;
    }
    // Local exceptions missing from Google's list were not met above. One changed after the local
    // mark, with no Google partner of the same time, has to be sent. Those just copied carry
    // Google's time and so do not count.
    if (timeTest && answer == 1) {
        for (int i = 0; i < local.GetExceptionCount(); ++i) {
            const CEventInstance& mine = *local.GetExceptionAt(i);
            if (MergeTicks(mine.GetModified()) <= localMark)
                continue;
            const CEventInstance* theirs = google.FindException(mine.GetInstanceDate());
            if (!theirs || MergeTicks(theirs->GetModified()) != MergeTicks(mine.GetModified())) {
                answer = 2;
                break;
            }
        }
    }
    if (removeMissing) {
        // Runs from the end because a removal shifts the entries behind it. The date is copied
        // first, as the exception it comes from does not outlive the removal.
        for (int i = local.GetExceptionCount(); i-- > 0;) {
            const COleDateTime date = local.GetExceptionAt(i)->GetInstanceDate();
            if (!google.FindException(date))
                local.RemoveException(date);
        }
    }
    return answer;
}

// ---- Sync data ----

int CSyncManGoogleEvents::UpdateRecordState(CSyncObj* local, CSyncObj* remote)
{
    // Carries Google's bookkeeping into the local record, with the extras of the exceptions, and
    // answers 1 if something changed. It overwrites the stored change time, so a caller that has
    // to compare the old one must save it beforehand. Without an event on both sides it does
    // nothing.
    if (!local || !remote || !EventOf(*local) || !EventOf(*remote))
        return 0;
    bool changed = false;
    if (!IsPartial(*remote)) {
        const int sequence = std::max(remote->sequence, 0);
        if (local->sequence != sequence) {
            local->sequence = sequence;
            changed = true;
        }
        if (MergeTicks(remote->remoteChangeTime) != 0) {
            if (local->colorId != remote->colorId) {
                local->colorId = remote->colorId;
                changed = true;
            }
            if (MergeTicks(local->remoteChangeTime) != MergeTicks(remote->remoteChangeTime)) {
                local->remoteChangeTime = remote->remoteChangeTime;
                changed = true;
            }
        }
        constexpr int kKeptBits = 0x80 | 0x10 | 0x20 | 0x40;
        if ((local->flags & kKeptBits) != (remote->flags & kKeptBits)) {
            local->flags = (local->flags & ~kKeptBits) | (remote->flags & kKeptBits);
            changed = true;
        }
        if (local->etag != remote->etag) {
            local->etag = remote->etag;
            changed = true;
        }
    }
    CEventObj& mine = *EventOf(*local);
    CEventObj& theirs = *EventOf(*remote);
    if (mine.IsRecurring() && theirs.IsRecurring()) {
        for (int i = 0; i < theirs.GetExceptionCount(); ++i) {
            CEventInstance& google = *theirs.GetExceptionAt(i);
            // Unlike in MergeExceptions, a date off the pattern is logged and passed over, and the
            // remaining ones are still taken.
            if (!mine.IsOccurrenceDate(google.GetInstanceDate())) {
                SYNC_LOG_LINE(google.GetStart().Format(u"%c") + u" " + google.GetInstanceDate().Format(u"%c"), 2);
                continue;
            }
            CEventInstance* stored = mine.FindException(google.GetInstanceDate());
            const CSyncExtraInfo* theirsExtra = ExtraOf(google);
            // An exception that Google has and the local series lacks is created and filled here.
            // That changes the event itself and not just the sync data, so both are planned for
            // saving.
            if (!stored) {
                stored = mine.GetException(google.GetInstanceDate(), TRUE);
                if (stored) {
                    CopyException(google, *stored, mine);
                    local->localAction = syncstate::kUpdate;
                    local->syncDataAction = syncstate::kUpdate;
                    changed = true;
                }
                continue;
            }
            CSyncExtraInfo* mineExtra = ExtraOf(*stored);
            if (!theirsExtra || !mineExtra)
                continue;
            const int sequence = std::max(theirsExtra->m_sequence, 0);
            if (mineExtra->m_sequence != sequence) {
                mineExtra->m_sequence = sequence;
                changed = true;
            }
            if (mineExtra->m_descriptionChecksum != theirsExtra->m_descriptionChecksum) {
                mineExtra->m_descriptionChecksum = theirsExtra->m_descriptionChecksum;
                changed = true;
            }
            if (MergeTicks(theirsExtra->m_googleModified) != 0 &&
                MergeTicks(mineExtra->m_googleModified) != MergeTicks(theirsExtra->m_googleModified)) {
                mineExtra->m_googleModified = theirsExtra->m_googleModified;
                mineExtra->m_colour = theirsExtra->m_colour;
                mineExtra->ReplaceFlags(theirsExtra->GetFlags());
                changed = true;
            }
        }
    }
    if (changed)
        local->stateFlags |= syncstate::kSyncDataChanged;
    return changed ? 1 : 0;
}

// ---- The content test ----

CString CSyncManGoogleEvents::TrimEventText(const CString& text) { return Trimmed(text); }

void CSyncManGoogleEvents::NormalizeEventTexts(CEventObj& event)
{
    // The mark makes a second call on the same event do nothing. CompareEvents and EventsDiffer
    // pass clones, because trimming rewrites the texts.
    if (event.HasStateFlags(kTextsNormalized))
        return;
    event.SetName(Trimmed(event.GetStoredName()));
    event.SetLocation(Trimmed(event.GetLocation()));
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        CEventInstance& exception = *event.GetExceptionAt(i);
        if (exception.Overrides(occurrenceoverride::kName))
            exception.SetName(TRUE, Trimmed(exception.GetName()));
        if (exception.Overrides(occurrenceoverride::kLocation))
            exception.SetLocation(TRUE, Trimmed(exception.GetLocation()));
    }
    event.SetStateFlags(kTextsNormalized);
}

int CSyncManGoogleEvents::CompareItems(CSyncObj& local, CSyncObj& remote)
{
    if (!EventOf(local) || !EventOf(remote) || IsPartial(remote))
        return 0;
    return CompareEvents(local, remote);
}

// Answers 0 when the core differs, otherwise kSameCore plus one bit for equal reminders and one
// for equal exceptions, so that callers can repair just the part that differs. Both records must
// hold an event: unlike CompareItems, it does not check.
int CSyncManGoogleEvents::CompareEvents(CSyncObj& local, CSyncObj& remote)
{
    const CEventObj& a = *EventOf(local);
    const CEventObj& b = *EventOf(remote);
    if (a.HasStateFlags(itemstate::kDeleted) != b.HasStateFlags(itemstate::kDeleted))
        return 0;
    if (!SameDate(a.GetStart(), b.GetStart()) || !SameDate(a.GetEndTime(), b.GetEndTime()))
        return 0;
    if (!SameShowTimeAs(a.GetShowTimeAs(), b.GetShowTimeAs()))
        return 0;

    bool sameReminders = true;
    if (a.IsReminderOn() && b.IsReminderOn()) {
        const CReminderSpanArray& mine = a.GetReminderSpans();
        const CReminderSpanArray& theirs = b.GetReminderSpans();
        sameReminders = mine.GetSize() == theirs.GetSize();
        // Compared by position and capped, so a local 35 days equals Google's 28. The same
        // reminders in another order count as different.
        for (int i = 0; sameReminders && i < mine.GetSize(); ++i)
            sameReminders = CappedMinutes(mine[i]) == CappedMinutes(theirs[i]);
    } else if (b.IsReminderOn()) {
        sameReminders = false;
    } else if (a.IsReminderOn()) {
        // A local reminder without one on Google is accepted when Google's event is a single one
        // that is already over, as nothing is left to remind of.
        sameReminders = !b.IsRecurring() && b.GetEndTime() < COleDateTime::GetCurrentTime();
    }

    std::unique_ptr<CBaseObj> copyA(a.Clone());
    std::unique_ptr<CBaseObj> copyB(b.Clone());
    CEventObj& na = *copyA->AsEvent();
    CEventObj& nb = *copyB->AsEvent();
    NormalizeEventTexts(na);
    NormalizeEventTexts(nb);
    if (na.GetStoredName() != nb.GetStoredName() || na.GetLocation() != nb.GetLocation())
        return 0;
    if ((CSyncManBase::IsFullSyncRequired() || local.notesChecksum != remote.notesChecksum) &&
        !SameDescription(a.GetNotesRtf(), a.GetNotesText(), b.GetNotesRtf(), b.GetNotesText()))
        return 0;
    if (!a.GetCategories().IsEqual(b.GetCategories()))
        return 0;
    if (bool(a.IsRecurring()) != bool(b.IsRecurring()))
        return 0;
    const int same = syncevents::kSameCore | (sameReminders ? syncevents::kSameReminders : 0);
    if (!a.IsRecurring())
        return same | syncevents::kSameExceptions;
    if (!PatternsEqual(a, b))
        return 0;

    bool exceptionsAgree = true;
    if (CSyncManBase::IsFullSyncRequired() && a.GetExceptionCount() != b.GetExceptionCount())
        exceptionsAgree = false;
    for (int i = 0; exceptionsAgree && i < na.GetExceptionCount(); ++i) {
        const CEventInstance& y = *na.GetExceptionAt(i);
        // A local exception that Google does not list is a difference where the pattern puts the
        // date on a fixed day; for other patterns it is tolerated.
        const CEventInstance* x = nb.FindException(y.GetInstanceDate());
        if (x)
            exceptionsAgree = ExceptionsEqual(na, y, nb, *x);
        else if (IsFixedDayPattern(b, y.GetInstanceDate()))
            exceptionsAgree = false;
    }
    return same | (exceptionsAgree ? syncevents::kSameExceptions : 0);
}

bool CSyncManGoogleEvents::PatternsEqual(const CEventObj& a, const CEventObj& b)
{
    if (!SameDate(a.GetStart(), b.GetStart()) || !SameDate(a.GetEndTime(), b.GetEndTime()))
        return false;
    if (bool(a.IsRecurring()) != bool(b.IsRecurring()))
        return false;
    if (!a.IsRecurring())
        return true;
    const DWORD flags = a.GetRecurrenceFlags();
    if (flags != b.GetRecurrenceFlags() || a.GetInterval() != b.GetInterval())
        return false;
    if ((flags & recur::kKindMask) == recur::kMonthly && (flags & recur::kFormMask) == recur::kIntervalForm &&
        a.GetDayOfMonth() != b.GetDayOfMonth())
        return false;
    if (!SameDate(a.GetStartDate(), b.GetStartDate()))
        return false;
    // Different end dates still match if both series stop at the same occurrence: for a series on
    // Mondays, an end on Wednesday and one on Friday of the same week leave the same last Monday.
    if ((flags & recur::kHasEnd) && !SameDate(a.GetEndDate(), b.GetEndDate()) &&
        !SameDate(LastOccurrence(a), LastOccurrence(b)))
        return false;
    if ((flags & recur::kEndsAfterCount) && a.GetOccurrenceCount() != b.GetOccurrenceCount())
        return false;
    return true;
}

bool CSyncManGoogleEvents::IsFixedDayPattern(const CEventObj& b, const COleDateTime& date)
{
    if (!b.IsRecurring())
        return false;
    const DWORD flags = b.GetRecurrenceFlags();
    const DWORD kindBits = flags & recur::kKindMask;
    const DWORD form = flags & recur::kFormMask;
    if (kindBits == recur::kDaily || kindBits == recur::kWeekly)
        return true;
    if (kindBits != recur::kMonthly && kindBits != recur::kYearly)
        return false;
    if (form == recur::kSecondForm)
        return true;
    // Example: a pattern on day 31 and an exception on 30 April compare 31 with 30 and give false;
    // an exception on 31 May gives true.
    return form == recur::kIntervalForm && date.GetStatus() == COleDateTime::valid &&
           b.GetDayOfMonth() == date.GetDay();
}

bool CSyncManGoogleEvents::ExceptionsEqual(const CEventObj& a, const CEventInstance& y, const CEventObj& b,
                                           const CEventInstance& x)
{
    if (y.IsDeleted() != x.IsDeleted())
        return false;
    if (y.IsDeleted())
        return true;
    if (!SameDate(y.GetStart(), x.GetStart()) || !SameSpan(y.GetDuration(), x.GetDuration()))
        return false;
    if (!SameShowTimeAs(a.GetOccurrenceShowTimeAs(&y), b.GetOccurrenceShowTimeAs(&x)))
        return false;
    if (a.GetOccurrenceName(&y) != b.GetOccurrenceName(&x) ||
        a.GetOccurrenceLocation(&y) != b.GetOccurrenceLocation(&x))
        return false;
    const CSyncExtraInfo* ye = ExtraOf(y);
    const CSyncExtraInfo* xe = ExtraOf(x);
    // Equal checksums settle it. Unequal or absent ones do not prove a difference, so the texts
    // decide.
    if (ye && xe && ye->m_descriptionChecksum == xe->m_descriptionChecksum)
        return true;
    return SameDescription(a.GetOccurrenceNotesRtf(&y), a.GetOccurrenceNotesText(&y), b.GetOccurrenceNotesRtf(&x),
                           b.GetOccurrenceNotesText(&x));
}

// The question ResyncRecord asks after sending: 1 for different, 0 for the same. Unlike
// CompareEvents it leaves reminders and categories out.
int CSyncManGoogleEvents::EventsDiffer(const CEventObj& a, const CEventObj& b)
{
    if (!SameDate(a.GetStart(), b.GetStart()) || !SameDate(a.GetEndTime(), b.GetEndTime()) ||
        !SameShowTimeAs(a.GetShowTimeAs(), b.GetShowTimeAs()))
        return 1;
    std::unique_ptr<CBaseObj> copyA(a.Clone());
    std::unique_ptr<CBaseObj> copyB(b.Clone());
    NormalizeEventTexts(*copyA->AsEvent());
    NormalizeEventTexts(*copyB->AsEvent());
    if (copyA->GetStoredName() != copyB->GetStoredName() ||
        copyA->AsEvent()->GetLocation() != copyB->AsEvent()->GetLocation())
        return 1;
    if (!SameDescription(a.GetNotesRtf(), a.GetNotesText(), b.GetNotesRtf(), b.GetNotesText()))
        return 1;
    if (!a.IsRecurring())
        return 0;
    return PatternsEqual(a, b) ? ExceptionListsDiffer(a, b) : 1;
}

// Walks the exceptions of b, which ResyncRecord passes as Google's. Local exceptions that b lacks
// are not a difference, which suits a partial record.
int CSyncManGoogleEvents::ExceptionListsDiffer(const CEventObj& a, const CEventObj& b)
{
    for (int i = 0; i < b.GetExceptionCount(); ++i) {
        const CEventInstance& x = *b.GetExceptionAt(i);
        const CEventInstance* y = a.FindException(x.GetInstanceDate());
        if (!y || !ExceptionsEqual(a, *y, b, x))
            return 1;
    }
    return 0;
}
