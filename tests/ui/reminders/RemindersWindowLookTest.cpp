// The reminder window's look for the eye: an overdue event with a location, a recurring event, a task
// and an event whose category has colours, with their sounds on or (SOUND DISABLED), in the white, the
// dark and the "Majorelle blue" theme at 96 and 144 DPI (build/look/reminders/); the Snooze Until
// dialog; the window at 96 DPI, white and dark, is a golden. The items are stored in a real database
// and fired by the reminder manager as the program fires them.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/dates/DateTimeUtils.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/UiImageResources.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/CReminderVisualItem.h"
#include "draw/CDrawnTextLog.h"
#include "platform/window/WindowPaint.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "ui/reminders/ReminderCommands.h"
#include "ui/extensions/MainCommands.h"
#include "ui/details/CDetailsBar.h"
#include "framework/CCmdUI.h"
#include "ui/reminders/CRemindersPaneWnd.h"
#include "ui/common/InterfaceResources.h"
#include "items/CDbTreeFolderElem.h"
#include "items/FieldIds.h"
#include "ui/reminders/CSnoozeReminderDlg.h"
#include "ui/reminders/CSoundCategoryDlg.h"
#include "ui/reminders/CSoundOptionsDlg.h"
#include "framework/DialogManager.h"
#include "framework/MenuTracking.h"
#include "ui/controls/CCustomButtonSplit.h"
#include "core/paths/Profile.h"
#include "support/TestSupport.h"
#include "ui/reminders/IReminderHost.h"

#include <fstream>
#include <functional>
#include <string>

using namespace themedtest;

namespace {

class LookHost : public IReminderHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    // The accepts and snoozes announce what they changed: counted.
    void UpdateObjects(CUpdateObjectsParams& params) override { announced += params.m_items.GetSize(); }
    CItemObjMan* manager = nullptr;
    int announced = 0;
};

template <class Item>
void Prepare(Item& item, CItemObjMan& manager, int kind, const char16_t* name)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item.SetName(name);
}

class RemindersWindowLookTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        RegisterUiImageResources();
        SYSTEMTIME now{2031, 6, 1, 16, 9, 40, 0, 0};
        FILETIME utc{};
        SystemTimeToFileTime(&now, &utc);
        const int64_t ticks = platform::FileTimeToTicks(utc);
        platform::SetTestClock([ticks] { return ticks; });
        m_host.manager = &m_session.item;
        StoreItems();
    }
    void TearDown() override
    {
        platform::SetTestClock({});
        SetDisplayMonitors({});
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    void StoreEvent(const char16_t* name, const char16_t* location, int startHour, int startMinute, bool daily)
    {
        CEventObj event;
        Prepare(event, m_session.item, itemkind::kEvent, name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        const COleDateTime start(2031, 6, 16, startHour, startMinute, 0);
        ASSERT_TRUE(event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 0, 45, 0), &zone, &zone, u"", u"", u"UTC",
                                   u"UTC"));
        event.SetLocation(location);
        if (daily)
            eventtest::SetDaily(event, start, 1, 0, COleDateTime());
        CReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, 15, 0));
        event.SetReminder(TRUE, &spans);
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
        m_items.emplace_back(event.Clone());
    }
    void StoreItems()
    {
        StoreEvent(u"Quarterly review with the Zürich team", u"Room 4.12", 8, 30, false); // overdue
        StoreEvent(u"Standup", u"", 9, 45, true);
        StoreEvent(u"会議 — 東京オフィス", u"Zoom", 9, 50, false);
        CTaskObj task;
        Prepare(task, m_session.item, itemkind::kTask, u"Send the signed contract to Lisbon");
        task.SetDueDate(COleDateTime(2031, 6, 16, 0, 0, 0));
        CReminderSpanArray spans;
        task.SetReminderDate(TRUE, COleDateTime(2031, 6, 16, 9, 30, 0));
        ASSERT_EQ(m_session.item.SaveTask(task, 0, 0), 0);
        m_items.emplace_back(task.Clone());
    }
    // The window with every item fired, shown without activation.
    CRemindersPaneWnd* Fire(CReminderManager& manager)
    {
        manager.CreateReminderWindow();
        CRemindersPaneWnd* window = manager.GetWindow();
        if (window == nullptr)
            return nullptr;
        for (auto& item : m_items)
            manager.ShowReminder(*item, GetCurrentDateTime());
        window->ShowWindow(SW_SHOWNOACTIVATE);
        Pump();
        return window;
    }
    void Shoot(CWnd& window, const std::string& name, bool golden)
    {
        RECT area;
        window.GetWindowRect(&area);
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
        cairo_t* cr = cairo_create(out);
        PasteWindow(cr, window.GetSafeHwnd(), area);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(out, testsupport::LookPath("reminders/" + name).c_str()),
                  CAIRO_STATUS_SUCCESS);
        if (golden)
            EXPECT_LE(testsupport::CompareWithGolden(out, name, 8), 200) << name;
        cairo_surface_destroy(out);
    }

    // The window with its snooze button's menu open over it, taken while the menu is tracked.
    void ShootSnoozeMenu(CWnd& window, const std::string& name)
    {
        HWND button = nullptr;
        ::EnumChildWindows(
            window.GetSafeHwnd(),
            [](HWND child, LPARAM found) {
                if (::GetDlgCtrlID(child) != int(cmd::kSnoozeReminder))
                    return TRUE;
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&button));
        auto* split = dynamic_cast<CCustomButtonSplit*>(CWnd::FromHandlePermanent(button));
        ASSERT_TRUE(split) << name;
        static std::function<void()> onOpen;
        bool shot = false;
        onOpen = [&] {
            HWND menu[1] = {};
            ASSERT_EQ(GetTrackedMenuWindows(menu, 1), 1);
            RECT area, popup;
            window.GetWindowRect(&area);
            ::GetWindowRect(menu[0], &popup);
            RECT both;
            ::UnionRect(&both, &area, &popup);
            cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(both), RectHeight(both));
            cairo_t* cr = cairo_create(out);
            PasteWindow(cr, window.GetSafeHwnd(), both);
            PasteWindow(cr, menu[0], both);
            cairo_destroy(cr);
            shot = cairo_surface_write_to_png(out, testsupport::LookPath("reminders/" + name).c_str()) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(out);
            ::PostMessageW(menu[0], WM_KEYDOWN, VK_ESCAPE, 0);
        };
        ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND menu[1] = {};
            if (GetTrackedMenuWindows(menu, 1) == 0)
                return;
            ::KillTimer(nullptr, id);
            if (onOpen)
                onOpen();
            onOpen = nullptr;
        });
        split->ShowMenu();
        EXPECT_TRUE(shot) << name;
    }

    sessiontest::SessionEnvironment m_env;
    itemmantest::ItemManSession m_session{m_env};
    LookHost m_host;
    std::vector<std::unique_ptr<CBaseObj>> m_items;
};

} // namespace

TEST_F(RemindersWindowLookTest, TheWindowWithFourRemindersInThreeThemesAt96And144Dpi)
{
    const struct {
        const char* name;
        COLORREF base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            const int s = MulDiv(1400, dpi, 96);
            SetDisplayMonitors({DisplayMonitor{RECT{0, 0, s, s}, RECT{0, 0, s, s}, true}});
            const std::string suffix = std::string(theme.name) + "-" + std::to_string(dpi) + ".png";
            WriteProfileBinary(u"Reminders", u"Item0", nullptr, 0); // each picture at the size of its DPI
            PV_DATA resources; // the program's item icons and glyphs at this DPI
            LoadUiResources();
            LoadSettingsColors();
            CReminderManager manager(m_host);
            CRemindersPaneWnd* window = Fire(manager);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->GetRowCount(), 4);
            EXPECT_EQ(window->GetWindowText(), CString(u"4 Reminders"));
            Shoot(*window, "window-" + suffix, dpi == 96 && theme.base != RGB(96, 80, 220));
            ShootSnoozeMenu(*window, "window-snooze-menu-" + suffix);
            manager.SetSoundEnabled(0);
            Shoot(*window, "window-sound-disabled-" + suffix, false);
            manager.SetSoundEnabled(1);
            manager.CloseWindow();
        }
    }
}

// The Due In column of the defaults was 90 pixels, which cut "1 hour 10 minutes [ overdue ]" before
// its mark: it holds the widest usual text whole in the table's font; a width the user stored stays.
TEST_F(RemindersWindowLookTest, TheDefaultDueInColumnShowsTheOverdueMarkWhole)
{
    const auto dueInWidth = [](CRemindersTable& table) {
        CDisplayingColumnInfoArray layout;
        table.GetColumnLayout(layout);
        for (const auto& column : layout)
            if (column.fieldId == fieldid::kReminderDueIn)
                return column.width;
        return 0;
    };
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        WriteProfileString(u"Reminders", nullptr, nullptr);
        CReminderManager manager(m_host);
        CRemindersPaneWnd* window = Fire(manager);
        ASSERT_NE(window, nullptr);
        CRemindersTable& table = window->GetTable();
        const int width = dueInWidth(table);
        HDC dc = GetDC(table.m_hWnd);
        SelectObject(dc, table.GetDefaultFont());
        for (long long minutes : {70LL, 179LL, 1440 * 12LL}) {
            const CString text = FormatDueIn(DueInMinutes{minutes, true});
            SIZE size{};
            GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
            // The cell's text starts 3 pixels in and ends a pixel before the divider.
            EXPECT_LE(int(size.cx) + 4, width) << CStringA(text).GetString() << " at " << dpi;
        }
        ReleaseDC(table.m_hWnd, dc);
        manager.CloseWindow();
    }
    SetScreenDpi(96, 96);
    WriteProfileString(u"Reminders", nullptr, nullptr); // what the windows above stored goes
    WriteProfileInt(u"Reminders", u"Cols", 2);
    const int sizes[] = {15, 200, 1537, 90};
    WriteProfileBinary(u"Reminders", u"Sizes", reinterpret_cast<const BYTE*>(sizes), sizeof(sizes));
    CReminderManager manager(m_host);
    CRemindersPaneWnd* window = Fire(manager);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dueInWidth(window->GetTable()), 90) << "a stored width stays";
    manager.CloseWindow();
}

// The Notified column of the defaults was 55 pixels: sorted on from the start, its title in bold beside
// the sort arrow was cut to "No..."; the header draws it whole at both densities, sorted or not.
TEST_F(RemindersWindowLookTest, TheDefaultNotifiedColumnShowsItsTitleWhole)
{
    const RECT anywhere{-100000, -100000, 100000, 100000};
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        WriteProfileString(u"Reminders", nullptr, nullptr);
        CReminderManager manager(m_host);
        CRemindersPaneWnd* window = Fire(manager);
        ASSERT_NE(window, nullptr);
        CHeaderCtrlEx& header = window->GetTable().GetHeader();
        for (bool sorted : {true, false}) {
            if (!sorted) { // the list sorted on Title instead: Notified shows in the regular face
                CSortingColumnInfo title;
                title.m_nColumn = int(fieldid::kTitle);
                title.m_nDirection = kSortAscending;
                window->GetTable().SetSortingColumns({title}, FALSE, TRUE);
            }
            CDrawnTextLog log;
            ::RedrawWindow(header.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_TRUE(log.Holds(u"Notified", anywhere)) << "at " << dpi << (sorted ? ", sorted" : "");
        }
        manager.CloseWindow();
    }
    SetScreenDpi(96, 96);
    WriteProfileString(u"Reminders", nullptr, nullptr);
}

TEST_F(RemindersWindowLookTest, TheWindowsFieldsAndKeysWithSeveralRowsSelected)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CReminderManager manager(m_host);
    CRemindersPaneWnd* window = Fire(manager);
    ASSERT_NE(window, nullptr);
    CRemindersTable& table = window->GetTable();
    ASSERT_EQ(table.GetVisualItemCount(), 4);

    // Two rows with different snooze spans: the period field empties.
    table.GetRow(0)->m_snoozeSpan = COleDateTimeSpan(0, 0, 5, 0);
    table.GetRow(1)->m_snoozeSpan = COleDateTimeSpan(0, 1, 0, 0);
    table.ModifyAllItemFlags(0, visualstate::kSelected, FALSE);
    table.GetRow(0)->m_state |= visualstate::kSelected;
    table.GetRow(1)->m_state |= visualstate::kSelected;
    NMHDR selection{table.GetSafeHwnd(), 730, UINT(-101)};
    window->SendMessage(WM_NOTIFY, 730, LPARAM(&selection));
    EXPECT_TRUE(window->GetPeriodField().GetWindowText().IsEmpty());
    // Snooze with the field empty: told, nothing snoozed.
    window->SendMessage(WM_COMMAND, 1436);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Please specify a valid value."));
    EXPECT_EQ(window->GetRowCount(), 4);

    // Escape in the list minimises; closing hides; neither drops a reminder.
    table.SetFocus();
    NMKEY escape{{table.GetSafeHwnd(), 730, UINT(NM_KEYDOWN)}, VK_ESCAPE, 0};
    window->SendMessage(WM_NOTIFY, 730, LPARAM(&escape));
    EXPECT_TRUE(::IsIconic(window->GetSafeHwnd()));
    window->ShowWindow(SW_RESTORE);
    window->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindowVisible(window->GetSafeHwnd()));
    EXPECT_EQ(window->GetRowCount(), 4);
    manager.CloseWindow();
}

// Ctrl+A in the list, then the pointer goes straight to Accept: the first click accepts them all (as
// the desktop feeds it: keys and pointer through the input routing, the queue pumped between). The
// test's host does not broadcast, so the rows stay; the accepts are counted.
TEST_F(RemindersWindowLookTest, TheFirstClickOnAcceptAfterCtrlAAcceptsEveryRow)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CReminderManager manager(m_host);
    CRemindersPaneWnd* window = Fire(manager);
    ASSERT_NE(window, nullptr);
    CRemindersTable& table = window->GetTable();
    ASSERT_EQ(table.GetVisualItemCount(), 4);
    auto point = [](const PointerEvent::Kind kind, POINT at, DWORD time) {
        PointerEvent event;
        event.kind = kind;
        event.screen = at;
        event.time = time;
        RouteInputEvent(event);
        Pump();
    };
    auto key = [](KeyEvent::Kind kind, WORD vk, DWORD time) {
        KeyEvent event;
        event.kind = kind;
        event.vk = vk;
        event.time = time;
        RouteKeyEvent(event);
        Pump();
    };
    // A click on a row gives the list the focus and activates the window.
    RECT first{};
    table.GetItemRect(0, first);
    POINT row{first.left + 160, (first.top + first.bottom) / 2};
    ::ClientToScreen(table.GetSafeHwnd(), &row);
    DWORD time = 700000;
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release})
        point(kind, row, time += 30);
    key(KeyEvent::Down, VK_CONTROL, time += 100);
    key(KeyEvent::Down, 'A', time += 30);
    key(KeyEvent::Up, 'A', time += 30);
    key(KeyEvent::Up, VK_CONTROL, time += 30);
    ASSERT_EQ(table.GetSelectedCount(), 4) << "Ctrl+A selects every row";
    // Straight onto the button: one move, one click.
    RECT button{};
    ::GetWindowRect(window->GetControlsBar().GetDlgItem(int(cmd::kAcceptReminder))->GetSafeHwnd(), &button);
    const POINT accept{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release})
        point(kind, accept, time += 600);
    EXPECT_EQ(m_host.announced, 4) << "the first click accepted the four reminders";
    manager.CloseWindow();
}

// The details below the list follow the selection: one row shows its title line and notes, several say
// how many; their colours come from the row's folder while item and folder colours are on; F3 hides
// and shows them and the window remembers it.
TEST_F(RemindersWindowLookTest, TheDetailsFollowTheSelectionTakeTheFolderColoursAndF3HidesThem)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CDbTreeFolderElem* folder =
        m_session.item.GetFolderTreeStorage().FindByUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(
            itemkind::kEvent));
    ASSERT_NE(folder, nullptr);
    folder->m_textColor = RGB(0x20, 0x10, 0x00);
    folder->m_backgroundColor = RGB(0xFF, 0xE0, 0xA0);
    CReminderManager manager(m_host);
    CRemindersPaneWnd* window = Fire(manager);
    ASSERT_NE(window, nullptr);
    CRemindersTable& table = window->GetTable();
    CRemindersDialogBarDetails& details = window->GetDetails();
    ASSERT_TRUE(window->IsDetailsShown());
    auto select = [&](std::initializer_list<int> rows) {
        table.ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, FALSE);
        for (int row : rows)
            table.GetRow(row)->m_state |= visualstate::kSelected;
        NMHDR selection{table.GetSafeHwnd(), 730, UINT(-101)};
        window->SendMessage(WM_NOTIFY, 730, LPARAM(&selection));
    };
    int review = -1;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        if (table.GetRow(i)->GetFieldText(fieldid::kTitle).Find(u"Quarterly") == 0)
            review = i;
    ASSERT_GE(review, 0);
    table.GetRow(review)->m_notes = u"Bring the signed minutes.\nAsk about the budget.";
    select({review});
    EXPECT_EQ(details.GetTitleText(), CString(u"Quarterly review with the Zürich team; Room 4.12"));
    EXPECT_NE(details.GetNotesText().Find(u"Ask about the budget."), -1);
    EXPECT_EQ(details.GetTitleBackground(), RGB(0xFF, 0xE0, 0xA0)) << "the folder's colours";
    Pump();
    Shoot(*window, "window-details-folder-colours-96.png", false);

    select({0, 1});
    EXPECT_EQ(details.GetTitleText(), CRemindersDialogBarDetails::SelectedCountText(2));
    EXPECT_EQ(details.GetTitleText(), CString(u"\t2 reminders are selected"));
    EXPECT_TRUE(details.GetNotesText().IsEmpty());

    // Item colours off: the pane's own colours, whatever the folder's.
    WriteProfileInt(u"Reminders", u"DUC", 0);
    window->ApplyViewSettings();
    select({review});
    EXPECT_NE(details.GetTitleBackground(), RGB(0xFF, 0xE0, 0xA0));
    WriteProfileInt(u"Reminders", u"DUC", 1);

    // F3 hides the details and the list takes the room; again, they come back.
    window->SendMessage(WM_COMMAND, 34855);
    EXPECT_FALSE(window->IsDetailsShown());
    EXPECT_FALSE(::IsWindowVisible(details.GetSafeHwnd()));
    EXPECT_EQ(GetProfileInt(u"Reminders", u"DB", 1), 0u);
    RECT list{}, client{};
    table.GetWindowRect(&list);
    window->GetClientRect(&client);
    EXPECT_EQ(RectHeight(list), RectHeight(client));
    window->SendMessage(WM_COMMAND, 34855);
    EXPECT_TRUE(window->IsDetailsShown());
    EXPECT_EQ(GetProfileInt(u"Reminders", u"DB", 0), 1u);

    // Too low a window has no room for them: told so, they stay hidden.
    window->SendMessage(WM_COMMAND, 34855);
    RECT frame{};
    window->GetWindowRect(&frame);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, RectWidth(frame), 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    window->SendMessage(WM_COMMAND, 34855);
    EXPECT_FALSE(window->IsDetailsShown());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              CString(u"There is not enough room to show the Preview pane. Please resize the window."));
    WriteProfileInt(u"Reminders", u"DB", 1);
    manager.CloseWindow();
}

// The details are the preview pane's, docked below the list: Bottom and Off show and hide it, the list
// menu's Snooze names the field's span (none without one), and the window's place, the pane's state and
// the list's height beside it come back with a new window.
TEST_F(RemindersWindowLookTest, TheDockedDetailsAndThePlacementComeBackAndTheSnoozeNamesItsSpan)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CReminderManager manager(m_host);
    CRemindersPaneWnd* window = Fire(manager);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetPreviewBar(), nullptr);
    EXPECT_EQ(window->GetPreviewBar()->GetDialog(), &window->GetDetails());
    EXPECT_EQ(window->GetPreviewSide(), previewside::kBottom);
    ASSERT_TRUE(window->IsDetailsShown());

    // A click on a row shows its details.
    CRemindersTable& table = window->GetTable();
    ASSERT_GE(table.GetVisualItemCount(), 2);
    RECT second{};
    table.GetItemRect(1, second);
    POINT at{second.left + 160, (second.top + second.bottom) / 2};
    ::ClientToScreen(table.GetSafeHwnd(), &at);
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release}) {
        PointerEvent event;
        event.kind = kind;
        event.screen = at;
        RouteInputEvent(event);
        Pump();
    }
    ASSERT_TRUE(table.IsSingleItemSelected());
    ASSERT_TRUE(table.GetRow(1)->HasState(visualstate::kSelected));
    EXPECT_EQ(window->GetDetails().GetTitleText(), table.GetRow(1)->GetFieldText(fieldid::kTitle))
        << "the clicked row's details";

    // The span of the field names the menu's Snooze; an emptied field leaves it plain.
    window->GetPeriodField().SetPeriod(COleDateTimeSpan(0, 2, 0, 0));
    CommandOffer offer = QueryCommandOffer(*window, cmd::kSnoozeReminder);
    EXPECT_TRUE(offer.hasText);
    EXPECT_EQ(offer.text, CString(u"&Snooze for 2 hours"));
    window->GetPeriodField().SetWindowText(u"");
    offer = QueryCommandOffer(*window, cmd::kSnoozeReminder);
    EXPECT_EQ(offer.text, CString(u"&Snooze"));
    // The bar's button keeps its own text.
    window->GetControlsBar().SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(window->GetControlsBar().GetDlgItem(int(cmd::kSnoozeReminder))->GetWindowText(), CString(u"&Snooze"));
    window->GetPeriodField().SetPeriod(COleDateTimeSpan(0, 0, 15, 0));

    // Off hides the pane, Bottom brings it back; each is checked while it holds.
    window->SendMessage(WM_COMMAND, cmd::kPreviewOff);
    EXPECT_FALSE(window->IsDetailsShown());
    EXPECT_EQ(QueryCommandOffer(*window, cmd::kPreviewOff).check, 1);
    window->SendMessage(WM_COMMAND, cmd::kPreviewBottom);
    EXPECT_TRUE(window->IsDetailsShown());
    EXPECT_EQ(QueryCommandOffer(*window, cmd::kPreviewBottom).check, 1);

    // Placed, the list made taller by the pane's divider, the pane hidden: a new window takes it all.
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 140, 120, 800, 520, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT list{};
    window->GetCanvas().GetWindowRect(&list);
    const int listHeight = RectHeight(list);
    window->SendMessage(WM_COMMAND, cmd::kPreviewOff);
    RECT placed{};
    window->GetWindowRect(&placed);
    manager.CloseWindow();
    manager.CreateReminderWindow();
    window = manager.GetWindow();
    ASSERT_NE(window, nullptr);
    RECT now{};
    window->GetWindowRect(&now);
    EXPECT_EQ(now.left, placed.left);
    EXPECT_EQ(now.top, placed.top);
    EXPECT_EQ(RectWidth(now), RectWidth(placed));
    EXPECT_EQ(RectHeight(now), RectHeight(placed));
    EXPECT_FALSE(window->IsDetailsShown());
    window->ShowWindow(SW_SHOWNOACTIVATE);
    window->SendMessage(WM_COMMAND, cmd::kRemindersPreviewKey);
    ASSERT_TRUE(window->IsDetailsShown());
    window->GetCanvas().GetWindowRect(&list);
    EXPECT_EQ(RectHeight(list), listHeight) << "the list keeps its height beside the pane";
    EXPECT_TRUE(boxes.Boxes().empty());
    manager.CloseWindow();
}

TEST_F(RemindersWindowLookTest, SnoozeUntilOpensAQuarterHourAheadAndRefusesThePast)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    ApplyTheme(0);
    CSnoozeReminderDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SNOOZE_UNTIL, nullptr));
    dialog.OnInitDialog();
    COleDateTime date, time;
    ASSERT_TRUE(dialog.GetDateField().GetTime(date));
    ASSERT_TRUE(dialog.GetTimeField().GetTime(time));
    EXPECT_EQ(CSnoozeReminderDlg::Combine(date, time), COleDateTime(2031, 6, 16, 9, 55, 0));
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    Pump();
    Shoot(dialog, "snooze-until-dark-96.png", false);
    dialog.GetTimeField().SetTime(COleDateTime(1899, 12, 30, 9, 0, 0));
    dialog.OnOK();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Please select any date and time in the future."));
    EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd())) << "the dialog stays open";
    dialog.DestroyWindow();
}

// The two sound dialogs: the recent files (a missing one dropped, newest first), the rules that enable
// the fields, the repeat of 0:00 stored as one second, a sound file demanded when chosen, the sixteenth
// file dropping the oldest, and "Sound is disabled" when the switch is off; pictures in both themes.
TEST_F(RemindersWindowLookTest, TheSoundDialogsKeepTheRecentFilesAndTheRepeat)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    ApplyTheme(0);
    testsupport::TempDir dir;
    std::vector<CString> files;
    for (int i = 0; i < 16; ++i) {
        const std::string path = dir.File("chime-" + std::to_string(i) + ".wav");
        std::ofstream(path) << "RIFF";
        files.push_back(CString(path.c_str()));
    }
    WriteProfileString(u"RecentSounds", u"Item1", files[0].GetString());
    WriteProfileString(u"RecentSounds", u"Item2", CString(dir.File("gone.wav").c_str()).GetString());
    WriteProfileString(u"RecentSounds", u"Item3", files[1].GetString());
    WriteProfileString(u"RecentSounds", u"Item4", u"");

    CSoundSettings settings;
    settings.m_flags = soundflag::kFile | soundflag::kRepeat | soundflag::kOwnSetting;
    settings.m_repeatMinutes = 0;
    settings.m_repeatSeconds = 0;
    settings.m_file = files[2];
    CSoundCategoryDlg category(settings, FALSE);
    ASSERT_TRUE(category.Create(CSoundCategoryDlg::kTemplate, nullptr));
    category.OnInitDialog();
    ASSERT_EQ(category.GetRecentFiles(), (std::vector<CString>{files[0], files[1], files[2]}));
    EXPECT_EQ(::SendMessageW(::GetDlgItem(category.m_hWnd, CSoundDialogBase::kFiles), CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(::GetWindowLongPtrW(::GetDlgItem(category.m_hWnd, CSoundDialogBase::kWarningText), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(category.RepeatPauseMs(), 1000) << "0:00 repeats after one second";
    category.ShowWindow(SW_SHOWNOACTIVATE);
    Pump();
    Shoot(category, "sound-category-dark-96.png", false);
    // "No sound" disables and clears the repeat.
    ::SendMessageW(::GetDlgItem(category.m_hWnd, CSoundDialogBase::kNoSound), BM_CLICK, 0, 0);
    EXPECT_EQ(::IsDlgButtonChecked(category.m_hWnd, CSoundDialogBase::kRepeat), BST_UNCHECKED);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(category.m_hWnd, CSoundDialogBase::kFiles)));
    // Unchecking the custom options disables everything and OK keeps the record but for the flag.
    ::SendMessageW(::GetDlgItem(category.m_hWnd, CSoundCategoryDlg::kCustom), BM_CLICK, 0, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(category.m_hWnd, CSoundDialogBase::kBeep)));
    category.OnOK();
    EXPECT_EQ(settings.m_flags, soundflag::kFile | soundflag::kRepeat);
    EXPECT_EQ(settings.m_file, files[2]);
    EXPECT_EQ(settings.Describe(TRUE), u"Default sound options");

    // The default dialog: repeat 0:00 stored as 0:01; the sixteenth file drops the oldest.
    CSoundSettings fallback;
    fallback.m_flags = soundflag::kFile | soundflag::kRepeat;
    fallback.m_repeatMinutes = 0;
    fallback.m_repeatSeconds = 0;
    fallback.m_file = files[2];
    CSoundOptionsDlg options(fallback, TRUE);
    ASSERT_TRUE(options.Create(CSoundOptionsDlg::kTemplate, nullptr));
    options.OnInitDialog();
    EXPECT_FALSE(::GetWindowLongPtrW(::GetDlgItem(options.m_hWnd, CSoundDialogBase::kWarningText), GWL_STYLE) & WS_VISIBLE);
    for (int i = 3; i < 16; ++i)
        options.AddRecentFile(files[size_t(i)]);
    ASSERT_EQ(options.GetRecentFiles().size(), 15u);
    EXPECT_EQ(options.GetRecentFiles().front(), files[1]);
    options.AddRecentFile(files[1]); // known: only selected
    EXPECT_EQ(options.GetRecentFiles().size(), 15u);
    options.OnOK();
    EXPECT_EQ(fallback.m_repeatMinutes, 0);
    EXPECT_EQ(fallback.m_repeatSeconds, 1);
    EXPECT_EQ(GetProfileString(u"RecentSounds", u"Item1", u""), files[1]);
    EXPECT_EQ(GetProfileString(u"RecentSounds", u"Item15", u""), files[15]);

    // "Sound file" without a selection is refused with its warning.
    CSoundSettings empty;
    empty.m_flags = soundflag::kFile;
    WriteProfileString(u"RecentSounds", u"Item1", u"");
    CSoundOptionsDlg none(empty, FALSE);
    ASSERT_TRUE(none.Create(CSoundOptionsDlg::kTemplate, nullptr));
    none.OnInitDialog();
    none.ShowWindow(SW_SHOWNOACTIVATE);
    Pump();
    Shoot(none, "sound-default-dark-96.png", false);
    none.OnOK();
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, CString(u"Please specify a sound file name."));
    EXPECT_TRUE(::IsWindow(none.GetSafeHwnd()));
    none.DestroyWindow();
    options.DestroyWindow();
    category.DestroyWindow();
}

// Both sound dialogs with "Sound is disabled", in the white and the dark theme at 96 and 144 DPI.
TEST_F(RemindersWindowLookTest, TheSoundDialogsInBothThemesAndSizes)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    testsupport::TempDir dir;
    const std::string chime = dir.File("Gentle chime.wav");
    std::ofstream(chime) << "RIFF";
    for (const auto& [theme, base] : {std::pair{"white", 0xFFFFFF}, std::pair{"dark", 0}})
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            ApplyTheme(COLORREF(base));
            const std::string suffix = std::string(theme) + "-" + std::to_string(dpi) + ".png";
            CSoundSettings own;
            own.m_flags = soundflag::kFile | soundflag::kRepeat | soundflag::kOwnSetting;
            own.m_repeatMinutes = 2;
            own.m_file = CString(chime.c_str());
            CSoundCategoryDlg category(own, FALSE);
            ASSERT_TRUE(category.Create(CSoundCategoryDlg::kTemplate, nullptr));
            category.OnInitDialog();
            category.ShowWindow(SW_SHOWNOACTIVATE);
            Pump();
            Shoot(category, "sound-category-" + suffix, false);
            category.DestroyWindow();
            CSoundSettings fallback = own;
            fallback.m_flags = soundflag::kBeep;
            CSoundOptionsDlg options(fallback, FALSE);
            ASSERT_TRUE(options.Create(CSoundOptionsDlg::kTemplate, nullptr));
            options.OnInitDialog();
            options.ShowWindow(SW_SHOWNOACTIVATE);
            Pump();
            Shoot(options, "sound-default-" + suffix, false);
            options.DestroyWindow();
        }
    SetScreenDpi(96, 96);
}
