/*
 * Picks, by item kind, the flag bit or the display order a category record keeps for events,
 * contacts, notes and tasks. The three switches must cover the same kinds, since a kind added to
 * just one falls into the default branch of the others.
 */
#include "items/CCategoryObj.h"

#include "items/ItemFlags.h"

CCategoryObj::~CCategoryObj() = default;

bool CCategoryObj::IsForKind(int kind) const
{
    switch (kind) {
    case itemkind::kEvent: return (m_flags & categoryflag::kForEvents) != 0;
    case itemkind::kContact: return (m_flags & categoryflag::kForContacts) != 0;
    case itemkind::kNote: return (m_flags & categoryflag::kForNotes) != 0;
    case itemkind::kTask: return (m_flags & categoryflag::kForTasks) != 0;
    default: return false;
    }
}

// Callers can tell -1 from a stored order only while orders stay at 0 or above.
int CCategoryObj::GetOrder(int kind) const
{
    switch (kind) {
    case itemkind::kEvent: return m_orderEvent;
    case itemkind::kContact: return m_orderContact;
    case itemkind::kNote: return m_orderNote;
    case itemkind::kTask: return m_orderTask;
    default: return -1;
    }
}

BOOL CCategoryObj::SetOrder(int kind, int order)
{
    switch (kind) {
    case itemkind::kEvent: m_orderEvent = order; return TRUE;
    case itemkind::kContact: m_orderContact = order; return TRUE;
    case itemkind::kNote: m_orderNote = order; return TRUE;
    case itemkind::kTask: m_orderTask = order; return TRUE;
    default: return FALSE;
    }
}
