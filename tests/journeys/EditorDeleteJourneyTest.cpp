// Deleting from an item's editor in the real program (its own start-up on a fresh account and
// database, display-less): a daily stand-up handed over as a calendar file, today's occurrence dragged
// from 09:00 to 11:00 in the week view; in the agenda that moved occurrence opened with Enter, Delete
// pressed on the editor's ribbon and "Delete this occurrence." answered: the occurrence is gone from the
// database and from the agenda, which still shows the rest of the series; then a single event deleted
// from its editor ("Yes"), and the agenda still shows what is left. Cancel in the occurrence editor's
// question keeps the series and the occurrence and leaves the editor open.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"
#include "journeys/ShownItems.h"

#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/framework/DialogAnswerer.h"
#include "support/items/EventTestSupport.h"
#include "ui/editors/database/EventEditorSession.h"
#include "ui/calendar/CAgendaViewWnd.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/EditorCommands.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainRibbonStatusBar.h"
#include "ui/mainframe/CMainWnd.h"

#include <gtest/gtest.h>

namespace editordelete {

using journey::At;
using journey::Day;
using journey::ICalStamp;
using journey::JourneyProgram;

constexpr UINT kWeek = cmd::kWeekView, kAgenda = cmd::kAgendaView;
constexpr int kImportICalendar = 2;

// A daily stand-up of five from yesterday at 09:00, and a lunch today.
std::string CalendarFile()
{
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane journeys//EN\r\n";
    ics += "BEGIN:VEVENT\r\nUID:standup-6\r\nDTSTART:" + ICalStamp(At(-1, 9), true) + "\r\nDTEND:" +
           ICalStamp(At(-1, 9, 15), true) + "\r\nRRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VEVENT\r\nUID:lunch-6\r\nDTSTART:" + ICalStamp(At(0, 13), true) + "\r\nDTEND:" +
           ICalStamp(At(0, 14), true) + "\r\nSUMMARY:Lunch\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    return ics;
}

CAgendaTable* AgendaTable(CMainWnd& window)
{
    auto* agenda = window.GetActiveView() ? dynamic_cast<CAgendaViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
    return agenda ? &agenda->Table() : nullptr;
}

CEventEditWnd* OnlyEventEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.size() == 1 ? dynamic_cast<CEventEditWnd*>(editors[0]) : nullptr;
}

// The agenda's row of the caption at the time clicked, Enter: its editor.
CEventEditWnd* OpenFromAgenda(JourneyProgram& program, CMainWnd& window, const CString& caption, const COleDateTime& at)
{
    CAgendaTable* table = AgendaTable(window);
    if (!table)
        return nullptr;
    const int row = journey::FindDrawnItem(*table, caption, at);
    EXPECT_GE(row, 0) << CStringA(caption).GetString() << " in the agenda";
    if (row < 0)
        return nullptr;
    RECT rect{};
    table->GetVisualItemRect(table->GetVisualItem(row), rect);
    program.Click(JourneyProgram::ToScreen(*table, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
    program.Chord(0, VK_RETURN);
    CEventEditWnd* editor = OnlyEventEditor();
    if (editor) {
        ::SetForegroundWindow(editor->GetSafeHwnd());
        program.Pump();
    }
    return editor;
}

std::unique_ptr<CEventObj> StoredSeries(JourneyProgram& program, const CString& name)
{
    CItemObjMan& items = program.app.GetItemManager();
    const int uid = int(dbtest::QueryInt(items.GetDbManager().GetConnection(),
                                         "SELECT UID FROM EVENTS WHERE SZ_NAME = '" + std::string(CStringA(name)) + "'"));
    CNewObjContainer holder(itemkind::kEvent);
    holder.GetObj()->SetUid(uid);
    holder.GetObj()->SetCurrentUser(items.GetDbManager().GetSessionUserName());
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    if (uid == 0 || items.GetItemForEdit(holder, load) != 0)
        return nullptr;
    return std::unique_ptr<CEventObj>(static_cast<CEventObj*>(holder.Detach()));
}


// The status bar's count as the view's table holds it.
CString StatusCount(CMainWnd& window)
{
    CMFCRibbonBaseElement* pane = window.GetStatusBar().FindElement(cmd::kStatusItems);
    return pane ? pane->GetText() : CString();
}

struct Started {
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped{boxes};
    std::unique_ptr<JourneyProgram> program;
    CMainWnd* window = nullptr;

    // The program with the calendar file handed over and today's stand-up dragged to 11:00.
    void Start()
    {
        WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
        SetWorkerCompletionPause(0);
        const std::string file = home.Dir().Path() + "/plans.ics";
        testsupport::WriteFileBytes(file, CalendarFile());
        program = std::make_unique<JourneyProgram>();
        ASSERT_TRUE(program->started);
        window = program->OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
        program->Pump();
        window->ImportFile(kImportICalendar, CString(file.c_str()));
        program->Pump();
        ASSERT_TRUE(program->ClickRibbon(*window, kWeek));
        CMultiDayTable* week = journey::ShownDaysTable(*window);
        ASSERT_TRUE(week);
        const int standup = journey::FindDrawnItem(*week, u"Standup", At(0, 9));
        ASSERT_GE(standup, 0);
        CDialogAnswerer answerer; // the occurrence alone, if the drag asks
        answerer.Answer([](HWND dialog) { eventeditortest::ClickDialogControl(dialog, IDOK); });
        journey::DragItemLater(*program, *week, standup, 2);
        ASSERT_GE(journey::FindDrawnItem(*week, u"Standup", At(0, 11)), 0) << "moved to 11:00";
        ASSERT_TRUE(program->ClickRibbon(*window, kAgenda));
    }
    ~Started()
    {
        program.reset();
        SetWorkerCompletionPause(2000);
    }
};


TEST(EditorDeleteJourney, AMovedOccurrenceIsDeletedFromItsEditorAndTheAgendaShowsTheRest)
{
    Started run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    JourneyProgram& program = *run.program;
    CMainWnd& window = *run.window;
    CEventEditWnd* editor = OpenFromAgenda(program, window, u"Standup", At(0, 11));
    ASSERT_TRUE(editor) << "Enter opens the moved occurrence";
    EXPECT_EQ(editor->GetInstanceDate(), At(0, 9)) << "the occurrence of 09:00, moved";
    EXPECT_EQ(editor->GetEventPage().GetEditMode(), eventeditmode::kStoredOccurrence);
    const HWND editorWindow = editor->GetSafeHwnd();

    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) {
        eventeditortest::ClickDialogControl(dialog, CConfirmActionRecurring::kThis);
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kDeleteEditedItem));
    program.Pump();
    EXPECT_TRUE(answerer.Asked()) << "how far the delete reaches";
    EXPECT_FALSE(::IsWindow(editorWindow)) << "the editor closes";

    std::unique_ptr<CEventObj> series = StoredSeries(program, u"Standup");
    ASSERT_TRUE(series);
    const CEventInstance* today = series->FindException(At(0, 9));
    EXPECT_TRUE(today && today->IsDeleted()) << "today's occurrence is deleted";
    EXPECT_EQ(series->FindException(At(1, 9)), nullptr) << "the rest of the series stays";
    EXPECT_FALSE(series->HasStateFlags(itemstate::kDeleted));

    // The agenda, left where it was, shows the rest and not the deleted occurrence.
    CAgendaTable* agenda = AgendaTable(window);
    ASSERT_TRUE(agenda);
    EXPECT_LT(journey::FindDrawnItem(*agenda, u"Standup", At(0, 11)), 0);
    EXPECT_TRUE(journey::Shows(*agenda, u"Standup", "editor-delete-occurrence-agenda"));
    EXPECT_TRUE(journey::Shows(*agenda, u"Lunch", "editor-delete-occurrence-agenda"));
    EXPECT_NE(StatusCount(window), CString(u"0 items"));
}

TEST(EditorDeleteJourney, AnEventDeletedFromItsEditorLeavesTheAgendaShowingTheRest)
{
    Started run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    JourneyProgram& program = *run.program;
    CMainWnd& window = *run.window;
    CEventEditWnd* editor = OpenFromAgenda(program, window, u"Lunch", At(0, 13));
    ASSERT_TRUE(editor);
    const HWND editorWindow = editor->GetSafeHwnd();
    run.boxes.QueueReply(IDYES); // "Are you sure you want to delete the 'Lunch' item?"
    ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kDeleteEditedItem));
    program.Pump();
    EXPECT_FALSE(::IsWindow(editorWindow));

    CAgendaTable* agenda = AgendaTable(window);
    ASSERT_TRUE(agenda);
    EXPECT_FALSE(journey::Shows(*agenda, u"Lunch", "editor-delete-event-agenda"));
    EXPECT_TRUE(journey::Shows(*agenda, u"Standup", "editor-delete-event-agenda"));
    EXPECT_NE(StatusCount(window), CString(u"0 items"));
}

TEST(EditorDeleteJourney, CancelInTheOccurrenceQuestionKeepsEverythingAndTheEditorOpen)
{
    Started run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    JourneyProgram& program = *run.program;
    CMainWnd& window = *run.window;
    for (const UINT answer : {UINT(IDCANCEL), UINT(0)}) {
        SCOPED_TRACE(answer == IDCANCEL ? "Cancel" : "the close box");
        CEventEditWnd* editor = OpenFromAgenda(program, window, u"Standup", At(1, 9));
        ASSERT_TRUE(editor);
        CDialogAnswerer answerer;
        answerer.Answer([answer](HWND dialog) {
            eventeditortest::ClickDialogControl(dialog, CConfirmActionRecurring::kAll);
            if (answer == IDCANCEL)
                eventeditortest::ClickDialogControl(dialog, IDCANCEL);
            else
                ::SendMessageW(dialog, WM_CLOSE, 0, 0);
        });
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kDeleteEditedItem));
        program.Pump();
        EXPECT_TRUE(answerer.Asked());
        ASSERT_EQ(OnlyEventEditor(), editor) << "the editor stays open";
        std::unique_ptr<CEventObj> series = StoredSeries(program, u"Standup");
        ASSERT_TRUE(series);
        EXPECT_FALSE(series->HasStateFlags(itemstate::kDeleted));
        const CEventInstance* tomorrow = series->FindException(At(1, 9));
        EXPECT_FALSE(tomorrow && tomorrow->IsDeleted());
        editor->SendMessage(WM_CLOSE);
        program.Pump();
        ::SetForegroundWindow(window.GetSafeHwnd());
    }
}

} // namespace editordelete
