// "Modify this one and all following" in the event editor on a real database: a later occurrence
// splits the series (the old one ends at 23:59 the day before and keeps its earlier changed
// occurrences, the new one starts at the occurrence with its own id and takes the later ones and the
// attachments added); the first live occurrence moves the whole series; a series changed elsewhere is
// left alone and the edits become a new series; a failed save loses nothing. Also the delete question
// of an occurrence editor and Save As of a series and of an occurrence.
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CEventEditWnd.h"

#include "ui/editors/database/EventEditorSession.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/ProcessLauncher.h"
#include "support/TestSupport.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/EditorCommands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace eventeditortest;

namespace {

// Checks what a change made from one occurrence does to the stored series, by driving a real
// editor window and reading the database back. The usual path is to store a weekly Monday series,
// open the editor on an occurrence, change something on the page, send a menu command and load the
// result by its uid. Replies to dialogs and message boxes have to be set up before the command is
// sent, because SendMessage returns after the command has run, questions included. Changed
// occurrences are looked up by the time the series gives them, not by the time they were moved to.
struct SeriesSplit : EventEditorSession {
    // A weekly series on Mondays at 14:00 from 4 March with stored occurrences: 11 March moved to
    // 15:00, 25 March moved to 16:00, 1 April deleted.
    int StoreWeeklySeries() { return StoreMondayReviews({{11, 15}, {25, 16}}, {COleDateTime(2030, 4, 1, 14, 0, 0)}); }
    // Answers the modify question with "Modify this one and all following.".
    void AnswerFollowing()
    {
        // This merely registers the steps; they run later, when the save opens its dialog. Call it
        // before sending the command.
        answerer.Answer([](HWND dialog) {
            ClickDialogControl(dialog, CConfirmActionRecurring::kFollowing);
            ClickDialogControl(dialog, IDOK);
        });
    }
    // GoogleTest builds a new fixture for each test, so an answer registered in one test does not
    // carry over into the next.
    CDialogAnswerer answerer;
};

} // namespace

// 18 March is picked because changed occurrences lie on both sides of it: 11 March before, 25
// March and 1 April after. One split therefore shows both which records stay and which move.
TEST_F(SeriesSplit, ALaterOccurrenceSplitsTheSeriesAndEachHalfKeepsItsOwnChangedOccurrences)
{
    const int uid = StoreWeeklySeries();
    CEventEditWnd* editor = Open(uid, TRUE, On(3, 18, 14));
    ASSERT_NE(editor, nullptr);
    testsupport::TempDir dir;
    {
        // The temporary stream is destroyed at the semicolon, which flushes and closes the file,
        // so its text is on disk before the attachment list picks it up.
        std::ofstream(dir.File("agenda.txt")) << "1. Budget\n2. Hiring\n";
    }
    // The attachments page is reached by its control id, one after the first page. The lookup
    // gives null if the window there is of another class, so the assertion below stops the test
    // before a wrong page is used.
    CCommonAttachmentsDialogBar* attachments =
        dynamic_cast<CCommonAttachmentsDialogBar*>(CWnd::FromHandlePermanent(
            ::GetDlgItem(editor->m_hWnd, CBaseEditWnd::kFirstPageId + 1)));
    ASSERT_NE(attachments, nullptr);
    ASSERT_EQ(attachments->GetList().AddFiles({dir.WFile("agenda.txt")}), 1);
    SetSubject(*editor, u"Planning");
    AnswerFollowing();
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    ASSERT_TRUE(answerer.Asked());
    EXPECT_TRUE(m_boxes.Boxes().empty()) << (m_boxes.Boxes().empty() ? "" : CStringA(m_boxes.Boxes()[0].text).GetString());

    std::unique_ptr<CEventObj> old = Load(uid);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetStoredName(), CString(u"Review"));
    EXPECT_TRUE(old->HasEnd());
    // The split is at 18 March 14:00, so the old series ends on 17 March at 23:59. That keeps 11
    // March inside it and leaves 25 March and 1 April outside.
    EXPECT_EQ(old->GetEndDate(), COleDateTime(2030, 3, 17, 23, 59, 0)) << "23:59 of the day before";
    ASSERT_NE(old->FindException(On(3, 11, 14)), nullptr) << "the earlier moved occurrence stays with the old series";
    // The key remains the regular 14:00 slot, while the record's own start holds the 15:00 it was
    // moved to.
    EXPECT_EQ(old->FindException(On(3, 11, 14))->GetStart(), On(3, 11, 15));
    EXPECT_EQ(old->FindException(On(3, 25, 14)), nullptr);
    EXPECT_EQ(old->FindException(COleDateTime(2030, 4, 1, 14, 0, 0)), nullptr);
    EXPECT_EQ(old->GetAttachments().GetActiveCount(), 0);

    // After a split the editor's event carries the uid of the new series, which is how the test
    // finds it in the database.
    const int newUid = editor->GetEvent()->GetUid();
    ASSERT_NE(newUid, 0);
    ASSERT_NE(newUid, uid) << "the following occurrences are a series of their own";
    std::unique_ptr<CEventObj> split = Load(newUid);
    ASSERT_TRUE(split);
    EXPECT_NE(split->GetGuid(), old->GetGuid());
    EXPECT_EQ(split->GetStoredName(), CString(u"Planning"));
    EXPECT_EQ(split->GetStart(), On(3, 18, 14));
    EXPECT_EQ(split->GetEndTime(), On(3, 18, 15));
    EXPECT_EQ(split->GetStartDate(), On(3, 18, 14));
    EXPECT_FALSE(split->HasEnd());
    ASSERT_NE(split->FindException(On(3, 25, 14)), nullptr) << "the later moved occurrence goes with the new series";
    EXPECT_EQ(split->FindException(On(3, 25, 14))->GetStart(), On(3, 25, 16));
    ASSERT_NE(split->FindException(COleDateTime(2030, 4, 1, 14, 0, 0)), nullptr);
    EXPECT_TRUE(split->FindException(COleDateTime(2030, 4, 1, 14, 0, 0))->IsDeleted()) << "and stays deleted";
    EXPECT_EQ(split->GetAttachments().GetActiveCount(), 1) << "the attachment added goes with the new series";

    // The window now edits the new series.
    EXPECT_EQ(editor->GetEventPage().GetEditMode(), eventeditmode::kSeries);
    EXPECT_FALSE(editor->IsOccurrence());
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(Title(*editor), CString(u"Planning - Event Series"));
    EXPECT_GE(m_host.notices, 2) << "both series are announced";

    // A second save of the new series (its subject) keeps the occurrences it took over.
    SetSubject(*editor, u"Planning II");
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // The copy loaded earlier predates this second save, so it has to be read again.
    split = Load(newUid);
    EXPECT_EQ(split->GetStoredName(), CString(u"Planning II"));
    EXPECT_NE(split->FindException(On(3, 25, 14)), nullptr);
}

// With 4 March deleted, 11 March is the first occurrence still alive. Splitting there would leave
// an old series without any live occurrence, so the stored series itself is changed and keeps its
// uid.
TEST_F(SeriesSplit, TheFirstLiveOccurrenceMovesTheWholeSeriesInstead)
{
    CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());
    const int uid = Store(weekly);
    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_EQ(stored->DeleteOccurrence(On(3, 4, 14)), 1);
    ASSERT_EQ(manager.SaveEvent(*stored, On(3, 4, 14), TRUE, 3, 0), 0) << env.Log();
    // Loaded again so that the next change builds on the series as stored with its deletion.
    stored = Load(uid);
    // 18 March has no record yet. GetException with TRUE supplies one to change, whereas
    // FindException gives null for such a date.
    CEventInstance* later = stored->GetException(On(3, 18, 14), TRUE);
    ASSERT_NE(later, nullptr);
    later->SetName(TRUE, u"With the auditors");
    ASSERT_EQ(manager.SaveEvent(*stored, On(3, 18, 14), TRUE, 0x11, 0), 0) << env.Log();

    CEventEditWnd* editor = Open(uid, TRUE, On(3, 11, 14));
    ASSERT_NE(editor, nullptr);
    SetSubject(*editor, u"Weekly review");
    AnswerFollowing();
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    ASSERT_TRUE(answerer.Asked());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(editor->GetEvent()->GetUid(), uid) << "no new series";
    std::unique_ptr<CEventObj> moved = Load(uid);
    EXPECT_EQ(moved->GetStoredName(), CString(u"Weekly review"));
    // The start moves from 4 March to 11 March, the occurrence that was edited.
    EXPECT_EQ(moved->GetStart(), On(3, 11, 14));
    EXPECT_EQ(moved->GetStartDate(), On(3, 11, 14));
    EXPECT_FALSE(moved->HasEnd());
    EXPECT_EQ(moved->FindException(On(3, 4, 14)), nullptr) << "the deleted first occurrence lies before the start now";
    ASSERT_NE(moved->FindException(On(3, 18, 14)), nullptr) << "a later changed occurrence is kept";
    EXPECT_EQ(moved->FindException(On(3, 18, 14))->GetName(), CString(u"With the auditors"));
}

TEST_F(SeriesSplit, ASeriesChangedElsewhereIsLeftAloneAndTheEditsBecomeANewSeries)
{
    const int uid = StoreWeeklySeries();
    CEventEditWnd* editor = Open(uid, TRUE, On(3, 18, 14));
    // This copy is loaded and saved after the editor opened, so the editor still holds the series
    // as it was before the location changed.
    ASSERT_NE(editor, nullptr);
    // Another window saves the series meanwhile.
    std::unique_ptr<CEventObj> other = Load(uid);
    other->SetLocation(u"Room 2");
    ASSERT_EQ(manager.SaveEvent(*other, COleDateTime(), FALSE, 0x20, 0), 0) << env.Log();

    SetSubject(*editor, u"Planning");
    AnswerFollowing();
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    ASSERT_TRUE(answerer.Asked());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    std::unique_ptr<CEventObj> stored = Load(uid);
    EXPECT_EQ(stored->GetLocation(), CString(u"Room 2"));
    // A normal split would have ended this series on 17 March. Here it runs on past 18 March,
    // alongside the new series that starts that day.
    EXPECT_FALSE(stored->HasEnd()) << "the stored series is untouched";
    EXPECT_NE(stored->FindException(On(3, 25, 14)), nullptr);
    const int newUid = editor->GetEvent()->GetUid();
    ASSERT_NE(newUid, uid);
    std::unique_ptr<CEventObj> split = Load(newUid);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->GetStoredName(), CString(u"Planning"));
    EXPECT_EQ(split->GetStart(), On(3, 18, 14));
}

TEST_F(SeriesSplit, AFailedSplitKeepsTheEditorWithItsEdits)
{
    const int uid = StoreWeeklySeries();
    CEventEditWnd* editor = Open(uid, TRUE, On(3, 18, 14));
    ASSERT_NE(editor, nullptr);
    // The handle is taken while the window surely exists. If the save did close the editor, the
    // pointer could no longer be used, but IsWindow can still be asked about the handle.
    const HWND window = editor->GetSafeHwnd();
    // The save cannot reach the database: nothing is stored and nothing typed is lost.
    SetSubject(*editor, u"Planning");
    // Disconnected after the editor has loaded the occurrence, so that it is the save that fails
    // and not the opening.
    manager.Disconnect();
    AnswerFollowing();
    editor->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
    ASSERT_TRUE(answerer.Asked());
    ASSERT_TRUE(::IsWindow(window)) << "a failed save never closes the editor";
    EXPECT_FALSE(m_boxes.Boxes().empty()) << "the user is told";
    EXPECT_TRUE(editor->IsModified());
    // Unlike after a successful split, the editor has not switched to a new series: mode and uid
    // are those it was opened with.
    EXPECT_EQ(editor->GetEventPage().GetEditMode(), eventeditmode::kNewOccurrence);
    EXPECT_EQ(editor->GetEvent()->GetUid(), uid);
    CString subject;
    editor->GetEventPage().Subject().GetText(subject, FALSE);
    EXPECT_EQ(subject, CString(u"Planning"));
}

TEST_F(SeriesSplit, TheDeleteQuestionOfAnOccurrenceEditorReachesAsFarAsTheChoice)
{
    // Expected results for 18 March. "Following" gives the series an end and writes no deleted
    // record for that day; "occurrence" writes such a record and leaves the series without an end.
    struct Case {
        int choice;
        bool seriesLeft, occurrenceDeleted, ended;
    } cases[] = {{CConfirmActionRecurring::kChoiceOccurrence, true, true, false},
                 {CConfirmActionRecurring::kChoiceFollowing, true, false, true},
                 {CConfirmActionRecurring::kChoiceSeries, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Every case changes or deletes its series, so each one stores a fresh one.
        const int uid = StoreWeeklySeries();
        CEventEditWnd* editor = Open(uid, TRUE, On(3, 18, 14));
        ASSERT_NE(editor, nullptr);
        answerer.Answer([&](HWND dialog) {
            char16_t caption[64] = {};
            ::GetWindowTextW(dialog, caption, 64);
            EXPECT_EQ(CString(caption), CString(u"Confirm Delete"));
            // The choice value serves as an offset from the first button's id, so the buttons' ids
            // must follow the order of the choices.
            ClickDialogControl(dialog, CConfirmActionRecurring::kThis + c.choice);
            ClickDialogControl(dialog, IDOK);
        });
        editor->SendMessage(WM_COMMAND, cmd::kDeleteEditedItem);
        ASSERT_TRUE(answerer.Asked());
        std::unique_ptr<CEventObj> stored = Load(uid);
        ASSERT_TRUE(stored);
        // A deleted series can still be loaded; the deletion shows as a state flag, not as a
        // missing event.
        EXPECT_EQ(!stored->HasStateFlags(itemstate::kDeleted), c.seriesLeft);
        const CEventInstance* occurrence = stored->FindException(On(3, 18, 14));
        // Without a record for that day the pointer is null, which counts as not deleted.
        EXPECT_EQ(occurrence && occurrence->IsDeleted(), c.occurrenceDeleted);
        EXPECT_EQ(stored->HasEnd(), c.ended);
    }
}

TEST_F(SeriesSplit, SaveAsWritesTheSeriesWithItsOccurrencesOrTheOneOccurrence)
{
    const int uid = StoreWeeklySeries();
    testsupport::TempDir dir;
    CScriptedFileDialogPresenter files;
    // While these scoped objects live, file dialogs take their paths from the script and process
    // launches go to the recorder.
    CScopedFileDialogPresenter scopedFiles(files);
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Counts the places where the text occurs, moving on by one character after each find.
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };

    CEventEditWnd* series = Open(uid);
    ASSERT_NE(series, nullptr);
    files.QueuePath(dir.WFile("series.ics"));
    series->SendMessage(WM_COMMAND, cmd::kSaveAs);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].fileName, CString(u"Review"));
    EXPECT_EQ(files.Requests()[0].defaultExtension, CString(u"ics"));
    const std::string whole = read(dir.File("series.ics"));
    // One VEVENT for the series and one each for 11 and 25 March; the deleted 1 April adds none.
    EXPECT_EQ(count(whole, "BEGIN:VEVENT"), 3u) << "the series and its two moved occurrences:\n" << whole;
    EXPECT_EQ(count(whole, "RRULE:"), 1u);
    // The moved occurrences were given no subject of their own, so they are written with that of
    // the series.
    EXPECT_EQ(count(whole, "SUMMARY:Review"), 3u);

    // An occurrence editor asks which; Yes writes the occurrence as the page shows it.
    CEventEditWnd* occurrence = Open(uid, TRUE, On(3, 18, 14));
    ASSERT_NE(occurrence, nullptr);
    SetSubject(*occurrence, u"Review with guests");
    m_boxes.QueueReply(IDYES);
    files.QueuePath(dir.WFile("occurrence.ics"));
    occurrence->SendMessage(WM_COMMAND, cmd::kSaveAs);
    // A single box so far also shows that Save As of the series asked nothing.
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Do you want to save only this occurrence or the series?\nClick Yes to "
                                               u"save only this occurrence. Click No to save the series."));
    ASSERT_EQ(files.Requests().size(), 2u);
    // The proposed file name comes from the subject on the page, which has not been saved.
    EXPECT_EQ(files.Requests()[1].fileName, CString(u"Review with guests"));
    const std::string one = read(dir.File("occurrence.ics"));
    EXPECT_EQ(count(one, "BEGIN:VEVENT"), 1u) << one;
    EXPECT_EQ(count(one, "SUMMARY:Review with guests"), 1u) << one;
    // Without a recurrence rule the exported occurrence stands as a single event.
    EXPECT_EQ(count(one, "RRULE:"), 0u) << one;
    EXPECT_TRUE(occurrence->IsModified()) << "Save As stores nothing";
    EXPECT_EQ(Load(uid)->FindException(On(3, 18, 14)), nullptr);

    // Cancel in the file dialog writes nothing.
    m_boxes.QueueReply(IDNO);
    // No path is queued for this request, which stands for Cancel. The request is still recorded,
    // so the count goes from two to three.
    occurrence->SendMessage(WM_COMMAND, cmd::kSaveAs);
    EXPECT_EQ(files.Requests().size(), 3u);
}
