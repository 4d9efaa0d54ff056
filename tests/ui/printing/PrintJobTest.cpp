// The print job without a database: the settings blob, the page frame (headers, footers, page
// labels) and the memo style's pages from items handed to the job, on the printer's context and into
// a PDF file.
#include "draw/CDrawnTextLog.h"
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "core/paths/Profile.h"
#include "platform/printing/PaperSizes.h"
#include "support/TestSupport.h"
#include "support/printing/CupsTestDaemon.h"
#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CContactViewPrintWnd.h"
#include "ui/printing/CMemoTablePrint.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/printing/PrintPageFrame.h"
#include "ui/printing/PrintWindows.h"
#include "ui/printing/ReportColumns.h"
#include "ui/tables/ColumnHeaderItems.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/CPrintingSettings.h"
#include "ui/views/PrintDrawing.h"
#include "ui/views/PrintRequest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Checks printing without a database: items are built in memory, handed to a job as raw pointers,
// laid out on a printer context for an A4 page and counted, and some pages are then drawn to a
// preview or a PDF. The order of calls is fixed: fill the selected items and the shared print
// request, call PreparePrintData, then BeginPrintJob, which yields the page count and page
// records, then set m_nCurPage before PrintJobPage. Other tests call the settings blob, the style
// and column tables and the label codes directly. The print request and the profile outlive a job,
// so tests set the values they rely on, and those that write to the profile do so under a
// temporary home.
PrinterPage A4Page()
{
    PrinterPage page;
    // A4 at 600 dots per inch: 210 mm / 25.4 * 600 is 4961 across and 297 mm gives 7016 down.
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    // The offset is taken off on both sides: 4961 - 2 * 100 = 4761, and 7016 - 2 * 100 = 6816
    // below.
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    return page;
}

std::unique_ptr<CNoteObj> MakeNote(const CString& title, const CString& text)
{
    auto note = std::make_unique<CNoteObj>();
    note->SetName(title);
    note->SetNotesText(text, 1 << 20);
    return note;
}

// A job of the memo style over the notes (the job keeps copies), prepared and counted on a printer
// context of an A4 page.
struct MemoJob {
    // Declared before the job, so it is destroyed after it: m_selectedItems holds plain pointers
    // to these notes, and they must live at least until Prepare has run.
    std::vector<std::unique_ptr<CNoteObj>> notes;
    CPrintInfoVL job;
    HDC dc = nullptr;
    // Stays 0 until Prepare succeeds.
    int pages = 0;

    // Only sets the job up; nothing is laid out until Prepare. The context made here belongs to
    // the struct, which can be neither copied (vector of unique_ptr) nor moved (declared
    // destructor), so it is deleted once.
    explicit MemoJob(std::vector<std::unique_ptr<CNoteObj>> given) : notes(std::move(given))
    {
        RegisterPrintWindows();
        // The number goes with the class of the item: 5 for a CNoteObj here, 4 for the CContactObj
        // of the card test.
        for (auto& note : notes)
            job.m_selectedItems.Add(tagVItemInfoPrint{5, note.get()});
        // The request is shared by the whole program and keeps what an earlier test wrote, such as
        // style 9, so both values are set before PreparePrintData runs.
        GetPrintRequest().Style = 8;
        GetPrintRequest().Flags = 0;
        dc = CreatePrinterDCForPage(PrinterDcSetup(), A4Page());
    }
    // Returns false with pages still 0 when the data can't be prepared. BeginPrintJob comes second
    // because it lays out the items that PreparePrintData has put in m_items.
    bool Prepare()
    {
        // Null because there is no list on screen to print from; the items come from
        // m_selectedItems.
        if (!job.PreparePrintData(nullptr))
            return false;
        pages = BeginPrintJob(dc, job);
        return true;
    }
    ~MemoJob()
    {
        DeleteDC(dc);
    }
};
} // namespace

TEST(PrintingSettings, TheBlobRoundTripsTenEntriesWithLongMultiLineTexts)
{
    CPrintingSettings settings;
    CPrintStyleInfo info;
    CString longText;
    for (int i = 0; i < 30; ++i)
        longText += u"Line of ten\r\n";
    // A line is 13 characters, so 30 of them make 390. The cut at 300 falls after 23 whole lines
    // (299) and the first letter of the next, which shows that the text needn't end at a line
    // break.
    info.m_texts[0] = longText.Left(300);
    info.m_texts[4] = u"[Page #]";
    settings.SetStyleInfo(3, info);
    const std::vector<BYTE> blob = settings.ToBlob();
    // Guards the fixed offsets read below.
    ASSERT_GE(blob.size(), 12u);
    EXPECT_EQ(std::vector<BYTE>(blob.begin(), blob.begin() + 4), (std::vector<BYTE>{0x4E, 0x52, 0x50, 0xFF}));
    // Stored low byte first from offset 4: 00 00 01 00, so the 1 is at offset 6.
    EXPECT_EQ(blob[6], 0x01);  // version 0x00010000
    // The low byte of the count, which follows the version at offset 8.
    EXPECT_EQ(blob[8], 10);    // ten entries
    CPrintingSettings read;
    ASSERT_EQ(read.FromBlob(blob), 0);
    ASSERT_NE(read.GetStyleInfo(3), nullptr);
    EXPECT_EQ(read.GetStyleInfo(3)->m_texts[0].GetLength(), 300);
    EXPECT_EQ(read.GetStyleInfo(3)->m_texts[0], longText.Left(300));
    EXPECT_EQ(read.GetStyleInfo(3)->m_texts[4], u"[Page #]");
    // Style 3 lives in slot 1.
    EXPECT_EQ(read.m_entries[1].m_texts[4], u"[Page #]");
    // Numbers just outside the styles give null rather than a neighbouring entry, so callers have
    // to check the pointer.
    EXPECT_EQ(read.GetStyleInfo(0), nullptr);
    EXPECT_EQ(read.GetStyleInfo(10), nullptr);
}

TEST(PrintingSettings, ABlobOfNineOrElevenEntriesIsRefusedWhole)
{
    for (BYTE count : {BYTE(9), BYTE(11)}) {
        CPrintingSettings settings;
        // Marks the first entry, so that a reader which stored entries before checking the count
        // would be caught below.
        settings.m_entries[0].m_texts[0] = u"kept?";
        std::vector<BYTE> blob = settings.ToBlob();
        // Only the count is altered; the data behind it is still that of ten entries.
        blob[8] = count;
        CPrintingSettings read;
        EXPECT_EQ(read.FromBlob(blob), HRESULT(0x80040553)) << int(count);
        // A refused blob leaves the reader with its ten entries, still empty.
        ASSERT_EQ(read.m_entries.size(), 10u);
        EXPECT_TRUE(read.m_entries[0].m_texts[0].IsEmpty());
    }
}

// Styles 0 and 10 have no section of their own and fall back to the plain "Printing" key.
TEST(PrintingSettings, StyleSectionsAndNames)
{
    const struct {
        int style;
        const char16_t* key;
    } cases[] = {{0, u"Printing"}, {1, u"Printing\\Calendar\\Day"}, {3, u"Printing\\Calendar\\Week\\Agenda"},
                 {8, u"Printing\\Memo"}, {9, u"Printing\\Contacts\\BCard"}, {10, u"Printing"}};
    // Wrapped in a CString so that the characters are compared, not the addresses of two literals.
    for (const auto& c : cases)
        EXPECT_EQ(GetPrintStyleProfileKey(c.style), CString(c.key)) << c.style;
}

TEST(PrintDrawing, GreyOfPureRedIs54)
{
    // 54 / 255 is a red weight of about 0.212, as in Rec. 709 luma. The Rec. 601 weight of 0.299
    // would give 76.
    EXPECT_EQ(ToGrayColor(RGB(255, 0, 0)), RGB(54, 54, 54));
    // White's weights sum to a hair under 255: rounded, white stays white on paper.
    EXPECT_EQ(ToGrayColor(RGB(255, 255, 255)), RGB(255, 255, 255));
}

// Kinds 2 and 3 are left out because their style depends on a stored choice;
// WeekViewsPrintTheWeeklyStyleLastChosen covers them.
TEST(PrintJob, ViewKindsPrintInTheirStyles)
{
    const struct {
        int kind;
        int style;
    } cases[] = {{1, 1}, {4, 4}, {5, 9}, {6, 8}, {8, 8}, {9, 8}, {12, 8}, {15, 6}, {7, 7}, {10, 7}, {11, 7}, {13, 7}, {14, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintStyleOfViewKind(c.kind), c.style) << c.kind;
}

TEST(PrintJob, ThreeSelectedNotesPrintAsCopiesOnThreePages)
{
    std::vector<std::unique_ptr<CNoteObj>> notes;
    notes.push_back(MakeNote(u"Groceries", u"Milk, eggs, bread."));
    notes.push_back(MakeNote(u"Ideas", u"A garden by the wall."));
    notes.push_back(MakeNote(u"Call list", u"Anna, Björn, 陈静."));
    MemoJob memo(std::move(notes));
    ASSERT_TRUE(memo.Prepare());
    ASSERT_EQ(memo.job.m_items.size(), 3u);
    // A different address shows that the job prints its own copy, not the caller's note.
    EXPECT_NE(memo.job.m_items[0].get(), static_cast<CBaseObj*>(memo.notes[0].get()));
    // Each of these notes is a single line, so three pages mean that a new note starts a new page
    // even where there is room left.
    EXPECT_EQ(memo.pages, 3);
}

TEST(PrintJob, NotesLongerThanAPageGoOnByCharacter)
{
    CString text;
    for (int i = 0; i < 400; ++i) {
        CString line;
        line.Format(u"Paragraph %d of a long note that runs over more than one page of paper.\r\n", i);
        text += line;
    }
    std::vector<std::unique_ptr<CNoteObj>> notes;
    notes.push_back(MakeNote(u"Long", text));
    MemoJob memo(std::move(notes));
    ASSERT_TRUE(memo.Prepare());
    // With a single page the loop below would check nothing, so at least two are required first.
    ASSERT_GE(memo.pages, 2);
    // Each later page resumes inside the notes where the page before stopped.
    for (size_t i = 1; i < memo.job.m_pages.size(); ++i) {
        // The end position is exclusive: the next page starts on that very character, so none is
        // lost or printed twice.
        EXPECT_EQ(memo.job.m_pages[i].m_nStartPos, memo.job.m_pages[i - 1].m_nEndPos);
        EXPECT_GT(memo.job.m_pages[i].m_nStartPos, 0);
    }
}

TEST(PrintJob, AnEmptyHeaderTakesNoRoomAndPageNumbersAreLabelled)
{
    std::vector<std::unique_ptr<CNoteObj>> notes;
    notes.push_back(MakeNote(u"One", u"x"));
    MemoJob memo(std::move(notes));
    ASSERT_TRUE(memo.Prepare());
    // Read after Prepare, and copied so that both header calls measure against the same rectangle.
    const RECT body = memo.job.m_rectDraw;
    // The return value is the height the header takes from the page, 0 when its texts are empty.
    EXPECT_EQ(PrintPageHeader(memo.dc, body, memo.job), 0);
    memo.job.m_styleInfo.m_texts[1] = u"[Page #]";
    // The job has one page only, yet the label says 3: here it follows m_nCurPage alone and isn't
    // held to the page count.
    memo.job.m_nCurPage = 3;
    EXPECT_EQ(ReplacePrintFieldCodes(u"[Page #]", memo.job), u"Page 3");
    EXPECT_GT(PrintPageHeader(memo.dc, body, memo.job), 0);
    // An item list prints no folder name.
    EXPECT_EQ(ReplacePrintFieldCodes(u"[Current Folder]", memo.job), u"");
    CFolderInfo a, b;
    // The selected items must go first, since a job with an item list leaves the folder name empty
    // whatever folders it has.
    memo.job.m_selectedItems.RemoveAll();
    memo.job.m_folders.Add(a);
    memo.job.m_folders.Add(b);
    EXPECT_EQ(ReplacePrintFieldCodes(u"[Current Folder]", memo.job), u"Multiple folders");
}

TEST(PrintJob, MemoRowsLeaveOutBusyNormalAndShowAllDayDays)
{
    CEventObj event;
    event.SetName(u"Trip");
    // An all-day event ends at the midnight after its last day: 3 March to 4 March is one day, so
    // the End row has to show 3 March too.
    event.SetStartEnd(TRUE, COleDateTime(2026, 3, 3, 0, 0, 0), COleDateTime(2026, 3, 4, 0, 0, 0));
    const auto rows = CMemoTablePrint::BuildRows(event, nullptr);
    CString start, end;
    for (const auto& row : rows) {
        // The event keeps its default availability and priority, and rows for defaults are left
        // out.
        EXPECT_NE(row.label, u"Availability:");
        EXPECT_NE(row.label, u"Priority:");
        if (row.label == u"Start:")
            start = row.value;
        if (row.label == u"End:")
            end = row.value;
    }
    EXPECT_EQ(start, end) << CStringA(start).GetString() << " / " << CStringA(end).GetString();
    // Find gives 0 only when the value begins with the weekday. It also catches missing rows,
    // which would leave both strings empty and pass the comparison above.
    EXPECT_EQ(start.Find(u"Tue"), 0) << CStringA(start).GetString(); // 3 March 2026, its weekday
}

TEST(PrintJob, MemoPagesReachAPdfFile)
{
    testsupport::TempDir folder;
    std::vector<std::unique_ptr<CNoteObj>> notes;
    notes.push_back(MakeNote(u"Groceries", u"Milk"));
    notes.push_back(MakeNote(u"Ideas", u"Garden"));
    notes.push_back(MakeNote(u"Calls", u"Anna"));
    MemoJob memo(std::move(notes));
    ASSERT_TRUE(memo.Prepare());
    // Kept in a variable because DOCINFOW holds only a pointer to the characters, which must still
    // be valid at StartDoc.
    const CString path(folder.File("memo.pdf").c_str());
    DOCINFOW info;
    info.lpszDocName = u"Quorvane - Memo Style";
    info.lpszOutput = path.GetString();
    ASSERT_GT(StartDoc(memo.dc, &info), 0);
    for (int page = 1; page <= memo.pages; ++page) {
        // Pages count from 1, and PrintJobPage draws the one named here.
        memo.job.m_nCurPage = UINT(page);
        StartPage(memo.dc);
        PrintJobPage(memo.dc, memo.job);
        EndPage(memo.dc);
    }
    // The document is closed before the file is read back and its pages counted.
    ASSERT_GT(EndDoc(memo.dc), 0);
    EXPECT_EQ(testsupport::ReadPdfInfo(folder.File("memo.pdf")).pages, 3);
}

TEST(TableStyle, ColumnsFitOrSpreadOverPagesSideBySide)
{
    CBaseTableReportPrint table;
    for (int i = 0; i < 6; ++i)
        table.m_columns.push_back({UINT(i), u"Column", 300, 0}); // 300 pixels: 794 units each
    // Fitted: the last column ends one unit before the edge.
    EXPECT_EQ(table.LayoutColumns(1800, TRUE), 1);
    int total = 0;
    for (const auto& column : table.m_columns)
        total += column.printed;
    // Equal shares of 1799 / 6 = 299.8 don't come out even: six of 299 make 1794 and six of 300
    // make 1800, so the rounding has to be spread over the columns.
    EXPECT_EQ(total, 1799);
    // Kept: two columns a page, three pages side by side.
    EXPECT_EQ(table.LayoutColumns(1800, FALSE), 3);
    // A band is a first column and an end column that is not part of it: the second page holds
    // columns 2 and 3.
    EXPECT_EQ(table.m_bands[1], std::make_pair(2, 4));
}

TEST(TableStyle, PagesSideBySideAreLabelledByRowAndLetter)
{
    RegisterPrintWindows();
    CPrintInfoVL job;
    job.m_nStyle = 7;
    auto* window = new CBaseReportViewPrintWnd;
    window->AddTable(&window->m_table);
    // The job owns the window from here on; the table is a member of the window and goes with it.
    job.m_pPrintWnd.reset(window);
    // Two pages side by side. Page 3 then gives row (3 - 1) / 2 + 1 = 2 and letter (3 - 1) % 2 =
    // 0, which is "2 (a)".
    job.m_nWindowValue = 2;
    const char16_t* labels[] = {u"1 (a)", u"1 (b)", u"2 (a)", u"2 (b)"};
    for (int page = 1; page <= 4; ++page) {
        job.m_nCurPage = UINT(page);
        EXPECT_EQ(ReplacePrintFieldCodes(u"[Page #]", job), CString(labels[page - 1]));
    }
}

// Lower case is raised, a leading digit goes under "123", an empty title or a leading sign goes
// under "...", and Ö keeps its own letter instead of joining O.
TEST(CardStyle, IndexLettersOfTitles)
{
    const struct {
        const char16_t* title;
        const char16_t* letter;
    } cases[] = {{u"Adams", u"A"}, {u"baker", u"B"}, {u"42nd Street Deli", u"123"}, {u"", u"..."}, {u"(Old)", u"..."},
                 {u"Ölund", u"Ö"}};
    for (const auto& c : cases)
        EXPECT_EQ(CContactTablePrint::IndexLetter(c.title), CString(c.letter)) << CStringA(c.title).GetString();
}

TEST(CardStyle, ACardCutAtAColumnsEndGoesOnInTheNextColumn)
{
    RegisterPrintWindows();
    std::vector<std::unique_ptr<CContactObj>> contacts;
    for (const char16_t* name : {u"Adams", u"Baker", u"Brown", u"42nd Street Deli"}) {
        auto contact = std::make_unique<CContactObj>();
        contact->SetFieldText(0, name);
        contact->SetFieldText(5, name);
        contact->SetName(name);
        CString company;
        // 60 times 60 characters make 3,600 per card, enough to push a card past the end of a
        // column.
        for (int i = 0; i < 60; ++i)
            company += u"A company with a very long name that wraps over many lines. ";
        contact->SetFieldText(7, company);
        contacts.push_back(std::move(contact));
    }
    CPrintInfoVL job;
    for (auto& contact : contacts)
        job.m_selectedItems.Add(tagVItemInfoPrint{4, contact.get()});
    GetPrintRequest().Style = 9;
    HDC dc = CreatePrinterDCForPage(PrinterDcSetup(), A4Page());
    ASSERT_TRUE(job.PreparePrintData(nullptr));
    const int pages = BeginPrintJob(dc, job);
    EXPECT_GE(pages, 2);
    // A page that starts inside a card goes on at one of its lines.
    int continued = 0;
    for (size_t i = 0; i < job.m_pages.size() && !continued; ++i) {
        const CPrintPageInfo& page = job.m_pages[i];
        // Code 0 is a page that starts with a fresh card, and kRestartAtTitle one that starts a
        // card over at its title; neither continues a card in the middle.
        if (page.m_nStartCode != 0 && page.m_nStartCode != CContactTablePrint::kRestartAtTitle)
            continued = int(i) + 1;
    }
    ASSERT_GT(continued, 0);
    // The card goes on under its title with " (cont'd)".
    CDrawnTextLog drawn;
    // A tenth of the paper's 4961 by 7016 dots, rounded.
    HDC preview = CreatePreviewDC(dc, 496, 702);
    job.m_nCurPage = UINT(continued);
    PrintJobPage(preview, job);
    bool marked = false;
    for (const DrawnText& text : drawn.Texts())
        marked = marked || text.text.find(u" (cont'd)") != std::u16string::npos;
    EXPECT_TRUE(marked) << "page " << continued;
    DeleteDC(preview);
    DeleteDC(dc);
}

TEST(TableStyle, TheCompleteColumnSetsNameEachFieldOnce)
{
    for (int kind : {59, 63, 67, 75}) {
        UINT sort = 0;
        CUIntArray ids;
        ASSERT_TRUE(GetDefaultReportColumns(kind, true, sort, ids));
        // Compares each pair once; a repeated field would print the same column twice.
        for (int i = 0; i < ids.GetSize(); ++i)
            for (int j = i + 1; j < ids.GetSize(); ++j)
                EXPECT_NE(ids[i], ids[j]) << kind;
    }
    UINT sort = 0;
    CUIntArray ids;
    ASSERT_TRUE(GetDefaultReportColumns(67, false, sort, ids));
    EXPECT_EQ(sort, 1026u);
    EXPECT_EQ(ids.GetSize(), 9);
    // A kind without a column set is reported by FALSE, so the result must be checked before the
    // columns are used.
    EXPECT_FALSE(GetDefaultReportColumns(12, false, sort, ids));
    // A contact list offers every contact field, each known to the column table.
    ASSERT_TRUE(GetDefaultReportColumns(59, true, sort, ids));
    EXPECT_EQ(ids.GetSize(), 78);
    for (int i = 0; i < ids.GetSize(); ++i)
        EXPECT_FALSE(GetFieldDisplayName(ids[i]).IsEmpty()) << std::hex << ids[i];
}

TEST(PrintJob, ALineTallerThanAPageIsPrintedClippedAndWhatFollowsIsNotLost)
{
    // 1,500-point letters stand taller than an A4 page; the text after them and the next note must
    // still be printed.
    std::vector<std::unique_ptr<CNoteObj>> notes;
    notes.push_back(MakeNote(u"Poster", u"W\r\nafter the poster"));
    // \fs counts half points: 3000 is 1,500 points, or about 529 mm against the 297 mm of the
    // paper.
    notes.back()->SetNotesRtf("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs3000 W\\par\\fs20 after the poster\\par }");
    notes.push_back(MakeNote(u"Groceries", u"Milk, eggs, bread."));
    MemoJob memo(std::move(notes));
    ASSERT_TRUE(memo.Prepare());
    ASSERT_EQ(memo.job.m_items.size(), 2u);
    // The title, the clipped line, the rest of the notes, the next note.
    EXPECT_EQ(memo.pages, 4);
    ASSERT_EQ(memo.job.m_pages.size(), size_t(memo.pages));
    // Two neighbouring records equal in row, code and position would mean that layout made no
    // progress and printed the same page again.
    for (size_t i = 1; i < memo.job.m_pages.size(); ++i)
        EXPECT_TRUE(memo.job.m_pages[i].m_nFirstRow != memo.job.m_pages[i - 1].m_nFirstRow ||
                    memo.job.m_pages[i].m_nStartCode != memo.job.m_pages[i - 1].m_nStartCode ||
                    memo.job.m_pages[i].m_nStartPos != memo.job.m_pages[i - 1].m_nStartPos)
            << "page " << i << " repeats the page before";
    // The row counts items from 0: the last page starts with the second note, so the tall line did
    // not swallow it.
    EXPECT_EQ(memo.job.m_pages.back().m_nFirstRow, 1);
}

// Day and week views print in the style their kind says; the week's two styles follow "PS" (the print
// dialog's last choice between the weekly agenda and the weekly calendar).
TEST(PrintJob, WeekViewsPrintTheWeeklyStyleLastChosen)
{
    testsupport::TempHome home;
    for (int kind : {2, 3}) {
        EXPECT_EQ(PrintStyleOfViewKind(kind), 2) << "nothing chosen yet, kind " << kind;
        // The choice is kept in the section of style 3 alone, also when it names style 2.
        WriteProfileInt(GetPrintStyleProfileKey(3), u"PS", 3);
        EXPECT_EQ(PrintStyleOfViewKind(kind), 3) << kind;
        WriteProfileInt(GetPrintStyleProfileKey(3), u"PS", 2);
        EXPECT_EQ(PrintStyleOfViewKind(kind), 2) << kind;
        WriteProfileInt(GetPrintStyleProfileKey(3), u"PS", 7);
        EXPECT_EQ(PrintStyleOfViewKind(kind), 2) << "anything else is the weekly calendar, kind " << kind;
        // A null entry name removes the whole section, so the next kind starts with nothing chosen
        // again.
        WriteProfileString(GetPrintStyleProfileKey(3), nullptr, nullptr);
    }
}

// The style's margins: 16 bytes of four 32-bit values in hundredths of a millimetre or thousandths of an
// inch by the locale (kept in thousandths of an inch, so 1000 is 2540 in a metric locale); any other
// length is not margins and the defaults (25 mm or 1 inch) hold.
TEST(PrintJob, StoredMarginsAreReadOnlyWhenWhole)
{
    testsupport::TempHome home;
    const bool metric = platform::printing::IsMetricLocale();
    const CString section = GetPrintStyleProfileKey(8);
    // 25 mm in hundredths of a millimetre, or 1 inch in thousandths. In a metric locale stored
    // margins of 1000 read as 2540, which can't be mistaken for this default.
    const int fallback = metric ? 2500 : 1000;
    const struct {
        size_t bytes;
        int expected;
    } cases[] = {{0, fallback}, {12, fallback}, {20, fallback}, {16, metric ? 2540 : 1000}};
    for (const auto& c : cases) {
        std::vector<BYTE> blob(c.bytes, 0);
        for (size_t i = 0; i + 4 <= c.bytes; i += 4) {
            // 1000 is 0x03E8, stored low byte first as E8 03 00 00.
            blob[i] = BYTE(1000 & 0xFF);
            blob[i + 1] = BYTE(1000 >> 8);
        }
        // For the case of no bytes the entry is removed instead, as a null value deletes it.
        if (c.bytes)
            WriteProfileBinary(section, u"Margins", blob.data(), UINT(blob.size()));
        else
            WriteProfileString(section, u"Margins", nullptr);
        CPrintInfoVL job;
        // Set before LoadSettings, which needs the style to find the section the margins were
        // written to.
        job.m_nStyle = 8;
        job.LoadSettings();
        EXPECT_EQ(job.m_margins, CRect(c.expected, c.expected, c.expected, c.expected)) << c.bytes << " bytes";
    }
}

// The styles the print dialog offers for each kind of view, in order.
TEST(PrintDialogStyles, EachKindOfViewOffersItsStyles)
{
    // The vectors are compared in order, so the weekly agenda (3) must come before the weekly
    // calendar (2). Style 8, the memo, closes each list in this test.
    const std::vector<int> calendar{1, 3, 2, 4, 6, 8}, memo{8};
    for (int kind : {1, 2, 3, 4})
        EXPECT_EQ(CPrintDialogVL::StylesOfViewKind(kind), calendar) << kind;
    EXPECT_EQ(CPrintDialogVL::StylesOfViewKind(5), (std::vector<int>{9, 8})) << "the cards: Card, Memo";
    EXPECT_EQ(CPrintDialogVL::StylesOfViewKind(11), (std::vector<int>{7, 5, 6, 8}));
    for (int kind : {7, 10, 13, 14})
        EXPECT_EQ(CPrintDialogVL::StylesOfViewKind(kind), (std::vector<int>{7, 8})) << kind;
    EXPECT_EQ(CPrintDialogVL::StylesOfViewKind(15), (std::vector<int>{6, 8}));
    for (int kind : {0, 6, 8, 9, 12})
        EXPECT_EQ(CPrintDialogVL::StylesOfViewKind(kind), memo) << kind;
}
