// The hidden frame's print job: the print command of the main window, a table's Quick Print and an
// item editor's print all end in DoPrint, which runs one job from the dialog to the last page. The
// pages are those the style's print window lays out (ui/printing); the printer is a CUPS queue, or a
// file for "Print to file".
#include "app/CMainFrame.h"

#include "app/CApp.h"
#include "app/MainWindowOpener.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/text/CStringTable.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "platform/files/FileDialogs.h"
#include "platform/printing/PaperSizes.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/mainframe/CMainRibbonStatusBar.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/printing/CPreviewWnd.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/printing/CPrintOptionsSheet.h"
#include "ui/printing/CPrintingDialog.h"
#include "ui/printing/PrintPageFrame.h"
#include "ui/printing/PrintStrings.h"
#include "ui/printing/PrintWindows.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/CPrintingSettings.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>
#include <filesystem>

namespace {
// The paper and orientation the style keeps ("Paper", "Orient"), else the locale's paper, portrait.
PrinterDcSetup StyleSetup(int style, const CString& printer, int copies, BOOL collate)
{
    // A missing "Orient" reads as -1 and becomes 1, as does any stored value but 2; a count below
    // one copy is raised to one.
    PrinterDcSetup setup;
    const CString section = GetPrintStyleProfileKey(style);
    setup.printer = printer;
    setup.paper = int(GetProfileInt(section, u"Paper", platform::printing::GetLocalePaper()));
    const int orientation = int(GetProfileInt(section, u"Orient", -1));
    setup.orientation = orientation == 2 ? 2 : 1;
    setup.copies = std::max(copies, 1);
    setup.collate = collate != FALSE;
    return setup;
}

CString ResourceText(UINT id, const char16_t* fallback)
{
    CString text = LoadResourceString(id);
    return text.IsEmpty() ? CString(fallback) : text;
}

// Asks where "Print to file" writes; empty when the user cancelled.
CString AskOutputFile(HWND owner)
{
    EnterModalState modal(owner);
    FileDialogRequest request;
    request.owner = owner;
    request.title = ResourceText(IDS_PRINT_FILE_CAPTION, u"Print to File");
    request.fileName = ResourceText(IDS_PRINT_FILE_NAME, u"Output.prn");
    request.defaultExtension = ResourceText(IDS_PRINT_FILE_EXT, u"prn");
    request.filters = {{u"Printer Files (*.prn)", u"*.prn"}, {u"All Files (*.*)", u"*.*"}};
    const FileDialogAnswer answer = GetFileDialogPresenter().ShowSaveDialog(request);
    return answer.accepted ? answer.path : CString();
}
// The main window's active view and its window, when it is a view of the program's tables.
CBaseViewWnd* ActiveViewWindow(CMainWnd* main, ICanvasView*& view)
{
    // The view is written even when the function returns null, as for a view of another kind. A
    // non-null window means that the view is set too, and callers rely on that.
    view = main ? main->GetActiveView() : nullptr;
    return view ? dynamic_cast<CBaseViewWnd*>(view->GetViewWnd()) : nullptr;
}
} // namespace

BOOL CMainFrame::RunPageSetup(int style, HWND owner)
{
    return m_app.DoPageSetup(style, owner);
}

BOOL CMainFrame::RunPrintStyleSetup(int style, int sourceKind, HWND owner, BOOL& pageSetupChanged)
{
    // With a style outside 1 to 9 pageSetupChanged is left untouched, so the caller has to give it
    // a value first, as DoPrint's callback does.
    if (style < 1 || style > 9)
        return FALSE;
    CItemObjMan& manager = m_app.GetItemManager();
    EnterModalState modal(owner);
    CPrintOptionsSheet sheet(style, sourceKind, manager.IsConnected() ? &manager.GetDbManager() : nullptr,
                             CWnd::FromHandle(owner));
    sheet.m_runPageSetup = [this](int setupStyle, HWND setupOwner) { return RunPageSetup(setupStyle, setupOwner); };
    const BOOL accepted = sheet.DoModal() == IDOK;
    // Reported on cancel as well, so the caller learns of a page setup made from the sheet even
    // when the sheet itself was not accepted.
    pageSetupChanged = sheet.m_bPageSetupChanged;
    return accepted;
}

void CMainFrame::OnFilePrint()
{
    ICanvasView* view = nullptr;
    CBaseViewWnd* window = ActiveViewWindow(GetOpenMainWindow(), view);
    if (!window) {
        QLOG_ERROR(1, CString());
        return;
    }
    // Printing and preview share this request. The view's range replaces the old one, but the
    // flags are cleared only when the style differs: those set earlier for the same style stay in
    // force.
    PrintRequest& request = GetPrintRequest();
    int style = 0;
    COleDateTime first, last;
    window->GetSelectedRange(style, first, last);
    request.First = first;
    request.Last = last;
    if (style != request.Style) {
        request.Style = style;
        request.Flags = 0;
    }
    PrintActiveView();
}

// Prints the request as it stands and does not ask the view for a style or range, so these must be
// filled in first, as OnFilePrint does.
void CMainFrame::PrintActiveView()
{
    CMainWnd* main = GetOpenMainWindow();
    ICanvasView* view = nullptr;
    CBaseViewWnd* window = ActiveViewWindow(main, view);
    if (!window) {
        QLOG_ERROR(1, CString());
        return;
    }
    CBaseTable* table = window->GetActiveTable();
    DoPrint(main->GetSafeHwnd(), view, table ? table->GetSafeHwnd() : nullptr, FALSE, nullptr);
}

void CMainFrame::OnFileQuickPrint(HWND table)
{
    // FromHandlePermanent finds only windows that already have a CWnd object and makes no
    // temporary one, so a handle with no table object behind it ends in the log here.
    CBaseTable* source = table ? dynamic_cast<CBaseTable*>(CWnd::FromHandlePermanent(table)) : nullptr;
    if (!source) {
        QLOG_ERROR(1, CString());
        return;
    }
    GetPrintRequest().Style = 8;
    GetPrintRequest().Flags = 1;
    // No view goes along, so the job has source kind 0 and no folder selection; TRUE makes
    // PrepareAndRunJob skip the dialog.
    DoPrint(table, nullptr, table, TRUE, nullptr);
}

// Needs a view, a table or a non-empty item list; otherwise it returns E_INVALIDARG before a
// record is made. The job lives on the stack and runs to its end within this call.
HRESULT CMainFrame::DoPrint(HWND parent, ICanvasView* view, HWND sourceTable, BOOL direct,
                            const CArray<tagVItemInfoPrint>* items)
{
    if (!view && !sourceTable && (!items || items->GetSize() == 0)) {
        QLOG_LINE(u"Print: neither a view nor items to print", 3);
        return E_INVALIDARG;
    }
    RegisterPrintWindows();
    PrintRecord record;
    record.parent = parent;
    record.fromView = view != nullptr || sourceTable != nullptr;
    record.direct = direct;
    if (items)
        for (int i = 0; i < items->GetSize(); ++i) {
            const tagVItemInfoPrint& entry = (*items)[i];
            // The record owns clones, so it does not depend on how long the caller's items live.
            // Entries without an item are left out.
            if (entry.item)
                record.items.emplace_back(entry.kind, std::shared_ptr<CBaseObj>(entry.item->Clone()));
        }
    m_printRecords.push_back(std::move(record));

    CPrintInfoVL job;
    m_pCurrentJob = &job;
    CItemObjMan& manager = m_app.GetItemManager();
    job.m_pItems = &manager;
    if (manager.IsConnected())
        job.m_strUserName = manager.GetDbManager().GetSessionUserName();
    PrintRequest& request = GetPrintRequest();
    DWORD flags = CPrintDialogVL::kUseDevModeCopies;
    int viewKind = 0;
    // Items take precedence over a direct print. Both put style 8 and today's date into the shared
    // request; only the last case keeps what the request held and passes on the view's kind.
    if (items && items->GetSize() > 0) {
        job.m_selectedItems.Copy(*items);
        request.Style = 8;
        request.First = request.Last = GetCurrentDate();
    } else if (direct) {
        request.Style = 8;
        request.First = request.Last = GetCurrentDate();
    } else {
        flags |= CPrintDialogVL::kNoPageNums;
        if (request.Style == 7)
            flags |= CPrintDialogVL::kNoSelection;
        if (view)
            viewKind = view->GetViewKind();
    }
    job.m_nSourceKind = viewKind;
    CBaseTable* source = sourceTable ? dynamic_cast<CBaseTable*>(CWnd::FromHandlePermanent(sourceTable)) : nullptr;
    job.m_pSourceTable = source;
    job.m_bDirect = direct;
    job.m_hOwner = parent ? parent : GetSafeHwnd();
    if (view)
        view->GetFolderSelection(job.m_folders);

    CPrintDialogVL dialog(flags, viewKind, CWnd::FromHandle(job.m_hOwner));
    dialog.m_pActiveTable = source;
    dialog.m_runSetup = [this](int style, int kind, HWND owner) {
        BOOL pageSetupChanged = FALSE;
        RunPrintStyleSetup(style, kind, owner, pageSetupChanged);
    };
    // The widest limits for the page loop, which clamps the first and last page into them: a first
    // page of 0 becomes 1.
    job.SetMinPage(1);
    job.SetMaxPage(0xFFFF);
    HRESULT hr = PrepareAndRunJob(job, dialog);
    // Cleared before the job goes out of scope, or the frame would keep a pointer to a dead
    // object.
    m_pCurrentJob = nullptr;
    return hr;
}

// The order is dialog, page data, output file, printer DC, pages. The early exits return S_OK as
// well, so the result does not tell whether anything was printed.
HRESULT CMainFrame::PrepareAndRunJob(CPrintInfoVL& job, CPrintDialogVL& dialog)
{
    // The dialog, unless the job prints directly.
    if (!job.m_bPreview && !job.m_bDirect) {
        EnterModalState modal(job.m_hOwner);
        if (dialog.DoModal() != IDOK)
            return S_OK;
        // The preview command is posted, not called, so that this job unwinds and m_pCurrentJob is
        // cleared before the command is handled.
        if (dialog.m_bPreviewRequested) {
            ::PostMessageW(GetSafeHwnd(), WM_COMMAND, cmd::kOpenPrintPreview, 0);
            return S_OK;
        }
        job.m_strPrinter = dialog.m_strPrinter;
        job.m_nCopies = dialog.m_nCopies;
        job.m_bCollate = dialog.m_bCollate;
        job.m_bPrintToFile = dialog.m_bPrintToFile;
    }
    if (!job.PreparePrintData(job.m_pSourceTable))
        return S_OK;
    CString output;
    // Asked after the data is prepared, so that a failed preparation brings up no file dialog, and
    // before the DC is made, so that a cancel leaves nothing to delete.
    if (job.m_bPrintToFile) {
        output = AskOutputFile(job.m_hOwner);
        if (output.IsEmpty())
            return S_OK;
    }
    HDC dc = CreatePrinterDC(StyleSetup(job.m_nStyle, job.m_strPrinter, job.m_nCopies, job.m_bCollate));
    if (!dc)
        return S_OK;
    // The job only borrows the DC for the page loop. This method deletes it, after clearing the
    // job's handle so that it does not name a deleted DC.
    job.m_hPrinterDC = dc;
    const HRESULT hr = RunPageLoop(job, output);
    job.m_hPrinterDC = nullptr;
    DeleteDC(dc);
    return hr;
}

// Prints on a DC the caller owns; an empty output means the printer, not a file. The frame is
// disabled while a modeless progress window shows how far the job is.
HRESULT CMainFrame::RunPageLoop(CPrintInfoVL& job, const CString& output)
{
    HDC dc = job.m_hPrinterDC;
    CString document(u"Quorvane");
    if (job.m_nStyle >= 1 && job.m_nStyle <= 9)
        document += CString(u" - ") + GetPrintStyleName(job.m_nStyle);
    OnBeginPrinting(dc, job);
    SetAbortProc(dc, &CPrintingDialog::AbortProc);
    ::EnableWindow(GetSafeHwnd(), FALSE);
    CPrintingDialog progress(this);
    progress.Create(CPrintingDialog::kTemplateId, this);
    progress.SetLine(CPrintingDialog::kDocumentLine, document);
    progress.SetLine(CPrintingDialog::kPrinterLine, job.m_strPrinter.IsEmpty() ? CString(u"Default printer") : job.m_strPrinter);
    CString port;
    if (!output.IsEmpty()) {
        port = ResourceText(IDS_PRINT_TO_FILE, u"to %1");
        port.Replace(u"%1", CString(std::filesystem::path(CStringA(output).GetString()).filename().string().c_str()).Left(260));
    } else {
        port = ResourceText(IDS_PRINT_ON_PORT, u"on %1");
        port.Replace(u"%1", job.m_strPrinter);
    }
    progress.SetLine(CPrintingDialog::kPortLine, port);
    progress.ShowWindow(SW_SHOW);
    progress.UpdateWindow();

    DOCINFOW info;
    info.lpszDocName = document.GetString();
    info.lpszOutput = output.IsEmpty() ? nullptr : output.GetString();
    // Both ways out run this once. The frame is enabled before the progress window is destroyed,
    // since a disabled window cannot take the activation back.
    auto finish = [&]() {
        ::EnableWindow(GetSafeHwnd(), TRUE);
        OnEndPrinting(dc, job);
        if (progress.GetSafeHwnd())
            progress.DestroyWindow();
    };
    // StartDoc returns a positive job number on success. After a failure no document is open, so
    // neither EndDoc nor AbortDoc is due, only the cleanup.
    if (StartDoc(dc, &info) <= 0) {
        finish();
        WarningMessageBox(ResourceText(IDS_PRINT_START_FAILED, u"Could not start print job."), GetCoreWindows().mainWindow);
        return S_OK;
    }
    const UINT minPage = job.GetMinPage(), maxPage = job.GetMaxPage();
    const UINT from = std::clamp(job.GetFromPage(), minPage, std::max(minPage, maxPage));
    const UINT to = job.GetToPage() == 0xFFFF ? 0xFFFF : std::clamp(job.GetToPage(), minPage, std::max(minPage, maxPage));
    const int step = to < from ? -1 : 1;
    // A last page below the first prints backwards. From 2 to 4, end is 5 and the pages are 2, 3,
    // 4; from 4 to 2, end is 1 and they are 4, 3, 2. A last page of 0xFFFF leaves the end open.
    const UINT end = to == 0xFFFF ? 0xFFFF : UINT(int(to) + step);
    bool aborted = false;
    for (UINT page = from; page != end; page = UINT(int(page) + step)) {
        SetUpPrintDC(dc);
        // An open-ended run stops here, before StartPage, so no blank page is begun and the
        // document still closes with EndDoc.
        if (!job.m_bContinuePrinting)
            break;
        CString line;
        line.Format(ResourceText(IDS_PRINT_PAGE, u"Page %u"), page);
        progress.SetLine(CPrintingDialog::kPageLine, line);
        job.m_nCurPage = page;
        if (StartPage(dc) <= 0) {
            aborted = true;
            break;
        }
        OnPrintPage(dc, job);
        // A cancel is looked at after EndPage, so the page under way is completed before the
        // document is aborted.
        if (EndPage(dc) <= 0 || CPrintingDialog::IsUserAbort()) {
            aborted = true;
            break;
        }
        // Pages count from 1. With 3 pages laid out, page 3 clears the flag and the pass for page
        // 4 leaves the loop.
        if (page >= job.m_pages.size() && end == 0xFFFF)
            job.m_bContinuePrinting = FALSE;
    }
    if (aborted)
        AbortDoc(dc);
    else
        EndDoc(dc);
    finish();
    return S_OK;
}

void CMainFrame::OnBeginPrinting(HDC dc, CPrintInfoVL& job)
{
    BeginPrintJob(dc, job);
}

void CMainFrame::OnEndPrinting(HDC, CPrintInfoVL&) {}

void CMainFrame::OnPrintPage(HDC dc, CPrintInfoVL& job)
{
    PrintJobPage(dc, job);
}

void CMainFrame::OnFilePrintPreview()
{
    ICanvasView* view = nullptr;
    CBaseViewWnd* window = ActiveViewWindow(GetOpenMainWindow(), view);
    if (!window)
        return;
    PrintRequest& request = GetPrintRequest();
    int style = 0;
    COleDateTime first, last;
    window->GetSelectedRange(style, first, last);
    // The view supplies the range, but the style it reports is dropped for the one that belongs to
    // its kind. The flags are set anew too, so none of an earlier print remain.
    request.Style = PrintStyleOfViewKind(view->GetViewKind());
    request.First = first;
    request.Last = last;
    request.Flags = request.Style == 8 ? 1 : 0;
    OpenPrintPreview();
}

void CMainFrame::OpenPrintPreview()
{
    CMainWnd* main = GetOpenMainWindow();
    if (!main || main->GetPrintPreview())
        return;
    RegisterPrintWindows();
    ICanvasView* view = nullptr;
    CBaseViewWnd* window = ActiveViewWindow(main, view);
    // On the heap, unlike DoPrint's job, because the preview takes it over and outlives this call.
    auto job = std::make_unique<CPrintInfoVL>();
    CItemObjMan& manager = m_app.GetItemManager();
    job->m_pItems = &manager;
    if (manager.IsConnected())
        job->m_strUserName = manager.GetDbManager().GetSessionUserName();
    job->m_bPreview = TRUE;
    job->m_hOwner = main->GetSafeHwnd();
    job->m_nSourceKind = view ? view->GetViewKind() : 0;
    if (view)
        view->GetFolderSelection(job->m_folders);
    CBaseTable* source = window ? window->GetActiveTable() : nullptr;
    job->m_pSourceTable = source;
    if (!job->PreparePrintData(source)) {
        WarningMessageBox(CString(u"Command failed."), main->GetSafeHwnd());
        return;
    }
    HDC dc = CreatePrinterDC(StyleSetup(job->m_nStyle, CString(), 1, FALSE));
    auto preview = std::make_unique<CPreviewWnd>();
    CRect area;
    main->GetClientRect(&area);
    // On failure the unique_ptr frees the preview, but the DC is a bare handle and has to be
    // deleted by hand.
    if (!preview->CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, area, main, CPreviewWnd::kChildId)) {
        if (dc)
            DeleteDC(dc);
        WarningMessageBox(CString(u"Command failed."), main->GetSafeHwnd());
        return;
    }
    // The smart pointer lets go here; from now on ClosePrintPreview is what deletes the preview.
    CPreviewWnd* shown = preview.release();
    // The preview takes the whole area between the ribbon and the status bar: the panes and the view
    // are hidden meanwhile and shown again when it closes.
    m_hiddenForPreview.clear();
    const HWND keep[] = {shown->GetSafeHwnd(), main->GetRibbon() ? main->GetRibbon()->GetSafeHwnd() : nullptr,
                         main->GetStatusBar().GetSafeHwnd()};
    // Only children visible now are noted, so a pane that was already hidden stays hidden after
    // the preview closes.
    for (HWND child = ::GetWindow(main->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (std::find(std::begin(keep), std::end(keep), child) == std::end(keep) && ::IsWindowVisible(child)) {
            m_hiddenForPreview.push_back(child);
            ::ShowWindow(child, SW_HIDE);
        }
    shown->m_isModal = [this]() { return m_app.GetWindowManager().GetModalCount() > 0; };
    shown->m_showStatus = [main](const CString& text) { main->GetStatusBar().SetItemCountText(text); };
    shown->m_onClose = [this]() { ClosePrintPreview(); };
    // Print prints what was previewed: the job's style and range, not the view's defaults again.
    shown->m_onPrint = [this]() { ::PostMessageW(GetSafeHwnd(), WM_COMMAND, cmd::kRunPrint, 0); };
    // Has to come before SetPrintView: if that fails, ClosePrintPreview finds the preview through
    // the main window, and without it would return with the panes still hidden.
    main->SetPrintPreview(shown);
    shown->m_nViewKind = view ? view->GetViewKind() : 0;
    shown->m_runStyleSetup = [this](int style, int kind, HWND owner, BOOL& pageSetupChanged) {
        return RunPrintStyleSetup(style, kind, owner, pageSetupChanged);
    };
    shown->m_runPageSetup = [this](int style, HWND owner) { return RunPageSetup(style, owner); };
    shown->m_makePrinterDc = [](int style) { return CreatePrinterDC(StyleSetup(style, CString(), 1, FALSE)); };
    if (CVLMFCRibbonBar* ribbon = main->GetRibbon()) {
        ribbon->SetPrintPreviewMode(TRUE);
        shown->m_styleCombo = dynamic_cast<CMFCRibbonComboBox*>(ribbon->FindByID(35232));
    }
    if (!shown->SetPrintView(std::move(job), dc)) {
        ClosePrintPreview();
        return;
    }
    shown->FillStyleCombo();
    main->RecalcLayout();
    shown->SetFocus();
}

void CMainFrame::ClosePrintPreview()
{
    CMainWnd* main = GetOpenMainWindow();
    CWnd* preview = main ? main->GetPrintPreview() : nullptr;
    if (!preview)
        return;
    // Cleared first, so that a second call made while the window is being destroyed finds no
    // preview and returns instead of deleting it twice.
    main->SetPrintPreview(nullptr);
    if (CVLMFCRibbonBar* ribbon = main->GetRibbon())
        ribbon->SetPrintPreviewMode(FALSE);
    preview->DestroyWindow();
    delete preview;
    for (HWND child : m_hiddenForPreview)
        if (::IsWindow(child))
            ::ShowWindow(child, SW_SHOW);
    m_hiddenForPreview.clear();
    main->RecalcLayout();
    // The preview writes its own text into the status bar's item count, so the view puts its count
    // back.
    if (ICanvasView* view = main->GetActiveView())
        view->UpdateStatusBarCount();
}
