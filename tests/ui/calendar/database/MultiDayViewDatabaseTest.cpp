// The day and week views as the program shows them: the canvas given the calendar library's maker
// over a real item manager session. The week view reads the stored events of its week into the band
// and the grid, a period step reads the next week, and a time-scale change whose reload fails leaves
// the stored scale as it was.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "db/StatementHook.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CBaseColumnField.h"
#include "items/CEventObj.h"
#include "items/FieldIds.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "itemman/CEditActionSlot.h"
#include "items/views/CCalendarVisualItem.h"
#include "framework/OleDragDrop.h"
#include "platform/window/DataObject.h"
#include "platform/window/ScrollBars.h"
#include "ui/tables/CDragInfo.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/ScopedCoreOptions.h"
#include "support/draw/DrawTestSupport.h"
#include "support/db/FaultLoop.h"
#include "support/db/PrivateServer.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CCalendarViewMaker.h"
#include "ui/calendar/CalendarFolderChecks.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "items/CItemChangeRecord.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/CViewCommandHost.h"
#include "core/log/CGlobalOptionsData.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemClipboardData.h"
#include "itemman/CEditStepRecorder.h"
#include "items/ItemOperationChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace itemmantest;
using namespace sessiontest;

namespace multidaydbtest {

// Fixture for the tests below: a test item manager session, a host window, and a canvas that gets
// its calendar view from the maker. Tests store items through Save or SaveHeld, show a week, drive
// the table with window messages or its drag methods, and then check what the view drew and what
// the undo list holds. The view does not follow the store by itself in these tests, so a reload
// stands between a change and the check of what is drawn.
class WeekViewProgram : public ::testing::Test {
protected:
    // Builds the window chain in order: connection, canvas, then the calendar section, which needs
    // both. A fatal failure here makes gtest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 900, 600, TRUE);
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    }
    // Runs while the canvas and the session are both still alive, so the canvas hears that the
    // connection is gone before either member is destroyed.
    void TearDown() override { m_canvas.OnConnectionChanged(FALSE, 9); }

    // The active view when it is the day and week view. Gives null both when no section manager
    // exists and when the cast finds some other view class, so callers assert on the result before
    // they use it.
    CMultiDayViewWnd* DayView()
    {
        CBaseSectionManager* manager = m_canvas.GetSectionManager();
        return manager ? dynamic_cast<CMultiDayViewWnd*>(manager->GetActiveView()) : nullptr;
    }
    // Stores an event for the user DBA in the default event folder. The end is exclusive for
    // all-day events: 1 to 4 February covers the 1st, 2nd and 3rd. With daily set, the event
    // repeats daily from its start. The ASSERTs leave only this helper, so a failed save marks the
    // test as failed but lets its body go on.
    void Save(const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end,
              bool daily = false)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        // UTC is given for both the start and the end, together with its name, so the times
        // written by a test are the times it later expects back.
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        if (daily)
            eventtest::SetDaily(event, start);
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    // Counts drawn pieces, not stored events. An event over midnight gives two, a daily series
    // gives one per shown day, and a ghost with the same caption would count as well.
    int CountNamed(CMultiDayTable& table, const char16_t* name)
    {
        int count = 0;
        for (int i = 0; i < table.GetVisualItemCount(); ++i)
            count += static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i))->m_caption == CString(name);
        return count;
    }

    // The drawn item of the name (starting on the day, when one is given).
    const CCalendarVisualItem* FindNamed(CMultiDayTable& table, const char16_t* name, int* index = nullptr,
                                         const COleDateTime& day = COleDateTime())
    {
        for (int i = 0; i < table.GetVisualItemCount(); ++i) {
            const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
            // A day of 0.0, the default argument, matches any day. Otherwise the dates alone are
            // compared, so the time of day given is ignored and the first match in drawing order
            // wins. The index is written on a match and left alone when nothing is found.
            if (item->m_caption == CString(name) &&
                (double(day) == 0.0 || GetDatePart(item->m_begin) == GetDatePart(day))) {
                if (index)
                    *index = i;
                return item;
            }
        }
        return nullptr;
    }
    // The ghost among the drawn items (item id 0), or null.
    static const CCalendarVisualItem* FindGhost(CMultiDayTable& table)
    {
        for (int i = 0; i < table.GetVisualItemCount(); ++i)
            if (table.GetVisualItem(i)->m_uid == 0)
                return static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        return nullptr;
    }
    // Unpacks the packed centre into a point. The casts to short keep the sign: a coordinate of -5
    // is packed as 65531 and comes back as -5, where LOWORD alone would give a point far to the
    // right.
    static CPoint CellPoint(CMultiDayTable& table, int cell)
    {
        const LPARAM centre = CellCentre(table, cell);
        return CPoint(short(LOWORD(centre)), short(HIWORD(centre)));
    }
    // The middle of the cell in the form mouse messages carry it, x in the low word and y in the
    // high word. The rectangle is that of the present scroll position, so the value has to be
    // taken again after the grid has scrolled.
    static LPARAM CellCentre(CMultiDayTable& table, int cell)
    {
        RECT rect;
        table.GetCellRect(cell, rect, 0);
        return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // Presses the start or end edge of the named item on the day, drags it over the cell and lets go,
    // then reads the week again.
    void DragEdge(CMultiDayViewWnd& week, const char16_t* name, const COleDateTime& day, bool endEdge, int toCell)
    {
        // The whole gesture runs through real mouse messages. SendMessage returns once the table
        // has handled each of them, so the state can be checked between press, move and release.
        CMultiDayTable& table = week.Table();
        int index = -1;
        ASSERT_TRUE(FindNamed(table, name, &index, day)) << m_env.Log();
        RECT rect;
        table.GetItemRect(index, rect);
        // Five pixels inside the top or bottom border is where the edge is grabbed, and 30 pixels
        // from the left keeps clear of the side. A press in the middle of the item, as in
        // ClickNamed, selects it.
        const CPoint press(rect.left + 30, endEdge ? rect.bottom - 5 : rect.top + 5);
        int hit = -1;
        // Checked before the button goes down, so a wrong press point is reported as such and not
        // as a drag that failed to start.
        ASSERT_EQ(table.HitTest(press, &hit), endEdge ? calhit::kBottomEdge : calhit::kTopEdge);
        ::SendMessageW(table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
        ::SendMessageW(table.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, CellCentre(table, toCell));
        EXPECT_TRUE(table.IsEdgeDragging());
        int ghosts = 0;
        for (int i = 0; i < table.GetVisualItemCount(); ++i)
            ghosts += table.GetVisualItem(i)->m_uid == 0;
        EXPECT_EQ(ghosts, 1) << "the event shows at its new times while the button is held";
        ::SendMessageW(table.m_hWnd, WM_LBUTTONUP, 0, CellCentre(table, toCell));
        // The release ends the drag and saves the new times. The reload that follows replaces the
        // drawn items with what was stored, so later checks do not see leftovers of the drag.
        EXPECT_FALSE(table.IsEdgeDragging());
        ASSERT_EQ(week.ReloadShownFolders(FALSE), 0) << m_env.Log();
    }
    // The named item on the day runs from begin to end (stored times come back to the second).
    void ExpectTimes(CMultiDayTable& table, const char16_t* name, const COleDateTime& begin, const COleDateTime& end)
    {
        // Looks the item up by the day of the expected begin. An item that moved to another day is
        // therefore reported as not found, and with two of the same name on that day the first one
        // drawn is compared.
        const CCalendarVisualItem* item = FindNamed(table, name, nullptr, begin);
        ASSERT_TRUE(item) << m_env.Log();
        // The times are day numbers held as doubles, so 1.0 / 86400 is one second. Exact equality
        // could fail on the rounding of a stored time.
        EXPECT_LT(std::fabs(double(item->m_begin - begin)), 1.0 / 86400) << double(item->m_begin);
        EXPECT_LT(std::fabs(double(item->m_end - end)), 1.0 / 86400) << double(item->m_end);
    }
    // The week of 2027-02-01 at 30-minute rows from 08:00; the cell of Tuesday at the time.
    CMultiDayViewWnd* ShowTuesdayWeek()
    {
        // Shows the week and gives null at the first step that fails, so a caller needs one
        // ASSERT_TRUE. The scale is set on the table and not through the view's SetTimeScale, and
        // the reload after it lays the events out at that scale.
        if (m_canvas.ShowFullWeekView() != 0)
            return nullptr;
        CMultiDayViewWnd* week = DayView();
        if (week == nullptr)
            return nullptr;
        const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);
        week->ShowDate(showdatereason::kChosenDate, tuesday, tuesday);
        week->Table().SetScale(30, FALSE);
        if (week->ReloadShownFolders(FALSE) != 0)
            return nullptr;
        // Row 0 is the all-day cell and row 1 is midnight, so 08:00 is row 1 + 8 * 2 = 17.
        // Starting there brings the morning and midday hours used by the tests into view, where
        // mouse points can reach them.
        week->Table().SetTopRow(1 + 8 * 2);
        return week;
    }
    // Clicks the named item on the day, presses F2 and types the name over the one shown, ending with
    // the key; false when the editor did not open.
    bool RenameInPlace(CMultiDayTable& table, const char16_t* name, const COleDateTime& day, const char16_t* typed,
                       UINT key)
    {
        // The name serves twice: it finds the item and it must be the text the editor opens with.
        // False means that the item was not drawn or F2 opened no editor. Whether the new name was
        // saved is left for the caller to check.
        int index = -1;
        if (!FindNamed(table, name, &index, day))
            return false;
        RECT rect;
        table.GetItemRect(index, rect);
        // The vertical middle keeps the click away from the edges, where a press would begin
        // changing the event's times. The click selects the item, and F2 then acts on the
        // selection.
        const LPARAM middle = MAKELPARAM(rect.left + 30, (rect.top + rect.bottom) / 2);
        ::SendMessageW(table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        ::SendMessageW(table.m_hWnd, WM_LBUTTONUP, 0, middle);
        ::SendMessageW(table.m_hWnd, WM_KEYDOWN, VK_F2, 0);
        const HWND editor = table.GetInplaceEditor();
        if (!editor)
            return false;
        // Room for 63 characters and the terminator. A longer name would be cut by GetWindowTextW
        // and fail the comparison below.
        char16_t shown[64] = {};
        ::GetWindowTextW(editor, shown, 64);
        EXPECT_EQ(CString(shown), CString(name)) << "the editor holds the name";
        ::SetWindowTextW(editor, typed);
        ::SendMessageW(editor, WM_KEYDOWN, key, 0);
        // Enter and Escape both have to close the editor. They differ in whether the typed name is
        // saved.
        EXPECT_FALSE(table.GetInplaceEditor());
        return true;
    }
    // Renames the stored event as another user's program would, behind the view's back.
    void RenameBehindTheView(int uid, const char16_t* name)
    {
        // Loads a copy of its own and saves it, without a reload of the view. The view goes on
        // showing the old name and holding what it read earlier, which is the state a later rename
        // in place must notice.
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        ASSERT_EQ(m_session.item.GetItemForEdit(holder, load), 0) << m_env.Log();
        holder.GetObj()->SetName(name);
        ASSERT_EQ(m_session.item.SaveItem(holder, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    // Drags the named item on the day to the cell through the table's drop side (Ctrl copies) and
    // drops it there, then reads the week again (a ghost shows while it is over another cell). The
    // drop's answer.
    BOOL DragItem(CMultiDayViewWnd& week, const char16_t* name, const COleDateTime& day, int toCell, DWORD keys,
                  int ghostsExpected = 1)
    {
        // Plays both sides of a drag without the system's modal drag loop: the table starts it as
        // the source, then OnDragEnter and OnDrop are called on the same table as the target. The
        // click before it makes the named item the selected one.
        CMultiDayTable& table = week.Table();
        int index = -1;
        if (!FindNamed(table, name, &index, day))
            return FALSE;
        RECT rect;
        table.GetItemRect(index, rect);
        const LPARAM middle = MAKELPARAM(rect.left + 30, (rect.top + rect.bottom) / 2);
        ::SendMessageW(table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        ::SendMessageW(table.m_hWnd, WM_LBUTTONUP, 0, middle);
        if (!table.StartDrag(dragkind::kMouse))
            return FALSE;
        std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
        if (!source)
            return FALSE;
        // Attach with FALSE leaves the data object to its source. The source is declared first and
        // so is destroyed after the data that refers to it.
        COleDataObject data;
        data.Attach(source->GetDataObject(), FALSE);
        const LPARAM target = CellCentre(table, toCell);
        const CPoint point(short(LOWORD(target)), short(HIWORD(target)));
        // The drag keys decide the expected answer: a copy with Ctrl, otherwise a move. The same
        // effect is then passed to OnDrop, as a drop target would do.
        const DROPEFFECT effect = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        EXPECT_EQ(table.OnDragEnter(&data, keys, point), effect);
        int ghosts = 0;
        for (int i = 0; i < table.GetVisualItemCount(); ++i)
            ghosts += table.GetVisualItem(i)->m_uid == 0;
        // A ghost is a drawn item with uid 0. The caller passes 0 when the target is the cell the
        // item already starts on, since nothing would move.
        EXPECT_EQ(ghosts, ghostsExpected) << "the item shows where it would land";
        // A refused drop ends the drag with EndDrag, an accepted one with FinishDrop. Either way
        // no drag may remain current, or the next drag in the test would find it.
        const BOOL dropped = table.OnDrop(&data, effect, DROPEFFECT_COPY | DROPEFFECT_MOVE, point);
        if (dropped)
            table.FinishDrop(effect);
        else
            table.EndDrag();
        EXPECT_EQ(CDragInfo::GetCurrent(), nullptr);
        EXPECT_EQ(week.ReloadShownFolders(FALSE), 0) << m_env.Log();
        return dropped;
    }
    // Clicks the named item on the day (Ctrl adds it to the selection).
    void ClickNamed(CMultiDayTable& table, const char16_t* name, const COleDateTime& day, UINT keys = 0)
    {
        // Pressing in the middle of the item selects it. With MK_CONTROL the earlier selection
        // stays, so two calls, the second with Ctrl, leave two items selected. The key state goes
        // into both messages because the table may read it on the press or on the release.
        int index = -1;
        ASSERT_TRUE(FindNamed(table, name, &index, day)) << m_env.Log();
        RECT rect;
        table.GetItemRect(index, rect);
        const LPARAM middle = MAKELPARAM(rect.left + 30, (rect.top + rect.bottom) / 2);
        ::SendMessageW(table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, middle);
        ::SendMessageW(table.m_hWnd, WM_LBUTTONUP, keys, middle);
    }
    // Only the cell is selected, no item.
    static void SelectCell(CMultiDayTable& table, int cell)
    {
        // Takes the selected and focused flags from the items first. Otherwise an item clicked
        // earlier would still be selected when the cell is meant to be the target of a paste or of
        // typed text.
        table.ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, FALSE);
        table.SetSelectedCells(cell, cell);
    }
    // The clipboard's item block, and a clipboard that holds only the bytes given.
    static std::vector<BYTE> ClipboardBlock()
    {
        // An empty result stands for a clipboard that could not be opened and for one without the
        // item format alike. The bytes are copied out, because the memory belongs to the clipboard
        // and must not be used after it is closed. GlobalSize gives the size of the allocation,
        // which may be larger than the size asked for.
        std::vector<BYTE> bytes;
        if (!OpenClipboard(nullptr))
            return bytes;
        if (HGLOBAL memory = GetClipboardData(CBaseTable::ItemClipboardFormat())) {
            if (const auto* from = static_cast<const BYTE*>(GlobalLock(memory)))
                bytes.assign(from, from + GlobalSize(memory));
            GlobalUnlock(memory);
        }
        CloseClipboard();
        return bytes;
    }
    static void SetClipboardBlock(const std::vector<BYTE>& bytes)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        // Emptying drops all other formats too, so a paste finds this block or nothing.
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        // From a successful call on, the system owns the memory, and so it is not freed here.
        SetClipboardData(CBaseTable::ItemClipboardFormat(), memory);
        CloseClipboard();
    }
    // Loads the stored item of the uid.
    std::unique_ptr<CNewObjContainer> Load(int kind, int uid)
    {
        // Reads the item from the database and not from the view, so a check on it shows what was
        // saved even when the item is outside the shown week. The caller owns the holder, and
        // references into its object last only as long as the holder does.
        auto holder = std::make_unique<CNewObjContainer>(kind);
        holder->GetObj()->SetUid(uid);
        holder->GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder->GetObj(), 0);
        EXPECT_EQ(m_session.item.GetItemForEdit(*holder, load), 0) << m_env.Log();
        return holder;
    }
    // Stores a task or a note for the user DBA in the default folder of its kind and returns the
    // uid the object has after the save. Anything that is not a task is taken as a note, so no
    // other kind may be passed.
    int SaveHeld(CBaseObj& item)
    {
        item.SetCurrentUser(u"DBA");
        item.SetUserOwner(u"DBA");
        item.AddUser(u"DBA");
        item.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(item.GetKind()));
        // The change mask names the reminder, so that a reminder set on the task before the call
        // goes into the store with it.
        const HRESULT hr = item.AsTask() ? m_session.item.SaveTask(*item.AsTask(), 0, changemask::kChangeReminder)
                                         : m_session.item.SaveNote(*item.AsNote(), 0, 0);
        EXPECT_EQ(hr, 0) << m_env.Log();
        return item.GetUid();
    }
    // Takes back the last step in the store and drops the list of changed items. The view is not
    // told, so callers reload it before they check what is drawn.
    bool Undo()
    {
        CItemRefreshList changed;
        return m_session.item.UndoLastAction(TRUE, changed) == 0;
    }

    // Cells are numbered down a day and then on to the next one, and each day begins with its
    // all-day cell. Tuesday's 10:00 is thus one day's rows + 1 + 20, and adding two more days'
    // rows gives Thursday 10:00. The factor 2 holds at 30-minute rows only, and minutes are
    // rounded down to the half hour.
    static int TuesdayCell(CMultiDayTable& table, int hour, int minute)
    {
        return table.GetRowsPerDay() + 1 + hour * 2 + minute / 30;
    }

    // The members are built in this order and destroyed in reverse. The options are in force
    // before the session starts, and the canvas goes before the maker, the host window and the
    // session it was given.
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0; // Monday
        // The mask counts its days differently from the field above: 0x3E has bits 1 to 5 set, so
        // Monday is bit 1 here, while the first day of the week has Monday as 0.
        o.workDays = 0x3E;    // Monday to Friday
    }};
    SessionEnvironment m_env;
    // The open database session. Its item manager is shared by the tests and the canvas, so a save
    // made by a test and one made by the view end up in the same store.
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 900, 600};
    CCalendarViewMaker m_maker;
    // Gets the addresses of the item manager and the maker, so both must outlive it. Being
    // declared last it is destroyed first.
    CCanvasWnd m_canvas{&m_session.item, &m_maker};
};

// Checks which events the week shows and how many pieces each is drawn in, then steps to the next
// week and back down to a three-day view. The three events cover a multi-day band item, one that
// crosses midnight and one that lies outside the first week.
TEST_F(WeekViewProgram, TheWeekViewReadsItsWeekIntoTheBandAndTheGrid)
{
    Save(u"Design sprint", TRUE, COleDateTime(2027, 2, 1, 0, 0, 0), COleDateTime(2027, 2, 4, 0, 0, 0));
    Save(u"Night train", FALSE, COleDateTime(2027, 2, 5, 22, 0, 0), COleDateTime(2027, 2, 6, 2, 0, 0));
    Save(u"Next week", FALSE, COleDateTime(2027, 2, 9, 9, 0, 0), COleDateTime(2027, 2, 9, 10, 0, 0));
    ASSERT_EQ(m_canvas.ShowFullWeekView(), 0) << m_env.Log();
    CMultiDayViewWnd* week = DayView();
    ASSERT_TRUE(week) << "the maker's day view, not a plain one";
    EXPECT_TRUE(week->IsFullWeek());
    // Wednesday the 3rd is asked for, and the full week around it begins on Monday the 1st because
    // of the first-day option.
    week->ShowDate(showdatereason::kChosenDate, COleDateTime(2027, 2, 3, 0, 0, 0), COleDateTime(2027, 2, 3, 0, 0, 0));
    CMultiDayTable& table = week->Table();
    EXPECT_EQ(table.GetFirstShownDate(), COleDateTime(2027, 2, 1, 0, 0, 0));
    EXPECT_EQ(CountNamed(table, u"Design sprint"), 1) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Night train"), 2) << "a piece on Friday and one on Saturday";
    EXPECT_EQ(CountNamed(table, u"Next week"), 0);
    // The three-day event is drawn as one item across its days, so a single band row is enough.
    EXPECT_EQ(table.GetAllDayArea().rows, 1);

    // A full week steps by seven days, from the 1st to the 8th. The counts after it show that the
    // new week was read and the old one cleared away.
    week->ShowNextPeriod(FALSE);
    EXPECT_EQ(table.GetFirstShownDate(), COleDateTime(2027, 2, 8, 0, 0, 0));
    EXPECT_EQ(CountNamed(table, u"Next week"), 1) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Design sprint"), 0);

    ASSERT_EQ(m_canvas.ShowDayView(3), 0);
    // The same object has to come back with another number of columns, so the pointer taken for
    // the week view is still good for the day view.
    ASSERT_EQ(DayView(), week) << "one view for the day and week types";
    EXPECT_EQ(week->Table().GetColumnCount(), 3);
}

// The calendar's folders handed over one at a time: the folder taken out loses its rows and is stored
// as not shown, the one added is read alone and stored as shown, and no item shows twice.
TEST_F(WeekViewProgram, AFolderChangeOneAtATimeReadsOnlyTheFolderAddedAndStoresTheChecks)
{
    // The task lies in the default tasks folder, while the calendar shows it through its own tasks
    // entry. Its due date, the 3rd, puts it inside the week that is read.
    const COleDateTime monday(2027, 2, 1, 0, 0, 0);
    Save(u"Planning", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CDbTreeFolderStorage& tree = m_session.item.GetFolderTreeStorage();
    const CDbTreeFolderElem* tasksFolder = tree.GetDefaultFolder(foldertype::kTasks, false);
    ASSERT_TRUE(tasksFolder);
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetName(u"Send the invoices");
    task.SetFolderUid(tasksFolder->m_uid);
    task.SetDueDate(COleDateTime(2027, 2, 3, 0, 0, 0));
    ASSERT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
    ASSERT_EQ(m_canvas.ShowFullWeekView(), 0) << m_env.Log();
    CMultiDayViewWnd* week = DayView();
    ASSERT_TRUE(week);
    // Describes a folder in the form a reload request carries it. The events folder is an ordinary
    // folder and the calendar's tasks entry a special one. A type that is not found gives uid 0,
    // which the assertion below rules out for the tasks entry.
    const auto entry = [&tree](int type) {
        CFolderInfo folder;
        const CDbTreeFolderElem* found = tree.GetDefaultFolder(type, false);
        folder.m_uid = found ? found->m_uid : 0;
        folder.m_kind = type == foldertype::kEvents ? folderkind::kFolder : folderkind::kSpecialFolder;
        folder.m_folderType = type;
        return folder;
    };
    const int calendarTasks = entry(foldertype::kCalendarTasks).m_uid;
    ASSERT_NE(calendarTasks, 0);
    // The steps depend on each other, as every request is compared with the folders left by the
    // one before. The last step adds a folder that is already shown, and the count of 1 proves
    // that its rows are not read in a second time.
    const struct {
        const char* what;
        int source;
        bool withTasks;
        int tasksShown;
        int tasksChecked;
    } steps[] = {{"both, exactly", reloadfolders::kExactly, true, 1, 1},
                 {"the tasks taken out", reloadfolders::kIncremental, false, 0, 0},
                 {"the tasks added again", reloadfolders::kIncremental, true, 1, 1},
                 {"the tasks added once more", reloadfolders::kIncremental, true, 1, 1}};
    for (const auto& step : steps) {
        CReloadItemsParamsNEW request;
        request.m_section = section::kCalendar;
        request.m_folderSource = step.source;
        // The focus date keeps all four requests in the same week, so a change in the counts can
        // come only from the folders.
        request.m_focusDate = monday;
        request.m_folders.Add(entry(foldertype::kEvents));
        if (step.withTasks)
            request.m_folders.Add(entry(foldertype::kCalendarTasks));
        ASSERT_EQ(week->ReloadItems(request), 0) << step.what << m_env.Log();
        EXPECT_EQ(CountNamed(week->Table(), u"Planning"), 1) << step.what;
        EXPECT_EQ(CountNamed(week->Table(), u"Send the invoices"), step.tasksShown) << step.what;
        // The table's folder list has to follow the request: two folders with the tasks, one
        // without them.
        EXPECT_EQ(week->Table().m_folders.GetSize(), step.withTasks ? 2 : 1) << step.what;
        // Reads the stored check of the tasks entry, so the choice is known to be saved and not
        // just drawn.
        EXPECT_EQ(calendartest::CalendarCheckOf(m_session.item.GetDbManager(), tree, calendarTasks), step.tasksChecked)
            << step.what;
    }
}

// A known scale is put into the profile, the reload behind a scale change is made to fail, and the
// profile value must be the same afterwards. This fixes the order of work in SetTimeScale: reload
// first, store the scale once that has succeeded.
TEST_F(WeekViewProgram, AScaleWhoseReloadFailsIsNotStored)
{
    ASSERT_EQ(m_canvas.ShowFullWeekView(), 0) << m_env.Log();
    CMultiDayViewWnd* week = DayView();
    ASSERT_TRUE(week);
    // Takes up message boxes the failure may raise, which would otherwise wait for a click. It is
    // declared before the scope object that uses it and so outlives it.
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenting(boxes);
    WriteProfileInt(u"Calendar\\Week\\Full", u"TimeScale", 4);
    {
        // Makes the first statement fail. The braces end the fault before the profile is read, and
        // Fired shows that the scale change really reached the database.
        StatementFault fault(1, faultloop::kInjectedFault);
        EXPECT_NE(week->SetTimeScale(60, FALSE), 0);
        EXPECT_TRUE(fault.Fired());
    }
    // The default of 9 differs from the 4 written above, so a value that had been removed would be
    // noticed too.
    EXPECT_EQ(GetProfileInt(u"Calendar\\Week\\Full", u"TimeScale", 9), 4u) << "unwritten";
}

// Going to today while today is shown moves only the focus: the week is not read again.
TEST_F(WeekViewProgram, TodayInTheShownWeekMovesTheFocusWithoutReading)
{
    // The zone and the clock are fixed before the week is shown. Today is then Wednesday 3
    // February 2027, a day within the shown week whatever the date of the test run.
    eventtest::ScopedZone zone("UTC");
    eventtest::ScopedClock now(2027, 2, 3, 9, 0);
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    const COleDateTime first = week->Table().GetFirstShownDate();
    {
        // With the fault set as far off as the 1000th statement, the hook serves as a counter
        // here. A count of 0 proves that the week was not read again.
        StatementFault counting(1000, faultloop::kInjectedFault);
        week->ShowDate(showdatereason::kToday, GetCurrentDate(), GetCurrentDate());
        EXPECT_EQ(counting.Count(), 0) << "no statement";
    }
    EXPECT_EQ(week->Table().GetFirstShownDate(), first);
    COleDateTime focus;
    // The week was opened on Tuesday the 2nd, so a focus on the 3rd shows that the call moved it
    // and was not simply ignored.
    week->Table().GetFocusDate(focus);
    EXPECT_EQ(focus, COleDateTime(2027, 2, 3, 0, 0, 0));
}

// Types a character on three selected cells, once ending with Escape and once with Enter. The
// first must leave no trace in the store or the undo list. The second must make an event over
// exactly the selected cells, which one undo removes.
TEST_F(WeekViewProgram, ATypedSubjectOnCellsMakesAnEventThatUndoTakesBack)
{
    ASSERT_EQ(m_canvas.ShowFullWeekView(), 0) << m_env.Log();
    CMultiDayViewWnd* week = DayView();
    ASSERT_TRUE(week);
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);
    week->ShowDate(showdatereason::kChosenDate, tuesday, tuesday);
    CMultiDayTable& table = week->Table();
    table.SetScale(30, FALSE);
    // Read after SetScale, because the number of rows in a day depends on the scale and the cell
    // number below is built on it.
    const int rows = table.GetRowsPerDay();
    const int ten = rows + 10 * 2 + 1; // Tuesday 10:00
    // Selects the cells anew on each call, since ending the editor may leave another selection
    // behind. The character itself opens the editor and becomes its first text.
    auto type = [&](wchar_t character, UINT key) {
        table.SetSelectedCells(ten, ten + 2); // three cells: 10:00 to 11:30
        ::SendMessageW(table.m_hWnd, WM_CHAR, character, 0);
        const HWND editor = table.GetInplaceEditor();
        EXPECT_TRUE(editor) << "the subject editor opens";
        if (editor)
            ::SendMessageW(editor, WM_KEYDOWN, key, 0);
        EXPECT_FALSE(table.GetInplaceEditor());
    };

    // Escape drops the event: nothing is stored.
    type(u'b', VK_ESCAPE);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"b"), 0);
    EXPECT_TRUE(m_session.item.GetUndoList().IsEmpty());

    // "a" and Enter: the event "a" from 10:00 to 11:30, one undo step of a new item.
    type(u'a', VK_RETURN);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    ASSERT_EQ(CountNamed(table, u"a"), 1) << m_env.Log();
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        if (item->m_caption == CString(u"a")) {
            // The event runs from the start of the first selected cell to the end of the last one:
            // 10:00 to 11:30 for the cells 10:00, 10:30 and 11:00.
            EXPECT_EQ(item->m_begin, COleDateTime(2027, 2, 2, 10, 0, 0));
            EXPECT_EQ(item->m_end, COleDateTime(2027, 2, 2, 11, 30, 0));
        }
    }
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 1);

    // Undo takes it back.
    CItemRefreshList changed;
    EXPECT_EQ(m_session.item.UndoLastAction(TRUE, changed), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"a"), 0);
}

// Stretches an event by its end edge, undoes that, then pulls its start edge beyond its end. A
// dragged end takes the end of the cell under the pointer, so the 11:30 cell gives 12:00.
TEST_F(WeekViewProgram, DraggingAnEventsEdgeSavesItsNewTimesAsOneUndoableStep)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);

    // The end edge over the 11:30 cell: the event ends at 12:00, one "Editing" step.
    DragEdge(*week, u"Dentist", tuesday, true, TuesdayCell(table, 11, 30));
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 12, 0, 0));
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 2);
    // Undo writes the times back (an hour's stretch undone, not left in place).
    CItemRefreshList changed;
    EXPECT_EQ(m_session.item.UndoLastAction(TRUE, changed), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));

    // The start edge past the end: an empty event at the end that stays.
    DragEdge(*week, u"Dentist", tuesday, false, TuesdayCell(table, 13, 0));
    // The 13:00 cell lies after the end, and the start is held at 11:00. The event keeps its end,
    // gets no length, and must still be stored and drawn.
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 11, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
}

// Drags the end of Tuesday's occurrence of a daily series. Tuesday must change and Wednesday must
// not, which shows that the new time went into an exception and not into the series.
TEST_F(WeekViewProgram, DraggingTheEdgeOfAnOccurrenceChangesOnlyThatOccurrenceUntilUndone)
{
    Save(u"Standup", FALSE, COleDateTime(2027, 2, 1, 9, 0, 0), COleDateTime(2027, 2, 1, 9, 30, 0), true);
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    // The series starts on the Monday of the shown week and repeats daily, so it gives one piece
    // for each of the seven days.
    ASSERT_EQ(CountNamed(table, u"Standup"), 7) << m_env.Log();

    DragEdge(*week, u"Standup", COleDateTime(2027, 2, 2, 0, 0, 0), true, TuesdayCell(table, 9, 30));
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 2, 9, 0, 0), COleDateTime(2027, 2, 2, 10, 0, 0));
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 3, 9, 0, 0), COleDateTime(2027, 2, 3, 9, 30, 0));
    EXPECT_EQ(CountNamed(table, u"Standup"), 7) << "the series stays whole";
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);

    CItemRefreshList changed;
    EXPECT_EQ(m_session.item.UndoLastAction(TRUE, changed), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 2, 9, 0, 0), COleDateTime(2027, 2, 2, 9, 30, 0));
    EXPECT_EQ(CountNamed(table, u"Standup"), 7);
}

// Covers the ways a rename in place can end: Escape, Enter on a single event, Enter on one
// occurrence, and Enter without a change. Both the drawn names and the number of undo steps are
// checked.
TEST_F(WeekViewProgram, F2RenamesAnEventOrOneOccurrenceInPlaceAsOneUndoableStep)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    Save(u"Standup", FALSE, COleDateTime(2027, 2, 1, 9, 0, 0), COleDateTime(2027, 2, 1, 9, 30, 0), true);
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);

    // Escape keeps the name.
    ASSERT_TRUE(RenameInPlace(table, u"Dentist", tuesday, u"Dentist, Dr. Lee", VK_ESCAPE));
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Dentist"), 1);
    EXPECT_TRUE(m_session.item.GetUndoList().IsEmpty());

    // Enter saves it: one "Editing" step that Undo takes back.
    ASSERT_TRUE(RenameInPlace(table, u"Dentist", tuesday, u"Dentist, Dr. Lee", VK_RETURN));
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Dentist, Dr. Lee"), 1) << m_env.Log();
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 2);
    CItemRefreshList changed;
    EXPECT_EQ(m_session.item.UndoLastAction(TRUE, changed), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Dentist"), 1);

    // One occurrence of the series: only it takes the name; the same name again saves nothing.
    ASSERT_TRUE(RenameInPlace(table, u"Standup", tuesday, u"Standup with design", VK_RETURN));
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Standup with design"), 1) << m_env.Log();
    // Seven occurrences less the renamed one. A rename of the whole series would leave none with
    // the old name.
    EXPECT_EQ(CountNamed(table, u"Standup"), 6);
    // The count is taken here and compared later, so the test does not depend on how many steps
    // the earlier renames have left.
    const int steps = m_session.item.GetUndoList().GetCount();
    ASSERT_TRUE(RenameInPlace(table, u"Standup with design", tuesday, u"Standup with design", VK_RETURN));
    EXPECT_EQ(m_session.item.GetUndoList().GetCount(), steps) << "nothing changed, nothing to undo";
}

// The view holds an event that has since been renamed in the store, and the user renames it in
// place. The save must notice this and ask. The test answers No in the first round and Yes in the
// second.
TEST_F(WeekViewProgram, ANameTypedOverAnEventChangedElsewhereMayBeSavedAsANewEvent)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);
    const CCalendarVisualItem* shown = FindNamed(table, u"Dentist");
    ASSERT_TRUE(shown);
    // The uid is copied out because the drawn item it comes from may not outlive the reloads
    // below.
    const int uid = shown->m_uid;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenting(boxes);
    const CString question(u"The event has been modified by another user. Do you want to save your modifications as "
                           u"a new event?");

    // No: the other change stays, nothing else is stored.
    RenameBehindTheView(uid, u"Dentist (Ann)");
    // The reply is queued before the rename, since the question comes up while the Enter key is
    // still being handled.
    boxes.QueueReply(IDNO);
    ASSERT_TRUE(RenameInPlace(table, u"Dentist", tuesday, u"Dentist, Dr. Lee", VK_RETURN));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, question);
    EXPECT_EQ(boxes.Boxes()[0].type, UINT(MB_ICONWARNING | MB_YESNO));
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Dentist (Ann)"), 1);
    EXPECT_EQ(CountNamed(table, u"Dentist, Dr. Lee"), 0);

    // Yes: the typed name becomes a new event at the same time; the other change stays too.
    RenameBehindTheView(uid, u"Dentist (Bob)");
    // Empties the record of the first round, so that the size of 1 checked below counts this
    // round's question alone.
    boxes.Clear();
    boxes.QueueReply(IDYES);
    // The lookup uses the name the view took over in the last reload. The store already holds a
    // newer one, so the conflict arises again.
    ASSERT_TRUE(RenameInPlace(table, u"Dentist (Ann)", tuesday, u"Dentist, Dr. Lee", VK_RETURN));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Dentist (Bob)"), 1);
    ASSERT_EQ(CountNamed(table, u"Dentist, Dr. Lee"), 1) << m_env.Log();
    // A different uid proves that the typed name went into a second event and did not overwrite
    // the first.
    EXPECT_NE(FindNamed(table, u"Dentist, Dr. Lee")->m_uid, uid);
    ExpectTimes(table, u"Dentist, Dr. Lee", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
}

// The same over the network: the database served by the suite's private server on 127.0.0.1, and the
// event renamed first by another user of that server (SYSDBA, attached on its own). Yes keeps the
// other user's name and stores the typed one as a new event at the same time.
TEST_F(WeekViewProgram, ANameTypedOverAnEventASecondUserOfTheServerChangedIsAskedAbout)
{
    // Comes before the fixture's own session is closed, so a skipped test leaves it as SetUp made
    // it.
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server";
    // The canvas has to let go of the connection before the session closes it. The calendar
    // section is then activated afresh once the served database is open.
    m_canvas.OnConnectionChanged(FALSE, 9);
    m_session.item.Disconnect();
    ServedDatabase served(m_env);
    ASSERT_TRUE(served.Ready()) << served.Server().Failure();
    ASSERT_EQ(m_session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0) << m_env.Log();
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const CCalendarVisualItem* shown = FindNamed(table, u"Dentist");
    ASSERT_TRUE(shown) << m_env.Log();
    // Kept as text because it goes into the SQL statements below.
    const std::string uid = std::to_string(shown->m_uid);
    {
        CDbDataBase other;
        ASSERT_EQ(served.Server().Attach(other, "served.fdb"), 0) << dbtest::EngineError(other);
        // These statements go past the item manager, so the modification time has to be moved by
        // hand. The added minute makes it differ from the time the view read, even when both
        // changes fall within the same moment.
        Exec(other, {"UPDATE EVENTS SET SZ_NAME = 'Dentist (Ann)' WHERE UID = " + uid,
                     "UPDATE BASE SET DT_MODIFIED = DATEADD(1 MINUTE TO DT_MODIFIED) WHERE UID = " + uid});
        EXPECT_EQ(other.Detach(), 0);
    }
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenting(boxes);
    boxes.QueueReply(IDYES);
    ASSERT_TRUE(RenameInPlace(table, u"Dentist", COleDateTime(2027, 2, 2, 0, 0, 0), u"Dentist, Dr. Lee", VK_RETURN));
    ASSERT_EQ(boxes.Boxes().size(), 1u) << m_env.Log();
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"The event has been modified by another user. Do you want to save your "
                                             u"modifications as a new event?"));
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Dentist (Ann)"), 1);
    EXPECT_EQ(CountNamed(table, u"Dentist, Dr. Lee"), 1) << m_env.Log();
    // The served database is a local of this test and is gone before TearDown runs, so the canvas
    // and the session leave it here.
    m_canvas.OnConnectionChanged(FALSE, 9);
    m_session.item.Disconnect();
}

// Drags a single event, copies it with Ctrl, moves one occurrence of a series, and finally drops
// an item where it already is. The undo list's newest entry tells a move (8) from a copy (7).
TEST_F(WeekViewProgram, DraggingEventsToOtherTimesMovesOrCopiesThemAsOneUndoableStep)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    Save(u"Standup", FALSE, COleDateTime(2027, 2, 1, 9, 0, 0), COleDateTime(2027, 2, 1, 9, 30, 0), true);
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0), thursday(2027, 2, 4, 0, 0, 0);
    // The rows of one day are the distance between the same time on neighbouring days. Twice that
    // takes Tuesday's cells to Thursday.
    const int days = table.GetRowsPerDay();

    // Tuesday 10:00 to Thursday 10:00: one "Move" step that Undo takes back.
    ASSERT_TRUE(DragItem(*week, u"Dentist", tuesday, TuesdayCell(table, 10, 0) + 2 * days, 0)) << m_env.Log();
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 4, 10, 0, 0), COleDateTime(2027, 2, 4, 11, 0, 0));
    EXPECT_EQ(CountNamed(table, u"Dentist"), 1);
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 8);
    CItemRefreshList changed;
    EXPECT_EQ(m_session.item.UndoLastAction(TRUE, changed), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));

    // Ctrl copies: a second event at 14:00, the first stays.
    ASSERT_TRUE(DragItem(*week, u"Dentist", tuesday, TuesdayCell(table, 14, 0), MK_CONTROL)) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Dentist"), 2);
    // Two events of this name now start on Tuesday. The lookup takes the first one drawn, which
    // has to be the original at 10:00.
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 7);

    // One occurrence of a series moves alone, into its exception.
    ASSERT_TRUE(DragItem(*week, u"Standup", thursday, TuesdayCell(table, 16, 30) + 2 * days, 0)) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Standup"), 7);
    // The lookup is by day alone, so it finds the occurrence at its new time. The exact start is
    // checked after it.
    const CCalendarVisualItem* moved = FindNamed(table, u"Standup", nullptr, thursday);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->m_begin, COleDateTime(2027, 2, 4, 16, 30, 0));
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 3, 9, 0, 0), COleDateTime(2027, 2, 3, 9, 30, 0));

    // Back onto the cell it came from: no ghost, nothing is done.
    const int steps = m_session.item.GetUndoList().GetCount();
    EXPECT_FALSE(DragItem(*week, u"Standup", thursday, TuesdayCell(table, 16, 30) + 2 * days, 0, 0));
    EXPECT_EQ(m_session.item.GetUndoList().GetCount(), steps);
}

// Two occurrences of one series dragged together move into their exceptions in one save of the
// series: one step with one entry, the other occurrences where they were, and Undo takes both back.
TEST_F(WeekViewProgram, TwoOccurrencesOfASeriesDraggedTogetherAreOneSave)
{
    Save(u"Standup", FALSE, COleDateTime(2027, 2, 1, 9, 0, 0), COleDateTime(2027, 2, 1, 9, 30, 0), true);
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    ClickNamed(table, u"Standup", COleDateTime(2027, 2, 1, 0, 0, 0));
    ClickNamed(table, u"Standup", COleDateTime(2027, 2, 2, 0, 0, 0), MK_CONTROL);
    ASSERT_EQ(table.GetSelectedCount(), 2);
    // The drag is played step by step here, because DragItem begins with a plain click on one item
    // and would lose the selection of two.
    ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
    std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
    ASSERT_TRUE(source);
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    const CPoint point = CellPoint(table, TuesdayCell(table, 11, 0)); // two hours later
    // The distance is counted from the occurrence clicked last, Tuesday 9:00. Over Tuesday 11:00
    // both items shift by two hours, so Monday's goes to Monday 11:00 and not to Tuesday.
    EXPECT_EQ(table.OnDragEnter(&data, 0, point), DROPEFFECT_MOVE);
    ASSERT_EQ(CDragInfo::GetCurrent()->GetObjectCount(), 2);
    int ghosts = 0;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        ghosts += table.GetVisualItem(i)->m_uid == 0;
    EXPECT_EQ(ghosts, 2);
    ASSERT_TRUE(table.OnDrop(&data, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, point)) << m_env.Log();
    table.FinishDrop(DROPEFFECT_MOVE);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Standup"), 7);
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 1, 11, 0, 0), COleDateTime(2027, 2, 1, 11, 30, 0));
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 2, 11, 0, 0), COleDateTime(2027, 2, 2, 11, 30, 0));
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 3, 9, 0, 0), COleDateTime(2027, 2, 3, 9, 30, 0));
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_entries.size(), 1u) << "one save of the series";
    EXPECT_TRUE(Undo()) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 1, 9, 0, 0), COleDateTime(2027, 2, 1, 9, 30, 0));
    ExpectTimes(table, u"Standup", COleDateTime(2027, 2, 2, 9, 0, 0), COleDateTime(2027, 2, 2, 9, 30, 0));
}

// Pastes across the border between the band and the hours. An all-day event put on an hour cell
// has no useful length of its own and takes that of new events. A timed event put on an all-day
// cell takes the whole day.
TEST_F(WeekViewProgram, PastedEventsTakeTheCellsDayAndBecomeTimedOrAllDayThere)
{
    Save(u"Offsite", TRUE, COleDateTime(2027, 2, 3, 0, 0, 0), COleDateTime(2027, 2, 4, 0, 0, 0));
    Save(u"Review", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 10, 30, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const int days = table.GetRowsPerDay();
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0), wednesday(2027, 2, 3, 0, 0, 0);
    const COleDateTime thursday(2027, 2, 4, 0, 0, 0), friday(2027, 2, 5, 0, 0, 0);
    // The events' folder gives new events 90 minutes.
    CDbTreeFolderElem* folder = m_session.item.GetFolderTreeStorage().GetDefaultFolder(itemkind::kEvent, false);
    ASSERT_TRUE(folder);
    const COleDateTimeSpan folderLength = folder->m_defaultDuration;
    folder->m_defaultDuration = COleDateTimeSpan(0, 1, 30, 0);
    const COleDateTimeSpan length = table.DefaultEventSpan(FindNamed(table, u"Offsite")->m_folderUid);
    EXPECT_EQ(length, COleDateTimeSpan(0, 1, 30, 0)) << "the folder's length of new events";

    // An all-day event copied onto Thursday 14:00: a timed event there, of the length of new events.
    ClickNamed(table, u"Offsite", wednesday);
    // TRUE copies and FALSE cuts. After a copy the clipboard keeps its content, so the same event
    // can be pasted a second time below.
    ASSERT_TRUE(table.CopyToClipboard(TRUE));
    SelectCell(table, TuesdayCell(table, 14, 0) + 2 * days);
    EXPECT_EQ(table.PasteData(nullptr, 0), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Offsite"), 2);
    // With the folder's 90 minutes the event runs from 14:00 to 15:30 on Thursday.
    ExpectTimes(table, u"Offsite", thursday + COleDateTimeSpan(0, 14, 0, 0), thursday + COleDateTimeSpan(0, 14, 0, 0) + length);
    ASSERT_TRUE(FindNamed(table, u"Offsite", nullptr, thursday));
    EXPECT_FALSE(FindNamed(table, u"Offsite", nullptr, thursday)->IsAllDay());
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 11);
    // A folder without a length of its own: the "DD" option's 30 minutes.
    folder->m_defaultDuration = COleDateTimeSpan();
    SelectCell(table, TuesdayCell(table, 14, 0) + 3 * days);
    EXPECT_EQ(table.PasteData(nullptr, 0), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    ExpectTimes(table, u"Offsite", friday + COleDateTimeSpan(0, 14, 0, 0), friday + COleDateTimeSpan(0, 14, 30, 0));
    folder->m_defaultDuration = folderLength;
    // Takes back the Friday paste alone. The one on Thursday is an earlier step and stays.
    EXPECT_TRUE(Undo());
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);

    // A 30-minute event copied onto Friday's all-day cell: an all-day event of that day.
    ClickNamed(table, u"Review", tuesday);
    ASSERT_TRUE(table.CopyToClipboard(TRUE));
    // Each day begins with its all-day cell and Monday is day 0, so four days' rows lead to
    // Friday's.
    SelectCell(table, 4 * days);
    EXPECT_EQ(table.PasteData(nullptr, 0), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    const CCalendarVisualItem* pasted = FindNamed(table, u"Review", nullptr, friday);
    ASSERT_TRUE(pasted) << m_env.Log();
    EXPECT_TRUE(pasted->IsAllDay());
    // The end is the following midnight, since an all-day event ends exclusively.
    EXPECT_EQ(pasted->m_end, friday + COleDateTimeSpan(1, 0, 0, 0));
    ExpectTimes(table, u"Review", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 10, 30, 0));

    // Undo takes the copy back.
    EXPECT_TRUE(Undo()) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Review"), 1);
}

// Cuts an event and pastes from damaged clipboard blocks, then from the whole block, then once
// more. Each failed paste must leave the event, the undo list and the screen free of any change or
// message.
TEST_F(WeekViewProgram, ACutEventIsPastedOnceAndABrokenBlockWritesNothing)
{
    Save(u"Review", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 10, 30, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const int days = table.GetRowsPerDay();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenting(boxes);
    ClickNamed(table, u"Review", COleDateTime(2027, 2, 2, 0, 0, 0));
    ASSERT_TRUE(table.CopyToClipboard(FALSE));
    // The bytes are saved before the clipboard is overwritten, so that the whole block can be put
    // back after the damaged ones.
    const std::vector<BYTE> block = ClipboardBlock();
    // The next step reads the four bytes at offset 8, so the block has to reach beyond them.
    ASSERT_GT(block.size(), 8u);
    SelectCell(table, TuesdayCell(table, 9, 0) + 2 * days);

    // Cut short, and with an entry count far beyond its bytes: refused before anything is loaded.
    std::vector<BYTE> huge = block;
    const DWORD count = 0x40000000;
    // The block has eight bytes, then a text as a DWORD length followed by its UTF-16 characters,
    // then the entry count. For a text of 3 characters the count is at 8 + 4 + 6 = 18. That is not
    // a multiple of four, hence the memcpy for writing it.
    const size_t countAt = 8 + 4 + sizeof(char16_t) * size_t(*reinterpret_cast<const DWORD*>(&block[8]));
    std::memcpy(&huge[countAt], &count, sizeof(count));
    for (const std::vector<BYTE>& broken : {std::vector<BYTE>(block.begin(), block.end() - 3), huge}) {
        SetClipboardBlock(broken);
        EXPECT_EQ(table.PasteData(nullptr, 0), QRVN_E_MISSING_ARGUMENT);
        ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
        ExpectTimes(table, u"Review", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 10, 30, 0));
        EXPECT_TRUE(m_session.item.GetUndoList().IsEmpty());
    }

    // The whole block: moved to Thursday 09:00, one "Move" step; the clipboard is emptied.
    SetClipboardBlock(block);
    EXPECT_EQ(table.PasteData(nullptr, 0), 0) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(CountNamed(table, u"Review"), 1);
    ExpectTimes(table, u"Review", COleDateTime(2027, 2, 4, 9, 0, 0), COleDateTime(2027, 2, 4, 9, 30, 0));
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 12);
    // A cut may be pasted once, or the same event would be moved a second time. The emptied
    // clipboard gives the next paste the same error code as a damaged block.
    EXPECT_TRUE(ClipboardBlock().empty());
    SelectCell(table, TuesdayCell(table, 15, 0));
    EXPECT_EQ(table.PasteData(nullptr, 0), QRVN_E_MISSING_ARGUMENT) << "a second paste finds nothing";
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(Undo()) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    ExpectTimes(table, u"Review", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 10, 30, 0));
}

// Cuts two events and locks one of them before the paste. The paste must move the one it can,
// leave the locked one at its time, and report the refusal once.
TEST_F(WeekViewProgram, ALockedItemOfACutIsRefusedAndTheRestPastedWithOneReport)
{
    Save(u"Review", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 10, 30, 0));
    Save(u"Standby", FALSE, COleDateTime(2027, 2, 2, 12, 0, 0), COleDateTime(2027, 2, 2, 13, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);
    ClickNamed(table, u"Review", tuesday);
    ClickNamed(table, u"Standby", tuesday, MK_CONTROL);
    ASSERT_TRUE(table.CopyToClipboard(FALSE));
    ASSERT_EQ(ClipboardBlock().size() > 0, true);
    // Another user locks "Standby" before the paste.
    auto standby = Load(itemkind::kEvent, FindNamed(table, u"Standby")->m_uid);
    standby->GetObj()->SetStateFlags(itemstate::kLocked);
    ASSERT_EQ(m_session.item.SaveItem(*standby, COleDateTime(), FALSE, 0, changemask::kChangeLocked), 0) << m_env.Log();

    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenting(boxes);
    SelectCell(table, TuesdayCell(table, 9, 0) + 2 * table.GetRowsPerDay());
    // The code says that items were refused, although the other one has been moved. A caller may
    // not take a nonzero result to mean that nothing changed.
    EXPECT_EQ(table.PasteData(nullptr, 0), QRVN_E_ITEMS_REFUSED) << m_env.Log();
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "one report";
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    // The earlier event of the two lands on the selected cell, Thursday 09:00, and keeps its 30
    // minutes.
    ExpectTimes(table, u"Review", COleDateTime(2027, 2, 4, 9, 0, 0), COleDateTime(2027, 2, 4, 9, 30, 0));
    ExpectTimes(table, u"Standby", COleDateTime(2027, 2, 2, 12, 0, 0), COleDateTime(2027, 2, 2, 13, 0, 0));
}

// The drag counterpart of the paste test: the band to the hours, then back to the band. After that
// two undo steps must restore both the times and the all-day state in turn.
TEST_F(WeekViewProgram, AnEventDraggedFromTheBandIntoTheHoursAndBackChangesBetweenTimedAndAllDay)
{
    Save(u"Offsite", TRUE, COleDateTime(2027, 2, 3, 0, 0, 0), COleDateTime(2027, 2, 4, 0, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const int days = table.GetRowsPerDay();
    const COleDateTime wednesday(2027, 2, 3, 0, 0, 0), thursday(2027, 2, 4, 0, 0, 0);
    // Asked of the table and not written as a number, since the length of new events depends on
    // the folder.
    const COleDateTimeSpan length = table.DefaultEventSpan(FindNamed(table, u"Offsite")->m_folderUid);

    // Into Thursday 14:00: a timed event of the length of new events.
    ASSERT_TRUE(DragItem(*week, u"Offsite", wednesday, TuesdayCell(table, 14, 0) + 2 * days, 0)) << m_env.Log();
    const CCalendarVisualItem* moved = FindNamed(table, u"Offsite");
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->IsAllDay());
    ExpectTimes(table, u"Offsite", thursday + COleDateTimeSpan(0, 14, 0, 0), thursday + COleDateTimeSpan(0, 14, 0, 0) + length);

    // Back onto Friday's band: an all-day event of that one day.
    ASSERT_TRUE(DragItem(*week, u"Offsite", thursday, 4 * days, 0)) << m_env.Log();
    // Looked up again after each reload, because a reload builds the drawn items anew and the
    // earlier pointer may no longer be valid.
    moved = FindNamed(table, u"Offsite");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->IsAllDay());
    EXPECT_EQ(moved->m_begin, COleDateTime(2027, 2, 5, 0, 0, 0));
    EXPECT_EQ(moved->m_end, COleDateTime(2027, 2, 6, 0, 0, 0));

    // Both undone, step by step.
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 2);
    EXPECT_TRUE(Undo()) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    moved = FindNamed(table, u"Offsite");
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->IsAllDay());
    EXPECT_EQ(moved->m_begin, thursday + COleDateTimeSpan(0, 14, 0, 0));
    EXPECT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_TRUE(Undo()) << m_env.Log();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    EXPECT_EQ(m_session.item.GetUndoList().GetCount(), 0) << m_env.Log();
    moved = FindNamed(table, u"Offsite");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->IsAllDay());
    EXPECT_EQ(moved->m_begin, wednesday);
}

// Turns on the option to ask before moving, then drags the same event three times: as the table's
// own drag, and as one from another window answered with No and with Yes.
TEST_F(WeekViewProgram, AMoveFromAnotherWindowAsksWhenTheOptionSaysSo)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    CGlobalOptionsData asking;
    asking.m_askBeforeMoving = 1;
    CGlobalOptionsData* previous = GetGlobalOptionsData();
    SetGlobalOptionsData(&asking);
    // Puts the earlier options back on leaving the test, also when an ASSERT returns early. It is
    // declared after the local options and is destroyed before them, so the global pointer does
    // not outlive what it points to.
    struct Restore {
        CGlobalOptionsData* options;
        ~Restore() { SetGlobalOptionsData(options); }
    } restore{previous};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenting(boxes);
    const int thursdayTen = TuesdayCell(table, 10, 0) + 2 * table.GetRowsPerDay();

    // The table's own drag never asks.
    ASSERT_TRUE(DragItem(*week, u"Dentist", COleDateTime(2027, 2, 2, 0, 0, 0), thursdayTen, 0)) << m_env.Log();
    EXPECT_TRUE(boxes.Boxes().empty());
    // Returns the event to Tuesday, where the next drags look for it.
    EXPECT_TRUE(Undo());
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);

    // The same drag as if it came from another window: asked; No leaves it, Yes moves it.
    auto dragFromElsewhere = [&](UINT reply) {
        ClickNamed(table, u"Dentist", COleDateTime(2027, 2, 2, 0, 0, 0));
        ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
        // The table would take its own drag as local. Another window's handle in the drag data
        // makes the same gesture count as a foreign one.
        CDragInfo::GetCurrent()->m_hSourceWnd = m_host.Wnd()->m_hWnd;
        std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
        ASSERT_TRUE(source);
        COleDataObject data;
        data.Attach(source->GetDataObject(), FALSE);
        const LPARAM target = CellCentre(table, thursdayTen);
        const CPoint point(short(LOWORD(target)), short(HIWORD(target)));
        EXPECT_EQ(table.OnDragEnter(&data, 0, point), DROPEFFECT_MOVE);
        boxes.QueueReply(reply);
        // The result is not checked, since this code serves both replies. The stored times after
        // the reload show which way it went.
        table.OnDrop(&data, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, point);
        // Ends the drag by hand whatever the reply, so the next call can start a new one.
        CDragInfo::End();
        ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    };
    dragFromElsewhere(IDNO);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Are you sure you want to move the 'Dentist' item?"));
    EXPECT_EQ(boxes.Boxes()[0].type, UINT(MB_ICONWARNING | MB_YESNOCANCEL));
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    dragFromElsewhere(IDYES);
    // The record was not cleared between the two drags, so the second question makes two.
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    const CCalendarVisualItem* moved = FindNamed(table, u"Dentist");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->m_begin, COleDateTime(2027, 2, 4, 10, 0, 0)) << "starts on the cell dropped on";
}

// Items dragged from a table of another user's session are copied, never moved, even without Ctrl:
// the other user's event stays where it was and the copy lands where it was dropped.
TEST_F(WeekViewProgram, AnotherUsersItemsDroppedAreCopied)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    ClickNamed(table, u"Dentist", COleDateTime(2027, 2, 2, 0, 0, 0));
    ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
    CDragInfo::GetCurrent()->m_hSourceWnd = m_host.Wnd()->m_hWnd;
    // The item is this session's own. The changed user name alone makes the drop treat it as
    // somebody else's.
    CDragInfo::GetCurrent()->m_strUserName = u"ANNA";
    std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
    ASSERT_TRUE(source);
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    const CPoint point = CellPoint(table, TuesdayCell(table, 10, 0) + 2 * table.GetRowsPerDay());
    // The answer while dragging is still a move. The change to a copy happens in the drop, and the
    // count of two events below is what shows it.
    EXPECT_EQ(table.OnDragEnter(&data, 0, point), DROPEFFECT_MOVE);
    EXPECT_TRUE(table.OnDrop(&data, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, point)) << m_env.Log();
    CDragInfo::End();
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Dentist"), 2) << m_env.Log();
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 4, 10, 0, 0), COleDateTime(2027, 2, 4, 11, 0, 0));
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 8) << "the step keeps the drag's type";
}

// Calls the view's save for dropped items directly, with drag objects made by hand, to check how
// new dates are applied to notes and tasks. Three items go in as one request, and one of them must
// be left alone without making the request fail.
TEST_F(WeekViewProgram, NotesAndTasksMoveToTheirNewDatesAndAnOverdueTaskBeforeTodayStays)
{
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CNoteObj note;
    note.SetName(u"Idea");
    note.SetNoteDate(COleDateTime(2027, 2, 2, 0, 0, 0));
    const int noteUid = SaveHeld(note);
    CTaskObj task;
    task.SetName(u"Report");
    task.SetDueDate(COleDateTime(2027, 2, 3, 0, 0, 0));
    task.SetStartDate(COleDateTime(2027, 2, 2, 0, 0, 0));
    task.SetReminderDate(TRUE, COleDateTime(2027, 2, 3, 9, 0, 0));
    const int taskUid = SaveHeld(task);
    // The actual date of the run, so the overdue task below is ten days late whenever the test is
    // run.
    const COleDateTime today = GetCurrentDate();
    CTaskObj overdue;
    overdue.SetName(u"Old");
    overdue.SetDueDate(today - COleDateTimeSpan(10, 0, 0, 0));
    const int overdueUid = SaveHeld(overdue);

    // Builds what a drag would carry: the day the item is dropped on and the number of days it
    // covers.
    auto object = [](int kind, int uid, const COleDateTime& start, const COleDateTimeSpan& span) {
        CDragObjInfo made;
        made.m_kind = kind;
        made.m_uid = uid;
        made.m_flags = dragflag::kAlwaysSet;
        made.m_start = start;
        made.m_span = span;
        return made;
    };
    CDragObjInfo movedNote = object(itemkind::kNote, noteUid, COleDateTime(2027, 2, 5, 0, 0, 0), COleDateTimeSpan());
    CDragObjInfo movedTask =
        object(itemkind::kTask, taskUid, COleDateTime(2027, 2, 8, 0, 0, 0), COleDateTimeSpan(2, 0, 0, 0));
    // Three days ago is later than the old due date but still before today, so the task would stay
    // overdue. In that case the drop keeps its dates.
    CDragObjInfo keptTask =
        object(itemkind::kTask, overdueUid, today - COleDateTimeSpan(3, 0, 0, 0), COleDateTimeSpan(1, 0, 0, 0));
    CalendarDropRequest request;
    request.stepType = editaction::kDragMove;
    request.operation = itemop::kDropMove;
    request.user = u"DBA";
    EXPECT_EQ(week->SaveItemsAtDates(week->Table(), {&movedNote, &movedTask, &keptTask}, request), 0) << m_env.Log();

    EXPECT_EQ(Load(itemkind::kNote, noteUid)->GetObj()->AsNote()->GetNoteDate(), COleDateTime(2027, 2, 5, 0, 0, 0));
    // Kept in a variable because the reference below points into the object it owns.
    auto stored = Load(itemkind::kTask, taskUid);
    const CTaskObj& moved = *stored->GetObj()->AsTask();
    // The span of two days includes the start day: from the 8th the task is due on the 9th.
    EXPECT_EQ(moved.GetDueDate(), COleDateTime(2027, 2, 9, 0, 0, 0));
    EXPECT_EQ(moved.GetTaskStartDate(), COleDateTime(2027, 2, 8, 0, 0, 0));
    // The due date went from the 3rd to the 9th, and the reminder moves by the same six days at
    // the same hour.
    EXPECT_EQ(moved.GetRealReminderTime(), COleDateTime(2027, 2, 9, 9, 0, 0)) << "the reminder keeps its distance";
    EXPECT_EQ(Load(itemkind::kTask, overdueUid)->GetObj()->AsTask()->GetDueDate(),
              today - COleDateTimeSpan(10, 0, 0, 0)) << "an overdue task dropped before today keeps its dates";

    // One step takes both back.
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_TRUE(Undo()) << m_env.Log();
    EXPECT_EQ(Load(itemkind::kNote, noteUid)->GetObj()->AsNote()->GetNoteDate(), COleDateTime(2027, 2, 2, 0, 0, 0));
    EXPECT_EQ(Load(itemkind::kTask, taskUid)->GetObj()->AsTask()->GetDueDate(), COleDateTime(2027, 2, 3, 0, 0, 0));
}

// A task dragged from the task pad beside the view (a list row, not a drawn calendar item): while it
// is over the band a ghost of it shows on the day under the pointer, the hours refuse it, the drop
// makes it due on that day, and the focus stays on the cell dropped on after the view reads the week
// again.
TEST_F(WeekViewProgram, ATaskFromTheTaskPadShowsItsGhostAndTheFocusStaysOnTheDayDroppedOn)
{
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    CTaskObj task;
    task.SetName(u"Send the invoices");
    task.SetDueDate(COleDateTime(2027, 2, 2, 0, 0, 0));
    const int uid = SaveHeld(task);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();

    // The task pad's row of the task, in a window of its own.
    tabletest::CTableHost pad{0, 0, 200, 300};
    // Lives on the stack and is handed to the drag by address, so it has to last until the drag
    // has ended. It holds the title and the due date as fields, since a list row has no calendar
    // times.
    CBaseVisualItem row;
    row.m_kind = itemkind::kTask;
    row.m_uid = uid;
    row.m_folderUid = task.GetFolderUid();
    row.m_flags = rowflag::kEventOrTask | rowflag::kTaskDue;
    row.AddField(new CTextColumnField(fieldid::kTitle, CString(u"Send the invoices")));
    row.AddField(new CDateTimeColumnField(fieldid::kDueDate, COleDateTime(2027, 2, 2, 0, 0, 0), TRUE));
    // No table starts this drag, so the test fills in what StartDrag would otherwise set: the kind
    // of the source table, its window, the user and the dragged rows.
    CDragInfo* drag = CDragInfo::Begin();
    drag->m_nSourceTableType = tabletype::kTaskPad;
    drag->m_hSourceWnd = pad.Hwnd();
    drag->m_strUserName = u"DBA";
    drag->m_nDragKind = dragkind::kMouse;
    drag->m_draggedItems = {&row};
    // Turns the rows into the drag objects the target works with. It comes after the fields above
    // have been set.
    ASSERT_TRUE(drag->CollectObjects(GetCurrentDate()));
    COleDataSource source;
    // The data object carries a DWORD of 1 in the table's drag format, matching the one dragged
    // row. The row itself travels through the current drag info. Once cached, the memory is the
    // data source's to free.
    HGLOBAL count = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    *static_cast<DWORD*>(GlobalLock(count)) = 1;
    GlobalUnlock(count);
    source.CacheGlobalData(CLIPFORMAT(CBaseTable::TableDragFormat()), count);
    COleDataObject data;
    data.Attach(source.GetDataObject(), FALSE);

    // Monday is day 0, so three days' rows lead to the first cell of Thursday, its all-day cell.
    const int thursday = 3 * table.GetRowsPerDay(); // Thursday's all-day cell
    const CPoint onBand = CellPoint(table, thursday);
    EXPECT_EQ(table.OnDragEnter(&data, 0, onBand), DROPEFFECT_MOVE);
    const CCalendarVisualItem* ghost = FindGhost(table);
    ASSERT_TRUE(ghost) << "the task shows where it would land";
    EXPECT_EQ(ghost->m_caption, CString(u"Send the invoices"));
    EXPECT_EQ(ghost->m_kind, itemkind::kTask);
    EXPECT_TRUE(ghost->IsAllDay());
    EXPECT_EQ(ghost->m_begin, COleDateTime(2027, 2, 4, 0, 0, 0));
    EXPECT_EQ(ghost->m_end, COleDateTime(2027, 2, 5, 0, 0, 0));
    EXPECT_TRUE(ghost->HasState(visualstate::kSelected));
    EXPECT_FALSE(ghost->IsRectEmpty()) << "laid out in the band";
    // Moves onto Thursday 10:00 and back again. The refusal over the hours must not spoil the drag
    // for the band.
    EXPECT_EQ(table.OnDragOver(&data, 0, CellPoint(table, TuesdayCell(table, 10, 0) + 2 * table.GetRowsPerDay())),
              DROPEFFECT_NONE)
        << "tasks of the task pad go onto whole days only";
    EXPECT_EQ(table.OnDragOver(&data, 0, onBand), DROPEFFECT_MOVE);

    ::SetFocus(pad.Hwnd()); // where the drag started
    EXPECT_TRUE(table.OnDrop(&data, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, onBand)) << m_env.Log();
    CDragInfo::End();
    // The focus was put on the other window just before the drop, so finding it on the table shows
    // that the drop itself moved it.
    EXPECT_EQ(::GetFocus(), table.m_hWnd) << "the keys go on from the day dropped on";
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(Load(itemkind::kTask, uid)->GetObj()->AsTask()->GetDueDate(), COleDateTime(2027, 2, 4, 0, 0, 0));
    EXPECT_EQ(table.GetFocusCell(), thursday) << "the focus stays on the cell dropped on";
    EXPECT_EQ(table.GetAnchorCell(), thursday);
    // Covers the drawn items after the reload, where an item with uid 0 would be a ghost that was
    // never taken away.
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        EXPECT_NE(table.GetVisualItem(i)->m_uid, 0) << "no ghost is left";
}

// An event dragged onto the grid's top or bottom row scrolls the grid a row at once and then on the
// drop target's beat, only while more rows lie that way; a drop after scrolling lands on the cell
// under the pointer, the drag still counting from the cell it started on.
TEST_F(WeekViewProgram, DraggingOntoTheGridsEdgeRowsScrollsItAndTheDropStillLandsUnderThePointer)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    const RECT grid = table.GetGridRect();
    const int x = (grid.left + grid.right) / 2;
    // Two pixels inside the upper and lower border are within the first and last visible row, the
    // rows that scroll. The middle point is well away from both.
    const CPoint topRow(x, grid.top + 2), bottomRow(x, grid.bottom - 2), middle(x, (grid.top + grid.bottom) / 2);
    ClickNamed(table, u"Dentist", COleDateTime(2027, 2, 2, 0, 0, 0));
    ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
    std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
    ASSERT_TRUE(source);
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    EXPECT_EQ(table.OnDragEnter(&data, 0, middle), DROPEFFECT_MOVE);

    const int top = table.GetTopRow();
    WORD code = 0;
    // The scroll flag comes along with the effect a drop would have there, so the pointer goes on
    // showing a move.
    EXPECT_EQ(table.OnDragScroll(0, topRow, &code), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
    // The vertical scroll code is in the high byte, and 0xFF in the low byte means no horizontal
    // scrolling. SB_LINEUP is 0 and gives 0x00FF, while SB_LINEDOWN is 1 and gives 0x01FF.
    EXPECT_EQ(code, WORD(SB_LINEUP << 8 | 0xFF));
    EXPECT_EQ(table.GetTopRow(), top - 1) << "a row at once on coming onto the top row";
    table.OnDragScroll(0, topRow, &code);
    EXPECT_EQ(table.GetTopRow(), top - 1) << "then on the drop target's beat";
    EXPECT_EQ(table.OnDragScrollStep(code), 1);
    EXPECT_EQ(table.GetTopRow(), top - 2);
    // Leaving the edge row ends the scrolling, and coming onto an edge row again scrolls a row at
    // once. From two rows above the start, the bottom row therefore leads to one row above it.
    table.OnDragScroll(0, middle, &code);
    EXPECT_EQ(code, kNoDragScroll) << "the cells between take the drag";
    table.OnDragScroll(0, bottomRow, &code);
    EXPECT_EQ(code, WORD(SB_LINEDOWN << 8 | 0xFF));
    EXPECT_EQ(table.GetTopRow(), top - 1);
    table.OnDragScroll(0, middle, &code);
    week->SetTopRowOfTables(table.GetFirstRow());
    table.OnDragScroll(0, topRow, &code);
    EXPECT_EQ(code, kNoDragScroll) << "nothing above the first row: the top row takes drops";
    // The last possible top row: the end of the rows less those that fit into the window.
    week->SetTopRowOfTables(table.GetRowEnd() - table.GetVisibleRows());
    table.OnDragScroll(0, bottomRow, &code);
    EXPECT_EQ(code, kNoDragScroll) << "nothing below the last row";

    // Scrolled to 9:00 at the top: Thursday 10:00 is two rows down, and the drop lands there.
    week->SetTopRowOfTables(TuesdayCell(table, 9, 0) - table.GetRowsPerDay());
    const CPoint point = CellPoint(table, TuesdayCell(table, 10, 0) + 2 * table.GetRowsPerDay());
    // The drag started before the grid was scrolled. A distance measured in pixels would now be
    // wrong by the rows scrolled, so the ghost's start is checked before the drop.
    EXPECT_EQ(table.OnDragEnter(&data, 0, point), DROPEFFECT_MOVE);
    const CCalendarVisualItem* ghost = FindGhost(table);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->m_begin, COleDateTime(2027, 2, 4, 10, 0, 0)) << "counted from the cell the drag started on";
    ASSERT_TRUE(table.OnDrop(&data, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, point)) << m_env.Log();
    table.FinishDrop(DROPEFFECT_MOVE);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 4, 10, 0, 0), COleDateTime(2027, 2, 4, 11, 0, 0));

    // Let go on the top row while it scrolls (no drag-over came there): the event lands on the row
    // under the pointer.
    week->SetTopRowOfTables(TuesdayCell(table, 9, 0) - table.GetRowsPerDay());
    ClickNamed(table, u"Dentist", COleDateTime(2027, 2, 4, 0, 0, 0));
    ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
    std::unique_ptr<COleDataSource> again(table.CreateDataSource(TRUE, 0));
    ASSERT_TRUE(again);
    COleDataObject moved;
    moved.Attach(again->GetDataObject(), FALSE);
    RECT thursday;
    table.GetCellRect(TuesdayCell(table, 10, 0) + 2 * table.GetRowsPerDay(), thursday, 0);
    // The x comes from a cell in Thursday's column and the y from the top of the grid, so the
    // point is on Thursday whichever row is there.
    const CPoint thursdayTop((thursday.left + thursday.right) / 2, grid.top + 2);
    EXPECT_EQ(table.OnDragEnter(&moved, 0, CellPoint(table, TuesdayCell(table, 12, 0) + 2 * table.GetRowsPerDay())),
              DROPEFFECT_MOVE);
    EXPECT_EQ(table.OnDragScroll(0, thursdayTop, &code), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
    ASSERT_NE(code, kNoDragScroll);
    table.OnDragLeave(); // as the drop target does on coming into a scroll zone
    // Read after the scroll and before the drop, so it is the time of the row now under the
    // pointer. With 9:00 at the top and one row scrolled in, that is 8:30.
    const COleDateTime landing = table.GetDayDate(table.HitTestCell(thursdayTop, nullptr));
    ASSERT_TRUE(table.OnDrop(&moved, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, thursdayTop)) << m_env.Log();
    table.FinishDrop(DROPEFFECT_MOVE);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(landing, COleDateTime(2027, 2, 4, 8, 30, 0)) << "the row scrolled in above 9:00";
    ExpectTimes(table, u"Dentist", landing, landing + COleDateTimeSpan(0, 1, 0, 0));
}

// Ctrl held while the grid scrolls under the pointer: the table answers a copy there, and the copy let
// go on the scrolling row lands under the pointer while the event stays where it was.
TEST_F(WeekViewProgram, ACtrlCopyLetGoWhileTheGridScrollsStaysACopy)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    // 9:00 is put at the top, so coming onto the top row has rows above it to scroll in.
    week->SetTopRowOfTables(TuesdayCell(table, 9, 0) - table.GetRowsPerDay());
    ClickNamed(table, u"Dentist", COleDateTime(2027, 2, 2, 0, 0, 0));
    ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
    std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
    ASSERT_TRUE(source);
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    const RECT grid = table.GetGridRect();
    RECT thursday;
    table.GetCellRect(TuesdayCell(table, 10, 0) + 2 * table.GetRowsPerDay(), thursday, 0);
    const CPoint thursdayTop((thursday.left + thursday.right) / 2, grid.top + 2);
    // The drag enters away from the edge first. The point where it is let go has then seen no
    // drag-over, only the scroll call.
    EXPECT_EQ(table.OnDragEnter(&data, MK_CONTROL, CellPoint(table, TuesdayCell(table, 12, 0))), DROPEFFECT_COPY);
    WORD code = 0;
    EXPECT_EQ(table.OnDragScroll(MK_CONTROL, thursdayTop, &code), DROPEFFECT_SCROLL | DROPEFFECT_COPY);
    ASSERT_NE(code, kNoDragScroll);
    table.OnDragLeave(); // as the drop target does on coming into a scroll zone
    const COleDateTime landing = table.GetDayDate(table.HitTestCell(thursdayTop, nullptr));
    // The drag-leave before it has ended the hover state, so the drop has to work out its target
    // from the point and the copy from the effect passed in.
    ASSERT_TRUE(table.OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, thursdayTop)) << m_env.Log();
    table.FinishDrop(DROPEFFECT_COPY);
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(CountNamed(table, u"Dentist"), 2) << m_env.Log();
    ExpectTimes(table, u"Dentist", COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    // The event lasted one hour and so must the copy, beginning at the row it was let go on.
    ExpectTimes(table, u"Dentist", landing, landing + COleDateTimeSpan(0, 1, 0, 0));
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 7) << "a Copy step";
}

// Pictures for the eye in build/look/calendar: the week view as the program shows it (header bar,
// day header, band and grid) with a subject typed in place over Tuesday 10:00 to 11:00, and with an
// event being dragged to Thursday (hidden at home, its ghost selected where it would land), in the
// white, dark and "Majorelle blue" themes at 96 and 144 DPI.
TEST_F(WeekViewProgram, PicturesOfASubjectTypedInPlaceAndOfADragInEveryThemeAndDpi)
{
    Save(u"Planning", FALSE, COleDateTime(2027, 2, 1, 9, 0, 0), COleDateTime(2027, 2, 1, 10, 0, 0));
    Save(u"Workshop", FALSE, COleDateTime(2027, 2, 3, 14, 0, 0), COleDateTime(2027, 2, 3, 16, 0, 0));
    Save(u"Interview with Νίκος", FALSE, COleDateTime(2027, 2, 3, 14, 30, 0), COleDateTime(2027, 2, 3, 15, 30, 0));
    Save(u"Conference in Lisbon", TRUE, COleDateTime(2027, 2, 2, 0, 0, 0), COleDateTime(2027, 2, 5, 0, 0, 0));
    Save(u"Standup", FALSE, COleDateTime(2027, 2, 1, 8, 30, 0), COleDateTime(2027, 2, 1, 8, 45, 0), true);
    RegisterUiImageResources();
    struct Theme {
        const char* name;
        COLORREF base;
    };
    // For each theme and DPI the colours, the visual manager and the resources are set up first
    // and the windows are made afterwards, so that they are built and drawn with those settings.
    for (const Theme& theme : {Theme{"white", 0xFFFFFF}, Theme{"dark", 0}, Theme{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            CMFCVisualManager::GetInstance();
            LoadUiResources();
            LoadSettingsColors();
            {
                // The window grows with the DPI so that the same hours and days fit: at 144 DPI,
                // 900 by 600 becomes 1350 by 900.
                const int width = MulDiv(900, dpi, 96), height = MulDiv(600, dpi, 96);
                tabletest::CTableHost host{0, 0, width, height};
                // A canvas of its own for each picture, on the fixture's session and maker. It
                // ends with its block, before the visual manager is destroyed below.
                CCanvasWnd canvas(&m_session.item, &m_maker);
                ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
                ::MoveWindow(canvas.m_hWnd, 0, 0, width, height, TRUE);
                ASSERT_EQ(canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
                ASSERT_EQ(canvas.ShowFullWeekView(), 0);
                auto* week = dynamic_cast<CMultiDayViewWnd*>(canvas.GetSectionManager()->GetActiveView());
                ASSERT_TRUE(week);
                const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);
                week->ShowDate(showdatereason::kChosenDate, tuesday, tuesday);
                week->Table().SetScale(30, FALSE);
                ASSERT_EQ(week->ReloadShownFolders(FALSE), 0) << m_env.Log();
                week->SetTopRowOfTables(1 + 8 * 2);
                CMultiDayTable& table = week->Table();
                const std::string suffix = std::string(theme.name) + "-" + std::to_string(dpi) + ".png";
                const auto picture = [&](const char* what) {
                    // Gives names such as week-editor-open-white-96.png, one file for each view,
                    // theme and DPI.
                    const std::string path = testsupport::LookPath(std::string("calendar/") + what + suffix);
                    return testsupport::RenderWindowToPng(host.Hwnd(), path);
                };

                SelectCell(table, TuesdayCell(table, 10, 0));
                // Two cells, 10:00 and 10:30, so the editor covers the hour up to 11:00.
                table.SetSelectedCells(TuesdayCell(table, 10, 0), TuesdayCell(table, 10, 30));
                ASSERT_TRUE(table.CreateItemByTyping(u'D'));
                ASSERT_TRUE(table.GetInplaceEditor());
                ::SetWindowTextW(table.GetInplaceEditor(), u"Dentist, Dr. Λαμπράκης");
                EXPECT_TRUE(picture("week-editor-open-"));
                // FALSE drops the typed subject. Nothing is stored, and every picture starts from
                // the same events.
                table.EndInplaceEdit(FALSE);

                ClickNamed(table, u"Workshop", COleDateTime(2027, 2, 3, 0, 0, 0));
                ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
                std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
                ASSERT_TRUE(source);
                COleDataObject data;
                data.Attach(source->GetDataObject(), FALSE);
                const int thursdayOne = TuesdayCell(table, 13, 0) + 2 * table.GetRowsPerDay();
                EXPECT_EQ(table.OnDragEnter(&data, 0, CellPoint(table, thursdayOne)), DROPEFFECT_MOVE);
                EXPECT_TRUE(picture("week-drag-view-"));
                // The drag is left and ended without a drop, so the event stays at its time for
                // the next picture.
                table.OnDragLeave();
                table.EndDrag();
                canvas.OnConnectionChanged(FALSE, 9);
            }
            CMFCVisualManager::DestroyInstance();
        }
    // The DPI is a setting of the whole process, so it goes back to 96 for the tests that follow.
    SetScreenDpi(96, 96);
}

// The drop on a date outside the table: the selected items move by the days between the view's
// first visible date and that date, and keep their time of day.
TEST_F(WeekViewProgram, ItemsDroppedOnADayOfTheNavigatorMoveByTheDaysToIt)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 0, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    ClickNamed(table, u"Dentist", COleDateTime(2027, 2, 2, 0, 0, 0));
    // Taken before the drop, because the event leaves the shown week and can then be found only in
    // the store.
    const int uid = FindNamed(table, u"Dentist")->m_uid;
    ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
    // From Monday 1 February to the 16th is 15 days, so the event goes from the 2nd to the 17th,
    // still at 10:00, and not to the 16th itself.
    const COleDateTimeSpan offset = COleDateTime(2027, 2, 16, 0, 0, 0) - GetDatePart(week->GetFirstVisibleDate());
    // The first visible date gives a distance of zero. The refusal leaves the drag in place, and
    // the next call uses it.
    EXPECT_FALSE(week->DropItems(week->GetFirstVisibleDate(), DROPEFFECT_MOVE)) << "no distance, no move";
    EXPECT_TRUE(week->DropItems(COleDateTime(2027, 2, 16, 0, 0, 0), DROPEFFECT_MOVE)) << m_env.Log();
    table.EndDrag();
    auto stored = Load(itemkind::kEvent, uid);
    EXPECT_EQ(stored->GetObj()->AsEvent()->GetStart(), COleDateTime(2027, 2, 2, 10, 0, 0) + offset);
    ASSERT_EQ(m_session.item.GetUndoList().GetCount(), 1);
    EXPECT_EQ(m_session.item.GetUndoList().GetHead()->m_type, 8);
}

// Types subjects with and without a category prefix, first in the plain folder and then in a
// folder group limited to that category. An event that the group would hide must bring up one
// warning.
TEST_F(WeekViewProgram, ACategoryPrefixTypedBeforeTheSubjectGivesTheCategoryAndAFilteredEventIsWarnedOf)
{
    const CCategoryMan& categories = m_session.item.GetCategoryMan();
    ASSERT_GT(categories.GetCount(), 1);
    // The prefix is the first three letters of the last category. Another category may begin with
    // the same letters, so the uid is taken from the one the lookup finds, which need not be the
    // last.
    const CString prefix = categories.GetAt(categories.GetCount() - 1)->m_name.Left(3);
    const int index = categories.FindIndexByPrefix(prefix);
    ASSERT_GE(index, 0);
    const UINT category = categories.GetAt(index)->m_uid;
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenting(boxes);
    const int ten = TuesdayCell(table, 10, 0);
    // The first character opens the editor as typing does, and the whole text then replaces it.
    // The text must therefore not be empty.
    auto type = [&](const CString& text) {
        SelectCell(table, ten);
        ::SendMessageW(table.m_hWnd, WM_CHAR, text[0], 0);
        const HWND editor = table.GetInplaceEditor();
        ASSERT_TRUE(editor);
        ::SetWindowTextW(editor, text.GetString());
        ::SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
    };

    // The prefix goes, its category comes.
    type(prefix + u":Plan");
    ASSERT_EQ(week->ReloadShownFolders(FALSE), 0);
    const CCalendarVisualItem* plan = FindNamed(table, u"Plan");
    ASSERT_TRUE(plan) << m_env.Log();
    EXPECT_GE(Load(itemkind::kEvent, plan->m_uid)->GetObj()->GetCategories().Find(category), 0);
    EXPECT_TRUE(boxes.Boxes().empty());

    // Shown as a folder group of that category, an event typed without it is warned of.
    CFolderInfo group = table.m_folders[0];
    group.m_kind = folderkind::kLinkedFolder;
    group.m_secondId = group.m_uid;
    group.m_categoryUid = int(category);
    table.m_folders.RemoveAll();
    table.m_folders.Add(group);
    type(CString(u"Lunch"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"ATTENTION! This item will not be shown because filtering is on."));
    type(prefix + u":Sprint");
    // The count stays at the one warning from before, since the record has not been cleared.
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the prefix's category lets it show";
}

// The view's host, which also keeps what it was asked to open in an editor.
struct OpeningHost : CViewCommandHost {
    using CViewCommandHost::CViewCommandHost;
    // Takes ownership of the item and keeps it for the test in place of opening an editor. A
    // second call would delete the first item.
    void OpenItem(CBaseObj* item, const COleDateTime&, BOOL, BOOL) override { opened.reset(item); }
    std::unique_ptr<CBaseObj> opened;
};

// Drops plain Unicode text, with no table drag behind it. The table must offer a copy and hand a
// new, unsaved event to its command host, with the text as its name and the cell as its start.
TEST_F(WeekViewProgram, TextDroppedFromAnotherProgramOpensANewEventOnTheCellDroppedOn)
{
    CMultiDayViewWnd* week = ShowTuesdayWeek();
    ASSERT_TRUE(week) << m_env.Log();
    CMultiDayTable& table = week->Table();
    OpeningHost host(*week);
    // The table keeps a pointer to its host and outlives the one made here, so the earlier host is
    // put back right after the drop.
    ITableCommandHost* before = table.GetCommandHost();
    table.SetCommandHost(&host);
    COleDataSource source;
    const CString text(u"Call Ana Lúcia");
    source.CacheGlobalData(CF_UNICODETEXT, CBaseTable::GlobalTextOf(text));
    COleDataObject data;
    data.Attach(source.GetDataObject(), FALSE);
    const LPARAM target = CellCentre(table, TuesdayCell(table, 14, 0) + 2 * table.GetRowsPerDay());
    const CPoint point(short(LOWORD(target)), short(HIWORD(target)));
    EXPECT_EQ(table.OnDragEnter(&data, 0, point), DROPEFFECT_COPY);
    EXPECT_TRUE(table.OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, point)) << m_env.Log();
    table.SetCommandHost(before);
    ASSERT_TRUE(host.opened) << "a new event in its editor, not saved";
    CEventObj* event = host.opened->AsEvent();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetName(), text);
    EXPECT_EQ(event->GetStart(), COleDateTime(2027, 2, 4, 14, 0, 0));
    // The uid of 0 and the empty undo list show that nothing has been written yet. Saving is left
    // to the editor.
    EXPECT_EQ(event->GetUid(), 0);
    EXPECT_TRUE(m_session.item.GetUndoList().IsEmpty());
}

} // namespace multidaydbtest
