/*
 * Creates the folders an import fills and mirrors them in its copy of the folder tree.
 * CreateStyledImportFolder builds a row with the settings of the folder type and stores it in the
 * caller's transaction; CreateImportFolder does the same with a default style. AddFolderToTreeCopy
 * touches no database, so a caller that looks folders up in the tree has to call it after the
 * creation.
 */
#include "exchange/ImportFolders.h"

#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodeBasics.h"
#include "dbman/CDbManagerBase.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CFolderInfo.h"

#include <memory>

int CreateImportFolder(CDbManagerBase& manager, CDbTransaction& transaction, int parentUid, const CString& name,
                       int folderType, COLORREF textColor)
{
    ImportFolderStyle style;
    style.textColor = textColor;
    CDbTreeFolderElem created;
    CreateStyledImportFolder(manager, transaction, parentUid, name, folderType, style, created);
    return created.m_uid;
}

void CreateStyledImportFolder(CDbManagerBase& manager, CDbTransaction& transaction, int parentUid, const CString& name,
                              int folderType, const ImportFolderStyle& style, CDbTreeFolderElem& created)
{
    CDbTreeFolderElem::Row row;
    row.rootType = folderroot::kAllFolders;
    row.kind = folderkind::kFolder;
    row.folderType = folderType;
    row.textColor = style.textColor;
    row.backgroundColor = style.backgroundColor;
    row.name = name;
    row.expanded = 1;
    // Declared outside the branch because the row keeps only a pointer to it, which must stay
    // valid until folder is built from the row.
    ReminderSpanArray spans;
    if (folderType == foldertype::kEvents) {
        const auto options = GetCoreOptions();
        row.settings.srm = 1;
        row.settings.sdn = style.shownWithOthers ? 2 : 0;
        row.settings.sag = style.shownWithOthers ? 1 : 0;
        row.duration = COleDateTimeSpan(0, 0, options->defaultEventDurationMinutes, 0);
        // A negative default means no reminder: one null span.
        COleDateTimeSpan span(0, 0, options->defaultReminderMinutes, 0);
        // A default of 0 stays a real span of zero minutes.
        if (options->defaultReminderMinutes < 0)
            span.SetStatus(COleDateTimeSpan::null);
        spans.Add(span);
        row.reminderSpans = &spans;
    } else if (folderType == foldertype::kTasks) {
        row.settings.srm = 1;
        row.settings.stp = style.shownWithOthers ? 1 : 0;
        row.settings.sat = style.shownWithOthers && style.listedAmongAllTasks ? 1 : 0;
    }
    CDbTreeFolderElem folder(row);
    if (folderType != foldertype::kEvents)
        folder.SetReminderSpans(ReminderSpanArray());
    manager.CreateFolderWithSettings(&transaction, parentUid, folder);
    // Copied after the store call, because the uid and the final name are set there.
    created.CopyFields(folder);
}

HRESULT AddFolderToTreeCopy(CDbTreeFolderElem* tree, int parentUid, const CDbTreeFolderElem& folder)
{
    CDbTreeFolderElem* parent = tree ? tree->FindByUid(parentUid) : nullptr;
    if (!parent)
        return 0;
    auto copy = std::make_unique<CDbTreeFolderElem>(folder);
    // The pointer is released only once the parent has taken the copy; when AddChild refuses, the
    // copy is freed here.
    if (!parent->AddChild(copy.get()))
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, folder.GetName());
    copy.release();
    return 0;
}
