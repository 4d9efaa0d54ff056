// ReminderToast: a due reminder as a desktop notification, which the reminder manager shows instead of
// popping its window up when the desktop asks for notifications (CToastLibrary::IsSpecialMode). For an
// event the notification names the occurrence (its own name and location where it overrides the
// series') and its start and end times; for a task only its name.
#pragma once

#include "app/CToastLibrary.h"
#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

class CBaseObj;

struct QRVN_APP_EXPORT ReminderToastTexts {
    CString title;
    CString location;
    CString timeRange; // "9:00 AM - 9:30 AM" in the user's time format
};

// The texts of the item's reminder for the occurrence of instanceDate (ignored for a single event or task).
QRVN_APP_EXPORT ReminderToastTexts MakeReminderToastTexts(CBaseObj& item, const COleDateTime& instanceDate);

// Shows the notification when the binding is initialised and the desktop asks for notifications:
// 0 when shown, S_FALSE when not asked (the caller pops its window up), else the service's error
// (logged).
QRVN_APP_EXPORT HRESULT ShowReminderToast(CToastLibrary& toasts, HWND window, CBaseObj& item,
                                          const COleDateTime& instanceDate);
