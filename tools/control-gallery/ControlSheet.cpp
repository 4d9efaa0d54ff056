/*
 * Builds a window of standard controls from a table and records what they report. The window
 * procedure appends to a list that hangs on the window itself, so the list lives exactly as long
 * as the window does. The constructor attaches the list, fills the controls, and empties the list
 * last; Notifications reads it back through the handle.
 */
#include "control-gallery/ControlSheet.h"

#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/HotKeys.h"
#include "platform/window/SystemColors.h"

namespace {
constexpr char16_t kClass[] = u"QrvnControlSheet";

using Notes = std::vector<std::pair<int, int>>;

// Null until the constructor has attached the list, and again after WM_NCDESTROY, so each caller
// checks it.
Notes* NotesOf(HWND hwnd)
{
    return reinterpret_cast<Notes*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // lParam is the control's handle; commands from menus and accelerators have 0 there and are
    // not recorded.
    if (message == WM_COMMAND && lParam)
        if (Notes* notes = NotesOf(hwnd))
            notes->emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (message == WM_HOTKEY)
        if (Notes* notes = NotesOf(hwnd))
            notes->emplace_back(int(wParam), int(WM_HOTKEY));
    // The range is 0x8000 to 0xBFFF. Registered messages start at 0xC000 and stay out.
    if (message >= WM_APP && message <= 0xBFFF) // the program's own, such as a tray icon's callback
        if (Notes* notes = NotesOf(hwnd))
            notes->emplace_back(int(lParam), int(message));
    // The last message a window gets, so nothing is recorded after it. The slot is zeroed so that
    // NotesOf does not return the deleted list.
    if (message == WM_NCDESTROY) {
        delete NotesOf(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One control of the table; its position in the table decides its id and its index in the
// constructor.
struct Item {
    LPCWSTR className;
    LPCWSTR text;
    DWORD style;
    RECT rect; // at 96 DPI, in the client area
};
} // namespace

CControlSheet::CControlSheet(int dpi, POINT origin)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    RegisterWindowClassOnce(kClass, SheetProc, GetSysColorBrush(COLOR_BTNFACE));
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    m_hwnd = CreateWindowExW(0, kClass, u"Controls", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, origin.x, origin.y, s(720),
                             s(420), nullptr, nullptr, nullptr, nullptr);
    // Attached after creation, so messages sent while the window is being created find no list.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Notes));
    m_font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");

    // The order matters: the lines after the loop pick controls by index, so a new entry belongs
    // at the end.
    const Item items[] = {
        {WC_BUTTONW, u"&Click me", BS_DEFPUSHBUTTON | WS_TABSTOP, {16, 16, 136, 42}},
        {WC_BUTTONW, u"&Normal", BS_PUSHBUTTON, {16, 50, 136, 76}},
        {WC_BUTTONW, u"&Disabled", BS_PUSHBUTTON | WS_DISABLED, {16, 84, 136, 110}},
        {WC_BUTTONW, u"Unchecked", BS_AUTOCHECKBOX, {160, 16, 300, 40}},
        {WC_BUTTONW, u"Checked", BS_AUTOCHECKBOX, {160, 46, 300, 70}},
        {WC_BUTTONW, u"Disabled", BS_AUTOCHECKBOX | WS_DISABLED, {160, 76, 300, 100}},
        {WC_BUTTONW, u"First choice", BS_AUTORADIOBUTTON | WS_GROUP, {160, 110, 300, 134}},
        {WC_BUTTONW, u"Second choice", BS_AUTORADIOBUTTON, {160, 140, 300, 164}},
        {WC_BUTTONW, u"&Group box", BS_GROUPBOX, {320, 10, 560, 130}},
        {WC_STATICW, u"Left text that wraps onto a second line inside its box", SS_LEFT, {336, 36, 544, 76}},
        {WC_STATICW, u"A long text ending in an ellipsis because it is too long", SS_LEFT | SS_ENDELLIPSIS,
         {336, 90, 544, 108}},
        {WC_STATICW, u"Type here:", SS_LEFT, {16, 184, 136, 202}},
        {WC_EDITW, u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {16, 206, 216, 230}},
        {WC_EDITW, u"Ünïcode: Grüße ж", ES_AUTOHSCROLL | WS_BORDER, {232, 206, 432, 230}},
        {WC_EDITW, u"A multi-line field wraps its words at the width and keeps going on the next lines",
         ES_MULTILINE | WS_BORDER, {16, 244, 432, 320}},
        {WC_LISTBOXW, u"", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, {456, 150, 680, 300}},
        {WC_COMBOBOXW, u"", CBS_DROPDOWNLIST, {580, 16, 700, 200}},
    };
    // Ids are 100 plus the index: the typing field is 112, the list box 115 and the combo box 116.
    int id = 100;
    std::vector<HWND> controls;
    for (const Item& item : items) {
        // Width and height are scaled on their own: the 120 wide first button becomes 180 at 144
        // DPI.
        HWND c = CreateWindowExW(0, item.className, item.text, item.style | WS_CHILD | WS_VISIBLE, s(item.rect.left),
                                 s(item.rect.top), s(item.rect.right - item.rect.left),
                                 s(item.rect.bottom - item.rect.top), m_hwnd, reinterpret_cast<HMENU>(uintptr_t(id++)),
                                 nullptr, nullptr);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        controls.push_back(c);
    }
    m_clickButton = controls[0];
    m_typingEdit = controls[12];
    SendMessageW(controls[4], BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(controls[6], BM_SETCHECK, BST_CHECKED, 0);
    for (const char16_t* text : {u"Appointments", u"Birthdays", u"Holidays", u"Meetings", u"Travel", u"Work"})
        SendMessageW(controls[15], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Zero-based, and the list is not sorted, so 2 selects "Holidays"; 1 in the combo box below
    // selects "30 minutes".
    SendMessageW(controls[15], LB_SETCURSEL, 2, 0);
    for (const char16_t* text : {u"15 minutes", u"30 minutes", u"1 hour"})
        SendMessageW(controls[16], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(controls[16], CB_SETCURSEL, 1, 0);
    ShowWindow(m_hwnd, SW_SHOW);
    SetFocus(m_typingEdit);
    // Setting up causes notifications too, such as the edit's on taking the focus; they're dropped
    // so the record starts empty.
    NotesOf(m_hwnd)->clear();
}

CControlSheet::~CControlSheet()
{
    // The window may already have been closed, which also deleted its notes.
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd); // its notes go with it
    DeleteObject(m_font);
}

const std::vector<std::pair<int, int>>& CControlSheet::Notifications() const
{
    // Returned by reference once the window and its list are gone, so it has to be static. A
    // reference to the real list is valid only while the window exists.
    static const std::vector<std::pair<int, int>> none;
    const Notes* notes = NotesOf(m_hwnd);
    return notes ? *notes : none;
}
