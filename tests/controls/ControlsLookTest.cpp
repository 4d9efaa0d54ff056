// The contact sheet of the controls (build/look/controls-96.png, controls-144.png): every control
// that exists in its states, for the developer to look at. The test checks only that the sheets were
// written and that the states differ where they must.
#include "controls/BarAndFieldSamples.h"
#include "controls/ControlTestParent.h"
#include "controls/ControlsLookSamples.h"

#include "controls/ComboBoxControl.h"
#include "controls/ListViewStyles.h"
#include "controls/TreeViewStyles.h"

#include "controls/ControlNotify.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/Display.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controlstest;

namespace {
// One button of a column: its caption, its button style and the one state that Apply puts it into
// after creation. A sample that needs two states, such as disabled and checked, gets the second by
// hand after AddColumn.
struct Sample {
    const char16_t* text;
    DWORD style;
    enum State { Normal, Hot, Pressed, Disabled, Focused, Checked, Mixed } state;
};

// Reaches the state through the messages or calls a program or user would cause, so the control's
// own code picks the look. Normal falls to the default case and changes nothing.
void Apply(HWND control, Sample::State state)
{
    switch (state) {
    case Sample::Hot: SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3)); break;
    // BM_SETSTATE gives the pushed look without a mouse press, so no capture is taken that could
    // disturb the samples after it.
    case Sample::Pressed: SendMessageW(control, BM_SETSTATE, TRUE, 0); break;
    case Sample::Disabled: EnableWindow(control, FALSE); break;
    case Sample::Focused: SetFocus(control); break;
    case Sample::Checked: SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0); break;
    case Sample::Mixed: SendMessageW(control, BM_SETCHECK, BST_INDETERMINATE, 0); break;
    default: break;
    }
}

// Pastes the windows' surfaces at their screen places onto one picture (the pop-up list over its form).
bool WriteComposite(const std::vector<HWND>& windows, const std::string& path)
{
    // The first window sets the size and the origin of the picture. A window at screen x 500 over
    // a first window at x 100 is pasted at 400, and what lies outside the first window's area is
    // cut off. Later windows cover earlier ones, so the order of the list is the stacking order.
    // The list must not be empty.
    RECT area;
    GetWindowRect(windows.front(), &area);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
    cairo_t* cr = cairo_create(out);
    for (HWND w : windows) {
        // RDW_UPDATENOW paints before the call returns, with frame and children, so the surface
        // read below shows the current state and not the one before the last message.
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT r;
        GetWindowRect(w, &r);
        cairo_set_source_surface(cr, GetWindowSurface(w), r.left - area.left, r.top - area.top);
        cairo_paint(cr);
    }
    // The drawing context goes first; the image surface has its own reference and lives on until
    // the file is written.
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    return ok;
}

// Stacks the buttons in rows 34 units apart and 26 high. Row 2 runs from 84 to 110 at 96 DPI and
// from 126 to 165 at 144. The id moves on by one per button, so after the call the last button has
// id - 1, which the caller uses to find a sample again.
void AddColumn(CTestParent& parent, HFONT font, int dpi, int x, int width, const Sample* samples, int count, int& id)
{
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    for (int i = 0; i < count; ++i) {
        RECT r{s(x), s(16 + 34 * i), s(x + width), s(16 + 34 * i + 26)};
        HWND c = parent.Add(WC_BUTTONW, samples[i].text, samples[i].style, id++, r);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        Apply(c, samples[i].state);
    }
}

// The tree views, list views and a header below the other controls, from top down: hot, selected,
// checked, bold, disabled and sorted states. Returns the list view that takes the focus for the second
// picture.
HWND AddListControls(CTestParent& parent, HFONT font, int dpi, int& id, int top)
{
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    // The rectangles below are written for a top of 440. With top 1220 the shift is 780, added
    // before the DPI scaling, so the spacing inside the block stays the same.
    const int shift = top - 440;
    auto add = [&](LPCWSTR cls, DWORD style, RECT r) {
        HWND c = parent.Add(cls, u"", style | WS_BORDER, id++,
                            RECT{s(r.left), s(r.top + shift), s(r.right), s(r.bottom + shift)});
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return c;
    };
    // Appends an item as the last child of its parent and returns its handle. The state serves as
    // its own mask, so just the bits passed in are set; with state 0 the state field is left out
    // of the request.
    auto insert = [](HWND tree, HTREEITEM parentItem, const char16_t* text, UINT state = 0) {
        TVINSERTSTRUCTW ins{};
        ins.hParent = parentItem;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | (state ? TVIF_STATE : 0);
        ins.item.pszText = const_cast<LPWSTR>(text);
        ins.item.state = state;
        ins.item.stateMask = state;
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    };
    // TVS_SHOWSELALWAYS keeps the selection drawn in a tree without the focus, which the picture
    // needs because one window at a time can have it.
    const DWORD treeStyle = TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_FULLROWSELECT;
    for (int k = 0; k < 3; ++k) {
        // Tree 0 shows the hot item, tree 1 the check boxes and tree 2 the disabled look, at x 16,
        // 176 and 336.
        HWND tree = add(WC_TREEVIEWW, treeStyle | (k == 1 ? TVS_CHECKBOXES : 0) | (k == 2 ? WS_DISABLED : 0),
                        RECT{16 + 160 * k, 440, 166 + 160 * k, 600});
        HTREEITEM calendar = insert(tree, TVI_ROOT, u"Calendar", TVIS_BOLD);
        HTREEITEM work = insert(tree, calendar, u"Work");
        insert(tree, calendar, u"Birthdays");
        HTREEITEM contacts = insert(tree, TVI_ROOT, u"Contacts");
        insert(tree, contacts, u"Family");
        insert(tree, TVI_ROOT, u"Notes");
        insert(tree, TVI_ROOT, u"Tasks");
        // Expanded after its children are in, since an item without children has nothing to open.
        // Contacts stays closed, so the picture has both an open and a closed button.
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(calendar));
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(work));
        if (k == 0) {
            // TVM_GETITEMRECT reads the item's handle from the start of the rectangle and then
            // overwrites it with the result. TRUE asks for the text part, so two pixels in from
            // its corner is a point on the label.
            RECT r{};
            *reinterpret_cast<HTREEITEM*>(&r) = contacts;
            SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
            SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 2, r.top + 2)); // hot
        }
        if (k == 1) {
            TVITEMW item{};
            item.mask = TVIF_STATE | TVIF_HANDLE;
            item.hItem = contacts;
            // The state image index sits in bits 12 to 15: 1 is an empty box, 2 a checked one. The
            // mask keeps the item's other state bits as they are.
            item.state = 2 << 12;
            item.stateMask = TVIS_STATEIMAGEMASK;
            SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(contacts)); // the active colours
        }
    }
    HWND header = add(WC_HEADERW, HDS_BUTTONS | HDS_HOTTRACK, RECT{506, 440, 910, 466});
    // The widths add up to 380 of the header's 404 units, so a strip without a title remains at
    // the right and its look is in the picture too.
    const struct { const char16_t* text; int width, format; } titles[] = {
        {u"Subject", 150, HDF_LEFT | HDF_SORTUP}, {u"Due", 90, HDF_LEFT}, {u"Size", 70, HDF_RIGHT | HDF_SORTDOWN}, {u"%", 70, HDF_CENTER}};
    for (int i = 0; i < 4; ++i) {
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<LPWSTR>(titles[i].text);
        item.cxy = s(titles[i].width);
        item.fmt = titles[i].format | HDF_STRING;
        SendMessageW(header, HDM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    // Subject takes 0 to 150 and Due 150 to 240, so x 200 lies on Due. Both numbers are scaled
    // like the widths, so the point stays on that title at 144 DPI.
    SendMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(s(200), s(8))); // hot
    HWND focused = nullptr;
    for (int k = 0; k < 2; ++k) {
        // List 0 is enabled, with check boxes and a hot row; list 1 is disabled, with grid lines.
        // They stand 122 units apart.
        HWND list = add(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | (k == 1 ? WS_DISABLED : 0),
                        RECT{506, 476 + 122 * k, 910, 590 + 122 * k});
        // A mask of 0 applies the whole style value instead of selected bits.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | (k == 0 ? LVS_EX_CHECKBOXES : LVS_EX_GRIDLINES));
        const char16_t* columns[] = {u"Subject", u"Due", u"Done"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = const_cast<LPWSTR>(columns[c]);
            col.cx = s(c == 0 ? 170 : 90);
            col.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
        }
        const char16_t* rows[][3] = {{u"Renew the passport", u"3 March", u"0 %"}, {u"Quarterly report", u"Friday", u"40 %"},
                                     {u"Grüße an Jörg senden", u"Today", u"100 %"}};
        for (int r = 0; r < 3; ++r) {
            // The row must exist before its other columns can be filled: column 0 comes with the
            // insert, columns 1 and 2 through LVM_SETITEMTEXTW.
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = r;
            item.pszText = const_cast<LPWSTR>(rows[r][0]);
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            for (int c = 1; c < 3; ++c) {
                LVITEMW sub{};
                sub.iSubItem = c;
                sub.pszText = const_cast<LPWSTR>(rows[r][c]);
                SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(r), reinterpret_cast<LPARAM>(&sub));
            }
        }
        // On the last column this width takes what the others leave, so the 90 units given above
        // do not end short of the list's edge.
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
        LVITEMW select{};
        // State and mask are the same bits, so both are switched on for row 1. Row 2 gets the
        // check mark and row 0 the mouse, which keeps the three looks on separate rows.
        select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
        LVITEMW check{};
        check.state = 2 << 12;
        check.stateMask = LVIS_STATEIMAGEMASK;
        SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&check));
        if (k == 0) {
            RECT r{};
            r.left = 0; // LVIR_BOUNDS
            SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
            SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + s(60), r.top + 2)); // hot
            // The enabled list is the one handed back, as a disabled window cannot take keyboard
            // input.
            focused = list;
        }
    }
    return focused;
}
} // namespace

// For each DPI this builds a fresh parent with the samples and writes three pictures: the whole
// sheet with its pop-ups, the parent again with the focus in a list view, and the focused samples.
// The expectations cover the writing of the files. Windows are created after the screen DPI is
// set, and the pop-ups are collected before the message box opens, since the main picture is
// painted while that box is up.
TEST(ControlsLook, ContactSheetAtTwoDpis)
{
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
        // A monitor that holds the whole sheet with room below it, so pop-ups near its foot (the date
        // picker's month) drop down as they do on a real screen instead of flipping over the samples above.
        SetDisplayMonitors({DisplayMonitor{RECT{0, 0, s(1200), s(1900)}, RECT{0, 0, s(1200), s(1900)}, true}});
        CTestParent parent(s(930), s(1540));
        // Nine points are 12 pixels at 96 DPI and 18 at 144. The minus sign asks for the height of
        // the characters rather than that of the line cell.
        HFONT font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
        NoteKeyboardUse(parent.Hwnd());
        // Handed on by reference through the helpers, so the numbered controls get consecutive ids
        // across columns and blocks.
        int id = 100;
        const Sample pushes[] = {{u"&Normal", BS_PUSHBUTTON, Sample::Normal},   {u"&Hot", BS_PUSHBUTTON, Sample::Hot},
                                 {u"&Pressed", BS_PUSHBUTTON, Sample::Pressed}, {u"&Disabled", BS_PUSHBUTTON, Sample::Disabled},
                                 {u"&Default", BS_DEFPUSHBUTTON, Sample::Normal}, {u"&Focused", BS_PUSHBUTTON, Sample::Focused}};
        AddColumn(parent, font, dpi, 16, 120, pushes, 6, id);
        const Sample checks[] = {{u"Unchecked", BS_AUTO3STATE, Sample::Normal}, {u"Checked", BS_AUTO3STATE, Sample::Checked},
                                 {u"Mixed", BS_AUTO3STATE, Sample::Mixed},     {u"Hot", BS_AUTO3STATE, Sample::Hot},
                                 {u"Pressed", BS_AUTO3STATE, Sample::Pressed}, {u"Disabled", BS_AUTO3STATE, Sample::Disabled},
                                 {u"Fo&cused", BS_AUTO3STATE, Sample::Focused}};
        AddColumn(parent, font, dpi, 160, 130, checks, 7, id);
        const Sample radios[] = {{u"Unchecked", BS_AUTORADIOBUTTON | WS_GROUP, Sample::Normal},
                                 {u"Checked", BS_RADIOBUTTON, Sample::Checked},
                                 {u"Hot", BS_RADIOBUTTON, Sample::Hot},
                                 {u"Pressed", BS_RADIOBUTTON, Sample::Pressed},
                                 {u"Disabled, checked", BS_RADIOBUTTON, Sample::Disabled},
                                 {u"Text on the left", BS_RADIOBUTTON | BS_LEFTTEXT, Sample::Normal}};
        AddColumn(parent, font, dpi, 310, 140, radios, 6, id);
        // The radio buttons took ids 113 to 118 and id is now 119, so id - 2 is 117, the
        // "Disabled, checked" one. Apply gave it the disabled state; the check is added here.
        SendMessageW(GetDlgItem(parent.Hwnd(), id - 2), BM_SETCHECK, BST_CHECKED, 0);
        HWND group = parent.Add(WC_BUTTONW, u"&Group box", BS_GROUPBOX, id++, RECT{s(470), s(10), s(740), s(150)});
        SendMessageW(group, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        struct { const char16_t* text; DWORD style; RECT r; } statics[] = {
            {u"Left text that wraps onto a second line inside its box", SS_LEFT, {486, 36, 720, 76}},
            {u"Centred", SS_CENTER, {486, 80, 720, 98}},
            {u"A long text ending in an ellipsis because it is too long", SS_LEFT | SS_ENDELLIPSIS, {486, 104, 720, 122}},
            {u"", SS_ETCHEDHORZ, {470, 170, 740, 171}},
            {u"&Mnemonic label", SS_LEFT, {470, 184, 740, 202}},
            {u"Disabled label", SS_LEFT | WS_DISABLED, {470, 210, 740, 228}},
            {u"", SS_GRAYFRAME, {470, 240, 740, 290}},
        };
        for (const auto& st : statics) {
            // The rectangles in the table are unscaled. The etched line from 170 to 171 becomes
            // 255 to 257 at 144 DPI, because MulDiv rounds 256.5 up, so it does not vanish.
            HWND c = parent.Add(WC_STATICW, st.text, st.style, -1,
                                RECT{s(st.r.left), s(st.r.top), s(st.r.right), s(st.r.bottom)});
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        // The state picks what is done after creation: 0 nothing, 1 focus and a selection, 2 a cue
        // text in the empty field, 3 composition text at the caret.
        struct { const char16_t* text; DWORD style; RECT r; int state; } edits[] = {
            {u"Plain text", ES_AUTOHSCROLL, {16, 290, 166, 314}, 0},
            {u"Selected wörds 😀", ES_AUTOHSCROLL, {180, 290, 330, 314}, 1},
            {u"Disabled", ES_AUTOHSCROLL | WS_DISABLED, {344, 290, 494, 314}, 0},
            {u"Read-only", ES_AUTOHSCROLL | ES_READONLY, {508, 290, 658, 314}, 0},
            {u"", ES_AUTOHSCROLL, {16, 324, 166, 348}, 2},
            {u"Ünïcode: Grüße ж", ES_AUTOHSCROLL, {180, 324, 330, 348}, 3},
            {u"A multi-line field wraps its words at the width and keeps going on the next lines", ES_MULTILINE,
             {344, 324, 658, 400}, 0},
        };
        for (const auto& e : edits) {
            HWND c = parent.Add(WC_EDITW, e.text, e.style | WS_BORDER, id++,
                                RECT{s(e.r.left), s(e.r.top), s(e.r.right), s(e.r.bottom)});
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            if (e.state == 1) {
                SetFocus(c);
                // Positions count UTF-16 units: "Selected " takes 0 to 8, so 9 to 14 selects
                // "wörds" and leaves the emoji, a surrogate pair, outside the selection.
                SendMessageW(c, EM_SETSEL, 9, 14);
            } else if (e.state == 2) {
                SendMessageW(c, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(u"Cue text"));
            } else if (e.state == 3) {
                // An empty selection is a caret: 9 is just after "Ünïcode: ", so the caret stands
                // before "Grüße" when the composition text arrives.
                SendMessageW(c, EM_SETSEL, 9, 9);
                SendMessageW(c, EM_SETPREEDIT, 0, reinterpret_cast<LPARAM>(u"ñé"));
            }
        }
        HWND list = parent.Add(WC_LISTBOXW, u"", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, id++,
                               RECT{s(760), s(290), s(910), s(400)});
        SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const char16_t* item : {u"Appointments", u"Birthdays", u"Holidays", u"Meetings", u"Travel"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(list, LB_SETCURSEL, 2, 0);
        // The height of a combo box's rectangle takes in its drop-down list, which is why the
        // three may overlap down to 200 while their fields stand 40 apart.
        HWND plainCombo = parent.Add(WC_COMBOBOXW, u"", CBS_DROPDOWNLIST, id++, RECT{s(760), s(16), s(910), s(200)});
        HWND editCombo = parent.Add(WC_COMBOBOXW, u"", CBS_DROPDOWN, id++, RECT{s(760), s(56), s(910), s(200)});
        HWND openCombo = parent.Add(WC_COMBOBOXW, u"", CBS_DROPDOWNLIST, id++, RECT{s(760), s(96), s(910), s(200)});
        for (HWND combo : {plainCombo, editCombo, openCombo}) {
            SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            for (const char16_t* item : {u"15 minutes", u"30 minutes", u"1 hour", u"1 day"})
                SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendMessageW(combo, CB_SETCURSEL, 1, 0);
        }
        // Opened once it has its items and font. It is the lowest of the three, so a list that
        // drops down leaves the other two fields uncovered.
        SendMessageW(openCombo, CB_SHOWDROPDOWN, TRUE, 0);
        std::vector<HWND> popups;
        AddBarAndFieldSamples(parent, font, dpi, id, popups);
        // The structure must carry its own size before the call. The list is a window of its own,
        // so its handle is needed to paste it into the picture.
        COMBOBOXINFO info{sizeof(info)};
        GetComboBoxInfo(openCombo, &info);
        HWND focusedList = AddListControls(parent, font, dpi, id, 1220);
        // Read before the samples below are built, because opening the month and the visible sheet
        // can move the focus; it is put back just before painting.
        HWND focused = GetFocus();
        // Declared after the parent, so it is destroyed first, while the picker it sends its
        // closing message to still exists.
        CLookSamples samples(parent, font, dpi, id, 700);
        std::string path = testsupport::LookPath("controls-" + std::to_string(dpi) + ".png");
        // The parent comes first because it sets the picture's size; the pop-ups follow and are
        // pasted over it.
        std::vector<HWND> windows{parent.Hwnd(), info.hwndList};
        windows.insert(windows.end(), popups.begin(), popups.end());
        for (HWND popUp : samples.PopUps())
            windows.push_back(popUp);
        samples.WithMessageBox([&](HWND box) {
            // Last in the list, so it lies on top. The handle is good just during this callback,
            // so the picture is written here and not after the call.
            windows.push_back(box);
            SetFocus(focused); // the samples above keep their focused look
            EXPECT_TRUE(WriteComposite(windows, path)) << dpi;
        });
        // The same sheet with the focus in the list view: its selection in the active colours.
        SetFocus(focusedList);
        EXPECT_TRUE(WriteComposite({parent.Hwnd()}, testsupport::LookPath("controls-lists-" + std::to_string(dpi) + ".png"))) << dpi;
        EndBarAndFieldSamples();
        std::string focusedPath = testsupport::LookPath("controls-focused-" + std::to_string(dpi) + ".png");
        EXPECT_TRUE(WriteFocusedSamples(dpi, focusedPath.c_str())) << dpi;
        SendMessageW(openCombo, CB_SHOWDROPDOWN, FALSE, 0);
        DeleteObject(font);
    }
    // Monitors and DPI are state of the whole process; resetting them keeps this test's values
    // from reaching the tests that run after it.
    SetDisplayMonitors({});
    SetScreenDpi(96, 96);
}
