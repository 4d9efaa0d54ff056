/*
 * Assembles a calendar range by scanning the request's folder list and running up to three readers
 * one after another on the same connection and transaction; an exception from one keeps the later
 * ones from running.
 */
#include "procs/DbCalendarRange.h"

#include "items/CFolderInfo.h"
#include "procs/DbCalendarEvents.h"
#include "procs/DbCalendarNotesTasks.h"

CString MakeEventGroupText(const CDbEnumItemsParams& request)
{
    CString group;
    for (int i = 0; i < request.m_folders.GetSize(); ++i) {
        if (request.m_folders[i].m_folderType != foldertype::kEvents)
            continue;
        CString piece;
        piece.Format(u"%d,", request.m_folders[i].m_uid);
        group += piece;
    }
    return group;
}

void DbEnumCalendarRange(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request)
{
    int notesEntry = -1;
    int tasksEntry = -1;
    for (int i = 0; i < request->m_folders.GetSize(); ++i) {
        if (request->m_folders[i].m_folderType == foldertype::kCalendarNotes)
            notesEntry = i;
        else if (request->m_folders[i].m_folderType == foldertype::kCalendarTasks)
            tasksEntry = i;
    }
    const CString group = MakeEventGroupText(*request);
    if (!group.IsEmpty())
        DbExec_E_EVENTS_CALENDAR_VIEW(db, tr, request, group);
    if (notesEntry >= 0) {
        // The reader takes no folder argument but looks up the current entry through this index,
        // so it has to be set before the call.
        request->m_currentFolder = notesEntry;
        DbExec_E_NOTES_ALL_CALENDAR(db, tr, request);
    }
    if (tasksEntry >= 0) {
        request->m_currentFolder = tasksEntry;
        DbExec_E_TASKS_ALL_CALENDAR(db, tr, request);
    }
}
