// The event operations of CDbManager: the update the item-writer interface calls.

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"

HRESULT CDbManager::UpdateEvent(CDbTransaction*, CEventObj*, const COleDateTime*)
{
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"UpdateEvent");
}
