// The rich-text control: typing and deleting by graphemes (an accent on its letter, an emoji's
// surrogate pair), the arrows, Home and End, clicks and drags, read-only, the selection, text and
// stream messages, undo and the modified flag, EN_CHANGE by the event mask, wrapping, and the
// picture of a formatted note at 96 and 144 DPI.
#include "controls/ControlPixels.h"
#include "controls/ControlTestParent.h"
#include "controls/RichEditControl.h"

#include "core/windowing/WindowHelpers.h"
#include "platform/window/DataObject.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "support/CapturedAppLog.h"
#include "support/draw/ContrastProbe.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace controlstest;

namespace {
constexpr int kId = 73;

HWND AddRichEdit(CTestParent& parent, DWORD style = ES_MULTILINE, RECT r = RECT{10, 10, 310, 210})
{
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | style, kId, r);
    SetFocus(edit);
    return edit;
}

std::pair<int, int> Selection(HWND edit)
{
    CHARRANGE range{-2, -2};
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return {range.cpMin, range.cpMax};
}

void SetSelection(HWND edit, int start, int end) { SendMessageW(edit, EM_SETSEL, WPARAM(start), LPARAM(end)); }

POINTL PositionOf(HWND edit, int position)
{
    POINTL p{};
    SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), LPARAM(position));
    return p;
}

DWORD CALLBACK_Append(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(cb));
    *pcb = cb;
    return 0;
}

struct Source {
    std::string bytes;
    size_t at = 0;
};
DWORD CALLBACK_Read(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    auto* source = reinterpret_cast<Source*>(cookie);
    size_t n = std::min(source->bytes.size() - source->at, size_t(cb));
    std::copy_n(source->bytes.data() + source->at, n, buffer);
    source->at += n;
    *pcb = LONG(n);
    return 0;
}

std::string StreamOut(HWND edit, WPARAM format)
{
    std::string out;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, CALLBACK_Append};
    SendMessageW(edit, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
    return out;
}

LRESULT StreamIn(HWND edit, WPARAM format, const std::string& bytes)
{
    Source source{bytes};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, CALLBACK_Read};
    return SendMessageW(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

// "a", e + combining acute, "b", a grinning face (a surrogate pair), "c".
const std::u16string kMixed = u"ae\u0301b\U0001F600c";
} // namespace

TEST(RichEdit, ArrowsBackspaceAndDeleteTakeGraphemesWhole)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    Type(edit, kMixed); // the emoji arrives as its two halves, as the keyboard sends it
    ASSERT_EQ(TextOf(edit), kMixed);
    EXPECT_EQ(Selection(edit), std::make_pair(7, 7));
    // Left steps over the emoji's pair and the accented letter as one character each.
    const int lefts[] = {6, 4, 3, 1, 0, 0};
    for (int expected : lefts) {
        KeyDown(edit, VK_LEFT);
        EXPECT_EQ(Selection(edit).second, expected);
    }
    const int rights[] = {1, 3, 4, 6, 7, 7};
    for (int expected : rights) {
        KeyDown(edit, VK_RIGHT);
        EXPECT_EQ(Selection(edit).second, expected);
    }
    // Shift+Left from the end selects the "c", then the whole emoji.
    KeyWith(edit, VK_LEFT, {VK_SHIFT});
    KeyWith(edit, VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(Selection(edit), std::make_pair(4, 7));

    // Backspace after the accent takes the letter with it; Delete before the emoji takes both halves.
    SetSelection(edit, 3, 3);
    SendMessageW(edit, WM_CHAR, 0x08, 0);
    EXPECT_EQ(TextOf(edit), u"ab\U0001F600c");
    EXPECT_EQ(Selection(edit), std::make_pair(1, 1));
    SetSelection(edit, 2, 2);
    KeyDown(edit, VK_DELETE);
    EXPECT_EQ(TextOf(edit), u"abc");
    SendMessageW(edit, EM_UNDO, 0, 0);
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), kMixed);
}

// Left or Right without Shift on a selection ends it: the caret goes to its start or end, whichever way
// it was made, and nothing stays selected.
TEST(RichEdit, LeftAndRightOnASelectionPutTheCaretAtItsStartOrEnd)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    Type(edit, u"morning meeting");
    const struct {
        int anchor, caret; // the selection as made: from the anchor to the caret
        int key;
        int expected;
    } cases[] = {{2, 9, VK_LEFT, 2}, {9, 2, VK_LEFT, 2}, {2, 9, VK_RIGHT, 9}, {9, 2, VK_RIGHT, 9}};
    for (const auto& c : cases) {
        SetSelection(edit, c.anchor, c.caret);
        KeyDown(edit, c.key);
        EXPECT_EQ(Selection(edit), std::make_pair(c.expected, c.expected))
            << c.anchor << "-" << c.caret << (c.key == VK_LEFT ? " Left" : " Right");
    }
    EXPECT_EQ(TextOf(edit), u"morning meeting");
}

TEST(RichEdit, SelectionNeverStopsInsideAGrapheme)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    SetWindowTextW(edit, kMixed.c_str());
    SetSelection(edit, 5, 5); // between the emoji's halves
    EXPECT_EQ(Selection(edit), std::make_pair(4, 4));
    SetSelection(edit, 2, 5); // inside the accented letter and inside the emoji: both widen
    EXPECT_EQ(Selection(edit), std::make_pair(1, 6));
    SetSelection(edit, 0, -1);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 7));
    // A click between the emoji's halves lands on one side of it.
    POINTL before = PositionOf(edit, 4), after = PositionOf(edit, 6);
    POINTL middle{(before.x + after.x) / 2, before.y + 2};
    int at = int(SendMessageW(edit, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&middle)));
    EXPECT_TRUE(at == 4 || at == 6) << at;
}

TEST(RichEdit, LinesHomeEndUpDownAndClicks)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    SetWindowTextW(edit, u"first line\r\nsecond\r\nthird line here");
    EXPECT_EQ(TextOf(edit), u"first line\r\nsecond\r\nthird line here");
    ASSERT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 35); // with CR LF
    // Positions count a paragraph end as one character.
    POINTL second = PositionOf(edit, 11), third = PositionOf(edit, 18);
    EXPECT_GT(second.y, PositionOf(edit, 0).y);
    EXPECT_GT(third.y, second.y);

    SetSelection(edit, 14, 14);
    KeyDown(edit, VK_END);
    EXPECT_EQ(Selection(edit).second, 17);
    KeyDown(edit, VK_HOME);
    EXPECT_EQ(Selection(edit).second, 11);
    KeyDown(edit, VK_UP);
    EXPECT_EQ(Selection(edit).second, 0);
    // Down keeps the caret's x: it lands where a click below "fir|st" would.
    SetSelection(edit, 3, 3);
    KeyDown(edit, VK_DOWN);
    POINTL below{PositionOf(edit, 3).x, second.y + 2};
    int expected = int(SendMessageW(edit, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&below)));
    EXPECT_TRUE(expected > 11 && expected < 17) << expected;
    EXPECT_EQ(Selection(edit).second, expected);
    KeyWith(edit, VK_END, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(Selection(edit), std::make_pair(expected, 33));
    KeyWith(edit, VK_HOME, {VK_CONTROL});
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0));

    // A click puts the caret at the nearest character edge; a drag selects to the pointer.
    POINTL s = PositionOf(edit, 13);
    MouseDown(edit, s.x + 1, s.y + 3);
    EXPECT_EQ(Selection(edit), std::make_pair(13, 13));
    POINTL t = PositionOf(edit, 24);
    MouseMove(edit, t.x, t.y + 3);
    MouseUp(edit, t.x, t.y + 3);
    EXPECT_EQ(Selection(edit), std::make_pair(13, 24));
    // Dragging back above the anchor selects backwards from it.
    MouseDown(edit, s.x, s.y + 3);
    MouseMove(edit, 0, 0);
    MouseUp(edit, 0, 0);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 13));
    Type(edit, u"X");
    EXPECT_EQ(TextOf(edit), u"Xcond\r\nthird line here");
}

TEST(RichEdit, ChangesNotifyByMaskAndSetTheModifiedFlag)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    SetWindowTextW(edit, u"note");
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
    parent.Notes().clear();
    KeyWith(edit, VK_END, {VK_CONTROL});
    Type(edit, u"s");
    EXPECT_TRUE(parent.Notes().empty()) << "no EN_CHANGE without ENM_CHANGE";
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_CHANGE), 0);
    SetSelection(edit, 0, 4);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"Memo"));
    EXPECT_EQ(TextOf(edit), u"Memos");
    EXPECT_EQ(parent.Notes(), (std::vector<Note>{{kId, EN_CHANGE}})) << Describe(parent.Notes());
    SetSelection(edit, 2, 2); // a move is no change
    EXPECT_EQ(parent.Notes().size(), 1u);
    EXPECT_TRUE(SendMessageW(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(edit), u"notes");
    EXPECT_EQ(parent.Notes().size(), 2u);
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

    // Read-only: keys, Backspace and undo change nothing and tell nothing.
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    Type(edit, u"xy\b");
    KeyDown(edit, VK_DELETE);
    EXPECT_FALSE(SendMessageW(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(edit), u"notes");
    EXPECT_EQ(parent.Notes().size(), 2u);
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    KeyDown(edit, VK_END); // moving still works
    EXPECT_EQ(Selection(edit).second, 5);
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    Type(edit, u"!");
    EXPECT_EQ(TextOf(edit), u"notes!");
}

TEST(RichEdit, StreamsRtfAndTextInAndOut)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}}{\\colortbl;\\red200\\green0\\blue0;}"
                            "\\f0\\fs20 plain \\b bold\\b0  \\cf1 red\\cf0\\par second}";
    EXPECT_EQ(StreamIn(edit, SF_RTF, rtf), 21);
    EXPECT_EQ(TextOf(edit), u"plain bold red\r\nsecond");
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    std::string out = StreamOut(edit, SF_RTF);
    EXPECT_NE(out.find("\\b bold"), std::string::npos) << out;
    EXPECT_NE(out.find("\\red200\\green0\\blue0"), std::string::npos) << out;
    // What was written reads back to the same RTF.
    StreamIn(edit, SF_RTF, out);
    EXPECT_EQ(StreamOut(edit, SF_RTF), out);

    // The selection alone, out and in; text in UTF-8 and UTF-16.
    SetSelection(edit, 6, 10);
    EXPECT_NE(StreamOut(edit, SF_RTF | SFF_SELECTION).find("\\b bold"), std::string::npos);
    EXPECT_EQ(StreamOut(edit, SF_TEXT | SFF_SELECTION), "bold");
    EXPECT_EQ(StreamIn(edit, SF_TEXT | SFF_SELECTION, "fett ж"), 6);
    EXPECT_EQ(TextOf(edit), u"plain fett ж red\r\nsecond");
    EXPECT_EQ(Selection(edit), std::make_pair(12, 12));
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(StreamOut(edit, SF_TEXT), "plain fett ж red\r\nsecond");
    std::u16string utf16 = u"Grüße 😀";
    StreamIn(edit, SF_TEXT | SF_UNICODE, std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2));
    EXPECT_EQ(TextOf(edit), utf16);
    std::string back = StreamOut(edit, SF_TEXT | SF_UNICODE);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(back.data()), back.size() / 2), utf16);
    // WM_SETTEXT takes RTF as RTF.
    SetWindowTextW(edit, u"{\\rtf1 {\\b Bold} text}");
    EXPECT_EQ(TextOf(edit), u"Bold text");
}

TEST(RichEdit, WrapsAtTheWindowUnlessTurnedOff)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent, ES_MULTILINE, RECT{10, 10, 130, 200});
    std::u16string text = u"one two three four five six seven eight nine ten";
    SetWindowTextW(edit, text.c_str());
    int last = int(text.size());
    POINTL first = PositionOf(edit, 0), end = PositionOf(edit, last);
    EXPECT_GT(end.y, first.y);
    RECT client;
    GetClientRect(edit, &client);
    for (int i = 0; i <= last; ++i)
        EXPECT_LE(PositionOf(edit, i).x, client.right) << i;
    // A wrapped line breaks after a blank: the next line starts with a word.
    for (int i = 1; i < last; ++i) {
        if (PositionOf(edit, i).y > PositionOf(edit, i - 1).y) {
            EXPECT_EQ(text[size_t(i - 1)], u' ') << i;
        }
    }
    SendMessageW(edit, EM_SETTARGETDEVICE, 0, 1);
    SetSelection(edit, 0, 0);
    EXPECT_EQ(PositionOf(edit, last).y, first.y);
    // End scrolls the long line so the caret stays in view.
    KeyDown(edit, VK_END);
    EXPECT_LE(PositionOf(edit, last).x, client.right);
    EXPECT_LT(PositionOf(edit, 0).x, 0);
}

TEST(RichEdit, ClipboardKeepsTheFormatAndInsertKeysCopyAndPaste)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    StreamIn(edit, SF_RTF, "{\\rtf1 plain \\b bold\\b0  end}");
    // A double click takes the word and the blank after it.
    POINTL p = PositionOf(edit, 7);
    DoubleClick(edit, p.x, p.y + 3);
    EXPECT_EQ(Selection(edit), std::make_pair(6, 11));
    SetSelection(edit, 6, 10);
    KeyWith(edit, VK_INSERT, {VK_CONTROL}); // Ctrl+Insert copies
    OpenClipboard(nullptr);
    HANDLE text = GetClipboardData(CF_UNICODETEXT);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(text))), u"bold");
    GlobalUnlock(text);
    CloseClipboard();
    EXPECT_EQ(TextOf(edit), u"plain bold end");
    // Insert alone copies too.
    SetSelection(edit, 0, 5);
    KeyDown(edit, VK_INSERT);
    OpenClipboard(nullptr);
    text = GetClipboardData(CF_UNICODETEXT);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(text))), u"plain");
    GlobalUnlock(text);
    CloseClipboard();
    EXPECT_EQ(TextOf(edit), u"plain bold end");
    SetSelection(edit, 6, 10);
    KeyWith(edit, VK_INSERT, {VK_CONTROL});
    // Shift+Insert pastes the bold word, bold, in place of "plain"; one undo takes it back.
    SetSelection(edit, 0, 5);
    KeyWith(edit, VK_INSERT, {VK_SHIFT});
    EXPECT_EQ(TextOf(edit), u"bold bold end");
    EXPECT_EQ(Selection(edit), std::make_pair(4, 4));
    SetSelection(edit, 0, 4);
    EXPECT_NE(StreamOut(edit, SF_RTF | SFF_SELECTION).find("\\b bold"), std::string::npos);
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), u"plain bold end");
    // Ctrl+X cuts; read-only keeps the text but still copies.
    SetSelection(edit, 10, 14);
    SendMessageW(edit, WM_CHAR, 0x18, 0);
    EXPECT_EQ(TextOf(edit), u"plain bold");
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    SetSelection(edit, 0, 5);
    SendMessageW(edit, WM_CUT, 0, 0);
    SendMessageW(edit, WM_PASTE, 0, 0);
    KeyWith(edit, VK_DELETE, {VK_SHIFT});
    EXPECT_EQ(TextOf(edit), u"plain bold");
    SendMessageW(edit, WM_COPY, 0, 0);
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    SetSelection(edit, 10, 10);
    SendMessageW(edit, WM_CHAR, 0x16, 0);
    EXPECT_EQ(TextOf(edit), u"plain boldplain");
}

// What an input method composes shows at the caret, moving the caret on, without being text; what it
// commits arrives as characters and goes in once. Leaving the field drops the composition.
TEST(RichEdit, AnInputMethodsCompositionShowsAtTheCaretAndIsNoTextUntilCommitted)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent, ES_MULTILINE, RECT{10, 10, 310, 110});
    SetWindowTextW(edit, u"abc");
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    SetSelection(edit, 1, 1);
    RECT client;
    GetClientRect(edit, &client);
    RepaintNow(edit);
    const std::vector<COLORREF> before = ControlPixels(edit, client);
    SendMessageW(edit, EM_SETPREEDIT, 0, reinterpret_cast<LPARAM>(u"ñé"));
    RepaintNow(edit);
    EXPECT_NE(ControlPixels(edit, client), before) << "the composition is drawn";
    EXPECT_EQ(TextOf(edit), u"abc");
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    SendMessageW(edit, EM_SETPREEDIT, 0, reinterpret_cast<LPARAM>(u""));
    Type(edit, u"ñé");
    EXPECT_EQ(TextOf(edit), u"añébc");
    EXPECT_EQ(Selection(edit), std::make_pair(3, 3));

    SendMessageW(edit, EM_SETPREEDIT, 0, reinterpret_cast<LPARAM>(u"か"));
    SetFocus(nullptr);
    SetFocus(edit);
    RepaintNow(edit);
    const std::vector<COLORREF> shown = ControlPixels(edit, client);
    SendMessageW(edit, EM_SETPREEDIT, 0, reinterpret_cast<LPARAM>(u""));
    RepaintNow(edit);
    EXPECT_EQ(ControlPixels(edit, client), shown) << "the focus left: the composition was dropped";
}

TEST(RichEdit, PagesWheelAndLines)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent, ES_MULTILINE, RECT{10, 10, 310, 110});
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"line " + std::u16string(1, char16_t(u'A' + i % 26)) + (i < 39 ? u"\r" : u"");
    SetWindowTextW(edit, text.c_str());
    ASSERT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 40);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 3, 0), 21);
    EXPECT_EQ(SendMessageW(edit, EM_EXLINEFROMCHAR, 0, 23), 3);
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 23, 0), 3);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Page Down moves the caret about a window's height down, and the view with it.
    KeyDown(edit, VK_NEXT);
    int line = int(SendMessageW(edit, EM_EXLINEFROMCHAR, 0, Selection(edit).second));
    int first = int(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(line, 2);
    EXPECT_LT(line, 8);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, line);
    KeyDown(edit, VK_PRIOR);
    EXPECT_EQ(Selection(edit).second, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    KeyWith(edit, VK_END, {VK_CONTROL});
    KeyDown(edit, VK_NEXT);
    EXPECT_EQ(Selection(edit).second, int(text.size()));
    // At the end the last line is in view.
    int bottom = int(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(bottom, 30);
    // The wheel scrolls the view three lines a notch and leaves the caret.
    SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), bottom - 3);
    SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), bottom);
    EXPECT_EQ(Selection(edit).second, int(text.size()));
}

// The vertical bar shows no thumb while the text fits (its default range would show one, as if there
// were more to see) and one whose length and place follow the text once it overflows.
TEST(RichEdit, TheScrollBarHasAThumbOnlyWhenTheTextOverflows)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent, ES_MULTILINE | WS_VSCROLL, RECT{10, 10, 310, 110});
    const auto view = [&] {
        UpdateWindow(edit);
        ScrollBarView bar;
        EXPECT_TRUE(GetScrollBarView(edit, SB_VERT, &bar));
        return bar;
    };
    InvalidateRect(edit, nullptr, TRUE);
    const ScrollBarView empty = view();
    EXPECT_TRUE(IsRectEmpty(&empty.layout.thumb)) << "empty";
    SetWindowTextW(edit, u"two\rlines");
    InvalidateRect(edit, nullptr, TRUE);
    const ScrollBarView fits = view();
    EXPECT_TRUE(IsRectEmpty(&fits.layout.thumb)) << "short";
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"line " + std::u16string(1, char16_t(u'A' + i % 26)) + (i < 39 ? u"\r" : u"");
    SetWindowTextW(edit, text.c_str());
    InvalidateRect(edit, nullptr, TRUE);
    const ScrollBarView top = view();
    ASSERT_FALSE(IsRectEmpty(&top.layout.thumb)) << "overflowing";
    EXPECT_LT(RectHeight(top.layout.thumb), RectHeight(top.layout.channel) / 3) << "a page of 40 lines";
    KeyWith(edit, VK_END, {VK_CONTROL});
    InvalidateRect(edit, nullptr, TRUE);
    const ScrollBarView bottom = view();
    EXPECT_GT(bottom.layout.thumb.top, top.layout.thumb.top) << "the thumb follows the view to the end";
}

// A note streamed in before its control has its final size (as an editor fills its notes before it
// lays out its pages) shows exactly as one streamed into a control already at that size: the same
// lines, caret place, scroll position, hit tests and picture.
TEST(RichEdit, SizedAfterStreamInShowsAsSizedBefore)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}}\\f0\\fs20 ";
    for (int i = 0; i < 12; ++i)
        rtf += "The quarterly review moves to \\b Thursday\\b0 ; bring the \\i figures\\i0  for the northern office.\\par ";
    rtf += "}";
    CTestParent parent;
    const RECT shown{10, 10, 190, 110};
    HWND before = AddRichEdit(parent, ES_MULTILINE, shown);
    ASSERT_EQ(SendMessageW(before, EM_GETLINECOUNT, 0, 0), 1); // laid out, empty, at its size
    StreamIn(before, SF_RTF, rtf);
    SetSelection(before, 1 << 30, 1 << 30); // the caret at the end
    const int end = Selection(before).second;
    ASSERT_GT(end, 900);

    // Streamed in and given its caret while narrow and short, then sized twice.
    HWND after = AddRichEdit(parent, ES_MULTILINE, RECT{200, 10, 240, 30});
    StreamIn(after, SF_RTF, rtf);
    SetSelection(after, end, end);
    MoveWindow(after, 200, 10, 120, 50, TRUE);
    MoveWindow(after, 200, 10, RectWidth(shown), RectHeight(shown), TRUE);

    const int lines = int(SendMessageW(before, EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(lines, 24); // every paragraph wraps
    EXPECT_EQ(SendMessageW(after, EM_GETLINECOUNT, 0, 0), lines);
    EXPECT_GT(SendMessageW(before, EM_GETFIRSTVISIBLELINE, 0, 0), 0); // the caret at the end is in view
    EXPECT_EQ(SendMessageW(after, EM_GETFIRSTVISIBLELINE, 0, 0), SendMessageW(before, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_EQ(Selection(after), Selection(before));
    for (int position = 0; position <= end; ++position) {
        const POINTL a = PositionOf(before, position), b = PositionOf(after, position);
        ASSERT_TRUE(a.x == b.x && a.y == b.y) << position;
    }
    for (int y = 0; y < RectHeight(shown); y += 7) {
        for (int x = 0; x < RectWidth(shown); x += 11) {
            POINTL p{x, y};
            ASSERT_EQ(SendMessageW(after, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)),
                      SendMessageW(before, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)))
                << x << "," << y;
        }
    }
    SetFocus(parent.Hwnd());
    RECT client;
    GetClientRect(before, &client);
    EXPECT_TRUE(ControlPixels(after, client) == ControlPixels(before, client));
}

// A one-line field a little lower than its line of text shows the line from its top, before and
// while the caret moves and text is typed: the text does not jump up at the first key.
TEST(RichEdit, AFieldLowerThanItsLineKeepsTheLineInPlace)
{
    CTestParent parent;
    HWND edit = AddRichEdit(parent, ES_AUTOHSCROLL, RECT{10, 10, 210, 22});
    SetWindowTextW(edit, u"Title");
    const LONG top = PositionOf(edit, 0).y;
    EXPECT_GE(top, 0);
    SetSelection(edit, 0, 5);
    EXPECT_EQ(PositionOf(edit, 0).y, top);
    SetSelection(edit, 5, 5);
    Type(edit, u"s");
    EXPECT_EQ(TextOf(edit), u"Titles");
    EXPECT_EQ(PositionOf(edit, 0).y, top);
}

// RTF the reader cannot read whole never leaves the control empty for a save to store over the note.
TEST(RichEdit, RtfTheReaderRefusesShowsItsBestReading)
{
    testsupport::CapturedAppLog log;
    CTestParent parent;
    HWND edit = AddRichEdit(parent);
    // Cut inside the font table: the reading holds no text, so the bytes are shown as they are.
    const std::string cut = "{\\rtf1{\\fonttbl{\\f0 Arial;}Meet Anna at 10";
    StreamIn(edit, SF_RTF, cut);
    EXPECT_EQ(TextOf(edit), u"{\\rtf1{\\fonttbl{\\f0 Arial;}Meet Anna at 10");
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(log.Contains("its raw text is shown")) << log.Text();
    // Cut after some text: what came before the cut is the reading shown.
    StreamIn(edit, SF_RTF, "{\\rtf1 Buy milk\\par and br");
    EXPECT_EQ(TextOf(edit), u"Buy milk\r\nand br");
    EXPECT_TRUE(log.Contains("the best reading is shown")) << log.Text();
    // The same through WM_SETTEXT and into the selection.
    SetWindowTextW(edit, u"{\\rtf1{\\fonttbl{\\f0 Arial;}x");
    EXPECT_EQ(TextOf(edit), u"{\\rtf1{\\fonttbl{\\f0 Arial;}x");
    SetWindowTextW(edit, u"ab");
    SetSelection(edit, 1, 1);
    StreamIn(edit, SF_RTF | SFF_SELECTION, "{\\rtf1{\\colortbl;z");
    EXPECT_EQ(TextOf(edit), u"a{\\rtf1{\\colortbl;zb");
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), u"ab");
    // Sound RTF logs nothing.
    int entries = log.Lines();
    StreamIn(edit, SF_RTF, "{\\rtf1 fine}");
    EXPECT_EQ(TextOf(edit), u"fine");
    EXPECT_EQ(log.Lines(), entries);
}

TEST(RichEdit, PictureOfAFormattedNote)
{
    const std::string note =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}{\\f1\\fnil DejaVu Serif;}}"
        "{\\colortbl;\\red31\\green78\\blue121;\\red192\\green0\\blue0;\\red255\\green242\\blue0;}"
        "\\f0\\fs32\\b\\cf1 Trip to Lisbon\\b0\\cf0\\fs20\\par "
        "Flights are \\b booked\\b0 , the hotel is \\i not\\i0  yet: \\ul call them\\ulnone  on \\cf2 Monday\\cf0 .\\par "
        "\\li360 Indented paragraph that is long enough to wrap at the right edge of the field twice over.\\par "
        "\\li0\\qc Centred \\highlight3 marked\\highlight0  line\\par "
        "\\ql\\f1\\fs24 Gr\\u252?\\u223?e \\u1078? \\u55357?\\u56832? and a tab\\tab after it.\\par "
        "\\f0\\fs20\\strike struck\\strike0  x\\super 2\\nosupersub  \\ulwave wavy\\ulnone  \\uldb double\\ulnone  \\uld dotted\\ulnone  end}";
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        auto s = [dpi](int px) { return px * dpi / 96; };
        CTestParent parent(s(420), s(260));
        HWND edit = AddRichEdit(parent, ES_MULTILINE, RECT{s(10), s(10), s(410), s(250)});
        StreamIn(edit, SF_RTF, note);
        SetSelection(edit, 15, 40);
        std::string path = testsupport::LookPath("richedit/richedit-note-" + std::to_string(dpi) + ".png");
        EXPECT_TRUE(testsupport::RenderWindowToPng(parent.Hwnd(), path)) << path;
        // The selection shows in the highlight colour.
        RECT client;
        GetClientRect(edit, &client);
        EXPECT_GT(CountColor(edit, client, GetSysColor(COLOR_HIGHLIGHT)), s(40));
    }
    SetScreenDpi(96, 96);
}

// A stored colour too close to the field's background (a link's blue or dark red on a dark field) is
// shown lighter, enough to read (4.5:1); one that reads already is shown as stored; the document keeps
// its colours either way.
TEST(RichEdit, StoredColoursTooCloseToTheBackgroundAreShownReadable)
{
    const struct {
        COLORREF background;
        const char* color; // the colour table's entry
        COLORREF stored;
        bool kept;
    } cases[] = {
        {RGB(25, 25, 25), "\\red3\\green3\\blue227", RGB(3, 3, 227), false},
        {RGB(25, 25, 25), "\\red128\\green0\\blue0", RGB(128, 0, 0), false},
        {RGB(25, 25, 25), "\\red255\\green200\\blue0", RGB(255, 200, 0), true},
        {RGB(255, 255, 255), "\\red3\\green3\\blue227", RGB(3, 3, 227), true},
        {RGB(255, 255, 255), "\\red255\\green255\\blue170", RGB(255, 255, 170), false},
    };
    for (const auto& c : cases) {
        CTestParent parent(320, 120);
        HWND edit = AddRichEdit(parent, ES_MULTILINE, RECT{10, 10, 310, 110});
        SendMessageW(edit, EM_SETBKGNDCOLOR, 0, LPARAM(c.background));
        StreamIn(edit, SF_RTF, std::string("{\\rtf1{\\colortbl;") + c.color + ";}\\cf1\\fs40 WWWWWWWW}");
        SetSelection(edit, 0, 0);
        RepaintNow(edit);
        const RECT firstLine{4, 4, 200, 30};
        COLORREF inkiest = c.background;
        for (COLORREF pixel : ControlPixels(edit, firstLine))
            if (testsupport::ContrastRatio(pixel, c.background) > testsupport::ContrastRatio(inkiest, c.background))
                inkiest = pixel;
        EXPECT_GE(testsupport::ContrastRatio(inkiest, c.background), 4.5) << c.color;
        // The glyphs' cores in the stored colour, or (smoothed) within a few steps of it.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
        const bool stored = near(GetRValue(inkiest), GetRValue(c.stored)) && near(GetGValue(inkiest), GetGValue(c.stored)) &&
                            near(GetBValue(inkiest), GetBValue(c.stored));
        EXPECT_EQ(stored, c.kept) << c.color << ": shown as " << std::hex << inkiest;
        EXPECT_NE(StreamOut(edit, SF_RTF).find(c.color), std::string::npos) << "the document keeps " << c.color;
    }
}
