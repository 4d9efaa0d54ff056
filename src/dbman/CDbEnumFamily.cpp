// CDbEnumFamily: the enumerations that fill the views from their requests' folder lists, in the view's
// own transaction. Contacts are read folder by folder (their reader works on the request's current
// entry); events, notes and tasks of list and calendar views are read with one query over all their
// folders, whose ids travel as a list text ("12,40,").

#include "dbman/CDbEnumFamily.h"

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CFolderInfo.h"
#include "procs/DbCalendarRange.h"
#include "procs/DbContactReports.h"
#include "procs/DbItemReports.h"

namespace {

void AppendFolderId(CString& list, int folderUid)
{
    CString id;
    id.Format(u"%d,", folderUid);
    list += id;
}

// A folder entry that the enumeration cannot read: logged with its type, then skipped.
void LogUnexpectedFolderType(int folderType)
{
    CString text;
    text.Format(u"%d", folderType);
    QLOG_LINE(text, 3);
}

using ContactReader = void (*)(CDbDataBase*, CDbTransaction*, CDbEnumItemsReportParams*);

} // namespace

void CDbEnumFamily::EnumItemsForReport(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    CString events;
    CString notes;
    CString tasks;
    for (int i = 0; i < request.m_folders.GetSize(); ++i) {
        request.m_currentIndex = i;
        const CFolderInfoEx& folder = request.m_folders[i];
        switch (folder.m_folderType) {
        case foldertype::kEvents:
            AppendFolderId(events, folder.m_uid);
            break;
        case foldertype::kContacts:
            DbExec_E_CONTACTS_REPORT(&m_session.GetConnection(), &tr, &request);
            break;
        case foldertype::kNotes:
            AppendFolderId(notes, folder.m_uid);
            break;
        case foldertype::kTasks:
            AppendFolderId(tasks, folder.m_uid);
            break;
        case 1:
        case foldertype::kAnyItem:
        case foldertype::kCalendarNotes:
        case foldertype::kCalendarTasks:
            break;
        default:
            LogUnexpectedFolderType(folder.m_folderType);
            break;
        }
    }
    if (!events.IsEmpty())
        DbExec_E_EVENTS_REPORT_GROUP(&m_session.GetConnection(), &tr, &request, events);
    if (!notes.IsEmpty())
        DbExec_E_NOTES_REPORT_GROUP(&m_session.GetConnection(), &tr, &request, notes);
    if (!tasks.IsEmpty())
        DbExec_E_TASKS_REPORT_GROUP(&m_session.GetConnection(), &tr, &request, tasks);
}

namespace {

void EnumContactFolders(CDbDataBase& db, CDbTransaction& tr, CDbEnumItemsReportParams& request, ContactReader read)
{
    for (int i = 0; i < request.m_folders.GetSize(); ++i) {
        request.m_currentIndex = i;
        const int folderType = request.m_folders[i].m_folderType;
        if (folderType == foldertype::kContacts)
            read(&db, &tr, &request);
        else
            LogUnexpectedFolderType(folderType);
    }
}

} // namespace

void CDbEnumFamily::EnumContactCards(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    EnumContactFolders(m_session.GetConnection(), tr, request, &DbExec_E_CONTACTS_CARD);
}

void CDbEnumFamily::EnumContactCardsEx(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    EnumContactFolders(m_session.GetConnection(), tr, request, &DbExec_E_CONTACTS_CARD_SIMPLE);
}

void CDbEnumFamily::EnumItemsForCalendar(CDbTransaction& tr, CDbEnumItemsParams& request)
{
    // The walk over the entries leaves the last one current, as in the other enumerations; the range read
    // then makes the notes and tasks entries current itself.
    if (request.m_folders.GetSize() > 0)
        request.m_currentFolder = request.m_folders.GetSize() - 1;
    DbEnumCalendarRange(&m_session.GetConnection(), &tr, &request);
}

void CDbEnumFamily::EnumItemsForReportGroups(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    for (int i = 0; i < request.m_folders.GetSize(); ++i) {
        request.m_currentIndex = i;
        DbExec_E_DELETEDITEMS_REPORT(&m_session.GetConnection(), &tr, &request);
    }
}
