// Printing the rich-text control's text (EM_FORMATRANGE): a range laid out into a rectangle of a
// printer's page, whole lines only, the first character left over answered so that the next page
// goes on from it; measuring alone answers the same as drawing.
#include "controls/ControlTestParent.h"
#include "controls/RichEditControl.h"
#include "controls/RichEditStreams.h"

#include "controls/ControlStyles.h"
#include "draw/CDrawnTextLog.h"
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "platform/window/RichEditTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
constexpr int kPrintId = 76;

PrinterPage A4Page()
{
    PrinterPage page;
    page.dpi = 600;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = page.physicalWidth - 200;
    page.printableHeight = page.physicalHeight - 200;
    return page;
}

// A long note of mixed formats: bold, italic, coloured, larger and underlined runs, a bulleted list,
// a table row, paragraphs of different lengths.
std::string LongFormattedNote()
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}"
                      "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green90\\blue160;}\\f0\\fs20 ";
    for (int i = 0; i < 40; ++i) {
        rtf += "Paragraph " + std::to_string(i) + ": \\b bold words\\b0 , \\i leaning ones\\i0 , \\cf1 red\\cf0  and \\cf2\\ul blue"
               " underlined\\ul0\\cf0  text";
        for (int k = 0; k < i % 5; ++k)
            rtf += " that runs on and wraps over the width of the printed column once more";
        rtf += i % 7 == 3 ? "\\par {\\f1\\fs36 A larger heading " + std::to_string(i) + "}\\par " : "\\par ";
        if (i == 20)
            rtf += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li360 listed one\\par listed two\\par \\pard ";
        if (i == 30)
            rtf += "\\trowd\\cellx2000\\cellx4000 left cell\\cell right cell\\cell\\row \\pard ";
    }
    return rtf + "The end.}";
}

std::u16string WithoutBlanks(std::u16string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == 0x2022 || c == 0xB7 || c == 0x07; }),
               text.end());
    return text;
}

int TextLength(HWND edit)
{
    GETTEXTLENGTHEX request{GTL_PRECISE | GTL_NUMCHARS, 1200};
    return int(SendMessageW(edit, EM_GETTEXTLENGTHEX, WPARAM(&request), 0));
}

struct PrintedPage {
    int first = 0, next = 0;
    int bottomTwips = 0;
};

// The whole text page by page into a rectangle 3 inches high, as a printer prints it.
std::vector<PrintedPage> PrintPages(HWND edit, HDC dc, bool render, std::u16string* drawn)
{
    std::vector<PrintedPage> pages;
    const int length = TextLength(edit);
    int first = 0;
    SendMessageW(edit, EM_FORMATRANGE, FALSE, 0);
    while (first < length && pages.size() < 100) {
        FORMATRANGE range{};
        range.hdc = range.hdcTarget = dc;
        range.rcPage = RECT{0, 0, 11906, 16838};
        range.rc = RECT{1440, 1440, 1440 + 5 * 1440, 1440 + 3 * 1440};
        range.chrg = CHARRANGE{first, -1};
        CDrawnTextLog log;
        const int next = int(SendMessageW(edit, EM_FORMATRANGE, render ? TRUE : FALSE, LPARAM(&range)));
        for (const DrawnText& text : log.Texts())
            if (drawn)
                *drawn += text.text;
        pages.push_back({first, next, int(range.rc.bottom)});
        if (next <= first)
            break;
        first = next;
    }
    SendMessageW(edit, EM_FORMATRANGE, FALSE, 0);
    return pages;
}
} // namespace

TEST(RichEditPrint, ALongFormattedNoteSpreadsOverPagesWithoutLosingOrRepeatingACharacter)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kPrintId, RECT{10, 10, 410, 210});
    StreamedIn(edit, SF_RTF, LongFormattedNote());
    const int length = TextLength(edit);
    ASSERT_GT(length, 3000);
    HDC dc = CreatePrinterDCForPage(PrinterDcSetup(), A4Page());
    ASSERT_NE(dc, nullptr);

    std::u16string drawn;
    const std::vector<PrintedPage> pages = PrintPages(edit, dc, true, &drawn);
    ASSERT_GE(pages.size(), 4u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(pages[i].next, pages[i].first); // every page takes some text
        if (i + 1 < pages.size())
            EXPECT_EQ(pages[i + 1].first, pages[i].next); // and the next page goes on from its end
        EXPECT_GT(pages[i].bottomTwips, 1440);
        EXPECT_LE(pages[i].bottomTwips, 1440 + 3 * 1440); // the used height stays inside the rectangle
    }
    EXPECT_EQ(pages.back().next, length);
    // Every character drawn once, in order (blanks, paragraph and cell ends are not drawn as such).
    std::u16string text(size_t(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
    GetWindowTextW(edit, text.data(), int(text.size()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    EXPECT_EQ(WithoutBlanks(drawn), WithoutBlanks(text));

    // Measuring alone breaks the pages where drawing does.
    const std::vector<PrintedPage> measured = PrintPages(edit, dc, false, nullptr);
    ASSERT_EQ(measured.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(measured[i].next, pages[i].next);
    DeleteDC(dc);
}

TEST(RichEditPrint, ARectangleLowerThanALineTakesNothingAndARangeStopsAtItsEnd)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kPrintId, RECT{10, 10, 410, 210});
    StreamedIn(edit, SF_RTF, "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 first line\\par second line\\par third line}");
    HDC dc = CreatePrinterDCForPage(PrinterDcSetup(), A4Page());
    ASSERT_NE(dc, nullptr);
    FORMATRANGE range{};
    range.hdc = range.hdcTarget = dc;
    range.rc = RECT{0, 0, 4 * 1440, 40}; // two points: no line of 12 points fits
    range.chrg = CHARRANGE{0, -1};
    EXPECT_EQ(SendMessageW(edit, EM_FORMATRANGE, TRUE, LPARAM(&range)), 0);
    EXPECT_EQ(range.rc.bottom, range.rc.top);

    // The range's end: only the first paragraph is laid out.
    range.rc = RECT{0, 0, 4 * 1440, 4 * 1440};
    range.chrg = CHARRANGE{0, 5};
    EXPECT_EQ(SendMessageW(edit, EM_FORMATRANGE, FALSE, LPARAM(&range)), 5);
    const int oneLine = range.rc.bottom;
    range.rc = RECT{0, 0, 4 * 1440, 4 * 1440};
    range.chrg = CHARRANGE{11, -1}; // from the second paragraph on
    EXPECT_EQ(SendMessageW(edit, EM_FORMATRANGE, FALSE, LPARAM(&range)), TextLength(edit));
    EXPECT_GT(range.rc.bottom, oneLine + oneLine / 2); // two lines
    EXPECT_LT(range.rc.bottom, 3 * oneLine);
    SendMessageW(edit, EM_FORMATRANGE, FALSE, 0);
    DeleteDC(dc);
}
