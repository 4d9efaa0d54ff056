// The deletes of events in CDbEventFamily: the whole event into the deleted items or removed for good,
// one occurrence, or the series from an occurrence on. Deleting a part that would leave no occurrence
// moves the whole event instead.

#include "dbman/CDbEventFamily.h"

#include "core/log/ResultCodesProgram.h"
#include "dbman/CDbManager.h"

#include "db/LogDbStatus.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"

namespace {

// Only the occurrence's deleted state is written.
constexpr DWORD kDeletedOccurrenceMask = 3;
constexpr DWORD kDeletedOccurrenceFlags = 0;
// The shortened series drops its changed exceptions; deleted occurrences stay.
constexpr DWORD kShortenedSeriesFlags = 0x2;

} // namespace

HRESULT CDbEventFamily::DeleteEvent(CEventObj& event, const COleDateTime& occurrence, BOOL oneOccurrence,
                                    BOOL fromThisOn, BOOL forGood)
{
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) { DeleteEventIn(tr, event, occurrence, oneOccurrence, fromThisOn, forGood, TRUE); },
        __FILE__, __LINE__);
}

void CDbEventFamily::DeleteEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence,
                                   BOOL oneOccurrence, BOOL fromThisOn, BOOL forGood, BOOL passThrough)
{
    if (fromThisOn) {
        DeleteEventFromDateIn(tr, event, occurrence);
    } else if (oneOccurrence) {
        DeleteEventOccurrenceIn(tr, event, occurrence);
    } else if (forGood) {
        m_session.PurgeItemIn(tr, event.GetUid(), itemkind::kEvent, passThrough);
        event.SetStateFlags(itemstate::kDeleted);
        event.SetLoadFlags(itemload::kGone);
    } else {
        m_session.MoveToDeletedItemsIn(tr, 0, event);
    }
}

void CDbEventFamily::DeleteEventOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence)
{
    switch (event.DeleteOccurrence(occurrence)) {
    case 1:
        SaveOccurrenceIn(tr, event, occurrence, kDeletedOccurrenceMask, kDeletedOccurrenceFlags);
        break;
    case 0: // it was the last occurrence left
        m_session.MoveToDeletedItemsIn(tr, 0, event);
        break;
    default:
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, event.GetStoredName());
    }
}

void CDbEventFamily::DeleteEventFromDateIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence)
{
    if (event.EndSeriesBefore(occurrence))
        UpdateEventIn(tr, event, 0, kShortenedSeriesFlags);
    else // nothing would be left before the occurrence
        m_session.MoveToDeletedItemsIn(tr, 0, event);
}
