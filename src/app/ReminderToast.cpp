/*
 * Builds the three texts of a due item and hands them to the toast library. ShowReminderToast asks
 * the library first, so an item is not read when no notification is wanted.
 */
#include "app/ReminderToast.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CTaskObj.h"

ReminderToastTexts MakeReminderToastTexts(CBaseObj& item, const COleDateTime& instanceDate)
{
    ReminderToastTexts texts;
    CEventObj* event = item.AsEvent();
    // Anything but an event leaves with a title only; location and timeRange stay empty.
    if (event == nullptr) {
        texts.title = item.GetStoredName();
        return texts;
    }
    // A series speaks for the occurrence: a stored exception's name, location and times where it has
    // them, else the series' values at that date.
    CEventObjInstance occurrence;
    // Points at the event or at the local occurrence, which is declared outside the block below so
    // that it lives until the texts are copied.
    const CEventObj* shown = event;
    // An event that fails either test keeps its own values, and instanceDate is not read.
    if (event->IsRecurring() && item.GetKind() == itemkind::kEvent) {
        occurrence.InitFromSeries(*event, instanceDate);
        shown = &occurrence;
    }
    texts.title = shown->GetStoredName();
    texts.location = shown->GetLocation();
    texts.timeRange.Format(u"%s - %s", FormatTime(shown->GetStart()).GetString(),
                           FormatTime(shown->GetEndTime()).GetString());
    return texts;
}

HRESULT ShowReminderToast(CToastLibrary& toasts, HWND window, CBaseObj& item, const COleDateTime& instanceDate)
{
    if (!toasts.IsInitialised() || toasts.IsSpecialMode() == 0)
        return S_FALSE;
    const ReminderToastTexts texts = MakeReminderToastTexts(item, instanceDate);
    // The service's code goes back to the caller unchanged, whatever it is.
    const HRESULT hr = toasts.ShowSimpleNotification(window, kToastAppId, texts.title, texts.location, texts.timeRange);
    if (hr != 0)
        GetAppLog()->LogError(hr, CString(), CString(), 2, __FILE__, __LINE__);
    return hr;
}
