// DbReminderWriters: the writers of an item's reminder for its current user (I_REMINDER for a new item,
// U_REMINDER for a stored event or task), in the calling frame (DbCallFrame.h). The row holds the next
// reminder time, the occurrence it belongs to, the snooze state and the latest time up to which
// reminders were handled; an event's reminder spans travel as whole minutes joined by commas.
//
// Times are local and sent as they are. "Now" is the later of the database's clock and this computer's.
// The procedure's refusal to let the connection's user change the item (INVALID_PERM, 0x80040603) is no
// failure: the item's reminder is turned off in memory and the save goes on. Other failures are thrown
// as CDbStatus*.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "procs/LibraryExport.h"

class CBaseObj;
class CEventObj;
class CTaskObj;

// Load flag of a task whose reminder is re-armed at its own date for this save.
constexpr DWORD kTaskReminderRearmed = 0x01000000;

// The spans of an event's reminder as SZ_STR: whole minutes (rounded to the half second), in list order,
// joined by "," without blanks; spans that are not valid are left out.
QRVN_PROCS_EXPORT CString FormatReminderSpans(const CEventObj& event);
// A reminder time that stands for none: not a valid date, or the zero date.
QRVN_PROCS_EXPORT bool IsZeroDate(const COleDateTime& date);
// The later of the database's clock (G_TIMESTAMP, in local time) and this computer's local time.
QRVN_PROCS_EXPORT COleDateTime GetReminderNow(CDbDataBase* db, CDbTransaction* tr);

// Inserts the reminder of a new event or task whose reminder is on; the item's reminder part takes the
// reminder time and occurrence sent. A recurring event without a next reminder is turned off instead.
QRVN_PROCS_EXPORT void DbExec_I_REMINDER(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item);
// Updates a stored event's reminder when the change words touch it (first word 0x40 or 0x80, second
// 0x2, 0x40 or 0x80, or the first word's 0x1 with 0x2 or 0x4 for an event not deleted).
QRVN_PROCS_EXPORT void DbExec_U_REMINDER(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags);
// Updates a stored task's reminder when the change words touch it (first word 0x40, 0x80 or 0x100,
// second 0x2, 0x40 or 0x80).
QRVN_PROCS_EXPORT void DbExec_U_REMINDER_TASK(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags);
