// The editors' save without a window, over a real database: the note editor's session and the event
// editor's, each store with each of its statements failed in turn (the database, the edited item and
// the windows' notices as before, a code told to the user), the save-as-new question of an item
// changed or deleted elsewhere, and a split of a series at an occurrence.
#include "ui/editors/CEditorSession.h"

#include "core/dates/RecurrenceFlags.h"
#include "core/log/ResultCodesProgram.h"
#include "itemman/CItemObjMan.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "support/db/FaultLoop.h"
#include "support/items/EventTestSupport.h"
#include "support/items/ItemFingerprint.h"
#include "ui/editors/CEventEditorSession.h"
#include "ui/editors/EventPageChanges.h"
#include "ui/editors/IEditorHost.h"
#include "ui/editors/IEditorQuestions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;
using faultloop::RunFaultLoop;

namespace {

// Answers the save's questions from the test and records what was asked and told.
struct ScriptedQuestions : IEditorQuestions {
    // Keeps each question in order, so a test can check its wording as well as how often it was
    // asked, and gives the scripted answer.
    bool AskSaveAsNew(const CString& question) override
    {
        asked.push_back(question);
        return saveAsNew;
    }
    void ShowError(HRESULT code) override { errors.push_back(code); }
    OccurrenceSaveChoice AskOccurrenceSave(bool occurrenceOffered) override
    {
        occurrenceAsked = true;
        return occurrenceChoice;
    }
    bool saveAsNew = true;
    // Cancel by default, so a test that expects the occurrence question has to choose an answer
    // itself.
    OccurrenceSaveChoice occurrenceChoice = OccurrenceSaveChoice::Cancel;
    bool occurrenceAsked = false;
    std::vector<CString> asked;
    std::vector<HRESULT> errors;
};

// Counts what reaches the windows and the undo lists.
struct CountingHost : IEditorHost {
    explicit CountingHost(CItemObjMan& manager) : manager(manager) {}
    CItemObjMan* GetItemManager() override { return &manager; }
    // Counts calls and items apart: one notice that carries several items adds 1 to the first and
    // their number to the second.
    void UpdateObjects(CUpdateObjectsParams& notice) override
    {
        ++notices;
        items += notice.m_items.GetSize();
    }
    HWND GetMainFrameWindow() override { return nullptr; }
    void ClearUndoRedoRefs(const CString& guid) override { cleared.push_back(guid); }
    CItemObjMan& manager;
    int notices = 0;
    int items = 0;
    std::vector<CString> cleared;
};

// The host borrows the manager and the manager belongs to the session, so the declaration order
// also keeps each alive for as long as the next one needs it.
struct EditorSessionTest : ::testing::Test {
    SessionEnvironment env;
    ItemManSession session{env};
    CItemObjMan& manager = session.item;
    CountingHost host{manager};
    ScriptedQuestions questions;

    // The fault loop has to be given the connection the manager itself uses, or its failures would
    // not touch the statements of the store.
    CDbDataBase& Db() { return manager.GetDbManager().GetConnection(); }

    template <class Item>
    void Own(Item& item, int kind, const char16_t* name)
    {
        // Makes the user owner and member of the item and puts it in the default folder for its
        // kind, so that it can be stored there.
        item.SetCurrentUser(u"DBA");
        item.SetUserOwner(u"DBA");
        item.AddUser(u"DBA");
        item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
        item.SetName(name);
    }
    template <class Item>
    std::unique_ptr<Item> Load(int kind, int uid)
    {
        // The holder makes an empty object of the kind, and the uid and the user set on it tell
        // the load what to fetch. The result is null if the load fails.
        CNewObjContainer holder(kind);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        if (manager.GetItemForEdit(holder, load) != 0)
            return nullptr;
        // Detach hands the object over, so the holder no longer frees it. The cast is not checked,
        // so kind and Item have to match.
        return std::unique_ptr<Item>(static_cast<Item*>(holder.Detach()));
    }
    // What the windows were told, for the fault loop: nothing while the store fails.
    faultloop::MemoryState Told(const CBaseObj& edited)
    {
        // Gives one text made of the item's fingerprint and the host's counts, so a change in one
        // of them shows as a difference. The address of the edited item is captured, so the item
        // has to live until the loop ends.
        return [this, &edited] {
            return itemtest::ItemFingerprint(edited) + "\nnotices " + std::to_string(host.notices) + " cleared " +
                   std::to_string(host.cleared.size());
        };
    }
    // The session's result as a code: the one told to the user when the save failed.
    HRESULT Result(EditorSaveOutcome outcome)
    {
        // Every outcome but Stored counts as a failure. The last code told is the one of this run,
        // as the list grows from run to run. A failure that told no code becomes E_FAIL, which the
        // note test's check of the codes cannot confuse with the injected one.
        if (outcome == EditorSaveOutcome::Stored)
            return S_OK;
        return questions.errors.empty() ? E_FAIL : questions.errors.back();
    }
};

// The fault loops (ctest -R Faults runs them with the item manager's).
using EditorSessionFaults = EditorSessionTest;

} // namespace

// The loop runs the lambda again and again with a failure at another statement each time, until
// the store succeeds. A result above 0 is required, since a loop in which nothing failed would
// prove nothing.
TEST_F(EditorSessionFaults, ANoteSessionStoresItsCopyInsideTheFaultLoopAndAnnouncesItOnce)
{
    CNoteObj note;
    Own(note, itemkind::kNote, u"Ideas");
    note.SetNotesRtf("{\\rtf1 the plan}");
    int uid = 0;
    EXPECT_GT(RunFaultLoop(Db(), "a note editor's session storing a new note",
                           [&] {
                               // Each run gets a new session with its own clone, so a failed run
                               // leaves nothing behind for the next. The note itself is what the
                               // memory check watches.
                               CEditorSession save(manager, &host, questions, std::unique_ptr<CBaseObj>(note.Clone()));
                               const HRESULT result = Result(save.Save());
                               if (result == S_OK) {
                                   uid = save.Work().GetUid();
                                   // Announced only after a successful store. The counts of 1
                                   // below therefore show both that no failed run reached the
                                   // windows and that the good one did so once.
                                   CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
                                   save.Announce(notice);
                               }
                               return result;
                           },
                           Told(note)),
              0);
    ASSERT_NE(uid, 0);
    EXPECT_EQ(host.notices, 1);
    EXPECT_EQ(host.items, 1);
    EXPECT_EQ(host.cleared.size(), 1u);
    EXPECT_TRUE(questions.asked.empty());
    std::unique_ptr<CNoteObj> stored = Load<CNoteObj>(itemkind::kNote, uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetName(), CString(u"Ideas"));
    // Every failed run told the user its code (the database's own are positive: none was taken for a
    // store), none asked to save as new.
    EXPECT_FALSE(questions.errors.empty());
    // A code other than the injected one would mean that the session replaced the database's error
    // or failed for another reason.
    for (HRESULT code : questions.errors)
        EXPECT_EQ(code, faultloop::kInjectedFault);
}

// The note in hand is made out of date by a save through a second copy. The conflict is therefore
// found by the store itself, unlike in the next test, where the session is told of it beforehand.
TEST_F(EditorSessionTest, ANoteChangedElsewhereAsksAndYesStoresTheEditsAsANewNoteNoKeepsTheStoredOne)
{
    CNoteObj note;
    Own(note, itemkind::kNote, u"Ideas");
    ASSERT_EQ(manager.SaveNote(note, 0, 0), 0) << env.Log();
    // Another window saves the note after this editor read it.
    std::unique_ptr<CNoteObj> elsewhere = Load<CNoteObj>(itemkind::kNote, note.GetUid());
    ASSERT_TRUE(elsewhere);
    // From here on the database holds "Ideas, theirs", while the note still has the state from
    // before that save.
    elsewhere->SetName(u"Ideas, theirs");
    ASSERT_EQ(manager.SaveNote(*elsewhere, changemask::kFieldName, 0), 0) << env.Log();

    // No comes first and leaves the database as it was, so Yes meets the same conflict from the
    // same old note.
    const struct {
        bool yes;
        EditorSaveOutcome outcome;
        bool newNote;
    } cases[] = {{false, EditorSaveOutcome::DroppedByUser, false}, {true, EditorSaveOutcome::Stored, true}};
    for (const auto& c : cases) {
        // Clears the answers and the records of the round before. It is an assignment to the same
        // object, so references to it stay valid.
        questions = ScriptedQuestions{};
        questions.saveAsNew = c.yes;
        CEditorSession save(manager, &host, questions, std::unique_ptr<CBaseObj>(note.Clone()));
        save.Work().SetName(u"Ideas, mine");
        // The changed name is reported as well as set: the words tell the save which fields the
        // editor touched.
        save.Words() = ItemChangeWords{changemask::kFieldName, 0};
        EXPECT_EQ(save.Save(), c.outcome) << c.yes;
        ASSERT_EQ(questions.asked.size(), 1u) << c.yes;
        EXPECT_EQ(questions.asked[0], CEditorSession::SaveAsNewQuestion(u"note", QRVN_E_ITEM_CHANGED_ELSEWHERE));
        EXPECT_NE(questions.asked[0].Find(u"already modified outside of the window"), -1);
        EXPECT_TRUE(questions.errors.empty());
        // A new uid is the sign of a new note. After No the working copy keeps the uid of the old
        // one.
        EXPECT_EQ(save.Work().GetUid() != note.GetUid(), c.newNote) << c.yes;
        // Read back after both answers, because neither may overwrite the other window's text.
        std::unique_ptr<CNoteObj> theirs = Load<CNoteObj>(itemkind::kNote, note.GetUid());
        ASSERT_TRUE(theirs);
        EXPECT_EQ(theirs->GetName(), CString(u"Ideas, theirs")) << c.yes;
        if (c.newNote) {
            std::unique_ptr<CNoteObj> mine = Load<CNoteObj>(itemkind::kNote, save.Work().GetUid());
            ASSERT_TRUE(mine);
            EXPECT_EQ(mine->GetName(), CString(u"Ideas, mine"));
        }
    }
}

// Nothing is changed in the database here, so a store would go through without a conflict. The
// question can only come from the mark, and the wording depends on which mark it was.
TEST_F(EditorSessionTest, AnEditorToldOfAChangeElsewhereAsksBeforeItStoresAnything)
{
    CNoteObj note;
    Own(note, itemkind::kNote, u"Ideas");
    ASSERT_EQ(manager.SaveNote(note, 0, 0), 0) << env.Log();
    const struct {
        HRESULT mark;
        const char16_t* word;
    } cases[] = {{QRVN_E_ITEM_GONE, u"deleted"}, {QRVN_E_ITEM_CHANGED_ELSEWHERE, u"modified"}};
    for (const auto& c : cases) {
        questions = ScriptedQuestions{};
        questions.saveAsNew = false;
        CEditorSession save(manager, &host, questions, std::unique_ptr<CBaseObj>(note.Clone()));
        save.Work().SetName(u"Ideas, mine");
        save.Words() = ItemChangeWords{changemask::kFieldName, 0};
        // The mark has to be set before Save, which then asks first. With No as the answer the
        // stored name stays "Ideas".
        save.MarkChangedElsewhere(c.mark);
        EXPECT_EQ(save.Save(), EditorSaveOutcome::DroppedByUser);
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_NE(questions.asked[0].Find(c.word), -1) << itemtest::Utf8(questions.asked[0]);
        std::unique_ptr<CNoteObj> stored = Load<CNoteObj>(itemkind::kNote, note.GetUid());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetName(), CString(u"Ideas"));
    }
}

// One save has to shorten the old series and insert a new one. A failure at any statement between
// the two must leave neither half behind.
TEST_F(EditorSessionFaults, AnEventSessionSplitsASeriesAtAnOccurrenceInsideTheFaultLoop)
{
    CEventObj series;
    Own(series, itemkind::kEvent, u"Stand-up");
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    ASSERT_TRUE(series.SetTimes(FALSE, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0), &zone,
                                &zone, u"", u"", u"UTC", u"UTC"));
    // Daily from 10 to 20 March at 10:00. A split at 15 March leaves the old series the days up to
    // the 14th.
    eventtest::SetDaily(series, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                        COleDateTime(2030, 3, 20, 23, 59, 0));
    ASSERT_EQ(manager.SaveEvent(series, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
    // Loaded again from the database, as an editor would have it, and then watched by the loop for
    // changes.
    std::unique_ptr<CEventObj> edited = Load<CEventObj>(itemkind::kEvent, series.GetUid());
    ASSERT_TRUE(edited);

    const COleDateTime occurrence(2030, 3, 15, 10, 0, 0);
    questions.occurrenceChoice = OccurrenceSaveChoice::Following;
    int newSeries = 0;
    EXPECT_GT(RunFaultLoop(Db(), "an event editor's session splitting a series",
                           [&] {
                               // The rename goes to the session's event. The loaded one has to
                               // stay as it is through every failed run, which is what the memory
                               // check compares.
                               CEventEditorSession save(manager, &host, questions, *edited, occurrence);
                               save.Event().SetName(u"Stand-up, shorter");
                               save.Words() = ItemChangeWords{changemask::kFieldName, 0};
                               bool cleared = false;
                               // The steps before Save build on each other in this order, and the
                               // first one that returns false ends the run. The cast gives both
                               // returns the type HRESULT, which a lambda without a declared
                               // return type needs.
                               if (!save.ChooseTarget(eventeditmode::kNewOccurrence, false) ||
                                   !save.ReadStored(false) ||
                                   !save.PrepareSeries(eventeditmode::kNewOccurrence, false, cleared) ||
                                   !save.FinishWords(false))
                                   return HRESULT(E_FAIL);
                               EXPECT_EQ(save.GetTarget(), CEventEditorSession::Target::Following);
                               EXPECT_TRUE(save.GetSpare());
                               const HRESULT result = Result(save.Save());
                               // The uid is taken only after a successful store, so the check
                               // against 0 below also proves that a run got that far.
                               if (result == S_OK)
                                   newSeries = save.Event().GetUid();
                               return result;
                           },
                           Told(*edited)),
              0);
    EXPECT_TRUE(questions.occurrenceAsked);
    ASSERT_NE(newSeries, 0);
    EXPECT_NE(newSeries, series.GetUid());
    // Both series are read back from the database, so the checks do not rest on the session's own
    // objects.
    std::unique_ptr<CEventObj> before = Load<CEventObj>(itemkind::kEvent, series.GetUid());
    std::unique_ptr<CEventObj> after = Load<CEventObj>(itemkind::kEvent, newSeries);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->GetName(), CString(u"Stand-up"));
    // The old series has to end before 15 March 10:00 and the new one start exactly then, so the
    // occurrence belongs to one series only.
    EXPECT_TRUE(before->GetEndDate() < occurrence);
    EXPECT_EQ(after->GetName(), CString(u"Stand-up, shorter"));
    EXPECT_EQ(after->GetStart(), occurrence);
}
