/*
 * Answers the questions of the row and card builders from the request's table and folder tree,
 * testing each pointer first, so a request without them yields false or an empty list.
 */
#include "items/views/CVisualItemRequest.h"

#include "items/CDbTreeFolderElem.h"
#include "items/views/IVisualItemTable.h"

namespace {
// The target grows while it is searched, so repeats within ids are dropped too: 5, 7 with 7, 9, 9
// added becomes 5, 7, 9.
void AppendOnce(CUIntArray& target, const CUIntArray& ids)
{
    for (UINT id : ids) {
        bool present = false;
        for (UINT existing : target) {
            if (existing == id) {
                present = true;
                break;
            }
        }
        if (!present)
            target.Add(id);
    }
}
} // namespace

bool CVisualItemRequest::WantsListRow() const { return table && table->IsListTable(); }

CUIntArray CVisualItemRequest::GetRowFieldIds() const
{
    CUIntArray ids;
    if (!table)
        return ids;
    CUIntArray shown;
    CUIntArray sorting;
    table->GetColumnFieldIds(shown);
    table->GetSortingFieldIds(sorting);
    AppendOnce(ids, shown);
    AppendOnce(ids, sorting);
    return ids;
}

bool CVisualItemRequest::WantsLargeCards() const { return table && table->ShowsLargeCards(); }

bool CVisualItemRequest::WantsSmallCards() const { return table && table->ShowsSmallCards(); }

bool CVisualItemRequest::FindFolderName(int folderUid, CString& name) const
{
    // Emptied before the lookup, so a failed search leaves no earlier name behind.
    name.Empty();
    const CDbTreeFolderElem* folder = folders ? folders->FindByUid(folderUid) : nullptr;
    if (!folder)
        return false;
    name = folder->GetName();
    return true;
}
