// A person fills an event's start time, reminder and date with the mouse and keys: types "730" and
// then "+1 hour" as the start, "1.5 days" as the reminder, and a date digit by digit; then the same by
// keyboard alone; ticks categories, takes a date from the month opened by Alt+Down, and picks a deep
// calendar folder with the mouse and another by keys. What the owner heard is checked after each step.
#include "control-gallery/PickerSheet.h"

#include "core/paths/Profile.h"
#include "platform/base/LocaleData.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "ui/controls/DatePickerPopup.h"

#include <gtest/gtest.h>

using testsupport::TempHome;

namespace {

// As the program's loop does: the windows from the focus up to its top-level window see each message
// first (PreTranslateMessage).
void PumpPickers()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd && CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ClickPicker(HWND window, int x, int y)
{
    RECT r;
    GetWindowRect(window, &r);
    PointerEvent e;
    e.screen = POINT{r.left + x, r.top + y};
    RouteInputEvent(e);
    e.kind = PointerEvent::Press;
    RouteInputEvent(e);
    e.kind = PointerEvent::Release;
    RouteInputEvent(e);
    PumpPickers();
}

void PickerKey(WORD vk, char16_t character = 0)
{
    KeyEvent down;
    down.vk = vk;
    down.character = character;
    RouteKeyEvent(down);
    KeyEvent up = down;
    up.kind = KeyEvent::Up;
    RouteKeyEvent(up);
    PumpPickers();
}

void TypePicker(const char16_t* text)
{
    for (const char16_t* c = text; *c; ++c) {
        const char16_t upper = (*c >= u'a' && *c <= u'z') ? char16_t(*c - 32) : *c;
        const WORD vk = (upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9') ? WORD(upper)
                        : *c == u' '                                                       ? WORD(VK_SPACE)
                        : *c == u'.'                                                       ? WORD(0xBE)
                        : *c == u'+'                                                       ? WORD(0xBB)
                                                                                           : WORD(0);
        PickerKey(vk, *c);
    }
}

// Empties a combo box's edit field by keys: Ctrl is not needed, End and Backspaces do it.
void ClearPicker(int length)
{
    PickerKey(VK_END);
    for (int i = 0; i < length; ++i)
        PickerKey(VK_BACK, u'\b');
}

std::string TimeValue(CCustomComboBoxTimeCtrl& time)
{
    COleDateTime value;
    if (!time.GetTime(value))
        return "none";
    return std::to_string(value.GetHour()) + ":" + std::to_string(value.GetMinute());
}

} // namespace

TEST(PickersJourney, StartTimeReminderAndDateByMouseAndKeysThenByKeysAlone)
{
    TempHome home;
    platform::SetUserLocaleOverride("en-US");
    WriteProfileInt(u"Colors", u"B", 0);
    CPickerSheet sheet(96, POINT{60, 60});
    PumpPickers();
    HWND timeEdit = sheet.m_time.GetEdit().m_hWnd, reminderEdit = sheet.m_reminder.GetEdit().m_hWnd;

    // The start: "730" typed over the time, then the reminder field clicked.
    ClickPicker(timeEdit, 20, 8);
    ASSERT_EQ(GetFocus(), timeEdit);
    ClearPicker(12);
    TypePicker(u"730");
    ClickPicker(reminderEdit, 20, 8);
    EXPECT_EQ(TimeValue(sheet.m_time), "7:30");
    ASSERT_EQ(sheet.m_timeChanges.size(), 1u);
    EXPECT_EQ(sheet.m_timeChanges[0].kind, 0);
    EXPECT_EQ(sheet.m_timeChanges[0].minutes, -90);

    // "+1 hour": the owner moves the start itself; the field keeps its time.
    ClickPicker(timeEdit, 20, 8);
    ClearPicker(12);
    TypePicker(u"+1 hour");
    ClickPicker(reminderEdit, 20, 8);
    ASSERT_EQ(sheet.m_timeChanges.size(), 2u);
    EXPECT_EQ(sheet.m_timeChanges[1].kind, 1);
    EXPECT_EQ(sheet.m_timeChanges[1].minutes, 60);

    // The reminder: "1.5 days", Enter commits it and shows it in its own words.
    ClearPicker(12);
    TypePicker(u"1.5 days");
    PickerKey(VK_RETURN, u'\r');
    COleDateTimeSpan reminder;
    ASSERT_TRUE(sheet.m_reminder.GetPeriod(reminder));
    EXPECT_EQ(reminder.GetTotalMinutes(), 36 * 60);
    EXPECT_EQ(sheet.m_reminderChanges, 1);
    EXPECT_EQ(sheet.m_reminder.GetWindowText(), CString(u"1.5 days"));

    // The date, by keys in its fields, reported once when the field is left.
    sheet.m_date.SetDateTime(COleDateTime(2026, 12, 24, 0, 0, 0));
    ClickPicker(sheet.m_date.m_hWnd, 12, 12);
    ASSERT_EQ(GetFocus(), sheet.m_date.m_hWnd);
    PickerKey(VK_HOME);
    PickerKey(VK_RIGHT);
    TypePicker(u"31");
    ClickPicker(reminderEdit, 20, 8);
    EXPECT_EQ(sheet.m_dateCommits, 1);
    COleDateTime date;
    ASSERT_TRUE(sheet.m_date.GetTime(date));
    EXPECT_EQ(date.GetDay(), 31);

    // By keys alone: the start field takes "1415" and Enter in the reminder commits "2 h".
    sheet.m_time.SetFocus();
    PumpPickers();
    ClearPicker(12);
    TypePicker(u"1415");
    sheet.m_reminder.SetFocus(); // Tab, as the editor's dialog moves the focus
    PumpPickers();
    EXPECT_EQ(TimeValue(sheet.m_time), "14:15");
    ClearPicker(12);
    TypePicker(u"2 h");
    PickerKey(VK_RETURN, u'\r');
    ASSERT_TRUE(sheet.m_reminder.GetPeriod(reminder));
    EXPECT_EQ(reminder.GetTotalMinutes(), 120);
    platform::SetUserLocaleOverride("");
}

namespace {

// A point of the open category list: the check cell or the name of an entry.
POINT CategoryListPoint(CCustomComboBoxCategoriesCtrl& picker, int index, bool checkCell)
{
    CWnd& list = picker.GetCategoryList();
    const int height = int(list.SendMessage(LB_GETITEMHEIGHT));
    const int top = int(list.SendMessage(LB_GETTOPINDEX));
    POINT p{checkCell ? picker.GetCheckColumn() / 2 : picker.GetCheckColumn() + 30, (index - top) * height + height / 2};
    ::ClientToScreen(list.m_hWnd, &p);
    return p;
}

void PointerAt(POINT p, PointerEvent::Kind kind)
{
    PointerEvent e;
    e.kind = kind;
    e.screen = p;
    RouteInputEvent(e);
    PumpPickers();
}

void ClickAt(POINT p)
{
    PointerAt(p, PointerEvent::Move);
    PointerAt(p, PointerEvent::Press);
    PointerAt(p, PointerEvent::Release);
}

} // namespace

TEST(PickersJourney, TwoCategoriesTickedWithTheMouseThenChangedByKeys)
{
    TempHome home;
    platform::SetUserLocaleOverride("en-US");
    WriteProfileInt(u"Colors", u"B", 0);
    CPickerSheet sheet(96, POINT{60, 60});
    PumpPickers();
    CCustomComboBoxCategoriesCtrl& picker = sheet.m_categories;
    EXPECT_EQ(picker.GetFieldText(), CString(u"No Category"));

    // The field opens its list; the pointer goes down into it and ticks "Business" and "Holiday".
    ClickPicker(picker.m_hWnd, 30, 8);
    ASSERT_TRUE(picker.IsDroppedDown());
    ClickAt(CategoryListPoint(picker, 0, true));
    ClickAt(CategoryListPoint(picker, 2, true));
    EXPECT_TRUE(picker.IsDroppedDown());
    EXPECT_EQ(sheet.m_categoryChanges, 2);
    ASSERT_EQ(picker.GetCount(), 7); // five categories, "Apply", "Clear All Categories"
    ClickAt(CategoryListPoint(picker, 5, false)); // "Apply"
    EXPECT_FALSE(picker.IsDroppedDown());
    EXPECT_EQ(picker.GetFieldText(), CString(u"Business, Holiday"));

    // By keys alone: F4 opens the list again (without "Apply"), space unticks "Business", Enter on
    // "Family" ticks it and closes.
    picker.SetFocus();
    PumpPickers();
    PickerKey(VK_F4);
    ASSERT_TRUE(picker.IsDroppedDown());
    EXPECT_EQ(picker.GetCount(), 6);
    PickerKey(VK_HOME);
    PickerKey(VK_SPACE, u' ');
    EXPECT_TRUE(picker.IsDroppedDown());
    PickerKey(VK_DOWN);
    PickerKey(VK_RETURN, u'\r');
    EXPECT_FALSE(picker.IsDroppedDown());
    EXPECT_EQ(picker.GetFieldText(), CString(u"Family, Holiday"));
    int primary = 0;
    CUIntArray uids;
    picker.GetCheckedCategories(primary, uids, nullptr);
    ASSERT_EQ(uids.GetSize(), 2);
    EXPECT_EQ(primary, 2);
    platform::SetUserLocaleOverride("");
}

namespace {
// The centre of a folder's row in the open tree, relative to the tree window.
POINT FolderRow(CCustomComboTreeFolders& tree, int uid)
{
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextVisibleItem(item)) {
        if (tree.GetItemFolder(item)->m_uid != uid)
            continue;
        RECT text{}, window{};
        tree.GetItemRect(item, &text, TRUE);
        POINT p{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
        ::ClientToScreen(tree.m_hWnd, &p);
        tree.GetWindowRect(&window);
        return POINT{p.x - window.left, p.y - window.top};
    }
    ADD_FAILURE() << "folder " << uid << " is not listed";
    return POINT{0, 0};
}

// Alt held while Down is pressed.
void PressAltDown()
{
    KeyEvent alt;
    alt.vk = VK_MENU;
    RouteKeyEvent(alt);
    PickerKey(VK_DOWN);
    alt.kind = KeyEvent::Up;
    RouteKeyEvent(alt);
    PumpPickers();
}
} // namespace

namespace {
// Stands in for the month calendar until the calendar library installs its own: Right and Left move
// the marked day (code 3), Enter chooses it (code 1), Escape cancels (code 2).
class CStandInMonth : public CWnd, public IDatePickerPopup {
public:
    explicit CStandInMonth(HWND field) : m_field(field)
    {
        CreateEx(WS_EX_TOOLWINDOW, nullptr, u"", WS_POPUP, RECT{0, 0, 220, 160}, CWnd::FromHandle(field), kDatePickerId);
    }
    ~CStandInMonth() override { DestroyWindow(); }
    HWND GetHwnd() const override { return m_hWnd; }
    BOOL SetDate(const COleDateTime& date) override
    {
        m_date = date;
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_KEYDOWN)
            return CWnd::WindowProc(message, wParam, lParam);
        if (wParam == VK_RIGHT || wParam == VK_LEFT) {
            m_date += COleDateTimeSpan(wParam == VK_RIGHT ? 1 : -1, 0, 0, 0);
            Tell(kDatePickerChoosing);
        } else if (wParam == VK_RETURN) {
            Tell(kDatePickerChosen);
        } else if (wParam == VK_ESCAPE) {
            Tell(kDatePickerCancelled);
        }
        return 0;
    }

private:
    void Tell(UINT code)
    {
        NMDATEPICK record{{m_hWnd, kDatePickerId, code}, DATE(m_date)};
        ::SendMessageW(m_field, WM_NOTIFY, kDatePickerId, reinterpret_cast<LPARAM>(&record));
    }
    HWND m_field;
    COleDateTime m_date;
};
} // namespace

// The date from its month: Alt+Down opens it at the field's date, two days on and Enter take it.
TEST(PickersJourney, ADateChosenFromTheMonthOpenedByAltDown)
{
    TempHome home;
    WriteProfileInt(u"Colors", u"B", 0);
    SetDatePickerFactory([](HWND field, BOOL, BOOL) { return std::unique_ptr<IDatePickerPopup>(new CStandInMonth(field)); });
    {
        CPickerSheet sheet(96, POINT{60, 60});
        PumpPickers();
        sheet.m_date.SetDateTime(COleDateTime(2026, 12, 24, 0, 0, 0));
        ClickPicker(sheet.m_date.m_hWnd, 12, 12);
        PressAltDown();
        ASSERT_NE(sheet.m_date.GetCalendar(), nullptr);
        ASSERT_TRUE(IsWindowVisible(sheet.m_date.GetCalendar()->GetHwnd()));
        PickerKey(VK_RIGHT);
        PickerKey(VK_RIGHT);
        PickerKey(VK_RETURN, u'\r');
        EXPECT_FALSE(IsWindowVisible(sheet.m_date.GetCalendar()->GetHwnd()));
        COleDateTime date;
        ASSERT_TRUE(sheet.m_date.GetTime(date));
        EXPECT_EQ(date.GetDay(), 26);
        EXPECT_EQ(sheet.m_dateCommits, 1);
        EXPECT_EQ(GetFocus(), sheet.m_date.m_hWnd);
    }
    SetDatePickerFactory(nullptr);
}

TEST(PickersJourney, ADeepFolderPickedWithTheMouseThenAnotherByKeys)
{
    TempHome home;
    WriteProfileInt(u"Colors", u"B", 0);
    CPickerSheet sheet(96, POINT{60, 60});
    PumpPickers();
    CCustomComboBoxFoldersCtrl& picker = sheet.m_folder;
    CCustomComboTreeFolders& tree = picker.GetTree();
    ASSERT_EQ(picker.GetFolder(), 2);

    // A click opens the tree; a click on the notes folder (no calendar) beeps and keeps it open; a
    // click on the deep "Launch" takes it.
    ClickPicker(picker.m_hWnd, 20, 8);
    ASSERT_TRUE(picker.IsDroppedDown());
    const POINT launch = FolderRow(tree, 5);
    ClickPicker(tree.m_hWnd, launch.x, launch.y);
    EXPECT_FALSE(picker.IsDroppedDown());
    EXPECT_EQ(picker.GetFolder(), 5);
    EXPECT_EQ(sheet.m_folderChoices, 1);
    CString text;
    picker.GetLBText(0, text);
    EXPECT_EQ(text, CString(u"Launch - [Personal Folders/Calendar/Work/Projects]"));

    // By keys: Alt+Down opens the tree at the chosen folder; Up three times passes "Projects" and
    // "Work" to "Holidays" (sorted before "Work"), Enter takes it.
    picker.SetFocus();
    PumpPickers();
    PressAltDown();
    ASSERT_TRUE(picker.IsDroppedDown());
    ASSERT_EQ(GetFocus(), tree.m_hWnd);
    for (int i = 0; i < 3; ++i)
        PickerKey(VK_UP);
    EXPECT_EQ(tree.GetSelectedFolderInfo()->m_uid, 6);
    PickerKey(VK_RETURN, u'\r');
    EXPECT_FALSE(picker.IsDroppedDown());
    EXPECT_EQ(picker.GetFolder(), 6);
    EXPECT_EQ(sheet.m_folderChoices, 2);
    EXPECT_EQ(GetFocus(), picker.m_hWnd);
    // Escape closes it again without a choice.
    PressAltDown();
    ASSERT_TRUE(picker.IsDroppedDown());
    PickerKey(VK_ESCAPE);
    EXPECT_FALSE(picker.IsDroppedDown());
    EXPECT_EQ(picker.GetFolder(), 6);
}
