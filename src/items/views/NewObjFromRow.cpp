/*
 * Rebuilds just enough of an item from a table row to identify it: kind and uid go to the
 * container, which creates the item, then folder, modification time and a task's completion are
 * set on it.
 */
#include "items/views/NewObjFromRow.h"

#include "items/CBaseColumnField.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"

CBaseObj* NewObjFromRow(CNewObjContainer& container, const CBaseVisualItem& row)
{
    CBaseObj* item = container.NewItem(row.m_kind, row.m_uid);
    if (!item)
        return nullptr;
    item->SetFolderUid(row.m_folderUid);
    item->SetModified(row.m_modified);
    CTaskObj* task = item->AsTask();
    if (task && row.HasFlags(rowflag::kTaskCompleted)) {
        const CBaseColumnField* completed = row.FindField(fieldid::kDateCompleted);
        COleDateTime date;
        // A default COleDateTime is a valid 30 December 1899, so a missing cell must set the null
        // status explicitly.
        if (completed)
            date = completed->GetDateTime();
        else
            date.SetStatus(COleDateTime::null);
        task->MarkCompleted(date);
    }
    return item;
}
