// The edit field: typing UTF-16 text with a surrogate pair, selecting by graphemes, the clipboard and
// undo, the limit, the notification rules, ES_NUMBER and read-only fields, multi-line wrapping and
// scrolling.
#include "controls/ControlTestParent.h"

#include "controls/CEditText.h"
#include "controls/EditControl.h"
#include "platform/window/DataObject.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace controlstest;

namespace {
// Notifications carry this control id, so the expected lists are built from it; a second field in
// the same parent takes kId + 1.
constexpr int kId = 40;

// Offsets count UTF-16 units, not characters, and EM_GETSEL reports the lower end first. A
// selection made backwards therefore looks the same as one made forwards, and the pair doesn't
// tell which end holds the caret.
std::pair<int, int> Selection(HWND edit)
{
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {int(start), int(end)};
}

// Returns an empty string when the clipboard has no Unicode text. The memory handle stays the
// clipboard's property, so it is unlocked but not freed, and the text is copied out before
// CloseClipboard, after which the handle must not be used.
std::u16string Clipboard()
{
    std::u16string text;
    OpenClipboard(nullptr);
    HANDLE memory = GetClipboardData(CF_UNICODETEXT);
    if (memory) {
        text = static_cast<const char16_t*>(GlobalLock(memory));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
}

// One change of the text is expected as the pair EN_UPDATE, EN_CHANGE in that order, so Changes(2)
// is a list of four notes.
std::vector<Note> Changes(int count)
{
    std::vector<Note> notes;
    for (int i = 0; i < count; ++i) {
        notes.push_back({kId, EN_UPDATE});
        notes.push_back({kId, EN_CHANGE});
    }
    return notes;
}
} // namespace

TEST(Edit, TypedTextSelectedCutPastedAndUndone)
{
    CTestParent parent;
    HWND edit = parent.Add(WC_EDITW, u"", ES_AUTOHSCROLL | WS_BORDER, kId, RECT{10, 10, 250, 34});
    SetFocus(edit);
    // Taking the focus notifies too; dropping those notes leaves just the ones that come from
    // typing.
    parent.Notes().clear();
    // Eight characters of one UTF-16 unit and an emoji of two: 10 units but 9 characters. That is
    // why nine changes are expected below while the caret ends at 10.
    const std::u16string typed = u"Grüße ж 😀";
    Type(edit, typed);
    EXPECT_EQ(TextOf(edit), typed);
    EXPECT_EQ(Describe(parent.Notes()), Describe(Changes(9))) << "one change a character, none for a lone high surrogate";
    EXPECT_EQ(Selection(edit), std::make_pair(10, 10));

    // The caret goes from 10 to 8 in one step, since position 9 lies between the two halves of the
    // emoji.
    KeyWith(edit, VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(Selection(edit), std::make_pair(8, 10)) << "the emoji is selected whole";
    parent.Notes().clear();
    SendMessageW(edit, WM_CUT, 0, 0);
    EXPECT_EQ(Clipboard(), u"😀");
    EXPECT_EQ(TextOf(edit), u"Grüße ж ");
    // Pasting at the start rather than where the cut was made gives a text that differs from the
    // one before the cut, so a paste that did nothing can't pass.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), u"😀Grüße ж ");
    EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
    // The cut and the paste count as one change each, although both move two units.
    EXPECT_EQ(Describe(parent.Notes()), Describe(Changes(2)));

    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    // The first undo takes back the paste, the second takes back the first undo. The cut is not
    // reached: undo holds a single step that swaps between two states.
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), u"Grüße ж ");
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), u"😀Grüße ж ") << "undoing the undo redoes";

    // Offset 1 is the middle of the pair at 0..2, so the request is moved down to 0.
    SendMessageW(edit, EM_SETSEL, 1, 1);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0)) << "never inside a surrogate pair";
    KeyWith(edit, VK_RIGHT, {});
    EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
    // With the caret at 2, behind the emoji, the two deletes remove "G" and "r" and leave the
    // caret where it is.
    KeyWith(edit, VK_DELETE, {});
    KeyWith(edit, VK_DELETE, {});
    EXPECT_EQ(TextOf(edit), u"😀üße ж ");
    // 0x08 is the backspace character. The caret still stands at 2, so one message has to remove
    // both units of the emoji.
    SendMessageW(edit, WM_CHAR, 0x08, 0);
    EXPECT_EQ(TextOf(edit), u"üße ж ");
}

TEST(Edit, CombiningSequencesAreOneCaretStep)
{
    // The text model is tested directly, with no window. Offsets in the string: e 0, accent 1, a
    // 2, woman 3-4, joiner 5, laptop 6-7, z 8. The steps therefore fall at 0, 2, 3 and 8.
    CEditText text;
    text.SetText(u"e\u0301a\U0001F469\u200D\U0001F4BBz"); // e + acute, a, woman technologist, z
    EXPECT_EQ(text.NextBoundary(0), 2);
    EXPECT_EQ(text.NextBoundary(3), 8);
    EXPECT_EQ(text.PreviousBoundary(8), 3);
    EXPECT_EQ(text.Snap(1), 0);
    // Offset 5 is the joiner inside the third cluster, so snapping goes back to its start at 3,
    // not to the nearer-looking edge of a surrogate pair.
    EXPECT_EQ(text.Snap(5), 3);
    text.Select(8, 8);
    // Backspace from 8 removes the whole cluster 3..8, five units, and not merely the laptop at
    // its end.
    text.DeleteBackward();
    EXPECT_EQ(text.Text(), u"e\u0301az");
}

TEST(Edit, TheLimitStopsTypingAndPastingWithEnMaxText)
{
    CTestParent parent;
    HWND edit = parent.Add(WC_EDITW, u"", ES_AUTOHSCROLL, kId, RECT{10, 10, 250, 34});
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    parent.Notes().clear();
    Type(edit, u"abcdef");
    EXPECT_EQ(TextOf(edit), u"abcde");
    // Five accepted letters give five pairs of notes. The refused sixth adds EN_MAXTEXT without an
    // update or change.
    std::vector<Note> expected = Changes(5);
    expected.push_back({kId, EN_MAXTEXT});
    EXPECT_EQ(Describe(parent.Notes()), Describe(expected));

    // A paste over one character puts in what fits.
    SendMessageW(edit, EM_SETSEL, 0, 1);
    SendMessageW(edit, WM_COPY, 0, 0);
    // The selected "a" is given up first, so 4 of the 5 units are in use and one is free: of "xyz"
    // only "x" goes in.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"xyz"));
    EXPECT_EQ(TextOf(edit), u"xbcde");
    // A pair that would be split by the limit is left out whole.
    SendMessageW(edit, EM_LIMITTEXT, 6, 0);
    // Five units are used of six. The emoji needs two, and half of it would be a broken character,
    // so the free unit stays empty.
    SendMessageW(edit, EM_SETSEL, 5, 5);
    Type(edit, u"😀");
    EXPECT_EQ(TextOf(edit), u"xbcde");
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 6);
}

TEST(Edit, NotificationRules)
{
    // Each row acts on a fresh pair of fields and lists the complete notes the parent must get, in
    // order. An empty list demands silence, so an extra note fails the row as much as a missing
    // one.
    const struct { const char* name; std::function<void(HWND, HWND)> act; std::vector<Note> expected; } cases[] = {
        {"WM_SETTEXT notifies", [](HWND e, HWND) { SetWindowTextW(e, u"new"); }, Changes(1)},
        {"EM_SETSEL does not", [](HWND e, HWND) { SendMessageW(e, EM_SETSEL, 0, -1); }, {}},
        {"kill focus before set focus", [](HWND e, HWND other) { SetFocus(e); SetFocus(other); },
         {{kId, EN_SETFOCUS}, {kId, EN_KILLFOCUS}, {kId + 1, EN_SETFOCUS}}},
        {"ES_NUMBER takes digits only", [](HWND e, HWND) {
             // The style is added after creation, so the field has to heed the current style when
             // a character arrives. Of "1a2" two digits pass, hence two changes.
             SetWindowLongPtrW(e, GWL_STYLE, GetWindowLongPtrW(e, GWL_STYLE) | ES_NUMBER);
             Type(e, u"1a2");
         }, Changes(2)},
        {"read-only takes no typing", [](HWND e, HWND) {
             // Typing, backspace and paste reach the text by different routes, and each has to
             // respect the read-only state.
             SendMessageW(e, EM_SETREADONLY, TRUE, 0);
             Type(e, u"abc");
             SendMessageW(e, WM_CHAR, 0x08, 0);
             SendMessageW(e, WM_PASTE, 0, 0);
         }, {}},
        {"an empty replacement of nothing is no change",
         [](HWND e, HWND) { SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"")); }, {}},
    };
    // Styles, read-only state and focus set by one row would leak into the next, so the windows
    // are built anew for each.
    for (const auto& c : cases) {
        CTestParent parent;
        HWND edit = parent.Add(WC_EDITW, u"start", ES_AUTOHSCROLL, kId, RECT{10, 10, 250, 34});
        HWND other = parent.Add(WC_EDITW, u"", ES_AUTOHSCROLL, kId + 1, RECT{10, 40, 250, 64});
        // Neither field may own the focus at the start; otherwise SetFocus on the edit in the
        // focus row would change nothing and send no EN_SETFOCUS.
        SetFocus(parent.Hwnd());
        parent.Notes().clear();
        c.act(edit, other);
        EXPECT_EQ(Describe(parent.Notes()), Describe(c.expected)) << c.name;
    }
}

TEST(Edit, CreationTextAndModifyFlag)
{
    CTestParent parent;
    HWND edit = parent.Add(WC_EDITW, u"Initial", ES_AUTOHSCROLL, kId, RECT{10, 10, 250, 34});
    EXPECT_EQ(TextOf(edit), u"Initial");
    // Text given at creation is silent and leaves the field unmodified, unlike WM_SETTEXT later
    // on, which does notify.
    EXPECT_TRUE(parent.Notes().empty()) << Describe(parent.Notes());
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    Type(edit, u"x");
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    // Setting the text from the program starts afresh: it clears the modify flag the typed "x" had
    // set, and leaves nothing to undo.
    SetWindowTextW(edit, u"reset");
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    char16_t cue[80] = {};
    SendMessageW(edit, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(u"Search"));
    // The buffer goes in wParam and its size, counted in characters, in lParam; 80 has to agree
    // with the array.
    EXPECT_TRUE(SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 80));
    EXPECT_EQ(std::u16string(cue), u"Search");
}

TEST(Edit, MultiLineWrapsAndScrollsToTheCaret)
{
    CTestParent parent;
    // Without ES_AUTOHSCROLL the field wraps at its width. The 50 pixel height is too little for
    // all the wrapped lines, which the scrolling checks below depend on.
    HWND edit = parent.Add(WC_EDITW, u"", ES_MULTILINE | ES_WANTRETURN, kId, RECT{10, 10, 130, 60});
    SetFocus(edit);
    SetWindowTextW(edit, u"The quick brown fox jumps over the lazy dog and keeps running far away");
    int lines = int(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    EXPECT_GE(lines, 4) << "wrapped at the field's width";
    // Every line starts after a blank (words are not split).
    for (int i = 1; i < lines; ++i) {
        int start = int(SendMessageW(edit, EM_LINEINDEX, WPARAM(i), 0));
        std::u16string text = TextOf(edit);
        EXPECT_EQ(text[size_t(start - 1)], u' ') << i;
    }
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    parent.Notes().clear();
    // Ctrl+End puts the caret on the last line, out of view until the field scrolls. The jump over
    // several lines is reported by a single EN_VSCROLL.
    KeyWith(edit, VK_END, {VK_CONTROL});
    EXPECT_GT(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(Describe(parent.Notes()), Describe({{kId, EN_VSCROLL}}));
    KeyWith(edit, VK_UP, {});
    // Passing -1 asks for the line of the caret. It was on the last line, lines - 1, and Up takes
    // it to lines - 2.
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, WPARAM(-1), 0), lines - 2);
    // Enter breaks the line.
    SetWindowTextW(edit, u"ab");
    SendMessageW(edit, EM_SETSEL, 1, 1);
    // A single '\r' is stored as the two units "\r\n". In "a\r\nb" the second line therefore
    // starts at 3, and the line index must count both.
    SendMessageW(edit, WM_CHAR, u'\r', 0);
    EXPECT_EQ(TextOf(edit), u"a\r\nb");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 3);
}

TEST(Edit, LeftAndRightWithoutShiftCollapseTheSelectionToItsEnds)
{
    // Rows with the anchor above the caret are selections made backwards. The arrow picks the left
    // or right end whichever of them holds the caret, and goes no further: Right on 1..4 gives 4,
    // not 5.
    const struct { int anchor, caret, key, expected; } cases[] = {
        {1, 4, VK_LEFT, 1}, {1, 4, VK_RIGHT, 4}, {4, 1, VK_LEFT, 1}, {4, 1, VK_RIGHT, 4}, {0, 6, VK_LEFT, 0},
        {0, 6, VK_RIGHT, 6},
    };
    CTestParent parent;
    HWND edit = parent.Add(WC_EDITW, u"abcdef", ES_AUTOHSCROLL, kId, RECT{10, 10, 250, 34});
    SetFocus(edit);
    for (const auto& c : cases) {
        SendMessageW(edit, EM_SETSEL, WPARAM(c.anchor), LPARAM(c.caret));
        KeyWith(edit, c.key, {});
        EXPECT_EQ(Selection(edit), std::make_pair(c.expected, c.expected))
            << c.anchor << ".." << c.caret << (c.key == VK_LEFT ? " Left" : " Right");
    }
    EXPECT_EQ(TextOf(edit), u"abcdef");
}

TEST(Edit, DeleteKeysInAReadOnlyFieldChangeNothing)
{
    // Shift+Delete is the keyboard shortcut for cutting, so it may take a different path from
    // plain Delete; both must leave the field alone.
    for (const bool shift : {false, true}) {
        CTestParent parent;
        HWND edit = parent.Add(WC_EDITW, u"keep me", ES_AUTOHSCROLL | ES_READONLY, kId, RECT{10, 10, 250, 34});
        SetFocus(edit);
        // The ranges are the whole text (0 to -1), a caret inside it and a caret at its start:
        // deleting a selection and deleting the next character are both tried.
        for (const auto [start, end] : {std::pair{0, -1}, std::pair{2, 2}, std::pair{0, 0}}) {
            SendMessageW(edit, EM_SETSEL, WPARAM(start), LPARAM(end));
            parent.Notes().clear();
            // Both branches of the conditional need the same type, so the list is spelled out even
            // where it is empty.
            KeyWith(edit, VK_DELETE, shift ? std::initializer_list<int>{VK_SHIFT} : std::initializer_list<int>{});
            EXPECT_EQ(TextOf(edit), u"keep me") << (shift ? "Shift+Delete" : "Delete") << " at " << start;
            EXPECT_TRUE(parent.Notes().empty()) << Describe(parent.Notes());
        }
        EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
        EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    }
}

TEST(Edit, AMultiLineFieldThatTakesReturnLeavesTabAndEscapeToItsDialog)
{
    CTestParent parent;
    HWND edit = parent.Add(WC_EDITW, u"", ES_MULTILINE | ES_WANTRETURN, kId, RECT{10, 10, 130, 60});
    // Control tells whether Ctrl is held; wantsAll is whether the field should claim the key from
    // the dialog. Plain Tab and Escape are left to the dialog, while Ctrl+Tab is claimed.
    const struct {
        WPARAM key;
        bool control;
        bool wantsAll;
    } cases[] = {
        {VK_RETURN, false, true}, {VK_TAB, false, false}, {VK_TAB, true, true},
        {VK_ESCAPE, false, false}, {'A', false, true},
    };
    for (const auto& c : cases) {
        // The high bit of an entry marks a key as held. Starting from zeros for each row keeps the
        // Ctrl of an earlier row from counting.
        BYTE state[256] = {};
        if (c.control)
            state[VK_CONTROL] = 0x80;
        SetKeyboardState(state);
        // The dialog code query carries the pending message in lParam, and the answer can depend
        // on the key in it.
        MSG msg{edit, WM_KEYDOWN, c.key, 0, 0, {}};
        const LRESULT code = SendMessageW(edit, WM_GETDLGCODE, c.key, LPARAM(&msg));
        EXPECT_EQ((code & DLGC_WANTALLKEYS) != 0, c.wantsAll) << c.key << " " << c.control;
    }
    // Ctrl must not stay held for whatever runs next on this thread. The last query has no message
    // behind it, and the field then answers that it wants all keys.
    BYTE none[256] = {};
    SetKeyboardState(none);
    EXPECT_NE(SendMessageW(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
}
