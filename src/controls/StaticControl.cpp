/*
 * Draws labels, icons, bitmaps, filled rectangles, frames and etched lines, the type bits of the
 * window style choosing which; an owner-drawn control is left to its parent. Each window has a
 * StaticData with its font and image handle: messages store a handle and invalidate, and the next
 * WM_PAINT uses it. The handles are borrowed, never deleted here, so whoever sets one must keep it
 * alive while it is in use. Clicks and enabling are reported to the parent only under SS_NOTIFY.
 */
#include "controls/StaticControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/ControlStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <string>

namespace {
struct StaticData {
    HFONT font = nullptr;
    // STM_SETICON and STM_SETIMAGE share this one slot, so each replaces what the other has set.
    HANDLE image = nullptr; // icon or bitmap, by the style
};

// The type bits hold a number, not flags, so the kinds are compared whole.
bool IsText(DWORD kind)
{
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

UINT TextFormat(HWND hwnd)
{
    DWORD style = ControlStyle(hwnd), kind = style & SS_TYPEMASK;
    UINT format = DT_EXPANDTABS;
    format |= kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    format |= kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
    // DT_VCENTER works only on a single line, so word breaking is taken out again. SS_CENTER with
    // SS_CENTERIMAGE ends as DT_EXPANDTABS, DT_CENTER, DT_SINGLELINE and DT_VCENTER.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // SS_NOPREFIX shows "&" as a plain character. Otherwise it marks the access key, whose
    // underline stays hidden until keyboard cues are shown.
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    else if (!ShowsKeyboardCues(hwnd))
        format |= DT_HIDEPREFIX;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS | DT_SINGLELINE; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS | DT_SINGLELINE; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS | DT_SINGLELINE; break;
    default: break;
    }
    return format;
}

// The brush belongs to the system and must not be deleted; the same holds for FrameWith.
void FillWith(HDC dc, const RECT& r, int color)
{
    FillRect(dc, &r, GetSysColorBrush(color));
}

void FrameWith(HDC dc, const RECT& r, int color)
{
    FrameRect(dc, &r, GetSysColorBrush(color));
}

// Black, gray and white stand for system colours, so the real shades follow the colour scheme. An
// etched line is a single pixel along the top or left edge, however large the control is.
void PaintShape(HWND hwnd, HDC dc, const RECT& client, DWORD kind)
{
    switch (kind) {
    case SS_BLACKRECT: FillWith(dc, client, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: FillWith(dc, client, COLOR_BTNSHADOW); break;
    case SS_WHITERECT: FillWith(dc, client, COLOR_WINDOW); break;
    case SS_BLACKFRAME: FrameWith(dc, client, COLOR_WINDOWFRAME); break;
    case SS_GRAYFRAME:
    case SS_ETCHEDFRAME: FrameWith(dc, client, COLOR_BTNSHADOW); break;
    case SS_WHITEFRAME: FrameWith(dc, client, COLOR_WINDOW); break;
    case SS_ETCHEDHORZ: {
        RECT line{client.left, client.top, client.right, client.top + 1};
        FillWith(dc, line, COLOR_BTNSHADOW);
        break;
    }
    case SS_ETCHEDVERT: {
        RECT line{client.left, client.top, client.left + 1, client.bottom};
        FillWith(dc, line, COLOR_BTNSHADOW);
        break;
    }
    default: break;
    }
    (void)hwnd;
}

void PaintImage(HDC dc, const RECT& client, DWORD style, DWORD kind, HANDLE image)
{
    if (!image)
        return;
    // At 144 DPI the icon's side is 32 * 144 / 96 = 48 pixels; centred in a control 60 wide it
    // begins (60 - 48) / 2 = 6 pixels in. With SS_REALSIZECONTROL the shorter side of the control
    // is taken, which keeps the icon square.
    if (kind == SS_ICON) {
        // The system's icon size, or the control's own where it asks for that (a small icon in a strip).
        int side = (style & SS_REALSIZECONTROL) ? std::min(RectWidth(client), RectHeight(client))
                                                : MulDiv(32, GetScreenDpiY(), 96);
        int x = client.left, y = client.top;
        if (style & SS_CENTERIMAGE) {
            x += (RectWidth(client) - side) / 2;
            y += (RectHeight(client) - side) / 2;
        }
        DrawIconEx(dc, x, y, static_cast<HICON>(image), side, side, 0, nullptr, DI_NORMAL);
        return;
    }
    // A bitmap is copied at its own pixel size, not scaled with the DPI. If the handle is no
    // bitmap, info stays zero and the copy covers nothing.
    BITMAP info{};
    GetObjectW(image, sizeof(info), &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, image);
    int x = client.left, y = client.top;
    if (style & SS_CENTERIMAGE) {
        // For a bitmap larger than the control the offset is negative, so it is cut about equally
        // on both sides.
        x += (RectWidth(client) - info.bmWidth) / 2;
        y += (RectHeight(client) - info.bmHeight) / 2;
    }
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before that is deleted, because a bitmap can be
    // selected into only one DC at a time.
    SelectObject(source, old);
    DeleteDC(source);
}

void Paint(HWND hwnd, HDC dc, const StaticData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = ControlStyle(hwnd), kind = style & SS_TYPEMASK;
    // This comes before any colour or font is set, so the parent receives the DC as it is, and it
    // has to draw the background too.
    if (kind == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = UINT(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        SendMessageW(GetParent(hwnd), WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
        return;
    }
    // The matching RestoreDC undoes the font, text colour and background mode chosen below, so the
    // borrowed font does not stay selected in the DC.
    int saved = SaveDC(dc);
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
    bool framedShape = kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME ||
                       kind == SS_ETCHEDFRAME || kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT;
    // WM_ERASEBKGND draws nothing, so kinds that leave part of the client area uncovered are given
    // their background here. The filled rectangles cover it whole and need none.
    if (IsText(kind) || kind == SS_ICON || kind == SS_BITMAP || framedShape)
        FillRect(dc, &client, back);
    if (IsText(kind)) {
        if (d->font)
            SelectObject(dc, d->font);
        // Has to follow ControlColors, so that a disabled label is gray whatever text colour was
        // set there.
        if (!IsWindowEnabled(hwnd))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        // Lets the background just filled show between the letters.
        SetBkMode(dc, TRANSPARENT);
        std::u16string text = ControlText(hwnd);
        RECT r = client;
        DrawTextW(dc, text.c_str(), -1, &r, TextFormat(hwnd));
    } else if (kind == SS_ICON || kind == SS_BITMAP) {
        PaintImage(dc, client, style, kind, d->image);
    } else {
        PaintShape(hwnd, dc, client, kind);
    }
    // Drawn last so that the image or text does not cover the edge.
    if (style & SS_SUNKEN)
        FrameWith(dc, client, COLOR_BTNSHADOW);
    RestoreDC(dc, saved);
}

// The previous handle goes back to the caller, who can then release it.
LRESULT SetImage(HWND hwnd, StaticData* d, HANDLE image)
{
    HANDLE previous = d->image;
    d->image = image;
    InvalidateRect(hwnd, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(previous);
}
} // namespace

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without data for the window there is no font or image to work with, so the default procedure
    // answers.
    StaticData* d = TrackControlData<StaticData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    // A control without SS_NOTIFY lets the mouse through to the window beneath it, so a label does
    // not swallow clicks meant for its parent.
    case WM_NCHITTEST: return (ControlStyle(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
        // The default procedure stores the text, so it has to run before the repaint is asked for.
        LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
        if (ControlStyle(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        // A label turns gray or back, so it is repainted whether or not the parent was told.
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        if (ControlStyle(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (ControlStyle(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, STN_DBLCLK);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The icon comes in wParam here, while STM_SETIMAGE carries its handle in lParam.
    case STM_SETICON: return SetImage(hwnd, d, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(d->image);
    case STM_SETIMAGE: return SetImage(hwnd, d, reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(d->image);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterStaticClass()
{
    // The window core keeps a plain "Static" class of its own until the real control takes the name.
    WNDCLASSEXW existing{};
    // Two classes cannot share the name, so the plain one has to go first. Comparing the procedure
    // leaves the real class in place on a second call. Windows refuses to unregister a class that
    // still has windows, so this must run before the first "Static" window is created.
    if (GetClassInfoExW(nullptr, WC_STATICW, &existing) && existing.lpfnWndProc != StaticWindowProc)
        UnregisterClassW(WC_STATICW, nullptr);
    // The extra bytes hold the StaticData link of each window, and without CS_DBLCLKS no
    // WM_LBUTTONDBLCLK would come and STN_DBLCLK would never be sent.
    RegisterWindowClassOnce(WC_STATICW, StaticWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
