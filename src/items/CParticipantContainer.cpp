/*
 * Searches from the front before appending; uniqueness holds only for names added through
 * AddUnique, not Add.
 */
#include "items/CParticipantContainer.h"

int CParticipantContainer::Find(const CString& name) const
{
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i) == name)
            return i;
    }
    return -1;
}

bool CParticipantContainer::AddUnique(const CString& name)
{
    if (Find(name) >= 0)
        return false;
    Add(name);
    return true;
}
