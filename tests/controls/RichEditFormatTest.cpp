// The rich-text control's formats: the selection's character format read as what the whole selection
// shares and set as one undo step, a caret's format for what is typed next, the default format and the
// colour of all text as the host's look (no undo, not a change), paragraph formats with indents that
// move by a step, and the text limit that typing keeps but streamed notes do not.
#include "controls/ControlPixels.h"
#include "controls/ControlTestParent.h"
#include "controls/RichEditStreams.h"
#include "controls/RichEditControl.h"

#include "controls/ControlStyles.h"
#include "framework/ControlMessages.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/SystemColors.h"

#include <gtest/gtest.h>

#include <string>

using namespace controlstest;

namespace {
// Tests search the returned bytes for control words such as \i and \pn, which checks a format in
// the saved RTF as well as in the control's answers to messages.
std::string FormatRtf(HWND edit) { return StreamedOut(edit, SF_RTF); }
void LoadRtf(HWND edit, const std::string& bytes) { StreamedIn(edit, SF_RTF, bytes); }
constexpr int kFormatId = 74;

// The control starts empty, unlimited and focused, and is multiline so that one test can hold
// several paragraphs.
HWND AddFormatEdit(CTestParent& parent)
{
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kFormatId, RECT{10, 10, 310, 210});
    SetFocus(edit);
    return edit;
}

void SelectChars(HWND edit, int start, int end) { SendMessageW(edit, EM_SETSEL, WPARAM(start), LPARAM(end)); }

// The structure's size has to be set before the call, because the message tells the CHARFORMAT
// versions apart by it. On return dwMask holds a bit for each attribute that the whole selection
// shares, so an effect bit means something only when its mask bit is set.
CHARFORMAT2W SelectionFormat(HWND edit)
{
    CHARFORMAT2W f{};
    f.cbSize = sizeof f;
    SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
    return f;
}

// Only attributes named in mask change: a bit in mask but not in effects turns that effect off,
// and a bit in neither leaves it alone. Height, face and colour stay zero here, so masks are
// limited to effect bits. The result is false when the control refuses the format.
bool SetCharFormatOf(HWND edit, WPARAM which, DWORD mask, DWORD effects)
{
    CHARFORMAT2W f{};
    f.cbSize = sizeof f;
    f.dwMask = mask;
    f.dwEffects = effects;
    return SendMessageW(edit, EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&f)) != 0;
}

PARAFORMAT2 ParagraphFormatOf(HWND edit)
{
    PARAFORMAT2 p{};
    p.cbSize = sizeof p;
    SendMessageW(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    return p;
}

// The parameter is a copy, so filling in cbSize here leaves the caller's structure alone; callers
// supply only dwMask and the values it names.
void SetParagraphFormatOf(HWND edit, PARAFORMAT2 p)
{
    p.cbSize = sizeof p;
    SendMessageW(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
}
} // namespace

TEST(RichEditFormat, TheSelectionReadsWhatItSharesAndSetsAsOneUndoStep)
{
    CTestParent parent;
    HWND edit = AddFormatEdit(parent);
    LoadRtf(edit, "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs20 plain \\b bold\\b0  end}");
    // The loaded text is "plain bold end": "plain " takes positions 0 to 5, so 6 to 10 is exactly
    // the bold word.
    SelectChars(edit, 6, 10);
    CHARFORMAT2W f = SelectionFormat(edit);
    EXPECT_TRUE(f.dwMask & CFM_BOLD);
    EXPECT_TRUE(f.dwEffects & CFE_BOLD);
    // \fs20 counts half points, so the size is 10 points, which is 200 twips.
    EXPECT_EQ(f.yHeight, 200);
    EXPECT_EQ(std::u16string(f.szFaceName), u"Liberation Sans");
    EXPECT_EQ(f.wWeight, 700);
    SelectChars(edit, 0, 10); // plain and bold: bold is not shared, the size is
    f = SelectionFormat(edit);
    EXPECT_FALSE(f.dwMask & CFM_BOLD);
    EXPECT_TRUE(f.dwMask & CFM_SIZE);

    // The selection is still 0 to 10, a mix of plain and bold. Both attributes go in one message,
    // and a single EM_UNDO below is expected to take the italic off again.
    ASSERT_TRUE(SetCharFormatOf(edit, SCF_SELECTION, CFM_ITALIC | CFM_UNDERLINE, CFE_ITALIC | CFE_UNDERLINE));
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_NE(FormatRtf(edit).find("\\i"), std::string::npos);
    f = SelectionFormat(edit);
    EXPECT_TRUE((f.dwMask & CFM_ITALIC) && (f.dwEffects & CFE_ITALIC));
    EXPECT_EQ(f.bUnderlineType, CFU_UNDERLINE);
    SendMessageW(edit, EM_UNDO, 0, 0);
    SelectChars(edit, 0, 14);
    f = SelectionFormat(edit);
    // The mask bit has to be set with the effect clear: that means no character is italic, while a
    // missing mask bit would mean that some still are.
    EXPECT_TRUE((f.dwMask & CFM_ITALIC) && !(f.dwEffects & CFE_ITALIC));
    EXPECT_EQ(TextOf(edit), u"plain bold end");

    // A caret's format goes to what is typed next, and is forgotten when the caret moves.
    SelectChars(edit, 14, 14);
    // Position 14 is the end of the text, after the plain " end", so a bold X can only come from
    // this format and not from its neighbour.
    SetCharFormatOf(edit, SCF_SELECTION, CFM_BOLD, CFE_BOLD);
    EXPECT_TRUE(SelectionFormat(edit).dwEffects & CFE_BOLD);
    Type(edit, u"X");
    SelectChars(edit, 14, 15);
    EXPECT_TRUE(SelectionFormat(edit).dwEffects & CFE_BOLD);
    SelectChars(edit, 0, 0);
    SetCharFormatOf(edit, SCF_SELECTION, CFM_BOLD, CFE_BOLD);
    SelectChars(edit, 1, 1);
    Type(edit, u"Y");
    SelectChars(edit, 1, 2);
    EXPECT_FALSE(SelectionFormat(edit).dwEffects & CFE_BOLD);
    // A read-only control refuses.
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_FALSE(SetCharFormatOf(edit, SCF_SELECTION, CFM_BOLD, CFE_BOLD));
}

TEST(RichEditFormat, TheHostsColourAndDefaultFormatAreNoEdit)
{
    CTestParent parent;
    HWND edit = AddFormatEdit(parent);
    CHARFORMAT2W look{};
    look.cbSize = sizeof look;
    look.dwMask = CFM_FACE | CFM_SIZE;
    look.yHeight = 280;
    std::u16string face = u"DejaVu Sans";
    // The structure was zeroed and the 11 characters leave room in the face array, so the copied
    // name stays null-terminated.
    std::copy(face.begin(), face.end(), look.szFaceName);
    SendMessageW(edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&look));
    Type(edit, u"typed");
    SelectChars(edit, 0, 5);
    CHARFORMAT2W f = SelectionFormat(edit);
    EXPECT_EQ(f.yHeight, 280);
    EXPECT_EQ(std::u16string(f.szFaceName), face);

    // Light text on a dark field: every run and what is typed later, without an undo step or a change.
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    const COLORREF light = RGB(230, 230, 230), dark = RGB(30, 30, 30);
    SendMessageW(edit, EM_SETBKGNDCOLOR, 0, LPARAM(dark));
    CHARFORMAT2W color{};
    color.cbSize = sizeof color;
    color.dwMask = CFM_COLOR;
    color.crTextColor = light;
    ASSERT_TRUE(SendMessageW(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&color)));
    // The flag was cleared after the typing, so if it were set here, the background or colour
    // message would have set it.
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0)) << "older steps would bring the old colours back";
    EXPECT_EQ(TextOf(edit), u"typed");
    f = SelectionFormat(edit);
    // With CFE_AUTOCOLOR set the system's text colour would apply and crTextColor would not count,
    // so the effect is checked before the colour.
    EXPECT_TRUE((f.dwMask & CFM_COLOR) && !(f.dwEffects & CFE_AUTOCOLOR));
    EXPECT_EQ(f.crTextColor, light);
    // Replacing the whole text shows that the colour also reaches text set after the SCF_ALL
    // message.
    SetWindowTextW(edit, u"new text");
    RepaintNow(edit);
    RECT client;
    GetClientRect(edit, &client);
    EXPECT_GT(CountColor(edit, client, light), 0);
    EXPECT_EQ(CountColor(edit, client, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

TEST(RichEditFormat, ParagraphIndentsNumberingAndMixedParagraphs)
{
    CTestParent parent;
    HWND edit = AddFormatEdit(parent);
    SetWindowTextW(edit, u"one\r\ntwo\r\nthree");
    // Each paragraph end counts as one character: "one" is 0 to 2, "two" 4 to 6 and "three" starts
    // at 8. Paragraph formats cover whole paragraphs, so touching the first letter of "two" is
    // enough.
    SelectChars(edit, 0, 5); // "one" and the start of "two"
    PARAFORMAT2 p{};
    p.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    p.dxStartIndent = 720;
    p.dxOffset = 360;
    SetParagraphFormatOf(edit, p);
    PARAFORMAT2 read = ParagraphFormatOf(edit);
    EXPECT_EQ(read.dxStartIndent, 720);
    EXPECT_EQ(read.dxOffset, 360);
    p = PARAFORMAT2{};
    // With PFM_OFFSETINDENT dxStartIndent is added to the present indent instead of replacing it:
    // 720 + 720 = 1440.
    p.dwMask = PFM_OFFSETINDENT;
    p.dxStartIndent = 720;
    SetParagraphFormatOf(edit, p);
    EXPECT_EQ(ParagraphFormatOf(edit).dxStartIndent, 1440);
    EXPECT_EQ(ParagraphFormatOf(edit).dxOffset, 360); // the hanging offset stays
    SendMessageW(edit, EM_UNDO, 0, 0);
    // One undo takes back only the relative step, from 1440 to 720; the first indent was a step of
    // its own.
    EXPECT_EQ(ParagraphFormatOf(edit).dxStartIndent, 720);
    SelectChars(edit, 0, 12); // into "three", which has no indent
    read = ParagraphFormatOf(edit);
    // The indents are 720, 720 and 0, so the bit is cleared, while the alignment is the same in
    // all three paragraphs.
    EXPECT_FALSE(read.dwMask & PFM_STARTINDENT);
    EXPECT_TRUE(read.dwMask & PFM_ALIGNMENT);

    p = PARAFORMAT2{};
    p.dwMask = PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_OFFSET;
    p.wNumbering = PFN_ARABIC;
    p.wNumberingStart = 1;
    p.wNumberingStyle = PFNS_PERIOD;
    p.dxOffset = 360;
    SetParagraphFormatOf(edit, p);
    read = ParagraphFormatOf(edit);
    EXPECT_EQ(read.wNumbering, PFN_ARABIC);
    EXPECT_EQ(read.wNumberingStyle, PFNS_PERIOD);
    EXPECT_EQ(read.dxOffset, 360);
    EXPECT_NE(FormatRtf(edit).find("\\pn"), std::string::npos) << FormatRtf(edit);
}

TEST(RichEditFormat, TheTextLimitStopsTypingNotStreamedNotes)
{
    CTestParent parent;
    HWND edit = AddFormatEdit(parent);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), -1);
    SendMessageW(edit, EM_EXLIMITTEXT, 0, 6);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 6);
    // The limit counts UTF-16 units: four letters and the emoji's surrogate pair make 6, which
    // leaves no room for "ef".
    Type(edit, u"abcd\U0001F600ef");
    EXPECT_EQ(TextOf(edit), u"abcd\U0001F600"); // the emoji fits whole, nothing after it
    SelectChars(edit, 0, 1);
    // Replacing one of the six units leaves five, so only the "x" fits.
    SendMessageW(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"xyz"));
    EXPECT_EQ(TextOf(edit), u"xbcd\U0001F600"); // room for one of three
    // The limit of 6 is still in force here, yet all 33 characters arrive.
    LoadRtf(edit, "{\\rtf1 a note much longer than the limit}");
    EXPECT_EQ(TextOf(edit), u"a note much longer than the limit");
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), -1);
}

TEST(RichEditFormat, DisabledTextIsGreyAndReadOnlyTextHasNoCaret)
{
    CTestParent parent;
    HWND edit = AddFormatEdit(parent);
    SetWindowTextW(edit, u"Grey when disabled");
    RECT client;
    GetClientRect(edit, &client);
    EnableWindow(edit, FALSE);
    RepaintNow(edit);
    EXPECT_GT(CountColor(edit, client, GetSysColor(COLOR_GRAYTEXT)), 0);
    EXPECT_EQ(CountColor(edit, client, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EnableWindow(edit, TRUE);
    // With no text left, pixels in the window text colour can only come from the caret, which is
    // what the next two counts rely on.
    SetWindowTextW(edit, u"");
    SetFocus(edit);
    RepaintNow(edit);
    EXPECT_GT(CountColor(edit, client, GetSysColor(COLOR_WINDOWTEXT)), 0) << "the caret of an empty editable field";
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    RepaintNow(edit);
    EXPECT_EQ(CountColor(edit, client, GetSysColor(COLOR_WINDOWTEXT)), 0) << "no caret in read-only text";
}
