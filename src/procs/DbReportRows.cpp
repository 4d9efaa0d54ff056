/*
 * Builds the parts of a report or card row that do not depend on a single procedure, and binds the
 * parameters its statement takes. For a fetched row, the identity, flags, categories and folder go
 * into a CBaseVisualItem, which AppendReportRow then passes on to the table together with its
 * ownership. TakeRowIdentity has to run before ApplyCategoriesColumn, because both write the
 * primary category. The request's category list and folder tree may each be null; the row then has
 * no known category, or no folder cell.
 */
#include "procs/DbReportRows.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodeBasics.h"
#include "db/ColumnIds.h"
#include "items/CBaseColumnField.h"
#include "items/CCategoryMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CDbTreeFolderElem.h"
#include "items/FieldIds.h"
#include "items/views/IReportTable.h"
#include "platform/base/Exceptions.h"
#include "procs/DbItemRows.h"
#include "procs/DbRowLists.h"
#include "procs/DomainWidths.h"

namespace {
// Widths declared for SZ_STR and S_CATEGORIES. Both functions that add S_CATEGORIES use the same
// width, so it is bound alike whichever of them adds it.
constexpr int kSearchTextLength = 255;
constexpr int kCategoryTextLength = 8191;
} // namespace

bool HasFieldId(const CUIntArray& ids, UINT id)
{
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return true;
    return false;
}

CUIntArray ReportFieldIds(const IReportTable& table, bool withSorting)
{
    CUIntArray ids;
    table.GetColumnFieldIds(ids);
    if (!withSorting)
        return ids;
    CUIntArray sorting;
    table.GetSortingFieldIds(sorting);
    // The test runs against ids while it grows, so a field that the sorting list names twice is
    // added once: shown 3, 5 with sorting 5, 9, 9 gives 3, 5, 9.
    for (int i = 0; i < sorting.GetSize(); ++i)
        if (!HasFieldId(ids, sorting[i]))
            ids.Add(sorting[i]);
    return ids;
}

FILETIME ReadReportModified(const CSQLDataGetter& row, int columnId)
{
    // The null test comes before the conversion, so a column without a value is not converted as
    // if it held a time.
    if (!row.IsNotNull(columnId))
        return FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
    return ReadLocalFileTime(row, columnId);
}

void TakeRowIdentity(CBaseVisualItem& item, const CSQLDataGetter& row, int kind, int folderUid,
                     const CDbEnumItemsReportParams& request)
{
    item.m_kind = kind;
    item.m_folderUid = folderUid;
    item.m_uid = row.GetLong(COLID_UID);
    item.m_modified = ReadReportModified(row, COLID_DT_MODIFIED);
    item.m_categoryUid = UINT(row.GetLong(COLID_UID_CATEGORY));
    // The uid stays as read even when the list does not know it, so a non-zero uid does not
    // promise a usable index; test the index before using it.
    item.m_categoryFontIndex = request.m_categories != nullptr ? request.m_categories->FindIndex(item.m_categoryUid) : -1;
}

void ApplyFlagColumn(CBaseVisualItem& item, const CSQLDataGetter& row, int columnId, DWORD flag)
{
    const int value = row.GetLong(columnId);
    // FLAG_ACCESS counts only at exactly 1: a 2 leaves the flag clear there but sets it for
    // another column. Bits are only added, so a 0 does not clear a flag that was set earlier.
    if (columnId == COLID_FLAG_ACCESS ? value == 1 : value != 0)
        item.m_flags |= flag;
}

void ApplyCategoriesColumn(CBaseVisualItem& item, const CSQLDataGetter& row, const CDbEnumItemsReportParams& request)
{
    CString names;
    // Drops what TakeRowIdentity took from UID_CATEGORY, so a row whose list keeps no known
    // category ends with 0 and -1 even if that column named one.
    item.m_categoryUid = 0;
    item.m_categoryFontIndex = -1;
    if (request.m_categories != nullptr) {
        const DbRowCategories first = ReadRowCategories(row.GetString(COLID_SZ_CATEGORIES), *request.m_categories,
                                                        item.m_categories);
        item.m_categoryUid = first.first;
        item.m_categoryFontIndex = first.position;
        // The names are made from the list that ReadRowCategories has already filtered, so the
        // cell shows the same categories, in the same order, as the item holds.
        CUIntArray uids;
        for (int i = 0; i < item.m_categories.GetSize(); ++i)
            uids.Add(item.m_categories[i]);
        names = request.m_categories->FormatNames(uids);
    }
    // Added even when names is empty, unlike the folder cell, which is left out for an unknown
    // folder.
    item.AddField(new CTextColumnField(fieldid::kCategories, names));
}

void AddFolderCell(CBaseVisualItem& item, int folderUid, const CDbEnumItemsReportParams& request)
{
    // A folder the tree does not know (removed by another user since the tree was read) gives no cell.
    const CDbTreeFolderElem* folder = request.m_folderTree != nullptr ? request.m_folderTree->FindByUid(folderUid) : nullptr;
    if (folder != nullptr)
        item.AddField(new CTextColumnField(fieldid::kFolder, folder->GetName()));
}

void AppendReportRow(IReportTable& table, std::unique_ptr<CBaseVisualItem> item)
{
    // Ownership is given up before the answer is known. After a refusal the item is already
    // deleted, so it must be neither used nor deleted here.
    if (!table.AddVisualItem(item.release())) {
        QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, CString(u"A report table refused a row"));
        throw new CMemoryException();
    }
}

void AddReportUser(CSQLDataSetter& parameters, const IReportTable& table)
{
    parameters.AddString(COLID_SZ_USER, kSysName31, table.GetOwnerUserName());
}

void AddSearchParameters(CSQLDataSetter& parameters, const DbReportSearch& search, bool withDates)
{
    parameters.AddString(COLID_SZ_STR, kSearchTextLength, search.text);
    parameters.AddLong(COLID_S_MODE, search.mask);
    // AddSearchConditionParameters adds S_CATEGORIES itself, after the date values; returning here
    // keeps it from being added twice.
    if (withDates) {
        AddSearchConditionParameters(parameters, search);
        return;
    }
    AddOptionalString(parameters, COLID_S_CATEGORIES, kCategoryTextLength, search.categories);
}

void AddSearchConditionParameters(CSQLDataSetter& parameters, const DbReportSearch& search)
{
    parameters.AddLong(COLID_S_TIME, search.dateField);
    parameters.AddLong(COLID_S_COND, search.condition);
    AddOptionalString(parameters, COLID_S_CATEGORIES, kCategoryTextLength, search.categories);
}

void AddViewParameters(CSQLDataSetter& parameters, const CDbEnumItemsReportParams& request, bool categories,
                       bool withSection)
{
    parameters.AddLong(COLID_GET_PRIVATE, request.m_privateMode);
    parameters.AddLong(COLID_GET_CATEGORIES, categories ? 1 : 0);
    parameters.AddLong(COLID_UID_FILTER, request.m_filterUid);
    parameters.AddLong(COLID_UID_FILTER_TYPE, request.m_filterKind);
    if (withSection) {
        parameters.AddLong(COLID_STYPE, request.m_section);
        // Any non-zero select flag is sent as 1, while the section and the filter values go out as
        // they stand.
        parameters.AddLong(COLID_F_SELECT, request.m_selectFlag != 0 ? 1 : 0);
    }
}
