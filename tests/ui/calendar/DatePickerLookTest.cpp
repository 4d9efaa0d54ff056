// Pictures of the month calendars for the eye in build/look/calendar at 96 and 144 DPI in the white,
// the dark and the "Majorelle blue" theme: the date navigator of 2 x 2 months with marked days (bold,
// coloured by a shared category, framed) and the week of the view selected, and the date fields'
// drop-down with its today band; pixel probes of the title and the selection, and a golden navigator (white, 96 DPI).
#include "ui/calendar/DatePickerTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/SystemColors.h"
#include "featurepack/CMFCVisualManager.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CDatePickerWnd.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace pickertest;

namespace {

// One theme of the pictures: the name goes into the PNG file names and the failure messages, and
// the base is the colour that UseTheme stores in the profile before the visual manager is built.
struct PickerTheme {
    const char* name;
    COLORREF base;
};
// White has to stay first, because the golden test takes entry 0 and compares it with the white 96
// DPI picture.
const PickerTheme kPickerThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};

// The two render methods draw into an off-screen sheet and hand it to the caller. RenderNavigator
// also leaves its probed pixels in the fields below, where each call overwrites them, so a test
// checks them before it renders again.
class DatePickerLook : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the render methods can count on
    // m_sink being a window.
    void SetUp() override
    {
        RegisterUiImageResources();
        InitDateTimeFormats();
        m_resources = std::make_unique<PV_DATA>();
        ASSERT_TRUE(m_sink.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 900}, nullptr, 0));
    }
    // The DPI and the visual manager belong to the whole process; putting them back keeps a 144
    // DPI round or a dark theme from reaching the next test.
    void TearDown() override
    {
        m_sink.DestroyWindow();
        SetScreenDpi(96, 96);
        CMFCVisualManager::DestroyInstance();
    }
    // The order matters: the base colour and the DPI are set before the manager is created and the
    // resources and colours are loaded. Callers destroy the previous manager first, so that each
    // theme gets a new one.
    void UseTheme(const PickerTheme& theme, int dpi)
    {
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        SetScreenDpi(dpi, dpi);
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        CMFCVisualManager::GetInstance();
        LoadUiResources();
        LoadSettingsColors();
    }
    // The navigator of 2 x 2 months from January 2027 with the week of 18 January selected and marks
    // on some days: two of one category (coloured), one of two folders (bold only), a three-day trip.
    std::unique_ptr<testsupport::CDrawingSheet> RenderNavigator(const PickerTheme& theme, int dpi)
    {
        UseTheme(theme, dpi);
        CNavigatorHost host;
        host.engine.SetFocusDate(DateOf(2027, 1, 20));
        // The size is only a placeholder. The real one is worked out from the engine's month size
        // and set with MoveWindow below.
        EXPECT_TRUE(host.Make(&m_sink, RECT{0, 0, 10, 10}));
        CDatePickerManEx& engine = host.engine;
        const SIZE block = engine.GetMonthSize();
        // Two months each way plus a gap scaled with the DPI and two pixels. MulDiv rounds, so the
        // width gains 3 + 2 = 5 pixels at 96 DPI and 5 + 2 = 7 at 144, where 4.5 becomes 5.
        const int width = 2 * block.cx + MulDiv(3, dpi, 96) + 2, height = 2 * block.cy + MulDiv(2, dpi, 96) + 2;
        ::MoveWindow(host.m_hWnd, 0, 0, width, height, TRUE);
        CReloadDatePickerParams week;
        week.m_date = DateOf(2027, 1, 18);
        week.m_periodDays = datepick::kRangeWeek;
        week.m_dayCount = 7;
        engine.Reload(week);
        // Writes the mark straight into the engine's day cells, so no database is needed. Colours
        // are given by the caller and not derived from the category.
        auto mark = [&](const COleDateTime& date, int folder, int category, int background, int text) {
            for (int cell = 0; cell < engine.GetMonthCount() * kDatePickerCells; ++cell) {
                CDatePickerDay& day = engine.GetDay(cell);
                // Blank cells carry no mark. The search goes on after a match, so a date shown in
                // more than one month block is marked in each cell that isn't blank.
                if ((day.m_flags & daycellflag::kBlank) || engine.GetCellDate(cell) != date)
                    continue;
                tagVItemInfo entry;
                // Cell + 1 gives each marked cell an item id of its own that is never 0.
                entry.m_itemUid = cell + 1;
                entry.m_folderUid = folder;
                entry.m_categoryUid = category;
                entry.m_date = date;
                day.m_items.Add(entry);
                day.m_backgroundColor = background;
                day.m_textColor = text;
            }
        };
        const int green = int(RGB(198, 239, 206)), greenText = int(RGB(0, 97, 0));
        mark(DateOf(2027, 1, 7), 1, 4, green, greenText);
        mark(DateOf(2027, 1, 21), 1, 4, green, greenText);
        mark(DateOf(2027, 1, 26), 2, 0, kNoDayColor, kNoDayColor);
        for (int day = 10; day <= 12; ++day)
            mark(DateOf(2027, 2, day), 3, 5, int(RGB(255, 235, 156)), int(RGB(156, 87, 0)));
        // The last day of March and the first of April fall in the same week, which tests marks
        // where two month blocks meet.
        mark(DateOf(2027, 3, 31), 2, 0, kNoDayColor, kNoDayColor);
        mark(DateOf(2027, 4, 1), 2, 0, kNoDayColor, kNoDayColor);
        engine.m_bBoldMarked = TRUE;
        auto sheet = std::make_unique<testsupport::CDrawingSheet>(width, height, dpi);
        FillSolid(sheet->Dc(), RECT{0, 0, width, height}, engine.GetBackgroundColor());
        for (int month = 0; month < engine.GetMonthCount(); ++month)
            engine.DrawMonth(sheet->Dc(), month);
        // Month 1 is February, the second block. The probe lies just right of the week number
        // column, inside the title band.
        m_titleColor = sheet->Pixel(engine.GetMonth(1).m_rect.left + engine.GetWeekNumberWidth() + 3,
                                    engine.GetMonth(1).m_rect.top + 3);
        RECT selected;
        // 1 January 2027 is a Friday, cell 4 in a grid that starts on Monday, so day d sits in
        // cell 4 + d - 1: the 18th is 4 + 17 = 21, the first cell of the fourth row.
        engine.GetCellRect(0, 4 + 17, selected); // 18 January
        m_selectedColor = sheet->Pixel(selected.left + selected.right - selected.left - 4, selected.top + 4);
        // Where the mark frame runs, inside the two pixels of the today and selection frames: on 7
        // January (a category's colours) and on 26 January (two folders, no colours in common).
        for (const auto& [cell, probe] : {std::pair{4 + 6, &m_colouredDayFrame}, std::pair{4 + 25, &m_plainDayFrame}}) {
            RECT r;
            engine.GetCellRect(0, cell, r);
            *probe = sheet->Pixel(r.left + 2, (r.top + r.bottom) / 2);
        }
        // Copied out because the engine goes away with the host when this method returns.
        m_markFrameColor = engine.m_clrMarkFrame;
        m_navigatorMonths = engine.GetMonthCount();
        host.DestroyWindow();
        return sheet;
    }
    std::unique_ptr<testsupport::CDrawingSheet> RenderPicker(const PickerTheme& theme, int dpi)
    {
        UseTheme(theme, dpi);
        CDatePickerWnd picker;
        EXPECT_TRUE(picker.Create(m_sink.m_hWnd, FALSE, TRUE));
        picker.SetDate(DateOf(2027, 1, 28));
        RECT client;
        ::GetClientRect(picker.m_hWnd, &client);
        // One pixel more on each side for the border. The viewport is shifted by 1,1 while the
        // months are drawn and put back before the frame is drawn at 0,0.
        auto sheet = std::make_unique<testsupport::CDrawingSheet>(client.right + 2, client.bottom + 2, dpi);
        CDatePickerMan& engine = picker.GetEngine();
        FillSolid(sheet->Dc(), RECT{0, 0, client.right + 2, client.bottom + 2}, engine.GetBackgroundColor());
        ::SetViewportOrgEx(sheet->Dc(), 1, 1, nullptr);
        for (int month = 0; month < engine.GetMonthCount(); ++month)
            engine.DrawMonth(sheet->Dc(), month);
        ::SetViewportOrgEx(sheet->Dc(), 0, 0, nullptr);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        FrameSolid(sheet->Dc(), RECT{0, 0, client.right + 2, client.bottom + 2}, manager ? manager->m_clrMenuBorder : 0);
        picker.DestroyWindow();
        return sheet;
    }
    static std::string LookFile(const std::string& name)
    {
        const std::string path = testsupport::LookPath("calendar/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }

    // Declared first, so it is in place before the options and the clock are set and is released
    // after them.
    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        // The cell numbers in RenderNavigator rely on this first day of the week; another value
        // would move the probes to other days.
        o.firstDayOfWeek = 0;
        o.workDays = 0x3E;
    }};
    // The same day that RenderNavigator focuses. A fixed date keeps the pictures, the golden one
    // included, independent of the day of the run, and neither 7 nor 26 January is today or in the
    // selected week.
    eventtest::ScopedClock m_clock{2027, 1, 20};
    std::unique_ptr<PV_DATA> m_resources;
    CNotifySink m_sink;
    COLORREF m_titleColor = 0, m_selectedColor = 0;
    COLORREF m_colouredDayFrame = 0, m_plainDayFrame = 0, m_markFrameColor = 0;
    int m_navigatorMonths = 0;
};

} // namespace

TEST_F(DatePickerLook, TheNavigatorAndTheDropDownInEveryThemeAndDpi)
{
    for (const PickerTheme& theme : kPickerThemes)
        for (const int dpi : {96, 144}) {
            const std::string suffix = std::string(theme.name) + "-" + std::to_string(dpi) + ".png";
            auto navigator = RenderNavigator(theme, dpi);
            EXPECT_EQ(m_navigatorMonths, 4) << theme.name << dpi;
            EXPECT_TRUE(navigator->WritePng(LookFile("month-navigator-" + suffix)));
            const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
            ASSERT_TRUE(manager);
            EXPECT_EQ(m_titleColor, manager->m_clrCalHeader) << "the title band of February";
            EXPECT_EQ(m_selectedColor, GetSysColor(COLOR_HIGHLIGHT)) << "the view's week is highlighted";
            // RenderPicker calls UseTheme again, so the drop-down starts with a new manager just
            // as the navigator did.
            CMFCVisualManager::DestroyInstance();
            auto picker = RenderPicker(theme, dpi);
            EXPECT_TRUE(picker->WritePng(LookFile("month-picker-" + suffix)));
            CMFCVisualManager::DestroyInstance();
        }
}

// The mark frame ("CA", red by default) rings the days whose items share no colours; a day in its
// category's colours has none (it framed every marked day in red, today's among them).
TEST_F(DatePickerLook, TheMarkFrameRingsOnlyTheDaysWithoutColoursOfTheirOwn)
{
    for (const PickerTheme& theme : kPickerThemes)
        for (const int dpi : {96, 144}) {
            // The sheet is dropped; only the probed fields count here.
            RenderNavigator(theme, dpi);
            ASSERT_EQ(m_markFrameColor, RGB(255, 0, 0)) << "the default of \"CA\"";
            EXPECT_EQ(m_plainDayFrame, m_markFrameColor) << theme.name << " " << dpi;
            // The same green that RenderNavigator gives to 7 January; the two have to change
            // together.
            EXPECT_EQ(m_colouredDayFrame, RGB(198, 239, 206)) << "the category's green to the edge " << theme.name << " " << dpi;
            CMFCVisualManager::DestroyInstance();
        }
}

TEST_F(DatePickerLook, GoldenNavigatorWhite96)
{
    auto sheet = RenderNavigator(kPickerThemes[0], 96);
    // A result of up to 200 still passes. A change to the marks, the selected week or the clock in
    // RenderNavigator alters this picture too.
    EXPECT_LE(testsupport::CompareWithGolden(sheet->Surface(), "month-navigator-white-96.png", 8), 200);
}
