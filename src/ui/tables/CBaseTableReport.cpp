// The report table's columns, settings, row metrics, layout, colours and scroll ranges.
#include "ui/tables/CBaseTableReport.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/ColorContrast.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>
#include <cstring>

// Keeps a list of rows in step with a header control, a profile section and a window. Layout
// places items in content coordinates, free of scrolling and header height; GetVisualItemRect and
// HitTestItem convert between these and client points through the shared top row, row height,
// header height and GetHorzPosition. The header control holds the columns, while m_nTotalWidth
// caches the sum of their widths and must follow insertions and removals. CalcRowMetrics has to
// run before Layout, because the row height starts at 0. After a change of column widths,
// UpdateHorzScroll renews the bar and shifts the header along with the rows.
IMPLEMENT_DYNCREATE(CBaseTableReport, CBaseTable)

namespace {

constexpr char16_t kListProfileSection[] = u"List";
constexpr char16_t kCommonProfileSection[] = u"Common";
constexpr char16_t kTasksProfileSection[] = u"Tasks";
// The DPI the stored column widths ("Sizes") were measured at.
constexpr char16_t kColumnDpiEntry[] = u"SDpi";

// Reads an array stored as raw bytes, so T must be trivially copyable. The size has to match
// exactly: 6 int32_t values need 24 bytes, and a missing, shorter or longer entry gives an empty
// vector instead of a partial one.
template <typename T>
std::vector<T> ReadRecords(const CString& section, LPCWSTR entry, size_t count)
{
    std::vector<BYTE> bytes;
    if (!GetProfileBinary(section, entry, bytes) || bytes.size() != count * sizeof(T))
        return {};
    std::vector<T> records(count);
    std::memcpy(records.data(), bytes.data(), bytes.size());
    return records;
}

} // namespace

CBaseTableReport::CBaseTableReport()
{
    // Starting at -1 makes the first SetFocusIndex(0) count as a change rather than return early.
    m_nFocusIndex = -1;
    m_nAnchorIndex = 0;
    m_nClickState = 0;
    m_nLayoutFlag1 = 0;
    m_nLayoutFlag2 = 0;
}

CBaseTableReport::~CBaseTableReport() = default;

// Invalidates only the row that loses the focus. The new index is stored without a range check and
// its row is not repainted here, so a caller that needs it redrawn must see to that.
void CBaseTableReport::SetFocusIndex(int index)
{
    if (index == m_nFocusIndex)
        return;
    if (CBaseVisualItem* old = GetVisualItem(m_nFocusIndex))
        InvalidateItem(old);
    m_nFocusIndex = index;
}

// Today at midnight, whatever the cell: rows of a list stand for no particular day.
COleDateTime CBaseTableReport::GetDayDate(int)
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// Turns the client point into content coordinates, then searches the items. With row height 20,
// header height 24 and top row 3, a point at y 30 becomes 30 + 60 - 24 = 66 and hits the row
// spanning 60 to 80.
int CBaseTableReport::HitTestItem(CPoint point)
{
    point.y += m_nTopRow * m_nRowHeight - m_nHeaderHeight;
    point.x += GetHorzPosition();
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const CBaseVisualItem* item = m_items.GetAt(i);
        // Hidden items have an empty rectangle and are passed over. The right edge comes from
        // m_nTotalWidth, as the stored rectangle may date from before a column was resized.
        if (!item->IsRectEmpty() && point.y >= item->top && point.y < item->bottom && point.x >= item->left &&
            point.x < item->left + m_nTotalWidth)
            return i;
    }
    return -1;
}

// The inverse of the conversion in HitTestItem: with row height 20, header height 24 and top row
// 3, an item at content y 60 lands at 60 + 24 - 60 = 24, just under the header. A null item yields
// an empty rectangle and FALSE.
BOOL CBaseTableReport::GetVisualItemRect(const CBaseVisualItem* item, RECT& rect)
{
    if (!item) {
        rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    rect = *item;
    rect.right = rect.left + m_nTotalWidth;
    OffsetRect(&rect, -GetHorzPosition(), m_nHeaderHeight - m_nTopRow * m_nRowHeight);
    return TRUE;
}

void CBaseTableReport::InvalidateItem(const CBaseVisualItem* item)
{
    if (!item || !m_hWnd)
        return;
    RECT rect;
    GetVisualItemRect(item, rect);
    InvalidateRect(m_hWnd, &rect, TRUE);
}

void CBaseTableReport::DeleteAllVisualItems()
{
    CBaseTable::DeleteAllVisualItems();
    m_nTopRow = 0;
    m_nHotRow = -1;
    // The focus goes to index 0 rather than -1, so the first row of the next fill has it. The
    // anchor then copies the resulting focus, so that a range selection starts from the same row.
    SetFocusIndex(0);
    m_nAnchorIndex = m_nFocusIndex;
}

void CBaseTableReport::Layout(HDC)
{
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // An empty client area leaves the item rectangles as they were.
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    int row = 0;
    for (CBaseVisualItem* item : m_items) {
        // A hidden item gets an empty rectangle and uses up no row number, so the rows after it
        // close up. With row height 20, a hidden second item puts the third one at 20 to 40.
        if (item->HasState(visualstate::kHidden)) {
            item->SetRect(0, 0, 0, 0);
            continue;
        }
        item->SetRect(client.left, row * m_nRowHeight, client.left + m_nTotalWidth, (row + 1) * m_nRowHeight);
        ++row;
    }
}

// Makes the item the focus, the anchor and the whole selection, then scrolls it into view. An item
// that is not in the table changes nothing and returns -1.
int CBaseTableReport::SelectItem(const CBaseVisualItem* item)
{
    const int index = FindVisualItemIndex(item);
    if (index < 0)
        return -1;
    SetFocusIndex(index);
    m_nAnchorIndex = index;
    SelectRange(index, index, TRUE);
    EnsureVisible(GetVisualItem(index), 0);
    return index;
}

void CBaseTableReport::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    // Passing 0 rereads the colour and style options but leaves the header's columns alone.
    if (request && request->m_reloadSettings)
        LoadSettings(0);
    DeleteAllVisualItems();
    m_nTopRow = 0;
}

// Sorting comes before Layout because rectangles are handed out in item order. The scroll bars
// come last, where the top row is clamped to the row count.
void CBaseTableReport::Relayout(BOOL sortFirst)
{
    if (sortFirst)
        SortItems();
    HDC dc = m_hWnd ? GetDC(m_hWnd) : nullptr;
    Layout(dc);
    if (dc)
        ReleaseDC(m_hWnd, dc);
    UpdateScrollBars();
}

// ---- columns --------------------------------------------------------------------------------

std::vector<int> CBaseTableReport::DisplayOrder()
{
    const int count = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    // A header control reports -1 when counting fails; the clamp keeps that from turning into a
    // huge unsigned size. In the result, {2, 0, 1} means that header item 2 is shown leftmost.
    std::vector<int> order(size_t(std::max(count, 0)));
    if (count > 0)
        m_header.GetOrderArray(order.data(), count);
    return order;
}

int CBaseTableReport::HeaderItemWidth(int index)
{
    // The zeroed item makes a query that fills in nothing count as width 0.
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    m_header.GetItem(index, &item);
    return item.cxy;
}

int CBaseTableReport::SumColumnWidths()
{
    int total = 0;
    for (int i = 0; m_header.m_hWnd && i < m_header.GetItemCount(); ++i)
        total += HeaderItemWidth(i);
    return total;
}

bool CBaseTableReport::AppendColumn(UINT fieldId, int width)
{
    char16_t text[80];
    HDITEMW item{};
    item.pszText = text;
    item.cchTextMax = 80;
    if (!BuildColumnHeaderItem(fieldId, item))
        return false;
    if (item.fmt & HDF_IMAGE) {
        // The glyph comes from the column's field when drawn; the header keeps the glyph index in lParam.
        item.cxy = m_header.GetImageColumnWidth();
        item.mask &= ~HDI_IMAGE;
    } else if (width > 0) {
        // A stored or requested width is taken as it is, even when narrower than the text.
        item.cxy = width;
    } else {
        // A default width is never below what the field's text needs: a default of 80 with a
        // fitting width of 95 gives 95.
        item.cxy = std::max(int(item.cxy), FittingDefaultColumnWidth(fieldId));
    }
    if (m_header.InsertItem(m_header.GetItemCount(), &item) < 0)
        return false;
    // Added only after a successful insertion, so a refused column leaves the total correct.
    m_nTotalWidth += item.cxy;
    return true;
}

void CBaseTableReport::DeleteAllColumns()
{
    // Removes item 0 each time, since the remaining items move down by one after a deletion.
    while (m_header.m_hWnd && m_header.GetItemCount() > 0)
        m_header.DeleteItem(0);
    m_nTotalWidth = 0;
}

// Appends the default columns without clearing the old ones, which is why ResetColumns deletes
// first. The result is written to the profile at once.
void CBaseTableReport::InsertColumns()
{
    CSortingColumnInfo sorting;
    CUIntArray ids;
    GetDefaultSortingColumn(0, sorting, ids);
    bool sortingShown = false;
    for (UINT id : ids)
        if (AppendColumn(id, 0))
            sortingShown = sortingShown || id == UINT(sorting.m_nColumn);
    // The default sorting applies only if its column was really inserted; otherwise the list of
    // sorting columns stays empty, so the table is not sorted by a default column the user cannot
    // see.
    std::vector<CSortingColumnInfo> columns;
    if (sortingShown)
        columns.push_back(sorting);
    SetSortingColumns(columns, TRUE, TRUE);
    SaveSettings();
}

void CBaseTableReport::ResetColumns()
{
    DeleteAllColumns();
    InsertColumns();
}

void CBaseTableReport::GetColumnFieldIds(CUIntArray& ids)
{
    ids.RemoveAll();
    for (int index : DisplayOrder())
        ids.Add(m_header.GetColumnSortInfo(index).fieldId);
}

// Lists the columns from left to right. SetColumnLayout appends in list order, so feeding this
// result back restores the visible sequence even though the header indexes may change.
void CBaseTableReport::GetColumnLayout(CDisplayingColumnInfoArray& layout)
{
    layout.clear();
    for (int index : DisplayOrder())
        layout.push_back({m_header.GetColumnSortInfo(index).fieldId, HeaderItemWidth(index)});
}

// Replaces all columns, but ignores an empty layout so that the table does not lose its last
// column. Nothing is saved here; a caller that wants the layout kept must call SaveSettings.
void CBaseTableReport::SetColumnLayout(const CDisplayingColumnInfoArray& layout)
{
    if (layout.empty() || !m_header.m_hWnd)
        return;
    DeleteAllColumns();
    for (const CDisplayingColumnInfo& column : layout)
        AppendColumn(column.fieldId, column.width);
    // The header items are new, so the sort marks have to be put on again, and the remembered menu
    // column index no longer points at the same column.
    m_header.SetSortMarks(m_sortingColumns);
    m_nMenuColumn = -1;
    UpdateHorzScroll(0, GetHorzPosition());
    InvalidateAll();
}

// Restores the columns only when loadColumns is nonzero, then always reads the colour and style
// options. Missing or malformed column data falls back to ResetColumns, which also overwrites what
// was stored.
void CBaseTableReport::LoadSettings(int loadColumns)
{
    CBaseTable::LoadSettings(loadColumns);
    const CString section = SectionName();
    if (loadColumns && m_bHasColumns && m_header.m_hWnd) {
        const int count = int(GetProfileInt(section, u"Cols", 0));
        std::vector<int32_t> sizes;
        // The count is checked against the limit before it sizes a read. Each column takes two
        // values, so 3 columns need exactly 6.
        if (count > 0 && count <= GetMaxColumnCount())
            sizes = ReadRecords<int32_t>(section, u"Sizes", size_t(count) * 2);
        if (!sizes.empty()) {
            DeleteAllColumns();
            // Widths are pixels at the DPI they were stored at (96 before it was kept): a screen of
            // another DPI gets them scaled, as the default widths are.
            const int storedDpi = int(GetProfileInt(section, kColumnDpiEntry, 96));
            const int dpi = GetScreenDpiY();
            std::vector<UINT> inserted;
            for (int i = 0; i < count; ++i) {
                const UINT id = UINT(sizes[size_t(i) * 2]);
                // A field can appear only once; a repeated id is dropped, as is one that
                // AppendColumn refuses.
                if (std::find(inserted.begin(), inserted.end(), id) != inserted.end())
                    continue;
                const int stored = sizes[size_t(i) * 2 + 1];
                // A width of 100 stored at 96 DPI becomes 150 at 144. A stored DPI of 0 or less
                // leaves the width unscaled.
                const int width = storedDpi > 0 && storedDpi != dpi ? MulDiv(stored, dpi, storedDpi) : stored;
                if (AppendColumn(id, width))
                    inserted.push_back(id);
            }
            // Only an order of every stored column that still fits what was inserted is applied.
            std::vector<int32_t> order = ReadRecords<int32_t>(section, u"Order", size_t(count));
            const int columns = m_header.GetItemCount();
            std::vector<int32_t> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            // Sorting a valid order must give 0, 1, 2 and so on: {2, 0, 1} passes and {0, 0, 2}
            // fails. If one of three stored columns was dropped, the lengths differ and the
            // columns stay in insertion order.
            bool permutation = int(order.size()) == columns;
            for (int i = 0; permutation && i < columns; ++i)
                permutation = sorted[size_t(i)] == i;
            if (permutation)
                m_header.SetOrderArray(columns, reinterpret_cast<int*>(order.data()));
            m_header.SetSortMarks(m_sortingColumns);
        } else {
            ResetColumns();
        }
    }
    m_bUseCategoryColors = GetProfileInt(kListProfileSection, u"UMC", 1) != 0;
    m_bFolderColorBox = GetProfileInt(kListProfileSection, u"FCB", 1) != 0;
    m_bUseFolderColors = GetProfileInt(kListProfileSection, u"UFC", 0) != 0;
    m_bUseFolderColorsForEvents = GetProfileInt(kListProfileSection, u"UFCE", 0) != 0;
    m_bUseFolderColorsForAllTypes = GetProfileInt(kListProfileSection, u"UFAT", 0) != 0;
    m_bHotTracking = GetProfileInt(kCommonProfileSection, u"LHM", 1) != 0;
    m_nColorMode = std::min(int(GetProfileInt(kCommonProfileSection, u"FCM", 2)), 2);
    int style = int(GetProfileInt(kCommonProfileSection, u"LSM", 1));
    // Selection style 0 is not kept together with colour mode 0; the pair becomes style 1. Style 0
    // with mode 2 stays 0.
    if (style == 0 && m_nColorMode == 0)
        style = 1;
    m_nSelectionStyle = std::clamp(style, 0, 2);
    // A COLORREF holds red in its low byte, so the default of 255 is pure red.
    m_clrOverdueTask = COLORREF(GetProfileInt(kTasksProfileSection, u"TCO", 255));
    m_clrCompletedTask = COLORREF(GetProfileInt(kTasksProfileSection, u"TCC", 0x848484));
}

void CBaseTableReport::SaveSettings()
{
    if (!m_bHasColumns || !m_header.m_hWnd)
        return;
    const int count = m_header.GetItemCount();
    // With no columns nothing is written, so the layout already stored survives.
    if (count <= 0)
        return;
    const CString section = SectionName();
    std::vector<int32_t> sizes;
    // Written by header index, not by display position. LoadSettings inserts in this same
    // sequence, and the indexes in "Order" make sense only against it.
    for (int i = 0; i < count; ++i) {
        sizes.push_back(int32_t(m_header.GetColumnSortInfo(i).fieldId));
        sizes.push_back(HeaderItemWidth(i));
    }
    WriteProfileBinary(section, u"Sizes", reinterpret_cast<const BYTE*>(sizes.data()), UINT(sizes.size() * 4));
    WriteProfileInt(section, kColumnDpiEntry, GetScreenDpiY());
    std::vector<int> order = DisplayOrder();
    // An incomplete order is not written; an older entry then remains and has to pass the
    // permutation check on loading.
    if (int(order.size()) == count)
        WriteProfileBinary(section, u"Order", reinterpret_cast<const BYTE*>(order.data()), UINT(order.size() * 4));
    WriteProfileInt(section, u"Cols", count);
    WriteStoredSortingColumns(section, m_sortingColumns);
}

bool CBaseTableReport::GetTextColumn(int headerIndex, CString& title, UINT& fieldId)
{
    char16_t text[80] = {};
    HDITEMW header{};
    header.mask = HDI_FORMAT | HDI_LPARAM | HDI_TEXT;
    header.pszText = text;
    header.cchTextMax = 80;
    m_header.GetItem(headerIndex, &header);
    // An image column leaves title and fieldId untouched, so callers must test the result before
    // using them.
    if (header.fmt & HDF_IMAGE)
        return false;
    title = text;
    fieldId = UINT(header.lParam);
    return true;
}

// Rebuilds the titles of text columns after fields were renamed, replaced or removed. A field that
// can no longer be built takes its substitute from the map, where 0 means none, and loses its
// column if that fails too.
void CBaseTableReport::RefreshColumnTitles(const std::map<UINT, UINT>& replacements)
{
    if (!m_bHasColumns || !m_header.m_hWnd)
        return;
    bool deleted = false;
    // Runs backwards so that deleting a column does not shift the indexes still to be visited.
    for (int i = m_header.GetItemCount() - 1; i >= 0; --i) {
        CString old;
        UINT id = 0;
        if (!GetTextColumn(i, old, id))
            continue;
        const UINT oldId = id;
        char16_t text[80] = {};
        HDITEMW fresh{};
        fresh.pszText = text;
        fresh.cchTextMax = 80;
        if (!BuildColumnHeaderItem(id, fresh)) {
            auto found = replacements.find(id);
            if (found == replacements.end() || found->second == 0 || !BuildColumnHeaderItem(found->second, fresh)) {
                m_header.DeleteItem(i);
                deleted = true;
                continue;
            }
            id = found->second;
        }
        // Writes only real changes. The mask covers text and lParam alone, so the width and the
        // sort mark in the format stay as they are.
        if (CString(text) != old || id != oldId) {
            HDITEMW change{};
            change.mask = HDI_TEXT | HDI_LPARAM;
            change.pszText = text;
            change.lParam = LPARAM(id);
            m_header.SetItem(i, &change);
        }
    }
    // Only a deletion alters the total width, so only then are the header and the horizontal range
    // worked out again.
    if (deleted) {
        m_nTotalWidth = m_header.SetFontAndImages(GetDefaultFont(), m_nGlyphWidth, m_nGlyphHeight);
        LayOutHeader();
        UpdateHorzScroll(0, GetHorzPosition());
    }
    UpdateLayoutMetrics();
    InvalidateAll();
}

// ---- metrics and colours ------------------------------------------------------------------------

void CBaseTableReport::LayOutHeader()
{
    if (!m_header.m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The layout request fills in the position the header control would like; only its height is
    // used below.
    WINDOWPOS position{};
    HDLAYOUT layout{&client, &position};
    m_header.Layout(&layout);
    TEXTMETRICW metrics{};
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetDefaultFont());
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // Leaves at least 7 pixels beyond the text height: a 16-pixel font gives 23 even if the
    // control asks for less. The header also covers the full client width when the columns are
    // narrower, and SWP_NOMOVE preserves its horizontal scroll offset.
    const int height = std::max(position.cy, int(metrics.tmHeight) + 7);
    ::SetWindowPos(m_header.m_hWnd, nullptr, 0, 0, std::max(m_nTotalWidth, int(client.right)), height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_nHeaderHeight = height;
}

// Picks one of three glyph sizes from m, then adjusts the row height around it. For m = 18 the
// glyph is 18 by 15 and the row starts at 20; 20 - 18 - 1 = 1 is odd, so the row becomes 21.
ReportRowMetrics ComputeReportRowMetrics(int m, int selectionStyle, int dpi)
{
    ReportRowMetrics row{m + 2, 25, 20, 2};
    if (m + 1 < 18)
        row.glyphWidth = 14, row.glyphHeight = 11;
    else if (m + 1 < 25)
        row.glyphWidth = 18, row.glyphHeight = 15;
    // Even space around the glyph keeps it centred on a whole pixel.
    if ((row.rowHeight - row.glyphWidth - 1) % 2 != 0)
        row.rowHeight = m + 3;
    // Only rows with more than 6 spare pixels get the thicker frame, and the row grows by what the
    // frame gains over 2 on both sides. For m = 32 the row is 34 with 8 spare: at 96 DPI the frame
    // is 3 and the row 36, at 192 DPI they are 4 and 38.
    if (selectionStyle == 0 && row.rowHeight - row.glyphWidth - 1 > 6) {
        if (dpi <= 96) {
            row.frameThickness = 3;
            row.rowHeight += 2;
        } else {
            row.frameThickness = std::clamp(MulDiv(2, dpi, 96), 3, 4);
            row.rowHeight += 2 * row.frameThickness - 4;
        }
    }
    return row;
}

// Derives the row height from the font, then resizes the header and both scroll ranges to suit.
// Items keep rectangles of the old height until Layout runs again.
void CBaseTableReport::CalcRowMetrics(HDC dc)
{
    HGDIOBJ old = SelectObject(dc, GetDefaultFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    m_nFontHeight = metrics.tmHeight;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    const int iconSize = MulDiv(16, dpi, 96);
    // A font of height 16 and descent 4 gives 16 + 2 = 18, which beats the 16-pixel icon at 96
    // DPI; at 144 DPI the icon's 24 wins.
    const int m = std::max(int(metrics.tmHeight) + int(metrics.tmDescent) / 2, iconSize);
    const ReportRowMetrics row = ComputeReportRowMetrics(m, m_nSelectionStyle, dpi);
    m_nRowHeight = row.rowHeight;
    m_nGlyphWidth = row.glyphWidth;
    m_nGlyphHeight = row.glyphHeight;
    m_nFrameThickness = row.frameThickness;
    // A row of 21 would give 8, so the minimum of 9 applies; a row of 36 gives 16.
    m_nColorBoxSize = std::max(9, (m_nRowHeight - 4) / 2);
    if (m_header.m_hWnd) {
        // The header takes its font and glyph size first, because the total width it returns feeds
        // both LayOutHeader and the horizontal range.
        m_nTotalWidth = m_header.SetFontAndImages(GetDefaultFont(), m_nGlyphWidth, m_nGlyphHeight);
        LayOutHeader();
        UpdateHorzScroll(0, GetHorzPosition());
        UpdateHorzScroll(1, m_nTopRow);
    }
}

// Takes the palette from the active visual manager, from the system colours or from fixed values,
// then derives the contrast colours from whichever background was chosen.
void CBaseTableReport::UpdateColors()
{
    CBaseTable::UpdateColors();
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (m_bHasColumns && m_header.m_hWnd)
        m_header.SetVisualManagerColors(m_bUseVisualManagerColors && manager != nullptr);
    if (m_bUseVisualManagerColors && manager) {
        m_clrBackground = manager->m_clrReportBackground;
        m_clrText = manager->m_clrReportText;
        m_clrGrid = manager->m_clrReportGrid;
        m_clrFocusFrame = manager->m_clrReportSelectionFrame;
        m_clrSelectedBackground = manager->m_clrReportSelection;
        m_clrSelectedFocusBackground = manager->m_clrReportSelectionFocused;
        m_clrSelectedText = manager->m_clrReportSelectedText;
        m_clrInactiveSelectedBackground = manager->m_clrReportSelectionFurther;
        m_clrInactiveSelectedText = manager->m_clrReportGrayText;
        m_clrHotBackground = manager->m_clrReportHotRow;
        m_clrHotText = manager->m_clrReportHotRowText;
        m_clrHotFrame = manager->m_clrReportHotRow;
    } else {
        m_clrBackground = GetSysColor(COLOR_WINDOW);
        m_clrText = GetSysColor(COLOR_WINDOWTEXT);
        // The fixed pastel colours suit only black text on pure white. Any other pair of window
        // colours, such as a high contrast scheme, builds its selection and grid from system
        // colours instead.
        if (m_clrBackground != 0xFFFFFF || m_clrText != 0) {
            const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
            m_clrGrid = GetSysColor(COLOR_WINDOWFRAME);
            m_clrSelectedBackground = m_clrSelectedFocusBackground = m_clrFocusFrame = highlight;
            m_clrSelectedText = m_clrHotText = GetSysColor(COLOR_HIGHLIGHTTEXT);
            m_clrHotBackground = m_clrHotFrame = LightenColor(32, highlight);
            m_clrInactiveSelectedBackground = GetSysColor(COLOR_BTNFACE);
            m_clrInactiveSelectedText = GetSysColor(COLOR_GRAYTEXT);
        } else {
            m_clrGrid = 0xD7D7D7;
            m_clrFocusFrame = 0xE8BC82;
            m_clrSelectedBackground = m_clrSelectedFocusBackground = 0xF0D6B1;
            m_clrSelectedText = 0x404040;
            m_clrHotFrame = 0xF0D6B1;
            m_clrHotBackground = 0xF7E6CD;
            m_clrHotText = 0x404040;
            m_clrInactiveSelectedBackground = 0xF0F0F0;
            m_clrInactiveSelectedText = 0x959595;
        }
    }
    // The grey of an unfocused selection is too faint on the selection's fill in most themes: the
    // fill stays, the grey is darkened (or lightened) until it reads.
    m_clrInactiveSelectedText = ReadableInk(m_clrInactiveSelectedText, m_clrInactiveSelectedBackground);
    // Has to follow the choice of background: a dark one gives white as contrast, a light one
    // black, and the shaded colour is that contrast moved 120 back the other way.
    const bool dark = IsDarkColor(m_clrBackground);
    m_clrContrast = dark ? 0xFFFFFF : 0;
    m_clrShaded = AdjustColorLightness(dark ? -120 : 120, m_clrContrast);
}

void CBaseTableReport::UpdateScrollBarStyle()
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (m_bUseVisualManagerColors && manager && manager->m_bFlatActive) {
        // Asking for the state first lets this run repeatedly without installing or removing the
        // custom bars twice.
        if (!CustomScrollBar_GetState(m_hWnd)) {
            CustomScrollBar_Install(m_hWnd, FALSE, FALSE, FALSE);
            CustomScrollBar_SetStyle(m_hWnd, SB_BOTH);
        }
    } else if (CustomScrollBar_GetState(m_hWnd)) {
        CustomScrollBar_Uninstall(m_hWnd);
    }
    UpdateScrollBars();
}

// ---- scroll ranges ------------------------------------------------------------------------------

int CBaseTableReport::GetVisibleRowCount()
{
    // The row height is 0 until CalcRowMetrics has run; returning here avoids a division by zero.
    if (m_nRowHeight == 0 || !m_hWnd)
        return 0;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A client height of 300 with a header of 23 leaves 276, which holds 13 whole rows of 21.
    return std::max(0, (int(client.bottom) - m_nHeaderHeight - 1) / m_nRowHeight);
}

int CBaseTableReport::GetVisibleRowCountPartial()
{
    if (m_nRowHeight == 0 || !m_hWnd)
        return 0;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int height = std::max(0, int(client.bottom) - m_nHeaderHeight - 1);
    // Rounds up where GetVisibleRowCount rounds down: 276 pixels with rows of 21 give 296 / 21 =
    // 14.
    return (height + m_nRowHeight - 1) / m_nRowHeight;
}

int CBaseTableReport::GetHorzPosition()
{
    // Without the scroll bar style the table counts as unscrolled, whatever position the bar last
    // held.
    if (!m_hWnd || !(GetStyle() & WS_HSCROLL))
        return 0;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    CustomScrollBar_GetInfo(m_hWnd, SB_HORZ, &info, info.fMask);
    return info.nPos;
}

void CBaseTableReport::UpdateScrollBars()
{
    const int rows = GetRowCount();
    const int visible = GetVisibleRowCount();
    // Clamped even without a window, so a shrinking list cannot leave the top row past its end.
    // With 50 rows and 13 visible the last top row is 37.
    m_nTopRow = std::clamp(m_nTopRow, 0, std::max(0, rows - visible));
    if (!m_hWnd)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range ends at the last row index, not at the last top row, because the page size is
    // subtracted by the bar: 49 - 13 + 1 = 37, the same limit as above.
    info.nMax = std::max(0, rows - 1);
    info.nPage = UINT(visible);
    info.nPos = m_nTopRow;
    CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &info);
}

void CBaseTableReport::UpdateHorzScroll(int bar, int position)
{
    if (!m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    // Bar 1 is the vertical one; any other value falls through to the horizontal bar and the
    // header.
    if (bar == 1) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, GetRowCount() - 1),
                        UINT(GetVisibleRowCount()), position, 0};
        CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &info);
        return;
    }
    // Columns of 900 in a client width of 600 give a range of 0 to 899 with a page of 600, so
    // scrolling ends at 300.
    const bool wide = m_nTotalWidth > client.right;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, wide ? m_nTotalWidth - 1 : 0,
                    UINT(client.right), position, 0};
    // The style is added before the range is set and taken away only after, and GetHorzPosition
    // depends on it: once the columns fit, it returns 0 and the header goes back to the left edge.
    if (wide && !(GetStyle() & WS_HSCROLL))
        ModifyStyle(0, WS_HSCROLL, SWP_FRAMECHANGED);
    CustomScrollBar_SetInfo(m_hWnd, SB_HORZ, &info);
    if (!wide && (GetStyle() & WS_HSCROLL))
        ModifyStyle(WS_HSCROLL, 0, SWP_FRAMECHANGED);
    // The offset is read back from the bar rather than taken from the argument, so the header
    // moves by the same amount as the rows, which use GetHorzPosition too.
    if (m_header.m_hWnd) {
        RECT header;
        ::GetWindowRect(m_header.m_hWnd, &header);
        ::SetWindowPos(m_header.m_hWnd, nullptr, -GetHorzPosition(), 0, std::max(m_nTotalWidth, int(client.right)),
                       header.bottom - header.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The view windows refresh their tables here; a table without one redraws itself.
void CBaseTableReport::NotifyOwnerColumnsChanged()
{
    InvalidateAll();
}
