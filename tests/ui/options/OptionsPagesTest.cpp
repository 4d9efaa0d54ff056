// The pages of the options dialog, each over the dialog as it opens: what they show of the stored
// settings and what their save writes: General (sections, the autostart entry, an unwritable profile),
// Calendar (work week and time), Keyboard shortcuts (hot keys through the frame) and Advanced (font
// sizes, 24-hour clock).
#include "ui/options/OptionsSession.h"

#include "controls/HotKeyControl.h"
#include "core/dates/DateTimeTexts.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "platform/base/LocaleData.h"
#include "platform/files/KnownFolders.h"
#include "platform/registry/Registry.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/UiSettings.h"
#include "ui/options/AutostartEntry.h"
#include "ui/options/COptionsMainDlg.h"
#include "ui/options/OptionsSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The tests share one pattern: put values into the profile or the host, Open the dialog, change
// controls, then call a page's OnKillActive and SaveOptions and look at the profile, the host and
// the recorded boxes. OnKillActive goes first because it is where a page can refuse its input, as
// the calendar page does with an end before the start.
class OptionsPages : public ::testing::Test {
protected:
    // The program's path lies in the test's temporary folder. Nothing exists there until
    // MakeProgramFile is called.
    OptionsPages() { s.host.programPath = CString(platform::Utf8ToUtf16(s.env.Dir().File("bin/qrvn")).c_str()); }
    // A test that ends early through an ASSERT leaves the window open, so it is closed here while
    // the session it works on still exists.
    ~OptionsPages() override
    {
        if (m_dialog.GetSafeHwnd())
            m_dialog.DestroyWindow();
    }
    // Settings the pages should show must be in place before this call. It uses EXPECT_TRUE
    // because a function that returns a value cannot use ASSERT_TRUE.
    COptionsMainDlg& Open()
    {
        EXPECT_TRUE(m_dialog.Create(COptionsMainDlg::kTemplateId, nullptr));
        return m_dialog;
    }
    // One character is enough, as the file just has to exist. The stream is a temporary, so the
    // file is closed and on disk when the statement ends.
    void MakeProgramFile()
    {
        std::filesystem::create_directories(s.env.Dir().File("bin"));
        std::ofstream(s.env.Dir().File("bin/qrvn")) << "x";
    }
    // Gives the index of the chosen entry, or -1 (CB_ERR) when none is chosen.
    int Selection(CWnd& page, int id) { return int(::SendMessageW(::GetDlgItem(page.m_hWnd, id), CB_GETCURSEL, 0, 0)); }
    // CB_SETCURSEL changes the selection without notifying the parent, so the notification a
    // person's choice would cause is sent by hand. Without it the page would not react to the new
    // entry.
    void Choose(CWnd& page, int id, int entry)
    {
        HWND combo = ::GetDlgItem(page.m_hWnd, id);
        ::SendMessageW(combo, CB_SETCURSEL, WPARAM(entry), 0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), LPARAM(combo));
    }

    // Types a time into a time combo as a person does (its edit changes, then it loses the focus).
    void TypeTime(CWnd& page, int id, const char16_t* text)
    {
        HWND combo = ::GetDlgItem(page.m_hWnd, id);
        ::SetWindowTextW(combo, text);
        // The notification is sent by hand, so the page learns of the text whether or not setting
        // it told the page anything. Whether the time is acceptable shows later, in OnKillActive.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), LPARAM(combo));
    }

    // The dialog is built on s.host, so the session must be declared first; it is then also
    // destroyed last.
    optionstest::OptionsSession s;
    COptionsMainDlg m_dialog{s.host, nullptr};
};

} // namespace

TEST_F(OptionsPages, GeneralShowsAnUnknownSectionAsLatestAndSavesTheSectionsMapped)
{
    // 7 is a section number the page does not know. It falls back to entry 0, and the save then
    // replaces the 7 by 255, the stored form of "latest".
    WriteProfileInt(u"Common", u"SSect", 7);
    COptionsMainDlg& dialog = Open();
    COptionsGeneralPage& page = dialog.m_generalPage;
    EXPECT_EQ(Selection(page, COptionsGeneralPage::kStartSection), 0) << "\"Latest opened section\"";
    ASSERT_TRUE(page.OnKillActive());
    ASSERT_TRUE(page.SaveOptions());
    EXPECT_EQ(optionsettings::StartSection(), 255);

    // A view is stored beforehand so that the 0 expected at the end can come from nothing but the
    // save.
    WriteProfileInt(u"Calendar", u"SView", 4);
    // The entry's index is not what is stored: entry 2 is saved as section 4. The mapping has to
    // hold in both directions, or the dialog would reopen on another section.
    Choose(page, COptionsGeneralPage::kStartSection, 2); // Contacts
    // The view is set although its combo is hidden for Contacts. This proves that the save goes by
    // the section and not by what a hidden control still holds.
    Choose(page, COptionsGeneralPage::kStartView, 4);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, COptionsGeneralPage::kStartView)));
    page.OnKillActive();
    ASSERT_TRUE(page.SaveOptions());
    EXPECT_EQ(optionsettings::StartSection(), 4);
    EXPECT_EQ(optionsettings::StartCalendarView(), 0) << "only the calendar section keeps a view";
}

TEST_F(OptionsPages, TheAutostartEntryCountsOnlyWithTheProgramsQuotedPath)
{
    MakeProgramFile();
    const std::string entry = autostart::EntryPath();
    std::filesystem::create_directories(std::filesystem::path(entry).parent_path());
    const std::string program = platform::Utf16ToUtf8(s.host.programPath.GetString());
    // The quotes are part of the rule: the same path without them does not count as set, nor does
    // another program in quotes.
    const struct {
        std::string exec;
        bool checked;
    } cases[] = {{"\"" + program + "\"", true}, {program, false}, {"\"/usr/bin/other\"", false}};
    for (const auto& c : cases) {
        // Opening the stream truncates the file, so each case replaces the one before. The last
        // case, another program's entry, stays on disk and is why the box is expected unticked
        // when the dialog opens.
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=" << c.exec << "\n";
        EXPECT_EQ(autostart::IsSet(s.host.programPath), c.checked) << c.exec;
    }
    COptionsMainDlg& dialog = Open();
    COptionsGeneralPage& page = dialog.m_generalPage;
    EXPECT_FALSE(page.IsChecked(COptionsGeneralPage::kStartWithSystem));
    page.SetChecked(COptionsGeneralPage::kStartWithSystem, TRUE);
    page.OnKillActive();
    // Saving with the tick overwrites the foreign entry with the program's own. The second save,
    // without the tick, deletes the file instead of leaving an entry that is switched off.
    ASSERT_TRUE(page.SaveOptions());
    EXPECT_TRUE(autostart::IsSet(s.host.programPath)) << "written with the quoted path";
    EXPECT_TRUE(optionsettings::StartWithSystem());
    page.SetChecked(COptionsGeneralPage::kStartWithSystem, FALSE);
    page.OnKillActive();
    ASSERT_TRUE(page.SaveOptions());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(optionsettings::StartWithSystem());
}

TEST_F(OptionsPages, AnUnwritableAutostartFolderIsToldAndKeepsTheDialogOpen)
{
    MakeProgramFile();
    const std::filesystem::path folder = std::filesystem::path(autostart::EntryPath()).parent_path();
    std::filesystem::create_directories(folder.parent_path());
    // A plain file under the folder's name makes writing below it fail whatever rights the test
    // runs with; taking away permissions would not stop a privileged user.
    std::ofstream(folder) << "a file where the folder should be";
    COptionsMainDlg& dialog = Open();
    COptionsGeneralPage& page = dialog.m_generalPage;
    page.SetChecked(COptionsGeneralPage::kStartWithSystem, TRUE);
    page.OnKillActive();
    // FALSE is the page's way to keep the dialog open.
    EXPECT_FALSE(page.SaveOptions());
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Just the beginning is compared, since the error number behind "0x" depends on the system.
    EXPECT_EQ(boxes[0].Find(u"Cannot save the \"Load program on startup\" option. Error: 0x"), 0) << platform::Utf16ToUtf8(boxes[0].GetString());
    // The tick is taken back, so the box shows what is really in force after the failure.
    EXPECT_FALSE(page.IsChecked(COptionsGeneralPage::kStartWithSystem));
}

TEST_F(OptionsPages, AnUnwritableProfileIsToldAsNoWriteAccessAndNothingIsSaved)
{
    COptionsMainDlg& dialog = Open();
    COptionsGeneralPage& page = dialog.m_generalPage;
    // Called while the profile is still whole, so that the refusal below belongs to SaveOptions
    // alone.
    page.OnKillActive();
    // The profile's hive file replaced by a folder: the store refuses to write it.
    const std::string hive = platform::GetRegistryHivePath(HKEY_CURRENT_USER);
    std::filesystem::remove(hive);
    std::filesystem::create_directories(hive);
    EXPECT_FALSE(page.SaveOptions());
    // The folder is removed before the checks, so that a failing ASSERT cannot leave it in the
    // hive's place.
    std::filesystem::remove_all(hive);
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetErrorMessageText(QRVN_E_REGISTRY_READ_ONLY));
}

TEST_F(OptionsPages, CalendarWritesTheWorkWeekAndTimeInTheirStoredForms)
{
    s.host.calendar.workDays = {false, true, true, true, true, true, false};
    s.host.calendar.firstDayOfWeek = 0;
    COptionsMainDlg& dialog = Open();
    COptionsCalendarPage& page = dialog.m_calendarPage;
    TypeTime(page, COptionsCalendarPage::kStartTime, u"8:30");
    TypeTime(page, COptionsCalendarPage::kEndTime, u"17:00");
    ASSERT_TRUE(page.OnKillActive());
    ASSERT_TRUE(page.SaveOptions());
    // Bit 0 is Sunday, so Monday to Friday is 2 + 4 + 8 + 16 + 32 = 62.
    EXPECT_EQ(optionsettings::WorkDayMask(), 62);
    // A time is packed with the hour in the high 16 bits and the minute in the low ones: 8:30 is 8
    // * 65536 + 30 = 524318, and 17:00 is 17 * 65536 = 1114112.
    EXPECT_EQ(GetProfileInt(u"Common", u"WTS", 0), 8u * 65536 + 30);
    EXPECT_EQ(GetProfileInt(u"Common", u"WTE", 0), 17u * 65536);
    // -1 cut to 16 bits is 65535, and two such halves make 0xFFFFFFFF. An unset time therefore
    // differs from midnight, which packs to 0.
    EXPECT_EQ(COptionsCalendarPage::PackTime(-1, -1), 0xFFFFFFFFu) << "an unset part is 65535";
    EXPECT_TRUE(page.m_bViewsNeedRefresh);
    EXPECT_TRUE(page.m_bWeekSettingsChanged);
    // The save also passes the values to the host, so the running program has them without reading
    // the profile again.
    EXPECT_EQ(s.host.calendar.startMinute, 30);
}

TEST_F(OptionsPages, CalendarRefusesAnEndBeforeTheStartAndTakesEqualTimes)
{
    COptionsMainDlg& dialog = Open();
    COptionsCalendarPage& page = dialog.m_calendarPage;
    // The same page takes all three cases in turn, which also shows that a refused pair does not
    // block the next one. Equal times are the edge of the rule and are accepted.
    const struct {
        const char16_t* start;
        const char16_t* end;
        BOOL taken;
    } cases[] = {{u"9:00", u"8:00", FALSE}, {u"9:00", u"9:00", TRUE}, {u"8:00", u"9:00", TRUE}};
    for (const auto& c : cases) {
        TypeTime(page, COptionsCalendarPage::kStartTime, c.start);
        TypeTime(page, COptionsCalendarPage::kEndTime, c.end);
        EXPECT_EQ(page.OnKillActive(), c.taken) << platform::Utf16ToUtf8(c.start);
    }
    // The whole list is compared, so the two accepted pairs must not have shown a box.
    EXPECT_EQ(s.TakeBoxes(), std::vector<CString>{u"The end time you entered occurs before the start time."});
}

TEST_F(OptionsPages, ChangingTheFirstDayOfTheWeekKeepsEachDaysMark)
{
    // Two numberings meet here. workDays and the stored mask count from Sunday = 0, while
    // firstDayOfWeek and localeFirstDay count from Monday = 0, which makes Sunday 6.
    s.host.calendar.workDays = {false, true, true, true, true, true, false}; // Monday to Friday
    s.host.calendar.firstDayOfWeek = 0;
    s.host.localeFirstDay = 6; // the locale's week starts on Sunday
    COptionsMainDlg& dialog = Open();
    COptionsCalendarPage& page = dialog.m_calendarPage;
    EXPECT_EQ(Selection(page, COptionsCalendarPage::kFirstDay), 1) << "Monday is the second entry";
    CString caption;
    page.GetDlgItem(COptionsCalendarPage::kFirstDayBox)->GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"Mon"));
    // The seven boxes run from the first day of the week. With Monday first the unticked ones are
    // the sixth and seventh; with Sunday first they must become the first and the last, so marks
    // have to move along with the captions.
    Choose(page, COptionsCalendarPage::kFirstDay, 0); // Sunday
    page.GetDlgItem(COptionsCalendarPage::kFirstDayBox)->GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"Sun"));
    const BOOL expected[7] = {FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE}; // Sunday ... Saturday
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(page.IsChecked(COptionsCalendarPage::kFirstDayBox + i), expected[i]) << i;
    ASSERT_TRUE(page.OnKillActive());
    page.SaveOptions();
    EXPECT_EQ(optionsettings::FirstDayOfWeek(), 6);
    // The mask counts from Sunday whatever the first day is, so it is 62 as before.
    EXPECT_EQ(optionsettings::WorkDayMask(), 62);
}

TEST_F(OptionsPages, KeyboardStoresOnlyTheHotKeysTheFrameRegistered)
{
    COptionsMainDlg& dialog = Open();
    dialog.ShowPage(4);
    COptionsKeyboardPage& page = dialog.m_keyboardPage;
    // The three rows used here cover three outcomes of the save: a free combination, one that is
    // refused, and one that is cleared.
    HWND first = ::GetDlgItem(page.m_hWnd, COptionsKeyboardPage::kRows[0].control);
    ::SendMessageW(first, WM_KEYDOWN, VK_F5, 0); // F5 alone
    // A key pressed without modifiers gets Ctrl and Alt added by the control, so a bare F5 never
    // becomes the hot key.
    EXPECT_EQ(::SendMessageW(first, HKM_GETHOTKEY, 0, 0), MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_ALT));
    const WORD taken = MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    // RecordingOptionsHost::UpdateHotKey returns FALSE for a value in this set and leaves its
    // table as it was.
    s.host.heldElsewhere.insert(taken);
    ::SendMessageW(::GetDlgItem(page.m_hWnd, COptionsKeyboardPage::kRows[1].control), HKM_SETHOTKEY, taken, 0);
    // 0x0641 is Ctrl+Alt (0x06) with 'A' (0x41). It is put both into the profile and into the
    // frame's table under id 126, so the test can see that clearing the row empties both.
    WriteProfileInt(u"Common", u"HKNC", 0x0641);
    s.host.registered[126] = 0x0641;
    ::SendMessageW(::GetDlgItem(page.m_hWnd, COptionsKeyboardPage::kRows[2].control), HKM_SETHOTKEY, 0, 0);
    page.OnKillActive();
    page.SaveOptions();
    EXPECT_EQ(GetProfileInt(u"Common", u"HKMW", 0), UINT(MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_ALT)));
    // The default 9 tells a missing value from a stored 0: HKAS gives 9 because nothing was
    // written, HKNC gives 0 because a 0 was.
    EXPECT_EQ(GetProfileInt(u"Common", u"HKAS", 9), 9u) << "refused: not stored";
    EXPECT_EQ(GetProfileInt(u"Common", u"HKNC", 9), 0u) << "cleared: released and 0 stored";
    EXPECT_EQ(s.host.registered[126], 0);
    EXPECT_TRUE(s.TakeBoxes().empty()) << "nothing told";
}

TEST_F(OptionsPages, AdvancedHoldsTheNotesFontToItsSizesAndSavesIt)
{
    // Sizes from 6 to 72 are kept, both ends included. Anything outside becomes 10 and not the
    // nearest end, so 5 and 80 both give 10.
    const struct {
        int chosen, stored;
    } cases[] = {{5, 10}, {80, 10}, {6, 6}, {72, 72}, {12, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(COptionsAdvancedPage::TakeFontSize(c.chosen), c.stored) << c.chosen;
    COptionsMainDlg& dialog = Open();
    dialog.ShowPage(6);
    COptionsAdvancedPage& page = dialog.m_advancedPage;
    // The size goes through the same rule here, so the label, the profile and the live options are
    // all expected to say 10.
    page.SetNoteFont(u"Liberation Serif", 80);
    CString label;
    page.GetDlgItem(COptionsAdvancedPage::kFontLabel)->GetWindowText(label);
    EXPECT_EQ(label, CString(u"  10 pt. Liberation Serif"));
    page.OnKillActive();
    page.SaveOptions();
    EXPECT_EQ(GetProfileString(u"Edit", u"NFN", u""), CString(u"Liberation Serif"));
    EXPECT_EQ(GetProfileInt(u"Edit", u"NFT", 0), 10u);
    EXPECT_EQ(s.host.options.m_noteFontSize, 10);
}

TEST_F(OptionsPages, ALocaleOnA24HourClockForcesTheBoxOnAndSavesIt)
{
    // Set before the dialog opens, since the box takes its state from the locale. The stored 0
    // asks for a 12-hour clock and is overruled: the box is ticked, disabled and saved as 1.
    platform::SetUserLocaleOverride("de-DE");
    WriteProfileInt(u"Common", u"MT", 0);
    COptionsMainDlg& dialog = Open();
    dialog.ShowPage(6);
    COptionsAdvancedPage& page = dialog.m_advancedPage;
    EXPECT_TRUE(page.IsChecked(COptionsAdvancedPage::k24Hour));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, COptionsAdvancedPage::k24Hour)));
    page.OnKillActive();
    page.SaveOptions();
    // The override holds for the whole process, so it is lifted before the checks.
    platform::SetUserLocaleOverride("");
    EXPECT_EQ(GetProfileInt(u"Common", u"MT", 0), 1u);
    EXPECT_TRUE(page.m_bViewsNeedRefresh) << "the time formats changed";
    // The process's time formats as the other tests expect them.
    ChangeCoreOptions([](CCoreOptions& options) { options.use24HourClock = 0; });
    InitTimeFormats(false);
}
