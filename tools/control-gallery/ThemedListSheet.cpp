/*
 * Shows a frame with one child list that paints its own rows beside scroll bars drawn by the
 * visual manager. The scroll position lives in the custom scroll bar alone: painting, the wheel
 * and scroll commands read it there, and ScrollTo writes it. The window procedures reach their
 * state through pointers in the windows' user data, which the constructor stores after creating
 * each window. Typing 1, 2 or 3 in the list calls ApplyTheme on the sheet, which reloads the
 * colours and repaints everything.
 */
#include "control-gallery/ThemedListSheet.h"

#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLMemDC.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarDraw.h"

#include <algorithm>

namespace {
constexpr char16_t kFrameClass[] = u"QrvnThemedListSheet";
constexpr char16_t kListClass[] = u"QrvnThemedList";
constexpr int kWheelLines = 3;

struct ListData {
    int rowHeight;
    HFONT font;
};

// Null while the list is being created, as the pointer is stored only after CreateWindowExW
// returns, and null again after WM_NCDESTROY. Callers have to check it.
ListData* DataOf(HWND hwnd)
{
    return reinterpret_cast<ListData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

int GetScrollPosOf(HWND hwnd)
{
    SCROLLINFO si{};
    CustomScrollBar_GetInfo(hwnd, SB_VERT, &si, SIF_POS);
    return si.nPos;
}

int VisibleRows(HWND hwnd, const ListData& data)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // Counts whole rows: 300 pixels at 22 a row give 13. The minimum of 1 keeps the page size
    // above zero in a very low window.
    return std::max(1, int(client.bottom) / data.rowHeight);
}

void UpdateBar(HWND hwnd, const ListData& data)
{
    // Range and page change here but the position does not, as SIF_POS is left out. Rows count
    // from 0, so the range ends at kRows - 1.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, CThemedListSheet::kRows - 1, UINT(VisibleRows(hwnd, data)), 0, 0};
    CustomScrollBar_SetInfo(hwnd, SB_VERT, &si);
}

// The row may lie outside the range, such as -3 after a wheel notch at the top. The position is
// therefore read back from the bar, and the list repaints only if that value changed.
void ScrollTo(HWND hwnd, int row)
{
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, row, 0};
    const int before = GetScrollPosOf(hwnd);
    CustomScrollBar_SetInfo(hwnd, SB_VERT, &si);
    if (GetScrollPosOf(hwnd) != before)
        InvalidateRect(hwnd, nullptr, FALSE);
}

void OnVScroll(HWND hwnd, const ListData& data, int code, int position)
{
    SCROLLINFO si{};
    CustomScrollBar_GetInfo(hwnd, SB_VERT, &si, SIF_ALL);
    int row = si.nPos;
    switch (code) {
    case SB_LINEUP: row -= 1; break;
    case SB_LINEDOWN: row += 1; break;
    case SB_PAGEUP: row -= int(si.nPage); break;
    // A page is the number of whole visible rows: from row 10 with 13 visible, the new top row is
    // 23.
    case SB_PAGEDOWN: row += int(si.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: row = position; break;
    default: return;
    }
    ScrollTo(hwnd, row);
}

void Paint(HWND hwnd, const ListData& data)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    RECT client;
    GetClientRect(hwnd, &client);
    CDC target;
    target.Attach(dc);
    {
        // This block ends the memory DC's life while the paint DC it was made on is still attached
        // and valid.
        CVLMemDC mem(&target, client.left, client.top, client.right, client.bottom);
        CDC* draw = mem.GetDrawDC();
        HDC out = draw->GetSafeHdc();
        const COLORREF background = m ? m->m_clrReportBackground : GetSysColor(COLOR_WINDOW);
        const COLORREF alternate = m ? m->m_clrCalAltBackground : background;
        const COLORREF text = m ? m->m_clrReportText : GetSysColor(COLOR_WINDOWTEXT);
        const COLORREF grid = m ? m->m_clrReportGrid : GetSysColor(COLOR_BTNSHADOW);
        draw->FillSolidRect(&client, background);
        HGDIOBJ oldFont = SelectObject(out, data.font);
        SetBkMode(out, TRANSPARENT);
        SetTextColor(out, text);
        const int top = GetScrollPosOf(hwnd);
        // A partly visible last row is drawn too: 300 pixels at 22 a row take 14 rows, one more
        // than VisibleRows counts.
        for (int i = 0; i * data.rowHeight < client.bottom && top + i < CThemedListSheet::kRows; ++i) {
            RECT row{0, i * data.rowHeight, client.right, (i + 1) * data.rowHeight};
            // Striping follows the row's number in the list, not its place on screen, so a row
            // keeps its shade while scrolling.
            if ((top + i) % 2)
                draw->FillSolidRect(&row, alternate);
            // Drawn after the stripe, which would otherwise cover this bottom pixel line.
            draw->FillSolidRect(row.left, row.bottom - 1, row.right - row.left, 1, grid);
            CString label;
            // Row index 6 reads meeting 7, room 7; index 7 reads meeting 8, room 1.
            label.Format(u"Meeting %d \u2014 room %d, project review", top + i + 1, (top + i) % 7 + 1);
            RECT textBox{row.left + 8, row.top, row.right - 4, row.bottom};
            DrawTextW(out, label.GetString(), label.GetLength(), &textBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(out, oldFont);
    }
    // The wrapper must let go of the DC before EndPaint releases it.
    target.Detach();
    EndPaint(hwnd, &ps);
}

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListData* data = DataOf(hwnd);
    switch (message) {
    case WM_PAINT:
        if (data) {
            Paint(hwnd, *data);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        return 1;
    case WM_SIZE:
        if (data)
            UpdateBar(hwnd, *data);
        break;
    case WM_VSCROLL:
        if (data)
            OnVScroll(hwnd, *data, LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL: {
        const int notches = short(HIWORD(wParam)) / WHEEL_DELTA;
        // One notch away from the user is positive and moves the top up by three rows.
        ScrollTo(hwnd, GetScrollPosOf(hwnd) - notches * kWheelLines);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_CHAR: {
        // 1, 2, 3: the white, dark and "Majorelle blue" themes.
        const COLORREF bases[] = {0xFFFFFF, 0x000000, 0x00C1474E};
        // The sheet is found through the parent frame's user data, where the constructor put it.
        auto* sheet = reinterpret_cast<CThemedListSheet*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
        if (sheet && wParam >= u'1' && wParam <= u'3')
            sheet->ApplyTheme(bases[wParam - u'1']);
        return 0;
    }
    case WM_NOTIFY: {
        auto* record = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
        CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
        if (record && record->hdr.code == NM_COOLSB_CUSTOMDRAW && m)
            return m->DrawScrollBarPart(record);
        break;
    }
    // This is the last message a window receives, so nothing can paint with the font after it is
    // deleted here.
    case WM_NCDESTROY:
        if (data) {
            DeleteObject(data->font);
            delete data;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        }
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        // The list is the frame's only child and fills it. While the frame itself is being created
        // there is none yet.
        if (HWND list = GetWindow(hwnd, GW_CHILD))
            MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

CThemedListSheet::CThemedListSheet(int dpi, POINT origin)
{
    m_manager = CVLMFCVisualManagerFlat::GetActive();
    if (!m_manager) {
        m_manager = new CVLMFCVisualManagerFlat;
        m_ownsManager = true;
    }
    // Runs for a manager that was already active as well, not just for a new one.
    m_manager->OnUpdateSystemColors();
    RegisterWindowClassOnce(kFrameClass, FrameProc, GetSysColorBrush(COLOR_BTNFACE));
    RegisterWindowClassOnce(kListClass, ListProc, nullptr);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    m_rowHeight = s(22);
    m_hwnd = CreateWindowExW(0, kFrameClass, u"Drawn scroll bars", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, origin.x,
                             origin.y, s(360), s(300), nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT client;
    GetClientRect(m_hwnd, &client);
    m_list = CreateWindowExW(0, kListClass, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0, 0, client.right,
                             client.bottom, m_hwnd, nullptr, nullptr, nullptr);
    auto* data = new ListData{m_rowHeight, CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                                       DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI")};
    // The WM_SIZE sent during creation found no data and set no range, which is why UpdateBar is
    // called below once the bar is installed.
    SetWindowLongPtrW(m_list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    CustomScrollBar_Install(m_list, FALSE, FALSE, FALSE);
    CustomScrollBar_SetStyle(m_list, SB_BOTH);
    CustomScrollBar_Enable(m_list, SB_BOTH, ESB_ENABLE_BOTH);
    UpdateBar(m_list, *data);
    ShowWindow(m_hwnd, SW_SHOW);
    SetFocus(m_list);
}

CThemedListSheet::~CThemedListSheet()
{
    // The user may have closed the frame already, in which case its handle is no longer valid.
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    if (m_ownsManager)
        delete m_manager;
}

int CThemedListSheet::TopRow() const
{
    return GetScrollPosOf(m_list);
}

// The base colour reaches the manager only through the profile, so it must be written before the
// reload, and it stays stored there afterwards. RDW_FRAME takes in the non-client area with the
// scroll bars, RDW_ALLCHILDREN the list, and RDW_UPDATENOW paints before the call returns.
void CThemedListSheet::ApplyTheme(COLORREF base)
{
    WriteProfileInt(u"Colors", u"B", int(base));
    m_manager->OnUpdateSystemColors();
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
