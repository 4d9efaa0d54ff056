// The print options sheet on a real database (made by the program's creation code): each style's page
// loads its settings, checks and stores what a person changed through the controls and the OK button,
// and reports whether a print must be laid out again; the header and footer page keeps its texts in
// the database user's print settings and writes nothing when nothing changed.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CPageSetupDlg.h"
#include "ui/printing/CPrintOptionsDayPage.h"
#include "ui/printing/CPrintOptionsMonthPage.h"
#include "ui/printing/CPrintOptionsSheet.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/printing/CPrintOptionsTablePage.h"
#include "ui/printing/PrintTableSection.h"
#include "ui/tables/CFieldChooserDlg.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/CPrintingSettings.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace themedtest;

namespace {

// Opens the print options sheet on a copied database, works its controls and checks what OK leaves
// behind. Open builds the sheet for a style and list kind and returns its style page; Select and
// Click then act on controls, and PressOk tells whether the sheet closed. Results land in two
// places: options and fonts in profile sections, read through Stored, HasValue or the profile
// functions, and the header and footer texts in the database, read through CPrintingSettings.
// Tests that reopen the sheet rely on the earlier OK having saved its values.
class PrintOptionsSheetTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
        m_path = m_dir.File("printoptions.fdb");
        // Works on a private copy in the temporary directory, so a test can save print settings
        // without changing the database it was copied from.
        dbtest::CopyCreatedDatabase(m_path);
        HRESULT last = 0;
        ASSERT_EQ(Db().Connect(CString(), CString(m_path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
    }
    void TearDown() override
    {
        // The sheet was given a pointer to the database manager and has m_frame as its parent, so
        // it is destroyed before the base fixture tears down.
        m_sheet.reset();
        SetMessageBoxPresenter(nullptr);
        ThemedControlsTest::TearDown();
    }
    CDbManager& Db() { return m_items.GetDbManager(); }
    // Destroys the previous sheet before building the next, so the two do not exist side by side.
    // The returned page is reached through the sheet: do not use a reference from an earlier call
    // after the next Open.
    CPrintOptionsBasePage& Open(int style, int sourceKind = 0)
    {
        m_sheet.reset();
        m_sheet = std::make_unique<CPrintOptionsSheet>(style, sourceKind, &Db(), &m_frame);
        EXPECT_TRUE(m_sheet->Create(CPrintOptionsSheet::kTemplateId, &m_frame));
        m_sheet->ShowWindow(SW_SHOW);
        Pump();
        return *m_sheet->GetStylePage();
    }
    HWND Control(int id) { return ::GetDlgItem(m_sheet->GetStylePage()->m_hWnd, id); }
    HWND HeaderControl(int id) { return ::GetDlgItem(m_sheet->GetHeaderPage().m_hWnd, id); }
    // CB_SETCURSEL by itself sends no notification, so the CBN_SELCHANGE that a user's choice
    // would cause is sent to the page by hand. Without it the page would not learn of the choice
    // and could not enable the controls that depend on it.
    void Select(int id, int index)
    {
        ::SendMessageW(Control(id), CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageW(m_sheet->GetStylePage()->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                       LPARAM(Control(id)));
    }
    int Selection(int id) { return int(::SendMessageW(Control(id), CB_GETCURSEL, 0, 0)); }
    void Click(HWND button)
    {
        RECT r{};
        ::GetWindowRect(button, &r);
        ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Pump();
    }
    bool IsChecked(int id) { return ::SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // OK pressed: whether the sheet closed.
    bool PressOk()
    {
        Click(::GetDlgItem(m_sheet->m_hWnd, IDOK));
        return !::IsWindow(m_sheet->m_hWnd) || !::IsWindowVisible(m_sheet->m_hWnd);
    }
    CString LastBox() const
    {
        const auto boxes = m_boxes.Boxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }
    // With the default fallback, -1 means that the key was not written, which several tests use to
    // show that a page leaves a setting alone.
    static int Stored(int style, const char16_t* key, int fallback = -1)
    {
        return int(GetProfileInt(GetPrintStyleProfileKey(style), key, fallback));
    }
    // Tries the value as binary, then as a number. The fallback -7 tells a missing number from a
    // stored one, so a stored -7 would count as missing.
    static bool HasValue(const CString& section, const char16_t* key)
    {
        std::vector<BYTE> data;
        return GetProfileBinary(section, key, data) || GetProfileInt(section, key, -7) != UINT(-7);
    }

    testsupport::TempDir m_dir;
    std::string m_path;
    CScriptedMessageBoxPresenter m_boxes;
    // Declared after m_dir so that it is destroyed before the directory holding the database file,
    // and before m_sheet because the sheet points to its database manager.
    CItemObjMan m_items;
    std::unique_ptr<CPrintOptionsSheet> m_sheet;
};

} // namespace

// Styles 5 and 7 share template 30850 and one caption. The two pages counted in each sheet are the
// style's own page and the header and footer page.
TEST_F(PrintOptionsSheetTest, TheCaptionNamesTheStyleAndEachStyleGetsItsPage)
{
    const struct {
        int style;
        UINT templateId;
        const char16_t* caption;
    } cases[] = {{1, 30846, u"Print Setup: Daily Style"},         {2, 30902, u"Print Setup: Weekly Calendar Style"},
                 {3, 30903, u"Print Setup: Weekly Agenda Style"},  {4, 30840, u"Print Setup: Monthly Style"},
                 {5, 30850, u"Print Setup: Table Style"},          {6, 30848, u"Print Setup: Details Style"},
                 {7, 30850, u"Print Setup: Table Style"},          {8, 30849, u"Print Setup: Memo Style"},
                 {9, 30936, u"Print Setup: Card Style"}};
    for (const auto& c : cases) {
        CPrintOptionsBasePage& page = Open(c.style, 13);
        CString caption;
        m_sheet->GetWindowText(caption);
        EXPECT_EQ(caption, CString(c.caption));
        EXPECT_EQ(page.TemplateId(), c.templateId) << c.style;
        EXPECT_EQ(m_sheet->GetSheet().GetPageCount(), 2);
        // Colour mode on every style but details, memo and card.
        EXPECT_EQ(Control(CPrintOptionsBasePage::kColorMode) != nullptr, c.style != 6 && c.style != 8 && c.style != 9);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_sheet->m_hWnd, CPrintOptionsSheet::kPreview)));
    }
}

// On styles 1 and 2 the box is ticked and greyed, so wrapping cannot be turned off. On style 4
// clearing it also clears the notes entry, the last in the list, and greys it, so OK stores SN 0
// over the 1 written beforehand.
TEST_F(PrintOptionsSheetTest, WrapTextIsFixedOnTheDayAndWeekPagesAndGovernsNotesOnTheMonthPage)
{
    for (int style : {1, 2}) {
        Open(style);
        EXPECT_TRUE(IsChecked(CPrintOptionsBasePage::kWrapText));
        EXPECT_FALSE(::IsWindowEnabled(Control(CPrintOptionsBasePage::kWrapText)));
    }
    WriteProfileInt(GetPrintStyleProfileKey(4), u"SN", 1);
    CPrintOptionsBasePage& page = Open(4);
    EXPECT_TRUE(page.IsOptionChecked(CPrintOptionsBasePage::kNotesEntry));
    Click(Control(CPrintOptionsBasePage::kWrapText));
    EXPECT_FALSE(page.IsOptionChecked(CPrintOptionsBasePage::kNotesEntry));
    const int notes = page.GetOptionList().GetCount() - 1;
    EXPECT_FALSE(page.GetOptionList().IsEnabled(notes));
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Stored(4, u"WT"), 0);
    EXPECT_EQ(Stored(4, u"SN"), 0);
}

// The end time entry is ticked while the start time is not. Both PT and PE must be stored as 0,
// since an end time is not kept without a start.
TEST_F(PrintOptionsSheetTest, NoStartTimeStoresNoEndTime)
{
    CPrintOptionsBasePage& page = Open(1);
    page.SetOptionChecked(CPrintOptionsBasePage::kStartTimeEntry, FALSE);
    page.SetOptionChecked(CPrintOptionsBasePage::kEndTimeEntry, TRUE);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Stored(1, u"PT"), 0);
    EXPECT_EQ(Stored(1, u"PE"), 0);
}

TEST_F(PrintOptionsSheetTest, OnlyChangesOfThePageCountReportALayoutChange)
{
    // Style 3: colour mode and font leave the layout; the overflow box changes it.
    Open(3);
    Select(CPrintOptionsBasePage::kColorMode, 1);
    LOGFONTW font{};
    // The height goes in as device units for 14 points, while the stored font checked below
    // carries the plain 14: the profile keeps points in lfHeight.
    font.lfHeight = FontPointsToHeight(nullptr, 14, 6);
    std::u16string_view face(u"DejaVu Serif");
    // No terminator is copied; the zeroed structure supplies it.
    std::copy(face.begin(), face.end(), font.lfFaceName);
    m_sheet->GetStylePage()->ChooseTextFont(font);
    EXPECT_TRUE(PressOk());
    // The flag answers whether the pages must be laid out again, not whether something was saved:
    // the values checked below are stored while it stays false.
    EXPECT_FALSE(m_sheet->m_bSettingsChanged);
    EXPECT_EQ(Stored(3, u"C"), 1);
    LOGFONTW stored{};
    std::vector<BYTE> data;
    ASSERT_TRUE(GetProfileBinary(GetPrintStyleProfileKey(3), u"Font", data));
    ASSERT_EQ(data.size(), sizeof stored);
    std::memcpy(&stored, data.data(), sizeof stored);
    EXPECT_EQ(stored.lfHeight, 14);
    EXPECT_EQ(CString(stored.lfFaceName), CString(u"DejaVu Serif"));
    Open(3);
    EXPECT_EQ(m_sheet->GetStylePage()->GetTextPoints(), 14);
    // The box is ticked when nothing is stored for it, so one click turns it off.
    Click(Control(CPrintOptionsBasePage::kOverflowItems));
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(m_sheet->m_bSettingsChanged);
    EXPECT_EQ(Stored(3, u"POI"), 0);
}

TEST_F(PrintOptionsSheetTest, TheMonthPageStoresWeeksDaysAndColumnWidths)
{
    // SW alone does not pick a number of weeks: without MO the list stays on entry 0, and OK
    // leaves the 7 as it is.
    WriteProfileInt(GetPrintStyleProfileKey(4), u"SW", 7);
    Open(4);
    EXPECT_EQ(Selection(CPrintOptionsMonthPage::kWeeks), 0);
    EXPECT_FALSE(::IsWindowEnabled(Control(CPrintOptionsMonthPage::kSameWidth)));
    // "Full month": MO 0, SW as it was; greyed "Same column width" is still written.
    ::SendMessageW(Control(CPrintOptionsMonthPage::kSameWidth), BM_SETCHECK, BST_UNCHECKED, 0);
    Select(CPrintOptionsMonthPage::kDays, 2);
    EXPECT_TRUE(PressOk());
    EXPECT_FALSE(m_sheet->m_bSettingsChanged);
    EXPECT_EQ(Stored(4, u"MO"), 0);
    EXPECT_EQ(Stored(4, u"SW"), 7);
    EXPECT_EQ(Stored(4, u"ECW"), 0);
    // Entry 2 of the days list is stored as the pair VWD 0 and VWE 1.
    EXPECT_EQ(Stored(4, u"VWD"), 0);
    EXPECT_EQ(Stored(4, u"VWE"), 1);
    // "3 weeks per page" on two pages a month.
    Open(4);
    EXPECT_EQ(Selection(CPrintOptionsMonthPage::kDays), 2);
    // Choosing two pages a month enables the same-width box; entry 3 of the weeks list then gives
    // MO 1 and SW 3.
    Select(CPrintOptionsMonthPage::kLayout, 1);
    EXPECT_TRUE(::IsWindowEnabled(Control(CPrintOptionsMonthPage::kSameWidth)));
    Select(CPrintOptionsMonthPage::kWeeks, 3);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(m_sheet->m_bSettingsChanged);
    EXPECT_EQ(Stored(4, u"MO"), 1);
    EXPECT_EQ(Stored(4, u"SW"), 3);
    EXPECT_EQ(Stored(4, u"P2"), 1);
}

// The hour sits in the high 16 bits and the minutes in the low 16. One bad value replaces both:
// 9:75 to 17:00 becomes 8:00 to 17:00, as do 18:00 to 8:00 and a start hour of 24. A valid 7:30 to
// 19:00 is kept, and so is 20:00 to 0, because an end of 0 is midnight.
TEST_F(PrintOptionsSheetTest, StoredHoursOutOfRangeLoadAsTheWorkingDay)
{
    const struct {
        DWORD start, end, wantStart, wantEnd;
    } cases[] = {{(9u << 16) | 75, 17u << 16, 8u << 16, 17u << 16}, {18u << 16, 8u << 16, 8u << 16, 17u << 16},
                 {20u << 16, 0, 20u << 16, 0},                      {24u << 16, 17u << 16, 8u << 16, 17u << 16},
                 {(7u << 16) | 30, 19u << 16, (7u << 16) | 30, 19u << 16}};
    for (const auto& c : cases) {
        DWORD start = c.start, end = c.end;
        CPrintOptionsDayPage::CheckedHours(start, end);
        EXPECT_EQ(start, c.wantStart) << std::hex << c.start;
        EXPECT_EQ(end, c.wantEnd) << std::hex << c.end;
    }
    WriteProfileInt(GetPrintStyleProfileKey(1), u"TS", int((9u << 16) | 75));
    WriteProfileInt(GetPrintStyleProfileKey(1), u"DIW", 30);
    auto& page = static_cast<CPrintOptionsDayPage&>(Open(1));
    COleDateTime time;
    ASSERT_TRUE(page.StartTime().GetTime(time));
    EXPECT_EQ(time.GetHour(), 8);
    ASSERT_TRUE(page.EndTime().GetTime(time));
    EXPECT_EQ(time.GetHour(), 17);
    // The 30 stored in DIW is out of the list's reach and selects index 13, the fourteenth entry,
    // instead of leaving the list without a selection.
    EXPECT_EQ(Selection(CPrintOptionsDayPage::kDays), 13);
}

TEST_F(PrintOptionsSheetTest, AnEndBeforeTheStartIsRefusedButMidnightEndsTheDay)
{
    auto& page = static_cast<CPrintOptionsDayPage&>(Open(1));
    // 30 December 1899 is day zero of COleDateTime, so these values carry just a time of day.
    page.StartTime().SetTime(COleDateTime(1899, 12, 30, 20, 0, 0));
    page.EndTime().SetTime(COleDateTime(1899, 12, 30, 19, 0, 0));
    EXPECT_FALSE(PressOk());
    EXPECT_EQ(LastBox(), CString(u"The end time you entered occurs before the start time."));
    page.EndTime().SetTime(COleDateTime(1899, 12, 30, 0, 0, 0));
    EXPECT_TRUE(PressOk());
    // 20:00 is packed as 20 * 65536 = 1310720. The midnight end is stored as plain 0, accepted
    // although it is the smaller number.
    EXPECT_EQ(Stored(1, u"TS"), int(20u << 16));
    EXPECT_EQ(Stored(1, u"TE"), 0);
    EXPECT_TRUE(m_sheet->m_bSettingsChanged);
}

TEST_F(PrintOptionsSheetTest, TheWeekPageStoresTheWorkWeekAndLeavesTheTimeScale)
{
    Open(2);
    EXPECT_EQ(Selection(CPrintOptionsDayPage::kDays), 1);
    Select(CPrintOptionsDayPage::kDays, 0);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Stored(2, u"WW"), 1);
    // The week page writes no TimeScale, so a value stored for that style by other means survives
    // its OK.
    EXPECT_EQ(Stored(2, u"TimeScale"), -1);
}

TEST_F(PrintOptionsSheetTest, TheDetailsPageOffersOnlyNotes)
{
    CPrintOptionsBasePage& page = Open(6);
    ASSERT_EQ(page.GetOptionList().GetCount(), 1);
    page.SetOptionChecked(CPrintOptionsBasePage::kNotesEntry, TRUE);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Stored(6, u"SN"), 1);
    EXPECT_EQ(Stored(6, u"C"), -1);
}

// Kinds 63 and 67 lead to separate sections, so clearing the fit box for events leaves the task
// page with its box ticked. For source kind 1 the stored TCS 0 is overridden: the current-columns
// choice is greyed, the other one is shown as chosen and OK writes 1.
TEST_F(PrintOptionsSheetTest, TheTablePageKeepsEachListKindApartAndCalendarsPrintTheirOwnColumns)
{
    const CString events = GetPrintTableSection(7, 63), tasks = GetPrintTableSection(7, 67);
    EXPECT_EQ(events, CString(u"Printing\\Table\\Events"));
    EXPECT_EQ(GetPrintTableSection(7, PrintTableKindOfSource(10)), CString(u"Printing\\Table\\Contacts\\List"));
    WriteProfileInt(events, u"TCS", 0);
    Open(7, 1);
    EXPECT_FALSE(::IsWindowEnabled(Control(CPrintOptionsTablePage::kCurrentColumns)));
    EXPECT_TRUE(IsChecked(CPrintOptionsTablePage::kFollowingColumns));
    CString caption;
    ::GetWindowTextW(Control(CPrintOptionsBasePage::kOptionsCaption), caption.GetBuffer(64), 64);
    caption.ReleaseBuffer();
    EXPECT_EQ(caption, CString(u"Options (Events)"));
    ::SendMessageW(Control(CPrintOptionsTablePage::kFitColumns), BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(m_sheet->m_bSettingsChanged);
    EXPECT_EQ(GetProfileInt(events, u"TCS", -1), 1u);
    EXPECT_EQ(GetProfileInt(events, u"FCP", -1), 0u);
    // The task list's page shows its own values.
    Open(7, 13);
    EXPECT_TRUE(IsChecked(CPrintOptionsTablePage::kFitColumns));
    EXPECT_TRUE(::IsWindowEnabled(Control(CPrintOptionsTablePage::kCurrentColumns)));
    Click(Control(CPrintOptionsTablePage::kCurrentColumns));
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(GetProfileInt(tasks, u"TCS", -1), 0u);
    EXPECT_EQ(GetProfileInt(events, u"FCP", -1), 0u);
}

// The list's own print columns: the kind's defaults first, the column chooser's choice shown, stored on
// OK and printed; the table and its button only while those columns are chosen.
TEST_F(PrintOptionsSheetTest, TheTablePageChoosesTheListsOwnColumnsAndThePrintTakesThem)
{
    const CString tasks = GetPrintTableSection(7, 67);
    auto fields = [](const CDisplayingColumnInfoArray& columns) {
        std::vector<UINT> ids;
        for (const CDisplayingColumnInfo& column : columns)
            ids.push_back(column.fieldId);
        return ids;
    };
    // This reference is good for the first sheet alone; the second Open below destroys that sheet
    // and yields a new page.
    auto& page = static_cast<CPrintOptionsTablePage&>(Open(7, 13));
    ASSERT_NE(page.GetColumnTable(), nullptr);
    CDisplayingColumnInfoArray shown;
    page.GetColumnTable()->GetColumnLayout(shown);
    EXPECT_EQ(fields(shown), (std::vector<UINT>{1024, 6, 15, 16, 1025, 1026, 1028, 1029, 18})) << "the task defaults";
    EXPECT_TRUE(::IsWindowEnabled(Control(CPrintOptionsTablePage::kColumnsButton)));

    CDisplayingColumnInfoArray offered;
    // Takes the place of the modal column chooser: it records the columns the dialog was given,
    // replaces them and answers IDOK, so the test does not wait for a user.
    page.m_runColumnChooser = [&](CFieldChooserDlg& chooser) {
        offered = chooser.m_columns;
        chooser.m_columns = {{6, 200}, {1026, 100}};
        return INT_PTR(IDOK);
    };
    Click(Control(CPrintOptionsTablePage::kColumnsButton));
    EXPECT_EQ(fields(offered), fields(shown)) << "the chooser opens on the table's columns";
    page.GetColumnTable()->GetColumnLayout(shown);
    EXPECT_EQ(fields(shown), (std::vector<UINT>{6, 1026}));

    Click(Control(CPrintOptionsTablePage::kCurrentColumns));
    EXPECT_FALSE(::IsWindowEnabled(Control(CPrintOptionsTablePage::kColumnsButton)));
    EXPECT_FALSE(::IsWindowEnabled(page.GetColumnTable()->m_hWnd));
    Click(Control(CPrintOptionsTablePage::kFollowingColumns));
    EXPECT_TRUE(::IsWindowEnabled(page.GetColumnTable()->m_hWnd));
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(m_sheet->m_bSettingsChanged);
    // Cols holds the number of stored columns, here two: fields 6 and 1026.
    EXPECT_EQ(GetProfileInt(tasks, u"Cols", 0), 2u);

    // The print of a task list takes the stored columns; with "TCS" 0 the list's shown ones.
    CPrintInfoVL job;
    job.m_nStyle = 7;
    job.m_nSourceKind = 13;
    auto& reopened = static_cast<CPrintOptionsTablePage&>(Open(7, 13));
    CBaseTableReport& list = *reopened.GetColumnTable();
    // Gives the list a layout unlike the stored columns, so the results tell which source the
    // print used: 6 and 1026 come from the profile, 6, 15 and 16 from the list.
    list.SetColumnLayout({{6, 150}, {15, 100}, {16, 100}});
    EXPECT_EQ(fields(CBaseReportViewPrintWnd::PrintedColumns(job, list)), (std::vector<UINT>{6, 1026}));
    WriteProfileInt(tasks, u"TCS", 0);
    EXPECT_EQ(fields(CBaseReportViewPrintWnd::PrintedColumns(job, list)), (std::vector<UINT>{6, 15, 16}));
    // An event list with nothing stored prints the event defaults.
    job.m_nSourceKind = 11;
    EXPECT_EQ(fields(CBaseReportViewPrintWnd::PrintedColumns(job, list)), (std::vector<UINT>{6, 15, 16, 256, 257, 18}));
}

// The texts go to the database through CPrintingSettings and the fonts to the profile, so a FontH
// value serves as the sign that the header page stored something.
TEST_F(PrintOptionsSheetTest, TheHeaderPageStoresNothingUnchangedAndKeepsOtherStylesTexts)
{
    CPrintingSettings before;
    CPrintStyleInfo daily;
    daily.m_texts[0] = u"Mine";
    before.SetStyleInfo(1, daily);
    ASSERT_EQ(before.Save(Db()), 0);

    Open(4);
    ASSERT_TRUE(m_sheet->GetSheet().SetActivePage(1));
    Pump();
    EXPECT_TRUE(PressOk());
    EXPECT_FALSE(HasValue(GetPrintStyleProfileKey(4), u"FontH"));

    // Typed and inserted codes, over the selection of the centre footer box.
    Open(4);
    ASSERT_TRUE(m_sheet->GetSheet().SetActivePage(1));
    Pump();
    HWND centre = HeaderControl(1131);
    ::SetFocus(centre);
    ::SetWindowTextW(centre, u"Printed XX");
    ::SendMessageW(centre, EM_SETSEL, 8, 10);
    Pump();
    // The range 8 to 10 covers the XX, which the inserted code replaces. The click goes to a
    // button, yet the code must land in the box that had the focus before, and the focus must be
    // back there afterwards.
    Click(HeaderControl(CPrintOptionsHeaderPage::kInsertDate));
    EXPECT_EQ(::GetFocus(), centre);
    ::SetWindowTextW(HeaderControl(1129), u"[Page #]");
    EXPECT_TRUE(PressOk());
    CPrintingSettings after;
    ASSERT_EQ(after.Load(Db()), 0);
    // Box 1131 holds text 4 and box 1129 text 2. The text of style 1, saved at the start, must
    // survive the saving of style 4.
    EXPECT_EQ(after.GetStyleInfo(4)->m_texts[4], CString(u"Printed [Current Date]"));
    EXPECT_EQ(after.GetStyleInfo(4)->m_texts[2], CString(u"[Page #]"));
    EXPECT_EQ(after.GetStyleInfo(1)->m_texts[0], CString(u"Mine"));
    EXPECT_TRUE(HasValue(GetPrintStyleProfileKey(4), u"FontH"));
    // Shown again when the sheet opens.
    Open(4);
    ASSERT_TRUE(m_sheet->GetSheet().SetActivePage(1));
    Pump();
    CString text;
    ::GetWindowTextW(HeaderControl(1131), text.GetBuffer(64), 64);
    text.ReleaseBuffer();
    EXPECT_EQ(text, CString(u"Printed [Current Date]"));
}

// Each field-code button puts its code where the caret is in the header or footer box that had the focus.
TEST_F(PrintOptionsSheetTest, EachFieldCodeButtonInsertsItsCodeAtTheCaret)
{
    const struct {
        int button;
        const char16_t* code;
    } cases[] = {
        {CPrintOptionsHeaderPage::kInsertFolder, u"[Current Folder]"},
        {CPrintOptionsHeaderPage::kInsertDate, u"[Current Date]"},
        {CPrintOptionsHeaderPage::kInsertTime, u"[Current Time]"},
        {CPrintOptionsHeaderPage::kInsertPage, u"[Page #]"},
    };
    Open(4);
    ASSERT_TRUE(m_sheet->GetSheet().SetActivePage(1));
    Pump();
    HWND box = HeaderControl(1129);
    for (const auto& entry : cases) {
        SCOPED_TRACE(testing::Message() << "button " << entry.button);
        ::SetFocus(box);
        ::SetWindowTextW(box, u"Left  right");
        ::SendMessageW(box, EM_SETSEL, 5, 5);
        // Position 5 lies between the two spaces of the text, so the result keeps one space on
        // either side of the code.
        Pump();
        Click(HeaderControl(entry.button));
        CString text;
        ::GetWindowTextW(box, text.GetBuffer(80), 80);
        text.ReleaseBuffer();
        EXPECT_EQ(text, CString(u"Left ") + entry.code + u" right");
        EXPECT_EQ(::GetFocus(), box);
    }
}

// A user with read rights only sees the six texts but cannot change them; the fonts, kept in the user's
// own settings, are still stored.
TEST_F(PrintOptionsSheetTest, AReadOnlyUserHasTheTextsOffAndStoresOnlyTheFonts)
{
    CPrintingSettings before;
    CPrintStyleInfo table;
    table.m_texts[0] = u"Mine";
    before.SetStyleInfo(4, table);
    ASSERT_EQ(before.Save(Db()), 0);
    // The rights are remembered so that they can be put back after OK. The text was saved just
    // above, while writing was still allowed.
    const DWORD rights = Db().GetRights();
    Db().SetRights(kDbRightsReader);
    ASSERT_TRUE(Db().IsReadOnly());

    Open(4);
    ASSERT_TRUE(m_sheet->GetSheet().SetActivePage(1));
    Pump();
    for (int id : CPrintOptionsHeaderPage::kTextBoxes) {
        SCOPED_TRACE(testing::Message() << "box " << id);
        ASSERT_TRUE(HeaderControl(id));
        EXPECT_FALSE(::IsWindowEnabled(HeaderControl(id)));
    }
    // A change that reaches a box all the same (not typed) marks the page changed; only the fonts are kept.
    ::SetWindowTextW(HeaderControl(1127), u"Theirs");
    Pump();
    EXPECT_TRUE(PressOk());
    Db().SetRights(rights);
    EXPECT_TRUE(HasValue(GetPrintStyleProfileKey(4), u"FontH"));
    CPrintingSettings after;
    ASSERT_EQ(after.Load(Db()), 0);
    EXPECT_EQ(after.GetStyleInfo(4)->m_texts[0], CString(u"Mine"));
}

// Pictures in build/look/printing: every style's Format page, the header and footer page with texts,
// and the page set-up, at 96 and 144 DPI in the white and the dark theme.
TEST_F(PrintOptionsSheetTest, PicturesOfThePagesAndThePageSetup)
{
    // The program's glyphs, as it loads them at start: the column tables' image headings draw them.
    RegisterUiImageResources();
    const auto resources = std::make_unique<PV_DATA>();
    LoadUiResources();
    CPrintingSettings settings;
    CPrintStyleInfo monthly;
    monthly.m_texts[0] = u"[Current Folder]";
    monthly.m_texts[2] = u"Printed by Ana\r\nKitchen team";
    monthly.m_texts[4] = u"[Page #]";
    settings.SetStyleInfo(4, monthly);
    // Saved before a sheet is opened, so that the header page shows these texts in its pictures.
    // The line break in text 2 gives that box two lines.
    ASSERT_EQ(settings.Save(Db()), 0);
    auto look = [](const std::string& name) {
        const std::string path = testsupport::LookPath("printing/" + name + ".png");
        // The folder is created here because the picture's path may lead into one that does not
        // exist yet.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    };
    const struct {
        int style, sourceKind;
        const char* name;
    } pages[] = {{1, 2, "daily"}, {2, 3, "weekly-calendar"}, {3, 3, "weekly-agenda"}, {4, 4, "monthly"},
                 {7, 13, "table"}, {6, 2, "details"}, {8, 8, "memo"}};
    for (const auto& [theme, base] : {std::pair{"white", 0xFFFFFF}, std::pair{"dark", 0}}) {
        // Theme and DPI are set before Open builds a new sheet, so each picture comes from windows
        // created under them, not from windows changed afterwards.
        ApplyTheme(COLORREF(base));
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            const std::string suffix = std::string(theme) + "-" + std::to_string(dpi);
            for (const auto& page : pages) {
                Open(page.style, page.sourceKind);
                EXPECT_TRUE(testsupport::RenderWindowToPng(m_sheet->m_hWnd,
                                                           look("options-" + std::string(page.name) + "-" + suffix)));
            }
            Open(4, 4);
            ASSERT_TRUE(m_sheet->GetSheet().SetActivePage(1));
            Pump();
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_sheet->m_hWnd, look("options-header-footer-" + suffix)));
            // The sheet is closed before the page set-up opens on the same frame.
            m_sheet.reset();
            CPageSetupDlg setup(4, &m_frame);
            ASSERT_TRUE(setup.Create(CPageSetupDlg::kTemplateId, &m_frame));
            setup.ShowWindow(SW_SHOW);
            Pump();
            EXPECT_TRUE(testsupport::RenderWindowToPng(setup.m_hWnd, look("page-setup-" + suffix)));
            setup.DestroyWindow();
        }
    }
    // DPI and theme are not held by the fixture, so they are put back to 96 and white for the
    // tests that follow.
    SetScreenDpi(96, 96);
    ApplyTheme(0xFFFFFF);
}
