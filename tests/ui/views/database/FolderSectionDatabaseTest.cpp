// The Folders section's view over a real item manager session: the view a folder opens in by its kind
// and the section's stored last view, replaced at the same place when a folder of another kind is
// opened, the deleted-items view for a deleted or vanished folder, and the calendar view commands
// switching a calendar folder's view (nothing done for the view already shown).
#include "ui/tables/TableTestHost.h"

#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CFolderInfoEx.h"
#include "items/CSearchItemsParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/CFolderTreeSectionManager.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// A canvas over an open session whose Folders section is driven through Open. The first Open
// activates the section, which picks the view from the profile; later ones reload the active
// section with another folder. Telling the canvas that the connection closed leaves the section,
// so the next Open activates it again and reads the profile anew.
class FolderSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 800, 500, TRUE);
    }
    // Leaves the section while the session and the host window still exist.
    void TearDown() override { m_canvas.OnConnectionChanged(FALSE, 9); }

    // Null when no section is active, so tests assert it before the first use.
    CBaseViewWnd* View() { return m_canvas.GetSectionManager() ? m_canvas.GetSectionManager()->GetActiveView() : nullptr; }
    // The reference points into the session's folder tree, not to a copy, and the folder must
    // exist: the result is not checked for null.
    const CDbTreeFolderElem& DefaultFolder(int type)
    {
        return *m_session.item.GetFolderTreeStorage().GetDefaultFolder(type, false);
    }
    // Opens the Folders section on the folder (the first time) or the folder in it.
    HRESULT Open(const CFolderInfo& folder)
    {
        if (m_canvas.GetActiveSection() != section::kFolders) {
            CChangeActiveSectionParams request;
            request.m_folders.Add(CFolderInfoEx(folder));
            return m_canvas.ActivateSectionManager(section::kFolders, &request);
        }
        CReloadItemsParamsNEW reload;
        reload.m_section = section::kFolders;
        // The reload is to take the folder listed here instead of the ones already shown.
        reload.m_folderSource = reloadfolders::kExactly;
        reload.m_folders.Add(folder);
        return m_canvas.ReloadSection(reload, nullptr);
    }

    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 800, 500};
    // Declared last and so destroyed first: it holds a pointer to the session's item manager and
    // is a child of the host window.
    CCanvasWnd m_canvas{&m_session.item};
};

} // namespace

TEST_F(FolderSection, AFolderOpensInTheLastViewOfItsKindWithinTheAllowedOnes)
{
    struct Case {
        const char* what;
        int folderType;
        const char16_t* section;
        int stored;
        int view;
    };
    // A stored kind that does not suit the folder is replaced. 11 is the event list, so notes open
    // as snippets; 9 is the simple note list, so a calendar opens as the month; 3 is the full
    // week, so contacts open as cards. Tasks and Deleted Items have one view and ignore the
    // number.
    const Case cases[] = {
        {"notes, a stored 11", foldertype::kNotes, u"Notes", 11, viewkind::kNoteSnippets},
        {"notes, a stored 9", foldertype::kNotes, u"Notes", 9, viewkind::kNoteSimpleList},
        {"contacts, a stored 7", foldertype::kContacts, u"Contacts", 7, viewkind::kContactPhone},
        {"contacts, a stored 3", foldertype::kContacts, u"Contacts", 3, viewkind::kContactCards},
        {"tasks, whatever is stored", foldertype::kTasks, u"Tasks", 5, viewkind::kTasks},
        {"a calendar, a stored 11", foldertype::kEvents, u"Calendar", 11, viewkind::kEventList},
        {"a calendar, a stored 9", foldertype::kEvents, u"Calendar", 9, viewkind::kMonth},
        {"Deleted Items", foldertype::kAnyItem, u"Calendar", 1, viewkind::kDeletedItems},
    };
    for (const Case& c : cases) {
        m_canvas.OnConnectionChanged(FALSE, 9); // leaving stores the view left: the case's value after it
        WriteProfileInt(c.section, u"LView", c.stored);
        ASSERT_EQ(Open(DefaultFolder(c.folderType)), 0) << c.what << m_env.Log();
        ASSERT_TRUE(View()) << c.what;
        EXPECT_EQ(View()->GetViewKind(), c.view) << c.what;
        EXPECT_TRUE(::IsWindowVisible(View()->m_hWnd)) << c.what;
    }
    EXPECT_EQ(CFolderTreeSectionManager::GetDefaultViewType(section::kFolders), viewkind::kDeletedItems);
    // A section number without a default view gives 0 rather than some fallback view.
    EXPECT_EQ(CFolderTreeSectionManager::GetDefaultViewType(7), 0);
}

TEST_F(FolderSection, TheStoredDayCountIsKeptWithinOneToFourteen)
{
    for (const auto& [stored, shown] : {std::pair{30, 14}, std::pair{0, 1}, std::pair{5, 5}}) {
        // Leaving comes before the writes, because it stores the view being left and would
        // overwrite "LView".
        m_canvas.OnConnectionChanged(FALSE, 9);
        WriteProfileInt(u"Calendar\\Day", u"MDN", stored);
        WriteProfileInt(u"Calendar", u"LView", viewkind::kDays);
        ASSERT_EQ(Open(DefaultFolder(foldertype::kEvents)), 0) << m_env.Log();
        // The day count exists on the calendar view alone. The checked cast turns any other view
        // into a clear failure instead of a bad read.
        auto* days = dynamic_cast<CStandInCalendarView*>(View());
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->GetDayCount(), shown) << stored;
    }
}

TEST_F(FolderSection, AFolderOfAnotherKindReplacesTheViewInItsPlaceAndAVanishedOneShowsTheDeletedItems)
{
    ASSERT_EQ(Open(DefaultFolder(foldertype::kEvents)), 0) << m_env.Log();
    ASSERT_EQ(View()->GetViewKind(), viewkind::kMonth);
    CRect before;
    ::GetWindowRect(View()->m_hWnd, &before);
    // The window handle is kept rather than the view pointer: the view is about to be replaced,
    // and a handle can still be tested afterwards.
    const HWND calendarWindow = View()->m_hWnd;

    ASSERT_EQ(Open(DefaultFolder(foldertype::kNotes)), 0) << m_env.Log();
    EXPECT_EQ(View()->GetViewKind(), viewkind::kNoteSnippets);
    EXPECT_FALSE(::IsWindow(calendarWindow)) << "the calendar view went";
    CRect after;
    ::GetWindowRect(View()->m_hWnd, &after);
    // The new view must cover exactly the old one's screen rectangle, so the replacement causes no
    // shift in layout.
    EXPECT_EQ(after, before);

    // Another notes folder keeps the view.
    CDbTreeFolderElem ideas;
    ideas.m_kind = folderkind::kFolder;
    ideas.m_folderType = foldertype::kNotes;
    ideas.SetName(u"Ideas");
    // Inserting gives the new folder its uid, which the later Open, DeleteFolder and FindByUid
    // calls rely on.
    ASSERT_EQ(m_session.item.InsertFolder(DefaultFolder(foldertype::kNotes).m_uid, ideas), 0) << m_env.Log();
    const CBaseViewWnd* notesView = View();
    ASSERT_EQ(Open(ideas), 0) << m_env.Log();
    EXPECT_EQ(View(), notesView);

    // Deleted meanwhile (the folder record as the tree held it before): the deleted items.
    CFolderInfo asShown = ideas;
    ASSERT_EQ(m_session.item.DeleteFolder(ideas.m_uid, FALSE), 0) << m_env.Log();
    // The navigation pane marks the tree's element as it takes the change.
    m_session.item.GetFolderTreeStorage().FindByUid(ideas.m_uid)->SetDeletedRecursive(true);
    ASSERT_EQ(Open(asShown), 0) << m_env.Log();
    EXPECT_EQ(View()->GetViewKind(), viewkind::kDeletedItems);
    CFolderInfo vanished = asShown;
    // A uid the tree does not hold, unlike the folder above, which is still found but marked as
    // deleted.
    vanished.m_uid = 987654;
    // The view already shows the deleted items, so another folder is opened in between; otherwise
    // the last check would pass even if nothing happened.
    ASSERT_EQ(Open(DefaultFolder(foldertype::kContacts)), 0) << m_env.Log();
    EXPECT_EQ(View()->GetViewKind(), viewkind::kContactList);
    ASSERT_EQ(Open(vanished), 0) << m_env.Log();
    EXPECT_EQ(View()->GetViewKind(), viewkind::kDeletedItems);
}

TEST_F(FolderSection, CalendarViewCommandsSwitchACalendarFoldersViewOnly)
{
    ASSERT_EQ(Open(DefaultFolder(foldertype::kEvents)), 0) << m_env.Log();
    auto& folders = *static_cast<CFolderTreeSectionManager*>(m_canvas.GetSectionManager());
    EXPECT_EQ(m_canvas.ShowFullWeekView(), 0);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kFullWeek);
    // The header bar has to follow each switch, since its buttons and prompt depend on the view
    // kind.
    EXPECT_EQ(m_canvas.InfoPane().GetViewType(), viewkind::kFullWeek);
    EXPECT_EQ(m_canvas.ShowDayView(3), 0);
    ASSERT_EQ(View()->GetViewKind(), viewkind::kDays);
    EXPECT_EQ(static_cast<CStandInCalendarView*>(View())->GetDayCount(), 3);
    EXPECT_EQ(GetProfileInt(u"Calendar", u"LView", 0), unsigned(viewkind::kDays));

    const CBaseViewWnd* shown = View();
    // Kind and day count match what is shown and nothing forces the change. The call still reports
    // success, so only the unchanged view pointer tells that no work was done.
    EXPECT_TRUE(folders.ChangeView(viewkind::kDays, TRUE, 3, FALSE, nullptr, nullptr));
    EXPECT_EQ(View(), shown) << "the same day count: nothing done";
    // The fourth argument forces the change: the same kind and count now give a new view object.
    EXPECT_TRUE(folders.ChangeView(viewkind::kDays, TRUE, 3, TRUE, nullptr, nullptr));
    EXPECT_NE(View(), shown) << "forced: made and loaded again";
    CArray<CFolderInfo> carried;
    // A view made anew starts without folders, so the selection must be handed over from the old
    // one.
    View()->GetFolderSelection(carried);
    ASSERT_EQ(carried.GetSize(), 1) << "the calendar's folder carried";
    EXPECT_EQ(carried[0].m_uid, DefaultFolder(foldertype::kEvents).m_uid);

    ASSERT_EQ(Open(DefaultFolder(foldertype::kContacts)), 0) << m_env.Log();
    // The section is the same as before; it is the contacts folder in it that makes the command
    // invalid. The refusal leaves the contacts view as it was.
    EXPECT_EQ(m_canvas.ShowMonthView(), QRVN_E_INVALID_DATA) << "no calendar view in a contacts folder";
    EXPECT_EQ(View()->GetViewKind(), viewkind::kContactList);
}

TEST_F(FolderSection, ASearchInACalendarFolderListsTheResultsAndEndingItReturnsToTheViewLeft)
{
    // The week is stored on purpose: the month is the default, so a return to the week proves that
    // the view left was remembered.
    WriteProfileInt(u"Calendar", u"LView", viewkind::kFullWeek);
    ASSERT_EQ(Open(DefaultFolder(foldertype::kEvents)), 0) << m_env.Log();
    ASSERT_EQ(View()->GetViewKind(), viewkind::kFullWeek);
    CSearchItemsParams criteria;
    criteria.m_kind = searchkind::kEvents;
    criteria.m_searchText = u"dentist";
    ASSERT_EQ(m_canvas.ApplySearch(criteria), 0) << m_env.Log();
    EXPECT_EQ(View()->GetViewKind(), viewkind::kEventList);
    EXPECT_TRUE(View()->IsSearchResults());
    // With FALSE first the results are given up and the earlier view comes back.
    m_canvas.EndSearch(FALSE, TRUE);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kFullWeek) << "the week it left";
    EXPECT_FALSE(View()->IsSearchResults());
}

TEST_F(FolderSection, TheNotesAndContactsLooksSwitchTheViewOfSuchAFolder)
{
    ASSERT_EQ(Open(DefaultFolder(foldertype::kNotes)), 0) << m_env.Log();
    ASSERT_EQ(View()->GetViewKind(), viewkind::kNoteSnippets);
    EXPECT_EQ(m_canvas.SetNoteViewKind(viewkind::kNoteSimpleList), 0) << "not refused: the session stays";
    EXPECT_EQ(View()->GetViewKind(), viewkind::kNoteSimpleList);
    CArray<CFolderInfo> shown;
    View()->GetFolderSelection(shown);
    ASSERT_EQ(shown.GetSize(), 1) << "the same folder";
    EXPECT_EQ(shown[0].m_uid, DefaultFolder(foldertype::kNotes).m_uid);
    // Refused because the open folder holds notes; the same call succeeds below once a contacts
    // folder is open.
    EXPECT_EQ(m_canvas.SetContactViewKind(viewkind::kContactPhone), QRVN_E_INVALID_DATA) << "no contacts here";
    ASSERT_EQ(Open(DefaultFolder(foldertype::kContacts)), 0) << m_env.Log();
    EXPECT_EQ(m_canvas.SetContactViewKind(viewkind::kContactPhone), 0);
    EXPECT_EQ(View()->GetViewKind(), viewkind::kContactPhone);
    // The refused command is an error code too, but not a database failure, so it must not close
    // the session.
    EXPECT_TRUE(m_session.item.IsConnected());
}
