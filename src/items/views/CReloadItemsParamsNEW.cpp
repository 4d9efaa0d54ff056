/*
 * Starts a request with null dates, since a default-constructed date counts as valid.
 */
#include "items/views/CReloadItemsParamsNEW.h"

CReloadItemsParamsNEW::CReloadItemsParamsNEW()
{
    m_focusDate.SetStatus(COleDateTime::null);
    m_rangeStart.SetStatus(COleDateTime::null);
    m_rangeEnd.SetStatus(COleDateTime::null);
}
