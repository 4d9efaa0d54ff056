/*
 * Supplies item writers with flag values, date limits and a common way to refuse a value.
 */
#include "procs/DbItemWriterValues.h"

#include "db/LogDbStatus.h"
#include "items/CBaseObj.h"
#include "items/ItemFlags.h"

// With the normal code at 16, a private item's 17 becomes 1.
int DbAccessFlag(const CBaseObj& item) { return item.GetAccessCode() - itemaccess::kCodeNormal; }

int DbLockedFlag(const CBaseObj& item) { return item.HasStateFlags(itemstate::kLocked) ? 1 : 0; }

const COleDateTime& DbEarliestStoredDate()
{
    static const COleDateTime earliest(1601, 1, 1, 0, 0, 0);
    return earliest;
}

const COleDateTime& DbLatestStoredDate()
{
    static const COleDateTime latest(4001, 1, 1, 0, 0, 0);
    return latest;
}

bool IsStoredDate(const COleDateTime& date)
{
    // Negated comparisons keep both ends: 4001-01-01 00:00:00 passes, one second later does not.
    // The status is tested first.
    return date.GetStatus() == COleDateTime::valid && !(date < DbEarliestStoredDate()) &&
           !(DbLatestStoredDate() < date);
}

void DbRefuseValue(const char16_t* why, DbCallSite site)
{
    ThrowDbCode(E_INVALIDARG, CString(why), CString(), site.file, site.line);
}
