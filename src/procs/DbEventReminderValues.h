// DbEventReminderValues: the reminder spans of an event (EVENT_REMINDER_VALUES), a direct table query
// in the calling frame (DbCallFrame.h). Like the folders' default spans they are kept under the user
// name "DBA", whoever reads them.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"

class CEventObj;

// Replaces the event's reminder spans (days before the start) by the stored ones, shortest first; a
// span beyond the date range is kept with the invalid status. Throws CDbStatus*.
void DbExec_EVENT_REMINDER_VALUES(CDbDataBase* db, CDbTransaction* tr, CEventObj& event);
