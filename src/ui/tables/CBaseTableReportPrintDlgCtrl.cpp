// The print dialogs' column table: default columns fitted to the control, stored columns kept while
// they still fit.
#include "ui/tables/CBaseTableReportPrintDlgCtrl.h"

#include "controls/MessageBoxWindow.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds a header's columns either from a stored list or from defaults, and writes them back.
// LoadSettings checks the stored list before touching the header, inserts it, then compares the
// resulting total width with the stored figures; if any check fails it clears the header and calls
// InsertColumns. Both paths add columns through InsertFieldColumn, which adds each width to
// m_nTotalWidth. That total drives the scroll range and goes into the figures SaveColumns writes,
// so whatever changes widths must keep it current. Image columns get their width from the DPI, not
// from what was stored.
constexpr int kPrintImageColumnWidth = 16;

// The control's colours: those of the dialog it sits in, which are the theme's while a dark or custom
// theme colours the dialogs (its fields and buttons), else the system's.
struct PrintColumnColors {
    // DialogColors fills these by position, so the order here must match its two return
    // statements.
    COLORREF body, bodyDisabled, text, grid, header, headerText, divider;
};

PrintColumnColors DialogColors()
{
    const MessageBoxColors c = MessageBoxThemeColors();
    // If any of these three is missing, the whole set comes from the system, so theme and system
    // colours are never mixed. The text and frame colours below may be missing singly and fall
    // back to the theme's general text colour.
    if (c.background == CLR_NONE || c.field == CLR_NONE || c.buttonFace == CLR_NONE)
        return {GetSysColor(COLOR_WINDOW),  GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOWTEXT),
                GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT),
                GetSysColor(COLOR_BTNSHADOW)};
    const COLORREF text = c.fieldText != CLR_NONE ? c.fieldText : c.text;
    const COLORREF frame = c.buttonFrame != CLR_NONE ? c.buttonFrame : c.text;
    return {c.field, c.background, text, frame, c.buttonFace, c.buttonText != CLR_NONE ? c.buttonText : c.text, frame};
}

// What a field's header item says about it, obtained without inserting a column; known stays false
// for an id BuildColumnHeaderItem refuses.
struct HeaderField {
    bool known = false;
    bool image = false;
    int width = 0;
};

HeaderField DescribeField(UINT fieldId)
{
    char16_t text[80];
    HDITEMW item{};
    item.pszText = text;
    item.cchTextMax = 80;
    HeaderField field;
    field.known = BuildColumnHeaderItem(fieldId, item);
    field.image = (item.fmt & HDF_IMAGE) != 0;
    field.width = item.cxy;
    return field;
}

} // namespace

// Image columns get a fixed width and text columns share the rest in proportion to their default
// widths. The last column, whatever its kind, takes what is left, so rounding never makes the sum
// differ from clientWidth. At 96 DPI and 300 pixels, an image column and texts of 100 and 200 give
// rest 284 and textSum 300, hence widths 16, 95 and 189.
std::vector<int> FitPrintColumnWidths(const std::vector<PrintColumnDefault>& columns, int clientWidth, int dpi)
{
    int rest = clientWidth, textSum = 0;
    for (const PrintColumnDefault& column : columns) {
        if (column.image)
            rest -= kPrintImageColumnWidth;
        else
            textSum += column.width;
    }
    std::vector<int> widths;
    int total = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        int width = 0;
        if (i + 1 == columns.size())
            width = clientWidth - total;
        else if (columns[i].image)
            width = MulDiv(kPrintImageColumnWidth, dpi, 96);
        else
            width = textSum > 0 ? MulDiv(rest, columns[i].width, textSum) : 0;
        widths.push_back(width);
        total += width;
    }
    return widths;
}

// SaveColumns stores CIW as the client width and CIE as that width times the column total, so
// equality means the total is unchanged. With CIW 300 and CIE 90000 a total of 300 passes, while
// 308 gives 92400 and is refused. A CIE of 0, also the default for a missing value, accepts any
// total. The control's present width is not compared.
bool StoredPrintColumnsFit(int storedCie, int storedCiw, int totalWidth)
{
    return storedCie == 0 || int64_t(storedCie) == int64_t(storedCiw) * totalWidth;
}

CBaseTableReportPrintDlgCtrl::CBaseTableReportPrintDlgCtrl()
{
    m_nTableType = tabletype::kPrintOptions;
    m_bUseVisualManagerColors = FALSE;
}

CBaseTableReportPrintDlgCtrl::~CBaseTableReportPrintDlgCtrl() = default;

// Defaults, loading and SetColumnLayout all scale image columns by this one value; a different
// source in one of them would change the total and make the stored columns fail their check.
int CBaseTableReportPrintDlgCtrl::Dpi() const
{
    return GetScreenDpiY();
}

// The style key comes first, so columns saved under one print style do not replace those of
// another.
CString CBaseTableReportPrintDlgCtrl::ColumnSection()
{
    return m_printStyleKey + u"\\" + SectionName();
}

void CBaseTableReportPrintDlgCtrl::CreateFonts(HDC dc, const CString&)
{
    CBaseTableReport::CreateFonts(dc, u"Dummy"); // no stored fonts: the defaults
}

void CBaseTableReportPrintDlgCtrl::UpdateColors()
{
    // The base class goes first because the assignments below replace colours it may have set.
    CBaseTableReport::UpdateColors();
    const PrintColumnColors colors = DialogColors();
    m_clrGrid = colors.grid;
    m_clrBackground = m_hWnd && !::IsWindowEnabled(m_hWnd) ? colors.bodyDisabled : colors.body;
    m_clrText = colors.text;
    // The header draws the image columns' glyphs itself (the platform's header would show their names
    // cut short), in the dialog's colours rather than the tables'.
    if (m_header.m_hWnd) {
        m_header.SetVisualManagerColors(TRUE);
        m_header.m_clrBackground = colors.header;
        m_header.m_clrText = colors.headerText;
        m_header.m_clrDivider = colors.divider;
    }
}

// Appends one column at the end and returns false, leaving m_nTotalWidth alone, if the field is
// unknown or the header refuses it.
bool CBaseTableReportPrintDlgCtrl::InsertFieldColumn(UINT fieldId, int width)
{
    char16_t text[80];
    HDITEMW item{};
    item.pszText = text;
    item.cchTextMax = 80;
    if (!BuildColumnHeaderItem(fieldId, item))
        return false;
    // Only the image index is left out; HDF_IMAGE stays in the format, which is how
    // SetColumnLayout recognises image columns later.
    if (item.fmt & HDF_IMAGE)
        item.mask &= ~HDI_IMAGE;
    item.cxy = width;
    if (m_header.InsertItem(m_header.GetItemCount(), &item) < 0)
        return false;
    m_nTotalWidth += width;
    return true;
}

void CBaseTableReportPrintDlgCtrl::InsertColumns()
{
    if (!m_header.m_hWnd)
        return;
    CUIntArray ids;
    GetPrintTableFieldIds(ids);
    CSortingColumnInfo sorting;
    CUIntArray ignored;
    GetDefaultSortingColumn(0, sorting, ignored);
    std::vector<UINT> fields;
    std::vector<PrintColumnDefault> defaults;
    for (int i = 0; i < ids.GetSize(); ++i) {
        const HeaderField field = DescribeField(ids[i]);
        // Unknown fields are skipped before either list grows, so fields, defaults and the widths
        // made from them share the same indexes.
        if (!field.known)
            continue;
        fields.push_back(ids[i]);
        defaults.push_back({field.image, field.width});
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const std::vector<int> widths = FitPrintColumnWidths(defaults, int(client.right - client.left), Dpi());
    DeleteAllColumns();
    bool sortingInserted = false;
    for (size_t i = 0; i < fields.size(); ++i)
        if (InsertFieldColumn(fields[i], widths[i]))
            sortingInserted |= int(fields[i]) == sorting.m_nColumn;
    // The default sorting replaces the current one only when its column really went into the
    // header.
    if (sortingInserted)
        m_sortingColumns.assign(1, sorting);
}

// Reads the columns only when loadColumns is 0.
void CBaseTableReportPrintDlgCtrl::LoadSettings(int loadColumns)
{
    if (loadColumns != 0 || !m_header.m_hWnd)
        return;
    const CString section = ColumnSection();
    const int count = int(GetProfileInt(section, u"Cols", 0));
    std::vector<BYTE> bytes;
    // Each column takes 8 bytes, a 32-bit field id followed by a 32-bit width, so a Cols of 3
    // needs exactly 24 bytes. The count is bounded before it is used to size anything, and a count
    // of 0 leads to the defaults.
    bool accepted = count > 0 && count <= GetMaxColumnCount() && GetProfileBinary(section, u"Sizes", bytes) &&
                    bytes.size() == size_t(count) * 8;
    std::vector<int32_t> sizes(accepted ? size_t(count) * 2 : 0);
    if (accepted)
        std::memcpy(sizes.data(), bytes.data(), bytes.size());
    std::vector<UINT> seen;
    for (int i = 0; accepted && i < count; ++i) {
        const UINT id = UINT(sizes[size_t(i) * 2]);
        const HeaderField field = DescribeField(id);
        // Every known image column has its picture in the header strip, the item icon at index 0: a
        // stored list is refused for a repeated or unknown field only (refusing index 0 dropped every
        // list that printed the icon column).
        accepted = field.known && std::find(seen.begin(), seen.end(), id) == seen.end();
        seen.push_back(id);
    }
    if (accepted) {
        DeleteAllColumns();
        for (int i = 0; i < count; ++i) {
            const UINT id = UINT(sizes[size_t(i) * 2]);
            // The stored width of an image column is ignored in favour of 16 pixels scaled by the
            // DPI, such as 24 at 144 DPI. A list with image columns saved at another DPI therefore
            // gives a different total and normally falls back to the defaults.
            const int width = DescribeField(id).image ? MulDiv(kPrintImageColumnWidth, Dpi(), 96) : sizes[size_t(i) * 2 + 1];
            InsertFieldColumn(id, width);
        }
        // This can only be judged after inserting, since m_nTotalWidth is summed up by
        // InsertFieldColumn.
        accepted = StoredPrintColumnsFit(int(GetProfileInt(section, u"CIE", 0)), int(GetProfileInt(section, u"CIW", 0)),
                                         m_nTotalWidth);
    }
    if (!accepted) {
        DeleteAllColumns();
        InsertColumns();
    }
    RenewHorizontalRange();
}

void CBaseTableReportPrintDlgCtrl::SaveColumns()
{
    if (!m_header.m_hWnd)
        return;
    const int count = m_header.GetItemCount();
    std::vector<int32_t> sizes;
    // Pairs are written in display order because LoadSettings inserts them in stored order, which
    // brings back the arrangement the user saw.
    for (int index : DisplayOrder()) {
        sizes.push_back(int32_t(m_header.GetColumnSortInfo(index).fieldId));
        sizes.push_back(HeaderItemWidth(index));
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = int(client.right - client.left);
    const CString section = ColumnSection();
    WriteProfileBinary(section, u"Sizes", reinterpret_cast<const BYTE*>(sizes.data()), UINT(sizes.size() * 4));
    WriteProfileInt(section, u"Cols", count);
    WriteProfileInt(section, u"CIW", width);
    // LoadSettings recomputes this product from the reinserted widths, so m_nTotalWidth has to
    // equal their sum here or the saved list will be refused.
    WriteProfileInt(section, u"CIE", width * m_nTotalWidth);
}

// Lets the base class apply the layout, then resets the image widths and sums the total afresh
// from the header. An empty layout changes nothing.
void CBaseTableReportPrintDlgCtrl::SetColumnLayout(const CDisplayingColumnInfoArray& layout)
{
    if (layout.empty())
        return;
    CBaseTableReport::SetColumnLayout(layout);
    int total = 0;
    for (int i = 0; i < m_header.GetItemCount(); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_WIDTH;
        m_header.GetItem(i, &item);
        // Image columns as the opening makes them (16 pixels scaled by the DPI): at 16 unscaled the
        // saved total would never match the next opening's and the chosen columns would be dropped.
        if (item.fmt & HDF_IMAGE) {
            // The mask is narrowed so that SetItem writes the width alone and leaves the format as
            // it was.
            item.mask = HDI_WIDTH;
            item.cxy = MulDiv(kPrintImageColumnWidth, Dpi(), 96);
            m_header.SetItem(i, &item);
        }
        total += item.cxy;
    }
    m_nTotalWidth = total;
    m_nMenuColumn = -1;
    RenewHorizontalRange();
    InvalidateAll();
}

void CBaseTableReportPrintDlgCtrl::RenewHorizontalRange()
{
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = int(client.right - client.left);
    // The upper bound is inclusive, hence the minus one: a total of 400 in a 300 pixel client
    // gives range 0 to 399 with page 300, so the last position is 100. When the columns fit, the
    // range is 0 to 0. The position always returns to 0.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, width < m_nTotalWidth ? m_nTotalWidth - 1 : 0,
                    UINT(width), 0, 0};
    CustomScrollBar_SetInfo(m_hWnd, SB_HORZ, &info);
}

LRESULT CBaseTableReportPrintDlgCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Switches the background as UpdateColors does, but takes the new state from wParam, and the
    // message does not reach the base class.
    if (message == WM_ENABLE) {
        const PrintColumnColors colors = DialogColors();
        m_clrBackground = wParam ? colors.body : colors.bodyDisabled;
        InvalidateAll();
        return 0;
    }
    return CBaseTableReport::WindowProc(message, wParam, lParam);
}
