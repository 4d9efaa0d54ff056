// The tree view: notification sequences of mouse and keyboard paths, selection refused by the
// parent, hit-test flags at known points, check boxes by click and Space, custom-draw colours and
// bold fonts, label editing, drags after the drag distance, deletion order and the wrapper.
#include "controls/ControlPixels.h"
#include "controls/ControlTestParent.h"
#include "controls/NotifyAnswers.h"

#include "controls/CTreeCtrl.h"
#include "controls/CustomDraw.h"
#include "controls/TreeViewStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "framework/Geometry.h"
#include "platform/base/CStringT.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
// The two ids tell the trees apart in the parent's notes when a test puts a second tree beside the
// first.
constexpr int kTree = 80, kOtherTree = 81;
constexpr DWORD kPlain = TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

// A tree 300 by 300 with Calendar (children Work and Home, closed), Contacts and Notes, plus
// helpers that click and press keys at positions asked from the control. The parent is declared
// first, so it exists before the tree is added to it and is destroyed last.
struct TreeFixture {
    CTestParent parent{500, 400};
    HWND tree;
    CTreeCtrl ctrl;
    HTREEITEM calendar, work, home, contacts, notes;
    explicit TreeFixture(DWORD style)
    {
        tree = parent.Add(WC_TREEVIEWW, u"", style, kTree, RECT{10, 10, 310, 310});
        ctrl.Attach(tree);
        calendar = ctrl.InsertItem(u"Calendar");
        work = ctrl.InsertItem(u"Work", calendar);
        home = ctrl.InsertItem(u"Home", calendar);
        contacts = ctrl.InsertItem(u"Contacts");
        notes = ctrl.InsertItem(u"Notes");
        // The focus starts on the parent, so the first click in a test brings NM_SETFOCUS. The
        // notes are cleared last, so inserting the items and moving the focus leave no trace in
        // the expected lists.
        SetFocus(parent.Hwnd());
        parent.Notes().clear();
    }
    // The wrapper gives the window back before it is destroyed itself, because the window belongs
    // to the parent.
    ~TreeFixture() { ctrl.Detach(); }
    // TRUE asks for the rectangle of the text alone, not the row. Call it for items that have a
    // row: Work and Home have none until Calendar is open, and the answer of GetItemRect is not
    // checked.
    RECT Label(HTREEITEM item) const
    {
        RECT r{};
        ctrl.GetItemRect(item, &r, TRUE);
        return r;
    }
    POINT Middle(HTREEITEM item) const
    {
        RECT r = Label(item);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(POINT p)
    {
        MouseDown(tree, p.x, p.y);
        MouseUp(tree, p.x, p.y);
    }
    void Click(HTREEITEM item) { Click(Middle(item)); }
    // Aims half an indent left of the label, which is the button's middle when nothing stands
    // between the two. With check boxes the label starts further right and this point would miss,
    // so use it on trees without them.
    void ClickButton(HTREEITEM item)
    {
        RECT label = Label(item);
        Click(POINT{label.left - int(ctrl.GetIndent()) / 2, (label.top + label.bottom) / 2});
    }
    // Counts back from the label: the scaled gap of 3, half a box and one pixel more. With a box
    // 13 wide at 96 DPI that is 10 pixels left of the text, in the middle of the box.
    POINT StateIcon(HTREEITEM item) const
    {
        RECT label = Label(item);
        return POINT{label.left - ScaleTo(3) - GetCheckBoxSize().cx / 2 - 1, (label.top + label.bottom) / 2};
    }
    // Turns a length at 96 DPI into one at the screen's DPI. MulDiv rounds to the nearest, so 3 at
    // 144 DPI becomes 4.5 and then 5.
    static int ScaleTo(int v) { return MulDiv(v, GetScreenDpiY(), 96); }
    void Key(int key) { KeyDown(tree, key); }
    // The index of the state image: 0 when the item has none, 1 for a clear box, 2 for a checked
    // one.
    UINT StateImage(HTREEITEM item) const { return STATEIMAGEMASKTOINDEX(ctrl.GetItemState(item, TVIS_STATEIMAGEMASK)); }
};

// Builds expected notes that all come from the main tree. The codes travel as UINT and are turned
// into int as the notes hold them, so the negative NM_ codes compare equal.
std::vector<Note> TreeCodes(std::initializer_list<UINT> codes)
{
    std::vector<Note> out;
    for (UINT c : codes)
        out.push_back({kTree, int(c)});
    return out;
}
} // namespace

TEST(TreeView, NotificationSequences)
{
    // Each case runs on a new tree; steps that only prepare it clear the notes before the step
    // under test. The expected selection is a function because item handles exist only once the
    // fixture is built. Order matters in these lists: when a closing item hides the selection, the
    // selection change lies between TVN_ITEMEXPANDINGW and TVN_ITEMEXPANDEDW. Arrow keys count
    // shown rows, so two presses of Down from the closed Calendar reach Notes.
    const struct { const char* name; DWORD style; std::function<void(TreeFixture&)> act; std::vector<Note> expected;
                   std::function<HTREEITEM(TreeFixture&)> selected; } cases[] = {
        {"a click selects after NM_CLICK", kPlain, [](TreeFixture& f) { f.Click(f.contacts); },
         TreeCodes({UINT(NM_SETFOCUS), UINT(NM_CLICK), TVN_SELCHANGINGW, TVN_SELCHANGEDW}), [](TreeFixture& f) { return f.contacts; }},
        {"a click on the selected item changes nothing", kPlain,
         [](TreeFixture& f) { f.ctrl.SelectItem(f.contacts); f.parent.Notes().clear(); f.Click(f.contacts); },
         TreeCodes({UINT(NM_SETFOCUS), UINT(NM_CLICK)}), [](TreeFixture& f) { return f.contacts; }},
        {"a click on the button expands at once", kPlain, [](TreeFixture& f) { f.ClickButton(f.calendar); },
         TreeCodes({UINT(NM_SETFOCUS), TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}), [](TreeFixture&) { return HTREEITEM(); }},
        {"TVM_SELECTITEM notifies", kPlain, [](TreeFixture& f) { f.ctrl.SelectItem(f.notes); },
         TreeCodes({TVN_SELCHANGINGW, TVN_SELCHANGEDW}), [](TreeFixture& f) { return f.notes; }},
        {"TVM_EXPAND notifies until the item was expanded once", kPlain,
         [](TreeFixture& f) { f.ctrl.Expand(f.calendar, TVE_EXPAND); f.ctrl.Expand(f.calendar, TVE_COLLAPSE); f.ctrl.Expand(f.calendar, TVE_EXPAND); },
         TreeCodes({TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}), [](TreeFixture&) { return HTREEITEM(); }},
        {"arrows move the selection", kPlain,
         [](TreeFixture& f) { f.ctrl.SelectItem(f.calendar); f.parent.Notes().clear(); f.Key(VK_DOWN); f.Key(VK_DOWN); },
         TreeCodes({TVN_KEYDOWN, TVN_SELCHANGINGW, TVN_SELCHANGEDW, TVN_KEYDOWN, TVN_SELCHANGINGW, TVN_SELCHANGEDW}),
         [](TreeFixture& f) { return f.notes; }},
        {"Right expands, Right again goes to the first child", kPlain,
         [](TreeFixture& f) { f.ctrl.SelectItem(f.calendar); f.parent.Notes().clear(); f.Key(VK_RIGHT); f.Key(VK_RIGHT); },
         TreeCodes({TVN_KEYDOWN, TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW, TVN_KEYDOWN, TVN_SELCHANGINGW, TVN_SELCHANGEDW}),
         [](TreeFixture& f) { return f.work; }},
        {"collapsing over the selection moves it to the collapsed item", kPlain,
         [](TreeFixture& f) { f.ctrl.SelectItem(f.home); f.parent.Notes().clear(); f.ClickButton(f.calendar); },
         TreeCodes({UINT(NM_SETFOCUS), TVN_ITEMEXPANDINGW, TVN_SELCHANGINGW, TVN_SELCHANGEDW, TVN_ITEMEXPANDEDW}),
         [](TreeFixture& f) { return f.calendar; }},
        {"a double click toggles the item", kPlain, [](TreeFixture& f) { POINT p = f.Middle(f.calendar); DoubleClick(f.tree, p.x, p.y); },
         TreeCodes({UINT(NM_SETFOCUS), UINT(NM_CLICK), TVN_SELCHANGINGW, TVN_SELCHANGEDW, UINT(NM_DBLCLK), TVN_ITEMEXPANDINGW,
                    TVN_ITEMEXPANDEDW}),
         [](TreeFixture& f) { return f.calendar; }},
        {"Enter", kPlain, [](TreeFixture& f) { f.Key(VK_RETURN); }, TreeCodes({TVN_KEYDOWN, UINT(NM_RETURN)}),
         [](TreeFixture&) { return HTREEITEM(); }},
        {"deleting tells every item, children first", kPlain,
         [](TreeFixture& f) { f.ctrl.Expand(f.calendar, TVE_EXPAND); f.parent.Notes().clear(); f.ctrl.DeleteItem(f.calendar); },
         TreeCodes({TVN_DELETEITEMW, TVN_DELETEITEMW, TVN_DELETEITEMW}), [](TreeFixture&) { return HTREEITEM(); }},
        {"deleting the selection selects the next sibling", kPlain,
         [](TreeFixture& f) { f.ctrl.SelectItem(f.contacts); f.parent.Notes().clear(); f.ctrl.DeleteItem(f.contacts); },
         TreeCodes({TVN_SELCHANGINGW, TVN_SELCHANGEDW, TVN_DELETEITEMW}), [](TreeFixture& f) { return f.notes; }},
    };
    for (const auto& c : cases) {
        TreeFixture f(c.style);
        c.act(f);
        EXPECT_EQ(Describe(f.parent.Notes()), Describe(c.expected)) << c.name;
        EXPECT_EQ(f.ctrl.GetSelectedItem(), c.selected(f)) << c.name;
    }
}

TEST(TreeView, TheParentRefusesSelectionAndExpansion)
{
    TreeFixture f(kPlain);
    // Answering 1 to the two notifications that announce a change forbids it. The notes are still
    // recorded, so the list below ends each attempt at its announcement, without TVN_SELCHANGEDW
    // or TVN_ITEMEXPANDEDW.
    CNotifyAnswers answers(f.parent.Hwnd(), [](NMHDR* h) {
        return h->code == TVN_SELCHANGINGW || h->code == TVN_ITEMEXPANDINGW ? LRESULT(1) : LRESULT(0);
    });
    f.Click(f.contacts);
    f.ClickButton(f.calendar);
    EXPECT_EQ(Describe(f.parent.Notes()),
              Describe(TreeCodes({UINT(NM_SETFOCUS), UINT(NM_CLICK), TVN_SELCHANGINGW, TVN_ITEMEXPANDINGW})));
    EXPECT_EQ(f.ctrl.GetSelectedItem(), nullptr);
    EXPECT_EQ(f.ctrl.GetItemState(f.calendar, TVIS_EXPANDED), 0u);
}

TEST(TreeView, TheSelectionNotificationsCarryTheItemsAndHowTheChangeCame)
{
    TreeFixture f(kPlain);
    f.ctrl.SetItemData(f.notes, 77);
    // Each entry holds the code, the old item, the new item, how the change came and the new
    // item's data.
    std::vector<std::tuple<UINT, HTREEITEM, HTREEITEM, UINT, LPARAM>> seen;
    CNotifyAnswers answers(f.parent.Hwnd(), [&seen](NMHDR* h) {
        if (h->code == TVN_SELCHANGEDW) {
            auto* n = reinterpret_cast<NMTREEVIEWW*>(h);
            seen.emplace_back(h->code, n->itemOld.hItem, n->itemNew.hItem, n->action, n->itemNew.lParam);
        }
        return LRESULT(0);
    });
    f.Click(f.contacts);
    f.Key(VK_DOWN);
    f.ctrl.SelectItem(f.calendar);
    using T = std::tuple<UINT, HTREEITEM, HTREEITEM, UINT, LPARAM>;
    // The old item of each change is the new one of the change before, starting from null. Only
    // Notes was given data, so 77 appears once, and the action names mouse, keyboard or a plain
    // call.
    const std::vector<T> expected = {T{TVN_SELCHANGEDW, nullptr, f.contacts, TVC_BYMOUSE, 0},
                                     T{TVN_SELCHANGEDW, f.contacts, f.notes, TVC_BYKEYBOARD, 77},
                                     T{TVN_SELCHANGEDW, f.notes, f.calendar, TVC_UNKNOWN, 0}};
    EXPECT_EQ(seen, expected);
}

TEST(TreeView, HitTestFlagsAtKnownPoints)
{
    TreeFixture f(kPlain | TVS_CHECKBOXES);
    f.ctrl.Expand(f.calendar, TVE_EXPAND);
    // From left to right a row holds one indent per level, the check box, the gap and the text.
    // Calendar is at the first level, so its box starts at one indent; Work is a level deeper and
    // its box starts at two. The points in the table are built from these sums, so they hold at
    // any DPI.
    int indent = int(f.ctrl.GetIndent());
    int height = f.ctrl.GetItemHeight();
    int box = GetCheckBoxSize().cx;
    int gap = TreeFixture::ScaleTo(3);
    int y0 = height / 2, y1 = height + height / 2; // rows of Calendar and Work
    int text0 = indent + box + gap;                // where Calendar's label starts
    RECT label = f.Label(f.calendar);
    // Confirms the sum for the label's start before the table relies on it.
    ASSERT_EQ(label.left, text0);
    // Five rows are shown, so height * 5 + 3 is just below the last one but still in the window
    // and gives TVHT_NOWHERE. The coordinates -5, -3 and 400 lie outside the 300 by 300 window and
    // give the side they are on.
    const struct { POINT p; UINT flags; HTREEITEM item; } cases[] = {
        {{indent / 2, y0}, TVHT_ONITEMBUTTON, f.calendar},
        {{indent + 2, y0}, TVHT_ONITEMSTATEICON, f.calendar},
        {{text0 + 4, y0}, TVHT_ONITEMLABEL, f.calendar},
        {{label.right + 10, y0}, TVHT_ONITEMRIGHT, f.calendar},
        {{indent / 2, y1}, TVHT_ONITEMINDENT, f.work},
        {{indent + indent / 2, y1}, TVHT_ONITEMINDENT, f.work}, // Work has no children: no button
        {{2 * indent + 2, y1}, TVHT_ONITEMSTATEICON, f.work},
        {{20, height * 5 + 3}, TVHT_NOWHERE, nullptr},
        {{20, -5}, TVHT_ABOVE, nullptr},
        {{20, 400}, TVHT_BELOW, nullptr},
        {{-3, 20}, TVHT_TOLEFT, nullptr},
        {{400, 20}, TVHT_TORIGHT, nullptr},
    };
    for (const auto& c : cases) {
        UINT flags = 0;
        HTREEITEM item = f.ctrl.HitTest(c.p, &flags);
        EXPECT_EQ(flags, c.flags) << c.p.x << "," << c.p.y;
        EXPECT_EQ(item, c.item) << c.p.x << "," << c.p.y;
    }
}

TEST(TreeView, CheckBoxesToggleByClickAndSpace)
{
    TreeFixture f(kPlain | TVS_CHECKBOXES);
    EXPECT_EQ(f.StateImage(f.contacts), 1u) << "new items start clear";
    // The box goes from 1 to 2 and back to 1. A click on it sends NM_CLICK but leaves the
    // selection alone.
    f.Click(f.StateIcon(f.contacts));
    EXPECT_EQ(f.StateImage(f.contacts), 2u);
    EXPECT_EQ(Describe(f.parent.Notes()), Describe(TreeCodes({UINT(NM_SETFOCUS), UINT(NM_CLICK)}))) << "the box is no selection";
    EXPECT_EQ(f.ctrl.GetSelectedItem(), nullptr);
    f.Click(f.StateIcon(f.contacts));
    EXPECT_EQ(f.StateImage(f.contacts), 1u);
    f.ctrl.SelectItem(f.notes);
    // Space acts on the selected item, so Notes has to be selected first.
    f.Key(VK_SPACE);
    EXPECT_EQ(f.StateImage(f.notes), 2u);
    EXPECT_TRUE(f.ctrl.GetCheck(f.notes));
    f.Key(VK_SPACE);
    EXPECT_FALSE(f.ctrl.GetCheck(f.notes));
    // Home lies inside the closed Calendar: a check can be set on an item that has no row.
    f.ctrl.SetCheck(f.home);
    EXPECT_EQ(f.StateImage(f.home), 2u);

    TreeFixture plain(kPlain);
    plain.ctrl.SelectItem(plain.notes);
    plain.Key(VK_SPACE);
    EXPECT_EQ(plain.StateImage(plain.notes), 0u) << "without TVS_CHECKBOXES Space toggles nothing";
}

TEST(TreeView, ANotificationAnswerStopsTheClick)
{
    TreeFixture f(kPlain | TVS_CHECKBOXES);
    // A nonzero answer to NM_CLICK ends the tree's own handling, so the click on the box checks
    // nothing and the click on the label selects nothing.
    CNotifyAnswers answers(f.parent.Hwnd(), [](NMHDR* h) { return h->code == UINT(NM_CLICK) ? LRESULT(1) : LRESULT(0); });
    f.Click(f.StateIcon(f.contacts));
    f.Click(f.notes);
    EXPECT_EQ(f.StateImage(f.contacts), 1u);
    EXPECT_EQ(f.ctrl.GetSelectedItem(), nullptr);
}

TEST(TreeView, DragBeginsAfterTheDragDistance)
{
    // dx and dy are not pixels but choices, turned into pixels in the loop: 0 is no move,
    // SM_CXDRAG a move of exactly the drag distance, any other value one pixel more. If the
    // distance is 4, a move of 4 stays a click and a move of 5 starts a drag.
    const struct { const char* name; DWORD style; int dx, dy; std::vector<Note> expected; } cases[] = {
        {"within the distance it stays a click", kPlain, SM_CXDRAG, 0,
         TreeCodes({UINT(NM_SETFOCUS), UINT(NM_CLICK), TVN_SELCHANGINGW, TVN_SELCHANGEDW})},
        {"beyond it across", kPlain, 1, 0, TreeCodes({UINT(NM_SETFOCUS), TVN_BEGINDRAGW})},
        {"beyond it down", kPlain, 0, 1, TreeCodes({UINT(NM_SETFOCUS), TVN_BEGINDRAGW})},
        {"drag and drop disabled", kPlain | TVS_DISABLEDRAGDROP, 1, 0, TreeCodes({UINT(NM_SETFOCUS)})},
    };
    for (const auto& c : cases) {
        TreeFixture f(c.style);
        POINT p = f.Middle(f.contacts);
        POINT dragged{};
        CNotifyAnswers answers(f.parent.Hwnd(), [&dragged](NMHDR* h) {
            if (h->code == TVN_BEGINDRAGW)
                dragged = reinterpret_cast<NMTREEVIEWW*>(h)->ptDrag;
            return LRESULT(0);
        });
        // The distance metric is the drag rectangle's half width; a move of exactly it stays inside.
        int dx = c.dx == SM_CXDRAG ? GetSystemMetrics(SM_CXDRAG) : c.dx ? GetSystemMetrics(SM_CXDRAG) + 1 : 0;
        int dy = c.dy ? GetSystemMetrics(SM_CYDRAG) + 1 : 0;
        // Press, move and release on one item. NM_CLICK can be decided only after the press has
        // turned out not to be a drag, so a drag sends no NM_CLICK and leaves the selection as it
        // was.
        MouseDown(f.tree, p.x, p.y);
        MouseMove(f.tree, p.x + dx, p.y + dy);
        MouseUp(f.tree, p.x + dx, p.y + dy);
        EXPECT_EQ(Describe(f.parent.Notes()), Describe(c.expected)) << c.name;
        // Two notes in a plain tree mean one of the two drag cases: the click leaves four and the
        // tree with dragging disabled one. ptDrag must be the point of the press, not the point
        // where the distance was passed.
        if (f.parent.Notes().size() == 2 && c.style == kPlain)
            EXPECT_EQ(dragged.x, p.x) << c.name << ": the drag starts where the press was";
        // However the press ended, the tree must have given the mouse capture back, or later mouse
        // input would still go to it.
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
    }
}

TEST(TreeView, LabelEditingKeepsOnEnterAndGivesNullOnEscape)
{
    // An answer of 1 to TVN_ENDLABELEDITW accepts the new text and 0 refuses it. After Escape the
    // text pointer is null, and the old label stays although the parent answers 1.
    const struct { const char* name; int key; LRESULT answer; bool expectNull; const char16_t* result; } cases[] = {
        {"Enter, accepted", VK_RETURN, 1, false, u"Projects"},
        {"Enter, refused by the parent", VK_RETURN, 0, false, u"Contacts"},
        {"Escape", VK_ESCAPE, 1, true, u"Contacts"},
    };
    for (const auto& c : cases) {
        TreeFixture f(kPlain | TVS_EDITLABELS);
        bool sawNull = false;
        std::u16string begun;
        LRESULT answer = c.answer;
        CNotifyAnswers answers(f.parent.Hwnd(), [&](NMHDR* h) {
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(h);
            if (h->code == TVN_BEGINLABELEDITW)
                begun = info->item.pszText;
            if (h->code == TVN_ENDLABELEDITW) {
                sawNull = info->item.pszText == nullptr;
                return answer;
            }
            return LRESULT(0);
        });
        // EditLabel selects the item, asks the parent with TVN_BEGINLABELEDITW, then creates the
        // edit window with the focus in it and returns it.
        HWND edit = f.ctrl.EditLabel(f.contacts);
        ASSERT_NE(edit, nullptr) << c.name;
        EXPECT_EQ(f.ctrl.GetEditControl(), edit);
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_EQ(begun, u"Contacts");
        SetWindowTextW(edit, u"Projects");
        // The key goes to the edit window, not to the tree. When it returns, editing is over: the
        // edit window is gone and the focus is back on the tree.
        KeyDown(edit, c.key);
        EXPECT_EQ(sawNull, c.expectNull) << c.name;
        EXPECT_EQ(std::u16string(f.ctrl.GetItemText(f.contacts).GetString()), c.result) << c.name;
        EXPECT_FALSE(IsWindow(edit)) << c.name;
        EXPECT_EQ(f.ctrl.GetEditControl(), nullptr) << c.name;
        EXPECT_EQ(GetFocus(), f.tree) << c.name;
        // NM_SETFOCUS comes last and only once, because the focus went from the parent straight to
        // the edit window and reached the tree only when editing ended.
        const std::vector<Note> expected = TreeCodes({TVN_SELCHANGINGW, TVN_SELCHANGEDW, TVN_BEGINLABELEDITW, TVN_ENDLABELEDITW,
                                                      UINT(NM_SETFOCUS)});
        EXPECT_EQ(Describe(f.parent.Notes()), Describe(expected)) << c.name;
    }
}

TEST(TreeView, LabelEditingEndsKeepingTheTextWhenTheFocusLeaves)
{
    TreeFixture f(kPlain | TVS_EDITLABELS);
    HWND other = f.parent.Add(WC_TREEVIEWW, u"", kPlain, kOtherTree, RECT{320, 10, 480, 200});
    CNotifyAnswers answers(f.parent.Hwnd(), [](NMHDR* h) { return h->code == TVN_ENDLABELEDITW ? LRESULT(1) : LRESULT(0); });
    HWND edit = f.ctrl.EditLabel(f.notes);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, u"Journal");
    // Taking the focus away ends the editing as Enter does: the parent is asked and the new text
    // kept. The focus must then stay where it was put and not be drawn back to the tree.
    SetFocus(other);
    EXPECT_EQ(std::u16string(f.ctrl.GetItemText(f.notes).GetString()), u"Journal");
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(GetFocus(), other);
}

TEST(TreeView, BeginLabelEditCanBeRefused)
{
    TreeFixture f(kPlain | TVS_EDITLABELS);
    // Here 1 means no: a nonzero answer to TVN_BEGINLABELEDITW stops the editing before an edit
    // window exists, the opposite of TVN_ENDLABELEDITW, where 1 accepts.
    CNotifyAnswers answers(f.parent.Hwnd(), [](NMHDR* h) { return h->code == TVN_BEGINLABELEDITW ? LRESULT(1) : LRESULT(0); });
    EXPECT_EQ(f.ctrl.EditLabel(f.notes), nullptr);
    EXPECT_EQ(f.ctrl.GetEditControl(), nullptr);
}

TEST(TreeView, CustomDrawColoursAndBoldFonts)
{
    TreeFixture f(kPlain);
    f.ctrl.SetItemState(f.notes, TVIS_BOLD, TVIS_BOLD);
    // A second item with the same text, so the two labels differ only in the weight of the font
    // and their widths and ink can be compared.
    HTREEITEM plainNotes = f.ctrl.InsertItem(u"Notes");
    std::vector<DWORD> stages;
    HTREEITEM painted = f.contacts, skipped = f.calendar;
    CNotifyAnswers answers(f.parent.Hwnd(), [&](NMHDR* h) {
        if (h->code != UINT(NM_CUSTOMDRAW))
            return LRESULT(0);
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
        stages.push_back(cd->nmcd.dwDrawStage);
        // The tree sends the stages for single items only when the answer to CDDS_PREPAINT asks
        // for them, and the closing CDDS_POSTPAINT likewise.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
            return CDRF_DODEFAULT;
        auto item = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
        if (item == painted) {
            // COLORREF values written into the structure are used for this item's text and its
            // background, though the answer is still CDRF_DODEFAULT.
            cd->clrText = RGB(0, 0, 255);
            cd->clrTextBk = RGB(255, 0, 0);
        }
        return item == skipped ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    });
    RepaintNow(f.tree);
    // Four rows are shown: the closed Calendar, Contacts and the two items named Notes. The
    // skipped one still gets its pre-paint, since that is where the skipping is decided.
    const std::vector<DWORD> expected = {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT,
                                         CDDS_POSTPAINT};
    EXPECT_EQ(stages, expected) << "one pre-paint per shown item, then the post-paint asked for";
    RECT contacts = f.Label(f.contacts);
    // One pixel inside the label's corner no glyph is expected, so the background colour shows
    // there.
    EXPECT_EQ(ControlPixel(f.tree, contacts.left + 1, contacts.top + 1), RGB(255, 0, 0));
    auto pixels = ControlPixels(f.tree, contacts);
    // The edges of letters are blended with the red behind them, so the count takes pixels that
    // are clearly blue rather than the exact colour.
    auto blue = std::count_if(pixels.begin(), pixels.end(), [](COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 90 && GetGValue(c) < 90; });
    EXPECT_GT(blue, 10) << "the text in the colour given";
    RECT calendar = f.Label(f.calendar);
    RECT row{0, calendar.top, 300, calendar.bottom};
    // The whole row from x = 0 is compared, so the button and the lines of the skipped item must
    // be missing too, not just its text.
    EXPECT_EQ(CountColor(f.tree, row, GetSysColor(COLOR_WINDOW)), RectWidth(row) * RectHeight(row)) << "a skipped item is not drawn";
    RECT bold = f.Label(f.notes), plain = f.Label(plainNotes);
    EXPECT_GT(RectWidth(bold), RectWidth(plain)) << "TVIS_BOLD draws in the bold font";
    // Ink is the area of the label less the pixels that still have the window colour.
    int inkBold = RectWidth(bold) * RectHeight(bold) - CountColor(f.tree, bold, GetSysColor(COLOR_WINDOW));
    int inkPlain = RectWidth(plain) * RectHeight(plain) - CountColor(f.tree, plain, GetSysColor(COLOR_WINDOW));
    EXPECT_GT(inkBold, inkPlain);
}

TEST(TreeView, CustomDrawNewFontIsUsedForTheItem)
{
    TreeFixture f(kPlain);
    HFONT big = CreateFontW(-28, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
    HTREEITEM chosen = f.notes;
    CNotifyAnswers answers(f.parent.Hwnd(), [&](NMHDR* h) {
        if (h->code != UINT(NM_CUSTOMDRAW))
            return LRESULT(0);
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec) == chosen) {
            // The font is chosen by selecting it into the item's device context; CDRF_NEWFONT
            // tells the tree that this was done.
            SelectObject(cd->nmcd.hdc, big);
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    });
    RepaintNow(f.tree);
    RECT notes = f.Label(f.notes);
    // The label's rectangle need not fit the larger font, so both rows are counted over the same
    // 200 pixels from the start of the text. Contacts has eight letters against five in Notes, yet
    // must show less ink.
    RECT wide{notes.left, notes.top, notes.left + 200, notes.bottom};
    RECT contacts = f.Label(f.contacts);
    RECT same{contacts.left, contacts.top, contacts.left + 200, contacts.bottom};
    int inkNotes = RectWidth(wide) * RectHeight(wide) - CountColor(f.tree, wide, GetSysColor(COLOR_WINDOW));
    int inkContacts = RectWidth(same) * RectHeight(same) - CountColor(f.tree, same, GetSysColor(COLOR_WINDOW));
    EXPECT_GT(inkNotes, inkContacts) << "the larger font's glyphs cover more of the row";
    DeleteObject(big);
}

TEST(TreeView, ItemsNavigateSortAndRefuseStaleHandles)
{
    TreeFixture f(kPlain);
    EXPECT_EQ(f.ctrl.GetCount(), 5u);
    EXPECT_EQ(f.ctrl.GetRootItem(), f.calendar);
    EXPECT_EQ(f.ctrl.GetChildItem(f.calendar), f.work);
    EXPECT_EQ(f.ctrl.GetNextSiblingItem(f.work), f.home);
    EXPECT_EQ(f.ctrl.GetParentItem(f.home), f.calendar);
    EXPECT_EQ(f.ctrl.GetParentItem(f.calendar), nullptr);
    EXPECT_TRUE(f.ctrl.ItemHasChildren(f.calendar));
    EXPECT_FALSE(f.ctrl.ItemHasChildren(f.notes));
    EXPECT_EQ(f.ctrl.GetNextVisibleItem(f.calendar), f.contacts) << "collapsed children are not shown";
    f.ctrl.EnsureVisible(f.home);
    EXPECT_EQ(f.ctrl.GetNextVisibleItem(f.calendar), f.work) << "EnsureVisible expands the parents";
    // TVI_SORT puts Diary among the top items by name, between Contacts and Notes.
    HTREEITEM sorted = f.ctrl.InsertItem(u"Diary", TVI_ROOT, TVI_SORT);
    EXPECT_EQ(f.ctrl.GetNextSiblingItem(f.contacts), sorted);
    f.ctrl.SortChildren(f.calendar);
    EXPECT_EQ(f.ctrl.GetChildItem(f.calendar), f.home);
    // Returns the difference the other way round, so larger data comes first. The null parent
    // stands for the top level, where Notes has 9, Contacts 5 and the others 0.
    TVSORTCB byData{nullptr, [](LPARAM a, LPARAM b, LPARAM) { return int(b - a); }, 0};
    f.ctrl.SetItemData(f.notes, 9);
    f.ctrl.SetItemData(f.contacts, 5);
    EXPECT_TRUE(f.ctrl.SortChildrenCB(&byData));
    EXPECT_EQ(f.ctrl.GetRootItem(), f.notes) << "the largest data first";
    // The handle is kept after its item is deleted. Reading, selecting and deleting through it
    // must all fail without touching another item, so the count stays at 5: the first five, plus
    // Diary, less Work.
    HTREEITEM gone = f.work;
    f.ctrl.DeleteItem(gone);
    EXPECT_EQ(f.ctrl.GetItemText(gone), CString()) << "a deleted item's handle is refused";
    EXPECT_FALSE(f.ctrl.SelectItem(gone));
    EXPECT_FALSE(f.ctrl.DeleteItem(gone));
    EXPECT_EQ(f.ctrl.GetCount(), 5u);
    f.ctrl.DeleteAllItems();
    EXPECT_EQ(f.ctrl.GetCount(), 0u);
    EXPECT_EQ(f.ctrl.GetRootItem(), nullptr);
}

// A tree being filled sets a check or data item by item: each set repaints that item's row alone
// (nothing for an item inside a closed one) and leaves the bar as it is; opening an item by its state
// changes the rows and the bar at once.
TEST(TreeView, ASetOfOneItemRepaintsOnlyItsRow)
{
    TreeFixture f(kPlain | TVS_CHECKBOXES);
    // Paints what is pending, so the update rectangle is empty and the next one read belongs to
    // the next change alone. The same call after each step serves the same end.
    UpdateWindow(f.tree);
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(f.tree, &pending, FALSE));

    f.ctrl.SetCheck(f.contacts, TRUE);
    RECT row{};
    ASSERT_TRUE(f.ctrl.GetItemRect(f.contacts, &row, FALSE));
    // FALSE in GetUpdateRect only reads the region and erases nothing. The item's rectangle was
    // asked with FALSE as well, which gives the full row and not just the text.
    ASSERT_TRUE(GetUpdateRect(f.tree, &pending, FALSE));
    EXPECT_EQ(CRect(pending), CRect(row)) << "only the checked item's row";
    UpdateWindow(f.tree);

    f.ctrl.SetItemData(f.notes, 42);
    ASSERT_TRUE(f.ctrl.GetItemRect(f.notes, &row, FALSE));
    ASSERT_TRUE(GetUpdateRect(f.tree, &pending, FALSE));
    EXPECT_EQ(CRect(pending), CRect(row));
    UpdateWindow(f.tree);

    // Work has no row while Calendar is closed, so nothing is to be painted, but the check itself
    // must be kept.
    f.ctrl.SetCheck(f.work, TRUE);
    EXPECT_FALSE(GetUpdateRect(f.tree, &pending, FALSE)) << "the item lies inside a closed one";
    EXPECT_TRUE(f.ctrl.GetCheck(f.work));

    // Rows many enough for a bar: opening by the state shows the children and moves the bar's range.
    for (int i = 0; i < 30; ++i)
        f.ctrl.InsertItem(u"Folder", f.calendar);
    UpdateWindow(f.tree);
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(f.tree, SB_VERT, &info);
    // nMax is the index of the last row. The 30 new folders lie inside the closed Calendar and do
    // not count.
    EXPECT_EQ(info.nMax, 2) << "three rows while the calendar is closed";
    f.ctrl.SetItemState(f.calendar, TVIS_EXPANDED, TVIS_EXPANDED);
    EXPECT_EQ(f.ctrl.GetNextVisibleItem(f.calendar), f.work);
    GetScrollInfo(f.tree, SB_VERT, &info);
    // Three top items, Work, Home and 30 folders make 35 rows, numbered 0 to 34.
    EXPECT_EQ(info.nMax, 34);
    EXPECT_TRUE(GetWindowLongPtrW(f.tree, GWL_STYLE) & WS_VSCROLL);
}

// Insertion by name finds its place whether the names come in order or not: the siblings stay in the
// platform's collation order (case ignored).
TEST(TreeView, SortedInsertionPlacesNamesInOrderAndOutOfOrder)
{
    TreeFixture f(kPlain);
    f.ctrl.DeleteAllItems();
    // Reads the top level from first to last by following the next sibling, so it shows the order
    // the tree really holds.
    auto names = [&] {
        std::vector<std::u16string> shown;
        for (HTREEITEM item = f.ctrl.GetRootItem(); item; item = f.ctrl.GetNextSiblingItem(item))
            shown.push_back(std::u16string(f.ctrl.GetItemText(item).GetString()));
        return shown;
    };
    // Compares neighbours only, which is enough for the whole list. Names that collate as equal
    // may stand in either order, as alpha and Alpha do here.
    auto sorted = [](const std::vector<std::u16string>& shown) {
        for (size_t i = 1; i < shown.size(); ++i)
            if (platform::Collate(shown[i - 1], shown[i], true) > 0)
                return false;
        return true;
    };
    for (const char16_t* name : {u"alpha", u"Beta", u"delta", u"Gamma", u"charlie", u"Alpha", u"epsilon"})
        f.ctrl.InsertItem(name, TVI_ROOT, TVI_SORT);
    EXPECT_TRUE(sorted(names()));
    // Order alone would also hold if a name had been lost or a second alpha dropped, so the number
    // is checked as well.
    EXPECT_EQ(names().size(), 7u);
    // Names given in order: each goes last.
    f.ctrl.DeleteAllItems();
    std::vector<std::u16string> given{u"a1", u"a2", u"b", u"c", u"d"};
    for (const auto& name : given)
        f.ctrl.InsertItem(name.c_str(), TVI_ROOT, TVI_SORT);
    EXPECT_EQ(names(), given);
    HTREEITEM between = f.ctrl.InsertItem(u"bb", TVI_ROOT, TVI_SORT);
    // The list is now a1, a2, b, bb, c, d. The item before bb must be the third from the root,
    // which is b.
    EXPECT_EQ(f.ctrl.GetPrevSiblingItem(between), f.ctrl.GetNextSiblingItem(f.ctrl.GetNextSiblingItem(f.ctrl.GetRootItem())));
    EXPECT_TRUE(sorted(names()));
}

TEST(TreeView, ItemHeightFollowsTheFontAndTheImagesAndRoundsToEven)
{
    TreeFixture f(kPlain | TVS_CHECKBOXES);
    int automatic = f.ctrl.GetItemHeight();
    EXPECT_EQ(automatic % 2, 0);
    EXPECT_GE(automatic, GetCheckBoxSize().cy);
    // SetItemHeight returns the height used until now. The 31 asked for becomes 30, since heights
    // are kept even.
    EXPECT_EQ(f.ctrl.SetItemHeight(31), automatic);
    EXPECT_EQ(f.ctrl.GetItemHeight(), 30) << "odd heights round down";
    f.ctrl.SetItemHeight(-1);
    EXPECT_EQ(f.ctrl.GetItemHeight(), automatic) << "-1 gives back the height of the font and images";
    HIMAGELIST images = ImageList_Create(16, 40, ILC_COLOR32, 1, 1);
    f.ctrl.SetImageList(images, TVSIL_NORMAL);
    // With the height on automatic again, images 40 high must make the rows at least as high.
    EXPECT_GE(f.ctrl.GetItemHeight(), 40);
    EXPECT_EQ(f.ctrl.GetImageList(TVSIL_NORMAL), images);
    // The list is taken from the tree before it is destroyed; the test made it and has to free it.
    f.ctrl.SetImageList(nullptr, TVSIL_NORMAL);
    ImageList_Destroy(images);
}

TEST(TreeView, ScrollsThroughTheWindowsOwnBar)
{
    CTestParent parent(500, 400);
    // Only 100 pixels high, so 30 rows cannot fit and the bar is needed.
    HWND tree = parent.Add(WC_TREEVIEWW, u"", kPlain, kTree, RECT{10, 10, 210, 110});
    CTreeCtrl ctrl;
    ctrl.Attach(tree);
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 30; ++i)
        items.push_back(ctrl.InsertItem((u"Folder " + std::u16string(1, char16_t(u'A' + i % 26))).c_str()));
    UpdateWindow(tree);
    EXPECT_TRUE(GetWindowLongPtrW(tree, GWL_STYLE) & WS_VSCROLL) << "the bar shows while the rows do not fit";
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &info));
    int page = int(ctrl.GetVisibleCount());
    // The bar counts rows, not pixels: positions run from 0 to 29 and the page is the number of
    // rows in view.
    EXPECT_EQ(info.nMax, 29);
    EXPECT_EQ(int(info.nPage), page);
    SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(ctrl.GetFirstVisibleItem(), items[2]);
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 2);
    SendMessageW(tree, WM_VSCROLL, SB_BOTTOM, 0);
    // At the bottom the last page is filled, so the first shown row is 30 less the page. With five
    // rows in view that is items[25].
    EXPECT_EQ(ctrl.GetFirstVisibleItem(), items[size_t(30 - page)]);
    ctrl.SelectItem(items[0]);
    EXPECT_EQ(ctrl.GetFirstVisibleItem(), items[0]) << "the selection is scrolled into view";
    // A negative delta scrolls down. The selection of the first item has just brought the position
    // back to 0, so one notch ends at 3.
    SendMessageW(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 3) << "a wheel notch is three rows";
    ctrl.DeleteAllItems();
    UpdateWindow(tree);
    EXPECT_FALSE(GetWindowLongPtrW(tree, GWL_STYLE) & WS_VSCROLL) << "and hides when everything fits";
    ctrl.Detach();
}

TEST(TreeView, HasItsOwnTooltipWindowUnlessAskedNotTo)
{
    TreeFixture f(kPlain);
    HWND tips = f.ctrl.GetToolTips();
    ASSERT_NE(tips, nullptr);
    char16_t name[64] = {};
    GetClassNameW(tips, name, 64);
    EXPECT_EQ(std::u16string(name), u"tooltips_class32");
    EXPECT_FALSE(IsWindowVisible(tips));
    TreeFixture quiet(kPlain | TVS_NOTOOLTIPS);
    EXPECT_EQ(quiet.ctrl.GetToolTips(), nullptr);
    // The tooltip is the tree's own window, so it has to disappear with the tree. The fixture's
    // destructor still runs after this and only detaches the wrapper.
    DestroyWindow(f.tree);
    EXPECT_FALSE(IsWindow(tips)) << "the tree's tooltip goes with it";
}
