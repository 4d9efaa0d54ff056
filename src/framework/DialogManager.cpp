/*
 * Creates dialog windows and their controls from templates, runs modal loops, and gives dialogs
 * their default behaviour and keyboard handling. A dialog has no object here: its font, saved
 * focus, default id and result are window properties, set during creation, by DefDlgProcW or by
 * EndDialog and cleared at WM_NCDESTROY. The message loop offers each message to IsDialogMessageW,
 * which turns navigation keys into focus moves and WM_COMMAND; the rest reaches DefDlgProcW, which
 * asks the dialog procedure first. Focus moves go through DialogSetFocus, so the highlighted push
 * button follows the focus.
 */
#include "framework/DialogManager.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/DialogTheme.h"
#include "framework/Mnemonic.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Display.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace {
// Window properties of a dialog.
constexpr char16_t kFontProp[] = u"QrvnDialogFont";
// Set when creation made the font for this dialog; WM_NCDESTROY deletes the font only if this is
// present.
constexpr char16_t kOwnFontProp[] = u"QrvnDialogOwnsFont";
// The control that gets the focus back when the dialog is activated or focused again. It may have
// been destroyed or disabled meanwhile, so RestoreFocus checks it before use.
constexpr char16_t kFocusProp[] = u"QrvnDialogFocus";
constexpr char16_t kDefIdProp[] = u"QrvnDialogDefId";
// Set by EndDialog and polled by the loop of DialogBoxParamW, which leaves when it finds it.
constexpr char16_t kEndedProp[] = u"QrvnDialogEnded";
constexpr char16_t kResultProp[] = u"QrvnDialogResult";
constexpr DWORD kNearestMonitor = 2;

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)); }
// Asks a control what it is and which keys it wants. With a key and its message the control can
// answer for that key alone; without them the answer is general.
LRESULT CodeOf(HWND hwnd, WPARAM key = 0, MSG* msg = nullptr)
{
    return SendMessageW(hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(msg));
}
// Check boxes and radio buttons are buttons too, but report neither of these codes, so Enter does
// not press them and they are never drawn as the default.
bool IsPushButton(HWND hwnd) { return (CodeOf(hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }
bool Usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

// The controls of a dialog in tab order: its children in z-order, with the controls of a child that
// is a control parent (a DS_CONTROL dialog) in its place.
void CollectControls(HWND parent, std::vector<HWND>& out)
{
    // A page is entered by its own WS_VISIBLE bit, not by IsWindowVisible, so its controls are
    // found even while the outer dialog is hidden. A hidden or disabled page is listed as a single
    // control, which keeps its children out of the tab order.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if ((ExStyleOf(c) & WS_EX_CONTROLPARENT) && (StyleOf(c) & WS_VISIBLE) && IsWindowEnabled(c))
            CollectControls(c, out);
        else
            out.push_back(c);
    }
}

std::vector<HWND> ControlsOf(HWND dialog)
{
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    return controls;
}

// The control itself or the nearest ancestor that is a control of the dialog.
HWND ControlOf(HWND dialog, HWND hwnd)
{
    // The focus may be in a window inside a control, so the walk goes up from it until it meets a
    // listed control. The dialog itself, a null handle or a window outside the dialog gives null.
    std::vector<HWND> controls = ControlsOf(dialog);
    for (HWND h = hwnd; h && h != dialog; h = GetParent(h))
        for (HWND c : controls)
            if (c == h)
                return c;
    return nullptr;
}

// The answer carries DC_HASDEFID in its high word, so only the low word is the id.
UINT DefaultId(HWND dialog)
{
    return UINT(LOWORD(WPARAM(SendMessageW(dialog, DM_GETDEFID, 0, 0))));
}

// Searches nested pages as well. When an id occurs twice, the first in tab order wins.
HWND FindControl(HWND dialog, int id)
{
    for (HWND c : ControlsOf(dialog))
        if (GetDlgCtrlID(c) == id)
            return c;
    return nullptr;
}

// Push buttons show which one Enter presses: the focused one, else the dialog's default.
void ShowDefaultButton(HWND dialog, HWND focus)
{
    // Without a focused push button the default id decides; if no control has that id, chosen is
    // null and every push button loses the default look.
    HWND chosen = focus && IsPushButton(focus) ? focus : FindControl(dialog, int(DefaultId(dialog)));
    for (HWND c : ControlsOf(dialog)) {
        if (!IsPushButton(c))
            continue;
        bool isDefault = (CodeOf(c) & DLGC_DEFPUSHBUTTON) != 0;
        // Only buttons whose look must change get the message, which also redraws them; the others
        // are left alone and do not flicker.
        if ((c == chosen) != isDefault)
            SendMessageW(c, BM_SETSTYLE, c == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// Moves the focus, selects the whole text of a field that supports it, then updates the default
// button. A null control leaves everything as it is, so callers may pass the result of a failed
// search.
void DialogSetFocus(HWND dialog, HWND control)
{
    if (!control)
        return;
    SetFocus(control);
    if (CodeOf(control) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    ShowDefaultButton(dialog, control);
}

// The mnemonic of a window's text.
char16_t WindowMnemonic(HWND hwnd)
{
    // The length excludes the terminator, while the buffer and the count given to GetWindowTextW
    // include it, hence n + 1 in both.
    int n = GetWindowTextLengthW(hwnd);
    std::u16string text(size_t(n) + 1, u'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    return MnemonicOf(text.c_str());
}

// SS_NOPREFIX counts only for static controls, because the same bit means something else
// elsewhere: 0x0080 is also ES_AUTOHSCROLL on an edit field.
bool HasMnemonic(HWND control, char16_t key)
{
    return Usable(control) && !(StyleOf(control) & SS_NOPREFIX && (CodeOf(control) & DLGC_STATIC)) &&
           WindowMnemonic(control) == key;
}

// The key goes to the first control after the focus that has it as its mnemonic. When several controls
// share it, each press moves the focus on to the next of them and a button is not pressed, so that
// none of them is out of reach ("&Browse..." on a wizard page beside the wizard's "< &Back").
bool HandleMnemonic(HWND dialog, char16_t typed)
{
    // The typed key is lower-cased once here, and HasMnemonic compares it as it stands.
    char16_t key = char16_t(std::towlower(wint_t(typed)));
    std::vector<HWND> controls = ControlsOf(dialog);
    // The search begins just after the focus and wraps round. With four controls and the focus on
    // index 2, start is 3 and the order is 3, 0, 1, 2, so the focused control comes last. Without
    // a focused control it begins at 0.
    size_t start = 0;
    HWND focus = ControlOf(dialog, GetFocus());
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == focus)
            start = i + 1;
    const bool shared = std::count_if(controls.begin(), controls.end(),
                                      [key](HWND c) { return HasMnemonic(c, key); }) > 1;
    for (size_t k = 0; k < controls.size(); ++k) {
        HWND c = controls[(start + k) % controls.size()];
        if (!HasMnemonic(c, key))
            continue;
        LRESULT code = CodeOf(c);
        if (code & DLGC_STATIC) {
            // A label stands for the field after it.
            size_t at = (start + k) % controls.size();
            // Further labels and unusable controls are skipped, wrapping at the end. If no field
            // is left the key still counts as handled.
            for (size_t j = 1; j < controls.size(); ++j) {
                HWND next = controls[(at + j) % controls.size()];
                if (Usable(next) && !(CodeOf(next) & DLGC_STATIC)) {
                    DialogSetFocus(dialog, next);
                    return true;
                }
            }
            return true;
        }
        // A push button is clicked without taking the focus; a check box or radio button takes it
        // first. A button whose key is shared falls through and only gets the focus.
        if ((code & DLGC_BUTTON) && !shared) {
            if (!IsPushButton(c))
                DialogSetFocus(dialog, c);
            SendMessageW(c, BM_CLICK, 0, 0);
            return true;
        }
        DialogSetFocus(dialog, c);
        return true;
    }
    return false;
}

// Sends the dialog the command of a button, without a click on the button itself. A missing button
// still sends the command with a null handle, so Enter and Escape work in a dialog without OK or
// Cancel. A disabled button only beeps, which also blocks WM_CLOSE when Cancel is disabled.
void PressButton(HWND dialog, int id)
{
    HWND button = FindControl(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The caller owns the font. The negative height asks for a character height rather than a cell
// height: 9 points at 96 DPI give -12. A template without a size or a face gets the defaults.
HFONT MakeDialogFont(const resources::DialogResource* t)
{
    int points = t->fontPoints > 0 ? t->fontPoints : 9;
    const char16_t* face = t->fontFace ? t->fontFace : u"Segoe UI";
    return CreateFontW(-MulDiv(points, int(GetDpiForSystem()), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                       CLEARTYPE_QUALITY, 0, face);
}

// Horizontal units are quarters of units.cx and vertical ones eighths of units.cy. With cx 7, a
// control at x 10 and 50 wide starts at 18 (17.5 rounded) and is 88 wide (87.5 rounded).
RECT ToPixels(SIZE units, short x, short y, short cx, short cy)
{
    // Position and size convert apart, so controls of one size in units are one size in pixels.
    int left = MulDiv(x, units.cx, 4), top = MulDiv(y, units.cy, 8);
    return RECT{left, top, left + MulDiv(cx, units.cx, 4), top + MulDiv(cy, units.cy, 8)};
}
} // namespace

// The width is the average over the 52 letters, rounded: dividing by 26 gives twice the average,
// and adding 1 before halving rounds it. An extent of 390 gives 15, then 8.
SIZE GetDialogBaseUnitsOf(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, kLetters, 52, &extent);
    // The font must leave the DC before the caller deletes it, so the old one is selected back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

// Gives the client size in pixels, without the frame, before any window exists. The font is made
// only for measuring and deleted again; a null template gives an empty size.
SIZE GetDialogTemplateSize(const resources::DialogResource* t)
{
    if (!t)
        return SIZE{0, 0};
    HFONT font = MakeDialogFont(t);
    RECT r = ToPixels(GetDialogBaseUnitsOf(font), 0, 0, t->cx, t->cy);
    DeleteObject(font);
    return SIZE{RectWidth(r), RectHeight(r)};
}

// Works only on a window that carries the dialog font. Each edge is converted by itself, unlike in
// ToPixels: with cx 7, edges 10 and 60 become 18 and 105, a width of 87, while 0 and 50 give 88.
// Map a size from 0 to match a template control.
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    HFONT font = reinterpret_cast<HFONT>(GetPropW(dialog, kFontProp));
    if (!rect || !font)
        return FALSE;
    SIZE units = GetDialogBaseUnitsOf(font);
    rect->left = MulDiv(rect->left, units.cx, 4);
    rect->right = MulDiv(rect->right, units.cx, 4);
    rect->top = MulDiv(rect->top, units.cy, 8);
    rect->bottom = MulDiv(rect->bottom, units.cy, 8);
    return TRUE;
}

namespace {
// The extra window bytes hold DWLP_DLGPROC and DWLP_MSGRESULT, which DefDlgProcW reads and writes.
void RegisterDialogClass()
{
    RegisterWindowClassOnce(kDialogClassName, DefDlgProcW, GetSysColorBrush(COLOR_BTNFACE), DLGWINDOWEXTRA, CS_DBLCLKS);
}

// Where a dialog goes: template units from the owner's client area (or the parent's for a child),
// centred with DS_CENTER on the owner, or on the monitor when the owner is not shown (a hidden frame,
// a minimized window: a notice owned by one would sit at its empty rectangle in the screen's corner),
// and kept on the monitor.
RECT PlaceDialog(const resources::DialogResource* t, SIZE units, HWND parent, DWORD style, DWORD exStyle)
{
    // The template gives the client size, so the frame for these styles is added to get the window
    // size.
    RECT client = ToPixels(units, t->x, t->y, t->cx, t->cy);
    RECT frame = FrameThickness(style, exStyle);
    int width = RectWidth(client) + frame.left + frame.right;
    int height = RectHeight(client) + frame.top + frame.bottom;
    // A child's position is relative to its parent, so it is neither turned into screen
    // coordinates, nor centred, nor moved onto the monitor.
    if (style & WS_CHILD)
        return RECT{client.left, client.top, client.left + width, client.top + height};
    POINT origin{client.left, client.top};
    if (parent)
        ClientToScreen(parent, &origin);
    if (style & DS_CENTER) {
        const RECT around = GetCentringArea(parent ? GetAncestor(parent, GA_ROOT) : nullptr);
        origin = POINT{around.left + (RectWidth(around) - width) / 2, around.top + (RectHeight(around) - height) / 2};
    }
    origin = KeepOnMonitor(origin, SIZE{width, height});
    return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}
} // namespace

// Gives the owner's window rectangle, or else the work area of the monitor nearest to the screen
// origin. A null owner is allowed.
RECT GetCentringArea(HWND owner)
{
    RECT around{};
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &around);
        return around;
    }
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, kNearestMonitor), &info);
    return info.rcWork;
}

POINT KeepOnMonitor(POINT origin, SIZE size)
{
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(origin, kNearestMonitor), &info);
    // The inner min pulls the window back from the right edge and the outer max then has the last
    // word. On a work area from 0 to 1920, a window 400 wide at 1700 moves to 1520; one 2000 wide
    // starts at 0, so its top left corner stays reachable.
    origin.x = std::max(info.rcWork.left, std::min(origin.x, info.rcWork.right - size.cx));
    origin.y = std::max(info.rcWork.top, std::min(origin.y, info.rcWork.bottom - size.cy));
    return origin;
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const resources::DialogResource* t, HWND parent, DLGPROC procedure,
                                LPARAM param)
{
    if (!t)
        return nullptr;
    RegisterDialogClass();
    HFONT font = MakeDialogFont(t);
    SIZE units = GetDialogBaseUnitsOf(font);
    DWORD style = t->style;
    DWORD exStyle = t->exStyle | ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0) |
                    ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    // A DS_CONTROL dialog is a page inside another dialog: it loses caption, frame and popup style
    // and becomes a child. WS_EX_CONTROLPARENT, added above, lets CollectControls list its
    // controls among those of the outer dialog.
    if (style & DS_CONTROL)
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_THICKFRAME)) | WS_CHILD;
    RECT r = PlaceDialog(t, units, parent, style, exStyle);
    // Created without WS_VISIBLE, so the dialog appears only once its controls exist and
    // WM_INITDIALOG has run.
    HWND dialog = CreateWindowExW(exStyle, kDialogClassName, t->caption, style & ~WS_VISIBLE, r.left, r.top,
                                  RectWidth(r), RectHeight(r), parent, nullptr, instance, nullptr);
    // The window does not own the font yet, so it is deleted here. Once the two properties below
    // are set, destroying the dialog deletes it.
    if (!dialog) {
        DeleteObject(font);
        return nullptr;
    }
    SetPropW(dialog, kFontProp, font);
    SetPropW(dialog, kOwnFontProp, reinterpret_cast<HANDLE>(1));
    // Set after the window exists, so the dialog procedure does not see the messages sent during
    // its creation, but does see those sent while the controls are made.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    UINT defaultId = IDOK;
    for (size_t i = 0; i < t->count; ++i) {
        const resources::DialogItem& item = t->items[i];
        RECT ir = ToPixels(units, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowExW(item.exStyle, item.className, item.text, item.style | WS_CHILD, ir.left, ir.top,
                                       RectWidth(ir), RectHeight(ir), dialog,
                                       reinterpret_cast<HMENU>(uintptr_t(WORD(item.id))), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The control's own answer decides, not its template style. With several default buttons
        // the last one wins; with none the id stays IDOK.
        if (CodeOf(control) & DLGC_DEFPUSHBUTTON)
            defaultId = WORD(item.id);
    }
    SetPropW(dialog, kDefIdProp, reinterpret_cast<HANDLE>(uintptr_t(defaultId)));
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer accepts the proposed first control as the focus; zero stores nothing here.
    // The procedure may also destroy the dialog in this call, so the handle is checked before it
    // is used again.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)) {
        if (first)
            SetPropW(dialog, kFocusProp, first);
    }
    if (!IsWindow(dialog))
        return nullptr;
    if (t->style & WS_VISIBLE)
        ShowWindow(dialog, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOWNORMAL);
    if (HWND focus = reinterpret_cast<HWND>(GetPropW(dialog, kFocusProp)); focus && (t->style & WS_VISIBLE))
        DialogSetFocus(dialog, focus);
    return dialog;
}

HWND CreateDialogParamW(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC procedure, LPARAM param)
{
    return CreateDialogIndirectParamW(instance, resources::FindDialog(templateId), parent, procedure, param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC procedure, LPARAM param)
{
    const resources::DialogResource* t = resources::FindDialog(templateId);
    if (!t)
        return -1;
    // The modal dialog is created from a copy without WS_VISIBLE, so creation neither shows it nor
    // sets the focus; it is shown below, once the owner is disabled. The shared template stays
    // unchanged.
    resources::DialogResource hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogIndirectParamW(instance, &hidden, owner, procedure, param);
    if (!dialog)
        return -1;
    // An owner that was already disabled, as by an outer modal dialog, is not touched, so closing
    // this one does not enable it too early.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetActiveWindow(dialog);
    MSG msg{};
    // The condition is tested before the first wait, so a dialog ended during WM_INITDIALOG never
    // enters the loop.
    while (IsWindow(dialog) && !GetPropW(dialog, kEndedProp)) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(int(msg.wParam)); // the outer loop must end too
            break;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Must be read before DestroyWindow, as WM_NCDESTROY removes the property. A dialog destroyed
    // by someone else gives -1, like a failed creation; a loop ended by WM_QUIT without EndDialog
    // gives 0.
    INT_PTR result = IsWindow(dialog) ? INT_PTR(reinterpret_cast<intptr_t>(GetPropW(dialog, kResultProp))) : -1;
    // The owner comes back before the dialog goes, so the activation returns to it.
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    return result;
}

// Only records the result and the end; the window stays until the loop of DialogBoxParamW destroys
// it, so the caller can still use the dialog after this call.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    if (!IsWindow(dialog))
        return FALSE;
    SetPropW(dialog, kResultProp, reinterpret_cast<HANDLE>(result));
    SetPropW(dialog, kEndedProp, reinterpret_cast<HANDLE>(1));
    // Wakes a loop that waits for the next message.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

namespace {
// Messages whose answer the dialog procedure returns directly rather than in DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    return message == WM_INITDIALOG || message == WM_COMPAREITEM ||
           (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

void SaveFocus(HWND dialog)
{
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus))
        SetPropW(dialog, kFocusProp, focus);
}

// A saved control that is gone, hidden, disabled or no longer in the dialog is replaced by the
// first tab stop. With no tab stop the focus stays where it is.
void RestoreFocus(HWND dialog)
{
    HWND saved = reinterpret_cast<HWND>(GetPropW(dialog, kFocusProp));
    if (!saved || !IsWindow(saved) || !IsChild(dialog, saved) || !Usable(saved))
        saved = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (saved)
        DialogSetFocus(dialog, saved);
}
} // namespace

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC))) {
        // The slot is cleared before each call, so a handled message that sets no result answers
        // 0. A message sent to the same dialog from within the procedure clears it too, so the
        // procedure must set DWLP_MSGRESULT last, just before it returns TRUE.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        INT_PTR answer = procedure(dialog, message, wParam, lParam);
        if (answer)
            return AnswersDirectly(message) ? LRESULT(answer) : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    }
    // The theme comes after the procedure, so a dialog's own answer wins over it, and before the
    // default colours below.
    if (DialogThemeHook hook = GetDialogThemeHook(); hook && IsDialogThemeMessage(message))
        if (LRESULT result = 0; hook(dialog, message, wParam, lParam, result))
            return result;
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_CLOSE:
        PressButton(dialog, IDCANCEL);
        return 0;
    case WM_NEXTDLGCTL: {
        // With lParam set, wParam is the control's handle; otherwise it is a direction, nonzero
        // for the previous tab stop.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(dialog, ControlOf(dialog, GetFocus()), wParam != 0);
        DialogSetFocus(dialog, target);
        return 0;
    }
    case DM_GETDEFID:
        // For IDOK, which is 1, the answer is 0x534B0001.
        return LRESULT(MAKELONG(WORD(reinterpret_cast<uintptr_t>(GetPropW(dialog, kDefIdProp))), DC_HASDEFID));
    case DM_SETDEFID:
        SetPropW(dialog, kDefIdProp, reinterpret_cast<HANDLE>(uintptr_t(WORD(wParam))));
        ShowDefaultButton(dialog, ControlOf(dialog, GetFocus()));
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(dialog);
        else
            RestoreFocus(dialog);
        return 0;
    // The dialog does not keep the focus for itself but hands it on to a control.
    case WM_SETFOCUS:
        RestoreFocus(dialog);
        return 0;
    case WM_KILLFOCUS:
        return 0;
    // Hiding takes the focus away from the controls, so it is saved while it is still inside.
    case WM_SHOWWINDOW:
        if (!wParam)
            SaveFocus(dialog);
        return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetPropW(dialog, kFontProp));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    // The children are gone by now, so no control still draws with the font. It is the last
    // message of the window, and the remaining properties go with it.
    case WM_NCDESTROY:
        if (GetPropW(dialog, kOwnFontProp))
            DeleteObject(RemovePropW(dialog, kFontProp));
        for (const char16_t* prop : {kFontProp, kOwnFontProp, kFocusProp, kDefIdProp, kEndedProp, kResultProp})
            RemovePropW(dialog, prop);
        return DefWindowProcW(dialog, message, wParam, lParam);
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> controls = ControlsOf(dialog);
    std::vector<HWND> stops;
    for (HWND c : controls)
        if ((StyleOf(c) & WS_TABSTOP) && Usable(c))
            stops.push_back(c);
    if (stops.empty())
        return nullptr;
    // A null control, or one outside the dialog, leaves index at the list's size and gives the
    // first tab stop, or the last one when going back.
    HWND from = ControlOf(dialog, control);
    // From a control that is no tab stop, the order is that of all controls.
    size_t index = controls.size();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == from)
            index = i;
    if (index == controls.size())
        return previous ? stops.back() : stops.front();
    for (size_t k = 1; k <= controls.size(); ++k) {
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero:
        // with five controls, one step back from 0 is (0 + 5 - 1) % 5 = 4. The last step returns
        // to the start, so a lone tab stop finds itself.
        size_t at = previous ? (index + controls.size() - k) % controls.size() : (index + k) % controls.size();
        HWND c = controls[at];
        if ((StyleOf(c) & WS_TABSTOP) && Usable(c))
            return c;
    }
    return from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    HWND from = ControlOf(dialog, control);
    if (!from)
        return GetNextDlgTabItem(dialog, nullptr, previous);
    // The group: back to the control that starts it (WS_GROUP), forward to before the next start.
    HWND first = from;
    // Walks the siblings of the control, not the collected list, so a group never reaches beyond
    // its own page. Without a WS_GROUP control before it, the group starts at the first sibling.
    while (!(StyleOf(first) & WS_GROUP) && GetWindow(first, GW_HWNDPREV))
        first = GetWindow(first, GW_HWNDPREV);
    std::vector<HWND> group;
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != first && (StyleOf(c) & WS_GROUP))
            break;
        group.push_back(c);
    }
    size_t index = 0;
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i] == from)
            index = i;
    // Wraps within the group: from the last of three radio buttons, index 2, forward gives (2 + 1)
    // % 3 = 0. Labels and unusable controls are skipped, and a control alone in its group is
    // returned itself.
    for (size_t k = 1; k <= group.size(); ++k) {
        size_t at = previous ? (index + group.size() - k) % group.size() : (index + k) % group.size();
        if (Usable(group[at]) && !(CodeOf(group[at]) & DLGC_STATIC))
            return group[at];
    }
    return from;
}

// TRUE means the message is done, including those merely translated and dispatched at the end, so
// the caller must not dispatch it again. FALSE is only for messages of other windows, which the
// caller handles itself.
BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code = CodeOf(msg->hwnd, msg->wParam, msg);
        // Leads to the normal dispatch, so the control gets the key. For Enter and Escape this is
        // the only way to claim them; Tab and the arrows also have codes of their own.
        if (code & DLGC_WANTALLKEYS)
            break;
        HWND focus = ControlOf(dialog, GetFocus());
        switch (int(msg->wParam)) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            SendMessageW(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            bool back = msg->wParam == WPARAM(VK_LEFT) || msg->wParam == WPARAM(VK_UP);
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            // A group with no other usable control gives back the focused one; the test keeps an
            // arrow key from clicking it again.
            if (next && next != focus) {
                DialogSetFocus(dialog, next);
                // Moving onto an automatic radio button chooses it.
                if ((CodeOf(next) & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessageW(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
            // A focused push button takes Enter before the default id, which matches what
            // ShowDefaultButton displays.
            PressButton(dialog, focus && IsPushButton(focus) ? GetDlgCtrlID(focus) : int(DefaultId(dialog)));
            return TRUE;
        case VK_ESCAPE:
            PressButton(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = CodeOf(msg->hwnd, msg->wParam, msg);
        // A field that wants characters gets the letter as text, so there a mnemonic needs Alt,
        // which arrives as WM_SYSCHAR. On a button the bare letter is enough.
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        if (msg->wParam == u'\t' || msg->wParam == u'\r' || msg->wParam == 0x1B)
            return TRUE; // the key did its work on WM_KEYDOWN
        if (HandleMnemonic(dialog, char16_t(msg->wParam)))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        if (HandleMnemonic(dialog, char16_t(msg->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    return SetWindowTextW(GetDlgItem(dialog, id), text);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return FALSE;
    SendMessageW(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return UINT(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends are included, and ids without a control are skipped. From 101 to 103 with check 102,
// 101 and 103 are cleared; a check outside the range clears all of them.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}
