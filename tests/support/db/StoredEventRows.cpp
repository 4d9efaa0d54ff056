/*
 * Stores one event by running the program's own writers in a fixed order: event row, lock, one
 * write per exception, unlock.
 */
#include "support/db/StoredEventRows.h"

#include "procs/DbEventWriters.h"
#include "procs/DbScriptsItemSave.h"

namespace dbtest {

void WriteNewEventRows(CDbDataBase& db, CDbTransaction& tr, CEventObj& event)
{
    // Goes first: the lock calls read GetUid(), and the event gets its new uid here.
    DbExec_I_EVENT(&db, &tr, event, nullptr);
    int deleted = 0;
    DbExec_I_LOCK(&db, &tr, event.GetUid(), itemkind::kEvent, COleDateTime(), FALSE, FALSE, deleted, nullptr);
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        CEventInstance& exception = *event.GetExceptionAt(i);
        if (exception.IsDeleted())
            DbExec_I_EVENTX(&db, &tr, event, exception, 3, 0);
        else
            DbExec_I_EVENTX(&db, &tr, event, exception, 0xC1, 0x49);
    }
    DbExec_D_LOCK(&db, &tr, event.GetUid());
}

} // namespace dbtest
