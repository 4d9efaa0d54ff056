/*
 * Works out what an edit of an event changed and how far the save reaches. TakeEventSnapshot
 * flattens the item, or one occurrence of it, into plain values; ComputeEventChangeWords compares
 * the loaded snapshot with the edited one and sets bits in two words, one for fields and one for
 * parts. DecideNewOccurrenceSave then reads those bits to choose between series, occurrence and
 * asking. The remaining functions are independent rules for reminder leads and the category prefix
 * in a subject.
 */
#include "ui/editors/EventPageChanges.h"

#include "core/dates/SupportTimeZone.h"
#include "core/dates/RecurrenceFlags.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"

#include <cmath>
#include <limits>

using namespace changemask;

namespace {

bool SameInstant(const COleDateTime& a, const COleDateTime& b)
{
    // Dates are fractions of a day, so the difference times 86400 is in seconds; under half a
    // second counts as equal, which absorbs rounding.
    return std::fabs(double(a.m_dt) - double(b.m_dt)) * 86400.0 < 0.5;
}

bool SameZone(const EventZone& a, const EventZone& b)
{
    return IsSameTimeZoneInfo(a.record, b.record) && a.id == b.id && a.name == b.name;
}

bool TimesChanged(const EventTimes& a, const EventTimes& b)
{
    // The all-day switch counts as a change even when both instants stay the same.
    if (a.allDay != b.allDay)
        return true;
    return !SameInstant(a.start, b.start) || !SameInstant(a.GetEnd(), b.GetEnd()) || !SameZone(a.startZone, b.startZone) ||
           !SameZone(a.endZone, b.endZone);
}

bool DurationChanged(const COleDateTimeSpan& a, const COleDateTimeSpan& b)
{
    if (a.GetStatus() != b.GetStatus())
        return true;
    return std::fabs(double(a) - double(b)) * 86400.0 > 0.5;
}

bool SameLeads(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Needed before the subtraction: a difference with NaN is NaN and compares false, so an
        // invalid lead would pass as equal to a valid one.
        if (std::isnan(a[i]) != std::isnan(b[i]))
            return false;
        if (!std::isnan(a[i]) && std::fabs(a[i] - b[i]) * 86400.0 >= 0.5)
            return false;
    }
    return true;
}

} // namespace

EventPageSnapshot TakeEventSnapshot(const CEventObj& item, const CEventInstance* exception)
{
    EventPageSnapshot snapshot;
    snapshot.uid = item.GetUid();
    snapshot.folderUid = item.GetFolderUid();
    snapshot.primaryCategory = item.GetPrimaryCategoryUid();
    const CCategoryContainer& categories = item.GetCategories();
    for (int i = 0; i < categories.GetSize(); ++i)
        snapshot.categories.push_back(categories[i]);
    snapshot.stateFlags = item.GetStateFlags();
    snapshot.access = item.GetAccess();
    // Without an exception no override bit is set, so the choices below never touch the null
    // pointer. With one, each overridden field comes from the exception and the others from the
    // series; the times come from the exception whatever its bits say.
    const DWORD overrides = exception ? exception->GetOverrideFlags() : 0;
    snapshot.subject = overrides & occurrenceoverride::kName ? exception->GetName() : item.GetStoredName();
    snapshot.location = overrides & occurrenceoverride::kLocation ? exception->GetLocation() : item.GetLocation();
    snapshot.priority = overrides & occurrenceoverride::kPriority ? exception->GetPriority() : item.GetPriority();
    snapshot.status = overrides & occurrenceoverride::kStatus ? exception->GetStatus() : item.GetStatus();
    snapshot.showTimeAs = overrides & occurrenceoverride::kShowTimeAs ? exception->GetShowTimeAs() : item.GetShowTimeAs();
    snapshot.reminderOn = item.IsReminderOn() != FALSE;
    snapshot.dontShow = (item.GetReminderFlags() & reminderflag::kDontShowIfOver) != 0;
    const CReminderSpanArray& leads = item.GetReminderSpans();
    // An invalid span is kept as NaN instead of being skipped, so the count and positions of the
    // leads still match in SameLeads.
    for (int i = 0; i < leads.GetSize(); ++i)
        snapshot.leadTimes.push_back(leads[i].GetStatus() == COleDateTimeSpan::valid
                                         ? double(leads[i])
                                         : std::numeric_limits<double>::quiet_NaN());
    snapshot.recurring = item.IsRecurring() != FALSE;
    if (snapshot.recurring) {
        snapshot.recurrenceFlags = item.GetRecurrenceFlags();
        snapshot.interval = item.GetInterval();
        snapshot.day = item.GetDayOfMonth();
        snapshot.rangeStart = item.GetStartDate();
        snapshot.rangeEnd = item.GetEndDate();
    }
    snapshot.times = exception ? exception->GetTimes() : item.GetTimes();
    return snapshot;
}

EventChangeWords ComputeEventChangeWords(const EventPageSnapshot& loaded, const EventPageSnapshot& edited,
                                         const EventChangeContext& context)
{
    EventChangeWords words;
    // An item without a uid was never stored, so there is nothing to compare and a fixed set of
    // bits is returned.
    if (edited.uid == 0) {
        words = kNewEventChangeWords;
        if (!context.reminderAllowed)
            words.partChanges &= ~kChangeNewReminder;
        return words;
    }
    if (loaded.folderUid != edited.folderUid)
        words.partChanges |= kChangeFolderOnly;
    if (loaded.primaryCategory != edited.primaryCategory || loaded.categories != edited.categories)
        words.partChanges |= kChangeCategories;
    if (context.notesModified)
        words.partChanges |= kChangeNotes;
    if (loaded.subject != edited.subject)
        words.fieldChanges |= kFieldName;
    if (loaded.location != edited.location)
        words.fieldChanges |= kFieldLocation;
    if (loaded.priority != edited.priority)
        words.fieldChanges |= kFieldPriority;
    if (loaded.status != edited.status)
        words.fieldChanges |= kFieldStatus;
    if (loaded.showTimeAs != edited.showTimeAs)
        words.fieldChanges |= kFieldShowTimeAs;
    // This bit covers start, end, zones and all-day; the next one covers the duration alone.
    // Moving 10:00-11:00 to 11:00-12:00 sets only kFieldStart, while stretching it to 10:00-11:30
    // sets both.
    if (TimesChanged(loaded.times, edited.times))
        words.fieldChanges |= kFieldStart;
    if (DurationChanged(loaded.times.duration, edited.times.duration))
        words.fieldChanges |= kFieldEnd;
    // Pattern, reminder, lock and access are not compared for a stored occurrence, so editing one
    // never reports them.
    if (context.editMode != eventeditmode::kStoredOccurrence) {
        const bool ageChanged = ((loaded.recurrenceFlags ^ edited.recurrenceFlags) & recur::kCountsAge) != 0;
        if (context.recurrenceLevel >= 3)
            words.partChanges |= kChangePattern | kChangePatternRemoved;
        else if (context.recurrenceLevel == 2)
            words.fieldChanges |= kFieldDropExceptions;
        else if (context.recurrenceLevel == 1 || ageChanged)
            words.partChanges |= kChangePattern;
        if (context.reminderAllowed &&
            (loaded.reminderOn != edited.reminderOn || loaded.dontShow != edited.dontShow ||
             !SameLeads(loaded.leadTimes, edited.leadTimes)))
            words.partChanges |= kChangeReminder;
        if ((loaded.stateFlags ^ edited.stateFlags) & itemstate::kLocked)
            words.partChanges |= kChangeLocked;
        if (loaded.access != edited.access)
            words.partChanges |= kChangePrivate;
    }
    // Must stay after all comparisons, as it clears what they set: in a read-only folder only a
    // reminder change survives.
    if (edited.stateFlags & itemstate::kReadOnlyFolder) {
        words.fieldChanges = 0;
        words.partChanges &= kChangeReminder;
    }
    return words;
}

NewOccurrenceSaveRule DecideNewOccurrenceSave(const EventChangeWords& words, bool discarded)
{
    if (words.partChanges & kChangePattern)
        return {NewOccurrenceSave::Series, false};
    // Reminder and lock bits alone raise no question and go to the series. Only a discarded edit
    // with no bits at all yields Occurrence.
    if (words.fieldChanges == 0 && (words.partChanges & ~(kChangeNewReminder | kChangeReminder | kChangeLocked)) == 0) {
        const bool nothing = words.partChanges == 0;
        return {discarded && nothing ? NewOccurrenceSave::Occurrence : NewOccurrenceSave::Series, false};
    }
    // The second value is false when categories and privacy are the only changes; a category
    // change together with a reminder change makes it true.
    return {NewOccurrenceSave::Ask, words.fieldChanges != 0 || (words.partChanges & ~(kChangeCategories | kChangePrivate)) != 0};
}

bool LeadTimesFitPattern(const CReminderSpanArray& leads, DWORD flags, int interval)
{
    const COleDateTimeSpan gap = GetShortestRecurrenceGap(flags, interval);
    // A lead equal to the gap still fits: with a gap of 7 days, 7 days passes and 8 fails. Invalid
    // leads are skipped.
    for (int i = 0; i < leads.GetSize(); ++i)
        if (leads[i].GetStatus() == COleDateTimeSpan::valid && leads[i] > gap)
            return false;
    return true;
}

COleDateTimeSpan StoredSingleLead(const COleDateTimeSpan& lead)
{
    // An invalid lead is replaced by 15 minutes.
    return lead.GetStatus() == COleDateTimeSpan::valid ? lead : COleDateTimeSpan(0, 0, 15, 0);
}

bool SplitCategoryShortcut(const CString& subject, bool optionOn, int editMode, CString& prefix, CString& rest)
{
    if (!optionOn || editMode == eventeditmode::kNewOccurrence || editMode == eventeditmode::kStoredOccurrence)
        return false;
    // The first colon must be the fourth character: "Wor: text" splits into "Wor" and " text" with
    // its space kept, "Wor:" leaves an empty rest, and "A:B:" is refused because its first colon
    // comes earlier.
    if (subject.GetLength() < 4 || subject.Find(u':') != 3)
        return false;
    prefix = subject.Left(3);
    rest = subject.Mid(4);
    return true;
}
