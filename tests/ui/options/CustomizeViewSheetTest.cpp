// The view customization sheets as a person uses them: the page each view kind gets, the caption and the
// support pane button, the stored settings read into the controls (clamped where they are out of range),
// what OK writes and whether the view must read its items again, Cancel writing nothing, the font dialog's
// limits, and the search window's sheet with the preview's place.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "platform/registry/Registry.h"
#include "framework/ControlMessages.h"
#include "platform/window/FontDialogPresenter.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/FontSettings.h"
#include "controls/ListViewStyles.h"
#include "ui/options/CCustomizePaneSheets.h"
#include "ui/options/CCustomizeSearchPaneSheet.h"
#include "ui/options/CCustomizeViewAgendaPage.h"
#include "ui/options/CCustomizeViewDayPage.h"
#include "ui/options/CCustomizeViewMonthPage.h"
#include "ui/options/CCustomizeViewSheet.h"
#include "ui/options/CCustomizeViewTablePage.h"
#include "ui/views/CStandInListView.h"

#include <filesystem>
#include <memory>
#include <vector>

using namespace themedtest;

namespace {

// Stands in for the font dialog, so no window opens and the test decides the outcome. With answer
// false it acts as a cancelled dialog and leaves the request's font alone; with true it hands back
// choice.
class CRecordingFontDialog : public IFontDialogPresenter {
public:
    bool Show(FontDialogRequest& request) override
    {
        // The request is copied before its font is replaced, so asked keeps the font and the
        // limits the page opened the dialog with.
        asked.push_back(request);
        if (!answer)
            return false;
        request.font = choice;
        return true;
    }
    std::vector<FontDialogRequest> asked;
    bool answer = false;
    FontDialogChoice choice;
};

// Holds one sheet at a time, opened by OpenCalendar() or OpenList() and worked through its real
// controls. After OK the window is gone or hidden but the object stays in m_sheet, so a test can
// still ask IsChanged(); what was written is read from the profile by Stored(), HasFont() and
// StoredFontPoints().
class CustomizeViewSheetTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        m_previousFonts = SetFontDialogPresenter(&m_fonts);
    }
    void TearDown() override
    {
        // The sheet goes first, as it holds pointers to the list and its table; then the list, and
        // the previous font presenter is back before the base fixture is torn down.
        Close();
        m_list.reset();
        SetFontDialogPresenter(m_previousFonts);
        ThemedControlsTest::TearDown();
    }
    CCustomizeViewSheet& OpenCalendar(int kind)
    {
        Close();
        m_sheet = std::make_unique<CCustomizeViewSheet>(nullptr, kind, &m_frame);
        return Show();
    }
    CCustomizeViewSheet& OpenList(int kind)
    {
        // The open sheet must go before m_list is replaced, because the assignment below destroys
        // the list that sheet points to.
        Close();
        m_list = std::make_unique<CStandInListView>(13, kind, 6);
        EXPECT_TRUE(m_list->CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400},
                                     &m_frame, 718));
        m_sheet = std::make_unique<CCustomizeViewSheet>(m_list.get(), kind, &m_list->Table(), &m_frame);
        return Show();
    }
    // Expects m_sheet to be set already. It uses EXPECT_TRUE because the ASSERT macros cannot be
    // used in a function that returns a value. The reference holds until the next Close(), which
    // every Open function calls first.
    CCustomizeViewSheet& Show()
    {
        EXPECT_TRUE(m_sheet->Create(CCustomizeViewSheet::kTemplateId, &m_frame));
        m_sheet->ShowWindow(SW_SHOW);
        Pump();
        return *m_sheet;
    }
    // Can be called at any time: with no sheet, or with one whose window OK has already destroyed,
    // the window step is skipped.
    void Close()
    {
        if (m_sheet && m_sheet->GetSafeHwnd())
            m_sheet->DestroyWindow();
        m_sheet.reset();
    }
    // Dereferences the page without a check, so neither this nor Control() may be used with the
    // kinds that have no page, 71 and 72.
    CCustomizeViewBasePage& Page() { return *m_sheet->GetPage(); }
    HWND Control(int id) { return ::GetDlgItem(Page().m_hWnd, id); }
    // Gives an empty string when nothing is selected, as CB_GETCURSEL then returns -1.
    // CB_GETLBTEXTLEN leaves out the terminating null, hence the extra place: "5 days" has a
    // length of 6 and needs 7.
    CString ComboText(int id)
    {
        const int index = int(::SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
        CString text;
        if (index >= 0) {
            const int length = int(::SendMessageW(Control(id), CB_GETLBTEXTLEN, WPARAM(index), 0));
            std::vector<char16_t> buffer(size_t(length) + 1);
            ::SendMessageW(Control(id), CB_GETLBTEXT, WPARAM(index), LPARAM(buffer.data()));
            text = buffer.data();
        }
        return text;
    }
    // CB_SETCURSEL sends no notification to the parent, so CBN_SELCHANGE is sent by hand; without
    // it the page would not learn of the choice. The index counts from 0.
    void Select(int id, int index)
    {
        ::SendMessageW(Control(id), CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageW(Page().m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Control(id)));
    }
    // Clicks the middle of the control in screen coordinates, so the control has to be visible and
    // uncovered there. A disabled control can be clicked this way without the test noticing, so
    // check its state separately.
    void Click(HWND button)
    {
        RECT r{};
        ::GetWindowRect(button, &r);
        ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Pump();
    }
    void ClickControl(int id) { Click(Control(id)); }
    bool Checked(int id) { return ::SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // OK pressed: whether the sheet closed.
    bool PressOk()
    {
        Click(::GetDlgItem(m_sheet->m_hWnd, IDOK));
        return !::IsWindow(m_sheet->m_hWnd) || !::IsWindowVisible(m_sheet->m_hWnd);
    }
    CString Caption()
    {
        CString text;
        m_sheet->GetWindowText(text);
        return text;
    }
    // A key that was not written gives -7, which lets a test tell a missing value from a stored 0.
    static int Stored(const char16_t* section, const char16_t* key) { return int(GetProfileInt(section, key, -7)); }
    static bool HasFont(const char16_t* section)
    {
        std::vector<BYTE> data;
        return GetProfileBinary(section, u"Font", data);
    }
    static int StoredFontPoints(const char16_t* section)
    {
        LOGFONTW font{};
        LoadLogFontSetting(font, section, u"Font", 1, FW_NORMAL);
        // The sign is dropped because a LOGFONT height is negative when it means the character
        // height.
        return std::abs(font.lfHeight);
    }

    CRecordingFontDialog m_fonts;
    IFontDialogPresenter* m_previousFonts = nullptr;
    std::unique_ptr<CStandInListView> m_list;
    // Declared after m_list and therefore destroyed before it, the same order TearDown keeps.
    std::unique_ptr<CCustomizeViewSheet> m_sheet;
};

} // namespace

TEST_F(CustomizeViewSheetTest, EachCalendarKindGetsItsPageCaptionAndSupportPaneButton)
{
    const struct {
        int kind;
        UINT templateId; // 0: no page
        const char16_t* caption;
        bool supportPane;
        const char16_t* line;
    } cases[] = {
        {68, CCustomizeViewDayPage::kTemplateId, u"View Settings | Calendar", true, u"Day"},
        {69, CCustomizeViewDayPage::kTemplateId, u"View Settings | Calendar", true, u"Work week "},
        {70, CCustomizeViewDayPage::kTemplateId, u"View Settings | Calendar", true, u"Full week"},
        {73, CCustomizeViewMonthPage::kTemplateId, u"View Settings | Calendar", true, u"Month"},
        {74, CCustomizeViewAgendaPage::kTemplateId, u"View Settings | Calendar | Agenda", false, u"Agenda"},
        {71, 0, u"View Settings | ", false, nullptr},
        {72, 0, u"View Settings | ", false, nullptr},
    };
    // The same fixture goes through the kinds one after another; opening the next sheet closes the
    // one before.
    for (const auto& c : cases) {
        CCustomizeViewSheet& sheet = OpenCalendar(c.kind);
        EXPECT_EQ(Caption(), CString(c.caption)) << c.kind;
        HWND support = ::GetDlgItem(sheet.m_hWnd, CCustomizeViewSheet::kSupportPane);
        EXPECT_EQ(::IsWindowVisible(support) != FALSE, c.supportPane) << c.kind;
        EXPECT_EQ(::IsWindowEnabled(support) != FALSE, c.supportPane) << c.kind;
        // Without a page, OK still closes the sheet and reports no change. The continue is needed
        // because the checks below reach their controls through the page.
        if (!c.templateId) {
            EXPECT_EQ(sheet.GetPage(), nullptr) << c.kind;
            EXPECT_TRUE(PressOk()) << c.kind;
            EXPECT_FALSE(sheet.IsChanged()) << c.kind;
            continue;
        }
        ASSERT_NE(sheet.GetPage(), nullptr) << c.kind;
        EXPECT_EQ(sheet.GetPage()->TemplateId(), c.templateId) << c.kind;
        CString line;
        ::GetWindowTextW(Control(CCustomizeViewBasePage::kCaption), line.GetBuffer(64), 64);
        // GetWindowTextW writes straight into the string's buffer, so the length must be set again
        // before the comparison. The whole text is compared, including the blank at the end of
        // "Work week ".
        line.ReleaseBuffer();
        EXPECT_EQ(line, CString(c.line)) << c.kind;
    }
}

TEST_F(CustomizeViewSheetTest, ListsGetTheTablePageWithTheirCaption)
{
    const struct {
        int kind;
        const char16_t* caption;
        bool includePast;
    } cases[] = {
        {67, u"View Settings | Tasks", false},
        {63, u"View Settings | Calendar", true},
        {66, u"View Settings | Notes | Detailed list", false},
        {75, u"View Settings | Deleted Items", false},
        {99, u"Linked Items Settings", false},
    };
    for (const auto& c : cases) {
        CCustomizeViewSheet& sheet = OpenList(c.kind);
        ASSERT_NE(sheet.GetPage(), nullptr);
        EXPECT_EQ(sheet.GetPage()->TemplateId(), CCustomizeViewTablePage::kTemplateId);
        EXPECT_EQ(Caption(), CString(c.caption)) << c.kind;
        // Past items have a meaning just for the event list, so of these five kinds only 63 shows
        // the box.
        EXPECT_EQ(::IsWindowVisible(Control(CCustomizeViewTablePage::kIncludePast)) != FALSE, c.includePast) << c.kind;
        EXPECT_TRUE(::IsWindowEnabled(Control(CCustomizeViewTablePage::kColumns))) << c.kind;
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(sheet.m_hWnd, CCustomizeViewSheet::kSupportPane))) << c.kind;
    }
}

TEST_F(CustomizeViewSheetTest, TheFontStartsAtTheKindsSizeAndIsWrittenOnEveryOk)
{
    const struct {
        int kind;
        const char16_t* section;
        int points;
    } cases[] = {{68, u"Calendar\\Day", 10}, {73, u"Calendar\\Month", 8}, {74, u"Calendar\\Agenda", 8}};
    for (const auto& c : cases) {
        OpenCalendar(c.kind);
        CString sample;
        ::GetWindowTextW(Control(CCustomizeViewBasePage::kFontSample), sample.GetBuffer(128), 128);
        sample.ReleaseBuffer();
        CString expected;
        // The sample begins with two blanks and the size, as in "  10 pt. ". Just that beginning
        // is compared, so what follows it is left open.
        expected.Format(u"  %d pt. ", c.points);
        EXPECT_EQ(sample.Left(expected.GetLength()), expected) << c.kind;
        // Checked before OK, to show that opening the sheet stores nothing and that the font found
        // afterwards comes from OK.
        EXPECT_FALSE(HasFont(c.section));
        ASSERT_TRUE(PressOk()) << c.kind;
        EXPECT_TRUE(HasFont(c.section)) << "written though unchanged: " << c.kind;
        EXPECT_EQ(StoredFontPoints(c.section), c.points) << c.kind;
    }
    EXPECT_EQ(CCustomizeViewBasePage::DefaultFontPoints(55), 9) << "the navigation pane";
}

TEST_F(CustomizeViewSheetTest, TheFontDialogOffersSixToSeventyTwoPointsAndCancelWritesNothing)
{
    OpenCalendar(68);
    m_fonts.answer = true;
    m_fonts.choice.face = u"DejaVu Sans";
    // Sizes in the font dialog are tenths of a point: 120 is the 12 points expected below.
    m_fonts.choice.pointTenths = 120;
    ClickControl(CCustomizeViewBasePage::kFontButton);
    ASSERT_EQ(m_fonts.asked.size(), 1u);
    EXPECT_EQ(m_fonts.asked[0].minPoints, 6);
    EXPECT_EQ(m_fonts.asked[0].maxPoints, 72);
    // The stored 10 points pass through whole pixels, which moves the value a little. At 96 DPI
    // they are 13.33 pixels, rounded to 13, and those make 9.75 points, or 97.5 tenths.
    EXPECT_NEAR(m_fonts.asked[0].font.pointTenths, 100, 5) << "starts at the stored size (whole pixels)";
    EXPECT_EQ(Page().GetFontPoints(), 12);
    EXPECT_TRUE(Page().IsFontChosen());
    Click(::GetDlgItem(m_sheet->m_hWnd, IDCANCEL));
    EXPECT_FALSE(HasFont(u"Calendar\\Day")) << "Cancel writes nothing";

    // The same choice is made again, the recording dialog still being set to accept, and this time
    // OK writes it.
    OpenCalendar(68);
    ClickControl(CCustomizeViewBasePage::kFontButton);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(StoredFontPoints(u"Calendar\\Day"), 12);
}

TEST_F(CustomizeViewSheetTest, TheDayPageClampsWhatIsStoredAndAlwaysReloads)
{
    const struct {
        int timeScale;
        int days;
        const char16_t* scaleText;
        const char16_t* daysText;
    } cases[] = {
        {9, 20, u"60 minutes", u"14 days"},
        {-3, 0, u"5 minutes", u"1 day"},
        {3, 5, u"15 minutes", u"5 days"},
    };
    for (const auto& c : cases) {
        // Written before the sheet is opened, since the controls are filled when it is created.
        // The first two cases lie outside the ranges: 9 and 20 come down to the last entries, -3
        // and 0 go up to the first.
        WriteProfileInt(u"Calendar\\Day", u"TimeScale", c.timeScale);
        WriteProfileInt(u"Calendar\\Day", u"MDN", c.days);
        OpenCalendar(68);
        EXPECT_EQ(ComboText(CCustomizeViewDayPage::kTimeScale), CString(c.scaleText)) << c.timeScale;
        EXPECT_EQ(ComboText(CCustomizeViewDayPage::kShowAs), CString(c.daysText)) << c.days;
        EXPECT_TRUE(Checked(CCustomizeViewDayPage::kWrapText));
        // The box is checked and cannot be changed on this page, yet its value is stored as WT, as
        // the last check of this test shows.
        EXPECT_FALSE(::IsWindowEnabled(Control(CCustomizeViewDayPage::kWrapText)));
        ASSERT_TRUE(PressOk());
        EXPECT_TRUE(m_sheet->IsChanged()) << "a day sheet always reloads";
    }
    // These are the values of the last case, 3 and 5, which were in range and came back from OK
    // unchanged.
    EXPECT_EQ(Stored(u"Calendar\\Day", u"TimeScale"), 3);
    EXPECT_EQ(Stored(u"Calendar\\Day", u"MDN"), 5);

    OpenCalendar(68);
    Select(CCustomizeViewDayPage::kTimeScale, 3);
    // Entry 0 is "1 day", so the stored count is the index plus one.
    Select(CCustomizeViewDayPage::kShowAs, 0);
    ClickControl(CCustomizeViewDayPage::kWorkHoursOnly);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Stored(u"Calendar\\Day", u"TimeScale"), 3);
    EXPECT_EQ(Stored(u"Calendar\\Day", u"MDN"), 1);
    // The key was not written beforehand, so the click turned on a box that starts unchecked.
    EXPECT_EQ(Stored(u"Calendar\\Day", u"WTO"), 1);
    EXPECT_EQ(Stored(u"Calendar\\Day", u"WT"), 1);
}

TEST_F(CustomizeViewSheetTest, TheWorkWeekShowsItsOwnEntryAndNeverWritesDays)
{
    OpenCalendar(69);
    EXPECT_EQ(ComboText(CCustomizeViewDayPage::kShowAs), CString(u"Work week "));
    EXPECT_FALSE(::IsWindowEnabled(Control(CCustomizeViewDayPage::kShowAs)));
    ASSERT_TRUE(PressOk());
    // -7 is the value Stored() gives for a missing key: OK wrote the section but left the day
    // count out.
    EXPECT_EQ(Stored(u"Calendar\\Week\\Work", u"MDN"), -7);
    // Nothing was stored for the time scale either, so 4 is the page's default, written by OK.
    EXPECT_EQ(Stored(u"Calendar\\Week\\Work", u"TimeScale"), 4);
}

TEST_F(CustomizeViewSheetTest, EndTimeFollowsStartTime)
{
    WriteProfileInt(u"Calendar\\Week\\Full", u"ST", 1);
    WriteProfileInt(u"Calendar\\Week\\Full", u"ET", 1);
    OpenCalendar(70);
    EXPECT_TRUE(Checked(CCustomizeViewBasePage::kShowEnd));
    EXPECT_TRUE(Checked(CCustomizeViewBasePage::kShowLocation)) << "location shown by default";
    // One click on the start box has to do two things to the end box: clear it and disable it.
    ClickControl(CCustomizeViewBasePage::kShowStart);
    EXPECT_FALSE(Checked(CCustomizeViewBasePage::kShowEnd));
    EXPECT_FALSE(::IsWindowEnabled(Control(CCustomizeViewBasePage::kShowEnd)));
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Stored(u"Calendar\\Week\\Full", u"ST"), 0);
    // The stored 1 is overwritten with 0, so an end time is not left on without its start time.
    EXPECT_EQ(Stored(u"Calendar\\Week\\Full", u"ET"), 0);
    // This key did not exist before; OK writes the default that the checked box showed.
    EXPECT_EQ(Stored(u"Calendar\\Week\\Full", u"SL"), 1);
}

TEST_F(CustomizeViewSheetTest, TheMonthPageReadsWeeksAndDaysAndKeepsTheWeeksOfAFullMonth)
{
    WriteProfileInt(u"Calendar\\Month", u"SM", 1);
    // A stored count of 0 weeks is below the range and shows as the first count, "1 weeks". Both
    // day keys at 0 would leave no day to show and read as "All days", which OK writes back as 1
    // and 1.
    WriteProfileInt(u"Calendar\\Month", u"SW", 0);
    WriteProfileInt(u"Calendar\\Month", u"VWD", 0);
    WriteProfileInt(u"Calendar\\Month", u"VWE", 0);
    WriteProfileInt(u"Calendar\\Month", u"SN", 1);
    OpenCalendar(73);
    EXPECT_EQ(ComboText(CCustomizeViewMonthPage::kWeeks), CString(u"1 weeks"));
    EXPECT_EQ(ComboText(CCustomizeViewMonthPage::kDays), CString(u"All days"));
    // SN is 1 in the profile, but wrapped text is off, so the notes box is cleared and disabled
    // until wrapping is turned on.
    EXPECT_FALSE(Checked(CCustomizeViewBasePage::kShowNotes)) << "notes show only with wrapped text";
    EXPECT_FALSE(::IsWindowEnabled(Control(CCustomizeViewBasePage::kShowNotes)));
    ClickControl(CCustomizeViewMonthPage::kWrapText);
    EXPECT_TRUE(::IsWindowEnabled(Control(CCustomizeViewBasePage::kShowNotes)));
    // Entry 0 is the full month: it stores SM as 0 and leaves the week count in SW alone.
    Select(CCustomizeViewMonthPage::kWeeks, 0);
    ASSERT_TRUE(PressOk());
    EXPECT_TRUE(m_sheet->IsChanged());
    EXPECT_EQ(Stored(u"Calendar\\Month", u"SM"), 0);
    EXPECT_EQ(Stored(u"Calendar\\Month", u"SW"), 0) << "kept as it was";
    EXPECT_EQ(Stored(u"Calendar\\Month", u"VWD"), 1);
    EXPECT_EQ(Stored(u"Calendar\\Month", u"VWE"), 1);
    EXPECT_EQ(Stored(u"Calendar\\Month", u"WT"), 1);

    OpenCalendar(73);
    // From entry 1 on, the index is the number of weeks: 3 stores SW as 3 and sets SM to 1 again.
    Select(CCustomizeViewMonthPage::kWeeks, 3);
    // Entry 2 turns VWD off and keeps VWE on; "All days" had both on.
    Select(CCustomizeViewMonthPage::kDays, 2);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Stored(u"Calendar\\Month", u"SM"), 1);
    EXPECT_EQ(Stored(u"Calendar\\Month", u"SW"), 3);
    EXPECT_EQ(Stored(u"Calendar\\Month", u"VWD"), 0);
    EXPECT_EQ(Stored(u"Calendar\\Month", u"VWE"), 1);
}

TEST_F(CustomizeViewSheetTest, TheAgendaKeepsAnUnexpectedDayCountUnwritten)
{
    // 45 and 1 are not among the counts on offer. The page shows such a value as an entry of its
    // own in a disabled box, while 60 is on offer and the box stays enabled.
    const struct {
        int stored;
        const char16_t* text;
        bool enabled;
    } cases[] = {{45, u"45 days", false}, {1, u"1 day", false}, {60, u"60 days", true}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Calendar\\Agenda", u"MDN", c.stored);
        OpenCalendar(74);
        EXPECT_EQ(ComboText(CCustomizeViewAgendaPage::kShowAs), CString(c.text)) << c.stored;
        EXPECT_EQ(::IsWindowEnabled(Control(CCustomizeViewAgendaPage::kShowAs)) != FALSE, c.enabled) << c.stored;
        EXPECT_FALSE(::IsWindowVisible(Control(CCustomizeViewBasePage::kSortOrder)));
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(Stored(u"Calendar\\Agenda", u"MDN"), c.stored) << "nothing written: " << c.stored;
        EXPECT_FALSE(m_sheet->IsChanged()) << c.stored;
    }
    // The last case left 60 in the profile, so the sheet opens with an enabled box. Entry 1 is 14
    // days, a real change, and the view has to read its items again.
    OpenCalendar(74);
    Select(CCustomizeViewAgendaPage::kShowAs, 1);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Stored(u"Calendar\\Agenda", u"MDN"), 14);
    EXPECT_TRUE(m_sheet->IsChanged());
}

TEST_F(CustomizeViewSheetTest, AListsFontAloneDoesNotReloadButPastItemsDo)
{
    m_fonts.answer = true;
    m_fonts.choice.face = u"DejaVu Sans";
    m_fonts.choice.pointTenths = 110;
    OpenList(67);
    ClickControl(CCustomizeViewBasePage::kFontButton);
    ASSERT_EQ(m_fonts.asked.size(), 1u);
    EXPECT_EQ(m_fonts.asked[0].minPoints, 6);
    ASSERT_TRUE(PressOk());
    EXPECT_FALSE(m_sheet->IsChanged()) << "only the font";
    EXPECT_EQ(StoredFontPoints(u"Tasks"), 11);

    // The second sheet is of another kind and keeps its settings in another section, so the task
    // list's new font has no part in this result.
    OpenList(63);
    EXPECT_TRUE(Checked(CCustomizeViewTablePage::kIncludePast)) << "past items included by default";
    // The box starts checked, so the click clears it and IPI is stored as 0.
    ClickControl(CCustomizeViewTablePage::kIncludePast);
    ASSERT_TRUE(PressOk());
    EXPECT_TRUE(m_sheet->IsChanged());
    EXPECT_EQ(Stored(u"Events", u"IPI"), 0);
}

TEST_F(CustomizeViewSheetTest, TheSearchSheetCarriesThePreviewsPlace)
{
    for (int position : {0, 1, 2}) {
        Close();
        auto search = std::make_unique<CCustomizeSearchPaneSheet>(nullptr, position, &m_frame);
        // The reference is taken before the pointer moves into m_sheet. The object itself stays
        // where it is, so the search sheet's own methods can be called through it, even after OK.
        CCustomizeSearchPaneSheet& sheet = *search;
        m_sheet = std::move(search);
        Show();
        EXPECT_EQ(Caption(), CString(u"Advanced Search"));
        // The buttons stand in the order of the position numbers: 0 is off, 1 is right, 2 is
        // bottom. The loop below can therefore compare an index with the position directly.
        const int buttons[] = {CCustomizeSearchPanePage::kPreviewOff, CCustomizeSearchPanePage::kPreviewRight,
                               CCustomizeSearchPanePage::kPreviewBottom};
        HWND page = sheet.GetSearchPage().m_hWnd;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(::SendMessageW(::GetDlgItem(page, buttons[i]), BM_GETCHECK, 0, 0) == BST_CHECKED, i == position);
        // Picks the next place, going round from the last to the first: for position 2, (2 + 1) %
        // 3 is 0, so the preview is turned off.
        Click(::GetDlgItem(page, buttons[(position + 1) % 3]));
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(sheet.GetPreviewPosition(), (position + 1) % 3);
        EXPECT_TRUE(HasFont(u"Search"));
    }
}

namespace {

// Adds the pane sheets to the fixture above. They share its m_sheet, so Caption(), PressOk() and
// Close() work on them too, while their controls are reached through the page that GetPanePage()
// returns.
class PaneSheetTest : public CustomizeViewSheetTest {
protected:
    // Builds the sheet from the given arguments followed by the frame as parent, so
    // OpenPane<CCustomizeSectionsPaneSheet>(TRUE) passes TRUE and &m_frame. It returns the sheet's
    // own type, which the base pointer in m_sheet would hide, and the reference ends with the next
    // Open or Close().
    template <class Sheet, class... Args>
    Sheet& OpenPane(Args&&... args)
    {
        Close();
        auto sheet = std::make_unique<Sheet>(std::forward<Args>(args)..., &m_frame);
        Sheet& made = *sheet;
        m_sheet = std::move(sheet);
        Show();
        return made;
    }
    HWND PaneControl(CCustomizeViewBasePage& page, int id) { return ::GetDlgItem(page.m_hWnd, id); }
    static std::vector<CString> Names(std::initializer_list<const char16_t*> names)
    {
        return std::vector<CString>(names.begin(), names.end());
    }
};

} // namespace

TEST_F(PaneSheetTest, TheSectionsOrderIsReadAsStoredOrAsTheStandardOne)
{
    // The number is read from its lowest byte up, and the section it does not name comes last.
    // 0x04020301 gives 1, 3, 2, 4, which is Calendar, Notes, Contacts, Tasks and then Folders. A
    // number with a repeated or zero byte is not used, and the standard order is shown.
    const struct {
        UINT stored;
        std::vector<CString> shown;
    } cases[] = {
        {0x04020301, Names({u"Calendar", u"Notes", u"Contacts", u"Tasks", u"Folders"})},
        {0x01010101, Names({u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"})},
        {0x04040101, Names({u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"})},
        {0, Names({u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"})},
        {0x05040302, Names({u"Contacts", u"Notes", u"Tasks", u"Folders", u"Calendar"})},
    };
    for (const auto& c : cases) {
        WriteProfileInt(u"Sections", u"Order", int(c.stored));
        auto& sheet = OpenPane<CCustomizeSectionsPaneSheet>(TRUE);
        EXPECT_EQ(Caption(), CString(u"Customize Sections Pane"));
        EXPECT_EQ(sheet.GetPanePage().GetOrder(), c.shown) << std::hex << c.stored;
        ASSERT_TRUE(PressOk());
        EXPECT_FALSE(sheet.IsChanged()) << "nothing changed, nothing written";
        // An unusable number stays in the profile as it was, because OK writes the order only
        // after a change.
        EXPECT_EQ(UINT(Stored(u"Sections", u"Order")), c.stored);
    }
}

TEST_F(PaneSheetTest, FoldersMovedToTheTopIsStoredFirstAndTheFifthIsImplied)
{
    auto& sheet = OpenPane<CCustomizeSectionsPaneSheet>(TRUE);
    CCustomizeSectionsPanePage& page = sheet.GetPanePage();
    // Folders selected with a click on its row, then "Move Up" clicked four times.
    RECT row{};
    // No order is stored in this test, so the standard one applies and Folders is in row 4, the
    // fifth. The rectangle is in the list's client coordinates and has to be converted, as ClickAt
    // works on the screen.
    page.GetList().GetItemRect(4, &row, LVIR_BOUNDS);
    POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(page.GetList().m_hWnd, &at);
    ClickAt(at);
    Pump();
    // Each click moves the row up by one and keeps it selected, so four clicks bring it from row 4
    // to row 0.
    for (int i = 0; i < 4; ++i)
        Click(PaneControl(page, CCustomizeSectionsPanePage::kMoveUp));
    EXPECT_EQ(page.GetOrder(), Names({u"Folders", u"Calendar", u"Contacts", u"Notes", u"Tasks"}));
    ASSERT_TRUE(PressOk());
    EXPECT_TRUE(sheet.IsChanged());
    EXPECT_FALSE(sheet.m_bVisibilityChanged);
    // From the lowest byte up: 5 for Folders, 1 for Calendar, 2 for Contacts, 3 for Notes. Tasks,
    // 4, has no byte of its own and follows from being left out.
    EXPECT_EQ(UINT(Stored(u"Sections", u"Order")), 0x03020105u);
    EXPECT_EQ(Stored(u"Sections", u"S"), 1);

    auto& again = OpenPane<CCustomizeSectionsPaneSheet>(TRUE);
    // The pane was stored as shown, S being 1, so this click hides it.
    Click(PaneControl(again.GetPanePage(), CCustomizeSectionsPanePage::kShowPane));
    ASSERT_TRUE(PressOk());
    EXPECT_TRUE(again.m_bVisibilityChanged) << "the restart message follows";
    EXPECT_EQ(Stored(u"Sections", u"S"), 0);
}

TEST_F(PaneSheetTest, TheSupportPaneReadsBothMarksFromSevenAndStoresThree)
{
    WriteProfileInt(u"DN", u"BD", 7);
    auto& sheet = OpenPane<CCustomizeToDoPaneSheet>(nullptr);
    CCustomizeToDoPanePage& page = sheet.GetPanePage();
    EXPECT_EQ(Caption(), CString(u"Customize Support Pane"));
    EXPECT_TRUE(page.IsChecked(CCustomizeToDoPanePage::kBold));
    EXPECT_TRUE(page.IsChecked(CCustomizeToDoPanePage::kCategoryColors));
    EXPECT_TRUE(::IsWindowEnabled(PaneControl(page, CCustomizeToDoPanePage::kColor)));
    // A COLORREF keeps red in its lowest byte, so 255 is pure red, the colour used when none is
    // stored.
    EXPECT_EQ(page.GetColorButton().GetColor(), COLORREF(255));
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Stored(u"DN", u"BD"), 3);
    EXPECT_TRUE(sheet.IsChanged()) << "3 differs from the stored 7";
    EXPECT_FALSE(sheet.m_bPadFontChanged);
    EXPECT_FALSE(HasFont(u"Support")) << "the pads' font only when chosen";
    EXPECT_TRUE(HasFont(u"DN"));

    // This sheet starts from the stored 3, with both marks set. Clearing the category colours
    // takes away 2 and leaves 1 for bold.
    auto& again = OpenPane<CCustomizeToDoPaneSheet>(nullptr);
    Click(PaneControl(again.GetPanePage(), CCustomizeToDoPanePage::kCategoryColors));
    EXPECT_FALSE(::IsWindowEnabled(PaneControl(again.GetPanePage(), CCustomizeToDoPanePage::kColor)));
    Click(PaneControl(again.GetPanePage(), CCustomizeToDoPanePage::kWeekNumbers));
    m_fonts.answer = true;
    m_fonts.choice.face = u"DejaVu Sans";
    m_fonts.choice.pointTenths = 90;
    Click(PaneControl(again.GetPanePage(), CCustomizeToDoPanePage::kPadFontButton));
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(Stored(u"DN", u"BD"), 1);
    EXPECT_EQ(Stored(u"DN", u"CA"), 255) << "written though the button is disabled";
    // Week numbers were on by default, so the single click stores 0.
    EXPECT_EQ(Stored(u"DN", u"SWN"), 0);
    EXPECT_TRUE(again.m_bDateNavigatorChanged);
    EXPECT_TRUE(again.m_bPadFontChanged);
    EXPECT_EQ(StoredFontPoints(u"Support"), 9);
}

TEST_F(PaneSheetTest, TheNavigationPanesFontStartsAtNineAndOffersEightUp)
{
    auto& sheet = OpenPane<CCustomizeNavigationPaneSheet>();
    EXPECT_EQ(Caption(), CString(u"Customize Navigation Pane"));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(sheet.m_hWnd, CCustomizeViewSheet::kSupportPane)));
    m_fonts.answer = true;
    m_fonts.choice.face = u"DejaVu Sans";
    m_fonts.choice.pointTenths = 110;
    Click(PaneControl(sheet.GetPanePage(), CCustomizeViewBasePage::kFontButton));
    ASSERT_EQ(m_fonts.asked.size(), 1u);
    // The lower limit is 8 here, where the calendar and list pages ask for 6.
    EXPECT_EQ(m_fonts.asked[0].minPoints, 8);
    // 9 points are 90 tenths; the tolerance of 5 allows for the rounding to whole pixels.
    EXPECT_NEAR(m_fonts.asked[0].font.pointTenths, 90, 5);
    ASSERT_TRUE(PressOk());
    EXPECT_TRUE(sheet.m_bFontChanged);
    EXPECT_EQ(StoredFontPoints(u"Nav"), 11);

    auto& preview = OpenPane<CCustomizePreviewPaneSheet>();
    EXPECT_EQ(Caption(), CString(u"Customize Preview Pane"));
    ASSERT_TRUE(PressOk());
    // No font was chosen in this sheet, so OK closes it without reporting a font change.
    EXPECT_FALSE(preview.m_bFontChanged);
    EXPECT_EQ(StoredFontPoints(u"Preview"), 8);
}

TEST_F(CustomizeViewSheetTest, AnUnwritableProfileIsToldAndKeepsTheSheetOpen)
{
    CScriptedMessageBoxPresenter boxes;
    // The presenter is a local object, so the previous one is kept and put back at the end, before
    // boxes goes out of scope.
    IMessageBoxPresenter* previous = SetMessageBoxPresenter(&boxes);
    OpenCalendar(68);
    Select(CCustomizeViewDayPage::kTimeScale, 3);
    // The profile's hive file replaced by a folder: the store refuses to write it.
    const std::string hive = platform::GetRegistryHivePath(HKEY_CURRENT_USER);
    // The file has to go first, because create_directories cannot make a folder where a file of
    // that name exists.
    std::filesystem::remove(hive);
    std::filesystem::create_directories(hive);
    EXPECT_FALSE(PressOk()) << "the sheet stays open";
    // The folder is removed before the second OK, so the store can write its file again.
    std::filesystem::remove_all(hive);
    // Exactly one box: the failure is told once for the whole page, not once for each setting that
    // could not be written.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, GetErrorMessageText(QRVN_E_REGISTRY_READ_ONLY));
    EXPECT_EQ(ComboText(CCustomizeViewDayPage::kTimeScale), CString(u"15 minutes")) << "the choice is kept";
    ASSERT_TRUE(PressOk()) << "a second OK saves the whole page again";
    EXPECT_EQ(Stored(u"Calendar\\Day", u"TimeScale"), 3);
    SetMessageBoxPresenter(previous);
}
