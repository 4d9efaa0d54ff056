// The text field's content operations: text with e-mail addresses made into mailto links where the
// control makes them itself (forced here: the desktop's control links them on its own), plain text
// otherwise, RTF streamed in, and the word wrap the host may let the user switch.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "framework/CCmdUI.h"
#include "framework/ControlMessages.h"
#include "framework/StandardCommands.h"
#include "platform/window/DataObject.h"
#include "platform/window/SystemColors.h"
#include "platform/window/RichEditTypes.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/RichEditCommands.h"

#include <string>
#include <tuple>

using namespace themedtest;

namespace {
constexpr UINT kContentId = 311;

// The control calls this repeatedly, each time with the next piece of the document. The cookie is
// the string to append to. Reporting all of cb as taken and returning 0 lets the stream go on; a
// nonzero return would stop it.
DWORD CollectBytes(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(cb));
    *pcb = cb;
    return 0;
}

std::string StreamedRtf(CRichEdit20Ctrl& control)
{
    std::string out;
    // The fields are the cookie, the error code and the callback. EM_STREAMOUT finishes before
    // SendMessage returns, so a pointer to the local string is good for the whole stream.
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, &CollectBytes};
    control.SendMessage(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return out;
}

std::u16string TextOf(CRichEdit20Ctrl& control)
{
    CString text;
    control.GetWindowText(text);
    return std::u16string(text.GetString());
}

// Unlike the editor's fixture, this one holds no control: a test makes its own and can set flags
// on it before putting in text.
class RichEditContentTest : public ThemedControlsTest {
protected:
    void Make(CRichEdit20Ctrl& control, const RECT& r = RECT{10, 10, 310, 110})
    {
        // The same id is used for each control, so tests that loop destroy one before they make
        // the next.
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, r, &m_frame, kContentId));
    }
};
} // namespace

// The builder is static and works on strings alone, so this test needs no window and does not use
// the fixture.
TEST(RichEditMailLinkDocument, IsTheHeaderTheTextWithLinksAndTheClosingBytes)
{
    const char* link = "{\\field{\\*\\fldinst{HYPERLINK \"mailto:anna@example.org\"}}{\\fldrslt{\\ul\\cf1 anna@example.org}}}";
    // The colour table starts with an empty entry, the automatic colour, which makes blue number
    // 1, the one \cf1 in the link refers to.
    const std::string head = "{\\rtf1\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}{\\colortbl ;\\red0\\green0\\blue255;}\\pard";
    // Sizes are written in half points, so 9 becomes \fs18. Face and size are repeated after the
    // link for the text that follows. Of the two spaces before "now", the first ends the control
    // word and the second belongs to the text.
    EXPECT_EQ(CRichEdit20Ctrl::BuildMailLinkRtf(u"mail anna@example.org now", FALSE, u"Segoe UI", 9),
              head + "\\f0\\fs18 mail " + link + "\\f0\\fs18  now\\par}");
    // Bold wraps the whole content, from \b before the first run to \b0 before \par. No text
    // follows the link here, so face and size are not written a second time.
    EXPECT_EQ(CRichEdit20Ctrl::BuildMailLinkRtf(u"to anna@example.org", TRUE, u"Segoe UI", 11),
              head + "\\b\\f0\\fs22 to " + link + "\\b0\\par}");
    // The face is written in the system's 8-bit code page, braces of the text escaped.
    const std::string other = CRichEdit20Ctrl::BuildMailLinkRtf(u"{x}", FALSE, u"Noto Sans", 10);
    EXPECT_NE(other.find("\\fcharset0 Noto Sans;}"), std::string::npos);
    // Unescaped, the braces would be read as an RTF group and vanish from the text.
    EXPECT_NE(other.find("\\fs20 \\{x\\}\\par}"), std::string::npos) << other;
}

// A result of 1 means the text went in as a built RTF document, 0 that it went in as plain text.
// The last case shows the difference from having a link: "x@y not-mail" gives 1, yet no mailto
// field is written for it.
TEST_F(RichEditContentTest, SetTextLinksAddressesOnlyWhereTheControlMakesLinksItself)
{
    const struct {
        DWORD flags;
        const char16_t* text;
        int result;
        bool link; // the content holds a mailto link field
    } cases[] = {
        {CRichEdit20Ctrl::kOwnMailLinks, u"mail anna@example.org now", 1, true},
        {CRichEdit20Ctrl::kOwnMailLinks, u"no address here", 0, false},
        {0, u"mail anna@example.org now", 0, false},
        {CRichEdit20Ctrl::kOwnMailLinks, u"x@y not-mail", 1, false},
    };
    for (const auto& c : cases) {
        CRichEdit20Ctrl text;
        Make(text);
        // The first argument lists the flags to clear and the second those to set, so the case
        // with 0 leaves the control as it was made.
        text.ModifyFlags(0, c.flags);
        EXPECT_EQ(text.SetText(c.text, FALSE), c.result) << std::string(CStringA(c.text));
        EXPECT_EQ(TextOf(text), std::u16string(c.text)) << "the reader sees the text as it was given";
        const std::string rtf = StreamedRtf(text);
        // Compares the presence of the field with the expectation, so a link that is not wanted
        // fails just as a missing one does.
        EXPECT_EQ(rtf.find("HYPERLINK \"mailto:anna@example.org\"") != std::string::npos, c.link) << rtf;
        if (c.result == 1) {
            // The document is written in the size the control types in (its default of 10 points).
            EXPECT_NE(rtf.find("\\fs20"), std::string::npos) << rtf;
        }
        text.DestroyWindow();
    }
}

TEST_F(RichEditContentTest, SetRtfReplacesTheWholeContentOrTheSelection)
{
    CRichEdit20Ctrl text;
    Make(text);
    std::string note = "{\\rtf1 ";
    // Makes 3090 characters of words, as the numbers have one to three digits. A stream that
    // stopped early would lose the "end" checked below.
    for (int i = 0; i < 400; ++i)
        note += "word" + std::to_string(i) + " ";
    note += "end}";
    EXPECT_EQ(text.SetRtf(note.c_str(), FALSE), 1);
    const std::u16string whole = TextOf(text);
    EXPECT_EQ(whole.substr(0, 6), u"word0 ");
    EXPECT_EQ(whole.substr(whole.size() - 3), u"end") << "a long note streams in whole";
    text.SetPlainText(u"abc");
    // Selects the "b". With TRUE the RTF replaces just that, and no paragraph break may come in
    // with it: "abc" becomes "aXYc".
    text.SendMessage(EM_SETSEL, 1, 2);
    EXPECT_EQ(text.SetRtf("{\\rtf1 XY}", TRUE), 1);
    EXPECT_EQ(TextOf(text), u"aXYc");
    EXPECT_FALSE(text.GetFlags() & CRichEdit20Ctrl::kInternalChange) << "the internal-change bit is lowered again";
}

TEST_F(RichEditContentTest, WordWrapSwitchesOnlyWhenTheHostLetsTheUser)
{
    const std::u16string line(u"a long line of words that never fits into the narrow field at all");
    for (const bool allowed : {false, true}) {
        CRichEdit20Ctrl text;
        Make(text, RECT{10, 10, 110, 200});
        text.SetPlainText(line.c_str());
        // The line count of the wrapped text is the measure for the rest of the round, since it
        // depends on the font and is not known beforehand.
        const LRESULT wrapped = text.SendMessage(EM_GETLINECOUNT); // the control wraps from the start
        if (allowed) {
            // Without this flag SetWordWrap returns 0 and changes nothing, which the other branch
            // checks.
            text.ModifyFlags(0, CRichEdit20Ctrl::kUserMaySwitchWrap);
            EXPECT_EQ(text.SetWordWrap(FALSE), 1);
            EXPECT_EQ(text.SendMessage(EM_GETLINECOUNT), 1);
        } else {
            EXPECT_EQ(text.SetWordWrap(FALSE), 0);
            EXPECT_EQ(text.SendMessage(EM_GETLINECOUNT), wrapped);
        }
        // Counted after SetWordWrap, so that the difference below comes from the toggle alone.
        const int before = m_frame.Count(cmd::kWordWrapSwitched, 0);
        // In the allowed round wrapping was just switched off, so the toggle turns it on again and
        // tells the frame once. In the other round it must do nothing.
        text.OnToggleWordWrap();
        EXPECT_EQ(m_frame.Count(cmd::kWordWrapSwitched, 0), before + (allowed ? 1 : 0)) << allowed;
        // The flag follows what was switched, not how the text looks: in the round that is not
        // allowed it stays clear although the text wraps.
        EXPECT_EQ(bool(text.GetFlags() & CRichEdit20Ctrl::kWordWrap), allowed);
        EXPECT_EQ(text.SendMessage(EM_GETLINECOUNT), wrapped);
        // Guards the test itself: if the text fitted on one line, the comparisons above would hold
        // with or without wrapping.
        EXPECT_GT(wrapped, 1);
        text.DestroyWindow();
    }
}

TEST_F(RichEditContentTest, SetRtfUnderATextLimitStreamsTheNoteWholeAndKeepsTheLimit)
{
    CRichEdit20Ctrl text;
    Make(text);
    // The limit is far below the roughly 3090 characters of the note built next. It is meant for
    // typing and must not cut a note that is loaded.
    text.SendMessage(EM_LIMITTEXT, 1000);
    std::string note = "{\\rtf1 ";
    for (int i = 0; i < 400; ++i)
        note += "word" + std::to_string(i) + " ";
    note += "end}";
    text.SetRtf(note.c_str(), FALSE);
    EXPECT_GT(TextOf(text).size(), 1000u);
    EXPECT_EQ(TextOf(text).substr(TextOf(text).size() - 3), u"end");
    // If the limit is lifted for the stream, it has to be put back to the value the host had set.
    EXPECT_EQ(text.SendMessage(EM_GETLIMITTEXT), 1000);
    // Typing is still held to the limit.
    text.SetPlainText(std::u16string(999, u'a').c_str());
    // With 999 characters in place there is room for one more: "b" is the 1000th and goes in, "c"
    // would be the 1001st and is dropped.
    text.SendMessage(EM_SETSEL, 999, 999);
    text.SendMessage(WM_CHAR, u'b');
    text.SendMessage(WM_CHAR, u'c');
    EXPECT_EQ(TextOf(text).size(), 1000u);
    EXPECT_EQ(TextOf(text).back(), u'b');
}

TEST_F(RichEditContentTest, InsertTableWritesBorderedCellsAndRefusesZeroSizes)
{
    // \cellx gives the right edge of a cell measured from the row's start, not its width, so two
    // columns of 1000 twips end at 1000 and 2000. Each cell has its own four borders of 15 twips.
    EXPECT_EQ(CRichEdit20Ctrl::BuildTableRtf(2, 1, 1000),
              "{\\rtf1{\\pard{{\\trowd\\trgaph54\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15"
              "\\cellx1000\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15\\cellx2000\\pard\\intbl"
              "{\\cell\\cell}{\\row}}\\par}}}");
    CRichEdit20Ctrl text;
    Make(text);
    text.SetPlainText(u"ab");
    text.SendMessage(EM_SETSEL, 1, 1);
    // The arguments are columns, rows and column width. A zero or negative value has to be refused
    // before anything is inserted.
    for (const auto& [columns, rows, width] : {std::tuple{0, 2, 1000}, {2, 0, 1000}, {2, 2, 0}, {-1, 2, 1000}}) {
        text.InsertTable(columns, rows, width);
        EXPECT_EQ(TextOf(text), u"ab") << columns << " " << rows << " " << width;
    }
    // Has to stand before the real insertion: it shows that the four refused calls left no undo
    // step.
    EXPECT_FALSE(text.SendMessage(EM_CANUNDO));
    text.InsertTable(3, 2, 1000);
    const std::string rtf = StreamedRtf(text);
    // Three columns of 1000 twips put the last right edge at 3000.
    EXPECT_NE(rtf.find("\\cellx3000"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\row"), std::string::npos) << rtf;
    EXPECT_TRUE(text.SendMessage(EM_CANUNDO));
    text.SendMessage(EM_UNDO);
    EXPECT_EQ(TextOf(text), u"ab") << "one undo step takes the table out";
}

TEST_F(RichEditContentTest, ColoursReachEveryRunAndTheReadOnlyFaceComesAndGoes)
{
    CRichEdit20Ctrl text;
    Make(text);
    // One run has the automatic colour and one its own red, so the test can tell the field's
    // colour from a colour stored in the note.
    text.SetRtf("{\\rtf1{\\colortbl ;\\red200\\green0\\blue0;}plain \\cf1 red}", FALSE);
    const COLORREF light = RGB(235, 235, 235), dark = RGB(32, 32, 32);
    text.SetColors(light, dark);
    EXPECT_EQ(text.GetTextColor(), light);
    EXPECT_EQ(text.GetBackgroundColor(), dark);
    EXPECT_FALSE(text.SendMessage(EM_GETMODIFY)) << "the host's colours are no change of the note";
    const std::string streamed = StreamedRtf(text);
    EXPECT_NE(streamed.find("\\red200\\green0\\blue0"), std::string::npos) << "the note's own colour stays: " << streamed;
    EXPECT_EQ(streamed.find("\\red235"), std::string::npos) << "the field's colour is not written: " << streamed;
    // Replacing the text drops the old runs, so the colour has to come from the control's default
    // format, which is read below with SCF_DEFAULT.
    text.SetPlainText(u"later text");
    CString all;
    // The second argument chooses between the whole text (FALSE) and the selection (TRUE).
    text.GetText(all, FALSE);
    EXPECT_EQ(std::u16string(all.GetString()), u"later text");
    text.SendMessage(EM_SETSEL, 0, 5);
    text.GetText(all, TRUE);
    EXPECT_EQ(std::u16string(all.GetString()), u"later");
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    text.SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.crTextColor, light) << "text set later shows in the colour too";
    // While the automatic effect is set, the control shows the system's text colour and ignores
    // crTextColor, so the colour check alone would not be enough.
    EXPECT_FALSE(format.dwEffects & CFE_AUTOCOLOR);
    text.SetReadOnly(TRUE);
    EXPECT_TRUE(text.GetStyle() & ES_READONLY);
    // EM_SETBKGNDCOLOR returns the colour it replaces, which is how the current background is read
    // here. Sending the expected colour leaves the field unchanged if the check holds.
    EXPECT_EQ(COLORREF(text.SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(GetSysColor(COLOR_BTNFACE)))), GetSysColor(COLOR_BTNFACE));
    text.SetReadOnly(FALSE);
    // The field has to return to the background given to SetColors, not to the system's window
    // colour.
    EXPECT_EQ(COLORREF(text.SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(dark))), dark);
}

// A result of 0 means the range can serve as one link, and 1 that it cannot. The kind says what
// was found there.
TEST_F(RichEditContentTest, HyperlinkInfoFindsTheLinkTheWordOrWhyNot)
{
    CRichEdit20Ctrl text;
    Make(text);
    const char* note = "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}plain words "
                       "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a\"}}{\\fldrslt{\\cf1\\ul the site}}} and "
                       "{\\field{\\*\\fldinst{HYPERLINK \"mailto:anna@example.org\"}}{\\fldrslt{\\cf1\\ul anna}}} end}";
    text.SetRtf(note, FALSE);
    // The positions below count this text, in which the field's address does not appear: "the
    // site" covers 12 to 20 and "anna" 25 to 29.
    ASSERT_EQ(TextOf(text), u"plain words the site and anna end");
    HyperlinkInfo info;
    // The caret inside a link: kind 2, the link's bounds, its address and text.
    text.SendMessage(EM_SETSEL, 15, 15);
    EXPECT_EQ(text.GetHyperlinkInfo(info, TRUE, FALSE), 0);
    EXPECT_EQ(info.kind, 2);
    EXPECT_EQ(info.start, 12);
    EXPECT_EQ(info.end, 20);
    EXPECT_EQ(std::u16string(info.address.GetString()), u"https://example.org/a");
    EXPECT_EQ(std::u16string(info.displayText.GetString()), u"the site");
    // The caret in a plain word takes the word; no link, no address.
    text.SendMessage(EM_SETSEL, 8, 8);
    EXPECT_EQ(text.GetHyperlinkInfo(info, TRUE, FALSE), 0);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(std::u16string(info.displayText.GetString()), u"words");
    // The same info object still held the first link's address from the call above, so an empty
    // address shows that old values are cleared.
    EXPECT_TRUE(info.address.IsEmpty());
    // A selection from plain text into a link widens over it: kind 3, selected when asked.
    text.SendMessage(EM_SETSEL, 6, 14);
    EXPECT_EQ(text.GetHyperlinkInfo(info, FALSE, TRUE), 0);
    EXPECT_EQ(info.kind, 3);
    EXPECT_EQ(info.end, 20);
    CHARRANGE selection{};
    text.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMax, 20);
    // Two links: kind 4, not one link.
    text.SendMessage(EM_SETSEL, 12, 29);
    EXPECT_EQ(text.GetHyperlinkInfo(info, TRUE, FALSE), 1);
    EXPECT_EQ(info.kind, 4);
    // A table in the range cannot be part of a link.
    text.SetPlainText(u"ab");
    text.SendMessage(EM_SETSEL, 1, 1);
    text.InsertTable(1, 1, 1000);
    // 0 and -1 select the whole content, here the two letters and the table between them.
    text.SendMessage(EM_SETSEL, 0, -1);
    EXPECT_EQ(text.GetHyperlinkInfo(info, TRUE, FALSE), 1);
}

namespace {
class CEditCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = -1;
};

// Asks for a command's state as a menu would, through DoUpdate. FALSE leaves an item without a
// handler as it is, so the answer is what the field's own handler set.
BOOL EditCommandEnabled(CRichEdit20Ctrl& field, UINT id)
{
    CEditCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&field, FALSE);
    return ui.enabled;
}
} // namespace

TEST_F(RichEditContentTest, APlainFieldsClipboardCommandsMoveTextOnly)
{
    CRichEdit20Ctrl field;
    Make(field);
    field.InitPlainText(TRUE, TRUE);
    EXPECT_TRUE(field.GetFlags() & CRichEdit20Ctrl::kPlainText);
    // The field asks to be told of text changes and of link events, and of nothing else.
    EXPECT_EQ(field.SendMessage(EM_GETEVENTMASK), LRESULT(ENM_CHANGE | ENM_LINK));
    // RTF can still be set from code in a plain field. The bold word is needed below, to see
    // whether its format travels through the clipboard.
    field.SetRtf("{\\rtf1 plain \\b bold\\b0  end}", FALSE);
    field.SendMessage(EM_SETSEL, 0, 0);
    // With an empty selection there is nothing to copy. Undo is off as well, so setting the RTF
    // leaves no step that would take the content out again.
    EXPECT_FALSE(EditCommandEnabled(field, ID_EDIT_COPY));
    EXPECT_FALSE(EditCommandEnabled(field, ID_EDIT_UNDO));
    EXPECT_TRUE(EditCommandEnabled(field, ID_EDIT_SELECT_ALL));
    field.SendMessage(EM_SETSEL, 6, 10);
    EXPECT_TRUE(EditCommandEnabled(field, ID_EDIT_COPY));
    field.OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatW(u"Rich Text Format"))) << "text only";
    EXPECT_TRUE(EditCommandEnabled(field, ID_EDIT_PASTE));
    // Selects "plain" without its space, so the pasted "bold" takes its place in front of the old
    // one.
    field.SendMessage(EM_SETSEL, 0, 5);
    field.OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(TextOf(field), u"bold bold end");
    // If the format had come along, both words would form one bold run and be written behind a
    // single \b.
    EXPECT_EQ(StreamedRtf(field).find("\\b bold bold"), std::string::npos) << "the pasted word is not bold";
    EXPECT_TRUE(EditCommandEnabled(field, ID_EDIT_UNDO));
    // The program's own undo command does the same as the standard ID_EDIT_UNDO asked about above,
    // and one step takes back the whole paste.
    field.OnCmdMsg(cmd::kUndo, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(TextOf(field), u"plain bold end");
    // This time the space after "plain" is selected too, so the rest begins with "bold".
    field.SendMessage(EM_SETSEL, 0, 6);
    EXPECT_TRUE(field.CutSelection());
    EXPECT_EQ(TextOf(field), u"bold end");
    field.SetReadOnly(TRUE);
    // The cut has just put text on the clipboard, so it is the read-only state that turns Paste
    // off, not a lack of something to paste.
    EXPECT_FALSE(EditCommandEnabled(field, ID_EDIT_PASTE));
    EXPECT_FALSE(EditCommandEnabled(field, ID_EDIT_CUT));
    EXPECT_FALSE(field.CanPaste());
}
