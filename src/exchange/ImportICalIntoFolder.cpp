#include "exchange/ImportICalIntoFolder.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "dbman/CImportChangeLog.h"
#include "db/CDbStatementCache.h"
#include "dbman/CDbManagerBase.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportDbStore.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ICalCalendarReader.h"
#include "exchange/LibicalSupport.h"

HRESULT ImportICalIntoFolder(icalcomponent* calendar, ICalFolderImportParams& params)
{
    CICalContext icalContext;
    if (!IsICalLibraryLoaded())
        return QLOG_ERROR(QRVN_E_ICAL_LIBRARY_MISSING, CString());
    CImportInfoICAL context;
    CImportDbStore store(context, *params.manager, *params.users, *params.transaction, params.userName);
    store.m_keptReminders = params.keptReminders;
    context.m_store = &store;
    context.m_targetFolders[importslot::kCalendar] = UINT(params.folderUid);
    // A subscription holds the calendar's events alone, with their reminders, and an event that is
    // over does not remind anyone again.
    context.m_eventsOnly = 1;
    context.m_importReminders = 1;
    context.m_switchOffPastReminders = 1;
    if (params.useFolderReminders) {
        context.m_overrideReminders = 1;
        context.m_reminderSpans.Copy(params.folderReminderSpans);
    }
    // Every event goes through the same few procedure calls: each is prepared once for the calendar.
    CDbStatementCache statements(params.manager->GetConnection());
    CImportChangeLog changeLog(*params.manager);
    const HRESULT hr = ImportICalCalendar(context, icalContext, calendar);
    if (hr == S_OK)
        changeLog.Write(*params.transaction);
    params.storedCount = context.m_storedItemCount < 0 ? 0 : context.m_storedItemCount;
    return hr;
}
