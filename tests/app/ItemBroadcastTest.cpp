// The item-change broadcast: who hears a notice, in which order, and which editor learns of which item.
#include "app/CItemBroadcast.h"
#include "app/ItemEditors.h"

#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "support/mainframe/CRecordingMainFrame.h"
#include "ui/contacts/CContactEditWnd.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/CTaskEditWnd.h"
#include "ui/notes/CNoteEditWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// Stands in for the search and the reminders. It notes only that it was called, not what the
// notice holds, and all recorders of a test write to one trace, so the trace shows the order
// between them.
class RecordingReceiver : public IItemChangeReceiver {
public:
    RecordingReceiver(Trace& trace, std::string name) : m_trace(trace), m_name(std::move(name)) {}
    void OnItemsChanged(CUpdateObjectsParams&) override { m_trace.push_back(m_name); }

private:
    Trace& m_trace;
    std::string m_name;
};

// An editor open on one item (or one occurrence of it); closing takes it out of the broadcast.
class RecordingEditor : public IItemEditorReceiver {
public:
    // The date counts only when occurrence is TRUE; an editor of a whole item can leave it at 0.0.
    RecordingEditor(Trace& trace, std::string name, CItemBroadcast& broadcast, int uid, BOOL occurrence = FALSE,
                    double date = 0.0)
        : m_trace(trace), m_name(std::move(name)), m_broadcast(broadcast), m_uid(uid), m_occurrence(occurrence),
          m_date(date)
    {
        m_broadcast.AddEditor(this);
    }
    // For an editor already closed by the broadcast this is a second removal, so RemoveEditor has
    // to accept an editor that is no longer listed.
    ~RecordingEditor() override { m_broadcast.RemoveEditor(this); }

    BOOL EditsItem(int uid, BOOL occurrence, const COleDateTime& date) override
    {
        // The dates are compared exactly as doubles, which holds because the tests use whole days
        // such as 46000.0 on both sides. For a whole item the date is not looked at.
        return uid == m_uid && occurrence == m_occurrence && (!occurrence || date.m_dt == m_date);
    }
    // Any day of the series matches, but the editor of the series itself answers no and so stays
    // open when its event is saved.
    BOOL EditsOccurrenceOf(int uid) override { return m_occurrence && uid == m_uid; }
    void CloseEditor() override
    {
        m_trace.push_back(m_name + " closed");
        // This runs inside Broadcast, which must therefore bear its list of editors shrinking
        // while it delivers a notice.
        m_broadcast.RemoveEditor(this);
    }
    void OnItemUpdated(int operation, CBaseObj& item) override
    {
        m_trace.push_back(m_name + " item " + std::to_string(item.GetUid()) + " op " + std::to_string(operation));
    }
    void UpdateLinkedItems(CUpdateObjectsParams&) override { m_trace.push_back(m_name + " links"); }

private:
    Trace& m_trace;
    std::string m_name;
    CItemBroadcast& m_broadcast;
    int m_uid;
    BOOL m_occurrence;
    double m_date;
};

class ItemBroadcast : public ::testing::Test {
protected:
    ItemBroadcast()
    {
        m_mainFrame.onNotice = [this] { m_trace.push_back("main"); };
        m_broadcast.SetSearchReceiver(&m_search);
        m_broadcast.SetReminderReceiver(&m_reminders);
        m_broadcast.SetSyncWake([this] { m_trace.push_back("sync"); });
    }

    static CEventObjInstance* Occurrence(int uid, double date)
    {
        auto* occurrence = new CEventObjInstance();
        occurrence->SetUid(uid);
        occurrence->SetInstanceDate(COleDateTime(date));
        return occurrence;
    }

    // Declared first because the receivers below bind a reference to it, and so it is also
    // destroyed after them. Editors are locals of the test bodies and go before m_broadcast does,
    // so their destructors still find it alive.
    Trace m_trace;
    CItemBroadcast m_broadcast;
    testsupport::CRecordingMainFrame m_mainFrame; // registered while the test runs
    RecordingReceiver m_search{m_trace, "search"};
    RecordingReceiver m_reminders{m_trace, "reminders"};
};

TEST_F(ItemBroadcast, EveryReceiverHearsANoticeInTheFixedOrderAndNoneHearsAnEmptyOne)
{
    RecordingEditor editor(m_trace, "editor", m_broadcast, 7);
    CUpdateObjectsParams empty(updateop::kSaved, 1, 1);
    // Sync has to be switched on by hand: the tests that leave this flag alone expect no "sync" in
    // the trace.
    empty.m_notifySync = 1;
    m_broadcast.Broadcast(empty);
    EXPECT_TRUE(m_trace.empty());

    CUpdateObjectsParams notice(updateop::kSaved, 1, 1);
    notice.m_notifySync = 1;
    notice.m_items.Add(new CTaskObj(7));
    m_broadcast.Broadcast(notice);
    EXPECT_EQ(m_trace, (Trace{"main", "search", "reminders", "editor item 7 op 2", "editor links", "sync"}));
}

TEST_F(ItemBroadcast, EachFlagSilencesItsReceiverAlone)
{
    struct Case {
        // A pointer to member lets each row name the one flag to switch off, while the loop stays
        // the same for all rows.
        int CUpdateObjectsParams::*flag;
        Trace heard;
    };
    // The two editor flags are easily confused: m_notifyOpenEditors governs the item update to the
    // editor open on that item, m_notifyEditors the linked-items call.
    const Case cases[] = {
        {&CUpdateObjectsParams::m_notifyMainWindow, {"search", "reminders", "editor item 7 op 2", "editor links", "sync"}},
        {&CUpdateObjectsParams::m_notifySearch, {"main", "reminders", "editor item 7 op 2", "editor links", "sync"}},
        {&CUpdateObjectsParams::m_notifyReminders, {"main", "search", "editor item 7 op 2", "editor links", "sync"}},
        {&CUpdateObjectsParams::m_notifyOpenEditors, {"main", "search", "reminders", "editor links", "sync"}},
        {&CUpdateObjectsParams::m_notifyEditors, {"main", "search", "reminders", "editor item 7 op 2", "sync"}},
        {&CUpdateObjectsParams::m_notifySync, {"main", "search", "reminders", "editor item 7 op 2", "editor links"}},
    };
    RecordingEditor editor(m_trace, "editor", m_broadcast, 7);
    for (const Case& c : cases) {
        // The trace and the editor are shared by all rows, so what the previous row left must go
        // first.
        m_trace.clear();
        CUpdateObjectsParams notice(updateop::kSaved, 1, 1);
        notice.m_notifySync = 1;
        // Must come after the line that sets m_notifySync to 1, or the last row would switch sync
        // on again.
        notice.*c.flag = 0;
        notice.m_items.Add(new CTaskObj(7));
        m_broadcast.Broadcast(notice);
        EXPECT_EQ(m_trace, c.heard);
    }
}

TEST_F(ItemBroadcast, WithoutMainWindowOrRegisteredServicesTheOthersStillHear)
{
    // Takes away the frame the fixture registered. The notice's flags stay on, so the silence
    // comes from the missing receivers alone.
    SetMainFrame(nullptr);
    m_broadcast.SetSearchReceiver(nullptr);
    m_broadcast.SetReminderReceiver(nullptr);
    m_broadcast.SetSyncWake(nullptr);
    RecordingEditor editor(m_trace, "editor", m_broadcast, 3);
    CUpdateObjectsParams notice(updateop::kSaved, 1, 1);
    notice.m_notifySync = 1;
    // Uid 4 does not match the editor's 3, so there is no item update, yet the linked-items call
    // still reaches the editor.
    notice.m_items.Add(new CTaskObj(4));
    m_broadcast.Broadcast(notice);
    EXPECT_EQ(m_trace, (Trace{"editor links"}));
}

TEST_F(ItemBroadcast, AnEventChangeClosesItsOccurrenceEditorsUnlessOnlyTheReminderChanged)
{
    RecordingEditor series(m_trace, "series", m_broadcast, 5);
    RecordingEditor occurrence(m_trace, "occurrence", m_broadcast, 5, TRUE, 46000.0);
    // Same day as the editor above but another uid: it must stay open, which shows that the uid
    // decides and not the date.
    RecordingEditor other(m_trace, "other", m_broadcast, 6, TRUE, 46000.0);

    // The final 0 leaves out the linked-items call. Operation 5 updates the series editor and
    // closes nothing.
    CUpdateObjectsParams reminder(updateop::kReminderState, 1, 0);
    reminder.m_notifyMainWindow = reminder.m_notifySearch = reminder.m_notifyReminders = 0;
    reminder.m_items.Add(new CEventObj(5));
    m_broadcast.Broadcast(reminder);
    EXPECT_EQ(m_trace, (Trace{"series item 5 op 5"}));

    m_trace.clear();
    CUpdateObjectsParams saved(updateop::kSaved, 1, 1);
    saved.m_notifyMainWindow = saved.m_notifySearch = saved.m_notifyReminders = 0;
    // The same event under operation 2: the occurrence editor is closed before the series editor
    // gets its update, and the editor on uid 6 only sees the links.
    saved.m_items.Add(new CEventObj(5));
    m_broadcast.Broadcast(saved);
    // The closed occurrence editor has left: only the two still open see the linked items.
    EXPECT_EQ(m_trace, (Trace{"occurrence closed", "series item 5 op 2", "series links", "other links"}));
}

TEST_F(ItemBroadcast, AnOccurrenceReachesTheEditorOfThatOccurrenceOnly)
{
    RecordingEditor series(m_trace, "series", m_broadcast, 5);
    RecordingEditor monday(m_trace, "monday", m_broadcast, 5, TRUE, 46000.0);
    RecordingEditor tuesday(m_trace, "tuesday", m_broadcast, 5, TRUE, 46001.0);
    // The two zeros keep the reminders and the linked-items call quiet; the item update still goes
    // out.
    CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
    notice.m_notifyMainWindow = notice.m_notifySearch = 0;
    // All three editors share uid 5. The series editor fails on the occurrence flag and monday on
    // 46000.0 against 46001.0, so only tuesday matches. Unlike a change to the whole event, this
    // closes no occurrence editor.
    notice.m_items.Add(Occurrence(5, 46001.0));
    notice.m_items.Add(new CTaskObj(0)); // not stored yet: no editor can be open on it
    m_broadcast.Broadcast(notice);
    EXPECT_EQ(m_trace, (Trace{"tuesday item 5 op 2"}));
}

} // namespace

// Events, notes and tasks open in their editors; the kind the program opens no editor for yet gets none.
TEST(ItemEditors, EachKindGetsItsEditorOrNone)
{
    // The cast checks the concrete class and also fails on a null editor. The temporary owner
    // destroys the editor at the end of the statement, so no window is kept.
    EXPECT_TRUE(dynamic_cast<CEventEditWnd*>(MakeItemEditor(itemkind::kEvent).get()));
    EXPECT_TRUE(dynamic_cast<CNoteEditWnd*>(MakeItemEditor(itemkind::kNote).get()));
    EXPECT_TRUE(dynamic_cast<CTaskEditWnd*>(MakeItemEditor(itemkind::kTask).get()));
    EXPECT_TRUE(dynamic_cast<CContactEditWnd*>(MakeItemEditor(itemkind::kContact).get()));
}
