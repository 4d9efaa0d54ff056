// The note editor's text control: its note defaults (face, 10 points, no text limit), the text inset
// only in controls tall enough for a note, indent steps that stop at tab stops, alignment without a
// notification, link fields put in as one undo step with the address escaped, and the link tip's text.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "framework/ControlMessages.h"
#include "platform/window/RichEditTypes.h"
#include "ui/richedit/CRichEditBaseCtrl.h"

#include <string>
#include <tuple>
#include <vector>

using namespace themedtest;

namespace {
constexpr UINT kNoteId = 312;

// Stream-out callback: the cookie is the address of the caller's string. Reporting cb bytes as
// taken and returning 0 tells the control to carry on; a non-zero return would end the stream
// early.
DWORD NoteBytes(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(cb));
    *pcb = cb;
    return 0;
}

std::string NoteRtf(CRichEdit20Ctrl& control)
{
    std::string out;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, &NoteBytes};
    control.SendMessage(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return out;
}

std::u16string NoteControlText(CRichEdit20Ctrl& control)
{
    CString text;
    control.GetWindowText(text);
    return std::u16string(text.GetString());
}

// cbSize tells the control which version of the structure it gets, so it must be set first. The
// answer describes the selection's paragraph, so callers place the caret before asking.
PARAFORMAT2 NoteParagraph(CRichEdit20Ctrl& control)
{
    PARAFORMAT2 p{};
    p.cbSize = sizeof p;
    control.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    return p;
}

class RichEditNoteControlTest : public ThemedControlsTest {
protected:
    void Make(CRichEditBaseCtrl& control, int height = 200)
    {
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 410, 10 + height}, &m_frame, kNoteId));
    }
};
} // namespace

TEST_F(RichEditNoteControlTest, NoteDefaultsAndTheInsetOnlyAboveAHundredPixels)
{
    CRichEditBaseCtrl note;
    Make(note);
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    note.SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    // Heights are in twips, twenty to a point: 200 is 10 points.
    EXPECT_EQ(format.yHeight, 200);
    EXPECT_NE(format.szFaceName[0], 0);
    EXPECT_EQ(note.SendMessage(EM_GETLIMITTEXT), -1);
    EXPECT_TRUE(note.SendMessage(EM_GETEVENTMASK) & ENM_LINK);
    ASSERT_NE(note.GetLinkTooltip().m_hWnd, nullptr);
    // 100 and 101 sit on the two sides of the limit: the inset needs a height above 100.
    for (const auto& [height, inset] : {std::tuple{100, false}, {101, true}, {60, false}}) {
        CRichEditBaseCtrl control;
        // Created with no height and resized afterwards, so the inset has to be decided when the
        // size changes, not at creation.
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{0, 0, 300, 0}, &m_frame, kNoteId + 1));
        control.MoveWindow(RECT{0, 0, 300, height});
        RECT client, text;
        control.GetClientRect(&client);
        control.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        ASSERT_EQ(client.bottom, height);
        if (inset) {
            EXPECT_EQ(text.left, 9);
            EXPECT_EQ(text.top, 8);
        } else {
            EXPECT_LT(text.left, 9) << height;
            EXPECT_LT(text.top, 8) << height;
        }
        control.DestroyWindow();
    }
}

TEST_F(RichEditNoteControlTest, IndentStepsStopAtTabStops)
{
    using V = std::vector<int>;
    // Positions are in twips, and a step goes to the nearest stop in its direction, either a set
    // tab or a multiple of 720. From 720 with a tab at 1000, up gives 1000, which comes before
    // 1440; from 1000 with a tab at 500, down gives 720, since that is nearer; from 1000 with a
    // tab at 2000, up gives 1440. Down ends at 0.
    const struct {
        int start;
        V tabs;
        bool increase;
        int target;
    } cases[] = {
        {0, {}, true, 720},     {720, {}, true, 1440},   {720, {1000}, true, 1000}, {1440, {}, false, 720},
        {1000, {}, false, 720}, {0, {}, false, 0},       {1000, {500}, false, 720}, {1440, {1000}, false, 1000},
        {100, {}, false, 0},    {1000, {2000}, true, 1440},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRichEditBaseCtrl::IndentTarget(c.start, c.tabs, 720, c.increase), c.target)
            << c.start << (c.increase ? " up" : " down");

    CRichEditBaseCtrl note;
    Make(note);
    note.SetPlainText(u"first\r\nsecond");
    note.SendMessage(EM_SETSEL, 0, 0);
    note.IncreaseIndent();
    EXPECT_EQ(NoteParagraph(note).dxStartIndent, 720);
    note.IncreaseIndent();
    EXPECT_EQ(NoteParagraph(note).dxStartIndent, 1440);
    // From 1440 the steps are 720, 0 and 0 again: the third has nowhere to go and must not turn
    // negative.
    note.DecreaseIndent();
    note.DecreaseIndent();
    note.DecreaseIndent();
    EXPECT_EQ(NoteParagraph(note).dxStartIndent, 0);
    PARAFORMAT2 tabs{};
    tabs.cbSize = sizeof tabs;
    tabs.dwMask = PFM_TABSTOPS | PFM_STARTINDENT;
    tabs.dxStartIndent = 720;
    tabs.cTabCount = 1;
    tabs.rgxTabs[0] = 1000;
    note.SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&tabs));
    note.IncreaseIndent();
    EXPECT_EQ(NoteParagraph(note).dxStartIndent, 1000);
    // The paragraph break counts as one character, so "second" starts at 6 and 7 is inside it.
    note.SendMessage(EM_SETSEL, 7, 7);
    EXPECT_EQ(NoteParagraph(note).dxStartIndent, 0) << "only the caret's paragraph moved";

    // Alignment tells the parent nothing.
    const int before = m_frame.Count(kNoteId, EN_CHANGE);
    note.SetAlignment(PFA_CENTER);
    EXPECT_EQ(NoteParagraph(note).wAlignment, PFA_CENTER);
    EXPECT_EQ(m_frame.Count(kNoteId, EN_CHANGE), before);
    // The count would also stay the same if ENM_CHANGE had been left out of the mask for good, so
    // the mask is checked for still having it.
    EXPECT_TRUE(note.SendMessage(EM_GETEVENTMASK) & ENM_CHANGE);
}

TEST_F(RichEditNoteControlTest, ALinkGoesInAsOneUndoStepWithItsAddressEscaped)
{
    EXPECT_EQ(BuildHyperlinkRtf(u"see {this}", u"https://example.org/a"),
              "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a\" }}"
              "{\\fldrslt{\\cf1\\ul see \\{this\\}}}}}");
    // A backslash in the address is doubled for the field's quoted argument and again for RTF, so
    // one becomes four; in the shown text RTF alone applies and one becomes two.
    EXPECT_EQ(BuildHyperlinkRtf(u"C:\\notes", u"C:\\notes\\a b.txt"),
              "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst{HYPERLINK \"C:\\\\\\\\notes\\\\\\\\a b.txt\" }}"
              "{\\fldrslt{\\cf1\\ul C:\\\\notes}}}}");
    // Characters of the Western code page become hex bytes, ü as fc and ß as df; ж is outside it
    // and goes in as its code 1078, with ? for readers without Unicode.
    EXPECT_EQ(BuildHyperlinkRtf(u"Grüße", u"https://example.org/ж"),
              "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\\u1078?\" }}"
              "{\\fldrslt{\\cf1\\ul Gr\\'fc\\'dfe}}}}");

    CRichEditBaseCtrl note;
    Make(note);
    note.SetPlainText(u"read the site now");
    // "read the " is 9 characters long and "site" 4, so the range 9 to 13 is the word, and the
    // caret ends just after it at 13.
    InsertHyperlink(note, 9, 13, u"site", u"https://example.org");
    EXPECT_EQ(NoteControlText(note), u"read the site now");
    CHARRANGE selection{};
    note.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 13);
    EXPECT_EQ(selection.cpMax, 13);
    EXPECT_NE(NoteRtf(note).find("HYPERLINK \"https://example.org\""), std::string::npos) << NoteRtf(note);
    EXPECT_FALSE(note.GetFlags() & CRichEdit20Ctrl::kInternalChange);
    note.SendMessage(EM_UNDO);
    EXPECT_EQ(NoteControlText(note), u"read the site now");
    EXPECT_EQ(NoteRtf(note).find("HYPERLINK"), std::string::npos) << "one undo takes the whole link out";

    // The leading blank is dropped and the bare mail address gets mailto: in front; a carriage
    // return parts it from the second line.
    EXPECT_EQ(std::u16string(CRichEditBaseCtrl::LinkTooltipText(u" anna@example.org").GetString()),
              u"mailto:anna@example.org\rClick to follow link");
}
