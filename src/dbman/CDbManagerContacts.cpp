// The contact operations of CDbManager: the insert the item-writer interface calls.

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"

HRESULT CDbManager::InsertContact(CDbTransaction*, CContactObj*)
{
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"InsertContact");
}
