// DbReportRows: the pieces that the report and card readers (DbItemReports.h, DbContactReports.h) share:
// the fields a table wants, the search parameters they bind, the identity, flag, category and folder cells
// of a row, and handing the row to the table while the statement still fetches.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/CSQLDataSetter.h"
#include "db/DbCallFrame.h"
#include "platform/base/Containers.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "platform/dates/TimeZones.h"
#include "procs/DbReportSearch.h"

#include <memory>

#include "items/views/CBaseVisualItem.h"

class CDbEnumItemsReportParams;
class IReportTable;

// The table's shown fields, then, with sorting, the fields it sorts by that it does not show.
CUIntArray ReportFieldIds(const IReportTable& table, bool withSorting);
bool HasFieldId(const CUIntArray& ids, UINT id);

// The modification time of a row: a UTC timestamp column as a local file time; NULL gives the all-ones
// (invalid) file time.
FILETIME ReadReportModified(const CSQLDataGetter& row, int columnId);

// The identity every row starts with: kind, folder, uid (0 for NULL), modification time (DT_MODIFIED), and
// the primary category of UID_CATEGORY with its position in the application's list (-1 when unknown).
void TakeRowIdentity(CBaseVisualItem& item, const CSQLDataGetter& row, int kind, int folderUid,
                     const CDbEnumItemsReportParams& request);
// Sets flag when the integer column is not 0 (FLAG_ACCESS: when it is 1).
void ApplyFlagColumn(CBaseVisualItem& item, const CSQLDataGetter& row, int columnId, DWORD flag);
// SZ_CATEGORIES: the row's category list (the categories the application knows), its first as the
// primary category (0 and -1 when none), and the names joined by ", " as the Categories cell.
void ApplyCategoriesColumn(CBaseVisualItem& item, const CSQLDataGetter& row, const CDbEnumItemsReportParams& request);
// The Folder cell with the folder's name, when the application's folder tree knows the folder.
void AddFolderCell(CBaseVisualItem& item, int folderUid, const CDbEnumItemsReportParams& request);
// Hands the row to the table; a refusal (the table deleted the row) logs 0x8007000E and throws a memory
// exception.
void AppendReportRow(IReportTable& table, std::unique_ptr<CBaseVisualItem> item);

// SZ_USER: the user name of the table's owner view, as given.
void AddReportUser(CSQLDataSetter& parameters, const IReportTable& table);
// SZ_STR, S_MODE, and with dates S_TIME and S_COND; then S_CATEGORIES (NULL when empty).
void AddSearchParameters(CSQLDataSetter& parameters, const DbReportSearch& search, bool withDates);
// S_TIME, S_COND and S_CATEGORIES (NULL when empty): the search values that need no text.
void AddSearchConditionParameters(CSQLDataSetter& parameters, const DbReportSearch& search);
// GET_PRIVATE, GET_CATEGORIES, UID_FILTER, UID_FILTER_TYPE, and with the section STYPE and F_SELECT.
void AddViewParameters(CSQLDataSetter& parameters, const CDbEnumItemsReportParams& request, bool categories,
                       bool withSection);
// Runs the statement and hands every row that makeRow builds from the current row (null: none) to the
// table before the next row is fetched.
template <class MakeRow>
void FetchReportRows(CDbDataBase* db, CDbTransaction* tr, const CStringA& sql, CSQLDataSetter& parameters,
                     CSQLDataGetter& row, IReportTable& table, MakeRow makeRow)
{
    CDbRowSet rows(db, tr);
    rows.Open(sql, &parameters, row, QDB_SITE);
    // Every row's times are turned into the computer's zone: the zone is looked up once for the read.
    const platform::LocalZoneHold localZone;
    while (rows.Next(QDB_SITE)) {
        std::unique_ptr<CBaseVisualItem> item = makeRow();
        if (item)
            AppendReportRow(table, std::move(item));
    }
    rows.Drop(QDB_SITE);
}
