// LinkedItemRows: the rows the linked-items page and the insert dialog show: each linked or offered
// item's id, kind and the texts of its row (title, kind, date), read as the signed-on database user.
#pragma once

#include "items/CLinkedItemContainer.h"
#include "platform/base/CStringT.h"
#include "ui/details/LibraryExport.h"

#include <functional>
#include <vector>

class CBaseObj;
class CBaseVisualItem;
class IVisualItemTable;
class CFolderInfo;
class CTreeCtrl;
struct ControlColorSet;
class CItemObjMan;

struct QRVN_UIDETAILS_EXPORT LinkedItemRow {
    int uid = 0;
    int kind = 0; // 3 event, 4 contact, 5 note, 6 task
    CString title;
    CString date;
};

// "Event", "Contact", "Note" or "Task"; empty for another kind.
QRVN_UIDETAILS_EXPORT CString LinkedItemKindText(int kind);
// Whether links may point at items of the kind.
QRVN_UIDETAILS_EXPORT bool IsLinkableKind(int kind);
// The rows of the links not hidden in the occurrence, read from the database (one read for all); an
// item that cannot be read is left out (logged). 0 or the first failure's code.
// Each item read is handed to onItem as well (the table makes its row of it).
QRVN_UIDETAILS_EXPORT HRESULT LoadLinkedItemRows(CItemObjMan& manager, const CLinkedItemContainer& links,
                                                 std::vector<LinkedItemRow>& rows,
                                                 const std::function<void(const CBaseObj&)>& onItem = {});
// The rows of one item's read: what the page adds for a new link.
QRVN_UIDETAILS_EXPORT HRESULT LoadLinkedItemRow(CItemObjMan& manager, int uid, int kind, LinkedItemRow& row);
// The items of a folder, through the report enumeration, in one read transaction. With columns given,
// the rows are read with those columns and each is handed to onRow, which takes it (false: refused,
// deleted).
QRVN_UIDETAILS_EXPORT HRESULT LoadFolderRows(CItemObjMan& manager, const CFolderInfo& folder,
                                             std::vector<LinkedItemRow>& rows,
                                             const IVisualItemTable* columns = nullptr,
                                             const std::function<bool(CBaseVisualItem*)>& onRow = {});
// A plain tree in the theme's window and text colours (nothing without a set in force).
QRVN_UIDETAILS_EXPORT void ApplyTreeColors(CTreeCtrl& tree, const ControlColorSet* colors, COLORREF background);
// Whether the row's title or kind holds the text, without regard to case (an empty text matches).
QRVN_UIDETAILS_EXPORT bool RowMatches(const LinkedItemRow& row, const CString& lowerText);
