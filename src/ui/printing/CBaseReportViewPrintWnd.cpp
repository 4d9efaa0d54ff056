/*
 * Prints a list view as a table. PreparePrintJob picks the columns, LoadPrintItems fills the rows,
 * CountPrintPages fixes column widths, row height and the page list, and PrintPage then draws one
 * page at a time from those results, so the calls must come in that order. Wide tables are split
 * into bands of columns, and each block of rows is printed once per band. Coordinates are tenths
 * of a millimetre with y growing upwards, so moving down the page subtracts.
 */
#include "ui/printing/CBaseReportViewPrintWnd.h"

#include "core/paths/Profile.h"
#include "ui/printing/CPrintColumnsTable.h"
#include "ui/printing/CalendarPrintShapes.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/ItemDates.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "items/views/IVisualItemTable.h"
#include "ui/printing/PrintSourceObjects.h"
#include "ui/printing/PrintTableSection.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/views/CBaseVisualItem.h"
#include "ui/common/InterfaceResources.h"
#include "ui/controls/CHeaderCtrlEx.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/ColumnHeaderItems.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintDrawing.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>
#include <memory>

namespace {
// The height includes the external leading, so rows keep the line distance the font asks for.
int TableLineHeight(HDC dc)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// Image cells are drawn at the screen's largest glyph size, then scaled onto the page.
constexpr SIZE kGlyphPixels = kGlyphCells[2];

int ImageOfField(UINT fieldId)
{
    // A field whose header is an image has its image index in the high word of lParam. Text
    // fields, and fields without a header item, give -1, which the rest of the code reads as a
    // text column.
    HDITEMW header{};
    return BuildColumnHeaderItemAtDpi(fieldId, header, 96) && (header.fmt & HDF_IMAGE) ? int(header.lParam >> 16) : -1;
}

bool HasId(const CUIntArray& ids, UINT id)
{
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return true;
    return false;
}

// The rows of the printed table: the list's columns and sorting, and the printed columns the list does
// not show (its rows have no cells for them).
class CPrintedRowColumns : public IVisualItemTable {
public:
    // Both arguments are kept by address, so they must outlive this object; the list may be null.
    CPrintedRowColumns(const IVisualItemTable* list, const std::vector<CBaseTableReportPrint::Column>& printed)
        : m_list(list), m_printed(printed)
    {
    }
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override
    {
        ids.RemoveAll();
        if (m_list)
            m_list->GetColumnFieldIds(ids);
        // A printed field the list already has is not added twice; the extra ones follow the
        // list's own.
        for (const CBaseTableReportPrint::Column& column : m_printed)
            if (!HasId(ids, column.fieldId))
                ids.Add(column.fieldId);
    }
    void GetSortingFieldIds(CUIntArray& ids) const override
    {
        ids.RemoveAll();
        if (m_list)
            m_list->GetSortingFieldIds(ids);
    }

private:
    const IVisualItemTable* m_list;
    const std::vector<CBaseTableReportPrint::Column>& m_printed;
};

// Whether the list's rows carry a cell for every printed column.
bool ListRowsHoldColumns(const CBaseTableReport& source, const std::vector<CBaseTableReportPrint::Column>& printed)
{
    const IVisualItemTable* list = source.GetRowSource();
    // Without a row source nothing is known about the cells, so the answer is no.
    if (!list)
        return false;
    CUIntArray shown, sorting;
    list->GetColumnFieldIds(shown);
    list->GetSortingFieldIds(sorting);
    return std::all_of(printed.begin(), printed.end(), [&](const CBaseTableReportPrint::Column& column) {
        // A field the list only sorts by counts as present too.
        return HasId(shown, column.fieldId) || HasId(sorting, column.fieldId);
    });
}
} // namespace

CBaseTableReportPrint::CBaseTableReportPrint()
{
    // PreparePrintJob replaces this with the source list's own type.
    m_nTableType = 8;
}

// Sets each column's printed width and divides the columns into bands, returning the number of
// bands. The list is never left empty: PrintTablePage indexes it without a test, so even a table
// without columns gets the band (0, 0).
int CBaseTableReportPrint::LayoutColumns(int width, BOOL fitToPage)
{
    m_bands.clear();
    if (m_columns.empty()) {
        m_bands.emplace_back(0, 0);
        return 1;
    }
    // The list's pixels at the screen's 96 dots an inch, in 0.1 mm. Image columns keep that width when
    // the columns are fitted to the page; the columns of text share the rest.
    int total = 0, fixed = 0;
    for (Column& column : m_columns) {
        // 96 pixels are one inch, or 254 units: a column of 100 pixels becomes 265 units. At least
        // one unit remains for a very narrow column.
        column.printed = std::max(1, MulDiv(column.width, 254, 96));
        (column.image >= 0 ? fixed : total) += column.printed;
    }
    if (fitToPage) {
        // The last column ends one unit before the edge.
        const int room = std::max(1, width - 1);
        // Fitting example: an image column of 53 and text columns of 265 and 529 on a width of
        // 1901. Room is 1900, shared 1847 and total 794, so the first text column becomes 616 and
        // the last takes 1900 - 53 - 616 = 1231.
        const int shared = std::max(1, room - fixed);
        int used = 0;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            Column& column = m_columns[i];
            // The last column takes whatever is left, so rounding in the earlier ones can't move
            // the table's right edge.
            if (i + 1 == m_columns.size())
                column.printed = std::max(1, room - used);
            else if (column.image < 0)
                column.printed = MulDiv(column.printed, shared, std::max(total, 1));
            used += column.printed;
        }
        m_bands.emplace_back(0, int(m_columns.size()));
        return 1;
    }
    int first = 0, used = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // A column wider than the page is cut to it, so each column fits into some band.
        m_columns[i].printed = std::min(m_columns[i].printed, width - 1);
        // A column that would cross the edge starts the next band. With a width of 1000, columns
        // of 400, 500 and 300 give the bands (0, 2) and (2, 3). The test against first prevents an
        // empty band.
        if (used + m_columns[i].printed > width - 1 && int(i) > first) {
            m_bands.emplace_back(first, int(i));
            first = int(i);
            used = 0;
        }
        used += m_columns[i].printed;
    }
    m_bands.emplace_back(first, int(m_columns.size()));
    return int(m_bands.size());
}

int CBaseTableReportPrint::RowsPerPage(HDC dc, int height)
{
    HGDIOBJ old = SelectObject(dc, GetItemFont(nullptr, TRUE));
    // The 12 units are the row's padding, 6 above and 6 below the text. DrawImageCell subtracts
    // the same 12 to get the line height back, so the two must change together.
    m_nRowHeight = TableLineHeight(dc) + 12;
    SelectObject(dc, old);
    // One row is given up to the heading: a height of 2500 with rows of 62 holds 40, which leaves
    // 39 for data. A page too low for that still takes one row, so page counting never divides by
    // zero.
    return std::max(1, height / std::max(m_nRowHeight, 1) - 1);
}

// Draws the heading and one block of rows for the job's current page and returns the height used.
// Needs the bands, row height and rows per page that CountPrintPages has set.
int CBaseTableReportPrint::PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& job)
{
    const int perPage = std::max(m_nRowsPerPage, 1);
    const int bands = std::max(1, int(m_bands.size()));
    const int page = int(job.m_nCurPage) - 1;
    // Page numbers start at 1, and all bands of a row block come before the next block. With 2
    // bands, page 4 has index 3 and shows the second block in the second band.
    const int rowBand = page / bands, columnBand = page % bands;
    const auto [firstColumn, endColumn] = m_bands[size_t(columnBand)];
    const int firstRow = rowBand * perPage;
    const int endRow = std::min(int(m_rows.size()), firstRow + perPage);
    const int frame = PrintLineWidth(dc, TRUE), grid = PrintLineWidth(dc, FALSE);
    const COLORREF shade = job.m_nColorMode == 2 ? RGB(255, 255, 255)
                           : job.m_nColorMode == 1 ? ToGrayColor(RGB(222, 230, 240))
                                                   : RGB(222, 230, 240);
    int right = area.left;
    for (int c = firstColumn; c < endColumn; ++c)
        right += m_columns[size_t(c)].printed;
    // Heading row: bold titles on a light shade.
    int y = area.top;
    const RECT heading{area.left, y, right, y - m_nRowHeight};
    DrawFrameRect(dc, heading, grid, RGB(0, 0, 0), shade);
    // The font found here is kept in old and put back at the end; the later change to the row font
    // must not overwrite it.
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(m_fontBold) ? static_cast<HFONT>(m_fontBold) : GetItemFont(nullptr, TRUE));
    int x = area.left;
    for (int c = firstColumn; c < endColumn; ++c) {
        const Column& column = m_columns[size_t(c)];
        // The cell is inset by 8 units at the sides and 6 at the top. Its top is larger than its
        // bottom, as y grows upwards.
        const RECT cell{x + 8, y - 6, x + column.printed - 8, y - m_nRowHeight};
        if (column.image >= 0)
            DrawImageCell(dc, cell, column, -1, shade, kPrintBlack, job.m_nColorMode);
        else
            DrawTextLine(dc, column.title, column.title.GetLength(), cell, printtext::kEllipsis);
        x += column.printed;
    }
    y -= m_nRowHeight;
    SelectObject(dc, GetItemFont(nullptr, TRUE));
    // Each row sets its own text colour, so the page's colour is remembered and restored after the
    // loop.
    const COLORREF pageText = GetTextColor(dc);
    for (int r = firstRow; r < endRow; ++r) {
        COLORREF text = kPrintBlack, fill = kPrintWhite;
        GetRowColors(r, job.m_nColorMode, text, fill);
        // The fill stays below the line above the row; the lines after it are drawn over it.
        if (fill != kPrintWhite)
            DrawFrameRect(dc, RECT{area.left, y - (grid + 1) / 2, right, y - m_nRowHeight}, 1, fill, fill);
        SetTextColor(dc, text);
        x = area.left;
        for (int c = firstColumn; c < endColumn; ++c) {
            const Column& column = m_columns[size_t(c)];
            // The cells are stored in the order of m_columns, so the column index serves for both,
            // also in later bands.
            const CString& cellText = m_rows[size_t(r)][size_t(c)];
            const RECT cell{x + 8, y - 6, x + column.printed - 8, y - m_nRowHeight};
            if (column.image >= 0)
                DrawImageCell(dc, cell, column, r, fill, text, job.m_nColorMode);
            else
                DrawTextLine(dc, cellText, cellText.GetLength(), cell, printtext::kEllipsis);
            x += column.printed;
        }
        y -= m_nRowHeight;
        // A line is drawn only between rows; below the last one the outer frame closes the table.
        if (r + 1 < endRow) {
            LOGBRUSH brush{BS_SOLID, RGB(160, 160, 160), 0};
            HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, grid, &brush, 0, nullptr);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, area.left, y, nullptr);
            LineTo(dc, right, y);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    SetTextColor(dc, pageText);
    SelectObject(dc, old);
    // Column lines and the frame around heading and rows.
    x = area.left;
    LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, grid, &brush, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The loop stops before the band's last column, whose right edge belongs to the frame.
    for (int c = firstColumn; c + 1 < endColumn; ++c) {
        x += m_columns[size_t(c)].printed;
        MoveToEx(dc, x, area.top, nullptr);
        LineTo(dc, x, y);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // The frame comes last so that it lies over the fills and the ends of the grid lines; y is now
    // the bottom of the last row, or of the heading when there are no rows.
    DrawFrameRect(dc, RECT{area.left, area.top, right, y}, frame, RGB(0, 0, 0), COLORREF(-1));
    job.m_nLastLaidOutPage = int(job.m_nCurPage);
    return area.top - y;
}

void CBaseTableReportPrint::GetRowColors(int row, int colorChoice, COLORREF& text, COLORREF& fill)
{
    // A row without a stored item keeps hasColor FALSE, as does a colour mode other than 2;
    // MapPrintItemColors then decides from the caller's defaults and the print's colour choice.
    const CBaseVisualItem* item =
        row >= 0 && size_t(row) < m_rowItems.size() ? m_rowItems[size_t(row)].get() : nullptr;
    BOOL hasColor = FALSE;
    COLORREF frame = kPrintBlack, gradient1 = 0, gradient2 = 0;
    // The list's own choice of the row's colours (category, then folder), as it draws the row on screen.
    if (item && m_pSource && m_nItemColorMode == 2)
        m_pSource->GetItemColors(nullptr, item, hasColor, text, fill, frame, gradient1, gradient2);
    MapPrintItemColors(colorChoice, hasColor, text, fill, frame);
}

void CBaseTableReportPrint::DrawImageCell(HDC dc, const RECT& cell, const Column& column, int row, COLORREF background,
                                          COLORREF ink, int colorChoice)
{
    const CBaseVisualItem* item =
        row >= 0 && size_t(row) < m_rowItems.size() ? m_rowItems[size_t(row)].get() : nullptr;
    // Row -1 stands for the heading, which draws the column's own image and needs no item. A data
    // row without its item or source list leaves the cell empty.
    if (row >= 0 && (!item || !m_pSource))
        return;
    const int width = kGlyphPixels.cx, height = kGlyphPixels.cy;
    // The glyph as tall as a line of the rows' text, centred in the cell.
    const int lineHeight = std::max(1, m_nRowHeight - 12);
    // The width follows the glyph's proportions but never exceeds the cell.
    const int glyphWidth = std::min(int(cell.right - cell.left), MulDiv(lineHeight, width, height));
    const int middleX = (cell.left + cell.right) / 2, middleY = (cell.top + cell.bottom) / 2;
    // Halves are rounded down on one side and up on the other, so the odd unit isn't lost: a line
    // height of 51 gives 25 above the middle and 26 below.
    const RECT place{middleX - glyphWidth / 2, middleY + lineHeight / 2, middleX + (glyphWidth + 1) / 2,
                     middleY - (lineHeight + 1) / 2};
    DrawRenderedPicture(dc, place, width, height, background, colorChoice, [&](HDC memory) {
        if (row < 0)
            DrawGlyphBySize(memory, FlatGlyphOfImage(column.image), 0, 0, width, height, width, ink);
        else
            m_pSource->DrawIconCell(memory, RECT{0, 0, width, height}, item, column.fieldId, background, ink, width,
                                    height);
    });
}

CDisplayingColumnInfoArray CBaseReportViewPrintWnd::PrintedColumns(const CPrintInfoVL& job, CBaseTableReport& source)
{
    // "TCS" 0: the list's columns as it shows them; otherwise the columns chosen for the style's print of
    // this kind of list, or the kind's defaults (a kind without defaults prints the list's columns).
    const int kind = PrintTableKindOfSource(job.m_nSourceKind);
    const CString section = GetPrintTableSection(job.m_nStyle, kind);
    CDisplayingColumnInfoArray columns;
    if (GetProfileInt(section, u"TCS", 1) != 0 && !ReadStoredPrintColumns(section, columns))
        columns = DefaultPrintColumns(kind);
    // Empty stored or default columns fall back to the list's own layout as well.
    if (columns.empty())
        source.GetColumnLayout(columns);
    return columns;
}

CBaseReportViewPrintWnd::CBaseReportViewPrintWnd()
{
    SetKind(0, 0);
}

int CBaseReportViewPrintWnd::PreparePrintJob(CPrintInfoVL& job)
{
    auto* source = dynamic_cast<CBaseTableReport*>(job.m_pSourceTable);
    // A source that is not a table report can't be printed here; 0 reports that, as does a table
    // without columns.
    if (!source)
        return 0;
    AddTable(&m_table);
    m_table.m_nTableType = source->m_nTableType;
    m_table.m_pSource = source;
    // "FCM" above 2 counts as 2.
    const CString section = GetPrintTableSection(job.m_nStyle, PrintTableKindOfSource(job.m_nSourceKind));
    m_table.m_nItemColorMode = std::min(int(GetProfileInt(section, u"FCM", 2)), 2);
    CDisplayingColumnInfoArray layout = PrintedColumns(job, *source);
    m_table.m_columns.clear();
    // Widths below 8 pixels are raised to 8, which is 21 units: after the cell's two insets of 8,
    // 5 units are still left to draw in. The printed width stays 0 until LayoutColumns.
    for (const CDisplayingColumnInfo& column : layout)
        m_table.m_columns.push_back({column.fieldId, GetFieldDisplayName(column.fieldId), std::max(column.width, 8), 0,
                                     ImageOfField(column.fieldId)});
    return !m_table.m_columns.empty();
}

void CBaseReportViewPrintWnd::LoadPrintItems(CPrintInfoVL& job)
{
    // The rows as the list shows them: its filter, grouping and order, its texts.
    auto* source = dynamic_cast<CBaseTableReport*>(job.m_pSourceTable);
    // Cleared before the source is tested, so a failed load leaves no rows of an earlier job.
    m_table.ClearRows();
    if (!source)
        return;
    const bool selectedOnly = (job.m_nFlags & printflags::kSelectedOnly) != 0;
    // Printed columns the list does not show: its items read again in the job's transaction, their rows
    // made with those columns too (in the list's order).
    if (job.m_pTransaction && !ListRowsHoldColumns(*source, m_table.m_columns)) {
        // A null date and no exception are passed, as these rows stand for the item itself.
        for (const auto& item : ReadPrintSourceObjects(*this, job, selectedOnly))
            AddItemRow(*source, *item, itemdates::Null(), nullptr);
        return;
    }
    for (int i = 0; i < source->GetVisualItemCount(); ++i) {
        const CBaseVisualItem* item = source->GetVisualItem(i);
        // Group headings are not printed; only the items under them become rows.
        if (!item || item->IsGroupItem() || (selectedOnly && !item->HasState(visualstate::kSelected)))
            continue;
        AddRow(*source, *item);
    }
}

void CBaseReportViewPrintWnd::AddRow(CBaseTableReport& source, const CBaseVisualItem& row)
{
    std::vector<CString> cells;
    for (const auto& column : m_table.m_columns) {
        CString text;
        // The list's displayed text comes first; if it has none for the field, the text is taken
        // from the item.
        if (!source.GetCellText(&row, column.fieldId, text))
            text = source.GetItemFieldText(&row, column.fieldId);
        cells.push_back(text);
    }
    m_table.m_rows.push_back(std::move(cells));
    // The table keeps its own copy, because AddItemRow destroys its row after this call. Texts and
    // items are added together, so the same index finds both in GetRowColors and DrawImageCell.
    m_table.m_rowItems.emplace_back(row.Clone());
}

void CBaseReportViewPrintWnd::AddItemRow(CBaseTableReport& source, const CBaseObj& item, const COleDateTime& instance,
                                         const CEventInstance* exception)
{
    // The request holds only a pointer to this object, which therefore has to live until
    // CreateVisualItem returns.
    const CPrintedRowColumns columns(source.GetRowSource(), m_table.m_columns);
    CVisualItemRequest request;
    request.table = &columns;
    if (CItemObjMan* items = GetItemManager()) {
        request.categories = &items->GetCategoryMan();
        request.folders = &items->GetFolderTreeStorage();
    }
    // The exception is passed on only along with a valid instance date.
    if (instance.GetStatus() == COleDateTime::valid) {
        request.instanceDate = instance;
        request.exception = exception;
    }
    CBaseVisualItem* made = nullptr;
    // An item for which no row can be made is left out of the table.
    if (!CreateVisualItem(item, &made, request) || !made)
        return;
    // Takes ownership of the new row, so it is freed after AddRow has cloned it.
    const std::unique_ptr<CBaseVisualItem> row(made);
    AddRow(source, *row);
}

// Builds each row from the objects read again for the job, even when the list already holds all
// printed columns; the base version does so only if some are missing.
void CTaskReportViewPrintWnd::LoadPrintItems(CPrintInfoVL& job)
{
    auto* source = dynamic_cast<CBaseTableReport*>(job.m_pSourceTable);
    m_table.ClearRows();
    if (!source)
        return;
    for (const auto& item : ReadPrintSourceObjects(*this, job, (job.m_nFlags & printflags::kSelectedOnly) != 0))
        AddItemRow(*source, *item, itemdates::Null(), nullptr);
}

int CBaseReportViewPrintWnd::CountPrintPages(HDC dc, CPrintInfoVL& job, const RECT& body)
{
    const BOOL fit = GetProfileInt(GetPrintTableSection(job.m_nStyle, PrintTableKindOfSource(job.m_nSourceKind)), u"FCP", 1) != 0;
    // The body's top is above its bottom in value, so its height is top minus bottom, while its
    // width is right minus left.
    const int bands = m_table.LayoutColumns(body.right - body.left, fit);
    m_nRowsPerPage = m_table.RowsPerPage(dc, body.top - body.bottom);
    m_table.m_nRowsPerPage = m_nRowsPerPage;
    // Rows after the last full page get a page of their own; no rows still print one page.
    const int rowPages = std::max(1, (int(m_table.m_rows.size()) + m_nRowsPerPage - 1) / m_nRowsPerPage);
    job.m_nWindowValue = bands;
    job.m_pages.assign(size_t(rowPages * bands), CPrintPageInfo());
    for (int i = 0; i < rowPages * bands; ++i) {
        // Neighbouring pages of different bands share their row range. In that example the last
        // page, index 5, belongs to row block 2 and covers rows 40 up to, but not including, 45.
        job.m_pages[size_t(i)].m_nFirstRow = (i / bands) * m_nRowsPerPage;
        job.m_pages[size_t(i)].m_nEndRow = std::min(int(m_table.m_rows.size()), (i / bands + 1) * m_nRowsPerPage);
    }
    return rowPages * bands;
}

int CBaseReportViewPrintWnd::PrintPage(HDC dc, const RECT& body, CPrintInfoVL& job)
{
    m_table.PrintTablePage(dc, body, job);
    // The current page counts from 1, so reaching the number of pages means the last one has just
    // been drawn and printing ends.
    if (job.m_nCurPage >= job.m_pages.size())
        job.m_bContinuePrinting = FALSE;
    return 0;
}
