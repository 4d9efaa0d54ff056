// The view-mode commands of the View categories: the calendar views, the contact and note views, the
// task filters and the calendar additions, each handed to the canvas; the update handlers check the
// button of the mode the active view shows.
#include "ui/mainframe/CMainWnd.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "framework/CCmdUI.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IInfoPane.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/mainframe/MainWindowCommands.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {


// The calendar view commands in the order of their buttons, with the view kind each shows.
constexpr std::array<std::pair<UINT, int>, 6> kCalendarViews{{{cmd::kDayView, viewkind::kDays},
                                                               {cmd::kWorkWeekView, viewkind::kWorkWeek},
                                                               {cmd::kWeekView, viewkind::kFullWeek},
                                                               {cmd::kMonthView, viewkind::kMonth},
                                                               {cmd::kAgendaView, viewkind::kAgenda},
                                                               {cmd::kEventListView, viewkind::kEventList}}};
// Both the command handler and the button update look the kind up here, so a changed pair keeps
// the two in step.
constexpr std::array<std::pair<UINT, int>, 4> kContactViews{
    {{cmd::kContactCardView, viewkind::kContactCards}, {cmd::kContactSimpleView, viewkind::kContactSimple}, {cmd::kContactPhoneView, viewkind::kContactPhone},
     {cmd::kContactListView, viewkind::kContactList}}};
// Note commands: the view kind and the note table's display mode that checks the button.
struct NoteView {
    UINT command;
    int kind;
    int displayMode;
};
// The display modes do not follow the row order: snippets are 1, the simple list 0 and the
// detailed list 2, matching what GetNoteDisplayMode of the canvas view answers.
constexpr std::array<NoteView, 3> kNoteViews{
    {{cmd::kNoteSnippetView, viewkind::kNoteSnippets, 1}, {cmd::kNoteSimpleView, viewkind::kNoteSimpleList, 0}, {cmd::kNoteDetailedView, viewkind::kNoteDetailedList, 2}}};

// Searches the table from the start and gives the kind of the first entry with this command, or 0
// for a command that is not listed.
template <typename Table>
int KindOfCommand(const Table& table, UINT command)
{
    for (const auto& entry : table)
        if (entry.first == command)
            return entry.second;
    return 0;
}

} // namespace

int mainwnd::StoredDayViewCount()
{
    return uisettings::DayViewDays();
}

// The two week views keep separate sections below a common one. A kind outside the calendar gives
// an empty string, so a caller that may hold another kind has to test for it.
CString mainwnd::ViewProfileSection(int kind)
{
    switch (kind) {
    case viewkind::kDays:
        return u"Calendar\\Day";
    case viewkind::kWorkWeek:
        return u"Calendar\\Week\\Work";
    case viewkind::kFullWeek:
        return u"Calendar\\Week\\Full";
    case viewkind::kMonth:
        return u"Calendar\\Month";
    case viewkind::kEventList:
        return u"Calendar\\List";
    case viewkind::kAgenda:
        return u"Calendar\\Agenda";
    default:
        return CString();
    }
}

// Only 0 counts as success; every other code, S_FALSE included, is logged and then closes the
// session. The entry is written before the session goes, and callers pass their own file and line
// so that it names the failing call.
void CMainWnd::EndSessionOnCanvasFailure(HRESULT code, const char* sourceFile, int line)
{
    if (code == 0)
        return;
    GetAppLog()->LogError(code, CString(), CString(), 3, sourceFile, line, TRUE, TRUE);
    m_host.CloseSessionOnError(code);
}

// Runs one canvas call per command and checks the result once at the end. The switch does not read
// kCalendarViews, so a new calendar view needs a case here as well as a table entry for its
// button.
void CMainWnd::OnCalendarView(UINT id)
{
    if (!m_canvas)
        return;
    HRESULT hr = 0;
    switch (id) {
    case cmd::kDayView:
        // Only the day view resets the search mode, before the view changes. A canvas may have no
        // info pane and return null.
        if (IInfoPane* info = m_canvas->GetInfoPane())
            info->SetSearchMode(0);
        hr = m_canvas->ShowDayView(mainwnd::StoredDayViewCount());
        break;
    case cmd::kWorkWeekView:
        hr = m_canvas->ShowWorkWeekView();
        break;
    case cmd::kWeekView:
        hr = m_canvas->ShowFullWeekView();
        break;
    case cmd::kMonthView:
        hr = m_canvas->ShowMonthView();
        break;
    case cmd::kAgendaView:
        hr = m_canvas->ShowAgendaView();
        break;
    // The event list also catches any id that has no case above.
    default:
        hr = m_canvas->ShowEventListView();
        break;
    }
    EndSessionOnCanvasFailure(hr, __FILE__, __LINE__);
}

// Without a view the kind is 0. The buttons work only while a calendar view is shown, so this
// switches between calendar views; with the full week shown, only the kWeekView button is checked.
void CMainWnd::OnUpdateCalendarView(CCmdUI* ui)
{
    const ICanvasView* view = GetActiveView();
    const int kind = view ? view->GetViewKind() : 0;
    const bool calendar = mainwnd::IsCalendarViewKind(kind);
    ui->Enable(calendar);
    ui->SetCheck(calendar && KindOfCommand(kCalendarViews, ui->m_nID) == kind);
}

// Answers TRUE even when there is no canvas to act on, so the result says nothing about success.
BOOL CMainWnd::OnContactView(UINT id)
{
    if (m_canvas)
        EndSessionOnCanvasFailure(m_canvas->SetContactViewKind(KindOfCommand(kContactViews, id)), __FILE__, __LINE__);
    return TRUE;
}

// Enabled for any active view, not just a contact one; the check mark alone depends on the kind.
void CMainWnd::OnUpdateContactView(CCmdUI* ui)
{
    const ICanvasView* view = GetActiveView();
    ui->Enable(view != nullptr);
    ui->SetCheck(view && view->GetViewKind() == KindOfCommand(kContactViews, ui->m_nID));
}

BOOL CMainWnd::OnNoteView(UINT id)
{
    // Each command stands once in the table, so at most one entry acts; an unlisted id changes
    // nothing.
    for (const NoteView& note : kNoteViews)
        if (note.command == id && m_canvas)
            EndSessionOnCanvasFailure(m_canvas->SetNoteViewKind(note.kind), __FILE__, __LINE__);
    return TRUE;
}

void CMainWnd::OnUpdateNoteView(CCmdUI* ui)
{
    const ICanvasView* view = GetActiveView();
    // The table's modes are 0 to 2, so -1 leaves every button unchecked.
    const int mode = view ? view->GetNoteDisplayMode() : -1;
    ui->Enable(view != nullptr);
    bool checked = false;
    for (const NoteView& note : kNoteViews)
        checked = checked || (note.command == ui->m_nID && note.displayMode == mode);
    ui->SetCheck(checked);
}

// The filter is the distance from kAllTasks, so the filter commands must keep consecutive ids in
// filter order: kAllTasks + 2 sets filter 2.
void CMainWnd::OnTaskFilter(UINT id)
{
    if (m_canvas)
        EndSessionOnCanvasFailure(m_canvas->SetTaskFilter(int(id - cmd::kAllTasks)), __FILE__, __LINE__);
}

void CMainWnd::OnUpdateTaskFilter(CCmdUI* ui)
{
    const ICanvasView* view = GetActiveView();
    // Views other than the task view have no filter; -1 then fails the range test below, which
    // disables the button and clears its check.
    const int filter = view && view->GetViewKind() == viewkind::kTasks ? view->GetTaskFilter() : -1;
    const bool shown = filter >= 0 && filter <= 5;
    ui->Enable(shown);
    // The reverse of the subtraction in OnTaskFilter: with filter 3 active, only the command
    // kAllTasks + 3 is checked.
    ui->SetCheck(shown && int(ui->m_nID - cmd::kAllTasks) == filter);
}

void CMainWnd::OnUpdateDeletedItemsList(CCmdUI* ui)
{
    const bool active = GetActiveView() != nullptr;
    ui->Enable(active);
    ui->SetCheck(active);
}

// Internet Calendar, Subscribe to Internet Calendar and Add Holidays: the navigation pane's, only
// while a calendar view is shown.
void CMainWnd::OnUpdateCalendarAddition(CCmdUI* ui)
{
    const ICanvasView* view = GetActiveView();
    ui->Enable(view && mainwnd::IsCalendarViewKind(view->GetViewKind()));
}
