// LoadListTable: the load of a list section's view (notes, contacts) into its one report table: the
// folders to read by the request's source (exactly its folders, the change against the shown ones, or
// the shown ones), the focused row kept over an incremental load, the options of the request applied
// otherwise, the items of the section read (into the section's own request when given, e.g. the task
// list's constraints) through the report enumeration (with the view's search
// when it shows search results), sorted and laid out, and the table's folders taken from the request.
#pragma once

#include "ui/views/LibraryExport.h"

class CBaseTable;
class CDbEnumItemsReportParams;
class CBaseViewWnd;
class CDbTransaction;
class CReloadItemsParamsNEW;
class IReportTable;

QRVN_UIVIEWS_EXPORT void LoadListTable(CBaseViewWnd& view, CDbTransaction& tr, const CReloadItemsParamsNEW& request,
                                       CBaseTable& table, IReportTable& rows, int section,
                                       CDbEnumItemsReportParams* enumeration = nullptr);
