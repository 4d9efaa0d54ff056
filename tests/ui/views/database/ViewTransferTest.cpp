// Items dragged out of a list and dropped on a folder of the navigation pane or on a list of the view,
// on a real database: moves and copies in one transfer with their undo steps, the refusals and their
// messages, the rows the list keeps or loses, the contacts move, and copies dropped inside a list.
#include "ui/tables/TableTestHost.h"

#include "core/log/ResultCodesProgram.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/common/ColorMaths.h"
#include "support/db/FaultLoop.h"
#include "support/mainframe/CRecordingMainFrame.h"
#include "ui/tables/CommandsLook.h"

#include "db/StatementHook.h"
#include "dbman/CDbManager.h"
#include "itemman/CEditActionManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CReloadDatePickerParams.h"
#include "items/views/CUpdateObjectsParams.h"
#include "framework/OleDragDrop.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CDropFolderNode.h"
#include "ui/views/CStandInListView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// A list view that records the announcements it hears (there is no main window to pass them on).
class HearingListView : public CStandInListView {
public:
    HearingListView() : CStandInListView(8, 67, tabletype::kNotes) {}
    void OnItemsChanged(const CUpdateObjectsParams& changes) override
    {
        operations.push_back(changes.m_operation);
        for (int i = 0; i < changes.m_items.GetSize(); ++i)
            announced.push_back(changes.m_items[i]->GetUid());
    }
    std::vector<int> operations;
    std::vector<int> announced;
};

class ViewTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Items().IsConnected()) << m_env.Log();
        m_view.SetContext(&Items(), u"DBA", 5);
        m_view.AddTable(&m_view.Table());
        m_view.Table().m_folders.Add(Folder(DefaultFolder(itemkind::kNote)));
    }
    void TearDown() override { CDragInfo::End(); }

    CItemObjMan& Items() { return m_session.item; }
    int DefaultFolder(int kind) { return Items().GetFolderTreeStorage().GetDefaultFolderUid(kind); }
    CFolderInfo Folder(int uid)
    {
        const CDbTreeFolderElem* folder = Items().GetFolderTreeStorage().FindByUid(uid);
        EXPECT_NE(folder, nullptr) << uid;
        return folder ? CFolderInfo(*folder) : CFolderInfo();
    }
    CDropFolderNode Node(int uid, const char16_t* name = u"Archive") { return CDropFolderNode(Folder(uid), 3, name); }
    int NewFolder(int kind, const char16_t* name)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = kind;
        folder.SetName(name);
        EXPECT_EQ(Items().InsertFolder(DefaultFolder(kind), folder), 0) << m_env.Log();
        return folder.m_uid;
    }
    template <typename Item>
    Item Saved(const char16_t* name, DWORD state = 0)
    {
        Item item;
        item.SetCurrentUser(u"DBA");
        item.SetUserOwner(u"DBA");
        item.AddUser(u"DBA");
        item.SetFolderUid(DefaultFolder(item.GetKind()));
        item.SetName(name);
        for (int pass = 0; pass < (state != 0 ? 2 : 1); ++pass) {
            if (pass == 1)
                item.SetStateFlags(state);
            if (CNoteObj* note = item.AsNote())
                EXPECT_EQ(Items().SaveNote(*note, 0, 0), 0) << m_env.Log();
            if (CContactObj* contact = item.AsContact())
                EXPECT_EQ(Items().SaveContact(*contact, 0, 0), 0) << m_env.Log();
        }
        return item;
    }
    // A selected row of the item in the list, with a Folder cell.
    CBaseVisualItem* Row(const CBaseObj& item, DWORD flags = 0)
    {
        auto* row = new CBaseVisualItem;
        row->TakeItemIdentity(item, nullptr);
        row->m_flags = flags;
        row->m_state = visualstate::kSelected;
        row->AddField(new CTextColumnField(fieldid::kFolder, u"Notes"));
        m_view.Table().AddVisualItem(row);
        return row;
    }
    // The drag of the selected rows, its objects collected.
    CDragInfo& Drag()
    {
        EXPECT_TRUE(m_view.Table().StartDrag(dragkind::kMouse));
        m_view.Table().CollectDragObjects();
        return *CDragInfo::GetCurrent();
    }
    long long FolderOf(int uid)
    {
        return QueryInt(Items().GetDbManager().GetConnection(),
                        "SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = " + std::to_string(uid));
    }
    long long CountIn(int folder)
    {
        return QueryInt(Items().GetDbManager().GetConnection(),
                        "SELECT COUNT(*) FROM FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(folder));
    }
    std::vector<CString> BoxTexts()
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& box : m_env.Boxes().Boxes())
            texts.push_back(box.text);
        return texts;
    }

    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    HearingListView m_view;
};

} // namespace

// A move puts every item into the folder in one transfer; the list that does not show the folder loses
// the rows; one "Move" step, whose undo is one transfer back.
TEST_F(ViewTransfer, AMoveIsOneTransferAndUndoTakesItBack)
{
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    const CNoteObj a = Saved<CNoteObj>(u"A");
    const CNoteObj b = Saved<CNoteObj>(u"B");
    const CNoteObj kept = Saved<CNoteObj>(u"Kept");
    Row(a);
    Row(b);
    Row(kept)->m_state = 0;
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(archive), Drag()), 0) << m_env.Log();
    EXPECT_EQ(FolderOf(a.GetUid()), archive);
    EXPECT_EQ(FolderOf(b.GetUid()), archive);
    EXPECT_EQ(FolderOf(kept.GetUid()), DefaultFolder(itemkind::kNote));
    ASSERT_EQ(m_view.Table().GetVisualItemCount(), 1);
    EXPECT_EQ(m_view.Table().GetVisualItem(0)->m_uid, kept.GetUid());
    EXPECT_EQ(m_view.operations, std::vector<int>{itemop::kMoveToFolder});
    EXPECT_EQ(m_view.announced, (std::vector<int>{a.GetUid(), b.GetUid()}));
    ASSERT_EQ(Items().GetUndoList().GetCount(), 1);
    EXPECT_EQ(Items().GetUndoList().GetHead()->m_type, editaction::kMoveToFolder);
    EXPECT_EQ(Items().GetUndoList().GetActionName(), CString(u"Move"));

    CItemRefreshList changed;
    EXPECT_EQ(Items().UndoLastAction(TRUE, changed), 0) << m_env.Log();
    EXPECT_EQ(FolderOf(a.GetUid()), DefaultFolder(itemkind::kNote));
    EXPECT_EQ(FolderOf(b.GetUid()), DefaultFolder(itemkind::kNote));
    EXPECT_TRUE(BoxTexts().empty());
}

// A copy makes new items in the folder and keeps the rows; undo removes the copies. A copy onto a
// folder marked deleted only beeps; a move onto one is operation 3.
TEST_F(ViewTransfer, ACopyMakesNewItemsAndADeletedFolderTakesOnlyMoves)
{
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    const CNoteObj a = Saved<CNoteObj>(u"A");
    Row(a);
    Row(Saved<CNoteObj>(u"B"));
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_COPY, Node(archive), Drag()), 0) << m_env.Log();
    EXPECT_EQ(CountIn(archive), 2);
    EXPECT_EQ(FolderOf(a.GetUid()), DefaultFolder(itemkind::kNote));
    EXPECT_EQ(m_view.Table().GetVisualItemCount(), 2);
    EXPECT_EQ(m_view.operations, std::vector<int>{itemop::kCopyToFolder});
    ASSERT_EQ(Items().GetUndoList().GetCount(), 1);
    EXPECT_EQ(Items().GetUndoList().GetHead()->m_type, editaction::kCopyToFolder);
    CItemRefreshList changed;
    EXPECT_EQ(Items().UndoLastAction(TRUE, changed), 0) << m_env.Log();
    EXPECT_EQ(QueryInt(Items().GetDbManager().GetConnection(),
                       "SELECT COUNT(*) FROM FOLDERCONTENT F JOIN BASE B ON B.UID = F.UID WHERE F.UIDFOLDER = " +
                           std::to_string(archive) + " AND B.SZ_USER_DELETED IS NULL"),
              0);

    CNoteObj scratch = Saved<CNoteObj>(u"Scratch");
    ASSERT_EQ(Items().DeleteNote(scratch, FALSE), 0) << m_env.Log();
    const int deletedItems = scratch.GetFolderUid();
    CDropFolderNode bin = Node(deletedItems, u"Deleted Items");
    bin.m_flags |= folderflag::kDeleted; // as the navigation pane marks the deleted items' node
    CDragInfo::End();
    m_view.operations.clear();
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_COPY, bin, Drag()), 0);
    EXPECT_EQ(m_env.Boxes().Beeps(), std::vector<UINT>{MB_ICONWARNING});
    EXPECT_TRUE(m_view.operations.empty());
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, bin, *CDragInfo::GetCurrent()), 0) << m_env.Log();
    EXPECT_EQ(FolderOf(a.GetUid()), deletedItems);
    EXPECT_EQ(m_view.operations, std::vector<int>{itemop::kDelete});
}

// What a move refuses: the item's own folder (nothing, no count), a locked item, an item of another kind
// (alone: a warning and nothing else; among several: counted) and reported once.
TEST_F(ViewTransfer, RefusedItemsAreCountedAndAloneGetTheirWarning)
{
    const int events = DefaultFolder(itemkind::kEvent);
    const CNoteObj note = Saved<CNoteObj>(u"Recipe");
    Row(note);
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(events, u"Calendar"), Drag()), 0);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"Cannot move the note to the folder containing events.")});
    EXPECT_EQ(FolderOf(note.GetUid()), DefaultFolder(itemkind::kNote));
    EXPECT_TRUE(Items().GetUndoList().IsEmpty());

    CDragInfo::End();
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    const CNoteObj locked = Saved<CNoteObj>(u"Locked", itemstate::kLocked);
    Row(locked, rowflag::kLocked);
    Row(Saved<CNoteObj>(u"Free"));
    CDragInfo& drag = Drag();
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(DefaultFolder(itemkind::kNote)), drag), 0)
        << "onto their own folder nothing happens";
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(archive), drag), QRVN_E_ITEMS_REFUSED);
    EXPECT_EQ(FolderOf(locked.GetUid()), DefaultFolder(itemkind::kNote));
    EXPECT_EQ(CountIn(archive), 2) << "the recipe and the free note";
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[1], CString(u"Some items have not been moved."));
}

// When the list shows the folder the items go to, the rows stay and their Folder cell says where they are.
TEST_F(ViewTransfer, RowsOfAShownFolderTakeItsNameAtOnce)
{
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    m_view.Table().m_folders.Add(Folder(archive));
    const CNoteObj note = Saved<CNoteObj>(u"Plan");
    Row(note);
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(archive, u"Archive"), Drag()), 0) << m_env.Log();
    ASSERT_EQ(m_view.Table().GetVisualItemCount(), 1);
    const CBaseVisualItem* row = m_view.Table().GetVisualItem(0);
    EXPECT_EQ(row->m_folderUid, archive);
    EXPECT_EQ(row->GetFieldText(fieldid::kFolder), CString(u"Archive"));
}

// Only contacts move onto a contacts folder or category; anything else does not fit (never "out of
// memory"); a category node adds its category.
TEST_F(ViewTransfer, OnlyContactsMoveOntoContactsAndACategoryJoinsThem)
{
    const int friends = NewFolder(foldertype::kContacts, u"Friends");
    const CContactObj ana = Saved<CContactObj>(u"Ana");
    Row(ana);
    EXPECT_EQ(m_view.MoveContactsToFolder(DROPEFFECT_MOVE, Node(friends, u"Friends"), Drag()), 0) << m_env.Log();
    EXPECT_EQ(FolderOf(ana.GetUid()), friends);
    ASSERT_EQ(Items().GetUndoList().GetCount(), 1);
    EXPECT_EQ(Items().GetUndoList().GetHead()->m_type, editaction::kEdit);

    CDragInfo::End();
    m_view.Table().DeleteAllVisualItems();
    Row(Saved<CNoteObj>(u"Note"));
    Row(Saved<CNoteObj>(u"Other"));
    EXPECT_EQ(m_view.MoveContactsToFolder(DROPEFFECT_MOVE, Node(friends), Drag()), QRVN_E_ITEMS_REFUSED);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"Some items have not been moved.")});
    EXPECT_EQ(m_view.MoveContactsToFolder(DROPEFFECT_COPY, Node(friends), *CDragInfo::GetCurrent()), 0)
        << "only a move";
}

// A copy dropped on the list duplicates the items and empties both undo lists; a move does nothing; a
// read-only database refuses with its warning.
TEST_F(ViewTransfer, ACopyDroppedOnTheListDuplicatesAndCannotBeUndone)
{
    const CNoteObj a = Saved<CNoteObj>(u"A");
    Row(a);
    Row(Saved<CNoteObj>(u"B"));
    const long long before = CountIn(DefaultFolder(itemkind::kNote));
    CDragInfo& drag = Drag();
    EXPECT_EQ(m_view.DropItems(nullptr, nullptr, DROPEFFECT_MOVE, 0, 0, &drag, nullptr), 0);
    EXPECT_EQ(CountIn(DefaultFolder(itemkind::kNote)), before);
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_COPY, Node(archive), drag), 0);
    ASSERT_FALSE(Items().GetUndoList().IsEmpty());
    EXPECT_EQ(m_view.DropItems(nullptr, nullptr, DROPEFFECT_COPY, 0, 0, &drag, nullptr), 1) << m_env.Log();
    EXPECT_EQ(CountIn(DefaultFolder(itemkind::kNote)), before + 2);
    EXPECT_EQ(m_view.operations.back(), itemop::kDropCopy);
    EXPECT_TRUE(Items().GetUndoList().IsEmpty());
    EXPECT_TRUE(Items().GetRedoList().IsEmpty());
    for (int i = 0; i < m_view.Table().GetVisualItemCount(); ++i)
        EXPECT_FALSE(m_view.Table().GetVisualItem(i)->HasState(visualstate::kSelected));
    EXPECT_TRUE(BoxTexts().empty());
}

// A copy dropped on a list while the database is open read-only: the view says so
// ("You cannot modify the data. You are in Read-Only mode."), copies nothing and answers 0.
TEST_F(ViewTransfer, ADropInReadOnlyModeIsToldAndCopiesNothing)
{
    Row(Saved<CNoteObj>(u"A"));
    const long long before = CountIn(DefaultFolder(itemkind::kNote));
    CDragInfo& drag = Drag();
    CDbManager& db = Items().GetDbManager();
    const DWORD rights = db.GetRights();
    db.SetRights(rights | kDbRightsReadOnly);
    const int answer = m_view.DropItems(nullptr, nullptr, DROPEFFECT_COPY, 0, 0, &drag, nullptr);
    db.SetRights(rights);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(CountIn(DefaultFolder(itemkind::kNote)), before);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"You cannot modify the data. You are in Read-Only mode.")});
    EXPECT_TRUE(m_view.operations.empty()) << "nothing announced";
}

// A drag of table items over a list: Ctrl copies, the agenda's and the pads' drags are refused; a copy
// dropped on the list reaches the view through the host the view gave its table, and the host's paste
// folder is the table's folder while no navigation pane chooses one.
TEST_F(ViewTransfer, AListHandsADropToItsView)
{
    CStandInListTable& table = m_view.Table();
    ASSERT_NE(table.GetCommandHost(), nullptr);
    CFolderInfo pasteTarget;
    ASSERT_TRUE(table.GetCommandHost()->GetPasteTarget(pasteTarget));
    EXPECT_EQ(pasteTarget.m_uid, DefaultFolder(itemkind::kNote));

    Row(Saved<CNoteObj>(u"A"));
    CDragInfo& drag = Drag();
    std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
    ASSERT_NE(source, nullptr);
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    EXPECT_EQ(table.OnDragOver(&data, MK_CONTROL, CPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_EQ(table.OnDragOver(&data, 0, CPoint(5, 5)), DROPEFFECT_MOVE);
    drag.m_nSourceTableType = tabletype::kAgendaPad;
    EXPECT_EQ(table.OnDragOver(&data, MK_CONTROL, CPoint(5, 5)), DROPEFFECT_NONE);
    drag.m_nSourceTableType = tabletype::kNotes;

    const long long before = CountIn(DefaultFolder(itemkind::kNote));
    EXPECT_FALSE(table.OnDrop(&data, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, CPoint(5, 5)))
        << "moving rows within their own list means nothing";
    EXPECT_TRUE(table.OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, CPoint(5, 5)))
        << m_env.Log();
    EXPECT_EQ(CountIn(DefaultFolder(itemkind::kNote)), before + 1);
}

// A drop on a node of the navigation pane reaches the view through the main window: items move or copy
// into a folder node in one transfer, contacts onto a contacts folder one by one, and a category node
// takes only moved contacts. The moved rows are no longer the drag's to touch.
TEST_F(ViewTransfer, ADropOnANavigationNodeGoesToTheActiveView)
{
    testsupport::CRecordingMainFrame frame; // with this view active
    frame.activeView = &m_view;
    frame.activeSection = section::kNotes;
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    const CNoteObj note = Saved<CNoteObj>(u"Plan");
    Row(note);
    CDragInfo& drag = Drag();
    ICanvasView* view = GetMainFrame()->GetActiveView();
    EXPECT_FALSE(view->DropItemsOnFolder(Folder(archive), foldernode::kContactCategory, u"Archive", DROPEFFECT_MOVE))
        << "a category takes contacts only";
    EXPECT_TRUE(view->DropItemsOnFolder(Folder(archive), foldernode::kFolder, u"Archive", DROPEFFECT_COPY))
        << m_env.Log();
    EXPECT_EQ(CountIn(archive), 1);
    EXPECT_EQ(drag.m_draggedItems.size(), 1u) << "a copy leaves the rows";
    EXPECT_TRUE(view->DropItemsOnFolder(Folder(archive), foldernode::kFolder, u"Archive", DROPEFFECT_MOVE))
        << m_env.Log();
    EXPECT_EQ(FolderOf(note.GetUid()), archive);
    EXPECT_TRUE(drag.m_draggedItems.empty());
    EXPECT_EQ(Items().GetUndoList().GetHead()->m_type, editaction::kMoveToFolder);

    CDragInfo::End();
    const int friends = NewFolder(foldertype::kContacts, u"Friends");
    const CContactObj ana = Saved<CContactObj>(u"Ana");
    Row(ana);
    Drag();
    EXPECT_TRUE(view->DropItemsOnFolder(Folder(friends), foldernode::kFolder, u"Friends", DROPEFFECT_MOVE))
        << m_env.Log();
    EXPECT_EQ(FolderOf(ana.GetUid()), friends);
    EXPECT_EQ(Items().GetUndoList().GetHead()->m_type, editaction::kEdit) << "contacts go one by one";
    CDragInfo::End();
    EXPECT_FALSE(view->DropItemsOnFolder(Folder(friends), foldernode::kFolder, u"Friends", DROPEFFECT_MOVE))
        << "no drag under way";
}

// A move whose items the list still shows (it shows the folder they went to) announces nothing, so the
// side bars read them again: the TaskPad for tasks; notes alone ask nothing of them.
TEST_F(ViewTransfer, AMoveAnnouncedToNobodyReloadsTheSideBarsOfItsKinds)
{
    testsupport::CRecordingMainFrame frame; // with this view active
    frame.activeView = &m_view;
    frame.activeSection = section::kNotes;
    const int notes = NewFolder(foldertype::kNotes, u"Archive");
    m_view.Table().m_folders.Add(Folder(notes));
    Row(Saved<CNoteObj>(u"Plan"));
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(notes), Drag()), 0) << m_env.Log();
    EXPECT_EQ(frame.support.announced, 0);
    EXPECT_TRUE(frame.support.calls.empty());

    CDragInfo::End();
    m_view.Table().DeleteAllVisualItems();
    const int tasks = NewFolder(foldertype::kTasks, u"Later");
    m_view.Table().m_folders.Add(Folder(tasks));
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetFolderUid(DefaultFolder(itemkind::kTask));
    task.SetName(u"Call the bank");
    ASSERT_EQ(Items().SaveTask(task, 0, 0), 0) << m_env.Log();
    Row(task);
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(tasks, u"Later"), Drag()), 0) << m_env.Log();
    EXPECT_EQ(FolderOf(task.GetUid()), tasks);
    EXPECT_EQ(frame.support.calls, std::vector<std::string>{"tasks"});

    // Out of the list's folders the moved items are announced as they are now, and the bars take them so.
    CDragInfo::End();
    m_view.Table().DeleteAllVisualItems();
    m_view.Table().m_folders.RemoveAll();
    m_view.Table().m_folders.Add(Folder(tasks));
    CNewObjContainer moved(itemkind::kTask);
    moved.GetObj()->SetUid(task.GetUid());
    moved.GetObj()->SetCurrentUser(u"DBA");
    CLoadItemParams load(0.0, moved.GetObj(), 0);
    ASSERT_EQ(Items().GetItemForEdit(moved, load), 0) << m_env.Log();
    Row(*moved.GetObj());
    EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(DefaultFolder(itemkind::kTask), u"Tasks"), Drag()),
              0)
        << m_env.Log();
    EXPECT_EQ(frame.support.announced, 1);
    EXPECT_EQ(frame.support.calls.size(), 1u);
}

// The two warnings a move of one item gives, as the user meets them: an item of another kind than the
// folder holds, and one occurrence of a recurring event; white and dark at 96 and 144 DPI. Each box
// follows the theme and nothing moves.
TEST_F(ViewTransfer, TheMoveWarningsInBothThemesAt96And144Dpi)
{
    const int archive = NewFolder(foldertype::kEvents, u"Archive");
    const CNoteObj note = Saved<CNoteObj>(u"Shopping list for the weekend at the farmers' market");
    for (const auto& [theme, base] : {std::pair{"white", COLORREF(0xFFFFFF)}, std::pair{"dark", COLORREF(0)}})
        for (const int dpi : {96, 144}) {
            tabletest::CommandsLookTheme look(base, dpi);
            const std::string tail = std::string("-") + theme + "-" + std::to_string(dpi) + ".png";
            const auto moveAlone = [&](CBaseVisualItem* row, int target, const char16_t* name) {
                CDragInfo::End();
                m_view.Table().DeleteAllVisualItems();
                m_view.Table().AddVisualItem(row);
                EXPECT_EQ(m_view.TransferItemsToFolder(DROPEFFECT_MOVE, Node(target, name), Drag()), 0);
            };
            const COLORREF kind = tabletest::ShootCommandBox("tables/commands-move-kind" + tail, [&] {
                auto* row = new CBaseVisualItem;
                row->TakeItemIdentity(note, nullptr);
                row->m_state = visualstate::kSelected;
                moveAlone(row, DefaultFolder(itemkind::kEvent), u"Calendar");
            });
            const COLORREF occurrence = tabletest::ShootCommandBox("tables/commands-move-occurrence" + tail, [&] {
                auto* row = new CCalendarVisualItem;
                row->m_kind = itemkind::kEvent;
                row->m_uid = 1;
                row->m_folderUid = DefaultFolder(itemkind::kEvent);
                row->m_start = COleDateTime(2027, 3, 2, 9, 0, 0);
                row->m_flags = rowflag::kRecurring;
                row->m_state = visualstate::kSelected;
                moveAlone(row, archive, u"Archive");
            });
            for (const COLORREF background : {kind, occurrence}) {
                ASSERT_NE(background, CLR_INVALID) << tail << m_env.Log();
                EXPECT_EQ(IsDarkColor(background) != FALSE, std::string(theme) == "dark") << tail;
            }
        }
    EXPECT_EQ(FolderOf(note.GetUid()), DefaultFolder(itemkind::kNote));
    EXPECT_EQ(CountIn(archive), 0);
    EXPECT_TRUE(Items().GetUndoList().IsEmpty());
}

namespace {

// Fails every statement of this thread from the n-th on, so that nothing after that point can be read
// or stored (a retry included).
class FailingFrom {
public:
    explicit FailingFrom(int n) : m_thread(std::this_thread::get_id())
    {
        SetStatementHook([this, n]() -> HRESULT {
            if (std::this_thread::get_id() != m_thread || ++m_count < n)
                return 0;
            m_fired = true;
            return faultloop::kInjectedFault;
        });
    }
    ~FailingFrom() { SetStatementHook({}); }
    bool Fired() const { return m_fired; }

private:
    std::thread::id m_thread;
    int m_count = 0;
    bool m_fired = false;
};

} // namespace

// A move of two notes with its statements failing from the first, the second, the third ... on. What
// is stored stays stored with its undo step, and the rest is told and returned, never a silent success:
// - nothing stored: the move's code, no undo step, both rows kept;
// - one note stored (the other one's statement failed): "Some items have not been moved.", 0x80040503,
//   an undo step of that note, the other one's row kept;
// - both stored but not read back: "Cannot load the item." (never that they "have not been moved"),
//   0x80040503, the undo step of both, the rows gone.
// Each undo step puts the notes back.
TEST_F(ViewTransfer, AFailedMoveIsToldAndKeepsOnlyWhatWasStoredWithItsUndoStep)
{
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    const int notes = DefaultFolder(itemkind::kNote);
    const CDropFolderNode target = Node(archive);
    int seen[3] = {0, 0, 0}; // runs that stored none, one and both
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 500) << "a move of two notes runs a few dozen statements";
        CDragInfo::End();
        m_view.Table().DeleteAllVisualItems();
        Items().ClearUndoRedoLists();
        const CNoteObj first = Saved<CNoteObj>(u"First"), second = Saved<CNoteObj>(u"Second");
        Row(first);
        Row(second);
        CDragInfo& drag = Drag();
        const size_t boxes = BoxTexts().size();
        HRESULT hr = 0;
        bool fired = false;
        {
            FailingFrom fault(n);
            hr = m_view.TransferItemsToFolder(DROPEFFECT_MOVE, target, drag);
            fired = fault.Fired();
        }
        const std::string at = "statements failing from " + std::to_string(n);
        if (!fired) {
            EXPECT_EQ(hr, 0) << m_env.Log();
            EXPECT_EQ(BoxTexts().size(), boxes) << "nothing to tell";
            EXPECT_EQ(FolderOf(first.GetUid()), archive);
            EXPECT_EQ(FolderOf(second.GetUid()), archive);
            break;
        }
        const int stored = (FolderOf(first.GetUid()) == archive ? 1 : 0) + (FolderOf(second.GetUid()) == archive ? 1 : 0);
        ++seen[stored];
        ASSERT_EQ(BoxTexts().size(), boxes + 1) << at << ": told once";
        EXPECT_NE(hr, 0) << at;
        EXPECT_EQ(m_view.Table().GetVisualItemCount(), 2 - stored) << at << ": the rows of what moved went";
        EXPECT_EQ(Items().GetUndoList().GetCount(), stored > 0 ? 1 : 0) << at;
        if (stored == 0)
            continue;
        EXPECT_EQ(hr, QRVN_E_ITEMS_REFUSED) << at;
        EXPECT_EQ(BoxTexts().back(), CString(stored == 1 ? u"Some items have not been moved." : u"Cannot load the item."))
            << at;
        CItemRefreshList changed;
        EXPECT_EQ(Items().UndoLastAction(TRUE, changed), 0) << at << m_env.Log();
        EXPECT_EQ(FolderOf(first.GetUid()), notes) << at << ": undone";
        EXPECT_EQ(FolderOf(second.GetUid()), notes) << at << ": undone";
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[2], 0) << "the read-back after the transfer failed at least once";
}

// A move of two notes with one statement failed, the first, the second ... in turn: once both notes are
// stored, a read of the moved notes that fails once is made again for that note on its own, so the
// move is a plain success and both notes are announced.
TEST_F(ViewTransfer, AMovedItemWhoseReadBackFailsOnceIsReadAgain)
{
    const int archive = NewFolder(foldertype::kNotes, u"Archive");
    const CDropFolderNode target = Node(archive);
    int readAgain = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 500);
        CDragInfo::End();
        m_view.Table().DeleteAllVisualItems();
        Items().ClearUndoRedoLists();
        const CNoteObj first = Saved<CNoteObj>(u"First"), second = Saved<CNoteObj>(u"Second");
        Row(first);
        Row(second);
        CDragInfo& drag = Drag();
        const size_t boxes = BoxTexts().size();
        m_view.announced.clear();
        HRESULT hr = 0;
        bool fired = false;
        {
            StatementFault fault(n, faultloop::kInjectedFault);
            hr = m_view.TransferItemsToFolder(DROPEFFECT_MOVE, target, drag);
            fired = fault.Fired();
        }
        if (!fired)
            break;
        if (FolderOf(first.GetUid()) != archive || FolderOf(second.GetUid()) != archive)
            continue; // failed before both were stored: the test above
        ++readAgain;
        EXPECT_EQ(hr, 0) << "statement " << n << m_env.Log();
        EXPECT_EQ(BoxTexts().size(), boxes) << "statement " << n << ": nothing to tell";
        EXPECT_EQ(Items().GetUndoList().GetCount(), 1) << "statement " << n;
        EXPECT_EQ(m_view.announced, (std::vector<int>{first.GetUid(), second.GetUid()})) << "statement " << n;
    }
    EXPECT_GT(readAgain, 0) << "a statement after the transfer failed";
}
