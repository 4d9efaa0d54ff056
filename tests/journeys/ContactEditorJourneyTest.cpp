// A person keeps an address book in the real program (its own start-up on a fresh account and
// database, display-less): in Contacts, Ctrl+N opens the contact editor with the caret in the name box;
// she types a name, a company and a mobile number, Esc and Yes store the contact, the list shows her
// and "W" on the alphabet bar finds her; Notes shows its snippets. Started again, the contact is in the list and opens again by keyboard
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
#include "ui/contacts/CContactEditWnd.h"
#include "ui/contacts/CContactViewWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/notes/CNoteViewWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        const HWND first = editor->GetSafeHwnd();
        boxes.QueueReply(IDYES);
        program.Chord(0, VK_ESCAPE);
        program.Pump();
        EXPECT_FALSE(::IsWindow(first)) << "saved and closed";
        EXPECT_EQ(ShownNames(*window), std::vector<CString>{u"Dr Anna Weber"}) << "the list shows her";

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
    EXPECT_EQ(ShownNames(*window), std::vector<CString>{u"Dr Anna Weber"});
    auto* view = dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(view && view->GetActiveTable());
    ::SetFocus(view->GetActiveTable()->GetSafeHwnd());
    again.Chord(0, VK_HOME);
    again.Chord(0, VK_RETURN);
    CContactEditWnd* editor = NewestContactEditor();
    ASSERT_NE(editor, nullptr) << "Enter on the list opened the contact";
    CString name;
    editor->GetContactPage().GetNameField().GetText(name, FALSE);
    EXPECT_EQ(name, CString(u"Dr Anna Weber"));
    EXPECT_EQ(editor->GetContact()->GetPhones().GetText(fieldid::kMobilePhone), CString(u"0170 555"));
    EXPECT_EQ(editor->GetContact()->GetFieldText(contactslot::kCompany), CString(u"Acme"));
    editor->SendMessage(WM_CLOSE);
    again.Pump();
}
