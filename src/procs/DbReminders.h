// DbReminders: the reminders of the connection's user that fall due up to a time (E_REMINDERS), in the
// calling frame (DbCallFrame.h). The reminder poll collects them into the reminder manager's pending
// list; the repair pass reloads each event whose stored reminder time is empty and stores its reminder
// again. Failures are thrown as CDbStatus*; entries handed over before a failure stay with the target.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/dates/COleDateTime.h"
#include "procs/IPendingReminderTarget.h"
#include "procs/LibraryExport.h"

#include <functional>

class CEventObj;

class QRVN_PROCS_EXPORT CDbEnumRemindersParams {
public:
    // Stores an event's reminder again (the reminder writer, with the masks 0 and 0x40).
    using ReminderWriter = std::function<void(CDbDataBase*, CDbTransaction*, CEventObj&)>;

    COleDateTime m_upTo;                        // local, bound as it stands
    int m_repairMode = 0;                       // 0 collect pending reminders; else the repair pass
    IPendingReminderTarget* m_target = nullptr; // receives the entries; its count goes to the log
    ReminderWriter m_writeReminder;             // the repair pass's writer; DbExec_U_REMINDER without one
};

// Writes the target's pending count and the up-to time to the log before and after the rows. Mode 0:
// every row with a reminder time becomes a pending entry. Repair mode: every event row without a
// reminder time is loaded for editing (as the connection's user) and handed to the writer; all other
// rows are skipped.
QRVN_PROCS_EXPORT void DbExec_E_REMINDERS(CDbDataBase* db, CDbTransaction* tr, CDbEnumRemindersParams* request);
