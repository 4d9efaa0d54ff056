// Searching and the list views in the real program (its own start-up on a fresh account, display-less):
// a person clicks into the view header's search box, types "dentist" and presses Enter: the calendar
// shows the event list with the one dentist appointment and the header marks the results; Esc ends
// the search and the month comes back with an empty box. In Advanced Search the selected result shows in
// the preview pane (at the bottom, then moved to the right), "Go to Folder" selects it in the calendar,
// and the window opens again where it was with its pane. In the List mode, Include Past Items takes
// yesterday's lunch in and out of the list; the lunch deleted there (the Delete key) is found in the
// Deleted Items folder's own list.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"

#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/views/CBaseVisualItem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/MainCommands.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/details/CDetailsBar.h"
#include "ui/details/CDetailsEventDlgBar.h"
#include "ui/search/CDeletedItemsViewWnd.h"
#include "ui/search/CEventViewWnd.h"
#include "ui/search/CSearchManager.h"
#include "ui/search/CSearchPaneWnd.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/views/CInfoPaneWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace searchlists {

using journey::At;
using journey::ICalStamp;
using journey::JourneyProgram;

constexpr int kImportICalendar = 2;

std::string CalendarFile()
{
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane journeys//EN\r\n";
    ics += "BEGIN:VEVENT\r\nUID:dentist-1\r\nDTSTART:" + ICalStamp(At(1, 10), true) + "\r\nDTEND:" +
           ICalStamp(At(1, 11), true) + "\r\nSUMMARY:Dentist appointment\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VEVENT\r\nUID:lunch-1\r\nDTSTART:" + ICalStamp(At(-1, 12), true) + "\r\nDTEND:" +
           ICalStamp(At(-1, 13), true) + "\r\nSUMMARY:Team lunch\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VEVENT\r\nUID:review-1\r\nDTSTART:" + ICalStamp(At(2, 15), true) + "\r\nDTEND:" +
           ICalStamp(At(2, 16), true) + "\r\nSUMMARY:Budget review\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    return ics;
}

CInfoPaneWnd* HeaderOf(CMainWnd& window)
{
    ICanvasWnd* canvas = window.GetCanvas();
    HWND header = canvas ? ::GetDlgItem(canvas->GetWnd()->GetSafeHwnd(), CInfoPaneWnd::kControlId) : nullptr;
    return dynamic_cast<CInfoPaneWnd*>(CWnd::FromHandlePermanent(header));
}

std::vector<std::u16string> Rows(CMainWnd& window)
{
    std::vector<std::u16string> names;
    CBaseViewWnd* view = journey::ActiveViewWnd(window);
    CBaseTable* table = view ? view->GetMainTable() : nullptr;
    for (int i = 0; table && i < table->GetVisualItemCount(); ++i)
        names.emplace_back(table->GetVisualItem(i)->GetDisplayText().GetString());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace searchlists

using namespace searchlists;

TEST(SearchListsJourney, SearchFromTheHeaderListEventsAndFindTheDeletedOne)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    SetWorkerCompletionPause(0);
    const std::string file = home.Dir().Path() + "/plans.ics";
    testsupport::WriteFileBytes(file, CalendarFile());
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
        program.Pump();
        window->ImportFile(kImportICalendar, CString(file.c_str()));
        program.Pump();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMonthView));
        const int before = window->GetActiveView()->GetViewKind();

        // The search box: a click, the words, Enter.
        CInfoPaneWnd* header = HeaderOf(*window);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->GetSearchBox().GetCueText(), CString(u"Search Events (Ctrl+F)"));
        program.Click(JourneyProgram::ToScreen(*header, header->GetSearchBoxRect().CenterPoint()));
        EXPECT_EQ(::GetFocus(), header->GetSearchBox().m_hWnd);
        ASSERT_TRUE(window->GetRibbon()->GetActiveCategory());
        EXPECT_EQ(window->GetRibbon()->GetActiveCategory()->GetContextID(), UINT(cmd::kEventSearchTools)) << "the search tools";
        program.Type(u"dentist");
        program.Chord(0, VK_RETURN);
        ASSERT_EQ(window->GetActiveView()->GetViewKind(), 11) << "the results in the event list";
        EXPECT_TRUE(window->GetActiveView()->IsSearchResults());
        EXPECT_EQ(Rows(*window), std::vector<std::u16string>{u"Dentist appointment"});
        EXPECT_NE(header->GetCaption().Find(u" | Search Results"), -1) << CStringA(header->GetCaption()).GetString();

        // Esc in the box: the month again, the box empty (the click a little left of the first one, not
        // to make a double click of the two).
        const CRect box = header->GetSearchBoxRect();
        program.Click(JourneyProgram::ToScreen(*header, {box.left + box.Width() / 4, box.CenterPoint().y}));
        EXPECT_EQ(::GetFocus(), header->GetSearchBox().m_hWnd);
        program.Chord(0, VK_ESCAPE);
        EXPECT_EQ(window->GetActiveView()->GetViewKind(), before);
        EXPECT_TRUE(header->GetSearchText().IsEmpty());
        EXPECT_EQ(header->GetCaption().Find(u"Search Results"), -1);
        ASSERT_TRUE(window->GetRibbon()->GetActiveCategory());
        EXPECT_EQ(window->GetRibbon()->GetActiveCategory()->GetContextID(), 0u) << "the search tools gave way";

        // Advanced Search: the one window, "review" and F5, the result opened by a double click.
        window->SendMessage(WM_COMMAND, cmd::kAdvancedSearch);
        program.Pump();
        CSearchPaneWnd* search = program.app.GetSearchManager().GetWindow();
        ASSERT_TRUE(search && search->m_hWnd) << "the search window";
        window->SendMessage(WM_COMMAND, cmd::kAdvancedSearch);
        program.Pump();
        EXPECT_EQ(program.app.GetSearchManager().GetWindow(), search) << "one window, brought to the front";
        EXPECT_EQ(search->GetSearchKind(), searchkind::kAll) << "\"Search\"/\"L4\" unset: every kind";
        program.Click(JourneyProgram::ToScreen(*search, {40, 0}));
        ::SetFocus(search->GetTextBox());
        program.Type(u"review");
        program.Chord(0, VK_F5);
        EXPECT_EQ(search->GetWindowText(), CString(u"Found 1 item | Advanced Search"));
        CSearchTable* results = search->View().GetSearchTable();
        ASSERT_TRUE(results);
        ASSERT_EQ(results->GetVisualItemCount(), 1);
        EXPECT_EQ(results->GetVisualItem(0)->GetDisplayText(), CString(u"Budget review"));
        RECT found{};
        results->GetVisualItemRect(results->GetVisualItem(0), found);
        const POINT middle{(found.left + found.right) / 2, (found.top + found.bottom) / 2};
        program.Click(JourneyProgram::ToScreen(*results, middle));
        // The preview pane (at the bottom on the first opening) shows the result once its timer ran.
        ASSERT_TRUE(search->IsPreviewVisible());
        EXPECT_EQ(search->GetPreviewSide(), previewside::kBottom);
        CDetailsBar* preview = search->GetPreviewBar();
        for (int wait = 0; wait < 100 && !preview->IsShowing(); ++wait) {
            ::Sleep(20);
            program.Pump();
        }
        EXPECT_TRUE(preview->IsShowing()) << "the selected result in the preview pane";
        EXPECT_EQ(preview->GetTemplate(), CDetailsEventDlgBar::kWideTemplate);
        program.Click(JourneyProgram::ToScreen(*results, middle));
        program.Chord(0, VK_RETURN);
        const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
        ASSERT_EQ(editors.size(), 1u) << "Enter opens the result";
        EXPECT_NE(editors[0]->GetWindowText().Find(u"Budget review"), -1);
        editors[0]->SendMessage(WM_CLOSE);
        program.Pump();
        // The preview to the right in a window made wider for it (F3 hides it, F3 brings it back there),
        // then the result's folder.
        ::SetWindowPos(search->GetSafeHwnd(), nullptr, 60, 40, 1250, 600, SWP_NOZORDER);
        program.Pump();
        search->SendMessage(WM_COMMAND, cmd::kPreviewRight);
        program.Pump();
        EXPECT_EQ(search->GetPreviewSide(), previewside::kRight);
        ::SetForegroundWindow(search->GetSafeHwnd());
        ::SetFocus(results->GetSafeHwnd());
        program.Chord(0, VK_F3);
        EXPECT_FALSE(search->IsPreviewVisible());
        program.Chord(0, VK_F3);
        EXPECT_TRUE(search->IsPreviewVisible());
        EXPECT_EQ(search->GetPreviewSide(), previewside::kRight);
        const RECT placed = [&] {
            RECT rect{};
            search->GetWindowRect(&rect);
            return rect;
        }();
        search->SendMessage(WM_COMMAND, cmd::kGoToFolder);
        program.Pump();
        CBaseViewWnd* shown = journey::ActiveViewWnd(*window);
        ASSERT_TRUE(shown);
        CBaseTable* shownTable = shown->GetMainTable();
        ASSERT_TRUE(shownTable);
        ASSERT_TRUE(shownTable->IsSingleItemSelected()) << "the result selected in its folder";
        EXPECT_EQ(shownTable->GetVisualItem(shownTable->GetFirstSelectedIndex())->GetDisplayText(), CString(u"Budget review"));
        search->SendMessage(WM_CLOSE);
        program.Pump();
        EXPECT_EQ(program.app.GetSearchManager().GetWindow(), nullptr);
        // Opened again: where it was, the preview at the right.
        window->SendMessage(WM_COMMAND, cmd::kAdvancedSearch);
        program.Pump();
        search = program.app.GetSearchManager().GetWindow();
        ASSERT_TRUE(search);
        RECT again{};
        search->GetWindowRect(&again);
        EXPECT_EQ(again.left, placed.left);
        EXPECT_EQ(again.top, placed.top);
        EXPECT_EQ(again.right - again.left, placed.right - placed.left);
        EXPECT_TRUE(search->IsPreviewVisible());
        EXPECT_EQ(search->GetPreviewSide(), previewside::kRight);
        search->SendMessage(WM_CLOSE);
        program.Pump();
        ::SetForegroundWindow(window->GetSafeHwnd());
        program.Pump();

        // The List mode, past events left out and taken in.
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kEventListView));
        auto* list = dynamic_cast<CEventViewWnd*>(journey::ActiveViewWnd(*window));
        ASSERT_TRUE(list);
        if (!list->IncludesPastEvents())
            list->SendMessage(WM_COMMAND, cmd::kIncludePastItems);
        program.Pump();
        EXPECT_EQ(Rows(*window), (std::vector<std::u16string>{u"Budget review", u"Dentist appointment", u"Team lunch"}));
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kIncludePastItems));
        EXPECT_EQ(Rows(*window), (std::vector<std::u16string>{u"Budget review", u"Dentist appointment"}));
        EXPECT_EQ(GetProfileInt(u"Events", u"IPI", 1), 0u);
        EXPECT_NE(header->GetCaption().Find(u"<Not Included Past Events>"), -1);
        program.Click(JourneyProgram::ToScreen(*header, header->GetCaptionRect().CenterPoint())); // no double click
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kIncludePastItems));
        EXPECT_EQ(GetProfileInt(u"Events", u"IPI", 0), 1u);

        // The lunch deleted from the list, then found in the Deleted Items folder.
        CBaseTable* table = list->GetMainTable();
        ASSERT_TRUE(table);
        int lunch = -1;
        for (int i = 0; i < table->GetVisualItemCount(); ++i)
            if (table->GetVisualItem(i)->GetDisplayText() == u"Team lunch")
                lunch = i;
        ASSERT_GE(lunch, 0);
        RECT rect{};
        table->GetVisualItemRect(table->GetVisualItem(lunch), rect);
        program.Click(JourneyProgram::ToScreen(*table, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
        boxes.onShow = [](const MessageBoxRequest&) { return IDYES; };
        program.Chord(0, VK_DELETE);
        program.Pump();
        EXPECT_EQ(Rows(*window), (std::vector<std::u16string>{u"Budget review", u"Dentist appointment"}));

        CDbTreeFolderStorage& tree = program.app.GetItemManager().GetFolderTreeStorage();
        const CDbTreeFolderElem* deleted = tree.GetDefaultFolder(foldertype::kAnyItem, false);
        ASSERT_TRUE(deleted);
        window->ActivateSection(section::kFolders, FALSE, nullptr);
        program.Pump();
        ASSERT_TRUE(window->OpenFolder(deleted->m_uid, TRUE, nullptr));
        program.Pump();
        ASSERT_TRUE(dynamic_cast<CDeletedItemsViewWnd*>(journey::ActiveViewWnd(*window))) << "the deleted items' list";
        EXPECT_EQ(Rows(*window), std::vector<std::u16string>{u"Team lunch"});
        EXPECT_EQ(header->GetCaption(), CString(u"Deleted Items"));
        EXPECT_EQ(header->GetSearchBox().GetCueText(), CString(u"Search Deleted Items (Ctrl+F)"));
    }
    SetWorkerCompletionPause(2000);
}

// The search window's criteria by the keyboard alone: Tab walks from the text to the fields it is
// looked for in, Shift+Tab back, and a label's mnemonic (Alt+N, "In:") reaches its field.
TEST(SearchListsJourney, TheSearchCriteriaAreWalkedByTabAndTheLabelsMnemonics)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    window->SendMessage(WM_COMMAND, cmd::kAdvancedSearch);
    program.Pump();
    CSearchPaneWnd* search = program.app.GetSearchManager().GetWindow();
    ASSERT_TRUE(search && search->m_hWnd);
    ::SetForegroundWindow(search->m_hWnd);
    ::SetFocus(search->GetTextBox());
    program.Pump();
    CSearchDialogBarControls& criteria = search->Criteria();
    const auto focusIn = [](CWnd& field) {
        const HWND focus = ::GetFocus();
        return focus && (focus == field.m_hWnd || ::IsChild(field.m_hWnd, focus));
    };
    ASSERT_TRUE(focusIn(criteria.TextCombo()));
    program.Chord(0, VK_TAB);
    EXPECT_TRUE(focusIn(criteria.FieldCombo())) << "Tab went on to the fields";
    program.Chord(VK_SHIFT, VK_TAB);
    EXPECT_TRUE(focusIn(criteria.TextCombo())) << "Shift+Tab came back";
    program.Chord(VK_MENU, 'N');
    EXPECT_TRUE(focusIn(criteria.FieldCombo())) << "Alt+N reached the fields";
    search->SendMessage(WM_CLOSE);
    program.Pump();
}
