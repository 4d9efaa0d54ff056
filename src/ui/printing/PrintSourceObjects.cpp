/*
 * Collects the rows of the job's source table, makes an item object from each, reads it through
 * the database manager and moves it into the result. A row that cannot be used is skipped, so the
 * result keeps the row order but may be shorter than the list. Without a source table or a
 * transaction the result is empty.
 */
#include "ui/printing/PrintSourceObjects.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/NewObjFromRow.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CVisualItemArray.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CPrintInfoVL.h"

std::vector<std::unique_ptr<CBaseObj>> ReadPrintSourceObjects(CBaseViewWnd& window, CPrintInfoVL& job, bool selectedOnly)
{
    std::vector<std::unique_ptr<CBaseObj>> items;
    CBaseTable* source = job.m_pSourceTable;
    if (!source || !job.m_pTransaction)
        return items;
    CDbManager* db = window.GetDbManager();
    CVisualItemList rows(false);
    if (selectedOnly)
        source->GetSelectedObjects(rows, kAnyItemKind, TRUE);
    else
        source->GetObjectsOfType(rows, kAnyItemKind, TRUE);
    for (int i = 0; i < rows.GetSize(); ++i) {
        const CBaseVisualItem* row = rows.GetAt(i);
        CNewObjContainer holder;
        CBaseObj* item = row ? NewObjFromRow(holder, *row) : nullptr;
        if (!item)
            continue;
        item->SetCurrentUser(window.GetUserName());
        // Without a database manager the item counts as read and goes into the result as it was
        // built from the row.
        const HRESULT hr = db ? db->GetItemForEdit(job.m_pTransaction, *item, nullptr) : 0;
        // Tested before the general failure check, so that these results drop the item without a
        // log entry.
        if (hr == HRESULT(0x8000FFFF) || hr == QRVN_E_INVALID_DATA || hr == QRVN_E_ITEM_GONE)
            continue;
        if (FAILED(hr)) {
            QLOG_ERROR(hr, CString());
            continue;
        }
        // Ownership passes from the holder to the result here, after the last check that can skip
        // the row.
        items.emplace_back(holder.Detach());
    }
    return items;
}
