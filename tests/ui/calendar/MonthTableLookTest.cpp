// Pictures of the month table for the eye in build/look/calendar at 96 and 144 DPI in the white, dark
// and "Majorelle blue" themes (bars across rows, more-items marks, long Greek and Japanese subjects,
// category colours, tasks and notes), two-week mode and work days only; pixel probes of the grid, the
// header and the mark, and golden images of the month in the white and the dark theme at 96 DPI.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/ContrastProbe.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/calendar/CMonthTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>
#include <string>

using tabletest::CTableHost;

namespace {

struct Theme {
    const char* name;
    COLORREF base;
};
const Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};

struct Shown {
    int firstDay, lastDay; // days of February 2027 (the end day included)
    int kind;
    const char16_t* caption;
    int hour;     // -1: all day
    int category = -1; // index in kCategories, -1 none
};

// The categories the items take their colours from.
const struct {
    UINT uid;
    const char16_t* name;
    COLORREF color;
} kCategories[] = {{1, u"Work", 0x00D77800}, {2, u"Clients", 0x003CB371}};

// February 2027: a week-long bar over two rows, a crowded Wednesday, a task and a note, long, Greek
// and Japanese subjects, two categories.
const Shown kMonth[] = {
    {3, 10, itemkind::kEvent, u"Design sprint", -1, 0},
    {1, 1, itemkind::kEvent, u"Planning", 9},
    {10, 10, itemkind::kEvent, u"Σύσκεψη με την ομάδα σχεδιασμού", 11},
    {10, 10, itemkind::kEvent, u"Lunch with Amélie", 12, 1},
    {16, 16, itemkind::kEvent, u"デザインレビューの打ち合わせと来期の計画", 10},
    {17, 17, itemkind::kEvent, u"東京オフィスとの電話会議", 15, 0},
    {10, 10, itemkind::kEvent, u"Quarterly review of the design system", 14},
    {10, 10, itemkind::kEvent, u"Release notes", 16},
    {10, 10, itemkind::kEvent, u"Call with the printers", 17},
    {10, 10, itemkind::kEvent, u"Board meeting", 18},
    {10, 10, itemkind::kEvent, u"Yoga", 19},
    {10, 10, itemkind::kEvent, u"Dinner with Nikos", 20},
    {10, 10, itemkind::kEvent, u"Late train home", 22},
    {12, 12, itemkind::kTask, u"Send the invoices", 0},
    {18, 18, itemkind::kNote, u"Ideas for the spring catalogue", 0},
    {22, 26, itemkind::kEvent, u"Ski trip", -1, 1},
    {25, 25, itemkind::kEvent, u"Dentist", 8},
};

class MonthTableLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterUiImageResources();
        InitDateTimeFormats();
        m_resources = std::make_unique<PV_DATA>();
    }
    void TearDown() override
    {
        SetScreenDpi(96, 96);
        CMFCVisualManager::DestroyInstance();
    }
    // The month (or the mode the caller set) drawn in the theme at the DPI on a new sheet.
    std::unique_ptr<testsupport::CDrawingSheet> Render(const Theme& theme, int dpi,
                                                      void (*setUp)(CMonthTable&) = nullptr)
    {
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        SetScreenDpi(dpi, dpi);
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        CMFCVisualManager::GetInstance();
        LoadUiResources();
        LoadSettingsColors();
        const int width = MulDiv(1280, dpi, 96), height = MulDiv(800, dpi, 96);
        CTableHost host{0, 0, width, height};
        CCategoryMan categories;
        for (const auto& k : kCategories) {
            auto* category = new CCategoryObj();
            category->m_uid = k.uid;
            category->SetName(k.name);
            category->m_background = k.color;
            category->m_text = 0xFFFFFF;
            category->m_darkBackground = k.color;
            category->m_flags = categoryflag::kColor;
            categories.Add(category);
        }
        CMonthTable table;
        EXPECT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height},
                                   host.Wnd(), 722));
        auto sheet = std::make_unique<testsupport::CDrawingSheet>(width, height, dpi);
        table.SetItemSources(&categories, nullptr);
        if (setUp)
            setUp(table);
        table.ShowDate(COleDateTime(2027, 2, 10, 0, 0, 0), FALSE);
        table.m_bShowStartTime = TRUE;
        table.UpdateColors();
        table.CreateFonts(sheet->Dc(), u"Calendar\\Month");
        table.CalcRowMetrics(sheet->Dc());
        for (const Shown& s : kMonth) {
            auto* item = new CCalendarVisualItem;
            item->m_kind = s.kind;
            item->m_caption = s.caption;
            const COleDateTime first(2027, 2, s.firstDay, s.hour < 0 ? 0 : s.hour, 0, 0);
            item->m_begin = item->m_start = first;
            item->m_end = s.hour < 0 ? COleDateTime(2027, 2, s.lastDay, 0, 0, 0) + COleDateTimeSpan(1, 0, 0, 0)
                                     : first + COleDateTimeSpan(0, 1, 0, 0);
            item->m_flags = s.hour < 0 ? rowflag::kAllDay | rowflag::kSpansDays : 0;
            if (s.kind != itemkind::kEvent) { // as the program reads them: a day's task or note, no time
                item->m_flags = rowflag::kAllDay | (s.kind == itemkind::kTask ? rowflag::kTaskDue : 0);
                item->m_begin = item->m_start = COleDateTime(2027, 2, s.firstDay, 0, 0, 0);
                item->m_end = item->m_begin + COleDateTimeSpan(1, 0, 0, 0);
            }
            item->m_uid = int(&s - kMonth) + 1;
            if (s.category >= 0) {
                item->m_categoryUid = kCategories[s.category].uid;
                item->m_categoryFontIndex = categories.FindIndex(item->m_categoryUid);
            }
            table.AddVisualItem(item);
        }
        table.SortItems();
        table.SetSelectedCells(16, 16);
        table.Layout(sheet->Dc());
        table.Draw(sheet->Dc());
        m_items.clear();
        for (int i = 0; i < table.GetVisualItemCount(); ++i) {
            const CBaseVisualItem* item = table.GetVisualItem(i);
            RECT box{};
            table.GetItemRect(i, box);
            if (item && !item->HasState(visualstate::kHidden) && !IsRectEmpty(&box))
                m_items.push_back(box);
        }
        m_colors = table.GetColors();
        m_header = table.GetHeaderHeight();
        table.GetCellRect(9, m_crowded, 4);
        table.GetMoreItemsRect(9, m_mark);
        m_crowdedMarked = (table.GetCellState(9) & monthcell::kMoreItems) != 0;
        table.DestroyWindow();
        return sheet;
    }
    static std::string LookFile(const std::string& name)
    {
        const std::string path = testsupport::LookPath("calendar/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }

    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0;
        o.workDays = 0x3E;
    }};
    std::unique_ptr<PV_DATA> m_resources;
    MonthColors m_colors;
    int m_header = 0;
    RECT m_crowded{};
    RECT m_mark{};
    bool m_crowdedMarked = false;
    std::vector<RECT> m_items; // where the shown items are drawn
};

} // namespace

TEST_F(MonthTableLook, TheMonthInEveryThemeAndDpiTwoWeeksAndWorkDaysOnly)
{
    for (const Theme& theme : kThemes)
        for (const int dpi : {96, 144}) {
            auto sheet = Render(theme, dpi);
            EXPECT_TRUE(sheet->WritePng(LookFile(std::string("month-") + theme.name + "-" + std::to_string(dpi) + ".png")));
            EXPECT_TRUE(m_crowdedMarked) << "five timed items on a Wednesday do not fit";
            // The header's fill, a grid line between the first two columns, the mark's ink.
            EXPECT_EQ(sheet->Pixel(MulDiv(600, dpi, 96), m_header / 2), m_colors.header) << theme.name << dpi;
            // The mark lies on the cell's own fill (not on what was under the window) in the cell's ink.
            // (Below it: the last item of a full cell may reach beside the mark at 144 DPI.)
            const COLORREF fill = sheet->Pixel(m_mark.left + 1, m_mark.bottom);
            EXPECT_EQ(sheet->Pixel(m_mark.left + 1, m_mark.top + 1), fill) << theme.name << dpi;
            EXPECT_NE(sheet->Pixel((m_mark.left + m_mark.right) / 2, m_mark.top + MulDiv(3, dpi, 96)), fill)
                << theme.name << dpi;
            // Wider than a line of the items' text is tall, not a 7-pixel speck.
            EXPECT_GE(m_mark.right - m_mark.left, MulDiv(18, dpi, 96)) << theme.name << dpi;
            CMFCVisualManager::DestroyInstance();
        }
    auto twoWeeks = Render(kThemes[0], 96, [](CMonthTable& table) { table.ApplyWeekSettings(TRUE, TRUE, TRUE, 2, FALSE); });
    EXPECT_TRUE(twoWeeks->WritePng(LookFile("month-two-weeks-white-96.png")));
    CMFCVisualManager::DestroyInstance();
    auto workDays = Render(kThemes[1], 96, [](CMonthTable& table) { table.ApplyWeekSettings(TRUE, FALSE, FALSE, 5, FALSE); });
    EXPECT_TRUE(workDays->WritePng(LookFile("month-work-days-dark-96.png")));
}

TEST_F(MonthTableLook, GoldenMonthWhiteAndDark96)
{
    for (const Theme& theme : {kThemes[0], kThemes[1]}) {
        auto sheet = Render(theme, 96);
        EXPECT_LE(testsupport::CompareWithGolden(sheet->Surface(), std::string("month-") + theme.name + "-96.png", 8), 200)
            << theme.name;
        CMFCVisualManager::DestroyInstance();
    }
}

// Every item the month shows stands out from what lies under it in the white and the dark theme at 96
// and 144 DPI: a bar's frame from the cell beside each side no other item covers (3:1), every item's
// text from its fill (3:1); so does the crowded day's more-items mark from its cell.
TEST_F(MonthTableLook, ItemsAndTextsStandOutFromWhatLiesUnderThem)
{
    constexpr double kLeast = 3.0;
    for (const Theme& theme : {kThemes[0], kThemes[1]})
        for (const int dpi : {96, 144}) {
            auto sheet = Render(theme, dpi);
            cairo_surface_t* surface = sheet->Surface();
            const std::string where = std::string(theme.name) + " at " + std::to_string(dpi) + " DPI";
            ASSERT_GE(m_items.size(), 10u) << where;
            const auto covered = [&](int x, int y) {
                const POINT at{x, y};
                if (x < 0 || y < m_header || x >= MulDiv(1280, dpi, 96) || y >= MulDiv(800, dpi, 96))
                    return true;
                for (const RECT& other : m_items)
                    if (PtInRect(&other, at))
                        return true;
                return false;
            };
            for (const RECT& box : m_items) {
                const std::string item = where + ", the item at " + std::to_string(box.left) + "," + std::to_string(box.top);
                const COLORREF fill = testsupport::SurfacePixel(surface, box.right - 2, box.bottom - 2);
                const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
                const struct {
                    const char* side;
                    POINT frame, cell;
                } sides[] = {{"left", {box.left, midY}, {box.left - 2, midY}},
                             {"right", {box.right - 1, midY}, {box.right + 1, midY}},
                             {"top", {midX, box.top}, {midX, box.top - 2}},
                             {"bottom", {midX, box.bottom - 1}, {midX, box.bottom + 1}}};
                // An item drawn as a box (a bar, a coloured item) has a fill of its own: its edges stand
                // out from the cells around it; a plain line of text is its text alone.
                for (const auto& side : sides) {
                    if (covered(side.cell.x, side.cell.y))
                        continue;
                    const COLORREF cell = testsupport::SurfacePixel(surface, side.cell.x, side.cell.y);
                    if (cell == fill)
                        continue;
                    const COLORREF edge = testsupport::SurfacePixel(surface, side.frame.x, side.frame.y);
                    EXPECT_GE(testsupport::ContrastRatio(edge, cell), kLeast) << item << ": its " << side.side << " side";
                }
                const RECT text{box.left + 2, box.top + 1, box.right - 2, box.bottom - 1};
                EXPECT_GE(testsupport::StrongestInkContrast(surface, text, fill), kLeast) << item << ": its text";
            }
            ASSERT_TRUE(m_crowdedMarked) << where;
            const COLORREF cell = testsupport::SurfacePixel(surface, m_crowded.right - 2, m_crowded.bottom - 2);
            EXPECT_GE(testsupport::StrongestInkContrast(surface, m_mark, cell), kLeast) << where << ": the more-items mark";
            CMFCVisualManager::DestroyInstance();
        }
}

TEST_F(MonthTableLook, WrappedSubjectsInBothThemes)
{
    for (const Theme& theme : {kThemes[0], kThemes[1]})
        for (const int dpi : {96, 144}) {
            auto sheet = Render(theme, dpi, [](CMonthTable& table) {
                WriteProfileInt(u"Calendar\\Month", u"WT", 1);
                table.LoadSettings(0);
            });
            EXPECT_TRUE(sheet->WritePng(LookFile(std::string("month-wrapped-") + theme.name + "-" + std::to_string(dpi) + ".png")));
            EXPECT_TRUE(m_crowdedMarked) << "the crowded Wednesday still shows its mark";
            CMFCVisualManager::DestroyInstance();
        }
}
