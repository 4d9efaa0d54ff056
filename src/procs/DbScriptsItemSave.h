// DbScriptsItemSave: the statement functions every save of an item shares, whatever its kind: the
// item lock taken and released inside the save's transaction, the stored modification time read
// back or stamped, and the item's category links. They follow the calling frame (DbCallFrame.h): the
// caller's connection and open transaction first, failures thrown as CDbStatus* (logged).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"

class CBaseObj;

// Why an item lock was refused.
constexpr HRESULT kDbItemBusy = static_cast<HRESULT>(0x800405B2);        // "The record is busy. Please try again later."
constexpr HRESULT kDbItemGone = static_cast<HRESULT>(0x800405C0);        // the item no longer exists
constexpr HRESULT kDbItemDeleted = static_cast<HRESULT>(0x800405C1);     // the item is in the deleted items
constexpr HRESULT kDbItemChangedMeanwhile = static_cast<HRESULT>(0x800405C5); // stored later than the caller's copy

// I_LOCK: locks the item (lockOccurrence 0: the whole item, the occurrence date is not sent) or one
// occurrence of it. deletedFlag receives FLAG_RBIN. A lock that another connection holds is thrown as
// kDbItemBusy; an item that no longer exists as kDbItemGone, one in the deleted items as kDbItemDeleted
// unless acceptDeleted, and with copyModified (a local time, not 0) one stored later than that as
// kDbItemChangedMeanwhile: these three release the lock row first. Other failures are thrown as they are.
void DbExec_I_LOCK(CDbDataBase* db, CDbTransaction* tr, int uid, int kind, const COleDateTime& occurrence,
                   BOOL lockOccurrence, BOOL acceptDeleted, int& deletedFlag, const FILETIME* copyModified);
// D_LOCK: releases the item's lock.
void DbExec_D_LOCK(CDbDataBase* db, CDbTransaction* tr, int uid);
// The stored modification time of an item (local time); an item without a row is thrown.
void DbExec_BASE(CDbDataBase* db, CDbTransaction* tr, int uid, FILETIME& modified);
// U_MODIFIED2: stamps the item as modified now by the user; modified receives the new time (local).
void DbExec_U_MODIFIED2(CDbDataBase* db, CDbTransaction* tr, int uid, const CString& user, FILETIME& modified);
// I_CATEGORY once per category of the item (the change words are the save's, not read here).
void DbExec_I_CATEGORY(CDbDataBase* db, CDbTransaction* tr, const CBaseObj& item, DWORD fieldMask, DWORD changeFlags);
// D_CATEGORIES: removes all category links of the item.
void DbExec_D_CATEGORIES(CDbDataBase* db, CDbTransaction* tr, int uid);
