// Undo and redo through the main window's commands on a real database: the update handlers follow the
// item manager's lists, the commands carry the step out and tell the windows which items changed, a
// step left without items goes nowhere, and refused entries are reported once; and the log commands.
#include "ui/mainframe/MainWindowFixture.h"

#include "core/log/CLogMan.h"
#include "core/paths/SyncSupport.h"
#include "framework/CCmdUI.h"
#include "itemman/CEditActionManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CItemChangeRecord.h"
#include "items/CNoteObj.h"
#include "support/db/DbQueries.h"
#include "ui/extensions/MainCommands.h"

using namespace mainframetest;
using namespace itemmantest;
using namespace sessiontest;

namespace {

int EnablingOf(CMainWnd& window, UINT id)
{
    return StateOf(window, id).enabled;
}

class MainWindowUndoTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_host.items = &session.item;
    }

    CItemObjMan& Items() { return session.item; }
    CNoteObj SavedNote(const char16_t* name)
    {
        CNoteObj note;
        note.SetCurrentUser(u"DBA");
        note.SetUserOwner(u"DBA");
        note.AddUser(u"DBA");
        note.SetFolderUid(Items().GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
        note.SetName(name);
        EXPECT_EQ(Items().SaveNote(note, 0, 0), 0) << env.Log();
        return note;
    }
    // Renames the notes and records the renames as one step, the way the tables record an edit.
    void RecordRenames(std::vector<CNoteObj*> notes, const std::vector<const char16_t*>& names)
    {
        auto step = std::make_unique<CEditActionSlot>(editaction::kEdit);
        for (size_t i = 0; i < notes.size(); ++i) {
            CEditObjInfo entry(notes[i]->Clone());
            entry.Store(editcode::kDisabled, *notes[i], changemask::kFieldName, 0);
            notes[i]->SetName(names[i]);
            ASSERT_EQ(Items().SaveNote(*notes[i], changemask::kFieldName, 0), 0);
            entry.m_code = editcode::kChanged;
            entry.m_item->SetModified(notes[i]->GetModified());
            step->AddObjInfo(std::move(entry));
        }
        Items().PushEditAction(std::move(step));
    }
    std::string NameOf(const CNoteObj& note)
    {
        return dbtest::QueryText(Items().GetDbManager().GetConnection(),
                                 "SELECT SZ_NAME FROM NOTES WHERE UID = " + std::to_string(note.GetUid()));
    }

    SessionEnvironment env;
    ItemManSession session{env};
};

} // namespace

TEST_F(MainWindowUndoTest, UndoAndRedoFollowTheListsAndTellTheWindows)
{
    CMainWnd& window = Open();
    // Nothing recorded: both disabled, and the commands do nothing.
    for (UINT id : {57643u, 34970u, 57644u, 34971u})
        EXPECT_EQ(EnablingOf(window, id), 0) << id;
    Command(cmd::kEditUndo);
    EXPECT_TRUE(m_host.broadcasts.empty());

    CNoteObj note = SavedNote(u"Dentist");
    RecordRenames({&note}, {u"Dentist at 9"});
    EXPECT_EQ(EnablingOf(window, cmd::kEditUndo), 1);
    EXPECT_EQ(EnablingOf(window, cmd::kUndo), 1);
    EXPECT_EQ(EnablingOf(window, cmd::kEditRedo), 0);

    // Ctrl+Z's command brings the old name back and enables Redo.
    Command(cmd::kEditUndo);
    EXPECT_EQ(NameOf(note), "Dentist") << env.Log();
    ASSERT_EQ(m_host.broadcasts.size(), 1u);
    EXPECT_EQ(m_host.broadcasts[0].operation, 14);
    EXPECT_EQ(m_host.broadcasts[0].uids, std::vector<int>{note.GetUid()});
    EXPECT_EQ(EnablingOf(window, cmd::kEditUndo), 0);
    EXPECT_EQ(EnablingOf(window, cmd::kEditRedo), 1);
    EXPECT_EQ(EnablingOf(window, cmd::kRedo), 1);

    // Ctrl+Y's command does it again.
    Command(cmd::kRedo);
    EXPECT_EQ(NameOf(note), "Dentist at 9") << env.Log();
    ASSERT_EQ(m_host.broadcasts.size(), 2u);
    EXPECT_EQ(m_host.broadcasts[1].operation, 15);
    EXPECT_EQ(EnablingOf(window, cmd::kEditUndo), 1);
    EXPECT_EQ(EnablingOf(window, cmd::kEditRedo), 0);
    EXPECT_TRUE(m_boxes.texts.empty());
}

// The newer step holds only an item somebody else changed meanwhile: its entry is refused (reported
// once) and the step, left without items, is not put on the redo list.
TEST_F(MainWindowUndoTest, AStepLeftWithoutItemsIsNotRedoneAndRefusalsAreReportedOnce)
{
    CMainWnd& window = Open();
    CNoteObj changedElsewhere = SavedNote(u"Budget");
    CNoteObj untouched = SavedNote(u"Agenda");
    RecordRenames({&untouched}, {u"Agenda 2"});
    RecordRenames({&changedElsewhere}, {u"Budget 2"});
    {
        CDbDataBase other;
        ASSERT_EQ(dbtest::AttachLocal(other, session.path, dbtest::kDba), 0) << dbtest::EngineError(other);
        const std::string uid = std::to_string(changedElsewhere.GetUid());
        dbtest::Exec(other, {"UPDATE NOTES SET SZ_NAME = 'Budget elsewhere' WHERE UID = " + uid,
                             "UPDATE BASE SET DT_MODIFIED = DATEADD(1 MINUTE TO DT_MODIFIED) WHERE UID = " + uid});
    }
    Command(cmd::kEditUndo);
    EXPECT_EQ(NameOf(changedElsewhere), "Budget elsewhere");
    EXPECT_TRUE(Items().GetRedoList().IsEmpty());
    EXPECT_EQ(EnablingOf(window, cmd::kEditRedo), 0);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0],
              CString(u"Some modifications cannot be undone.\n(The items might have been modified or deleted.)"));

    // The older step still runs, and is the one Redo offers.
    Command(cmd::kEditUndo);
    EXPECT_EQ(NameOf(untouched), "Agenda");
    EXPECT_EQ(Items().GetRedoList().GetCount(), 1);
    EXPECT_EQ(m_boxes.texts.size(), 1u);
}

// The logs the data commands open: a missing one is named in the warning instead.
TEST_F(MainWindowUndoTest, AMissingLogIsNamedInsteadOfOpened)
{
    Open();
    const CString log = GetAppLog()->GetFilePath();
    ASSERT_FALSE(log.IsEmpty());
    GetAppLog()->Flush();
    ASSERT_EQ(::remove(CStringA(log).GetString()), 0);
    Command(cmd::kViewLog);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], u"The file does not exist.\n\n" + log);

    m_boxes.texts.clear();
    Command(cmd::kShowSyncLog); // no synchronization has run yet
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], u"The file does not exist.\n\n" + GetFullSyncLogName());
}

// Ctrl+F4 closes the database down to the Data category; Open brings it back, and a session whose
// secondary connection failed gets the firewall warning once.
TEST_F(MainWindowUndoTest, ClosingAndOpeningTheDatabase)
{
    CMainWnd& window = Open();
    ASSERT_TRUE(Items().IsConnected());
    ASSERT_NE(window.GetActiveSection(), 0);
    EXPECT_EQ(StateOf(window, cmd::kCloseDatabase).enabled, 1);
    Command(cmd::kCloseDatabase);
    EXPECT_FALSE(Items().IsConnected());
    EXPECT_EQ(window.GetActiveSection(), 0);
    EXPECT_EQ(StateOf(window, cmd::kCloseDatabase).enabled, 0);
    EXPECT_TRUE(m_boxes.texts.empty());

    m_host.pendingSessionError = HRESULT(0x800405C4);
    Command(cmd::kOpenDatabase);
    EXPECT_TRUE(Items().IsConnected()) << env.Log();
    EXPECT_NE(window.GetActiveSection(), 0);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], CString(u"Failed to establish a secondary connection\non port 16041 for instant "
                                        u"notification processing.\n\nYou need to set up your firewall.\n\nPlease "
                                        u"contact your network administrator."));
    Command(cmd::kOpenDatabase);
    EXPECT_TRUE(Items().IsConnected());
    EXPECT_EQ(m_boxes.texts.size(), 1u);
}
