// Printing on one core: the page count of a table style job of 2,000 rows, one memo page into the PDF
// that goes to the printer, one page of the preview at 144 DPI, and the print dialog opening with three
// printers of a private CUPS scheduler.
#include "bench/BenchAims.h"

#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "items/CNoteObj.h"
#include "support/TestSupport.h"
#include "support/printing/CupsTestDaemon.h"
#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/printing/PrintPageFrame.h"
#include "ui/printing/PrintWindows.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"

#include <benchmark/benchmark.h>

#include <memory>

// Times page layout, page drawing and dialog creation apart from each other by keeping the setup
// of each outside its timed loop. BeginPrintJob lays a job out on a printer context and returns
// the page count; PrintJobPage then draws a page, either into a document on that context or on a
// preview context. MemoJob does the layout once in its constructor, so the two memo benchmarks
// time drawing alone, while the table benchmark times the layout itself.
QRVN_BENCH_AIM("BM_TablePageCount2000", "cpu_time < 150");
QRVN_BENCH_AIM("BM_MemoPageIntoPdf", "cpu_time < 25");
QRVN_BENCH_AIM("BM_PreviewPage144", "cpu_time < 16");
// Held to real time, since waiting for the scheduler, a separate process, would not show in this
// process's CPU time.
QRVN_BENCH_AIM("BM_PrintDialogThreePrinters", "real_time < 100");

namespace {
// The sheet at 600 dots per inch, with 100 unprintable dots on each side: 4961 - 200 = 4761 and
// 7016 - 200 = 6816.
PrinterPage A4()
{
    PrinterPage page;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    return page;
}

// A memo job of one long note, counted on an A4 printer context.
struct MemoJob {
    testsupport::TempHome home;
    // Declared before job, which is given its address, so that the note is destroyed after the
    // job.
    CNoteObj note;
    CPrintInfoVL job;
    HDC dc = nullptr;
    MemoJob()
    {
        RegisterPrintWindows();
        note.SetName(u"Garden plans");
        CString text;
        for (int i = 0; i < 50; ++i)
            text += u"Sow tomatoes, basil and marigolds along the south wall; water every second evening.\r\n";
        note.SetNotesText(text, 1 << 20);
        job.m_selectedItems.Add(tagVItemInfoPrint{5, &note});
        job.m_styleInfo.m_texts[1] = u"[Page #]";
        GetPrintRequest().Style = 8;
        dc = CreatePrinterDCForPage(PrinterDcSetup(), A4());
        job.PreparePrintData(nullptr);
        // Set again so that BeginPrintJob finds this text whatever PreparePrintData left there.
        job.m_styleInfo.m_texts[1] = u"[Page #]";
        BeginPrintJob(dc, job);
    }
    ~MemoJob() { DeleteDC(dc); }
};
} // namespace

static void BM_TablePageCount2000(benchmark::State& state)
{
    testsupport::TempHome home;
    CPrintInfoVL job;
    job.m_nStyle = 7;
    auto* window = new CBaseReportViewPrintWnd;
    window->AddTable(&window->m_table);
    // The job owns the window from here on; the raw pointer stays usable for filling the table as
    // long as the job keeps it.
    job.m_pPrintWnd.reset(window);
    for (UINT field : {15u, 16u, 17u, 18u, 24u})
        window->m_table.m_columns.push_back({field, u"Column", 140, 0});
    for (int i = 0; i < 2000; ++i)
        window->m_table.m_rows.push_back({u"Quarterly review with the design team", u"Room 4.12", u"Mon 3/2/2026 9:00",
                                          u"Mon 3/2/2026 10:00", u"Work"});
    HDC dc = CreatePrinterDCForPage(PrinterDcSetup(), A4());
    int pages = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pages = BeginPrintJob(dc, job));
    DeleteDC(dc);
    // Every row is laid out: the pages hold all 2,000 rows, more than one page's worth.
    if (pages < 2 || job.m_pages.empty() || job.m_pages.back().m_nEndRow != 2000)
        state.SkipWithError("the table's pages do not hold its 2,000 rows");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_TablePageCount2000)->Unit(benchmark::kMillisecond);

static void BM_MemoPageIntoPdf(benchmark::State& state)
{
    MemoJob memo;
    testsupport::TempDir folder;
    const CString path(folder.File("bench.pdf").c_str());
    DOCINFOW info;
    info.lpszDocName = u"Quorvane - Memo Style";
    info.lpszOutput = path.GetString();
    // The document is opened once, so each iteration adds a page to the same PDF and the cost of
    // starting and ending it is not timed.
    StartDoc(memo.dc, &info);
    for (auto _ : state) {
        memo.job.m_nCurPage = 1;
        StartPage(memo.dc);
        PrintJobPage(memo.dc, memo.job);
        EndPage(memo.dc);
    }
    EndDoc(memo.dc);
}
BENCHMARK(BM_MemoPageIntoPdf)->Unit(benchmark::kMillisecond);

static void BM_PreviewPage144(benchmark::State& state)
{
    MemoJob memo;
    const PrinterPage page = A4();
    // Scales the sheet from 600 to 144 dots per inch; MulDiv rounds to the nearest, giving 1191 by
    // 1684 pixels.
    HDC preview = CreatePreviewDC(memo.dc, MulDiv(page.physicalWidth, 144, 600), MulDiv(page.physicalHeight, 144, 600));
    for (auto _ : state) {
        memo.job.m_nCurPage = 1;
        PrintJobPage(preview, memo.job);
    }
    DeleteDC(preview);
}
BENCHMARK(BM_PreviewPage144)->Unit(benchmark::kMillisecond);

static void BM_PrintDialogThreePrinters(benchmark::State& state)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    for (const char* name : {"Office", "Kitchen", "Library"})
        cups.AddPrinter(name, false);
    for (auto _ : state) {
        // A new dialog for each iteration, so the figure covers its construction and the
        // destruction of its window as well as Create.
        CPrintDialogVL dialog(CPrintDialogVL::kUseDevModeCopies, 3, nullptr);
        dialog.Create(CPrintDialogVL::kTemplateId, nullptr);
        dialog.DestroyWindow();
    }
}
BENCHMARK(BM_PrintDialogThreePrinters)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
