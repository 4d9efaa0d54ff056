/*
 * Tracks which occurrence, series or plain event is being edited and derives the edit mode that
 * decides what the page allows. SelectOccurrence picks the target. The other operations change or
 * drop it, and each successful path ends in UpdateMode, because the mode is a stored result and
 * not computed on reading. The exception pointer belongs to the item, so it is cleared whenever
 * that exception is removed.
 */
#include "ui/editors/CEventPageState.h"

#include "items/CEventObj.h"

#include <algorithm>

bool CEventPageState::SelectOccurrence(CEventObj& item, bool occurrence, const COleDateTime& instanceDate)
{
    // The choice is built in locals and stored only after the checks, so a refused occurrence
    // leaves the members as they were.
    CEventInstance* exception = nullptr;
    bool createdHere = false;
    if (occurrence) {
        exception = item.FindException(instanceDate);
        if (exception) {
            // An exception can already exist without having been stored; it still counts as made
            // here, and leaving the occurrence may remove it.
            createdHere = !(exception->GetChangeFlags() & exceptionchange::kStored);
        } else {
            exception = item.GetException(instanceDate, TRUE);
            createdHere = true;
        }
        if (!exception || exception->IsDeleted())
            return false;
    }
    m_occurrence = occurrence;
    m_instanceDate = occurrence ? instanceDate : COleDateTime();
    m_exception = exception;
    m_createdHere = createdHere;
    UpdateMode(item);
    return true;
}

void CEventPageState::UpdateMode(const CEventObj& item)
{
    if (!item.IsRecurring())
        m_mode = eventeditmode::kEvent;
    else if (!m_exception)
        m_mode = eventeditmode::kSeries;
    else
        m_mode = m_createdHere ? eventeditmode::kNewOccurrence : eventeditmode::kStoredOccurrence;
}

// Leaves the date and the mode alone: callers still need the date to look up exceptions, and must
// call UpdateMode afterwards.
void CEventPageState::LeaveOccurrence()
{
    m_occurrence = false;
    m_exception = nullptr;
    m_createdHere = false;
}

void CEventPageState::ApplyRecurrenceResult(CEventObj& item, int result)
{
    const COleDateTime instanceDate = m_instanceDate;
    if (result <= 2 && m_mode == eventeditmode::kNewOccurrence) {
        item.RemoveException(instanceDate);
        LeaveOccurrence();
        if (result >= 1 && m_changesDiscarded && !item.IsOccurrenceDate(instanceDate))
            m_changesDiscarded = false;
    } else if (result == 3 && item.GetUid() != 0) {
        LeaveOccurrence();
        m_changesDiscarded = false;
    }
    // A new pattern drops the stored exceptions and a changed one those no longer on an occurrence: an
    // exception the page held may be gone with them.
    if (m_exception && item.FindException(instanceDate) != m_exception)
        LeaveOccurrence();
    if (!m_occurrence)
        m_instanceDate = COleDateTime();
    // The level only rises: a result of 2 followed by 1 stays 2.
    m_recurrenceLevel = std::max(m_recurrenceLevel, result);
    UpdateMode(item);
}

void CEventPageState::SwitchToSeries(CEventObj& item)
{
    if (m_createdHere && m_exception)
        item.RemoveException(m_instanceDate);
    LeaveOccurrence();
    m_instanceDate = COleDateTime();
    UpdateMode(item);
}

bool CEventPageState::DiscardOccurrenceChanges(CEventObj& item)
{
    const COleDateTime instanceDate = m_instanceDate;
    item.RemoveException(instanceDate);
    // Cleared first because SelectOccurrence may fail without writing members, which would leave a
    // pointer to the removed exception.
    m_exception = nullptr;
    m_changesDiscarded = true;
    return SelectOccurrence(item, true, instanceDate);
}

CEventPageState::Allowed CEventPageState::GetAllowed(bool readOnly, bool locked) const
{
    const bool occurrence = m_mode == eventeditmode::kNewOccurrence || m_mode == eventeditmode::kStoredOccurrence;
    const bool editable = !readOnly && !locked;
    Allowed allowed;
    allowed.recurrenceCommand = editable && !occurrence;
    allowed.seriesCommands = editable && occurrence;
    allowed.undoChanges = editable && m_mode == eventeditmode::kStoredOccurrence;
    // An occurrence without a stored exception still allows the private flag, unlike the folder,
    // categories and reminder.
    allowed.privateFlag = editable && m_mode != eventeditmode::kStoredOccurrence;
    allowed.folderAndCategories = editable && !occurrence;
    allowed.reminder = editable && !occurrence;
    allowed.times = editable && m_mode != eventeditmode::kSeries;
    return allowed;
}

CString CEventPageState::RecurrenceText(const CEventObj& item) const
{
    if (m_mode == eventeditmode::kStoredOccurrence)
        return CString(u"This event has been changed from the series.");
    return item.GetTimeZoneText(TRUE);
}
