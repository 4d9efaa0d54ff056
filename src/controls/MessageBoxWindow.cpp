/*
 * Shows a modal message box built from an empty dialog, and lends its colours to the program's
 * other dialogs. RunMessageBoxWindow keeps a BoxState on its stack and creates the dialog, whose
 * WM_INITDIALOG makes the buttons and then sizes everything around the text. A private message
 * loop runs until a command marks the state done, after which the owner is enabled again and the
 * box destroyed. The theme is shared behind a lock: a box copies it once at the start, while the
 * dialog hook reads it afresh for each message.
 */
#include "controls/MessageBoxWindow.h"

#include "controls/ButtonControl.h"
#include "controls/ControlData.h"
#include "controls/ControlStyles.h"
#include "controls/CustomDraw.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CaptionTheme.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "framework/DialogTheme.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <mutex>
#include <string_view>

namespace {
std::mutex g_themeLock;
MessageBoxColors g_theme;

// Lives on RunMessageBoxWindow's stack while the box exists, and is reached from the window
// through DWLP_USER. The request is borrowed from the caller, not copied.
struct BoxState {
    const MessageBoxRequest* request = nullptr;
    MessageBoxColors colors; // the theme's, as the box was made
    std::vector<int> buttons;
    int answer = 0;
    bool done = false;
    RECT message{0, 0, 0, 0}; // the text's place
    RECT icon{0, 0, 0, 0};
    int strip = 0;            // top of the button strip
};

// Null until WM_INITDIALOG has stored the pointer; BoxProc leaves such early messages to the
// default handling.
BoxState* StateOf(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER)); }

const char16_t* ButtonText(int id)
{
    switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"&Abort";
    case IDRETRY: return u"&Retry";
    case IDIGNORE: return u"&Ignore";
    case IDYES: return u"&Yes";
    case IDNO: return u"&No";
    case IDTRYAGAIN: return u"&Try Again";
    case IDCONTINUE: return u"&Continue";
    case IDHELP: return u"Help";
    default: return u"";
    }
}

// Turns "&Yes" into "Yes" for the clipboard text.
std::u16string WithoutMnemonic(const char16_t* text)
{
    std::u16string out;
    for (const char16_t* c = text; *c; ++c) {
        // The look at c[1] keeps a lone '&' at the very end and stops the loop from stepping past
        // the terminator.
        if (*c == u'&' && c[1])
            ++c; // "&&" keeps one '&'
        out += *c;
    }
    return out;
}

int Scale(int pixels) { return ScaleHeightToScreen(pixels); }

// CLR_NONE marks a colour the theme leaves open, so each one can fall back by itself.
COLORREF Or(COLORREF themed, COLORREF system) { return themed != CLR_NONE ? themed : system; }

void Paint(HWND box, const BoxState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box, &ps);
    RECT client;
    GetClientRect(box, &client);
    RECT top{client.left, client.top, client.right, s->strip}, strip{client.left, s->strip, client.right, client.bottom};
    FillSolid(dc, top, Or(s->colors.background, GetSysColor(COLOR_WINDOW)));
    FillSolid(dc, strip, Or(s->colors.strip, GetSysColor(COLOR_BTNFACE)));
    if (s->request->type & MB_ICONMASK)
        PaintMessageBoxIcon(dc, s->request->type, s->icon);
    // The font belongs to the dialog: it is selected for the drawing and put back, not deleted.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Or(s->colors.text, GetSysColor(COLOR_WINDOWTEXT)));
    RECT text = s->message;
    // These flags and the font must match the measuring in Layout, or the text would wrap
    // differently from the space kept for it. DT_NOPREFIX shows an '&' in the message as it is.
    DrawTextW(dc, s->request->text.GetString(), -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    EndPaint(box, &ps);
}

// A button in the theme's colours, flat: its face (lit while hot or pressed), a frame (two pixels in
// the focus colour on the focused button) and its caption; true when it was drawn here.
bool PaintThemedButton(const MessageBoxColors& c, NMCUSTOMDRAW* draw)
{
    // False lets the button draw itself, both without a themed face and in the later drawing
    // stages.
    if (c.buttonFace == CLR_NONE || draw->dwDrawStage != CDDS_PREPAINT)
        return false;
    const UINT state = draw->uItemState;
    const bool focused = (state & CDIS_FOCUS) != 0;
    // Pressed is tested before hot, since a button under the mouse is usually both while it is
    // held down.
    const COLORREF face = (state & CDIS_SELECTED) ? Or(c.buttonFacePressed, c.buttonFace)
                        : (state & CDIS_HOT)      ? Or(c.buttonFaceHot, c.buttonFace)
                                                  : c.buttonFace;
    RECT r = draw->rc;
    FillSolid(draw->hdc, r, face);
    const COLORREF frame = focused ? Or(c.buttonFrameActive, c.buttonFrame) : c.buttonFrame;
    // Each pass frames r and shrinks it by a pixel, so the focused button gets two nested frames
    // and the caption is then centred inside them. Without a frame colour the loop does not run.
    for (int i = 0; i < (focused ? 2 : 1) && frame != CLR_NONE; ++i) {
        FrameSolid(draw->hdc, r, frame);
        InflateRect(&r, -1, -1);
    }
    const std::u16string caption = ControlText(draw->hdr.hwndFrom);
    SetBkMode(draw->hdc, TRANSPARENT);
    const COLORREF text = Or(c.buttonText, Or(c.text, GetSysColor(COLOR_BTNTEXT)));
    SetTextColor(draw->hdc, (state & CDIS_DISABLED) ? MixColors(text, face, 55) : text);
    DrawTextW(draw->hdc, caption.c_str(), -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | ((state & CDIS_SHOWKEYBOARDCUES) ? 0 : DT_HIDEPREFIX));
    return true;
}

// A brush of the theme's colour, kept until the colour changes (slot 0 the dialogs' background, 1
// their fields); the old brush lives on for a paint still using it until the next change.
HBRUSH ThemeBrush(int slot, COLORREF color)
{
    static HBRUSH brushes[2] = {};
    static COLORREF colors[2] = {CLR_NONE, CLR_NONE};
    static HBRUSH retired[2] = {};
    if (!brushes[slot] || colors[slot] != color) {
        // With colours A, B, C in turn, B retires A's brush, and C deletes A's and retires B's.
        // Callers must not delete the brush they get.
        if (retired[slot])
            DeleteObject(retired[slot]);
        retired[slot] = brushes[slot];
        brushes[slot] = CreateSolidBrush(color);
        colors[slot] = color;
    }
    return brushes[slot];
}

// Check boxes, radio buttons and group boxes are of class "Button" too, so the kind in the style's
// low four bits must also be looked at.
bool IsPushButton(HWND control)
{
    char16_t name[16] = {};
    GetClassNameW(control, name, 16);
    const DWORD kind = DWORD(GetWindowLongPtrW(control, GWL_STYLE)) & 0x0F;
    return std::u16string_view(name) == u"Button" && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

// The dialogs in the theme's colours: their background and labels, their fields and lists, their push
// buttons as the message boxes draw theirs.
bool ThemedDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const MessageBoxColors c = MessageBoxThemeColors();
    if (c.background == CLR_NONE || c.text == CLR_NONE)
        return false;
    // Dialogs, and the pages inside a dialog (a sheet's, a wizard's), which show as part of it; pages
    // and bars inside another window take their host's colours.
    // Their fields (edits, lists) are the theme's fields wherever they are.
    if (GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD) {
        char16_t name[16] = {};
        HWND root = GetAncestor(dialog, GA_ROOT);
        const bool inDialog =
            root && root != dialog && GetClassNameW(root, name, 16) && std::u16string_view(name) == kDialogClassName;
        // A child page in some other window goes on from here just for its edits and lists.
        if (!inDialog && message != WM_CTLCOLOREDIT && message != WM_CTLCOLORLISTBOX)
            return false;
    }
    // Holds a device context for the colour and erase messages; for WM_NOTIFY wParam is a
    // control's id, and that case does not use dc.
    HDC dc = reinterpret_cast<HDC>(wParam);
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (c.field == CLR_NONE)
            return false;
        SetBkColor(dc, c.field);
        SetTextColor(dc, Or(c.fieldText, c.text));
        result = reinterpret_cast<LRESULT>(ThemeBrush(1, c.field));
        return true;
    case WM_ERASEBKGND: {
        // Asks the dialog itself first, so one that answers WM_CTLCOLORDLG with its own brush
        // keeps its background.
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush ? brush : ThemeBrush(0, c.background));
        result = 1;
        return true;
    }
    case WM_NOTIFY: {
        auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
        // The order matters: the code is checked before the record is read as NMCUSTOMDRAW, and
        // the painting comes last because it has an effect.
        if (!draw || draw->hdr.code != NM_CUSTOMDRAW || !IsPushButton(draw->hdr.hwndFrom) || !PaintThemedButton(c, draw))
            return false;
        result = CDRF_SKIPDEFAULT;
        return true;
    }
    // Anything else is taken for a WM_CTLCOLOR message with a device context in wParam. Another
    // kind of message sent through the hook needs its own case above.
    default:
        SetBkColor(dc, c.background);
        SetTextColor(dc, c.text);
        result = reinterpret_cast<LRESULT>(ThemeBrush(0, c.background));
        return true;
    }
}

int DefaultButton(const BoxState* s)
{
    // MB_DEFBUTTON2 is 0x100, giving index 1. An index past the end, such as the third button of a
    // Yes/No box, or one that lands on Help gives the first button; front() is valid because
    // MessageBoxButtons returns at least one.
    size_t index = (s->request->type & MB_DEFMASK) >> 8;
    return index < s->buttons.size() && s->buttons[index] != IDHELP ? s->buttons[index] : s->buttons.front();
}

// Lays the box out around its text: the text wrapped at a width that keeps lines readable, the icon
// beside it, the buttons' strip below; the window sized around that and kept where the dialog
// manager centred it.
void Layout(HWND box, BoxState* s)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    SIZE units = GetDialogBaseUnitsOf(font);
    // Sizes are in dialog units, a quarter of the font's average width and an eighth of its
    // height. With a base of 8 by 16 a button is 100 by 28 pixels and the gap is 8.
    SIZE button{MulDiv(50, units.cx, 4), MulDiv(14, units.cy, 8)};
    int pad = Scale(20), gap = MulDiv(4, units.cx, 4), iconSide = Scale(32);
    bool hasIcon = (s->request->type & MB_ICONMASK) != 0 && (s->request->type & MB_ICONMASK) != MB_USERICON;
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, font);
    RECT text{0, 0, Scale(420), 0};
    // DT_CALCRECT draws nothing: it sets the height and narrows the width to the longest line. One
    // unbroken word can still widen it past the limit.
    DrawTextW(dc, s->request->text.GetString(), -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    int textLeft = pad + (hasIcon ? iconSide + Scale(12) : 0);
    int contentHeight = std::max(RectHeight(text), std::max(tm.tmHeight, hasIcon ? iconSide : 0));
    // The last button has no gap after it: three buttons of 100 with gaps of 8 take 3 * 108 - 8 =
    // 316.
    int row = int(s->buttons.size()) * (button.cx + gap) - gap;
    // The wider of text and buttons wins. At unscaled sizes with an icon, a text of 300 needs 64 +
    // 300 + 20 = 384 and a row of 316 needs 340, so the width is 384.
    int width = std::max(textLeft + RectWidth(text) + pad, row + 2 * Scale(12));
    width = std::max(width, Scale(240));
    s->icon = RECT{pad, pad, pad + iconSide, pad + iconSide};
    // Centres a short text beside the icon: 16 pixels of text next to an icon of 32 start 8 below
    // the padding.
    int textTop = pad + (contentHeight - RectHeight(text)) / 2;
    s->message = RECT{textLeft, textTop, textLeft + RectWidth(text) + 1, textTop + RectHeight(text)};
    s->strip = pad + contentHeight + pad;
    int x = width - Scale(12) - row;
    for (int id : s->buttons) {
        SetWindowPos(GetDlgItem(box, id), nullptr, x, s->strip + Scale(12), button.cx, button.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        x += button.cx + gap;
    }
    int height = s->strip + button.cy + 2 * Scale(12);
    RECT frame = FrameThickness(DWORD(GetWindowLongPtrW(box, GWL_STYLE)), DWORD(GetWindowLongPtrW(box, GWL_EXSTYLE)));
    RECT now;
    GetWindowRect(box, &now);
    int outerW = width + frame.left + frame.right, outerH = height + frame.top + frame.bottom;
    // Grows the window about its present middle: from 500 to 700 across, an outer width of 400
    // starts at 400. A left or top below zero becomes 0.
    SetWindowPos(box, nullptr, std::max(0, (now.left + now.right - outerW) / 2), std::max(0, (now.top + now.bottom - outerH) / 2),
                 outerW, outerH, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Must run before Layout, which finds the buttons by id and replaces their makeshift place and
// size. Each needs WM_SETFONT because a child window does not inherit its parent's font.
void CreateButtons(HWND box, BoxState* s)
{
    RegisterButtonClass();
    LPARAM font = LPARAM(SendMessageW(box, WM_GETFONT, 0, 0));
    int chosen = DefaultButton(s);
    bool first = true;
    for (int id : s->buttons) {
        // WS_GROUP on the first button alone makes them all one group, through which the arrow
        // keys move.
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? WS_GROUP : 0) | (id == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindowExW(0, WC_BUTTONW, ButtonText(id), style, 0, 0, 10, 10, box,
                                 reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
        SendMessageW(b, WM_SETFONT, WPARAM(font), FALSE);
        first = false;
    }
    SendMessageW(box, DM_SETDEFID, WPARAM(chosen), 0);
}

bool Has(const BoxState* s, int id) { return std::find(s->buttons.begin(), s->buttons.end(), id) != s->buttons.end(); }

// Records the answer and leaves the window standing; RunLoop sees done and RunMessageBoxWindow
// destroys the box.
void Command(HWND box, BoxState* s, int id)
{
    if (id == IDHELP) {
        if (HWND owner = GetWindow(box, GW_OWNER))
            SendMessageW(owner, WM_HELP, 0, 0);
        return;
    }
    // With OK and Help the count is 2 - 1 = 1, so Escape answers IDOK. With Yes and No it does
    // nothing, and the user has to choose.
    if (id == IDCANCEL && !Has(s, IDCANCEL)) {
        // Escape and the close box: only a lone OK stands for them.
        if (s->buttons.front() != IDOK || s->buttons.size() - (Has(s, IDHELP) ? 1 : 0) != 1)
            return;
        id = IDOK;
    }
    if (!Has(s, id))
        return;
    s->answer = id;
    s->done = true;
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* s = reinterpret_cast<BoxState*>(lParam);
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        CreateButtons(box, s);
        Layout(box, s);
        // FALSE keeps the dialog manager from setting the focus; RunMessageBoxWindow gives it to
        // the default button once the box is shown.
        return FALSE;
    }
    BoxState* s = StateOf(box);
    if (!s)
        return FALSE;
    switch (message) {
    // Paint covers the whole client area, so erasing first would just flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(box, s); return TRUE;
    case WM_COMMAND: Command(box, s, LOWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code != NM_CUSTOMDRAW || !PaintThemedButton(s->colors, reinterpret_cast<NMCUSTOMDRAW*>(header)))
            return FALSE;
        // A dialog procedure's return value says merely whether it handled the message; the answer
        // for the button has to go through DWLP_MSGRESULT.
        SetWindowLongPtrW(box, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
        return TRUE;
    }
    default: return FALSE;
    }
}

bool IsCopyKey(const MSG& msg)
{
    return msg.message == WM_KEYDOWN && (msg.wParam == WPARAM('C') || msg.wParam == WPARAM(VK_INSERT)) &&
           GetKeyState(VK_CONTROL) < 0;
}

void RunLoop(HWND box, BoxState* s, const std::function<void(HWND)>& onIdle)
{
    MSG msg{};
    // If something else destroys the box, the loop ends with the answer still 0.
    while (!s->done && IsWindow(box)) {
        // PM_NOREMOVE looks without taking, so GetMessageW still gets the message. onIdle runs
        // before each wait on an empty queue.
        if (onIdle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            onIdle(box);
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // Covers both WM_QUIT (0) and an error (-1); either way the box ends with the default
        // answer for its type.
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(int(msg.wParam)); // the application's loop must end too
            s->answer = DefaultMessageBoxAnswer(s->request->type);
            return;
        }
        // The loop fetches messages for all the thread's windows, so the copy key counts only
        // inside the box. It is taken before IsDialogMessageW can consume it.
        if (IsCopyKey(msg) && (msg.hwnd == box || IsChild(box, msg.hwnd)))
            PutClipboardText(box, MessageBoxClipboardText(*s->request));
        else if (!IsDialogMessageW(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}
} // namespace

// Flat icons: a disc (error, question, information) or a triangle (warning) with a white glyph.
void PaintMessageBoxIcon(HDC dc, UINT type, const RECT& r)
{
    UINT icon = type & MB_ICONMASK;
    COLORREF fill = icon == MB_ICONHAND ? RGB(196, 43, 28) : icon == MB_ICONEXCLAMATION ? RGB(234, 162, 0) : RGB(0, 95, 184);
    const char16_t* glyph = icon == MB_ICONHAND ? u"\u2715" : icon == MB_ICONQUESTION ? u"?" : icon == MB_ICONEXCLAMATION ? u"!" : u"i";
    HBRUSH brush = CreateSolidBrush(fill);
    // Without a pen there is no outline, and GDI then draws the ellipse a pixel short at the right
    // and bottom, which the + 1 below makes up for.
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    RECT text = r;
    if (icon == MB_ICONEXCLAMATION) {
        POINT triangle[3] = {{(r.left + r.right) / 2, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        Polygon(dc, triangle, 3);
        // Moves the glyph down into the triangle's wide part, by 8 pixels for an icon of 32.
        text.top += RectHeight(r) / 4;
    } else {
        Ellipse(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    }
    // The brush must be out of the device context before it is deleted; the font further down
    // follows the same order.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    // A negative height asks for the character height without internal leading: 32 * 5 / 8 gives
    // 20.
    HFONT font = CreateFontW(-RectHeight(r) * 5 / 8, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                             0, u"Segoe UI");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(32, 32, 32) : RGB(255, 255, 255));
    DrawTextW(dc, glyph, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

// The lock is released before the hook and the caption are set, because ThemedDialogMessage takes
// the same lock and it can't be taken twice by one thread. Background and text must both be given
// for dialogs to be themed. A box already open keeps the colours it copied.
void SetMessageBoxThemeColors(const MessageBoxColors& colors)
{
    {
        std::lock_guard<std::mutex> hold(g_themeLock);
        g_theme = colors;
    }
    const bool themed = colors.background != CLR_NONE && colors.text != CLR_NONE;
    SetDialogThemeHook(themed ? ThemedDialogMessage : nullptr);
    SetCaptionThemeColors(themed ? colors.background : CLR_NONE, themed ? colors.text : CLR_NONE);
}

MessageBoxColors MessageBoxThemeColors()
{
    std::lock_guard<std::mutex> hold(g_themeLock);
    return g_theme;
}

// The order is both the order on screen and what DefaultButton's index counts in. Help comes last,
// so it does not shift the others, and an unknown type gives a lone OK.
std::vector<int> MessageBoxButtons(UINT type)
{
    std::vector<int> ids;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: ids = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: ids = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: ids = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: ids = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: ids = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: ids = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: ids = {IDOK}; break;
    }
    if (type & MB_HELP)
        ids.push_back(IDHELP);
    return ids;
}

// Uses the same button list as the box. For MB_YESNO the button line reads "Yes", three spaces,
// "No", three spaces.
std::u16string MessageBoxClipboardText(const MessageBoxRequest& request)
{
    const std::u16string rule = u"---------------------------\r\n";
    std::u16string buttons;
    for (int id : MessageBoxButtons(request.type))
        buttons += WithoutMnemonic(ButtonText(id)) + u"   ";
    return rule + request.caption.GetString() + u"\r\n" + rule + request.text.GetString() + u"\r\n" + rule + buttons +
           u"\r\n" + rule;
}

// Returns the chosen button's id, or 0 when the box could not be made or was destroyed from
// outside.
int RunMessageBoxWindow(const MessageBoxRequest& request, const std::function<void(HWND box)>& onIdle)
{
    BoxState state;
    state.request = &request;
    state.colors = MessageBoxThemeColors();
    state.buttons = MessageBoxButtons(request.type);
    // Takes the top-level window, since disabling just a child would leave the rest of its window
    // usable behind the box.
    HWND owner = request.owner ? GetAncestor(request.owner, GA_ROOT) : nullptr;
    // A box of nobody's gives the activation back to the window that had it, as the desktop does when a
    // top-level window goes: the keys a person types next reach that window, not the vanished box.
    HWND activeBefore = owner ? nullptr : GetForegroundWindow();
    resources::DialogResource t{};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.exStyle = (request.type & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    // A provisional size in dialog units; Layout replaces it while the dialog is being created,
    // before it is shown.
    t.cx = 100;
    t.cy = 40;
    t.caption = request.caption.GetString();
    HWND box = CreateDialogIndirectParamW(nullptr, &t, owner, BoxProc, reinterpret_cast<LPARAM>(&state));
    if (!box)
        return 0;
    // Remembered so that an owner already disabled, say by another modal dialog, stays so
    // afterwards. Disabling waits until the box exists, so a failed creation leaves the owner
    // usable.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOWNORMAL);
    SetActiveWindow(box);
    // TRUE says that wParam is a window handle. Going through the dialog manager rather than
    // SetFocus keeps its default button in step with the focus.
    SendMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(box, DefaultButton(&state))), TRUE);
    RunLoop(box, &state, onIdle);
    // The owner comes back before the box goes, so the activation returns to it.
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    // The box may already be gone if the loop ended because its window was destroyed.
    if (IsWindow(box)) {
        ShowWindow(box, SW_HIDE);
        DestroyWindow(box);
    }
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    else if (activeBefore && activeBefore != box && IsWindow(activeBefore) && IsWindowVisible(activeBefore))
        SetForegroundWindow(activeBefore);
    return state.answer;
}
