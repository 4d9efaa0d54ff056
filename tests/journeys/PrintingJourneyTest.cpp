// A person prints from the real program (its own start-up on a fresh account and database,
// display-less) to a private CUPS scheduler: three notes selected in the Notes list, Ctrl+Alt+P shows
// them in the preview (three pages, paged and zoomed), then Ctrl+P, "Print to file" and OK write a PDF
// of three pages; Ctrl+P again with two copies sends the same pages to the test printer.
#include "journeys/JourneyProgram.h"

#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CContactObj.h"
#include "items/CNoteObj.h"
#include "platform/files/FileDialogs.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/framework/DialogAnswerer.h"
#include "support/printing/CupsTestDaemon.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/database/EventEditorSession.h"
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/printing/CPageSetupDlg.h"
#include "ui/printing/PrintCommands.h"
#include "platform/window/InputRouting.h"
#include "ui/printing/CPreviewWnd.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/printing/CPrintingDialog.h"
#include "app/CMainFrame.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/CPrintingSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using journey::JourneyProgram;

void SaveNote(CItemObjMan& items, const char16_t* name, const char16_t* text, const char* rtf = nullptr)
{
    CNoteObj note;
    note.SetCurrentUser(items.GetDbManager().GetSessionUserName());
    note.SetUserOwner(note.GetCurrentUser());
    note.AddUser(note.GetCurrentUser());
    note.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
    note.SetName(name);
    note.SetNotesText(text, 4096);
    if (rtf)
        note.SetNotesRtf(rtf); // as the program stores notes typed or imported
    ASSERT_EQ(items.SaveNote(note, 0, 0), 0);
}

void SaveContact(CItemObjMan& items, const char16_t* last, const char16_t* first, const char16_t* company)
{
    CContactObj contact;
    contact.SetCurrentUser(items.GetDbManager().GetSessionUserName());
    contact.SetUserOwner(contact.GetCurrentUser());
    contact.AddUser(contact.GetCurrentUser());
    contact.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    contact.SetFieldText(0, last);
    contact.SetFieldText(1, first);
    contact.SetFieldText(7, company);
    contact.SetName(CString(last) + u", " + first);
    ASSERT_EQ(items.SaveContact(contact, 0, 0), 0);
}

// Contacts "<last> 00", "<last> 01" ... of the first name and company.
void SaveContacts(CItemObjMan& items, int count, const char16_t* last, const char16_t* first, const char16_t* company)
{
    for (int i = 0; i < count; ++i) {
        CString name;
        name.Format(u"%s %02d", last, i);
        ASSERT_NO_FATAL_FAILURE(SaveContact(items, name, first, company));
    }
}

// The main window opened from the tray, wide, showing the section.
CMainWnd* OpenSection(JourneyProgram& program, int sectionId)
{
    CMainWnd* window = program.OpenFromTray();
    if (!window)
        return nullptr;
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    window->ActivateSection(sectionId, FALSE, nullptr);
    program.Pump();
    return window;
}

CBaseViewWnd* ActiveView(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CBaseViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

// The text of one page of a PDF, as pdftotext reads it.
std::string PdfPageText(const std::string& pdf, int page);

} // namespace

// A person in the contacts' cards previews them in the card style (pages, zooms, closes), then presses
// Ctrl+P with Card Style and two copies, which reach the printer with the pages.
TEST(PrintingJourney, ContactsPrintedInTheCardStyleAfterAPreview)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    ASSERT_NO_FATAL_FAILURE(SaveContacts(items, 40, u"Andersen", u"Siri", u"Nordlys Shipping AS"));
    CMainWnd* window = OpenSection(program, section::kContacts);
    ASSERT_TRUE(window);
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kContactCardView));
    program.Pump();
    CBaseViewWnd* view = ActiveView(*window);
    ASSERT_TRUE(view);

    // Ctrl+Alt+P: the cards print in the card style.
    ::SetFocus(view->GetSafeHwnd());
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_CONTROL});
    program.Chord(VK_MENU, 'P');
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_CONTROL});
    program.Pump();
    auto* preview = dynamic_cast<CPreviewWnd*>(window->GetPrintPreview());
    ASSERT_TRUE(preview) << "Ctrl+Alt+P opened the preview";
    EXPECT_EQ(preview->GetJob()->m_nStyle, 9);
    const int pages = preview->GetLastPage();
    EXPECT_GE(pages, 2) << "forty cards";
    window->SendMessage(WM_COMMAND, 58114);
    program.Pump();
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    window->SendMessage(WM_COMMAND, 58117);
    program.Pump();
    EXPECT_EQ(preview->GetZoomState(), 1);
    window->SendMessage(WM_COMMAND, 58112);
    program.Pump();
    EXPECT_EQ(window->GetPrintPreview(), nullptr);

    // Ctrl+P, Card Style, two copies to the printer.
    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) {
        HWND styles = ::GetDlgItem(dialog, CPrintDialogVL::kStyleList);
        bool picked = false;
        const int count = int(::SendMessageW(styles, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count && !picked; ++i) {
            char16_t text[64] = {};
            ::SendMessageW(styles, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            if (CString(text) == u"Card Style") {
                ::SendMessageW(styles, CB_SETCURSEL, WPARAM(i), 0);
                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CPrintDialogVL::kStyleList, CBN_SELCHANGE), LPARAM(styles));
                picked = true;
            }
        }
        EXPECT_TRUE(picked) << "Card Style offered";
        ::SetDlgItemTextW(dialog, CPrintDialogVL::kCopies, u"2");
        eventeditortest::ClickDialogControl(dialog, picked ? IDOK : IDCANCEL);
    });
    ::SetFocus(view->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_TRUE(cups.WaitForJob("Office"));
    EXPECT_EQ(testsupport::ReadPdfInfo(cups.CapturePath("Office")).pages, pages);
    EXPECT_EQ(cups.CapturedCopies("Office"), 2);
    SetWorkerCompletionPause(2000);
}

// A person in the contacts presses Ctrl+P, picks Card Style and Preview; in the preview pages on and
// zooms in with the ribbon's buttons and a click, then prints from it: the print dialog again, two
// copies, OK. The printer's file holds the previewed pages, twice, and its first page shows the cards.
TEST(PrintingJourney, ContactsPreviewedFromThePrintDialogInTheCardStyleThenPrintedTwice)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    ASSERT_NO_FATAL_FAILURE(SaveContacts(items, 40, u"Lindqvist", u"Märta", u"Harbour Freight Ltd."));
    CMainWnd* window = OpenSection(program, section::kContacts);
    ASSERT_TRUE(window);
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kContactCardView));
    program.Pump();
    CBaseViewWnd* view = ActiveView(*window);
    ASSERT_TRUE(view);

    // Ctrl+P: Card Style, then Preview.
    CDialogAnswerer answerer;
    std::vector<CString> offered;
    answerer.Answer([&](HWND dialog) {
        HWND styles = ::GetDlgItem(dialog, CPrintDialogVL::kStyleList);
        int card = -1;
        const int count = int(::SendMessageW(styles, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char16_t text[64] = {};
            ::SendMessageW(styles, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            offered.emplace_back(text);
            if (CString(text) == u"Card Style")
                card = i;
        }
        if (card >= 0) {
            ::SendMessageW(styles, CB_SETCURSEL, WPARAM(card), 0);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CPrintDialogVL::kStyleList, CBN_SELCHANGE), LPARAM(styles));
        }
        eventeditortest::ClickDialogControl(dialog, card >= 0 ? CPrintDialogVL::kPreview : IDCANCEL);
    });
    ::SetFocus(view->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    ASSERT_TRUE(answerer.Asked());
    EXPECT_EQ(offered, (std::vector<CString>{u"Card Style", u"Memo Style"}));
    auto* preview = dynamic_cast<CPreviewWnd*>(window->GetPrintPreview());
    ASSERT_TRUE(preview) << "Preview in the print dialog opened the preview";
    EXPECT_EQ(preview->GetJob()->m_nStyle, 9);
    const int pages = preview->GetLastPage();
    ASSERT_GE(pages, 2) << "forty cards";
    CString status;
    status.Format(u"Page 1 of %d", pages);
    EXPECT_EQ(preview->GetStatusText(), status);

    // Next Page on the ribbon, then a click on the page zooms in.
    program.Idle(); // the ribbon takes the preview's command states, as between any two of a person's clicks
    ASSERT_TRUE(program.ClickRibbon(*window, 58114));
    program.Pump();
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    const RECT page = preview->GetPageRect(0);
    program.Click(JourneyProgram::ToScreen(*preview, POINT{(page.left + page.right) / 2, (page.top + page.bottom) / 2}));
    EXPECT_EQ(preview->GetZoomState(), 1);

    // Print on the ribbon: the preview closes, the print dialog opens on the card style; two copies.
    int style = 0;
    answerer.Answer([&](HWND dialog) {
        HWND styles = ::GetDlgItem(dialog, CPrintDialogVL::kStyleList);
        char16_t text[64] = {};
        ::SendMessageW(styles, CB_GETLBTEXT, ::SendMessageW(styles, CB_GETCURSEL, 0, 0), LPARAM(text));
        style = CString(text) == u"Card Style" ? 9 : -1;
        ::SetDlgItemTextW(dialog, CPrintDialogVL::kCopies, u"2");
        eventeditortest::ClickDialogControl(dialog, style == 9 ? IDOK : IDCANCEL);
    });
    program.Idle();
    ASSERT_TRUE(program.ClickRibbon(*window, 58116));
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    EXPECT_EQ(style, 9) << "the dialog opens on the previewed style";
    EXPECT_EQ(window->GetPrintPreview(), nullptr);
    ASSERT_TRUE(cups.WaitForJob("Office"));
    EXPECT_EQ(testsupport::ReadPdfInfo(cups.CapturePath("Office")).pages, pages);
    EXPECT_EQ(cups.CapturedCopies("Office"), 2);
    EXPECT_EQ(cups.CapturedTitle("Office"), "Quorvane - Card Style");
    EXPECT_NE(PdfPageText(cups.CapturePath("Office"), 1).find("Lindqvist 00"), std::string::npos);
    EXPECT_TRUE(boxes.Boxes().empty());
    SetWorkerCompletionPause(2000);
}

// A note opened from the list prints from its editor: Ctrl+P offers the memo style alone and prints the
// note's page; the quick-access bar's Print the same, here with two copies. Both reach the printer through
// the program's one print entry.
TEST(PrintingJourney, ANoteEditorsCtrlPAndQuickAccessPrintPrintTheNote)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    ASSERT_NO_FATAL_FAILURE(SaveNote(program.app.GetItemManager(), u"Packing list", u"Passport, charger, rain jacket.",
                                     "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 Passport, charger, \\b rain jacket\\b0 .\\par }"));
    CMainWnd* window = OpenSection(program, section::kNotes);
    ASSERT_TRUE(window);
    CBaseViewWnd* view = ActiveView(*window);
    ASSERT_TRUE(view);
    CBaseTable* table = view->GetActiveTable();
    ASSERT_TRUE(table);
    ::SetFocus(table->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'A');
    program.Chord(0, VK_RETURN);
    program.Pump();
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(editors.size(), 1u) << "Enter opened the note";
    CBaseEditWnd* editor = editors.back();
    const size_t recorded = program.app.GetAppFrame()->GetPrintRecords().size();

    CDialogAnswerer answerer;
    int styles = -1;
    answerer.Answer([&](HWND dialog) {
        styles = int(::SendDlgItemMessageW(dialog, CPrintDialogVL::kStyleList, CB_GETCOUNT, 0, 0));
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ::SetForegroundWindow(editor->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    EXPECT_EQ(styles, 1) << "the memo style alone";
    ASSERT_TRUE(cups.WaitForJob("Office"));
    EXPECT_EQ(testsupport::ReadPdfInfo(cups.CapturePath("Office")).pages, 1);
    EXPECT_NE(PdfPageText(cups.CapturePath("Office"), 1).find("Packing list"), std::string::npos);
    EXPECT_NE(PdfPageText(cups.CapturePath("Office"), 1).find("rain jacket"), std::string::npos) << PdfPageText(cups.CapturePath("Office"), 1);

    std::remove(cups.CapturePath("Office").c_str());
    answerer.Answer([](HWND dialog) {
        ::SetDlgItemTextW(dialog, CPrintDialogVL::kCopies, u"2");
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    program.Idle();
    CMFCRibbonBaseElement* print = editor->GetRibbonBar()->GetQuickAccessToolbar().FindCommand(cmd::kQuickPrint);
    ASSERT_TRUE(print) << "Print is on the quick-access bar";
    POINT at = print->GetRect().CenterPoint();
    ::ClientToScreen(editor->GetRibbonBar()->GetSafeHwnd(), &at);
    program.Click(at);
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_TRUE(cups.WaitForJob("Office"));
    EXPECT_EQ(testsupport::ReadPdfInfo(cups.CapturePath("Office")).pages, 1);
    EXPECT_EQ(cups.CapturedCopies("Office"), 2);
    const std::vector<PrintRecord>& printed = program.app.GetAppFrame()->GetPrintRecords();
    ASSERT_EQ(printed.size(), recorded + 2);
    EXPECT_EQ(printed.back().parent, editor->GetSafeHwnd());
    EXPECT_FALSE(printed.back().fromView);
    EXPECT_TRUE(boxes.Boxes().empty());
    SetWorkerCompletionPause(2000);
}

TEST(PrintingJourney, ThreeNotesPreviewedThenPrintedToAFileAndToThePrinter)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    for (const char16_t* name : {u"Groceries", u"Ideas", u"Call list"})
        ASSERT_NO_FATAL_FAILURE(SaveNote(items, name, u"A line of the note."));

    CMainWnd* window = OpenSection(program, section::kNotes);
    ASSERT_TRUE(window);
    CBaseViewWnd* view = ActiveView(*window);
    ASSERT_TRUE(view);
    CBaseTable* table = view->GetActiveTable();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetVisualItemCount(), 3);
    ::SetFocus(table->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'A');
    ASSERT_EQ(table->GetSelectedCount(), 3);

    // The preview: three memo pages, paged and zoomed.
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_CONTROL});
    program.Chord(VK_MENU, 'P');
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_CONTROL});
    program.Pump();
    auto* preview = dynamic_cast<CPreviewWnd*>(window->GetPrintPreview());
    ASSERT_TRUE(preview) << "Ctrl+Alt+P opened the preview";
    EXPECT_EQ(preview->GetLastPage(), 3);
    EXPECT_EQ(preview->GetStatusText(), u"Page 1 of 3");
    EXPECT_TRUE(preview->GetStyle() & WS_VSCROLL) << "zoomed out, three pages have the page bar";
    EXPECT_FALSE(preview->GetStyle() & WS_HSCROLL);
    window->SendMessage(WM_COMMAND, 58114);
    program.Pump();
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    window->SendMessage(WM_COMMAND, 58113);
    program.Pump();
    EXPECT_EQ(preview->GetStatusText(), u"Page 2-3 of 3");
    const RECT page = preview->GetPageRect(0);
    program.Click(JourneyProgram::ToScreen(*preview, POINT{(page.left + page.right) / 2, (page.top + page.bottom) / 2}));
    EXPECT_EQ(preview->GetZoomState(), 1);
    // Zoomed on a page taller than the view, a notch of the wheel scrolls the page down.
    ASSERT_TRUE(preview->GetStyle() & WS_VSCROLL);
    const int scrolled = preview->GetScrollPosition().y;
    PointerEvent wheel;
    wheel.kind = PointerEvent::Wheel;
    wheel.screen = JourneyProgram::ToScreen(*preview, POINT{20, 20});
    wheel.wheelDelta = -WHEEL_DELTA;
    RouteInputEvent(wheel);
    program.Pump();
    EXPECT_GT(preview->GetScrollPosition().y, scrolled);
    // Page Setup from the preview's ribbon: landscape for the memo style, stored in its section.
    CDialogAnswerer setup;
    setup.Answer([](HWND dialog) {
        eventeditortest::ClickDialogControl(dialog, CPageSetupDlg::kLandscape);
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    window->SendMessage(WM_COMMAND, 35234);
    program.Pump();
    EXPECT_TRUE(setup.Asked());
    EXPECT_EQ(GetProfileInt(GetPrintStyleProfileKey(8), u"Orient", 0), 2u);
    EXPECT_GE(preview->GetLastPage(), 1);
    window->SendMessage(WM_COMMAND, 58112);
    program.Pump();
    EXPECT_EQ(window->GetPrintPreview(), nullptr);
    ASSERT_EQ(table->GetSelectedCount(), 3);

    // The program's Page Setup (57606) opens on the style printed last; Cancel keeps its settings.
    setup.Answer([](HWND dialog) {
        eventeditortest::ClickDialogControl(dialog, CPageSetupDlg::kPortrait);
        eventeditortest::ClickDialogControl(dialog, IDCANCEL);
    });
    window->SendMessage(WM_COMMAND, cmd::kPageSetup);
    program.Pump();
    EXPECT_TRUE(setup.Asked());
    EXPECT_EQ(GetProfileInt(GetPrintStyleProfileKey(8), u"Orient", 0), 2u);

    // Ctrl+P, Memo Style, print to file: a PDF of three pages.
    testsupport::TempDir out;
    files.QueuePath(CString(out.File("notes.prn").c_str()));
    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) {
        ::CheckDlgButton(dialog, CPrintDialogVL::kPrintToFile, BST_CHECKED);
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ::SetFocus(table->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].fileName, u"Output.prn");
    EXPECT_EQ(testsupport::ReadPdfInfo(out.File("notes.prn")).pages, 3);

    // Ctrl+P again, two copies to the printer.
    answerer.Answer([](HWND dialog) {
        ::SetDlgItemTextW(dialog, CPrintDialogVL::kCopies, u"2");
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ::SetFocus(table->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_TRUE(cups.WaitForJob("Office"));
    EXPECT_EQ(testsupport::ReadPdfInfo(cups.CapturePath("Office")).pages, 3);
    EXPECT_EQ(cups.CapturedCopies("Office"), 2);
    EXPECT_EQ(cups.CapturedTitle("Office"), "Quorvane - Memo Style");

    // Quick Print of the focused note: straight to the default printer in the memo style, no dialog.
    std::remove(cups.CapturePath("Office").c_str());
    table->SetFocusIndex(0);
    // As the table's context menu hands its choice on: to the view, the program, the main window.
    table->RouteMenuCommand(cmd::kTableQuickPrint, view);
    program.Pump();
    ASSERT_TRUE(cups.WaitForJob("Office"));
    EXPECT_EQ(testsupport::ReadPdfInfo(cups.CapturePath("Office")).pages, 3) << "the selected notes";

    // The printer taken away while the dialog is up: the job cannot start, and the person is told so.
    boxes.Clear();
    answerer.Answer([&](HWND dialog) {
        EXPECT_TRUE(cups.RemovePrinter("Office"));
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ::SetFocus(table->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, CString(u"Could not start print job."));
    SetWorkerCompletionPause(2000);
}

namespace {

// The text of one page of a PDF, as pdftotext reads it.
std::string PdfPageText(const std::string& pdf, int page)
{
    const std::string command = "pdftotext -q -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' - 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            text.append(buffer, read);
        ::pclose(pipe);
    }
    return text;
}

// Cancel in the progress dialog once the given page is done: a timer (taken between pages, where the
// abort procedure takes messages) finds the dialog and watches its page line; when it names the next
// page, Cancel is posted, and the dialog takes it while that page prints.
UINT g_cancelAfterPage = 0;
UINT g_cancelledAtPage = 0;
HWND g_progress = nullptr;
WNDPROC g_pageLineProc = nullptr;

BOOL CALLBACK FindProgressDialog(HWND window, LPARAM found)
{
    if (::IsWindowVisible(window) && ::GetDlgItem(window, int(CPrintingDialog::kPageLine))) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK WatchPageLine(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = ::CallWindowProcW(g_pageLineProc, window, message, wParam, lParam);
    if (message == WM_SETTEXT && lParam && g_cancelledAtPage == 0) {
        CString next;
        next.Format(u"Page %u", g_cancelAfterPage + 1);
        if (next == reinterpret_cast<LPCWSTR>(lParam)) {
            g_cancelledAtPage = g_cancelAfterPage;
            ::PostMessageW(g_progress, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return result;
}

void WatchProgress(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND progress = nullptr;
    ::EnumWindows(&FindProgressDialog, reinterpret_cast<LPARAM>(&progress));
    if (!progress)
        return;
    ::KillTimer(nullptr, id);
    g_progress = progress;
    HWND line = ::GetDlgItem(progress, int(CPrintingDialog::kPageLine));
    g_pageLineProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(line, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchPageLine)));
}

} // namespace

// Five selected notes printed to a file with page ranges set on the job (an open range runs until the
// style says it is done; a range from a later to an earlier page prints backwards), then to the printer
// with Cancel pressed after page 2: the queue's job is cancelled and nothing is said.
TEST(PrintingJourney, PageRangesPrintForwardsOrBackwardsAndCancelEndsTheQueuesJob)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    for (const char16_t* name : {u"Alder", u"Birch", u"Cedar", u"Dogwood", u"Elm"})
        ASSERT_NO_FATAL_FAILURE(SaveNote(items, name, (CString(u"Tree notes of ") + name).GetString()));
    CMainWnd* window = OpenSection(program, section::kNotes);
    ASSERT_TRUE(window);
    CBaseViewWnd* view = ActiveView(*window);
    ASSERT_TRUE(view);
    CBaseTable* table = view->GetActiveTable();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetVisualItemCount(), 5);
    ::SetFocus(table->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'A');
    ASSERT_EQ(table->GetSelectedCount(), 5);
    CMainFrame* frame = program.app.GetAppFrame();
    ASSERT_TRUE(frame);

    // The open range's pages name the order of the notes; the other ranges are read against it.
    std::vector<std::string> names;

    struct RangeCase {
        UINT from, to;
        std::vector<int> rows; // the table rows printed, page by page
    };
    const RangeCase cases[] = {
        {1, 0xFFFF, {0, 1, 2, 3, 4}},
        {2, 4, {1, 2, 3}},
        {3, 1, {2, 1, 0}},
        {5, 0xFFFF, {4}},
    };
    testsupport::TempDir out;
    CDialogAnswerer answerer;
    for (const RangeCase& range : cases) {
        SCOPED_TRACE(testing::Message() << "pages " << range.from << " to " << range.to);
        const std::string path = out.File("range-" + std::to_string(range.from) + "-" + std::to_string(range.to) + ".pdf");
        files.QueuePath(CString(path.c_str()));
        answerer.Answer([&](HWND dialog) {
            CPrintInfoVL* job = frame->GetCurrentPrintJob();
            ASSERT_TRUE(job);
            job->m_nFromPage = range.from;
            job->m_nToPage = range.to;
            ::CheckDlgButton(dialog, CPrintDialogVL::kPrintToFile, BST_CHECKED);
            eventeditortest::ClickDialogControl(dialog, IDOK);
        });
        ::SetFocus(table->GetSafeHwnd());
        program.Chord(VK_CONTROL, 'P');
        program.Pump();
        ASSERT_TRUE(answerer.Asked());
        ASSERT_EQ(testsupport::ReadPdfInfo(path).pages, int(range.rows.size()));
        if (names.empty())
            for (size_t page = 0; page < range.rows.size(); ++page)
                for (const char* tree : {"Alder", "Birch", "Cedar", "Dogwood", "Elm"})
                    if (PdfPageText(path, int(page) + 1).find(tree) != std::string::npos)
                        names.push_back(tree);
        ASSERT_EQ(names.size(), 5u) << "each page holds one note";
        for (size_t page = 0; page < range.rows.size(); ++page)
            EXPECT_NE(PdfPageText(path, int(page) + 1).find(names[size_t(range.rows[page])]), std::string::npos)
                << "page " << page + 1 << " holds " << names[size_t(range.rows[page])];
    }
    EXPECT_TRUE(boxes.Boxes().empty());

    // To the printer, Cancel pressed in the progress dialog after page 2 of 5.
    g_cancelAfterPage = 2;
    g_cancelledAtPage = 0;
    answerer.Answer([&](HWND dialog) {
        ::SetTimer(nullptr, 0, 10, &WatchProgress);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ::SetFocus(table->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    EXPECT_EQ(g_cancelledAtPage, 2u);
    EXPECT_FALSE(cups.WaitForJob("Office", 1500)) << "the queue's job is cancelled";
    EXPECT_EQ(cups.CountJobs("not-completed"), 0);
    EXPECT_TRUE(boxes.Boxes().empty()) << "a cancelled job is not reported";
    EXPECT_EQ(frame->GetCurrentPrintJob(), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(frame->GetSafeHwnd()));
    SetWorkerCompletionPause(2000);
}
