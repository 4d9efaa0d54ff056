/*
 * Ties the lifetime of an item to its session record and gives guarded access to the item's
 * fields.
 */
#include "sync/CSyncObj.h"

namespace {

// The reminder's fields read as unset while the item has no reminder.
constexpr int kReminderFieldFirst = 101;
constexpr int kReminderFieldSecond = 102;

} // namespace

CSyncObj::CSyncObj(int kind_, int localUid_, const CString& id_, CBaseObj* item_)
    : localUid(localUid_), id(id_), item(item_), kind(kind_)
{
}

CSyncObj::~CSyncObj() { delete item; }

CBaseField* CSyncObj::GetItemField(int fieldId) const
{
    if (!item)
        return nullptr;
    if ((fieldId == kReminderFieldFirst || fieldId == kReminderFieldSecond) && !item->IsReminderSet())
        return nullptr;
    return item->GetField(fieldId);
}

// Leaves stateFlags alone, so a record marked as handled stays so after the reset, as do its
// checksums and ids.
void CSyncObj::ResetActions()
{
    localState = 0;
    localAction = 0;
    remoteState = 0;
    remoteAction = 0;
    syncDataAction = 0;
}
