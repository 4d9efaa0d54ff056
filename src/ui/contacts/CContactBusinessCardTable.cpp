/*
 * Lays out and paints contacts as equal cards in a grid that scrolls by whole rows. CalcRowMetrics
 * derives the card size from font heights and DPI, Layout turns it into columns, rows and one
 * rectangle per item, and painting, hit testing and the keyboard work from these. Item rectangles
 * are kept unscrolled: GetVisualItemRect takes the scrolled rows off, HitTestItem adds them to the
 * point. Order matters, since settings feed the metrics and the metrics feed the layout.
 */
#include "ui/contacts/CContactBusinessCardTable.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "items/FieldIds.h"
#include "items/views/CCardVisualItem.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemMetrics.h"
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

// This one is in points and becomes a font height through FontPointsToHeight; the four sizes after
// it are pixels at 96 DPI and must pass through CardScaled before use.
constexpr int kCardCirclePoints = 28;
constexpr int kCardCircle = 52;
constexpr int kCardCircleOffset = 10;
constexpr int kCardMargin = 12;
constexpr int kCardLetterRaise = 4;
// What a card shows (and the card reader reads whatever the columns).
constexpr UINT kCardFields[] = {fieldid::kFileAs, fieldid::kFullName, fieldid::kCompany, fieldid::kJobTitle,
                                fieldid::kWorkEmail, fieldid::kWorkPhone, fieldid::kCategories};

// MulDiv rounds to the nearest pixel instead of cutting off: 10 at 120 DPI is 12.5 and gives 13.
int CardScaled(int value, int dpi)
{
    return MulDiv(value, dpi, 96);
}

bool CardKeyHeld(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// Draws the frame inwards as nested one-pixel rings, so a thicker frame never grows past the given
// rectangle. The rectangle is passed by value and the caller's copy stays as it was.
void FrameCard(HDC dc, RECT rect, COLORREF color, int thickness)
{
    for (int i = 0; i < thickness; ++i) {
        FrameSolid(dc, rect, color);
        InflateRect(&rect, -1, -1);
    }
}

} // namespace

CContactBusinessCardTable::CContactBusinessCardTable()
{
    // These members tell the shared table code what kind of table this is; with no columns and a
    // header height of 0 the cards start at the top of the client area.
    m_nTableType = tabletype::kBusinessCards;
    m_nViewKind = kViewKind;
    m_bHasColumns = FALSE;
    m_nHeaderHeight = 0;
}

CContactBusinessCardTable::~CContactBusinessCardTable() = default;

void CContactBusinessCardTable::GetColumnFieldIds(CUIntArray& ids)
{
    ids.RemoveAll();
    for (UINT id : kCardFields)
        ids.Add(id);
}

// The fields are listed with a width of 0, since cards place their text themselves and have no
// column widths.
void CContactBusinessCardTable::GetColumnLayout(CDisplayingColumnInfoArray& layout)
{
    layout.clear();
    for (UINT id : kCardFields)
        layout.push_back({id, 0});
}

void CContactBusinessCardTable::LoadSettings(int loadColumns)
{
    CContactTable::LoadSettings(loadColumns);
    const CString section = SectionName();
    // Any non-zero value counts as on. The selection style has to be loaded before CalcRowMetrics
    // runs, because the frame width depends on it.
    m_bColorCircle = GetProfileInt(section, u"CPB", 1) != 0;
    m_nSelectionStyle = GetProfileInt(section, u"LSM", 0) != 0 ? 1 : 0;
}

void CContactBusinessCardTable::CalcRowMetrics(HDC dc)
{
    CContactTable::CalcRowMetrics(dc);
    // A device that reports no usable resolution is treated as 96 DPI. The value is kept in m_nDpi
    // so that layout and painting scale by the same factor as the metrics.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    m_nDpi = dpi;
    const int fontHeight = FontPointsToHeight(dc, kCardCirclePoints, 6);
    // The height serves as the cache key: the font is built on first use and again only when the
    // height differs, for example after a change of DPI.
    if (!m_circleFont.GetSafeHandle() || fontHeight != m_nCircleFontHeight) {
        LOGFONTW font{};
        LoadLogFontSetting(font, SectionName(), u"LR", fontHeight, FW_BOLD);
        // Height, width and weight are set again after loading, so the stored setting cannot alter
        // the size or boldness that the circle is designed for.
        font.lfHeight = fontHeight;
        font.lfWidth = 0;
        font.lfWeight = FW_BOLD;
        m_circleFont.DeleteObject();
        m_circleFont.CreateFontIndirect(&font);
        m_nCircleFontHeight = fontHeight;
    }
    SIZE plain{}, bold{};
    // Line heights are measured with the fonts DrawLines uses, including its fallback to the
    // default font when there is no bold one. The caller's font is selected back afterwards, so
    // the device context is returned as it came.
    HGDIOBJ old = SelectObject(dc, GetDefaultFont());
    GetTextExtentPoint32W(dc, u"W", 1, &plain);
    SelectObject(dc, m_fontBold.GetSafeHandle() ? HGDIOBJ(m_fontBold.GetSafeHandle()) : GetDefaultFont());
    GetTextExtentPoint32W(dc, u"W", 1, &bold);
    SelectObject(dc, old);
    m_nLine = int(plain.cy);
    m_nBoldLine = int(bold.cy);
    // With both line heights 16 at 96 DPI this is 120 + 10 + 24 = 154, and the width becomes 154 *
    // 253 / 150 = 259. Multiplying before dividing keeps the integer arithmetic from losing the
    // fractions early.
    m_nCardHeight = m_nLine * 15 / 2 + m_nBoldLine * 2 / 3 + 2 * CardScaled(kCardMargin, dpi);
    m_nCardWidth = m_nCardHeight * 253 / 150;
    m_nSquare = std::max(9, (m_nLine - 10) / 2);
    // The light look and screens up to 96 DPI use 2 pixels. Above that the scaled width is held
    // between 3 and 4: 120 DPI gives 3, 192 gives 4 and 288 would give 6 but stays at 4.
    m_nFrame = m_nSelectionStyle != 0 || dpi <= 96 ? 2 : std::clamp(CardScaled(2, dpi), 3, 4);
    // The framework scrolls by rows: a row of cards.
    m_nRowHeight = m_nCardHeight;
}

// The base class sets the shared selection, hot and grid colours first; the card colours then come
// from the active visual manager, or from the system colours when there is none.
void CContactBusinessCardTable::UpdateColors()
{
    CContactTable::UpdateColors();
    if (const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive()) {
        m_clrCard = manager->m_clrCardBackground;
        m_clrCardText = manager->m_clrCardText;
        m_clrCardFrame = manager->m_clrCardFrame;
        m_clrPictureFill = manager->m_clrCardBackground2;
        m_clrLetter = manager->m_clrCardText2;
        m_clrLink = manager->m_clrLink;
    } else {
        m_clrCard = GetSysColor(COLOR_WINDOW);
        m_clrCardText = GetSysColor(COLOR_WINDOWTEXT);
        m_clrCardFrame = GetSysColor(COLOR_WINDOWFRAME);
        m_clrPictureFill = GetSysColor(COLOR_BTNSHADOW);
        m_clrLetter = GetSysColor(COLOR_WINDOW);
        m_clrLink = GetSysColor(COLOR_HOTLIGHT);
    }
}

// Works out how many cards fit side by side, and undoes the effect of a scroll bar that is only
// there because of its own width. With 1000 usable pixels, cards of 253 and a bar of 17, 3 columns
// fit beside the bar and 4 without it. At a height of 500 and cards of 150, 3 full rows show, so
// 12 cards get 4 columns while 13 stay at 3.
int CContactBusinessCardTable::ColumnsFor(int usableWidth, int cardWidth, int scrollBarWidth, int clientHeight,
                                          int cardHeight, int cards)
{
    if (cardWidth <= 0)
        return 1;
    int columns = std::max(1, usableWidth / cardWidth);
    if (scrollBarWidth > 0) {
        const int wider = std::max(1, (usableWidth + scrollBarWidth) / cardWidth);
        const int rowsShown = cardHeight > 0 ? clientHeight / cardHeight : 0;
        if (wider * rowsShown >= cards)
            columns = wider;
    }
    return columns;
}

void CContactBusinessCardTable::Layout(HDC)
{
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    // A minimised or not yet sized window keeps its previous layout.
    if (width <= 0 || height <= 0)
        return;
    m_nTotalWidth = width; // nothing scrolls sideways
    const int margin = CardScaled(kCardMargin, m_nDpi);
    // Only cards that are not hidden count, both for the number of rows and for the places given
    // out below.
    int cards = 0;
    for (const CBaseVisualItem* item : m_items)
        cards += item->HasState(visualstate::kHidden) ? 0 : 1;
    const bool scrollBar = (GetStyle() & WS_VSCROLL) != 0;
    m_nColumns = ColumnsFor(width - margin, m_nCardWidth, scrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0, height,
                            m_nCardHeight, cards);
    // Rounds up, so 13 cards in 4 columns take 4 rows. An empty table still reports one row.
    m_nRows = std::max(1, (cards + m_nColumns - 1) / m_nColumns);
    int index = 0;
    for (CBaseVisualItem* item : m_items) {
        if (item->HasState(visualstate::kHidden)) {
            // The empty rectangle marks the item as not shown; HitTestItem and GetVisualItemRect
            // both test for it. The place index does not advance, so the next card closes the gap.
            item->SetRect(0, 0, 0, 0);
            continue;
        }
        const int row = index / m_nColumns, column = index % m_nColumns;
        const int left = client.left + column * m_nCardWidth, top = row * m_nCardHeight;
        // The gap lies inside the cell, at its left and top. That is why the right margin of the
        // window was taken off the width before the columns were counted.
        item->SetRect(left + margin, top + margin, left + m_nCardWidth, top + m_nCardHeight);
        ++index;
    }
}

BOOL CContactBusinessCardTable::GetVisualItemRect(const CBaseVisualItem* item, RECT& rect)
{
    if (!item || item->IsRectEmpty()) {
        rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // Layout stores positions from the top of the whole grid; moving up by the scrolled rows gives
    // client coordinates.
    rect = *item;
    OffsetRect(&rect, 0, -m_nTopRow * m_nCardHeight);
    return TRUE;
}

int CContactBusinessCardTable::HitTestItem(CPoint point)
{
    // Brings the client point into the unscrolled coordinates of the item rectangles. A point in
    // the gap between two cards matches none and gives -1.
    point.y += m_nTopRow * m_nCardHeight;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const CBaseVisualItem* item = m_items.GetAt(i);
        if (!item->IsRectEmpty() && point.x >= item->left && point.x < item->right && point.y >= item->top &&
            point.y < item->bottom)
            return i;
    }
    return -1;
}

int CContactBusinessCardTable::GetVisibleRowCount()
{
    if (m_nCardHeight <= 0 || !m_hWnd)
        return 0;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Counts full rows only: a height of 500 with cards of 150 gives 3, and the partly shown
    // fourth row is left out.
    return std::max(0, int(client.bottom) / m_nCardHeight);
}

// Moves the focus through the grid in three steps: pick the target and a scroll request, scroll,
// then update the selection. Left and Right step by one card, Up and Down by one row of c cards,
// and the page keys by the full rows in view; each target is held within the list.
void CContactBusinessCardTable::MoveFocusByKey(UINT key)
{
    const int count = m_items.GetSize();
    if (count == 0)
        return;
    const int focus = std::clamp(m_nFocusIndex, 0, count - 1), c = std::max(1, m_nColumns);
    const int visible = std::max(1, GetVisibleRowCount());
    // A scroll of -1 means none. Zero cannot serve for that, since SB_LINEUP is 0.
    int target = focus, scroll = -1;
    switch (key) {
    case VK_PRIOR: target = focus - visible * c >= 0 ? focus - visible * c : 0; scroll = SB_PAGEUP; break;
    case VK_NEXT: target = std::min(focus + visible * c, count - 1); scroll = SB_PAGEDOWN; break;
    case VK_END: target = count - 1; scroll = SB_BOTTOM; break;
    case VK_HOME: target = 0; scroll = m_nTopRow > 0 ? SB_TOP : -1; break;
    case VK_LEFT:
    case VK_UP:
        target = std::max(0, focus - (key == VK_LEFT ? 1 : c));
        // The view scrolls only if the target's row lies above the first shown one. With 4 columns
        // and top row 2, Up from card 9 reaches card 5 in row 1, so one line up is requested.
        if (target / c < m_nTopRow)
            scroll = SB_LINEUP;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        target = std::min(count - 1, focus + (key == VK_RIGHT ? 1 : c));
        if (target / c >= m_nTopRow + visible)
            scroll = SB_LINEDOWN;
        break;
    default: CContactTable::MoveFocusByKey(key); return;
    }
    SetFocusIndex(target);
    if (scroll == SB_TOP || scroll == SB_BOTTOM) {
        // Jumps to either end set the top row directly. The last top row is the row count less the
        // rows in view, so 10 rows with 3 in view stop at 7.
        m_nTopRow = scroll == SB_TOP ? 0 : std::max(0, m_nRows - visible);
        UpdateScrollBars();
        InvalidateAll();
    } else if (scroll >= 0) {
        ScrollVertical(scroll, 0);
    }
    // Without Shift the anchor follows the focus and the range below is a single card. With Shift
    // the anchor stays and the range grows or shrinks towards the focus. SetFocusIndex must have
    // run before this, since both steps read the new focus.
    if (!CardKeyHeld(VK_SHIFT)) {
        ClearSelection(TRUE);
        m_nAnchorIndex = m_nFocusIndex;
    }
    SelectRange(m_nAnchorIndex, m_nFocusIndex, TRUE);
    EnsureVisible(GetVisualItem(m_nFocusIndex), 0);
    // Cards may have moved under a resting pointer, so a mouse move at its current place is sent
    // to let the hot card be worked out again.
    if (m_bHotTracking && m_hWnd) {
        POINT cursor;
        GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        ::SendMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELONG(WORD(cursor.x), WORD(cursor.y)));
    }
    ScheduleDetailsUpdate();
}

bool CContactBusinessCardTable::InGoogleFolder(const CBaseVisualItem* item) const
{
    const CDbTreeFolderElem* folder = m_pFolderTree ? m_pFolderTree->FindByUid(item->m_folderUid) : nullptr;
    return folder && folder->m_rootType == folderroot::kGoogle;
}

void CContactBusinessCardTable::DrawLines(HDC dc, const CBaseVisualItem* item, const RECT& card, COLORREF text,
                                          int& bottom)
{
    // The text starts right of the circle, at 10 + 52 + 10 = 72 pixels at 96 DPI. The sum is
    // scaled as a whole, so it is rounded once.
    const int left = card.left + CardScaled(kCardCircleOffset + kCardCircle + kCardCircleOffset, m_nDpi);
    const int right = card.right - CardScaled(kCardCircleOffset, m_nDpi);
    int top = card.top + CardScaled(kCardMargin, m_nDpi);
    SetBkMode(dc, TRANSPARENT);
    const auto line = [&](const CString& value, HGDIOBJ font, COLORREF color, int height) {
        RECT cell{left, top, right, top + height};
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, color);
        // An empty value is a blank line: every line keeps its place.
        if (!value.IsEmpty() && right > left)
            DrawTextW(dc, value.GetString(), value.GetLength(), &cell,
                      DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
        top += height;
    };
    const HGDIOBJ bold = m_fontBold.GetSafeHandle() ? HGDIOBJ(m_fontBold.GetSafeHandle()) : HGDIOBJ(GetDefaultFont());
    line(item->GetFieldText(fieldid::kFileAs), bold, text, m_nBoldLine);
    top += m_nBoldLine / 3;
    const HGDIOBJ plain = GetDefaultFont();
    for (UINT field : {fieldid::kFullName, fieldid::kCompany, fieldid::kJobTitle, fieldid::kWorkPhone})
        line(item->GetFieldText(field), plain, text, m_nLine);
    line(item->GetFieldText(fieldid::kWorkEmail), plain, m_clrLink, m_nLine);
    // Hands back the lower end of the last line, from which DrawCategorySquares finds its place.
    bottom = top;
}

void CContactBusinessCardTable::DrawCategorySquares(HDC dc, const CBaseVisualItem* item, const RECT& card, int top)
{
    if (item->m_categories.GetSize() == 0 || InGoogleFolder(item))
        return;
    int left = card.left + CardScaled(kCardCircleOffset + kCardCircle + kCardCircleOffset, m_nDpi) + 1;
    // With both line heights 16 and an unselected card, the text ends 113 pixels below the card's
    // top, so the squares run from 122 to 134. The lower limit keeps them 6 pixels clear of the
    // card's edge.
    top += m_nBoldLine / 3 + 4;
    const int bottom = std::min(top + m_nLine - 4, int(card.bottom) - 6);
    if (bottom <= top)
        return;
    for (UINT uid : item->m_categories) {
        const CCategoryObj* category = m_pCategories ? m_pCategories->GetAt(m_pCategories->FindIndex(uid)) : nullptr;
        // A category that cannot be found is passed over without leaving a gap.
        if (!category)
            continue;
        if (left + m_nSquare > card.right - 2)
            break;
        const RECT square{left, top, left + m_nSquare, bottom};
        // A category without a colour gets the table's background and is still visible through its
        // frame.
        FillSolid(dc, square, category->m_background != kNoCategoryColor ? category->m_background : m_clrBackground);
        FrameCard(dc, square, m_clrGrid, 1);
        left = square.right + 1;
    }
}

// Two looks share this code. The light one shows selection and hot state by the fill and text
// colours, the other by the frame colour and, for a selection, a thicker frame. Selected takes
// precedence over hot, and hot over the mere focus. A selection uses quieter colours while the
// table lacks the focus.
void CContactBusinessCardTable::DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& card)
{
    COLORREF fill = m_clrCard, text = m_clrCardText;
    const bool selected = item->HasState(visualstate::kSelected);
    const bool focusedTable = m_hWnd && ::GetFocus() == m_hWnd;
    const bool hot = index == m_nHotRow;
    const bool light = m_nSelectionStyle != 0;
    COLORREF frame = m_clrCardFrame;
    int thickness = light ? 1 : std::max(1, m_nFrame / 2);
    if (light) {
        if (selected) {
            fill = focusedTable ? m_clrSelectedFocusBackground : m_clrInactiveSelectedBackground;
            text = focusedTable ? m_clrSelectedText : m_clrInactiveSelectedText;
            frame = m_clrFocusFrame;
        } else if (hot) {
            fill = m_clrHotBackground;
            text = m_clrHotText;
        }
    } else if (selected) {
        frame = focusedTable ? m_clrFocusFrame : m_clrInactiveSelectedBackground;
        thickness = m_nFrame;
    } else if (hot) {
        frame = LightenColor(50, m_clrFocusFrame);
    } else if (index == m_nFocusIndex && focusedTable) {
        frame = m_clrFocusFrame;
    }
    RECT inner = card;
    // The strip left around the smaller fill is where the thick selection frame goes.
    if (!light && selected) {
        FillSolid(dc, card, m_clrBackground);
        InflateRect(&inner, -m_nFrame, -m_nFrame);
    }
    FillSolid(dc, inner, fill);

    // The cast is valid only for card items; other items pass null and are drawn without card
    // data.
    const auto* cardItem = item->IsCardItem() ? static_cast<const CCardVisualItem*>(item) : nullptr;
    const int circle = CardScaled(kCardCircle, m_nDpi), offset = CardScaled(kCardCircleOffset, m_nDpi);
    // Placed from the full card and not from the inset one, so the circle does not move when the
    // card is selected.
    const RECT square{card.left + offset, card.top + offset, card.left + offset + circle, card.top + offset + circle};
    ContactCircleLook look;
    look.background = fill;
    look.pictureFill = m_clrPictureFill;
    look.letter = m_clrLetter;
    look.useContactColor = m_bColorCircle;
    look.letterRaise = CardScaled(kCardLetterRaise, m_nDpi);
    DrawContactCircle(dc, square, cardItem, item->GetFieldText(fieldid::kFileAs), HFONT(m_circleFont.GetSafeHandle()),
                      look);
    int bottom = 0;
    // Has to run before the squares, which start from the bottom it reports.
    DrawLines(dc, item, inner, text, bottom);
    DrawCategorySquares(dc, item, inner, bottom);
    FrameCard(dc, card, frame, thickness);
}

LRESULT CContactBusinessCardTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        const LRESULT result = CContactTable::WindowProc(message, wParam, lParam);
        // Takes one pixel row off the top of the client area for the border line that WM_NCPAINT
        // draws. The cast holds for both forms of the message, since NCCALCSIZE_PARAMS begins with
        // the same rectangle.
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
            rect->top += 1;
        return result;
    }
    case WM_NCPAINT: {
        const LRESULT result = CContactTable::WindowProc(message, wParam, lParam);
        HDC dc = ::GetWindowDC(m_hWnd);
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        // Window device contexts have their origin at the window's corner, so row 0 is the row
        // reserved in WM_NCCALCSIZE.
        FillSolid(dc, RECT{0, 0, window.right - window.left, 1}, manager ? manager->m_clrListBorder : m_clrGrid);
        ::ReleaseDC(m_hWnd, dc);
        return result;
    }
    case WM_SIZE: {
        // The old values are noted before the base class handles the new size. A different column
        // count or top row moves the cards, so only then is the whole window redrawn.
        const int columns = m_nColumns, top = m_nTopRow;
        const LRESULT result = CContactTable::WindowProc(message, wParam, lParam);
        Relayout(FALSE);
        if (columns != m_nColumns || top != m_nTopRow)
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        return result;
    }
    default:
        return CContactTable::WindowProc(message, wParam, lParam);
    }
}
