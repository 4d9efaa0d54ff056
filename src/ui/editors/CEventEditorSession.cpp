/*
 * Turns the event page's edits into one store call on the item manager. ChooseTarget fixes the
 * target and the occurrence flag that the later steps branch on; ReadStored fills the stored copy
 * and the changed and deleted flags, which PrepareSeries needs before it can split a series.
 * PrepareOccurrence or PrepareSeries rearranges the working copy and its change words, FinishWords
 * settles the last bits once it is known whether a split left a spare, and StoreWork picks its
 * call from that spare and the occurrence flag. MakeWorkNew instead strips the working copy down
 * to a new event.
 */
#include "ui/editors/CEventEditorSession.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventInstance.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "ui/editors/EventPageChanges.h"
#include "ui/editors/EventSeriesSplit.h"
#include "ui/editors/IEditorQuestions.h"

using namespace changemask;

namespace {

// Whether the stored copy was written after the edited one was read.
bool StoredLater(const FILETIME& edited, const FILETIME& stored)
{
    // Equal stamps count as not later, so a stored copy with the edited one's own stamp is not
    // taken for a change made elsewhere.
    return platform::FileTimeToTicks(edited) < platform::FileTimeToTicks(stored);
}

} // namespace

// m_edited is kept as a reference, so the editor's event must outlive the session. The working
// copy handed to the base is a separate object, so the prepare steps can change it and still fetch
// the series' own values from m_edited.
CEventEditorSession::CEventEditorSession(CItemObjMan& manager, IEditorHost* host, IEditorQuestions& questions,
                                         const CEventObj& edited, const COleDateTime& instanceDate)
    : CEditorSession(manager, host, questions, std::make_unique<CEventObj>(edited)), m_edited(edited),
      m_instanceDate(instanceDate)
{
}

CEventEditorSession::~CEventEditorSession() = default;

// For kNewOccurrence the rule decides from the change words, and the user is asked only when it
// answers Ask. m_occurrence is derived at the very end, so after a cancelled question it does not
// match m_target and the save must stop there.
bool CEventEditorSession::ChooseTarget(int editMode, bool discarded)
{
    m_target = Target::Whole;
    switch (editMode) {
    case eventeditmode::kStoredOccurrence:
        m_target = Target::Occurrence;
        break;
    case eventeditmode::kNewOccurrence: {
        const NewOccurrenceSaveRule rule = DecideNewOccurrenceSave(Words(), discarded);
        if (rule.how != NewOccurrenceSave::Ask) {
            m_target = rule.how == NewOccurrenceSave::Occurrence ? Target::Occurrence : Target::Series;
            break;
        }
        switch (Questions().AskOccurrenceSave(rule.occurrenceOffered)) {
        case OccurrenceSaveChoice::Cancel:
            return false;
        case OccurrenceSaveChoice::Occurrence:
            m_target = Target::Occurrence;
            break;
        case OccurrenceSaveChoice::Following:
            m_target = Target::Following;
            break;
        case OccurrenceSaveChoice::Series:
            m_target = Target::Series;
            break;
        }
        break;
    }
    default:
        break;
    }
    m_occurrence = m_target == Target::Occurrence;
    return true;
}

// The page's values go to the exception first and the working copy is then set back from m_edited;
// in the other order the edits would be overwritten before they were copied. The times are copied
// without looking at a change bit.
bool CEventEditorSession::PrepareOccurrence()
{
    CEventObj& work = Event();
    ItemChangeWords& words = Words();
    CEventInstance* exception = work.GetException(m_instanceDate, TRUE);
    if (!exception) {
        QLOG_LINE(u"EventEditWnd: no exception for the occurrence", 1);
        Questions().ShowError(E_OUTOFMEMORY);
        return false; // the edits stay
    }
    if (!exception->SetTimes(work.GetTimes())) {
        QLOG_LINE(u"EventEditWnd: the occurrence's times were refused", 1);
        return false;
    }
    // The page wrote the occurrence's values into the copy; the series keeps its own.
    if (words.fieldChanges & kFieldName)
        exception->SetName(TRUE, work.GetStoredName());
    // A field is copied only when its change bit is set, so an edited location with an untouched
    // name leaves the exception's name as it was.
    if (words.fieldChanges & kFieldLocation)
        exception->SetLocation(TRUE, work.GetLocation());
    if (words.partChanges & kChangeNotes)
        exception->SetNotesRtf(TRUE, work.GetNotesRtf());
    if (words.fieldChanges & kFieldPriority)
        exception->SetPriority(TRUE, work.GetPriority());
    if (words.fieldChanges & kFieldStatus)
        exception->SetStatus(TRUE, work.GetStatus());
    if (words.fieldChanges & kFieldShowTimeAs)
        exception->SetShowTimeAs(TRUE, work.GetShowTimeAs());
    work.SetName(m_edited.GetStoredName());
    work.SetLocation(m_edited.GetLocation());
    work.SetNotesRtf(m_edited.GetNotesRtf());
    work.SetPriority(m_edited.GetPriority());
    work.SetStatus(m_edited.GetStatus());
    work.SetShowTimeAs(m_edited.GetShowTimeAs());
    if (!work.SetTimes(m_edited.GetTimes())) {
        QLOG_LINE(u"EventEditWnd: the series' times were refused", 1);
        return false;
    }
    if (words.partChanges & kChangeNewReminder)
        words.partChanges &= ~DWORD(kChangeCategories | 0x20 | kChangeReminder | kChangeOwner | kChangePrivate);
    return true;
}

// Earlier results are dropped first, so a repeated call starts afresh. An event with uid 0 has
// nothing stored: the call succeeds with m_stored null and both flags false.
bool CEventEditorSession::ReadStored(bool changedElsewhere)
{
    m_stored.reset();
    m_storedDeleted = m_storedChanged = false;
    if (m_edited.GetUid() == 0)
        return true;
    CNewObjContainer holder(itemkind::kEvent);
    CBaseObj& item = *holder.GetObj();
    item.SetUid(m_edited.GetUid());
    item.SetCurrentUser(m_edited.GetCurrentUser());
    CLoadItemParams load(0.0, &item, 0);
    const HRESULT loaded = Manager().GetItemForEdit(holder, load);
    // A missing item is an answer, not a failure, so it passes here and is recorded as deleted
    // below. Other nonzero results stop the save.
    if (loaded != 0 && loaded != QRVN_E_ITEM_GONE) {
        // The edits stay in the editor: nothing was stored.
        Questions().ShowError(loaded);
        return false;
    }
    if (loaded == QRVN_E_ITEM_GONE || item.HasStateFlags(itemstate::kDeleted)) {
        m_storedDeleted = m_storedChanged = true;
        return true;
    }
    // Either sign is enough, the editor's mark or a later stamp. The flag is raised for a
    // recurring event only, and m_stored then stays null, so there is nothing for PrepareFollowing
    // to shorten; a single event goes on and is kept in m_stored.
    if (changedElsewhere || StoredLater(m_edited.GetModified(), item.GetModified())) {
        m_storedChanged = m_edited.IsRecurring() != FALSE;
        if (m_storedChanged)
            return true;
    }
    // Detach makes m_stored the owner in place of the holder; the cast relies on the holder having
    // been made for itemkind::kEvent.
    m_stored.reset(static_cast<CEventObj*>(holder.Detach()));
    return true;
}

bool CEventEditorSession::PrepareSeries(int editMode, bool discarded, bool& clearsChangedElsewhere)
{
    clearsChangedElsewhere = false;
    CEventObj& work = Event();
    if (m_target == Target::Series || m_target == Target::Following) {
        // The occurrence made here is not stored, and date and time edits made on it never move the series.
        if (!discarded)
            work.RemoveException(m_instanceDate);
        if (!work.SetTimes(m_edited.GetTimes())) {
            QLOG_LINE(u"EventEditWnd: the series' times were refused", 1);
            return false;
        }
        if (m_target == Target::Following && !PrepareFollowing(clearsChangedElsewhere))
            return false;
    } else if (m_target == Target::Whole && editMode == eventeditmode::kSeries) {
        // After an edit of the whole series the snoozed date may no longer fit the pattern, and
        // the snooze would name an occurrence that does not exist. A zero date names none and is
        // left alone.
        const COleDateTime snoozed = work.GetReminderInstanceDate();
        if (work.IsSnoozed() && double(snoozed) != 0.0 && !work.IsOccurrenceDate(snoozed))
            work.ClearSnoozeState();
    }
    // Read after PrepareFollowing on purpose: a split or a moved series has kFieldStart set there,
    // so the snoozed flag goes in those cases too.
    const ItemChangeWords& words = Words();
    if ((words.fieldChanges & kFieldStart) || (words.partChanges & (kChangeReminder | kChangePattern)))
        work.SetReminderFlags(work.GetReminderFlags() & ~reminderflag::kSnoozed);
    return true;
}

// For a daily series from the 1st, edited at the 10th, the stored series keeps the 1st to the 9th
// and the working copy starts on the 10th. Edited at the 1st, nothing lies before the cut, so the
// series moves as a whole.
bool CEventEditorSession::PrepareFollowing(bool& clearsChangedElsewhere)
{
    CEventObj& work = Event();
    if (!StartSeriesAtOccurrence(work, m_edited, m_instanceDate))
        return false;
    if (m_storedChanged || m_storedDeleted) {
        // The stored series is not touched: the edited part becomes a series of its own.
        clearsChangedElsewhere = true;
        MakeSplitSeries(work, CEventObj(), m_instanceDate);
        Words() = kNewEventChangeWords;
    } else if (m_stored && EndSeriesAtCutOff(*m_stored, SeriesSplitCutOff(m_instanceDate))) {
        // The old series keeps what lies before the day and loses the stored occurrences from it on,
        // which the new series takes; the rows before the day are not rewritten.
        MakeSplitSeries(work, *m_stored, m_instanceDate);
        // Moved only after MakeSplitSeries has read *m_stored. From here a non-null m_spare makes
        // StoreWork write two series, with Words() describing the shortened old one and
        // m_splitWords the new one.
        m_spare = std::move(m_stored);
        m_splitWords = kNewEventChangeWords;
        Words().fieldChanges = kFieldStart | kFieldDropExceptions;
        Words().partChanges = kChangeReminder; // its reminder follows the shortened pattern
    } else {
        // Nothing of the series lies before the occurrence: the whole series moves to it. Only the
        // stored occurrences before it go; the pattern bit would drop every changed one.
        DropExceptionsBefore(work, m_instanceDate);
        Words().fieldChanges |= kFieldStart | kFieldDropExceptions;
    }
    if (work.HasEnd() && work.GetEndDate() < m_instanceDate) {
        QLOG_LINE(u"EventEditWnd: the series ends before the occurrence", 1);
        return false;
    }
    const COleDateTime snoozed = work.GetReminderInstanceDate();
    if (work.IsSnoozed() && double(snoozed) != 0.0 && !(m_instanceDate < snoozed))
        work.ClearSnoozeState();
    return true;
}

bool CEventEditorSession::FinishWords(bool discarded)
{
    ItemChangeWords& words = Words();
    // With a spare, Words() belongs to the shortened old series, so its kFieldSeriesUnchanged bit
    // is left as PrepareFollowing set it.
    if (m_occurrence)
        words.fieldChanges |= kFieldSeriesUnchanged;
    else if (!m_spare)
        words.fieldChanges &= ~kFieldSeriesUnchanged;
    if (discarded && m_occurrence) {
        CEventInstance* exception = Event().GetException(m_instanceDate, TRUE);
        if (!exception) {
            QLOG_LINE(u"EventEditWnd: no exception for the discarded occurrence", 1);
            Questions().ShowError(E_OUTOFMEMORY);
            return false; // the edits stay
        }
        exception->SetChangeFlags(exceptionchange::kMarkedForRemoval);
        words.fieldChanges |= kFieldDropExceptions;
    }
    return true;
}

// A split passes both series in one call, the old one first with its words. Otherwise the date is
// given for an occurrence only and is null for a whole event or series.
HRESULT CEventEditorSession::StoreWork()
{
    const ItemChangeWords& words = Words();
    if (m_spare)
        return Manager().SaveEvent(*m_spare, COleDateTime(), FALSE, words.fieldChanges, words.partChanges, &Event(),
                                   m_splitWords.fieldChanges, m_splitWords.partChanges);
    return Manager().SaveEvent(Event(), m_occurrence ? m_instanceDate : COleDateTime(), m_occurrence,
                               words.fieldChanges, words.partChanges);
}

void CEventEditorSession::MakeWorkNew()
{
    // The edited part is kept as an event of its own: no uid, no guid, no exceptions, no dates of its own.
    CEventObj& work = Event();
    work.SetUid(0);
    work.SetGuid(CString());
    work.RemoveAllExceptions();
    work.SetCreated(FILETIME{});
    work.SetModified(FILETIME{});
    // Must be read before the flag is cleared below. With m_occurrence false and m_spare gone, the
    // next StoreWork writes the working copy alone, as one event.
    if (m_occurrence)
        work.ClearRecurrence();
    m_occurrence = false;
    m_spare.reset();
    Words() = kNewEventChangeWords;
}
