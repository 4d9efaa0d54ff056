/*
 * Decides whether one item passes a view's filter. MatchesItem runs the text, category and period
 * tests in that order and returns at the first one that fails. The text test for the item's kind
 * builds a CTextProbe from the search text, turns the field mask into single field bits with
 * ExpandFieldBits and tries the chosen fields until one holds the text. The period test picks one
 * date of the item, turns the criteria into a half-open range and compares the two. All of it
 * reads m_criteria and changes neither the filter nor the item.
 */
#include "items/views/CViewFilter.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "richtext/RichTextConversion.h"

namespace {

constexpr HRESULT kInvalidArgument = HRESULT(0x80070057);

// The search text upper-cased once per test, and the fields compared against it.
class CTextProbe {
public:
    explicit CTextProbe(const CString& text) : m_text(text) { m_text.MakeUpper(); }

    // The field comes in by value because it is upper-cased in place; the caller's text keeps its
    // case.
    bool Holds(CString field) const
    {
        if (field.IsEmpty())
            return false;
        field.MakeUpper();
        return field.Find(m_text) >= 0;
    }

    // A rich-text note: converted to plain text first. A note that cannot be converted is logged and
    // counts as no hit; *failed tells the caller to fail the whole test.
    bool HoldsRtf(const CStringA& rtf, bool& failed) const
    {
        // Empty notes are no hit and skip the conversion, so they are not logged as unreadable
        // either.
        if (rtf.IsEmpty())
            return false;
        CStringA plain;
        if (!RtfToPlainText(rtf.GetString(), plain, true)) {
            QLOG_ERROR(kInvalidArgument, CString(u"The notes of an item could not be read as text for the filter."));
            failed = true;
            return false;
        }
        return Holds(CString(plain));
    }

private:
    CString m_text;
};

// Replaces the short forms by the bits they stand for.
int ExpandFieldBits(int bits, bool contact)
{
    // The short-form bit itself stays set, which does no harm because the tests look only at
    // single field bits. For a contact 0x400 becomes 0x7F0: the six contact groups without notes.
    // When both short forms are set, kAll wins.
    if (contact) {
        if (bits & filterfield::kAll)
            bits |= 0x3F4;
        else if (bits & filterfield::kAllButNotes)
            bits |= 0x3F0;
        return bits;
    }
    // For the other kinds 0x800 becomes 0x807 and 0x400 becomes 0x403. Notes get the location bit
    // as well, but MatchesNoteText does not look at it.
    if (bits & filterfield::kAll)
        bits |= filterfield::kSubject | filterfield::kLocation | filterfield::kNotes;
    else if (bits & filterfield::kAllButNotes)
        bits |= filterfield::kSubject | filterfield::kLocation;
    return bits;
}

// The subject, location and notes test that events and tasks share.
BOOL MatchesSubjectLocationNotes(const CTextProbe& probe, int bits, const CString& subject, const CString& location,
                                 const CStringA& notesRtf)
{
    // The plain fields come first, so the notes are converted from rich text only when neither of
    // them holds the text.
    if ((bits & filterfield::kSubject) && probe.Holds(subject))
        return TRUE;
    if ((bits & filterfield::kLocation) && probe.Holds(location))
        return TRUE;
    bool failed = false;
    return (bits & filterfield::kNotes) && probe.HoldsRtf(notesRtf, failed) ? TRUE : FALSE;
}

bool HoldsAnyOf(const CTextProbe& probe, const CNamedTextFieldContainer& texts)
{
    for (int i = 0; i < texts.GetSize(); ++i) {
        if (probe.Holds(texts.GetAt(i)->GetText()))
            return true;
    }
    return false;
}

// The null status has to be set by hand, as a default-constructed date counts as valid;
// MatchesDate tells a missing date by this status alone.
COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// The date the criteria's date field names; a null date when the item has none of that kind.
COleDateTime ItemDateOfField(const CBaseObj& item, const CEventInstance* exception, int dateField)
{
    const CEventObj* event = item.AsEvent();
    switch (dateField) {
    case 1:
        return FileTimeToDateTime(item.GetCreated());
    case 2:
        // A stored occurrence carries its own modification time, which replaces the item's; the
        // creation time above is taken from the item in either case.
        return FileTimeToDateTime(exception ? exception->GetModified() : item.GetModified());
    case 3:
        // The stored occurrence is asked first, because its start may differ from the start of the
        // event it belongs to. Without one the event's own start counts.
        if (exception)
            return exception->GetStart();
        if (event)
            return event->GetStart();
        if (const CNoteObj* note = item.AsNote())
            return note->GetNoteDate();
        if (const CTaskObj* task = item.AsTask())
            return task->GetTaskStartDate();
        return NullDate();
    case 4:
        // The stored occurrence is asked for start and duration, so its end is their sum.
        if (exception)
            return exception->GetStart() + exception->GetDuration();
        return event ? event->GetEndTime() : NullDate();
    case 5:
        if (const CTaskObj* task = item.AsTask())
            return task->GetDueDate();
        return NullDate();
    default:
        return NullDate();
    }
}

// Cuts the time of day off. The date must be valid; PeriodRange checks the status before each
// call.
COleDateTime DayOf(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

// The half-open range [from, to) of the criteria's period; false when the period lets nothing pass.
bool PeriodRange(const CSearchItemsParams& criteria, COleDateTime& from, COleDateTime& to)
{
    // Every condition below is built on the start date, including case 3, where it is the last
    // day; without it no period can be formed.
    if (criteria.m_rangeStart.GetStatus() != COleDateTime::valid)
        return false;
    const COleDateTime first = DayOf(criteria.m_rangeStart);
    const COleDateTimeSpan oneDay(1, 0, 0, 0);
    switch (criteria.m_dateCondition) {
    case 1:
        // One whole day: a start of 10 May 15:30 gives 10 May 0:00 up to, but not including, 11
        // May 0:00.
        from = first;
        to = first + oneDay;
        return true;
    case 2:
        from = first;
        // No upper limit was chosen, so a far-off date stands in and the caller can compare both
        // ends in the same way.
        to = COleDateTime(4001, 1, 1, 0, 0, 0);
        return true;
    case 3:
        // Everything up to and including the chosen day: for 10 May the range ends at 11 May 0:00,
        // so all of 10 May is inside.
        from = COleDateTime(1601, 1, 1, 0, 0, 0);
        to = first + oneDay;
        return true;
    case 4: {
        if (criteria.m_rangeEnd.GetStatus() != COleDateTime::valid)
            return false;
        const COleDateTime second = DayOf(criteria.m_rangeEnd);
        if (second < first)
            return false;
        from = first;
        // The range ends where the second day begins: 10 to 12 May covers the 10th and the 11th.
        // Equal days would give an empty range, so they are widened to that one day.
        to = first == second ? first + oneDay : second;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

CViewFilter::CViewFilter() = default;

BOOL CViewFilter::MatchesItem(const CBaseObj& item, const CEventInstance* exception) const
{
    if (!m_enabled)
        return TRUE;
    if (!m_criteria.m_searchText.IsEmpty()) {
        BOOL found = FALSE;
        // The As... results are dereferenced unchecked, so GetKind must agree with the item's
        // class. A kind without a text test leaves found at FALSE and is rejected while a text is
        // searched.
        switch (item.GetKind()) {
        case itemkind::kEvent:
            found = MatchesEventText(*item.AsEvent(), exception);
            break;
        case itemkind::kContact:
            found = MatchesContactText(*item.AsContact());
            break;
        case itemkind::kNote:
            found = MatchesNoteText(*item.AsNote());
            break;
        case itemkind::kTask:
            found = MatchesTaskText(*item.AsTask());
            break;
        default:
            break;
        }
        if (!found)
            return FALSE;
    }
    if (!m_criteria.MatchesCategories(item.GetCategories()))
        return FALSE;
    // Both the date field and the condition must be chosen; with either at 0 the period does not
    // restrict anything.
    if (m_criteria.m_dateField != 0 && m_criteria.m_dateCondition != 0)
        return MatchesDate(item, exception);
    return TRUE;
}

BOOL CViewFilter::MatchesDate(const CBaseObj& item, const CEventInstance* exception) const
{
    // An item without the chosen date is rejected, not let through: a contact, for example, never
    // passes a filter on the due date (field 5).
    const COleDateTime date = ItemDateOfField(item, exception, m_criteria.m_dateField);
    if (date.GetStatus() != COleDateTime::valid)
        return FALSE;
    COleDateTime from;
    COleDateTime to;
    if (!PeriodRange(m_criteria, from, to))
        return FALSE;
    // The dates compare with the half-second tolerance: a date a moment before the end is the end.
    return from <= date && date < to ? TRUE : FALSE;
}

BOOL CViewFilter::MatchesEventText(const CEventObj& event, const CEventInstance* exception) const
{
    const CTextProbe probe(m_criteria.m_searchText);
    // The event resolves name, location and notes with the exception passed along, so the test
    // uses the texts of the occurrence in question.
    return MatchesSubjectLocationNotes(probe, ExpandFieldBits(m_criteria.m_fieldMask, false),
                                       event.GetOccurrenceName(exception), event.GetOccurrenceLocation(exception),
                                       event.GetOccurrenceNotesRtf(exception));
}

BOOL CViewFilter::MatchesTaskText(const CTaskObj& task) const
{
    const CTextProbe probe(m_criteria.m_searchText);
    return MatchesSubjectLocationNotes(probe, ExpandFieldBits(m_criteria.m_fieldMask, false), task.GetStoredName(),
                                       task.GetLocation(), task.GetNotesRtf());
}

BOOL CViewFilter::MatchesNoteText(const CNoteObj& note) const
{
    const CTextProbe probe(m_criteria.m_searchText);
    const int bits = ExpandFieldBits(m_criteria.m_fieldMask, false);
    if ((bits & filterfield::kSubject) && probe.Holds(note.GetStoredName()))
        return TRUE;
    bool failed = false;
    return (bits & filterfield::kNotes) && probe.HoldsRtf(note.GetNotesRtf(), failed) ? TRUE : FALSE;
}

BOOL CViewFilter::MatchesContactText(const CContactObj& contact) const
{
    const CTextProbe probe(m_criteria.m_searchText);
    const int bits = ExpandFieldBits(m_criteria.m_fieldMask, true);
    if (bits & filterfield::kContactNames) {
        // The loop relies on the name slots being numbered without gaps from kLastName to kFileAs;
        // a slot inserted between them would be searched too.
        for (int slot = contactslot::kLastName; slot <= contactslot::kFileAs; ++slot) {
            if (probe.Holds(contact.GetFieldText(slot)))
                return TRUE;
        }
        // The assembled full name is tried as well, so a search text that runs across several name
        // fields can still be found.
        if (probe.Holds(contact.BuildFullName()))
            return TRUE;
    }
    if ((bits & filterfield::kContactCompany) && probe.Holds(contact.GetFieldText(contactslot::kCompany)))
        return TRUE;
    if ((bits & filterfield::kContactPhones) && HoldsAnyOf(probe, contact.GetPhones()))
        return TRUE;
    if ((bits & filterfield::kContactEmails) && HoldsAnyOf(probe, contact.GetEmails()))
        return TRUE;
    if (bits & filterfield::kContactAddresses) {
        const CPostalAddressContainer& addresses = contact.GetPostalAddresses();
        for (int i = 0; i < addresses.GetSize(); ++i) {
            if (probe.Holds(addresses.GetAt(i)->GetFullText()))
                return TRUE;
        }
    }
    if (bits & filterfield::kContactOther) {
        // This range also depends on the slot numbering: whatever lies between kJobTitle and
        // kHobbies is searched under the "other" bit.
        for (int slot = contactslot::kJobTitle; slot <= contactslot::kHobbies; ++slot) {
            if (probe.Holds(contact.GetFieldText(slot)))
                return TRUE;
        }
        if (HoldsAnyOf(probe, contact.GetWebAddresses()) || HoldsAnyOf(probe, contact.GetMessengers()))
            return TRUE;
    }
    // Notes come last here too, so a hit in any other chosen field saves the conversion.
    bool failed = false;
    return (bits & filterfield::kNotes) && probe.HoldsRtf(contact.GetNotesRtf(), failed) ? TRUE : FALSE;
}
