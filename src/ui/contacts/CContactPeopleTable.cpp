/*
 * Lays out and paints a headerless list of people, each row a round picture followed by four
 * texts. CalcRowMetrics stores the sizes, the DPI and the circle font, LoadSettings the selection
 * style and UpdateColors the colours; DrawItem and DrawTexts only read these, so they depend on
 * those calls coming first. The three setters call the base before they replace what differs here.
 * WindowProc keeps the row width equal to the client width and reserves one pixel line above the
 * client area for a border.
 */
#include "ui/contacts/CContactPeopleTable.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "items/FieldIds.h"
#include "items/views/CCardVisualItem.h"
#include "platform/window/Cursors.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/FontSettings.h"
#include "ui/contacts/ContactCircle.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {

constexpr int kPeopleCirclePoints = 14;
constexpr int kPeopleMinColumn = 175;
// The fields the simple list shows (and the card reader reads whatever the columns).
constexpr UINT kPeopleFields[] = {fieldid::kFileAs, fieldid::kFullName, fieldid::kCompany, fieldid::kJobTitle,
                                  fieldid::kWorkEmail, fieldid::kWorkPhone, fieldid::kCategories};

CString PeopleJobAndCompany(const CBaseVisualItem* item)
{
    const CString job = item->GetFieldText(fieldid::kJobTitle);
    const CString company = item->GetFieldText(fieldid::kCompany);
    if (job.IsEmpty())
        return company;
    if (company.IsEmpty())
        return job;
    return job + u", " + company;
}

// Draws nested one-pixel rings that move inward, so the frame stays within the row. The rectangle
// is a copy, so the caller's row is not changed.
void FramePeopleRow(HDC dc, RECT rect, COLORREF color, int thickness)
{
    for (int i = 0; i < thickness; ++i) {
        FrameSolid(dc, rect, color);
        InflateRect(&rect, -1, -1);
    }
}

} // namespace

CContactPeopleTable::CContactPeopleTable()
{
    m_nTableType = tabletype::kPeople;
    m_nViewKind = kViewKind;
    m_bHasColumns = FALSE;
    m_nHeaderHeight = 0;
}

CContactPeopleTable::~CContactPeopleTable() = default;

int CContactPeopleTable::TextColumnWidth(int textWidth, int dpi)
{
    // The 36 covers the three gaps of 12 between four columns. At 96 DPI a text area of 1000 gives
    // (1000 - 36) / 4 = 241, and 4 * 241 + 36 fills it exactly; an area of 600 gives 141, so the
    // minimum of 175 applies.
    return std::max(MulDiv(kPeopleMinColumn, dpi, 96), (textWidth - MulDiv(36, dpi, 96)) / 4);
}

void CContactPeopleTable::GetColumnFieldIds(CUIntArray& ids)
{
    ids.RemoveAll();
    for (UINT id : kPeopleFields)
        ids.Add(id);
}

void CContactPeopleTable::GetColumnLayout(CDisplayingColumnInfoArray& layout)
{
    layout.clear();
    for (UINT id : kPeopleFields)
        layout.push_back({id, 0});
}

void CContactPeopleTable::LoadSettings(int loadColumns)
{
    CContactTable::LoadSettings(loadColumns);
    const CString section = SectionName();
    m_bColorCircle = GetProfileInt(section, u"CPB", 1) != 0;
    m_nSelectionStyle = GetProfileInt(section, u"LSM", 1) != 0 ? 1 : 0;
}

void CContactPeopleTable::SpanClientWidth()
{
    if (!m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_nTotalWidth = int(client.right - client.left);
}

void CContactPeopleTable::CalcRowMetrics(HDC dc)
{
    CContactTable::CalcRowMetrics(dc);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    m_nDpi = dpi;
    const int fontHeight = FontPointsToHeight(dc, kPeopleCirclePoints, 6);
    // The font is rebuilt only when it is missing or its height has changed, so repeated measuring
    // creates no new GDI font.
    if (!m_circleFont.GetSafeHandle() || fontHeight != m_nCircleFontHeight) {
        LOGFONTW font{};
        LoadLogFontSetting(font, SectionName(), u"LRP", fontHeight, FW_BOLD);
        // Height, width and weight are set after loading, so the stored setting cannot change
        // them; width 0 lets GDI choose the width that suits the face.
        font.lfHeight = fontHeight;
        font.lfWidth = 0;
        font.lfWeight = FW_BOLD;
        m_circleFont.DeleteObject();
        m_circleFont.CreateFontIndirect(&font);
        m_nCircleFontHeight = fontHeight;
    }
    HGDIOBJ old = SelectObject(dc, GetDefaultFont());
    SIZE letter{};
    GetTextExtentPoint32W(dc, u"W", 1, &letter);
    SelectObject(dc, old);
    m_nCircle = MulDiv(38, dpi, 96);
    m_nCircleLeft = MulDiv(12, dpi, 96);
    m_nMargin = MulDiv(6, dpi, 96);
    m_nGap = MulDiv(12, dpi, 96);
    const int text = int(letter.cy);
    // At 96 DPI a text height of 15 gives a row of 38 + 12 = 50 with the circle at 6. A text
    // height of 50 gives 62, and the circle moves to (62 - 38) / 2 = 12 to stay centred.
    m_nRowHeight = std::max(m_nCircle, text) + 2 * m_nMargin;
    m_nCircleTop = text > m_nCircle ? (m_nRowHeight - m_nCircle) / 2 : m_nMargin;
    SpanClientWidth();
}

void CContactPeopleTable::UpdateColors()
{
    CContactTable::UpdateColors();
    // With an active visual manager the text colour is replaced too; otherwise the one already set
    // stays, and the hot frame is a lighter m_clrFocusFrame, so that colour must be up to date by
    // now.
    if (const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive()) {
        m_clrText = manager->m_clrCardText;
        m_clrPictureFill = manager->m_clrCardBackground2;
        m_clrLetter = manager->m_clrCardText2;
        m_clrHotFrame = manager->m_clrReportSelectionFrame;
    } else {
        m_clrPictureFill = GetSysColor(COLOR_BTNSHADOW);
        m_clrLetter = GetSysColor(COLOR_WINDOW);
        m_clrHotFrame = LightenColor(50, m_clrFocusFrame);
    }
}

// Walks the columns from left to right and stops when less than one pixel remains. In an area 600
// wide at 96 DPI the columns are 175 wide and start at 0, 187, 374 and 561, so the last one gets
// the remaining 39 pixels; text that does not fit ends in an ellipsis.
void CContactPeopleTable::DrawTexts(HDC dc, const CBaseVisualItem* item, RECT area, COLORREF text)
{
    const int column = TextColumnWidth(area.right - area.left, m_nDpi);
    const CString texts[] = {item->GetFieldText(fieldid::kFileAs), item->GetFieldText(fieldid::kWorkEmail),
                             item->GetFieldText(fieldid::kWorkPhone), PeopleJobAndCompany(item)};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    int left = area.left;
    for (size_t i = 0; i < std::size(texts); ++i) {
        const int remaining = area.right - left;
        if (remaining < 1)
            break;
        const bool last = i + 1 == std::size(texts);
        RECT cell{left, area.top, last ? area.right : left + std::min(column, remaining), area.bottom};
        HGDIOBJ old = SelectObject(dc, i == 0 && m_fontBold.GetSafeHandle() ? HGDIOBJ(m_fontBold.GetSafeHandle())
                                                                             : HGDIOBJ(GetDefaultFont()));
        DrawTextW(dc, texts[i].GetString(), texts[i].GetLength(), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
        left = cell.right + m_nGap;
    }
}

// Chooses the colours first, then paints from back to front: background, fill, circle, texts,
// ring. The light style marks selected and hot rows by their fill, the other style by a ring. In
// both, selection goes before hot and hot before focus, so a row shows one of these looks at most.
void CContactPeopleTable::DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect)
{
    BOOL hasColor = FALSE;
    COLORREF text = m_clrText, fill = m_clrBackground, frame = m_clrGrid, g1 = 0, g2 = 0;
    GetItemColors(dc, item, hasColor, text, fill, frame, g1, g2);
    // An item without a colour of its own gets the table's text and background back, whatever
    // GetItemColors wrote.
    if (!hasColor)
        text = m_clrText, fill = m_clrBackground;
    const bool selected = item->HasState(visualstate::kSelected);
    const bool focusedTable = m_hWnd && ::GetFocus() == m_hWnd;
    const bool hot = index == m_nHotRow;
    const bool light = m_nSelectionStyle != 0;
    COLORREF ring = kNoColor;
    int thickness = 1;
    if (light) {
        if (selected) {
            fill = focusedTable ? m_clrSelectedFocusBackground : m_clrInactiveSelectedBackground;
            text = focusedTable ? m_clrSelectedText : m_clrInactiveSelectedText;
        } else if (hot) {
            fill = m_clrHotBackground;
            text = m_clrHotText;
        } else if (index == m_nFocusIndex && focusedTable) {
            ring = m_clrFocusFrame;
        }
    } else if (selected) {
        ring = focusedTable ? m_clrFocusFrame : m_clrInactiveSelectedBackground;
        thickness = 2;
    } else if (hot) {
        ring = m_clrHotFrame;
    } else if (index == m_nFocusIndex && focusedTable) {
        ring = m_clrFocusFrame;
    }
    FillSolid(dc, rect, m_clrBackground);
    RECT inner = rect;
    // The inset of 2 equals the thickness of the selection ring drawn at the end, so the fill
    // stops where the ring begins.
    if (!light && selected)
        InflateRect(&inner, -2, -2);
    FillSolid(dc, inner, fill);

    const auto* card = item->IsCardItem() ? static_cast<const CCardVisualItem*>(item) : nullptr;
    const RECT circle{rect.left + m_nCircleLeft, rect.top + m_nCircleTop, rect.left + m_nCircleLeft + m_nCircle,
                      rect.top + m_nCircleTop + m_nCircle};
    ContactCircleLook look;
    look.background = fill;
    look.pictureFill = m_clrPictureFill;
    look.letter = m_clrLetter;
    look.useContactColor = m_bColorCircle;
    DrawContactCircle(dc, circle, card, item->GetFieldText(fieldid::kFileAs), HFONT(m_circleFont.GetSafeHandle()), look);

    RECT area{circle.right + m_nGap, rect.top + m_nMargin, rect.right - m_nGap, rect.bottom - m_nMargin};
    if (area.right > area.left)
        DrawTexts(dc, item, area, text);
    if (ring != kNoColor)
        FramePeopleRow(dc, rect, ring, thickness);
}

LRESULT CContactPeopleTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        const LRESULT result = CContactTable::WindowProc(message, wParam, lParam);
        // lParam points to a RECT or to an NCCALCSIZE_PARAMS, whose first member is the proposed
        // rectangle, so one cast serves both forms. The base has worked out the client area by
        // now; moving its top down takes one line from it.
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
            rect->top += 1;
        return result;
    }
    case WM_NCPAINT: {
        const LRESULT result = CContactTable::WindowProc(message, wParam, lParam);
        // The reserved line lies outside the client area, so it needs the window DC, whose origin
        // is the window's top left corner.
        HDC dc = ::GetWindowDC(m_hWnd);
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        FillSolid(dc, RECT{0, 0, window.right - window.left, 1}, manager ? manager->m_clrListBorder : m_clrGrid);
        ::ReleaseDC(m_hWnd, dc);
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CContactTable::WindowProc(message, wParam, lParam);
        // The width is updated before the layout runs, and the whole client area is repainted
        // because the column widths of every row depend on it.
        SpanClientWidth();
        Relayout(FALSE);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        return result;
    }
    default:
        return CContactTable::WindowProc(message, wParam, lParam);
    }
}
