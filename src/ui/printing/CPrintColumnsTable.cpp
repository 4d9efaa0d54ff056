/*
 * Supplies the columns of a printed table: the stored choice, the defaults of a table kind, and
 * widths fitted to the table's window. The field id is the common key: its default header item
 * gives the width and image flag used here, and an id without one counts as unknown. The methods
 * take their column set from m_nTableKind, while the two free functions need no window or object.
 */
#include "ui/printing/CPrintColumnsTable.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "ui/printing/PrintTableSection.h"
#include "ui/printing/ReportColumns.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The field's default header item (its name in the buffer); false for a field the tables do not know.
bool FieldHeader(UINT fieldId, HDITEMW& item, char16_t (&text)[80])
{
    item = HDITEMW{};
    // The item only points into the caller's buffer, so text must outlive every use of
    // item.pszText.
    item.pszText = text;
    item.cchTextMax = 80;
    return BuildColumnHeaderItem(fieldId, item);
}

// The field's default width, or -1 for a field the tables do not know.
int DefaultFieldWidth(UINT fieldId)
{
    HDITEMW item{};
    char16_t text[80];
    return FieldHeader(fieldId, item, text) ? int(item.cxy) : -1;
}

} // namespace

CString& CPrintColumnsTable::GetKindName(CString& name)
{
    name = PrintTableKindName(m_nTableKind);
    return name;
}

void CPrintColumnsTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    UINT sortField = 0;
    // Only selector 1 passes true; when the lookup fails, column keeps what the caller put in it.
    if (GetDefaultReportColumns(m_nTableKind, selector == 1, sortField, fieldIds)) {
        column.m_nColumn = int(sortField);
        column.m_nDirection = 0;
    }
}

void CPrintColumnsTable::GetPrintTableFieldIds(CUIntArray& fieldIds)
{
    UINT sortField = 0;
    GetDefaultReportColumns(m_nTableKind, false, sortField, fieldIds);
}

CDisplayingColumnInfoArray CPrintColumnsTable::FitToWidth(const CDisplayingColumnInfoArray& chosen)
{
    std::vector<PrintColumnDefault> defaults;
    for (const CDisplayingColumnInfo& column : chosen) {
        HDITEMW item{};
        char16_t text[80];
        const bool known = FieldHeader(column.fieldId, item, text);
        // An unknown field keeps its chosen width and counts as having no image.
        defaults.push_back({known && (item.fmt & HDF_IMAGE) != 0, known ? int(item.cxy) : column.width});
    }
    RECT client{};
    // Without a window the rectangle stays empty and the fitting gets a width of 0.
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    const std::vector<int> widths = FitPrintColumnWidths(defaults, int(client.right - client.left), GetScreenDpiY());
    CDisplayingColumnInfoArray fitted = chosen;
    for (size_t i = 0; i < fitted.size() && i < widths.size(); ++i)
        fitted[i].width = std::max(widths[i], 1);
    return fitted;
}

bool ReadStoredPrintColumns(const CString& section, CDisplayingColumnInfoArray& columns)
{
    columns.clear();
    const int count = int(GetProfileInt(section, u"Cols", 0));
    std::vector<BYTE> bytes;
    // Each column takes 8 bytes, a 32-bit id and a 32-bit width, so 3 columns need exactly 24.
    if (count <= 0 || count > 100 || !GetProfileBinary(section, u"Sizes", bytes) || bytes.size() != size_t(count) * 8)
        return false;
    std::vector<int32_t> sizes(size_t(count) * 2);
    std::memcpy(sizes.data(), bytes.data(), bytes.size());
    for (int i = 0; i < count; ++i) {
        const UINT id = UINT(sizes[size_t(i) * 2]);
        const bool repeated = std::any_of(columns.begin(), columns.end(),
                                          [&](const CDisplayingColumnInfo& c) { return c.fieldId == id; });
        // One repeated or unknown id rejects the whole list, and clearing it keeps a partial
        // result from the caller.
        if (repeated || DefaultFieldWidth(id) < 0) {
            columns.clear();
            return false;
        }
        columns.push_back({id, std::max(1, int(sizes[size_t(i) * 2 + 1]))});
    }
    return true;
}

CDisplayingColumnInfoArray DefaultPrintColumns(int tableKind)
{
    CDisplayingColumnInfoArray columns;
    UINT sortField = 0;
    CUIntArray ids;
    if (!GetDefaultReportColumns(tableKind, false, sortField, ids))
        return columns;
    // Unknown fields are skipped; a default width of 10 becomes 16.
    for (UINT id : ids)
        if (const int width = DefaultFieldWidth(id); width >= 0)
            columns.push_back({id, std::max(width, 16)});
    return columns;
}
