#include "exchange/ImportFolders.h"

#include "core/log/CoreOptions.h"
#include "dbman/CDbManagerBase.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CFolderInfo.h"

int CreateImportFolder(CDbManagerBase& manager, CDbTransaction& transaction, int parentUid, const CString& name,
                       int folderType, COLORREF textColor)
{
    CDbTreeFolderElem::Row row;
    row.rootType = folderroot::kAllFolders;
    row.kind = folderkind::kFolder;
    row.folderType = folderType;
    row.textColor = textColor;
    row.backgroundColor = kNoColor;
    row.name = name;
    row.expanded = 1;
    ReminderSpanArray spans;
    if (folderType == foldertype::kEvents) {
        const auto options = GetCoreOptions();
        row.settings.srm = 1;
        row.settings.sdn = 2;
        row.settings.sag = 1;
        row.duration = COleDateTimeSpan(0, 0, options->defaultEventDurationMinutes, 0);
        // A negative default means no reminder: one null span.
        COleDateTimeSpan span(0, 0, options->defaultReminderMinutes, 0);
        if (options->defaultReminderMinutes < 0)
            span.SetStatus(COleDateTimeSpan::null);
        spans.Add(span);
        row.reminderSpans = &spans;
    } else if (folderType == foldertype::kTasks) {
        row.settings.srm = 1;
        row.settings.stp = 1;
    }
    CDbTreeFolderElem folder(row);
    if (folderType != foldertype::kEvents)
        folder.SetReminderSpans(ReminderSpanArray());
    manager.CreateFolderWithSettings(&transaction, parentUid, folder);
    return folder.m_uid;
}
