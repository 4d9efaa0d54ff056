// Items opened in their editors by the started program, display-less, on its own database: a new event
// from the tray opens the event editor, which after one run of the message queue waits for no paint;
// a stored event, a series and one of its occurrences open through CApp::OpenItem, an open one is
// brought to the front instead of opened twice; an occurrence whose exception is deleted reports the
// item's error and leaves the program running; kinds without an editor are answered so; the exit
// asks an editor holding changes, which may keep the program running; and an exit or the end of the
// user's session while a dialog is open over an editor cancels the dialog and closes the editor and
// the program once the dialog's loop has ended.
#include "app/AppResourceIds.h"
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "app/StartedProgram.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "framework/CDialog.h"
#include "framework/MenuTracking.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/HotKeys.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/items/EventTestSupport.h"
#include "ui/contacts/CContactEditWnd.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

// Runs what the queue holds, as the message loop would, until it runs dry; false when it did not within
// the bound (a window that asks to be painted again whenever it is painted never lets it).
bool RunQueueDry()
{
    MSG msg;
    for (int n = 0; n < 5000; ++n) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            return true;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return false;
}

// The window still waiting for its paint, with its class, or empty.
std::string PendingPaint()
{
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE))
        return {};
    std::string text = "a paint of ";
    if (CWnd* window = CWnd::FromHandlePermanent(msg.hwnd))
        text += typeid(*window).name();
    RECT dirty{};
    ::GetUpdateRect(msg.hwnd, &dirty, FALSE);
    return text + " " + std::to_string(dirty.left) + "," + std::to_string(dirty.top) + " " +
           std::to_string(dirty.right) + "," + std::to_string(dirty.bottom);
}

CEventEditWnd* OnlyEventEditor()
{
    const std::vector<CBaseEditWnd*> open = CBaseEditWnd::GetOpenEditors();
    return open.size() == 1 ? dynamic_cast<CEventEditWnd*>(open.front()) : nullptr;
}

// A dialog over an editor; while it runs, it notes the program's modal state and then does what the
// test asks (an exit, the session's end).
class CDialogOverEditor : public CDialog {
public:
    explicit CDialogOverEditor(CWnd* editor) : CDialog(IDD_EXIT_NOTICE, editor) {}
    BOOL OnInitDialog() override
    {
        // Once the dialog is on screen and active, from its own loop.
        PostMessage(kOpen);
        return CDialog::OnInitDialog();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kOpen && whileOpen)
            whileOpen(m_hWnd);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::function<void(HWND dialog)> whileOpen;

private:
    static constexpr UINT kOpen = WM_APP + 1;
};

// Types an item's letter in the tray menu once it is open, then Escape, which closes the menu when
// the letter chose nothing.
char16_t g_menuLetter = 0;
void CALLBACK TypeInOpenMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu[1] = {};
    if (GetTrackedMenuWindows(menu, 1) == 0)
        return;
    ::KillTimer(nullptr, id);
    ::PostMessageW(menu[0], WM_CHAR, g_menuLetter, 0);
    ::PostMessageW(menu[0], WM_KEYDOWN, VK_ESCAPE, 0);
}

// The program stays in the notification area: its only visible windows are the editors.
struct TrayOnlyProfile {
    TrayOnlyProfile() { WriteProfileInt(u"Common", u"MSS", 0); }
};

struct ProgramWithEditors : ::testing::Test {
    ~ProgramWithEditors() override
    {
        // Whatever a test left open goes without a question.
        for (CBaseEditWnd* editor : CBaseEditWnd::GetOpenEditors())
            editor->DestroyWindow();
    }
    CItemObjMan& Items() { return run.app.GetItemManager(); }

    int StoreEvent(const char16_t* name, bool weekly)
    {
        CEventObj event;
        const CString user = Items().GetDbManager().GetSessionUserName();
        event.SetCurrentUser(user);
        event.SetUserOwner(user);
        event.AddUser(user);
        event.SetFolderUid(Items().GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        eventtest::SetTimed(event, m_monday, m_monday + eventtest::Hours(1), eventtest::UtcZone());
        if (weekly)
            event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, m_monday,
                                COleDateTime());
        EXPECT_EQ(Items().SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
        return event.GetUid();
    }
    // Loads the stored event as the views do before they open it, and opens it.
    HRESULT Open(int uid, BOOL occurrence = FALSE, const COleDateTime& date = COleDateTime())
    {
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(Items().GetDbManager().GetSessionUserName());
        CLoadItemParams load(occurrence ? date.m_dt : 0.0, holder.GetObj(), occurrence);
        EXPECT_EQ(Items().GetItemForEdit(holder, load), 0);
        CEditItemRequest request;
        request.holder = &holder;
        request.isOccurrence = occurrence;
        request.occurrenceDate = date;
        return run.app.OpenItem(request);
    }

    // Opens an editor holding changes and a dialog over it; while the dialog runs, the program ends:
    // by its exit command (a second start's "-quit"), or by the end of the user's session.
    void EndWithADialogOverAnEditor(bool sessionEnds);

    testsupport::TempHome home;
    dbtest::CreatedDefaultDatabase database;
    TrayOnlyProfile trayOnly;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped{boxes};
    RecordedTray tray;
    StartedApp run;
    const COleDateTime m_monday{2031, 3, 3, 14, 0, 0};
};

} // namespace

TEST_F(ProgramWithEditors, ANewEventFromTheTrayOpensItsEditorWhichWaitsForNoPaint)
{
    ASSERT_TRUE(run.started);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();
    ::SendMessageW(frame, WM_COMMAND, cmd::kNewEvent, 0);
    CEventEditWnd* editor = OnlyEventEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(::IsWindowVisible(editor->GetSafeHwnd()));
    EXPECT_EQ(editor->GetEvent()->GetUid(), 0);
    EXPECT_EQ(editor->GetEventPage().GetEditMode(), eventeditmode::kEvent);
    EXPECT_TRUE(RunQueueDry()) << PendingPaint();
    EXPECT_EQ(PendingPaint(), "");
    // Painted again (a theme change, a window uncovered), it settles as well.
    ::RedrawWindow(editor->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(RunQueueDry()) << PendingPaint();
    EXPECT_EQ(PendingPaint(), "");
    for (const MessageBoxRequest& box : boxes.Boxes())
        ADD_FAILURE() << "box: " << platform::Utf16ToUtf8(box.text.GetString());

    // The exit closes the unchanged editor with the program.
    const HWND window = editor->GetSafeHwnd();
    ::SendMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty());
}

TEST_F(ProgramWithEditors, TheTrayMenusNewEventOpensTheEventEditor)
{
    ASSERT_TRUE(run.started);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();
    // A right click opens the menu; the letter of New &Event chooses it.
    g_menuLetter = u'e';
    ::SetTimer(nullptr, 0, 10, TypeInOpenMenu);
    ::SendMessageW(frame, frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_RBUTTONUP));
    CEventEditWnd* editor = OnlyEventEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetEvent()->GetUid(), 0);
}

TEST_F(ProgramWithEditors, StoredEventsSeriesAndOccurrencesOpenOnceEach)
{
    ASSERT_TRUE(run.started);
    const int single = StoreEvent(u"Dentist", false);
    const int weekly = StoreEvent(u"Stand-up", true);
    const COleDateTime nextMonday = m_monday + eventtest::Days(7);

    ASSERT_EQ(Open(single), S_OK);
    CEventEditWnd* editor = OnlyEventEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetEvent()->GetUid(), single);
    EXPECT_EQ(editor->GetEventPage().GetEditMode(), eventeditmode::kEvent);
    // Opened again, the same editor comes to the front.
    ASSERT_EQ(Open(single), S_OK);
    EXPECT_EQ(CBaseEditWnd::GetOpenEditors().size(), 1u);

    // The series and one occurrence of it are two editors; the occurrence shows its own day.
    ASSERT_EQ(Open(weekly), S_OK);
    ASSERT_EQ(Open(weekly, TRUE, nextMonday), S_OK);
    ASSERT_EQ(Open(weekly, TRUE, nextMonday), S_OK);
    const std::vector<CBaseEditWnd*> open = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(open.size(), 3u);
    auto* series = dynamic_cast<CEventEditWnd*>(open[1]);
    auto* occurrence = dynamic_cast<CEventEditWnd*>(open[2]);
    ASSERT_TRUE(series && occurrence);
    EXPECT_EQ(series->GetEventPage().GetEditMode(), eventeditmode::kSeries);
    EXPECT_EQ(occurrence->GetEventPage().GetEditMode(), eventeditmode::kNewOccurrence);
    EXPECT_EQ(occurrence->GetInstanceDate(), nextMonday);
    EXPECT_TRUE(RunQueueDry()) << PendingPaint();
    EXPECT_EQ(PendingPaint(), "");
}

TEST_F(ProgramWithEditors, AnOccurrenceWhoseExceptionIsDeletedReportsTheItemsErrorAndTheProgramGoesOn)
{
    ASSERT_TRUE(run.started);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();
    const int weekly = StoreEvent(u"Stand-up", true);
    const COleDateTime nextMonday = m_monday + eventtest::Days(7);

    // Loaded for the occurrence as a view loads it, then its exception marked deleted (the occurrence
    // deleted from the series meanwhile) before the editor reads it.
    CNewObjContainer holder(itemkind::kEvent);
    holder.GetObj()->SetUid(weekly);
    holder.GetObj()->SetCurrentUser(Items().GetDbManager().GetSessionUserName());
    CLoadItemParams load(nextMonday.m_dt, holder.GetObj(), TRUE);
    ASSERT_EQ(Items().GetItemForEdit(holder, load), 0);
    CEventObj* event = holder.GetObj()->AsEvent();
    ASSERT_NE(event, nullptr);
    CEventInstance* exception = event->GetException(nextMonday, TRUE);
    ASSERT_NE(exception, nullptr);
    exception->MarkDeleted(nextMonday);
    ASSERT_TRUE(exception->IsDeleted());
    CEditItemRequest request;
    request.holder = &holder;
    request.isOccurrence = TRUE;
    request.occurrenceDate = nextMonday;
    EXPECT_EQ(run.app.OpenItem(request), QRVN_E_ITEM_GONE);

    // The item's own error, not a want of resources, and no editor left behind.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"The item doesn't exist in the database. It has been deleted."));
    EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty());
    // The program is not unloaded: its frame and session stay, and the series still opens.
    EXPECT_TRUE(RunQueueDry());
    EXPECT_TRUE(::IsWindow(frame));
    EXPECT_TRUE(Items().IsConnected());
    ASSERT_EQ(Open(weekly), S_OK);
    EXPECT_NE(OnlyEventEditor(), nullptr);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ProgramWithEditors, AContactOpensInTheContactEditor)
{
    ASSERT_TRUE(run.started);
    CNewObjContainer holder(itemkind::kContact);
    holder.GetObj()->SetFolderUid(Items().GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    CEditItemRequest request;
    request.holder = &holder;
    EXPECT_EQ(run.app.OpenItem(request), S_OK);
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_NE(dynamic_cast<CContactEditWnd*>(editors[0]), nullptr);
    editors[0]->DestroyWindow();
}

TEST_F(ProgramWithEditors, AnEditorHoldingChangesMayKeepTheProgramRunning)
{
    ASSERT_TRUE(run.started);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();
    // The new-event hot key (127) opens the same editor as the tray's command.
    ::SendMessageW(frame, WM_HOTKEY, 127, 0);
    CEventEditWnd* editor = OnlyEventEditor();
    ASSERT_NE(editor, nullptr);
    editor->GetEventPage().Subject().SetPlainText(u"Call the garage");
    editor->GetEventPage().SetModified();
    ASSERT_TRUE(editor->IsModified());
    const HWND window = editor->GetSafeHwnd();

    // Cancel: the editor, the frame and the session stay.
    boxes.QueueReply(IDCANCEL);
    ::SendMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Do you want to save changes?"));
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindow(frame));
    EXPECT_TRUE(Items().IsConnected());

    // No: the changes go, and so do the editor and the program.
    boxes.QueueReply(IDNO);
    ::SendMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_FALSE(Items().IsConnected());
}

void ProgramWithEditors::EndWithADialogOverAnEditor(bool sessionEnds)
{
    ASSERT_TRUE(run.started);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();
    ::SendMessageW(frame, WM_HOTKEY, 127, 0);
    CEventEditWnd* editor = OnlyEventEditor();
    ASSERT_NE(editor, nullptr);
    editor->GetEventPage().Subject().SetPlainText(u"Call the garage");
    editor->GetEventPage().SetModified();
    const HWND window = editor->GetSafeHwnd();
    boxes.QueueReply(IDNO);

    CDialogOverEditor dialog(editor);
    LONG modalDepth = 0;
    bool editorEnabled = true;
    HWND dialogWindow = nullptr;
    HWND inFront = nullptr;
    dialog.whileOpen = [&](HWND shown) {
        dialogWindow = shown;
        modalDepth = run.app.GetWindowManager().GetModalCount();
        editorEnabled = ::IsWindowEnabled(window) != FALSE;
        // A click on the icon opens no menu: it brings the dialog to the front.
        ::SendMessageW(frame, frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_RBUTTONUP));
        inFront = ::GetForegroundWindow();
        if (sessionEnds)
            ::PostMessageW(frame, WM_ENDSESSION, TRUE, 0);
        else
            ::PostMessageW(frame, WM_COMMAND, cmd::kExit, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(modalDepth, 1);
    EXPECT_FALSE(editorEnabled);
    EXPECT_EQ(inFront, dialogWindow);
    // The code that opened the dialog goes on with its editor still there.
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(OnlyEventEditor(), editor);
    EXPECT_TRUE(::IsWindow(frame));

    // Once the dialog's loop has ended, the program closes: the editor, the frame, the session.
    EXPECT_TRUE(RunQueueDry());
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_FALSE(Items().IsConnected());
    EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty());
    // The exit asked about the changes (answered No); the session's end does not ask.
    EXPECT_EQ(boxes.Boxes().size(), sessionEnds ? 0u : 1u);
}

TEST_F(ProgramWithEditors, AnExitWhileADialogIsOpenOverAnEditorWaitsForTheDialogsEnd)
{
    EndWithADialogOverAnEditor(false);
}

TEST_F(ProgramWithEditors, TheSessionsEndWhileADialogIsOpenOverAnEditorWaitsForTheDialogsEnd)
{
    EndWithADialogOverAnEditor(true);
}
