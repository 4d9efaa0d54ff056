/*
 * Stores copies of reminder states and hands each out at most once, in the order kept.
 */
#include "items/CKeptReminderStates.h"

#include "items/CEventObj.h"

void CKeptReminderStates::Keep(const CEventObj& event)
{
    CReminderInfo state;
    state.Copy(event);
    state.m_uid = event.GetUid();
    state.m_crc = event.ComputeCrc();
    m_states.push_back(state);
}

const CReminderInfo* CKeptReminderStates::Take(DWORD crc)
{
    for (CReminderInfo& state : m_states) {
        if (state.m_crc == crc && !state.m_used) {
            state.m_used = true;
            // Points into the vector, so a later Keep can invalidate it.
            return &state;
        }
    }
    return nullptr;
}
