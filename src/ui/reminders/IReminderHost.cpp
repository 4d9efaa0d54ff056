/*
 * Gives OpenItem its default, which honours the ownership handed over by deleting the item
 * unopened.
 */
#include "ui/reminders/IReminderHost.h"

#include "items/CBaseObj.h"

void IReminderHost::OpenItem(CBaseObj* item, const COleDateTime&, BOOL, BOOL) { delete item; }
