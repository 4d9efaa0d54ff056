// LoadListTable: the load of a list section's view (notes, contacts) into its one report table: the
// folders to read by the request's source (exactly its folders, the change against the shown ones, or
// the shown ones), the focused row kept over an incremental load, the options of the request applied
// otherwise, the items of the section read through the report enumeration (with the view's search
// when it shows search results), sorted and laid out, and the table's folders taken from the request.
#pragma once

#include "ui/views/LibraryExport.h"

#include <functional>

class CBaseTable;
class CDbEnumItemsReportParams;
class CDbManager;
class CBaseViewWnd;
class CDbTransaction;
class CReloadItemsParamsNEW;
class IReportTable;

// How a view shapes its enumeration beyond the common fields (its period, its filter), and whether the
// folders are read as groups of every kind (the deleted items).
struct QRVN_UIVIEWS_EXPORT ListTableEnumeration {
    std::function<void(CDbEnumItemsReportParams&)> prepare;
    bool byFolderGroups = false;
    // The view's own request, of its kind's enumeration (the tasks' with their dates and completion),
    // filled with the common fields before prepare; a plain one when none.
    CDbEnumItemsReportParams* request = nullptr;
    // The enumeration that fills the table in place of the report's (the contacts' cards); none: the
    // report enumeration.
    std::function<void(CDbManager&, CDbTransaction&, CDbEnumItemsReportParams&)> enumerate;
};

QRVN_UIVIEWS_EXPORT void LoadListTable(CBaseViewWnd& view, CDbTransaction& tr, const CReloadItemsParamsNEW& request,
                                       CBaseTable& table, IReportTable& rows, int section,
                                       const ListTableEnumeration& how = {});
