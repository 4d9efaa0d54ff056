// DbICalFolders: the internet-calendar subscriptions of calendar folders (S_G_ICAL_FOLDER,
// S_IU_ICAL_FOLDER, S_E_ICAL_FOLDER) and the reminder states a subscribed folder's events keep across an
// update (S_E_ICAL_REMINDERS), in the calling frame (DbCallFrame.h): the caller's connection and open
// transaction first, failures thrown as CDbStatus* (logged).
//
// The time of the last update is held in local time and stored in UTC; a zero time means "never" and
// is stored as the zero date (30 December 1899), which reads back as zero. Spans are days; one beyond
// ±3,615,897 days reads back with the invalid status.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/LibraryExport.h"

class CInternetCalendarFolderInfo;
class CInternetCalendarFoldersStorage;
class CKeptReminderStates;

// Reads the subscription of the record's folder into the record. A folder without one is logged (its
// identifier, then the code) and thrown as 0x80040552.
QRVN_PROCS_EXPORT void DbExec_S_G_ICAL_FOLDER(CDbDataBase* db, CDbTransaction* tr, CInternetCalendarFolderInfo& subscription);
// Inserts (identifier 0) or updates the subscription; the record takes the identifier it is stored under.
QRVN_PROCS_EXPORT void DbExec_S_IU_ICAL_FOLDER(CDbDataBase* db, CDbTransaction* tr, CInternetCalendarFolderInfo& subscription);
// Appends a record per subscription of the connection's user to the list (which is not emptied first).
QRVN_PROCS_EXPORT void DbExec_S_E_ICAL_FOLDER(CDbDataBase* db, CDbTransaction* tr, CInternetCalendarFoldersStorage& subscriptions);
// Keeps the reminder state of every event of the states' folder as the states' user has it, under the
// event's identifier and content checksum (an event without a reminder keeps the state "off"). A time
// zone that is not a 172-byte record is thrown as 0x8000FFFF; stored times the event refuses are
// logged (the event's identifier, then the code) and thrown as 0x80040552, the states kept before
// staying.
QRVN_PROCS_EXPORT void DbExec_S_E_ICAL_REMINDERS(CDbDataBase* db, CDbTransaction* tr, CKeptReminderStates& states);
