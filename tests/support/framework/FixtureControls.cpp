/*
 * Provides simple button, edit and static controls as window classes that draw themselves, for
 * dialogs in tests. The three share one procedure shape, ControlProc, which offers a message to
 * the common handler, then to the control's own, then paints or passes it to the default. No C++
 * object stands behind a control: its font, check state and selection are window properties, its
 * text is the window text and its kind lies in the style bits. User actions change that state
 * first and then tell the parent through WM_COMMAND.
 */
#include "support/framework/FixtureControls.h"

#include "draw/CDC.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>

#include <string>

namespace testsupport {
namespace {
// Property names; WM_NCDESTROY removes what is stored under them.
constexpr char16_t kChecked[] = u"FixtureChecked";
constexpr char16_t kSelection[] = u"FixtureSelection";

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
// The type is a number in the low style bits, not a set of flags, so kinds are compared for
// equality.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

std::u16string TextOf(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    // One unit more than the text, for the terminator GetWindowTextW writes; the resize below cuts
    // it off again.
    std::u16string text(size_t(n) + 1, u'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(size_t(n));
    return text;
}

HFONT FontOf(HWND hwnd) { return reinterpret_cast<HFONT>(GetPropW(hwnd, u"FixtureFont")); }

void Notify(HWND hwnd, WORD code)
{
    // Sent, not posted: the parent has acted by the time this returns, and may have destroyed the
    // control, so callers do nothing with the window afterwards.
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), code), reinterpret_cast<LPARAM>(hwnd));
}

void SetChecked(HWND hwnd, WPARAM state)
{
    // BST_UNCHECKED is 0 and so stored as null, which reads the same as a button never set.
    SetPropW(hwnd, kChecked, reinterpret_cast<HANDLE>(state));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Click(HWND hwnd)
{
    DWORD kind = Kind(hwnd);
    // Only the automatic kinds change their own state; other buttons just notify.
    if (kind == BS_AUTOCHECKBOX)
        SetChecked(hwnd, GetPropW(hwnd, kChecked) ? BST_UNCHECKED : BST_CHECKED);
    if (kind == BS_AUTORADIOBUTTON) {
        // The group's other buttons go off.
        HWND first = hwnd;
        // Back to the sibling that opens the group, or to the first sibling if none has WS_GROUP.
        // For A (WS_GROUP), B, C, D (WS_GROUP), a click on C goes back to A, then forward over A,
        // B and C, and stops at D.
        while (!(StyleOf(first) & WS_GROUP) && GetWindow(first, GW_HWNDPREV))
            first = GetWindow(first, GW_HWNDPREV);
        for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
            // The first one carries WS_GROUP itself, so it must not end the loop.
            if (c != first && (StyleOf(c) & WS_GROUP))
                break;
            if (Kind(c) == BS_AUTORADIOBUTTON)
                SetChecked(c, c == hwnd ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    // Comes after the state change, so a parent that asks for the check state in its handler gets
    // the new one.
    Notify(hwnd, BN_CLICKED);
}

// Three shapes: push buttons are a filled face with centred text, a group box is its caption
// alone, and everything else is a mark with a label to its right.
void PaintButton(HWND hwnd, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? RGB(0x20, 0x20, 0x20) : RGB(0xA0, 0xA0, 0xA0));
    std::u16string text = TextOf(hwnd);
    DWORD kind = Kind(hwnd);
    bool focused = GetFocus() == hwnd;
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        bool isDefault = kind == BS_DEFPUSHBUTTON;
        HBRUSH face = CreateSolidBrush(isDefault ? RGB(0x00, 0x5F, 0xB8) : RGB(0xF3, 0xF3, 0xF3));
        FillRect(dc, &r, face);
        DeleteObject(face);
        HBRUSH edge = CreateSolidBrush(isDefault ? RGB(0x00, 0x4C, 0x94) : RGB(0xC8, 0xC8, 0xC8));
        FrameRect(dc, &r, edge);
        DeleteObject(edge);
        if (isDefault)
            SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (kind == BS_GROUPBOX) {
        DrawTextW(dc, text.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
        return;
    }
    int dpi = int(GetDpiForSystem());
    // 13 pixels at 96 DPI and 20 at 144, but at least two less than the control's height.
    int box = std::min(MulDiv(13, dpi, 96), int(RectHeight(r)) - 2);
    // Centred in height: a 13 pixel box in a 20 pixel control starts 3 below the top.
    RECT mark{r.left, r.top + (RectHeight(r) - box) / 2, r.left + box, r.top + (RectHeight(r) - box) / 2 + box};
    bool checked = GetPropW(hwnd, kChecked) != nullptr;
    bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    const COLORREF accent = RGB(0x00, 0x5F, 0xB8), edgeColor = RGB(0x60, 0x60, 0x60);
    // A checked box is filled with the accent colour under its white tick; a radio button stays
    // white, as its dot is drawn later.
    HBRUSH fill = CreateSolidBrush(checked && !radio ? accent : RGB(0xFF, 0xFF, 0xFF));
    HPEN pen = CreatePen(PS_SOLID, 1, checked ? accent : edgeColor);
    HGDIOBJ oldBrush = SelectObject(dc, fill), oldPen = SelectObject(dc, pen);
    if (radio)
        Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
    else
        Rectangle(dc, mark.left, mark.top, mark.right, mark.bottom);
    // A brush or pen must be out of the DC before it is deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    if (checked && radio) {
        HBRUSH dot = CreateSolidBrush(accent);
        HGDIOBJ old = SelectObject(dc, dot);
        HGDIOBJ oldNoPen = SelectObject(dc, GetStockObject(NULL_PEN));
        int inset = box / 4 + 1;
        // Without a pen GDI's shape ends one pixel short at the right and bottom, which the +1
        // makes up for. For a box of 13 the inset is 4, leaving a dot of 5 with 4 on each side.
        Ellipse(dc, mark.left + inset, mark.top + inset, mark.right - inset + 1, mark.bottom - inset + 1);
        SelectObject(dc, old);
        SelectObject(dc, oldNoPen);
        DeleteObject(dot);
    } else if (checked) {
        // One pixel wide at 96 DPI, 2 at 144 and 3 at 192.
        HPEN white = CreatePen(PS_SOLID, std::max(1, MulDiv(2, dpi, 96) - 1), RGB(0xFF, 0xFF, 0xFF));
        HGDIOBJ old = SelectObject(dc, white);
        // The tick's points as fractions of the box; for 13 pixels they are (3,6), (5,9) and (9,3)
        // from its corner.
        POINT check[3] = {{mark.left + box / 4, mark.top + box / 2},
                          {mark.left + box * 5 / 12, mark.top + box * 7 / 10},
                          {mark.left + box * 3 / 4, mark.top + box * 3 / 10}};
        Polyline(dc, check, 3);
        SelectObject(dc, old);
        DeleteObject(white);
    }
    RECT label{mark.right + MulDiv(5, dpi, 96), r.top, r.right, r.bottom};
    DrawTextW(dc, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        // DT_CALCRECT draws nothing; it shrinks the label to the text's extent, so the focus
        // rectangle does not span the whole control.
        DrawTextW(dc, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
        DrawFocusRect(dc, &label);
    }
}

LRESULT CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = true;
    // A case that returns has dealt with the message; one that breaks leaves the switch and
    // reports it as not handled.
    switch (message) {
    case WM_SETFONT:
        // Only the handle is kept: the font stays the property of whoever set it and must outlive
        // its use here.
        SetPropW(hwnd, u"FixtureFont", reinterpret_cast<HANDLE>(wParam));
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FontOf(hwnd));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The look depends on the focus: buttons show a focus rectangle, edits a coloured edge.
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_NCDESTROY:
        RemovePropW(hwnd, u"FixtureFont");
        RemovePropW(hwnd, kChecked);
        RemovePropW(hwnd, kSelection);
        // Breaks rather than returns, so the default procedure still sees the window's end.
        break;
    default:
        break;
    }
    *handled = false;
    return 0;
}

// Expects handled to be true on entry and clears it only for messages it does not take; the edit
// and static handlers follow the same rule.
LRESULT ButtonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    // The dialog code tells the dialog manager what the control is, such as which push button is
    // the default one.
    case WM_GETDLGCODE:
        switch (Kind(hwnd)) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case BM_SETSTYLE:
        // Replaces the type bits alone and keeps the others, such as WS_GROUP, which Click relies
        // on.
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR((StyleOf(hwnd) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_GETCHECK:
        return LRESULT(reinterpret_cast<uintptr_t>(GetPropW(hwnd, kChecked)));
    case BM_SETCHECK:
        SetChecked(hwnd, wParam);
        return 0;
    case BM_CLICK:
        Click(hwnd);
        return 0;
    case WM_KEYDOWN:
        // Other keys are swallowed: they count as handled and do not reach the default procedure.
        if (wParam == WPARAM(VK_SPACE))
            Click(hwnd);
        return 0;
    case WM_LBUTTONUP:
        Click(hwnd);
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

LRESULT EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: {
        std::u16string text = TextOf(hwnd);
        // Typing works at the end of the text, whatever the selection: 0x08 takes the last unit
        // off, 0x20 and above is appended. Lower codes leave without EN_CHANGE.
        if (wParam == 0x08) {
            if (!text.empty())
                text.pop_back();
        } else if (wParam >= 0x20) {
            text.push_back(char16_t(wParam));
        } else {
            return 0;
        }
        SetWindowTextW(hwnd, text.c_str());
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_CHANGE);
        return 0;
    }
    case EM_SETSEL: {
        int length = GetWindowTextLengthW(hwnd);
        // A negative end means the end of the text: 0 and -1 on a text of four units store 0 and
        // 4.
        int from = int(wParam), to = int(lParam) < 0 ? length : int(lParam);
        // Start in the low word and end in the high word, the form EM_GETSEL returns.
        SetPropW(hwnd, kSelection, reinterpret_cast<HANDLE>(uintptr_t(MAKELONG(WORD(from), WORD(to)))));
        return 0;
    }
    case EM_GETSEL:
        return LRESULT(reinterpret_cast<uintptr_t>(GetPropW(hwnd, kSelection)));
    default:
        *handled = false;
        return 0;
    }
}

LRESULT StaticMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        *handled = false;
        return 0;
    }
}

void PaintEdit(HWND hwnd, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    HBRUSH edge = CreateSolidBrush(GetFocus() == hwnd ? RGB(0x00, 0x5F, 0xB8) : RGB(0x8A, 0x8A, 0x8A));
    FrameRect(dc, &r, edge);
    DeleteObject(edge);
    SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    int inset = MulDiv(4, int(GetDpiForSystem()), 96);
    RECT inner{r.left + inset, r.top, r.right - inset, r.bottom};
    std::u16string text = TextOf(hwnd);
    // DT_NOPREFIX shows an ampersand as typed, while button captions treat it as a mnemonic mark.
    DrawTextW(dc, text.c_str(), -1, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintStatic(HWND hwnd, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // The parent may supply the background brush; it remains the parent's and is not deleted here.
    // Text colour and background mode are set after this call, so settings the parent makes for
    // them in the DC do not last.
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    std::u16string text = TextOf(hwnd);
    UINT align = (StyleOf(hwnd) & SS_RIGHT) ? DT_RIGHT : (StyleOf(hwnd) & SS_CENTER) ? DT_CENTER : DT_LEFT;
    // Statics wrap at word breaks, unlike the single-line buttons and edits.
    DrawTextW(dc, text.c_str(), -1, &r, align | DT_TOP | DT_WORDBREAK);
}

// The shape of every fixture control's procedure: the common messages, the control's own, painting
// and the default.
template <LRESULT (*Own)(HWND, UINT, WPARAM, LPARAM, bool*), void (*Paint)(HWND, HDC)>
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    LRESULT result = CommonMessage(hwnd, message, wParam, lParam, &handled);
    if (handled)
        return result;
    // Set back to true because the control's own handler only ever clears it; left false, its
    // answers would be thrown away.
    handled = true;
    result = Own(hwnd, message, wParam, lParam, &handled);
    if (handled)
        return result;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Register(LPCWSTR name, WNDPROC procedure)
{
    // The class has no background brush, so each painter fills the whole client area itself.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}
} // namespace

void RegisterFixtureControls()
{
    // A static local is initialised once, so later calls do not register the classes again.
    static const bool registered = [] {
        Register(u"FixtureButton", ControlProc<ButtonMessage, PaintButton>);
        Register(u"FixtureEdit", ControlProc<EditMessage, PaintEdit>);
        Register(u"FixtureStatic", ControlProc<StaticMessage, PaintStatic>);
        return true;
    }();
    (void)registered;
}

} // namespace testsupport
