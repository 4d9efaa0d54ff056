// Printer and preview contexts. A printer context's cairo target is a PDF (or PostScript) surface of
// the paper in points; the context scales its dots to points (72 / dpi), so text, lines and pictures
// stay vectors or full-resolution pictures on the page. Before StartDoc the target writes nowhere,
// which serves the page count's dry runs (their output is clipped away anyway).
#include "draw/PrinterDc.h"

#include "draw/Gdi.h"
#include "draw/GdiInternal.h"
#include "platform/printing/CPrinterOutputJob.h"
#include "platform/printing/PrintDestinations.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <cstdio>
#include <memory>

namespace gdi {

// Creates printer and preview contexts and runs a print document from start to end. Page geometry
// is fixed when a context is made, and drawing happens in printer dots for both kinds. StartDocW
// opens a file or a print job and puts a cairo stream surface in place of the idle target;
// StartPage and EndPage then bracket each page, and EndDoc or AbortDoc closes the output. The
// bytes cairo produces pass through WriteDocument, which notes failures in the shared PrinterState
// for the later calls to report. Preview contexts draw into a bitmap and do not accept StartDocW.
struct PrinterState {
    PrinterDcSetup setup;
    PrinterPage page;
    ABORTPROC abortProc = nullptr;
    bool preview = false;
    HBITMAP previewBitmap = nullptr;
    // The document between StartDoc and EndDoc or AbortDoc.
    bool inDocument = false;
    // Set by a failed write or close and cleared by the next StartDocW; until then StartPage and
    // EndDoc report an error.
    bool failed = false;
    // Set by AbortDoc so that what cairo still writes while closing is discarded.
    bool dropOutput = false;
    // At most one of job and file is set, depending on where StartDocW sent the output.
    std::unique_ptr<platform::printing::CPrinterOutputJob> job;
    FILE* file = nullptr;
    CString filePath;

    ~PrinterState()
    {
        // EndOutput clears the file pointer after closing it, so this closes a file only if its
        // document was never ended.
        if (file)
            std::fclose(file);
        if (previewBitmap)
            DeleteObject(previewBitmap);
    }
};

// Needs a context with a printer state. Returns -1 for an index not answered here.
int PrinterCaps(const DeviceContext& dc, int index)
{
    const PrinterPage& page = dc.printer->page;
    switch (index) {
    case HORZRES: return page.printableWidth;
    case VERTRES: return page.printableHeight;
    // Converts dots to millimetres: 25.4 mm per inch is written as 254 over 10 to stay in
    // integers. 4800 dots at 600 dpi give 203.2, rounded to 203.
    case HORZSIZE: return MulDiv(page.printableWidth, 254, page.dpi * 10);
    case VERTSIZE: return MulDiv(page.printableHeight, 254, page.dpi * 10);
    case PHYSICALWIDTH: return page.physicalWidth;
    case PHYSICALHEIGHT: return page.physicalHeight;
    case PHYSICALOFFSETX: return page.offsetX;
    case PHYSICALOFFSETY: return page.offsetY;
    case LOGPIXELSX:
    case LOGPIXELSY: return page.dpi;
    default: return -1;
    }
}

namespace {
double PointsOf(int dots, int dpi)
{
    return dots * 72.0 / dpi;
}

// Called by cairo with each piece of the document. Errors are kept in state->failed and success is
// returned regardless, so the surface stays usable; EndPage and EndDoc check the flag. After the
// first failure the rest is skipped.
cairo_status_t WriteDocument(void* closure, const unsigned char* data, unsigned int length)
{
    auto* state = static_cast<PrinterState*>(closure);
    if (state->dropOutput || state->failed)
        return CAIRO_STATUS_SUCCESS;
    if (state->file) {
        if (std::fwrite(data, 1, length, state->file) != length)
            state->failed = true;
    } else if (state->job && FAILED(state->job->Write(data, length))) {
        state->failed = true;
    }
    return CAIRO_STATUS_SUCCESS;
}

// The surface has the size of the whole paper, not of the printable area. cairo keeps state as a
// bare pointer, so the PrinterState must outlive the writing. The caller owns the surface.
cairo_surface_t* MakePageSurface(PrinterState* state, bool postScript)
{
    const double w = PointsOf(state->page.physicalWidth, state->page.dpi);
    const double h = PointsOf(state->page.physicalHeight, state->page.dpi);
    cairo_write_func_t write = state ? WriteDocument : nullptr;
    cairo_surface_t* surface = postScript ? cairo_ps_surface_create_for_stream(write, state, w, h)
                                          : cairo_pdf_surface_create_for_stream(write, state, w, h);
    return surface;
}

// Between documents the target writes nowhere.
void SetIdleTarget(DeviceContext& dc)
{
    const double w = PointsOf(dc.printer->page.physicalWidth, dc.printer->page.dpi);
    const double h = PointsOf(dc.printer->page.physicalHeight, dc.printer->page.dpi);
    cairo_surface_t* idle = cairo_pdf_surface_create_for_stream(nullptr, nullptr, w, h);
    dc.SetTarget(idle);
    cairo_surface_destroy(idle);
}

// Returns null both for an unknown handle and for a context that is not a printer's. A non-null
// result means that *context is set as well.
PrinterState* PrinterOf(HDC handle, DeviceContext** context = nullptr)
{
    DeviceContext* dc = FindDc(handle);
    if (context)
        *context = dc;
    return dc && dc->printer ? dc->printer.get() : nullptr;
}

// Closes the surface and the file but leaves the job to the caller, which either finishes or
// cancels it afterwards.
void EndOutput(DeviceContext& dc)
{
    PrinterState& state = *dc.printer;
    if (dc.cr) {
        cairo_destroy(dc.cr);
        dc.cr = nullptr;
    }
    // Finishing makes cairo write the end of the document through WriteDocument, so the file or
    // job must still be in place here. Closing the file first would lose that last part.
    if (dc.target)
        cairo_surface_finish(dc.target);
    SetIdleTarget(dc);
    if (state.file) {
        // Buffered data may not reach the disk until the file is closed, so a failure here counts
        // as a failed write.
        if (std::fclose(state.file) != 0)
            state.failed = true;
        state.file = nullptr;
    }
    state.inDocument = false;
}
} // namespace
} // namespace gdi

using namespace gdi;

// Works out the page in dots from the paper's size and margins. If the paper is unknown, page is
// left untouched.
bool GetPrinterPage(const PrinterDcSetup& setup, PrinterPage& page)
{
    platform::printing::MediaInfo media;
    if (!platform::printing::GetPaperMedia(setup.printer, setup.paper, media))
        return false;
    const int dpi = setup.dpi > 0 ? setup.dpi : 600;
    // Hundredths of a millimetre to dots, rounded to nearest; 2540 of them make an inch and 1270
    // is half of that. 21000 at 600 dpi gives 4961.
    auto dots = [dpi](int hundredthsMm) { return int((int64_t(hundredthsMm) * dpi + 1270) / 2540); };
    page = PrinterPage();
    page.dpi = dpi;
    int width = dots(media.width), height = dots(media.length);
    int left = dots(media.left), top = dots(media.top), right = dots(media.right), bottom = dots(media.bottom);
    if (setup.orientation == 2) {
        // Turned a quarter to the left: the portrait page's right edge is the landscape page's top.
        std::swap(width, height);
        const int l = left, t = top, r = right, b = bottom;
        left = b, top = l, right = t, bottom = r;
    }
    page.physicalWidth = width;
    page.physicalHeight = height;
    page.offsetX = left;
    page.offsetY = top;
    page.printableWidth = width - left - right;
    page.printableHeight = height - top - bottom;
    // Margins that leave no printable area make this false, although page has been filled in by
    // then.
    return page.printableWidth > 0 && page.printableHeight > 0;
}

// page.dpi must be positive, as GetPrinterPage leaves it, because the scale divides by it.
HDC CreatePrinterDCForPage(const PrinterDcSetup& setup, const PrinterPage& page)
{
    if (page.physicalWidth <= 0 || page.physicalHeight <= 0)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->printer = std::make_shared<PrinterState>();
    dc->printer->setup = setup;
    dc->printer->page = page;
    dc->dpiX = dc->dpiY = page.dpi;
    // At 600 dpi one dot is 0.12 points, so a width of 4961 dots becomes 595.32 points.
    dc->deviceScale = 72.0 / page.dpi;
    dc->deviceWidth = page.physicalWidth;
    dc->deviceHeight = page.physicalHeight;
    dc->origin = POINT{page.offsetX, page.offsetY};
    // Reads the page from dc->printer, so it must come after that is filled in.
    SetIdleTarget(*dc);
    return AddDc(std::move(dc));
}

HDC CreatePrinterDC(const PrinterDcSetup& setup)
{
    PrinterPage page;
    if (!GetPrinterPage(setup, page))
        return nullptr;
    return CreatePrinterDCForPage(setup, page);
}

// False for preview contexts, although GetPrinterDcSetup answers for them too.
BOOL IsPrinterDC(HDC handle)
{
    PrinterState* state = PrinterOf(handle);
    return state && !state->preview;
}

BOOL GetPrinterDcSetup(HDC handle, PrinterDcSetup& setup, PrinterPage& page)
{
    PrinterState* state = PrinterOf(handle);
    if (!state)
        return FALSE;
    setup = state->setup;
    page = state->page;
    return TRUE;
}

// StartDocW copies these values into the job's options, so a change made later does not affect a
// document already started.
void SetPrinterCopies(HDC handle, int copies, bool collate)
{
    if (PrinterState* state = PrinterOf(handle)) {
        state->setup.copies = copies < 1 ? 1 : copies;
        state->setup.collate = collate;
    }
}

// width and height are the bitmap's size in pixels. The page keeps the printer's dots and
// resolution, so code that lays out a page gets the same measurements as when printing.
HDC CreatePreviewDC(HDC printerDc, int width, int height)
{
    PrinterState* source = PrinterOf(printerDc);
    if (!source || width <= 0 || height <= 0)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->printer = std::make_shared<PrinterState>();
    dc->printer->setup = source->setup;
    dc->printer->page = source->page;
    dc->printer->preview = true;
    const PrinterPage& page = source->page;
    dc->dpiX = dc->dpiY = page.dpi;
    // The scale comes from the width alone, so height should follow the paper's proportions. A
    // 496-pixel preview of a 4960-dot page has scale 0.1.
    dc->deviceScale = double(width) / page.physicalWidth;
    dc->deviceWidth = page.physicalWidth;
    dc->deviceHeight = page.physicalHeight;
    dc->origin = POINT{page.offsetX, page.offsetY};
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    dc->printer->previewBitmap = bitmap;
    cairo_surface_t* surface = GetBitmapSurface(bitmap);
    cairo_t* cr = cairo_create(surface);
    // The bitmap is painted white first to stand for the blank sheet.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc->SetTarget(surface);
    HDC handle = AddDc(std::move(dc));
    if (DeviceContext* made = FindDc(handle))
        cairo_set_antialias(made->Cairo(), CAIRO_ANTIALIAS_DEFAULT);
    return handle;
}

HBITMAP GetPreviewBitmap(HDC previewDc)
{
    PrinterState* state = PrinterOf(previewDc);
    if (!state || !state->preview)
        return nullptr;
    // cairo may hold drawing back, so it is flushed before the pixels are read. The bitmap still
    // belongs to the context and is deleted with its PrinterState.
    if (DeviceContext* dc = FindDc(previewDc); dc && dc->target)
        cairo_surface_flush(dc->target);
    return state->previewBitmap;
}

// Returns the job's id, or 1 when writing to a file. Fails on a preview context or while another
// document is open.
int StartDocW(HDC handle, const DOCINFOW* info)
{
    DeviceContext* dc = nullptr;
    PrinterState* state = PrinterOf(handle, &dc);
    if (!state || state->preview || state->inDocument)
        return SP_ERROR;
    state->failed = false;
    state->dropOutput = false;
    // A non-empty output name sends the document to that file, which is written as PDF; otherwise
    // the printer decides between PDF and PostScript.
    const bool toFile = info && info->lpszOutput && *info->lpszOutput;
    bool postScript = false;
    if (toFile) {
        state->filePath = CString(info->lpszOutput);
        state->file = std::fopen(CStringA(state->filePath).GetString(), "wb");
        if (!state->file)
            return SP_ERROR;
    } else {
        postScript = !platform::printing::PrinterTakesPdf(state->setup.printer);
        platform::printing::PrinterJobOptions options;
        options.printer = state->setup.printer;
        options.title = info && info->lpszDocName ? CString(info->lpszDocName) : CString();
        options.copies = state->setup.copies;
        options.collate = state->setup.collate;
        options.orientation = state->setup.orientation;
        options.postScript = postScript;
        platform::printing::MediaInfo media;
        if (platform::printing::GetPaperMedia(state->setup.printer, state->setup.paper, media))
            options.media = media.pwg;
        // The job is started before the surface is made, so there is somewhere to send bytes as
        // soon as cairo writes any.
        state->job = std::make_unique<platform::printing::CPrinterOutputJob>();
        if (FAILED(state->job->Start(options))) {
            state->job.reset();
            return SP_ERROR;
        }
    }
    cairo_surface_t* surface = MakePageSurface(state, postScript);
    // cairo reports failure through the surface's status rather than a null pointer. AbortDoc then
    // cancels the job, or closes and deletes the file just created.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        AbortDoc(handle);
        return SP_ERROR;
    }
    dc->SetTarget(surface);
    cairo_surface_destroy(surface);
    state->inDocument = true;
    return state->job ? state->job->GetJobId() : 1;
}

// Opens nothing: cairo begins a page by itself, so this just checks that drawing a page makes
// sense now.
int StartPage(HDC handle)
{
    PrinterState* state = PrinterOf(handle);
    return state && (state->preview || state->inDocument) && !state->failed ? 1 : SP_ERROR;
}

int EndPage(HDC handle)
{
    DeviceContext* dc = nullptr;
    PrinterState* state = PrinterOf(handle, &dc);
    if (!state)
        return SP_ERROR;
    if (state->preview)
        return 1;
    if (!state->inDocument)
        return SP_ERROR;
    if (cairo_t* cr = dc->Cairo())
        cairo_show_page(cr);
    cairo_surface_flush(dc->target);
    // Checked after the flush, so that write errors from this page are included.
    if (state->failed)
        return SP_ERROR;
    // The abort procedure is asked after each page. If it returns zero the caller gets an error,
    // but the document stays open until AbortDoc or EndDoc.
    if (state->abortProc && !state->abortProc(handle, 0))
        return SP_ERROR;
    return 1;
}

int EndDoc(HDC handle)
{
    DeviceContext* dc = nullptr;
    PrinterState* state = PrinterOf(handle, &dc);
    if (!state || !state->inDocument)
        return SP_ERROR;
    // Must come before the job is finished, since closing the surface still sends data to it.
    EndOutput(*dc);
    bool ok = !state->failed;
    if (state->job) {
        // After a failed write Finish is not called at all, and the job is cancelled instead.
        ok = ok && SUCCEEDED(state->job->Finish());
        if (!ok)
            state->job->Cancel();
        state->job.reset();
    }
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC handle)
{
    DeviceContext* dc = nullptr;
    PrinterState* state = PrinterOf(handle, &dc);
    if (!state)
        return SP_ERROR;
    // Set before the output is closed, because finishing the surface still produces data. There is
    // no check for an open document, since StartDocW also calls this before inDocument is set.
    state->dropOutput = true;
    if (state->job) {
        state->job->Cancel();
        state->job.reset();
    }
    // Noted now because EndOutput clears the pointer; the file can be deleted once it has been
    // closed.
    const bool hadFile = state->file != nullptr;
    EndOutput(*dc);
    if (hadFile)
        std::remove(CStringA(state->filePath).GetString());
    return 1;
}

int SetAbortProc(HDC handle, ABORTPROC proc)
{
    PrinterState* state = PrinterOf(handle);
    if (!state)
        return SP_ERROR;
    // Stays in force for later documents until replaced; a null procedure turns the question off.
    state->abortProc = proc;
    return 1;
}
