// DbItemWriterValues: the values every item writer binds or checks the same way: the access and lock
// flags of the BASE row, and the range of dates the database stores (1601-01-01 00:00 to 4001-01-01
// 00:00 inclusive, the range a FILETIME and the program's date fields share).
#pragma once

#include "db/DbCallFrame.h"
#include "platform/dates/COleDateTime.h"

class CBaseObj;

// FLAG_ACCESS: the item's access code less 16 (0 normal, 1 private, 2 shared with all).
int DbAccessFlag(const CBaseObj& item);
// FLAG_LOCKED: the locked state flag as 0 or 1.
int DbLockedFlag(const CBaseObj& item);

const COleDateTime& DbEarliestStoredDate();
const COleDateTime& DbLatestStoredDate();
// A valid date from the earliest to the latest stored date, both included.
bool IsStoredDate(const COleDateTime& date);
// Refuses a value before anything is written: logged at the writer's position and thrown as
// 0x80070057 with the reason.
[[noreturn]] void DbRefuseValue(const char16_t* why, DbCallSite site);
