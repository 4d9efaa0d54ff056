/*
 * Searches the uids front to back, so the first match wins.
 */
#include "items/CCategoryContainer.h"

int CCategoryContainer::Find(UINT uid) const
{
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i) == uid)
            return i;
    }
    return -1;
}
