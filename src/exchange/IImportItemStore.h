// IImportItemStore: where the iCalendar readers put what they read. The import run's database store
// writes categories and items in the run's transaction (and may throw CDbStatus, which ends the
// calendar); the fuzz target and the tests count or keep them in memory instead.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

class CBaseObj;
class CCategoryObj;

// How an exception names the occurrence it replaces.
namespace importexception {
constexpr int kNone = 0;
constexpr int kByTime = 1; // the instance date is a UTC date-time
constexpr int kByDate = 2; // RECURRENCE-ID was a DATE: the instance date is that day, matched by day
} // namespace importexception

class QRVN_EXCHANGE_EXPORT IImportItemStore {
public:
    virtual ~IImportItemStore() = default;
    // Creates (uid 0: assigns the uid) or updates a category.
    virtual HRESULT WriteCategory(CCategoryObj& category) = 0;
    // Stores one item; isException is one of importexception, instanceDate its occurrence.
    virtual void SaveImportedItem(CBaseObj& item, const COleDateTime& instanceDate, int isException,
                                  DWORD overrideFlags) = 0;
};
