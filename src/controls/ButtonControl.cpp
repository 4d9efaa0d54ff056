/*
 * Implements the button window class: push buttons, check boxes, radio buttons, group boxes and
 * owner-drawn buttons, told apart by the style's type bits. ButtonWindowProc fetches the window's
 * ButtonData and hands input to MouseMessage, KeyMessage and FocusMessage, which change that state
 * through SetPushed and SetCheck; these ask for a redraw when something changed. A finished press
 * ends in Click, which updates the automatic kinds and then tells the parent. WM_PAINT reads the
 * same state and picks the painter for the kind.
 */
#include "controls/ButtonControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/FlatPaint.h"
#include "controls/MessageBoxWindow.h"
#include "controls/ControlStyles.h"
#include "controls/CustomDraw.h"
#include "controls/Themes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "draw/GdiText.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <string>

namespace {
// The state of one button window. The font is merely selected and handed back here, never deleted,
// so it must outlive its use by the control.
struct ButtonData {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;   // drawn pressed (mouse held inside, Space held, BM_SETSTATE)
    bool captured = false; // the mouse was pressed on the button and is held
    // Space went down on this button and is still held. The release clicks if this is set, so a
    // key pressed elsewhere and let go here does nothing.
    bool spaceDown = false;
    // The pointer is over the button: set by the first mouse move, cleared by WM_MOUSELEAVE.
    bool hot = false;
    HFONT font = nullptr;
};

// The type is a number within the masked bits, not a set of flags, so kinds are compared with ==
// and never tested with &.
DWORD ButtonKind(HWND hwnd) { return ControlStyle(hwnd) & BS_TYPEMASK; }

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD kind) { return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE; }
bool Is3State(DWORD kind) { return kind == BS_3STATE || kind == BS_AUTO3STATE; }

void SetPushed(HWND hwnd, ButtonData* d, bool pushed)
{
    // Mouse moves during a press and repeats of Space arrive here again and again; an unchanged
    // state costs no redraw.
    if (d->pushed == pushed)
        return;
    d->pushed = pushed;
    RedrawControl(hwnd);
}

void SetCheck(HWND hwnd, ButtonData* d, WPARAM check)
{
    DWORD kind = ButtonKind(hwnd);
    if (!IsCheck(kind) && !IsRadio(kind))
        return;
    // A value beyond what the kind can show is lowered to its highest: BST_INDETERMINATE (2) sent
    // to a two-state box becomes BST_CHECKED (1).
    WPARAM top = Is3State(kind) ? BST_INDETERMINATE : BST_CHECKED;
    check = std::min(check, top);
    if (d->check == check)
        return;
    d->check = check;
    RedrawControl(hwnd);
}

// The other automatic radio buttons of the button's group go off.
void ClearRadioGroup(HWND hwnd)
{
    HWND first = hwnd;
    // A group starts at the nearest sibling, this one included, that has WS_GROUP, or at the first
    // sibling when none has. It ends before the next one with WS_GROUP.
    while (!(ControlStyle(first) & WS_GROUP) && GetWindow(first, GW_HWNDPREV))
        first = GetWindow(first, GW_HWNDPREV);
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != first && (ControlStyle(c) & WS_GROUP))
            break;
        // Sent as a message because each sibling keeps its check in its own data. BM_SETCHECK
        // sends no BN_CLICKED, so the parent hears of the clicked button alone.
        if (c != hwnd && (ControlStyle(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void Click(HWND hwnd, ButtonData* d)
{
    switch (ButtonKind(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, d, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Runs through unchecked 0, checked 1, indeterminate 2 and back to 0.
    case BS_AUTO3STATE: SetCheck(hwnd, d, (d->check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        ClearRadioGroup(hwnd);
        SetCheck(hwnd, d, BST_CHECKED);
        break;
    default: break;
    }
    // Comes after the check has changed, so a parent that asks with BM_GETCHECK reads the new
    // state. The parent may destroy the button in its answer; callers therefore touch neither the
    // window nor d after Click.
    NotifyCommand(hwnd, BN_CLICKED);
}

LRESULT DialogCode(HWND hwnd)
{
    // The dialog manager reads these codes to move the default button and handle keys;
    // IsPushButtonWindow relies on the two push button codes as well. An owner-drawn button falls
    // to the plain DLGC_BUTTON.
    switch (ButtonKind(hwnd)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

// DT_HIDEPREFIX still takes the ampersand out of the caption but leaves the underline away.
UINT PrefixFlag(HWND hwnd) { return ShowsKeyboardCues(hwnd) ? 0 : DT_HIDEPREFIX; }

UINT HorizontalAlign(DWORD style, UINT fallback)
{
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask too. With neither bit
    // set the kind's own default applies: centred for push buttons, left for marks.
    switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return fallback;
    }
}

int PushState(HWND hwnd, const ButtonData* d)
{
    // The first match wins: a disabled button never looks pressed or hot, and the default look
    // shows only while nothing else applies.
    if (!IsWindowEnabled(hwnd))
        return PBS_DISABLED;
    if (d->pushed)
        return PBS_PRESSED;
    if (d->hot)
        return PBS_HOT;
    if (ButtonKind(hwnd) == BS_DEFPUSHBUTTON)
        return PBS_DEFAULTED;
    return PBS_NORMAL;
}

int MarkState(HWND hwnd, const ButtonData* d)
{
    // The theme numbers four phases in a row for each check state: normal, hot, pressed, disabled.
    // Checked and hot is 5 + 1 = 6, CBS_CHECKEDHOT. The radio button's states use the same
    // numbers, so one calculation serves both parts.
    int base = d->check == BST_CHECKED ? CBS_CHECKEDNORMAL : d->check == BST_INDETERMINATE ? CBS_MIXEDNORMAL : CBS_UNCHECKEDNORMAL;
    int phase = !IsWindowEnabled(hwnd) ? 3 : d->pushed ? 2 : d->hot ? 1 : 0;
    return base + phase;
}

// Over its face a push button asks its parent, as the system's themed buttons do, so that an owner
// may draw it in a look of its own (CDRF_SKIPDEFAULT: no caption, no focus); TRUE when the owner did.
bool OwnerDrewPush(HWND hwnd, HDC dc, const ButtonData* d, const RECT& client)
{
    NMCUSTOMDRAW record{};
    record.hdc = dc;
    record.rc = client;
    record.uItemState = (d->pushed ? CDIS_SELECTED : 0) | (GetFocus() == hwnd ? CDIS_FOCUS : 0) |
                        (d->hot ? CDIS_HOT : 0) | (IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED) |
                        (ButtonKind(hwnd) == BS_DEFPUSHBUTTON ? CDIS_DEFAULT : 0) |
                        (ShowsKeyboardCues(hwnd) ? CDIS_SHOWKEYBOARDCUES : 0);
    return (SendCustomDraw(hwnd, &record, CDDS_PREPAINT) & CDRF_SKIPDEFAULT) != 0;
}

void PaintPush(HWND hwnd, HDC dc, const ButtonData* d, const RECT& client, HTHEME theme)
{
    // The parent's brush goes on first, beneath the theme's face; WM_ERASEBKGND paints nothing, so
    // what the theme leaves open would otherwise show old pixels.
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE);
    FillRect(dc, &client, back);
    int state = PushState(hwnd, d);
    DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &client, nullptr);
    if (OwnerDrewPush(hwnd, dc, d, client))
        return;
    std::u16string text = ControlText(hwnd);
    RECT label = client;
    UINT format = HorizontalAlign(ControlStyle(hwnd), DT_CENTER) | DT_VCENTER | DT_SINGLELINE | PrefixFlag(hwnd);
    DrawThemeText(theme, dc, BP_PUSHBUTTON, state, text.c_str(), -1, format, 0, &label);
    if (GetFocus() == hwnd && ShowsKeyboardCues(hwnd)) {
        int inset = ScaleHeightToScreen(3);
        RECT focus{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
        DrawFocusFrame(dc, focus);
    }
}

// A disabled box's label: the theme's grey, unless the dialogs follow a dark or custom colour theme and
// the parent gave the label its own text colour, where the grey would sink into the background: the
// parent's text moved halfway towards its background then.
COLORREF DisabledLabelColor(HDC dc, COLORREF parentText, HTHEME theme, int part, int state)
{
    if (MessageBoxThemeColors().background == CLR_NONE || parentText == GetSysColor(COLOR_BTNTEXT))
        return ThemeTextColor(theme, part, state);
    return MixColor(parentText, GetBkColor(dc), 45);
}

void PaintMark(HWND hwnd, HDC dc, const ButtonData* d, const RECT& client, HTHEME theme)
{
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNTEXT, COLOR_BTNFACE);
    FillRect(dc, &client, back);
    // Read after ControlColors, whose message lets the parent set the DC's text colour, and before
    // SetTextColor below replaces it.
    COLORREF parentText = GetTextColor(dc);
    DWORD style = ControlStyle(hwnd);
    SIZE box = GetCheckBoxSize();
    int side = std::min<int>(box.cy, RectHeight(client));
    bool right = style & BS_LEFTTEXT;
    int top = client.top + (RectHeight(client) - side) / 2;
    // The mark is centred in height and sits at the left edge, or at the right one with
    // BS_LEFTTEXT. With a client of 100 by 20 and a side of 13, top is (20 - 13) / 2 = 3 and the
    // mark spans 0 to 13, or 87 to 100.
    RECT mark{right ? client.right - side : client.left, top, 0, top + side};
    mark.right = mark.left + side;
    int part = IsRadio(ButtonKind(hwnd)) ? BP_RADIOBUTTON : BP_CHECKBOX;
    int state = MarkState(hwnd, d);
    DrawThemeBackground(theme, dc, part, state, &mark, nullptr);
    int gap = ScaleHeightToScreen(6);
    // The label takes what the mark and the gap leave, on the side away from the mark.
    RECT label{right ? client.left : mark.right + gap, client.top, right ? mark.left - gap : client.right, client.bottom};
    UINT format = HorizontalAlign(style, DT_LEFT) | DT_VCENTER | PrefixFlag(hwnd) |
                  ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
    std::u16string text = ControlText(hwnd);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? parentText : DisabledLabelColor(dc, parentText, theme, part, state));
    DrawTextW(dc, text.c_str(), -1, &label, format);
    // The focus frame surrounds the text and not the whole control, so a box without a caption
    // shows none.
    if (GetFocus() == hwnd && ShowsKeyboardCues(hwnd) && !text.empty()) {
        RECT extent = label;
        DrawTextW(dc, text.c_str(), -1, &extent, format | DT_CALCRECT);
        // DT_CALCRECT measures from the rectangle's top without centring, so the extent is moved
        // to where the text was drawn: a height of 14 in a label of 20 starts 3 lower.
        if (format & DT_VCENTER) {
            int h = RectHeight(extent);
            extent.top = label.top + (RectHeight(label) - h) / 2;
            extent.bottom = extent.top + h;
        }
        RECT focus{extent.left - 1, extent.top, std::min(extent.right + 1, label.right), extent.bottom};
        DrawFocusFrame(dc, focus);
    }
}

void PaintGroup(HWND hwnd, HDC dc, const RECT& client, HTHEME theme)
{
    // Only the frame and the caption's gap are painted: the controls inside the frame are siblings
    // that are not clipped away, and a filled interior painted after them would hide them.
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNTEXT, COLOR_BTNFACE);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The frame starts at half the text height, so its top line runs through the middle of the
    // caption.
    RECT frame{client.left, client.top + tm.tmHeight / 2, client.right, client.bottom};
    int state = IsWindowEnabled(hwnd) ? GBS_NORMAL : GBS_DISABLED;
    DrawThemeBackground(theme, dc, BP_GROUPBOX, state, &frame, nullptr);
    std::u16string text = ControlText(hwnd);
    if (text.empty())
        return;
    int indent = ScaleHeightToScreen(8), pad = ScaleHeightToScreen(2);
    RECT label{client.left + indent, client.top, client.right - indent, client.top + tm.tmHeight};
    UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | PrefixFlag(hwnd);
    RECT extent = label;
    DrawTextW(dc, text.c_str(), -1, &extent, format | DT_CALCRECT);
    // Blanks the piece of the frame line behind the caption, with a little room on both sides but
    // never past the label. It has to come after the frame and before the text.
    RECT gapRect{extent.left - pad, label.top, std::min(extent.right + pad, label.right), label.bottom};
    FillRect(dc, &gapRect, back);
    // The caption in the text colour the parent gave (a dark dialog's light text), as the check boxes'
    // labels; a disabled group in the theme's disabled colour.
    const COLORREF parentText = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, state == GBS_NORMAL ? parentText : ThemeTextColor(theme, BP_GROUPBOX, state));
    DrawTextW(dc, text.c_str(), -1, &label, format);
}

void PaintOwnerDrawn(HWND hwnd, HDC dc, const ButtonData* d, const RECT& client)
{
    // The parent must cover the whole client area: nothing is filled here, and WM_ERASEBKGND
    // reports the background as done. Its return value is not looked at.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(hwnd));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (d->pushed ? ODS_SELECTED : 0) | (GetFocus() == hwnd ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = client;
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
}

void Paint(HWND hwnd, HDC dc, const ButtonData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD kind = ButtonKind(hwnd);
    // Handled before the DC is saved and the font selected, so the parent gets the DC as
    // BeginPaint gave it.
    if (kind == BS_OWNERDRAW) {
        PaintOwnerDrawn(hwnd, dc, d, client);
        return;
    }
    // The painters change font, colours and background mode; restoring puts them all back, so the
    // control's font is no longer selected when painting ends.
    int saved = SaveDC(dc);
    if (d->font)
        SelectObject(dc, d->font);
    HTHEME theme = OpenControlTheme(u"BUTTON");
    if (kind == BS_GROUPBOX)
        PaintGroup(hwnd, dc, client, theme);
    else if (IsCheck(kind) || IsRadio(kind))
        PaintMark(hwnd, dc, d, client, theme);
    else
        PaintPush(hwnd, dc, d, client, theme);
    RestoreDC(dc, saved);
}

bool Inside(HWND hwnd, LPARAM lParam)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The coordinates are signed 16-bit values. During a capture the pointer may be left of or
    // above the button, and 0xFFFF must then read as -1, not 65535.
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    return PtInRect(&client, p) != FALSE;
}

void TrackHot(HWND hwnd, ButtonData* d)
{
    // A leave request is used up by the one WM_MOUSELEAVE it brings, so it is made anew on each
    // entry; the hot flag keeps later moves from repeating it.
    if (d->hot)
        return;
    d->hot = true;
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
    RedrawControl(hwnd);
}

bool NotifiesDoubleClicks(HWND hwnd)
{
    DWORD kind = ButtonKind(hwnd);
    // The other kinds treat the second press of a double click as an ordinary one, so two quick
    // clicks on a check box toggle it twice.
    return (ControlStyle(hwnd) & BS_NOTIFY) || IsRadio(kind) || kind == BS_OWNERDRAW;
}

LRESULT MouseMessage(HWND hwnd, ButtonData* d, UINT message, LPARAM lParam)
{
    if (ButtonKind(hwnd) == BS_GROUPBOX)
        return 0;
    switch (message) {
    case WM_LBUTTONDBLCLK:
        if (NotifiesDoubleClicks(hwnd)) {
            // Returns without taking the capture, so the release that follows finds captured unset
            // and does not click again.
            NotifyCommand(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetCapture(hwnd);
        d->captured = true;
        SetPushed(hwnd, d, true);
        return 0;
    case WM_MOUSEMOVE:
        TrackHot(hwnd, d);
        // While the press is held, dragging off the button raises it and coming back lowers it
        // again.
        if (d->captured)
            SetPushed(hwnd, d, Inside(hwnd, lParam));
        return 0;
    case WM_MOUSELEAVE:
        d->hot = false;
        RedrawControl(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        if (!d->captured)
            return 0;
        bool inside = Inside(hwnd, lParam);
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler then
        // finds no press to cancel. The click comes last, when the button is back at rest.
        d->captured = false;
        SetPushed(hwnd, d, false);
        ReleaseCapture();
        if (inside)
            Click(hwnd, d);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture in the middle of a press: the press is dropped without a
        // click.
        if (d->captured && reinterpret_cast<HWND>(lParam) != hwnd) {
            d->captured = false;
            SetPushed(hwnd, d, false);
        }
        return 0;
    default:
        return 0;
    }
}

// A push button as its window answers (a subclassed button may be drawn by its owner and still be one).
bool IsPushButtonWindow(HWND hwnd)
{
    return (SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

LRESULT KeyMessage(HWND hwnd, ButtonData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    NoteKeyboardUse(hwnd);
    // Enter reaches a focused push button only where no dialog manager took it (the pages and panes of a
    // frame): it presses the button, as the dialog manager does in a dialog, once per press.
    constexpr LPARAM kRepeated = LPARAM(1) << 30;
    // Bit 30 of lParam says the key was down already, so a held Enter clicks once. Asking the
    // window for its code, not its style, includes a subclassed button.
    if (message == WM_KEYDOWN && wParam == WPARAM(VK_RETURN) && !(lParam & kRepeated) && IsPushButtonWindow(hwnd)) {
        // Enter with Ctrl or Alt is swallowed without a click.
        if ((GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_MENU) & 0x8000) == 0)
            Click(hwnd, d);
        return 0;
    }
    if (wParam != WPARAM(VK_SPACE) || ButtonKind(hwnd) == BS_GROUPBOX)
        return 0;
    // Space clicks on release, unlike Enter: going down it merely lowers the button, and repeats
    // change nothing.
    if (message == WM_KEYDOWN) {
        d->spaceDown = true;
        SetPushed(hwnd, d, true);
    } else if (d->spaceDown) {
        d->spaceDown = false;
        SetPushed(hwnd, d, false);
        Click(hwnd, d);
    }
    return 0;
}

LRESULT FocusMessage(HWND hwnd, ButtonData* d, UINT message)
{
    // GetKeyState is negative while a key is down, so this holds when the left button is up, that
    // is, when the focus did not come from a mouse press.
    if (message == WM_SETFOCUS && GetKeyState(VK_LBUTTON) >= 0)
        NoteKeyboardUse(hwnd);
    // Losing the focus cancels a held Space; its release goes to another window, and without this
    // the button would stay lowered.
    if (message == WM_KILLFOCUS) {
        d->spaceDown = false;
        SetPushed(hwnd, d, false);
    }
    if (ControlStyle(hwnd) & BS_NOTIFY)
        NotifyCommand(hwnd, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
    RedrawControl(hwnd);
    return 0;
}

WPARAM StateOf(HWND hwnd, const ButtonData* d)
{
    // The check value fills the low two bits and the flags lie above them: checked and focused is
    // 1 | 8 = 9.
    return d->check | (d->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0) | (d->hot ? BST_HOT : 0);
}
} // namespace

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without data for the window the message takes the default path, so the cases below may use d
    // unchecked.
    ButtonData* d = TrackControlData<ButtonData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
        // The default procedure stores the text first; the redraw then shows the new caption.
        LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        RedrawControl(hwnd);
        return result;
    }
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    // A group box frames controls that lie beneath it: the pointer passes through to them.
    case WM_NCHITTEST:
        if (ButtonKind(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return 1; // painting covers the whole button
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_CAPTURECHANGED: return MouseMessage(hwnd, d, message, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: return KeyMessage(hwnd, d, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return FocusMessage(hwnd, d, message);
    case BM_GETCHECK: return LRESULT(d->check);
    case BM_SETCHECK: SetCheck(hwnd, d, wParam); return 0;
    case BM_GETSTATE: return LRESULT(StateOf(hwnd, d));
    case BM_SETSTATE: SetPushed(hwnd, d, wParam != 0); return 0;
    case BM_SETSTYLE:
        // Replaces the type bits alone, so alignment, BS_NOTIFY and the window styles stay. This
        // is how a plain push button becomes the default one and back.
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR((ControlStyle(hwnd) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case BM_CLICK:
        // Clicks straight away, without showing the button pressed; a disabled button ignores it.
        if (IsWindowEnabled(hwnd) && ButtonKind(hwnd) != BS_GROUPBOX)
            Click(hwnd, d);
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterButtonClass()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK; without it BN_DOUBLECLICKED would never be sent.
    // The extra window bytes are reserved for the control's data.
    RegisterWindowClassOnce(WC_BUTTONW, ButtonWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
