/*
 * Draws, measures and loads settings for a notes list whose look depends on m_nDisplayMode. The
 * detailed list leaves nearly everything to CBaseTableReport, while the two looks without a header
 * bring their own fields, colours and painting. SetDisplayMode has to come first, because
 * settings, metrics, drawing and window messages all branch on the mode it stores. LoadSettings
 * reads the lines per snippet, CalcRowMetrics turns them and the font into margins and a row
 * height, and DrawItem lays out the row with those values. DrawItem gets the row's colours once
 * from ChooseRowColors and hands them to the text and frame steps.
 */
#include "ui/notes/CNoteTable.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"
#include "ui/views/CBaseViewWnd.h"

#include <algorithm>

namespace {

// The notes view window repeats these three values as literals where it picks a look, so a change
// here has to be made there too.
constexpr int kSnippetKind = 64;
constexpr int kSimpleKind = 65;
constexpr int kDetailedKind = 66;
constexpr int kNoteTableKind = 9;
constexpr int kTitleSortValue = 1024;

// Every column the user can choose, in this order, and the default ones.
constexpr UINT kAllColumns[] = {fieldid::kIcon,   fieldid::kLocked,     fieldid::kAttachment, fieldid::kTitle,
                                fieldid::kNoteDate, fieldid::kFolder,   fieldid::kCategories, fieldid::kNotes,
                                fieldid::kCreated, fieldid::kModified};
// Also the fixed field set of the two looks without a header. DrawSnippetText reads title, date,
// categories and notes from it; FieldText gives an empty text for a field that was not loaded, so
// dropping one here silently empties that part of the card.
constexpr UINT kDefaultColumns[] = {fieldid::kIcon, fieldid::kTitle, fieldid::kNoteDate, fieldid::kNotes,
                                    fieldid::kCategories};

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// FrameRect draws a border one unit wide inside the rectangle; DrawRowFrames gets thicker ones by
// calling this again with a smaller rectangle.
void Frame(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Any style but 0 counts as the light look; 0 gives the look with thick rings around selected and
// hot rows.
bool LightSelection(int style)
{
    return style != 0;
}

// A field's text, empty when the item has no such field or the field no value (a null date).
CString FieldText(const CBaseVisualItem* item, UINT fieldId)
{
    const CBaseColumnField* field = item->FindField(fieldId);
    return field && !field->IsEmpty() ? field->Format(0) : CString();
}

} // namespace

// The row adapter only keeps the reference to this table, so it can be taken before construction
// is finished. The view kind starts as snippets but the display mode as the detailed list, so the
// two agree only after SetDisplayMode.
CNoteTable::CNoteTable() : m_rows(*this)
{
    m_nTableType = tabletype::kNotes;
    m_nViewKind = kSnippetKind;
    (void)kNoteTableKind;
}

CNoteTable::~CNoteTable() = default;

void CNoteTable::SetDisplayMode(int mode)
{
    if (mode == kSimpleList) {
        m_nDisplayMode = kSimpleList;
        m_nViewKind = kSimpleKind;
    } else if (mode == kDetailedList) {
        m_nDisplayMode = kDetailedList;
        m_nViewKind = kDetailedKind;
    } else {
        m_nDisplayMode = kSnippets;
        m_nViewKind = kSnippetKind;
    }
    // LoadSettings reads this flag to decide on a fallback sort order, one more reason to set the
    // mode before loading settings.
    m_bHasColumns = m_nDisplayMode == kDetailedList;
    if (!m_bHasColumns)
        m_nHeaderHeight = 0;
}

CString CNoteTable::GetUserName()
{
    // FromHandlePermanent finds only windows that already have a lasting CWnd object. With no
    // window, or a parent that is not a CBaseViewWnd, the cast yields null and the name is empty.
    const auto* view = dynamic_cast<const CBaseViewWnd*>(CWnd::FromHandlePermanent(m_hWnd ? ::GetParent(m_hWnd) : nullptr));
    return view ? view->GetUserName() : CString();
}

void CNoteTable::CRows::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const CSortingColumnInfo& column : m_table.m_sortingColumns)
        ids.Add(UINT(column.m_nColumn));
}

// ---- columns and settings ----

void CNoteTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    // Selector 1 asks for every column the user can choose, any other value for the default set;
    // the sorting column is the title in both cases.
    fieldIds.RemoveAll();
    if (selector == 1)
        for (UINT id : kAllColumns)
            fieldIds.Add(id);
    else
        for (UINT id : kDefaultColumns)
            fieldIds.Add(id);
    column.m_nColumn = int(fieldid::kTitle);
    column.m_nDirection = kTitleSortValue;
}

// The row readers get here through CRows, so in the looks without a header a stored column choice
// has no influence on what is asked for.
void CNoteTable::GetColumnFieldIds(CUIntArray& ids)
{
    if (m_nDisplayMode == kDetailedList) {
        CBaseTableReport::GetColumnFieldIds(ids);
        return;
    }
    ids.RemoveAll();
    for (UINT id : kDefaultColumns)
        ids.Add(id);
}

void CNoteTable::GetColumnLayout(CDisplayingColumnInfoArray& layout)
{
    if (m_nDisplayMode == kDetailedList) {
        CBaseTableReport::GetColumnLayout(layout);
        return;
    }
    // Same fields in the same order as GetColumnFieldIds gives, so the two have to change
    // together.
    layout.clear();
    for (UINT id : kDefaultColumns)
        layout.push_back({id, 0});
}

void CNoteTable::LoadSettings(int loadColumns)
{
    CBaseTableReport::LoadSettings(loadColumns);
    // A stored 1 becomes 2 and a stored 12 becomes 5. The row height depends on this value, so it
    // takes effect with the next CalcRowMetrics.
    m_nSnippetLines = std::clamp(int(GetProfileInt(SectionName(), u"Cols", 3)), 2, 5);
    // Without a header the rows are sorted by title unless a stored order says otherwise.
    if (!m_bHasColumns && m_sortingColumns.empty() && !ReadStoredSortingColumns(SectionName(), m_sortingColumns))
        m_sortingColumns.push_back(CSortingColumnInfo{});
    // A lone entry with column 0 is turned into title ascending, wherever it came from; an order
    // of several columns is left alone.
    if (!m_bHasColumns && m_sortingColumns.size() == 1 && m_sortingColumns[0].m_nColumn == 0)
        m_sortingColumns[0].m_nColumn = int(fieldid::kTitle), m_sortingColumns[0].m_nDirection = kSortAscending;
}

// The folder's name is looked up in the tree by uid first, and the text loaded with the item
// serves only when the tree or the folder is not there. If neither has a name the text is empty
// but the result is still TRUE, so the base class never answers for the folder of an existing
// item.
BOOL CNoteTable::GetCellText(const CBaseVisualItem* item, UINT fieldId, CString& text)
{
    if (fieldId == fieldid::kFolder && item) {
        text.Empty();
        const CDbTreeFolderElem* folder = m_pFolderTree ? m_pFolderTree->FindByUid(item->m_folderUid) : nullptr;
        if (folder)
            text = folder->GetName();
        else if (const CBaseColumnField* field = item->FindField(fieldid::kFolder))
            text = field->GetText();
        return TRUE;
    }
    return CBaseTableReport::GetCellText(item, fieldId, text);
}

// ---- metrics and colours ----

int CNoteTable::SnippetRowHeight(int lineHeight, int lines)
{
    // With a line height of 16 and 3 lines this is 6 + 64 + 9 + 5 = 84. The margins leave 69 for
    // text, of which the title (16), the title spacing (4) and three lines (48) use 68.
    return 6 + lineHeight * (lines + 1) + 9 + 5;
}

// For the thick look with a font height of 30 or more, 96 DPI gives 3, 144 DPI gives 3 and 192 DPI
// gives 4; the clamp holds 240 DPI, where MulDiv gives 5, at 4 as well.
int CNoteTable::SelectionBorderWidth(bool lightSelection, int fontHeight, int dpi)
{
    if (lightSelection || fontHeight < 30)
        return 2;
    if (dpi <= 96)
        return 3;
    return std::clamp(MulDiv(2, dpi, 96), 3, 4);
}

void CNoteTable::UpdateLayoutMetrics()
{
    // Without a header there are no column widths to go by, so the client width is taken; before
    // the window exists the old value stays.
    if (m_nDisplayMode != kDetailedList && m_hWnd) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        m_nTotalWidth = int(client.right - client.left);
    }
}

void CNoteTable::CalcRowMetrics(HDC dc)
{
    HGDIOBJ old = SelectObject(dc, GetDefaultFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    if (m_nDisplayMode != kSnippets) {
        CBaseTableReport::CalcRowMetrics(dc);
        // Only the left margin counts here, since the simple list centres its text vertically. A
        // descent of 3 gives a margin of 4, a descent of 6 gives 6.
        m_textMargins = RECT{std::max(int(metrics.tmDescent), 4), 0, 0, 0};
        m_nTitleSpacing = 0;
        UpdateLayoutMetrics();
        return;
    }
    // The base class has to run before the lines below, which replace the line, font and row
    // heights with those of a snippet.
    CBaseTableReport::CalcRowMetrics(dc);
    m_nLineHeight = int(metrics.tmHeight);
    m_nFontHeight = int(metrics.tmHeight);
    m_textMargins = RECT{8, 6, 6, 9};
    m_nTitleSpacing = 4;
    m_nRowHeight = SnippetRowHeight(m_nLineHeight, m_nSnippetLines);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    m_nSelectionBorder = SelectionBorderWidth(LightSelection(m_nSelectionStyle), m_nLineHeight, dpi);
    UpdateLayoutMetrics();
}

void CNoteTable::UpdateColors()
{
    // Runs first because the fallback branch below copies m_clrText.
    CBaseTableReport::UpdateColors();
    if (const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive()) {
        m_clrDetail = manager->m_clrReportGrayText;
        m_clrDetailHot = manager->m_clrReportSelectedText;
        m_clrNoteText = manager->m_clrReportText;
    } else {
        m_clrDetail = GetSysColor(COLOR_GRAYTEXT);
        m_clrDetailHot = m_clrText;
        m_clrNoteText = m_clrText;
    }
}

void CNoteTable::InvalidateItem(const CBaseVisualItem* item)
{
    if (!item || !m_hWnd)
        return;
    RECT rect;
    if (!GetVisualItemRect(item, rect))
        return;
    // Neighbouring snippets share a frame line, and marking a row changes who draws it, so the
    // pixel line above is repainted too.
    if (m_nDisplayMode == kSnippets)
        rect.top -= 1;
    ::InvalidateRect(m_hWnd, &rect, TRUE);
}

void CNoteTable::RequestNewItem()
{
    CBaseViewWnd::SendToMainWindow(m_hWnd, cmd::kNewNote);
}

// ---- drawing ----

CNoteTable::RowColors CNoteTable::ChooseRowColors(HDC dc, int index, const CBaseVisualItem* item)
{
    BOOL hasColor = FALSE;
    COLORREF itemText = m_clrText, itemFill = m_clrBackground, itemFrame = m_clrGrid, g1 = 0, g2 = 0;
    GetItemColors(dc, item, hasColor, itemText, itemFill, itemFrame, g1, g2);
    // The item's own colours replace the table's only in colour mode 2 and only when the item
    // reports a colour.
    RowColors colors{m_clrText, m_clrBackground, m_clrGrid, m_clrNoteText, false};
    if (hasColor && m_nColorMode == 2)
        colors = RowColors{itemText, itemFill, itemFrame, itemText, false};
    const bool selected = item->HasState(visualstate::kSelected);
    const bool focusedTable = item->HasState(visualstate::kFocused);
    const bool hot = index == m_nHotRow;
    if (LightSelection(m_nSelectionStyle)) {
        // The order of these branches is the precedence: a row both hot and selected looks hot,
        // and a selected row with the focus looks selected. Hot and selected rows also lose the
        // item's own colours.
        if (hot) {
            colors.text = colors.noteText = m_clrHotText;
            colors.fill = m_clrHotBackground;
            colors.frame = m_clrHotFrame;
            colors.drawFrame = true;
        } else if (selected) {
            colors.text = colors.noteText = focusedTable ? m_clrSelectedText : m_clrInactiveSelectedText;
            colors.fill = focusedTable ? (index == m_nFocusIndex ? m_clrSelectedFocusBackground : m_clrSelectedBackground)
                                       : m_clrInactiveSelectedBackground;
            colors.drawFrame = false;
        } else if (index == m_nFocusIndex && m_hWnd && ::GetFocus() == m_hWnd) {
            colors.frame = m_clrFocusFrame;
            colors.drawFrame = true;
        } else if (m_nDisplayMode == kSnippets) {
            // The next row draws the frame it shares with this one when it is marked itself.
            const int next = index + 1;
            // The last row has no neighbour below, so it draws its own frame.
            const CBaseVisualItem* below = next < m_items.GetSize() ? m_items.GetAt(next) : nullptr;
            const bool belowMarked =
                below && (next == m_nHotRow || next == m_nFocusIndex || below->HasState(visualstate::kSelected));
            colors.frame = m_clrGrid;
            colors.drawFrame = !belowMarked;
        }
    } else if (hot) {
        // Only the frame colour changes here; DrawRowFrames works out the rings of the thick look
        // and lets selected win over hot.
        colors.frame = LightenColor(50, m_clrContrast);
    }
    return colors;
}

void CNoteTable::DrawSnippetText(HDC dc, const CBaseVisualItem* item, const RECT& textRect, const RowColors& colors,
                                 bool hotOrSelected)
{
    // One rectangle moves down the card: title, then detail line, then text.
    RECT line = textRect;
    const CString title = FieldText(item, fieldid::kTitle);
    HGDIOBJ old = SelectObject(dc, m_fontBold.GetSafeHandle() ? HGDIOBJ(m_fontBold.GetSafeHandle()) : GetDefaultFont());
    SetTextColor(dc, colors.text);
    line.bottom = line.top + m_nLineHeight;
    DrawTextW(dc, title.GetString(), title.GetLength(), &line, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    line.top = line.bottom + m_nTitleSpacing;

    CString detail;
    for (UINT id : {fieldid::kNoteDate, fieldid::kCategories}) {
        const CString part = FieldText(item, id);
        if (!part.IsEmpty())
            detail += part + u"  ";
    }
    // The detail line is paid for out of the snippet's lines: of 3 lines, 2 remain for the text
    // when there is a date or category, and all 3 when there is neither.
    int lines = m_nSnippetLines;
    if (!detail.IsEmpty()) {
        line.bottom = line.top + m_nLineHeight;
        // In colour mode 2 a row whose text colour differs from the table's keeps the colour
        // already set for the title.
        if (m_nColorMode != 2 || colors.text == m_clrText)
            SetTextColor(dc, hotOrSelected ? m_clrDetailHot : m_clrDetail);
        DrawTextW(dc, detail.GetString(), detail.GetLength(), &line, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        line.top = line.bottom;
        --lines;
    }
    const CString notes = FieldText(item, fieldid::kNotes);
    if (notes.IsEmpty() || lines <= 0)
        return;
    // A selected row in the thick look has a smaller fill, so the text can be cut: in a row of 84
    // with line height 16 and a detail line, 28 remain where two lines need 32. DT_EDITCONTROL
    // then leaves out the line that fits only partly.
    line.bottom = std::min(textRect.bottom, line.top + m_nLineHeight * lines);
    SetTextColor(dc, colors.noteText);
    DrawTextW(dc, notes.GetString(), notes.GetLength(), &line,
              DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EDITCONTROL);
}

void CNoteTable::DrawRowFrames(HDC dc, RECT ring, int index, const CBaseVisualItem* item, const RowColors& colors)
{
    if (LightSelection(m_nSelectionStyle)) {
        if (colors.drawFrame)
            Frame(dc, ring, colors.frame);
        return;
    }
    const bool selected = item->HasState(visualstate::kSelected);
    const bool hot = index == m_nHotRow;
    int frames = 0;
    COLORREF color = colors.frame;
    // With a border of 2, a selected row gets two coloured frames and a hot one gets one, each
    // followed by a grid frame just inside. An unmarked row skips the loop and gets the single
    // frame below. The ring is a copy, so shrinking it does not affect the caller.
    if (selected) {
        frames = m_nSelectionBorder;
        color = item->HasState(visualstate::kFocused) ? m_clrContrast : m_clrShaded;
    } else if (hot) {
        frames = m_nSelectionBorder - 1;
    }
    for (int i = 0; i < frames; ++i) {
        Frame(dc, ring, color);
        InflateRect(&ring, -1, -1);
    }
    Frame(dc, ring, selected || hot ? m_clrGrid : colors.frame);
}

void CNoteTable::DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rowRect)
{
    if (m_nDisplayMode == kDetailedList) {
        CBaseTableReport::DrawItem(dc, index, item, rowRect);
        return;
    }
    RECT row = rowRect;
    Fill(dc, RECT{row.left, row.top, row.left + 1, row.bottom}, m_clrBackground);
    // With no vertical scroll bar the rows reach the right edge, so a background line is kept free
    // there as on the left.
    if (m_hWnd && !(::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_VSCROLL)) {
        Fill(dc, RECT{row.right - 1, row.top, row.right, row.bottom}, m_clrBackground);
        row.right -= 1;
    }
    row.left += 1;
    HGDIOBJ oldFont = SelectObject(dc, GetDefaultFont());
    const RowColors colors = ChooseRowColors(dc, index, item);
    const bool selected = item->HasState(visualstate::kSelected);
    const bool hot = index == m_nHotRow;
    RECT fill = row;
    // The thick look keeps one background line below each row. The fill of a selected row is inset
    // by 2, which the ring covers, as it starts at the same outer edge and is at least two
    // coloured frames wide.
    if (!LightSelection(m_nSelectionStyle)) {
        Fill(dc, RECT{row.left, row.bottom - 1, row.right, row.bottom}, m_clrBackground);
        fill.bottom -= 1;
        if (selected)
            InflateRect(&fill, -2, -2);
    }
    Fill(dc, fill, colors.fill);
    SetBkMode(dc, TRANSPARENT);
    RECT text{fill.left + m_textMargins.left, fill.top + m_textMargins.top, fill.right - m_textMargins.right,
              fill.bottom - m_textMargins.bottom};
    if (m_nDisplayMode == kSimpleList) {
        const CString title = FieldText(item, fieldid::kTitle);
        SetTextColor(dc, colors.text);
        DrawTextW(dc, title.GetString(), title.GetLength(), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    } else {
        DrawSnippetText(dc, item, text, colors, hot || selected);
    }
    RECT ring = row;
    if (!LightSelection(m_nSelectionStyle))
        ring.bottom -= 1;
    // Comes after the fill, which would otherwise paint over the frames.
    DrawRowFrames(dc, ring, index, item, colors);
    SelectObject(dc, oldFont);
}

LRESULT CNoteTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_nDisplayMode == kDetailedList)
        return CBaseTableReport::WindowProc(message, wParam, lParam);
    switch (message) {
    // Takes two pixel lines off the top of the client area, which WM_NCPAINT below paints. The
    // cast holds for both forms of the message, because NCCALCSIZE_PARAMS begins with the
    // rectangle that is wanted.
    case WM_NCCALCSIZE: {
        const LRESULT result = CBaseTableReport::WindowProc(message, wParam, lParam);
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect)
            rect->top += 2;
        return result;
    }
    case WM_NCPAINT: {
        const LRESULT result = CBaseTableReport::WindowProc(message, wParam, lParam);
        HDC dc = ::GetWindowDC(m_hWnd);
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        const int width = window.right - window.left;
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        Fill(dc, RECT{0, 0, width, 1}, manager ? manager->m_clrListBorder : m_clrGrid);
        Fill(dc, RECT{0, 1, width, 2}, manager ? manager->m_clrReportBackground : m_clrBackground);
        ::ReleaseDC(m_hWnd, dc);
        return result;
    }
    // Text is wrapped and shortened to the row's width, so a new size can change every row and the
    // whole window is repainted, not just the newly exposed part.
    case WM_SIZE: {
        const LRESULT result = CBaseTableReport::WindowProc(message, wParam, lParam);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return result;
    }
    default:
        return CBaseTableReport::WindowProc(message, wParam, lParam);
    }
}
