// A person moves notes with the table commands in the real program (its own start-up on a fresh account
// and database, display-less): in the Notes section selects two of three notes, cuts them with Ctrl+X,
// opens the "Archive" folder in the navigation pane and pastes them with Ctrl+V; there deletes one with
// the Delete key (answering Yes), finds it in the deleted items, undoes with Ctrl+Z and finds it back.
#include "journeys/JourneyProgram.h"

#include "app/CApp.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/views/CStandInListView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where the folder's name is on screen in the tree.
POINT FolderName(CNavigationTreeCtrl& tree, int uid)
{
    HTREEITEM item = tree.FindFolderItem(uid, FALSE);
    EXPECT_NE(item, nullptr);
    tree.EnsureVisible(item);
    RECT r{};
    tree.GetItemRect(item, &r, TRUE);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(tree.m_hWnd, &p);
    return p;
}

// The middle of the list's row.
POINT RowOf(CStandInListTable& table, int index)
{
    RECT r{};
    table.GetItemRect(index, r);
    POINT p{r.left + 60, (r.top + r.bottom) / 2};
    ::ClientToScreen(table.m_hWnd, &p);
    return p;
}

int SaveNote(CItemObjMan& items, const char16_t* name)
{
    CNoteObj note;
    note.SetCurrentUser(items.GetDbManager().GetSessionUserName());
    note.SetUserOwner(note.GetCurrentUser());
    note.AddUser(note.GetCurrentUser());
    note.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
    note.SetName(name);
    EXPECT_EQ(items.SaveNote(note, 0, 0), 0);
    return note.GetUid();
}

} // namespace

TEST(NotesCutPasteJourney, CutPasteIntoAnotherFolderDeleteAndUndo)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    CDbManager& db = items.GetDbManager();
    const int notes = items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote);
    CDbTreeFolderElem archive;
    archive.m_kind = folderkind::kFolder;
    archive.m_folderType = foldertype::kNotes;
    archive.SetName(u"Archive");
    ASSERT_EQ(db.CreateFolder(archive, notes), 0);
    ASSERT_EQ(items.ReloadFolderTree(), 0);
    const int groceries = SaveNote(items, u"Groceries");
    const int books = SaveNote(items, u"Книги на лето");
    const int plans = SaveNote(items, u"Plans");
    const auto folderOf = [&](int uid) {
        return dbtest::QueryInt(db.GetConnection(), "SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = " + std::to_string(uid));
    };

    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);
    bar->ReloadFolders(TRUE, &db, 8);
    program.Chord(VK_CONTROL, '3'); // the Notes section
    ASSERT_EQ(window->GetActiveSection(), section::kNotes);
    CNavigationTreeCtrl& tree = *bar->GetTreeOfSection(section::kNotes);
    program.Click(FolderName(tree, notes));
    auto* view = dynamic_cast<CStandInListView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    CStandInListTable& list = view->Table();
    ASSERT_EQ(list.GetVisualItemCount(), 3);

    // The first two rows (in the list's order), by a click and a Ctrl+click.
    std::vector<int> chosen;
    program.Click(RowOf(list, 0));
    BYTE keys[256] = {};
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    program.Click(RowOf(list, 1));
    ResetKeyboardState();
    ASSERT_EQ(list.GetSelectedCount(), 2);
    for (int i = 0; i < 2; ++i)
        chosen.push_back(list.GetVisualItem(i)->m_uid);
    program.Chord(VK_CONTROL, 'X');

    // Into Archive by the navigation pane, Ctrl+V: both there, the list shows them.
    program.Click(FolderName(tree, archive.m_uid));
    view = dynamic_cast<CStandInListView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Table().GetVisualItemCount(), 0);
    view->Table().SetFocus();
    program.Chord(VK_CONTROL, 'V');
    for (const int uid : chosen)
        EXPECT_EQ(folderOf(uid), archive.m_uid) << uid;
    EXPECT_EQ(view->Table().GetVisualItemCount(), 2);
    int stayed = 0;
    for (const int uid : {groceries, books, plans})
        stayed += folderOf(uid) == notes ? 1 : 0;
    EXPECT_EQ(stayed, 1);

    // The first of them deleted with the Delete key, the question answered Yes.
    program.Click(RowOf(view->Table(), 0));
    const int deleted = view->Table().GetVisualItem(0)->m_uid;
    boxes.QueueReply(IDYES);
    program.Chord(0, VK_DELETE);
    EXPECT_NE(folderOf(deleted), archive.m_uid);
    EXPECT_EQ(view->Table().GetVisualItemCount(), 1);

    // Ctrl+Z: back in Archive and in the list.
    program.Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(folderOf(deleted), archive.m_uid);
    EXPECT_EQ(view->Table().GetVisualItemCount(), 2);
    window->SendMessage(WM_CLOSE);
}
