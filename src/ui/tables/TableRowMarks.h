// What the item commands share about the rows they collected: the marks they put on them (dealt with
// already, because another row of the same item took it along, or refused before loading; they reuse the
// visual state bits a collected row copy has no other use for), and the row's item made ready to load.
#pragma once

#include "items/CBaseObj.h"
#include "items/CLoadItemParams.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/ItemOperationRows.h"
#include "ui/tables/CVisualItemArray.h"

namespace tablerow {
constexpr DWORD kHandled = visualstate::kNotPlaced;
constexpr DWORD kRefused = visualstate::kRemove;

// The rows after from that show the same item are dealt with (the one rule of the item commands and the
// export's selection).
inline void MarkSeriesRowsHandled(CVisualItemList& rows, int from, int uid)
{
    MarkLaterRowsOfItem(rows.Rows(), from, uid);
}
// The new empty item (of the row's kind, made by the caller's holder) becomes the row's stored item as
// the view's user sees it, ready to be loaded.
inline void IdentifyRowItem(CBaseObj& item, const CBaseVisualItem& row, const CString& user)
{
    item.SetUid(row.m_uid);
    item.SetFolderUid(row.m_folderUid);
    if (!user.IsEmpty())
        item.SetCurrentUser(user);
}

// The load asks whether the stored item changed since the table showed the row.
inline void SetKnownModified(CLoadItemParams& load, const CBaseVisualItem& row)
{
    load.m_value1 = int(row.m_modified.dwLowDateTime);
    load.m_value2 = int(row.m_modified.dwHighDateTime);
}
} // namespace tablerow
