/*
 * Resets the account record to its defaults, sparing one number.
 */
#include "online/CGoogleAccountInfo.h"

void CGoogleAccountInfo::Clear()
{
    const int kept = m_keptNumber;
    *this = CGoogleAccountInfo();
    m_keptNumber = kept;
}
