// A person keeps an address book in the real program (its own start-up on a fresh account and
// database, display-less): in Contacts, Ctrl+N opens the contact editor with the caret in the name box;
// she types a name, a company and a mobile number, adds a home phone from "Add phone", her address
// and her photo, her department on the Details page and her middle name through "...", Esc and Yes
// store the contact, the list shows her
// and "W" on the alphabet bar finds her; she is there as a business card and in the simple list and
// opens from either, and is exported as a vCard from the quick-access bar's Save As; Notes shows its snippets. Started again, the contact is in the list and opens again by keyboard
// alone (Enter on the list), showing the name and the number typed.
#include "journeys/JourneyProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"
#include "framework/DialogManager.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/InputRouting.h"
#include "support/framework/DialogAnswerer.h"
#include "ui/contacts/CCheckFullNameDlg.h"
#include "ui/contacts/CContactEditWnd.h"
#include "ui/editors/EditorCommands.h"
#include "ui/contacts/CContactBusinessCardTable.h"
#include "ui/contacts/CContactPeopleTable.h"
#include "ui/contacts/CContactViewWnd.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/notes/CNoteViewWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using journey::JourneyProgram;

CContactEditWnd* NewestContactEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CContactEditWnd*>(editors.back());
}

// The names the active view's table shows.
std::vector<CString> ShownNames(CMainWnd& window)
{
    std::vector<CString> names;
    auto* view = dynamic_cast<CBaseViewWnd*>(window.GetActiveView() ? window.GetActiveView()->GetViewWnd() : nullptr);
    CBaseTable* table = view ? view->GetActiveTable() : nullptr;
    for (int i = 0; table && i < table->GetVisualItemCount(); ++i)
        names.push_back(table->GetVisualItem(i)->GetFieldText(fieldid::kFullName));
    return names;
}

// The field groups' menus are modal loops of their own: the person's keys reach one once it waits for
// input, which its owner (the field-group page) learns by WM_ENTERIDLE.
std::vector<WORD> g_menuKeys;
WNDPROC g_groupsProcedure = nullptr;

LRESULT CALLBACK PressKeysWhenMenuWaits(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !g_menuKeys.empty()) {
        const std::vector<WORD> keys = std::move(g_menuKeys);
        g_menuKeys.clear();
        for (WORD key : keys)
            for (KeyEvent::Kind kind : {KeyEvent::Down, KeyEvent::Up}) {
                KeyEvent event;
                event.kind = kind;
                event.vk = key;
                event.character = key >= 'A' && key <= 'Z' ? char16_t(key + ('a' - 'A')) : 0;
                RouteKeyEvent(event);
            }
    }
    return CallWindowProcW(g_groupsProcedure, window, message, wParam, lParam);
}

// Clicks the button that opens a menu of the field groups and picks an entry by its keys.
void PickFromGroupsMenu(JourneyProgram& program, CWnd& groups, CWnd& button, std::vector<WORD> keys)
{
    g_menuKeys = std::move(keys);
    g_groupsProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(groups.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PressKeysWhenMenuWaits)));
    program.Click(JourneyProgram::ToScreen(button, POINT{6, 6}));
    ::SetWindowLongPtrW(groups.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_groupsProcedure));
    EXPECT_TRUE(g_menuKeys.empty()) << "the menu waited for its keys";
    program.Pump();
}

} // namespace

TEST(ContactEditorJourney, AContactTypedInTheEditorIsListedAndOpensAgainByKeyboard)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    SetWorkerCompletionPause(0);
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        program.Pump();
        program.Chord(VK_CONTROL, '2');
        ASSERT_EQ(window->GetActiveSection(), section::kContacts);

        program.Chord(VK_CONTROL, 'N');
        CContactEditWnd* editor = NewestContactEditor();
        ASSERT_NE(editor, nullptr) << "Ctrl+N in Contacts opened the contact editor";
        ::SetForegroundWindow(editor->GetSafeHwnd());
        program.Pump();
        // The program's idle moment greys the commands nothing runs; the page's own fields stay open to typing.
        program.Idle();
        CContactGeneralDialogBar& page = editor->GetContactPage();
        EXPECT_EQ(::GetFocus(), page.GetNameField().GetSafeHwnd()) << "the caret starts in the name box";
        program.Type(u"Dr Anna Weber");
        program.Chord(0, VK_RETURN);
        EXPECT_EQ(::GetFocus(), page.GetCompanyField().GetSafeHwnd()) << "Enter goes on to the company";
        EXPECT_EQ(editor->GetContact()->GetFieldText(contactslot::kLastName), CString(u"Weber")) << "the name was split";
        program.Type(u"Acme");
        CRichEdit20Ctrl* mobile = page.GetRowEdit(CContactGeneralDialogBar::kPhones, 0);
        ASSERT_TRUE(mobile);
        EXPECT_EQ(page.GetRowCaption(CContactGeneralDialogBar::kPhones, 0), CString(u"Mobile Phone"));
        program.Click(JourneyProgram::ToScreen(*mobile, POINT{5, 5}));
        EXPECT_EQ(::GetFocus(), mobile->GetSafeHwnd());
        program.Type(u"0170 555");

        // A second phone from "Add phone": another mobile, picked by its letter.
        CContactGeneralDialogScroll& groups = page.GetFieldGroups();
        PickFromGroupsMenu(program, groups, *groups.GetAddButton(CContactGeneralDialogScroll::kPhones), {'M'});
        ASSERT_EQ(page.GetRowCount(CContactGeneralDialogBar::kPhones), 2) << "Add phone made a row";
        EXPECT_EQ(page.GetRowCaption(CContactGeneralDialogBar::kPhones, 1), CString(u"Mobile Phone"));
        EXPECT_EQ(::GetFocus(), page.GetRowEdit(CContactGeneralDialogBar::kPhones, 1)->GetSafeHwnd());
        program.Type(u"030 987");

        // Her address, on three lines: Tab walks down to it (the groups scroll it into view).
        CRichEdit20Ctrl* address = page.GetRowEdit(CContactGeneralDialogBar::kAddresses, 0);
        ASSERT_TRUE(address);
        for (int i = 0; i < 13 && ::GetFocus() != address->GetSafeHwnd(); ++i)
            program.Chord(0, VK_TAB);
        ASSERT_EQ(::GetFocus(), address->GetSafeHwnd()) << "Tab reached the address";
        program.Type(u"Hauptstr. 5");
        program.Chord(0, VK_RETURN);
        program.Type(u"10115 Berlin");
        program.Chord(0, VK_RETURN);
        program.Type(u"Germany");

        // Her photo, by a click on the picture.
        testsupport::TempDir pictures;
        {
            CRasterImage photo;
            ASSERT_TRUE(photo.Create(300, 400, RgbaPixel{90, 140, 200, 255}));
            std::vector<BYTE> png;
            ASSERT_TRUE(photo.Encode(imageformat::kPng, png));
            std::ofstream out(pictures.File("anna.png"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        CScriptedFileDialogPresenter files;
        CScopedFileDialogPresenter scopedFiles(files);
        files.QueuePath(pictures.WFile("anna.png"));
        program.Click(JourneyProgram::ToScreen(page.GetPictureButton(), POINT{20, 20}));
        EXPECT_GT(editor->GetContact()->GetPictureSize(), 0u) << "the photo was taken";
        EXPECT_EQ(editor->GetPictureMenuLabels().size(), 2u);

        // The Details page from the ribbon: her department.
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kContactDetailsPage));
        ASSERT_EQ(editor->GetCurrentPage(), &editor->GetDetailsPage());
        EXPECT_EQ(::GetFocus(),
                  editor->GetDetailsPage().GetTextBox(CContactDetailsDialogBar::kDepartmentId)->GetSafeHwnd());
        program.Type(u"Research");
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kContactPage));
        EXPECT_EQ(editor->GetContact()->GetFieldText(contactslot::kDepartment), CString(u"Research"));

        // "..." shows the name's parts; her middle name is added there.
        CDialogAnswerer answerer;
        answerer.Answer([](HWND dialog) {
            ::SetDlgItemTextW(dialog, CCheckFullNameDlg::kMiddleId, u"Maria");
            ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        program.Click(JourneyProgram::ToScreen(page.GetCheckNameButton(), POINT{4, 4}));
        EXPECT_TRUE(answerer.Asked()) << "Check Full Name opened";
        CString shownName;
        page.GetNameField().GetText(shownName, FALSE);
        EXPECT_EQ(shownName, CString(u"Dr Anna Maria Weber"));
        // Enter on the focused "..." opens it too: the page runs no dialog manager, the button takes the key.
        answerer.Answer([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        page.GetCheckNameButton().SetFocus();
        program.Chord(0, VK_RETURN);
        EXPECT_TRUE(answerer.Asked()) << "Enter on \"...\" opened Check Full Name";
        page.GetNameField().GetText(shownName, FALSE);
        EXPECT_EQ(shownName, CString(u"Dr Anna Maria Weber")) << "Cancel changed nothing";
        const HWND first = editor->GetSafeHwnd();
        boxes.QueueReply(IDYES);
        program.Chord(0, VK_ESCAPE);
        program.Pump();
        EXPECT_FALSE(::IsWindow(first)) << "saved and closed";
        EXPECT_EQ(ShownNames(*window), std::vector<CString>{u"Dr Anna Maria Weber"}) << "the list shows her";

        // "W" on the alphabet bar finds her.
        auto* contacts = dynamic_cast<CContactViewWnd*>(window->GetActiveView()->GetViewWnd());
        ASSERT_TRUE(contacts) << "Contacts shows the contacts view";
        CContactsAlphabetBar& bar = contacts->GetAlphabetBar();
        const auto& buttons = bar.GetButtons();
        const auto w = std::find_if(buttons.begin(), buttons.end(),
                                    [](const auto& b) { return b.first <= u'w' && b.last >= u'w'; });
        ASSERT_NE(w, buttons.end());
        contacts->GetContactTable()->SetFocusIndex(-1);
        program.Click(JourneyProgram::ToScreen(bar, POINT{(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2}));
        EXPECT_EQ(contacts->GetContactTable()->m_nFocusIndex, 0) << "W jumped to Weber";

        // The View ribbon shows her as a business card and in the simple list; a click on her and
        // Enter open her in either.
        const struct {
            UINT command;
            const char* look;
        } looks[] = {{cmd::kContactCardView, "cards"}, {cmd::kContactSimpleView, "simple"}};
        for (const auto& look : looks) {
            ASSERT_TRUE(program.ClickRibbon(*window, look.command)) << look.look;
            contacts = dynamic_cast<CContactViewWnd*>(window->GetActiveView()->GetViewWnd());
            ASSERT_TRUE(contacts) << look.look;
            CContactTable* table = contacts->GetContactTable();
            if (look.command == cmd::kContactCardView)
                EXPECT_TRUE(dynamic_cast<CContactBusinessCardTable*>(table)) << "Cards shows the business cards";
            else
                EXPECT_TRUE(dynamic_cast<CContactPeopleTable*>(table)) << "Simple shows the people list";
            EXPECT_EQ(ShownNames(*window), std::vector<CString>{u"Dr Anna Maria Weber"}) << look.look;
            ASSERT_EQ(table->GetVisualItemCount(), 1) << look.look;
            RECT shown{};
            table->GetVisualItemRect(table->GetVisualItem(0), shown);
            program.Click(JourneyProgram::ToScreen(*table, POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2}));
            EXPECT_TRUE(table->GetVisualItem(0)->HasState(visualstate::kSelected)) << look.look;
            program.Chord(0, VK_RETURN);
            CContactEditWnd* opened = NewestContactEditor();
            ASSERT_NE(opened, nullptr) << "Enter on " << look.look << " opened her";
            CString opensAs;
            opened->GetContactPage().GetNameField().GetText(opensAs, FALSE);
            EXPECT_EQ(opensAs, CString(u"Dr Anna Maria Weber")) << look.look;
            if (look.command == cmd::kContactCardView) {
                // She is exported from the quick-access bar's Save As, as a vCard under her name.
                CScriptedFileDialogPresenter exportFiles;
                CScopedFileDialogPresenter scopedExport(exportFiles);
                platform::CRecordingProcessLauncher launcher;
                platform::CScopedProcessLauncher scopedLauncher(launcher);
                exportFiles.QueuePath(pictures.WFile("anna.vcf"));
                CMFCRibbonBaseElement* saveAs = opened->GetRibbonBar()->GetQuickAccessToolbar().FindCommand(cmd::kQuickSaveAs);
                ASSERT_TRUE(saveAs) << "Save As is on the quick-access bar";
                POINT at = saveAs->GetRect().CenterPoint();
                ::ClientToScreen(opened->GetRibbonBar()->GetSafeHwnd(), &at);
                program.Click(at);
                ASSERT_EQ(exportFiles.Requests().size(), 1u) << "Save As asked where";
                EXPECT_EQ(exportFiles.Requests()[0].fileName, CString(u"Dr Anna Maria Weber"));
                std::ifstream exported(pictures.File("anna.vcf"), std::ios::binary);
                const std::string card((std::istreambuf_iterator<char>(exported)), std::istreambuf_iterator<char>());
                EXPECT_NE(card.find("BEGIN:VCARD"), std::string::npos);
                EXPECT_NE(card.find("Weber"), std::string::npos);
                EXPECT_NE(card.find("0170 555"), std::string::npos);
            }
            opened->SendMessage(WM_CLOSE);
            program.Pump();
            EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty()) << "unchanged, it closed without a question";
        }
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kContactListView));

        program.Chord(VK_CONTROL, '3');
        ASSERT_EQ(window->GetActiveSection(), section::kNotes);
        auto* notes = dynamic_cast<CNoteViewWnd*>(window->GetActiveView()->GetViewWnd());
        ASSERT_TRUE(notes) << "Notes shows the notes view";
        EXPECT_EQ(notes->GetViewType(), viewkind::kNoteSnippets);
        EXPECT_EQ(notes->GetNoteTable()->GetDisplayMode(), CNoteTable::kSnippets);
        program.Chord(VK_CONTROL, '2');
    }

    JourneyProgram again;
    ASSERT_TRUE(again.started);
    CMainWnd* window = again.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    again.Pump();
    ASSERT_EQ(window->GetActiveSection(), section::kContacts) << "the section left";
    EXPECT_EQ(ShownNames(*window), std::vector<CString>{u"Dr Anna Maria Weber"});
    auto* view = dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(view && view->GetActiveTable());
    ::SetFocus(view->GetActiveTable()->GetSafeHwnd());
    again.Chord(0, VK_HOME);
    again.Chord(0, VK_RETURN);
    CContactEditWnd* editor = NewestContactEditor();
    ASSERT_NE(editor, nullptr) << "Enter on the list opened the contact";
    CString name;
    editor->GetContactPage().GetNameField().GetText(name, FALSE);
    EXPECT_EQ(name, CString(u"Dr Anna Maria Weber"));
    CContactGeneralDialogBar& page = editor->GetContactPage();
    ASSERT_EQ(page.GetRowCount(CContactGeneralDialogBar::kPhones), 2);
    CString number;
    page.GetRowEdit(CContactGeneralDialogBar::kPhones, 0)->GetText(number, FALSE);
    EXPECT_EQ(number, CString(u"0170 555"));
    page.GetRowEdit(CContactGeneralDialogBar::kPhones, 1)->GetText(number, FALSE);
    EXPECT_EQ(number, CString(u"030 987"));
    const CPostalAddress* address = page.GetFieldGroups().GetRowAddress(0);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->m_city, CString(u"Berlin"));
    EXPECT_GT(editor->GetContact()->GetPictureSize(), 0u);
    EXPECT_EQ(editor->GetContact()->GetFieldText(contactslot::kDepartment), CString(u"Research"));
    EXPECT_EQ(editor->GetContact()->GetFieldText(contactslot::kCompany), CString(u"Acme"));
    editor->SendMessage(WM_CLOSE);
    again.Pump();
}
