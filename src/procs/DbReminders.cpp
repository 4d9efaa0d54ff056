/*
 * Collects pending reminders up to a given time or repairs events whose reminder has no time, as
 * the request's repair mode decides. In mode 0, E_REMINDERS rows with a reminder time become
 * entries of the target. In any other mode, event rows without a time are loaded completely and
 * their reminder is written again. Rows that fit neither case are passed over.
 */
#include "procs/DbReminders.h"

#include "core/log/CLogMan.h"
#include "core/log/LogDateFormatters.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CEventObj.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbReminderWriters.h"
#include "procs/DomainWidths.h"

#include <memory>

namespace {

void LogPendingCount(const CDbEnumRemindersParams& request)
{
    CString text;
    // Logged before and after the listing, so the two counts show what was added.
    text.Format(u"%d %s", request.m_target != nullptr ? request.m_target->GetPendingCount() : 0,
                CString(FormatLogDateTime(request.m_upTo).c_str()).GetString());
    QLOG_LINE(text, 0);
}

void RepairEvent(CDbDataBase* db, CDbTransaction* tr, CDbEnumRemindersParams& request, int uid)
{
    CEventObj event(uid);
    // The current user must be set before loading, and the reminder writer binds it as the row's
    // user.
    event.SetCurrentUser(db->GetUser());
    DbLoadEventForEdit(db, tr, event, nullptr);
    // Without a writer of the request's own, change flag 0x40 alone gets DbExec_U_REMINDER past
    // its test for changes.
    if (request.m_writeReminder)
        request.m_writeReminder(db, tr, event);
    else
        DbExec_U_REMINDER(db, tr, event, 0, 0x40);
}

} // namespace

void DbExec_E_REMINDERS(CDbDataBase* db, CDbTransaction* tr, CDbEnumRemindersParams* request)
{
    LogPendingCount(*request);
    CSQLDataSetter parameters;
    parameters.AddDateTime(COLID_DT_UPTO, request->m_upTo);
    CSQLDataGetter row;
    for (int id : {COLID_UID, COLID_OBJ, COLID_UIDFOLDER, COLID_UID_CATEGORY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_REMINDER_REAL);
    row.AddDateTimeColumn(COLID_DT_INSTANCE);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_REMINDERS", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // The zero date is the fallback, so the test below treats a missing time like a zero one.
        const COleDateTime reminderTime = row.GetDateTime(COLID_DT_REMINDER_REAL, FALSE, COleDateTime(0.0));
        const bool empty = IsZeroDate(reminderTime);
        if (!empty && request->m_repairMode == 0) {
            auto entry = std::make_unique<tagPENDINGREMINDERINFO>();
            entry->kind = row.GetLong(COLID_OBJ);
            entry->uid = row.GetLong(COLID_UID);
            entry->folderUid = row.GetLong(COLID_UIDFOLDER);
            entry->categoryUid = row.GetLong(COLID_UID_CATEGORY);
            entry->instanceDate = row.GetDateTime(COLID_DT_INSTANCE, FALSE, COleDateTime(0.0));
            entry->reminderTime = reminderTime;
            entry->name = row.GetString(COLID_SZ_NAME);
            // The target takes over the raw pointer; without a target the entry is freed at the
            // end of the block.
            if (request->m_target != nullptr)
                request->m_target->AddPending(entry.release());
        } else if (empty && request->m_repairMode != 0 && row.GetLong(COLID_OBJ) == itemkind::kEvent) {
            RepairEvent(db, tr, *request, row.GetLong(COLID_UID));
        }
    }
    rows.Drop(QDB_SITE);
    LogPendingCount(*request);
}
