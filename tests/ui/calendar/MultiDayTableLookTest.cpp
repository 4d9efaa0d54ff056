// Pictures of the day and week table for the eye in build/look/calendar (week-*): a week with
// overlapping events, a three-row all-day band, long and Greek subjects, tasks and notes, at 30 and
// 60 minutes (24- and 12-hour clocks), one day, three days, the work week, work hours only, narrow
// columns, the current-time line and a drag's ghosts, in the white, dark
// and "Majorelle blue" themes at 96 and 144 DPI; pixel probes of the header, the ruler and the band;
// golden images of the week at 96 DPI; the contrast of every drawn item's box and text, and of the
// header's texts, read from the rendered pixels.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/CBaseColumnField.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/ContrastProbe.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/CDragInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using tabletest::CTableHost;

namespace multidaylooktest {

namespace {

struct Theme {
    const char* name;
    COLORREF base;
};
const Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};

struct Shown {
    int firstDay, lastDay; // days of February 2027 (the end day included for all-day items)
    int startHour, startMinute, endHour, endMinute; // -1: all day
    int kind;
    const char16_t* caption;
};

// Monday 1 to Sunday 7 February 2027.
const Shown kWeek[] = {
    {1, 3, -1, 0, 0, 0, itemkind::kEvent, u"Design sprint"},
    {2, 2, -1, 0, 0, 0, itemkind::kEvent, u"Amélie's birthday"},
    {2, 4, -1, 0, 0, 0, itemkind::kEvent, u"Conference in Lisbon"},
    {3, 5, -1, 0, 0, 0, itemkind::kEvent, u"Σεμινάριο στην Αθήνα"},
    {4, 4, -1, 0, 0, 0, itemkind::kEvent, u"Public holiday"},
    {1, 1, 9, 0, 10, 0, itemkind::kEvent, u"Planning"},
    {1, 1, 9, 30, 11, 0, itemkind::kEvent, u"Quarterly review of the design system with the whole team"},
    {1, 1, 10, 0, 10, 30, itemkind::kEvent, u"Call with the printers"},
    {2, 2, 8, 0, 8, 30, itemkind::kEvent, u"Standup"},
    {3, 3, 8, 0, 8, 30, itemkind::kEvent, u"Standup"},
    {4, 4, 8, 0, 8, 30, itemkind::kEvent, u"Standup (moved)"},
    {2, 2, 12, 0, 13, 30, itemkind::kEvent, u"Lunch with Νίκος"},
    {3, 3, 14, 0, 16, 0, itemkind::kEvent, u"Workshop"},
    {3, 3, 14, 30, 15, 30, itemkind::kEvent, u"Interview"},
    {3, 3, 15, 0, 17, 0, itemkind::kEvent, u"Release notes"},
    {4, 4, 10, 0, 11, 0, itemkind::kTask, u"Send the invoices"},
    {5, 5, 16, 0, 17, 0, itemkind::kNote, u"Ideas for the spring catalogue"},
    {5, 6, 22, 0, 2, 0, itemkind::kEvent, u"Night train to Vienna"},
    {7, 7, 11, 0, 12, 0, itemkind::kEvent, u"Brunch"},
};

// The table with its ghost makers at hand, as a drag over it uses them.
class CLookTable : public CMultiDayTable {
public:
    using CMultiDayTable::CMultiDayTable;
    using CBaseTableCalendar::MakeGhost;
    using CBaseTableCalendar::MakeRowGhost;
};

struct Look {
    int days = 7;
    int mode = multidaymode::kWeek;
    int minutes = 30;
    BOOL workHoursOnly = FALSE;
    int width = 1280, height = 800; // at 96 DPI
};

class MultiDayTableLook : public ::testing::Test {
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
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }
    // The table as its view lays it out, the header above it, drawn in the theme on a new sheet.
    // adjust changes the items before the layout; shown gets the laid-out table after the drawing.
    std::unique_ptr<testsupport::CDrawingSheet> Render(const Theme& theme, int dpi, const Look& look = Look{},
                                                       const std::function<void(CLookTable&)>& adjust = {},
                                                       const std::function<void(CLookTable&, HWND)>& shown = {})
    {
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        SetScreenDpi(dpi, dpi);
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        CMFCVisualManager::GetInstance();
        LoadUiResources();
        LoadSettingsColors();
        const int width = MulDiv(look.width, dpi, 96), height = MulDiv(look.height, dpi, 96);
        CTableHost host{0, 0, width, height};
        CLookTable table(look.mode == multidaymode::kDays ? 68 : 70);
        table.SetDayMode(look.days, look.mode);
        EXPECT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height},
                                   host.Wnd(), 721));
        auto sheet = std::make_unique<testsupport::CDrawingSheet>(width, height, dpi);
        table.LoadSettings(0);
        table.SetScale(look.minutes, look.workHoursOnly);
        table.SetFirstShownDate(COleDateTime(2027, 2, look.mode == multidaymode::kDays ? 3 : 1, 0, 0, 0));
        table.m_bShowStartTime = TRUE;
        table.m_bShowEndTime = TRUE;
        table.UpdateColors();
        table.CreateFonts(sheet->Dc(), u"Calendar\\Week\\Full");
        table.CalcRowMetrics(sheet->Dc());
        int uid = 1;
        for (const Shown& s : kWeek) {
            auto* item = new CCalendarVisualItem;
            item->m_kind = s.kind;
            item->m_caption = s.caption;
            item->m_uid = uid++;
            if (s.startHour < 0) {
                item->m_begin = item->m_start = COleDateTime(2027, 2, s.firstDay, 0, 0, 0);
                item->m_end = COleDateTime(2027, 2, s.lastDay, 0, 0, 0) + COleDateTimeSpan(1, 0, 0, 0);
                item->m_flags = rowflag::kAllDay | (s.lastDay > s.firstDay ? rowflag::kSpansDays : 0);
            } else {
                item->m_begin = item->m_start = COleDateTime(2027, 2, s.firstDay, s.startHour, s.startMinute, 0);
                item->m_end = COleDateTime(2027, 2, s.lastDay, s.endHour, s.endMinute, 0);
                item->m_flags = s.lastDay > s.firstDay ? rowflag::kCrossesMidnight : 0;
            }
            table.AddVisualItem(item);
        }
        if (adjust)
            adjust(table);
        table.SortItems();
        // The header on top, the band and the grid below it as the view lays them out.
        const int header = table.GetAllDayArea().headerHeight;
        table.LayoutAllDayItems();
        const int bandHeight = table.GetAllDayArea().rows * table.GetAllDayArea().rowHeight + 1;
        table.SetAreaRects(RECT{0, header, width, header + bandHeight}, RECT{0, header + bandHeight, width, height});
        // From 7:00, or as far down as the rows fill the grid.
        table.SetTopRow(std::min((7 * 60) / look.minutes + 1, table.GetRowEnd() - table.GetVisibleRows()));
        table.LayoutAllDayItems();
        table.LayoutTimedItems();
        table.DrawDayHeader(sheet->Dc(), RECT{0, 0, width, header});
        table.Draw(sheet->Dc());
        m_colors = table.GetColors();
        m_header = header;
        m_band = table.GetBandRect();
        m_ruler = table.GetRulerWidth();
        if (shown)
            shown(table, host.Hwnd());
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
        o.use24HourClock = 1;
    }};
    std::unique_ptr<PV_DATA> m_resources;
    MultiDayColors m_colors;
    int m_header = 0;
    RECT m_band{};
    int m_ruler = 0;
};

} // namespace

TEST_F(MultiDayTableLook, TheWeekInEveryThemeAndDpi)
{
    for (const Theme& theme : kThemes)
        for (const int dpi : {96, 144}) {
            auto sheet = Render(theme, dpi);
            EXPECT_TRUE(sheet->WritePng(LookFile(std::string("week-") + theme.name + "-" + std::to_string(dpi) + ".png")));
            EXPECT_EQ(sheet->Pixel(2, 2), m_colors.header) << theme.name << dpi;
            EXPECT_EQ(sheet->Pixel(m_ruler / 2, m_header + 2), m_colors.rulerBackground) << theme.name << dpi;
            EXPECT_GE(m_band.bottom - m_band.top, 3 * MulDiv(19, dpi, 96) - 6) << "three rows of bars";
            CMFCVisualManager::DestroyInstance();
        }
}

TEST_F(MultiDayTableLook, DaysWorkWeekScalesAndNarrowColumns)
{
    struct Variant {
        const char* name;
        Look look;
        bool twelveHour;
    };
    const Variant variants[] = {
        {"week-1-day", {1, multidaymode::kDays, 30, FALSE, 800, 800}, false},
        {"week-3-days", {3, multidaymode::kDays, 30, FALSE, 1000, 800}, false},
        {"week-work-week", {7, multidaymode::kWorkWeek, 30, FALSE}, false},
        {"week-60-min-24h", {7, multidaymode::kWeek, 60, FALSE}, false},
        {"week-60-min-12h", {7, multidaymode::kWeek, 60, FALSE}, true},
        {"week-30-min-12h", {7, multidaymode::kWeek, 30, FALSE}, true},
        {"week-work-hours", {7, multidaymode::kWeek, 60, TRUE}, false},
        {"week-narrow-560", {7, multidaymode::kWeek, 30, FALSE, 560, 700}, false},
        {"week-narrow-420", {7, multidaymode::kWeek, 30, FALSE, 420, 700}, false},
        {"week-narrow-300", {14, multidaymode::kDays, 30, FALSE, 600, 700}, false},
    };
    for (const Variant& v : variants) {
        ScopedCoreOptions clock([&](CCoreOptions& o) { o.use24HourClock = v.twelveHour ? 0 : 1; });
        platform::SetUserLocaleOverride(v.twelveHour ? "en_US" : "");
        InitDateTimeFormats();
        auto sheet = Render(kThemes[v.twelveHour ? 1 : 0], 96, v.look);
        EXPECT_TRUE(sheet->WritePng(LookFile(std::string(v.name) + ".png")));
        CMFCVisualManager::DestroyInstance();
    }
}

TEST_F(MultiDayTableLook, TheCurrentTimeLineOnToday)
{
    eventtest::ScopedZone zone("UTC");
    eventtest::ScopedClock now(2027, 2, 3, 14, 45);
    for (const Theme& theme : kThemes) {
        auto sheet = Render(theme, 96);
        EXPECT_TRUE(sheet->WritePng(LookFile(std::string("week-time-line-") + theme.name + "-96.png")));
        CMFCVisualManager::DestroyInstance();
    }
}

// Items dragged over the week: the workshop moved from Wednesday to Thursday (hidden at home, a
// selected ghost where it lands), the all-day conference moved a day on, and a task dragged in from
// the task pad (a list row) shown on Friday's band.
TEST_F(MultiDayTableLook, DragGhostsOfTableItemsAndOfAListRow)
{
    CBaseVisualItem padRow;
    padRow.m_kind = itemkind::kTask;
    padRow.m_uid = 99;
    padRow.m_flags = rowflag::kEventOrTask | rowflag::kTaskDue;
    padRow.AddField(new CTextColumnField(fieldid::kTitle, CString(u"Pay the\tprinters")));
    padRow.AddField(new CDateTimeColumnField(fieldid::kDueDate, COleDateTime(2027, 2, 12, 0, 0, 0), TRUE));
    const CDragObjInfo padObject(padRow, COleDateTime(2027, 2, 1, 0, 0, 0));
    const auto drag = [&](CLookTable& table) {
        const auto move = [&](const char16_t* caption, const COleDateTimeSpan& by) {
            for (int i = 0; i < table.GetVisualItemCount(); ++i) {
                auto* item = static_cast<CCalendarVisualItem*>(table.GetVisualItem(i));
                if (item->m_uid == 0 || item->m_caption != CString(caption))
                    continue;
                item->m_state |= visualstate::kHidden;
                table.AddVisualItem(table.MakeGhost(*item, item->m_begin + by, item->m_end + by));
                return;
            }
        };
        move(u"Workshop", COleDateTimeSpan(1, -1, 0, 0));
        move(u"Conference in Lisbon", COleDateTimeSpan(1, 0, 0, 0));
        table.AddVisualItem(table.MakeRowGhost(
            padRow, padObject, CalendarDragPlace{COleDateTime(2027, 2, 5, 0, 0, 0), COleDateTimeSpan(1, 0, 0, 0)}));
    };
    for (const Theme& theme : kThemes) {
        bool ghostsPlaced = true;
        auto sheet = Render(theme, 96, Look{}, drag, [&](CLookTable& table, HWND) {
            int ghosts = 0;
            for (int i = 0; i < table.GetVisualItemCount(); ++i) {
                const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
                if (item->m_uid != 0)
                    continue;
                ++ghosts;
                ghostsPlaced = ghostsPlaced && !item->IsRectEmpty() && item->HasState(visualstate::kSelected);
                if (item->m_kind == itemkind::kTask)
                    EXPECT_EQ(item->m_caption, CString(u"Pay the printers")) << "tabs drawn as blanks";
            }
            EXPECT_EQ(ghosts, 3);
        });
        EXPECT_TRUE(ghostsPlaced) << theme.name;
        EXPECT_TRUE(sheet->WritePng(LookFile(std::string("week-drag-ghost-") + theme.name + "-96.png")));
        CMFCVisualManager::DestroyInstance();
    }
}

// Every item of the week stands out from the cell it lies on (its frame at least 3:1 against the cell
// beside each side not covered by another item) and its text from its fill (3:1), in the white and the
// dark theme at 96 and 144 DPI; so do the day header's texts from the header.
TEST_F(MultiDayTableLook, ItemsAndTextsStandOutFromWhatLiesUnderThem)
{
    constexpr double kLeast = 3.0;
    for (const Theme& theme : {kThemes[0], kThemes[1]})
        for (const int dpi : {96, 144}) {
            std::vector<RECT> boxes;
            RECT visible{};
            auto sheet = Render(theme, dpi, Look{}, {}, [&](CLookTable& table, HWND) {
                const RECT grid = table.GetGridRect(), band = table.GetBandRect();
                for (int i = 0; i < table.GetVisualItemCount(); ++i) {
                    RECT box{};
                    table.GetItemRect(i, box); // where it is drawn, the scrolled rows taken off
                    const bool inGrid = box.top >= grid.top && box.bottom <= grid.bottom;
                    const bool inBand = box.top >= band.top && box.bottom <= band.bottom;
                    if (!IsRectEmpty(&box) && box.left >= grid.left && (inGrid || inBand))
                        boxes.push_back(box);
                }
                visible = RECT{grid.left, band.top, grid.right, grid.bottom};
            });
            cairo_surface_t* surface = sheet->Surface();
            const auto covered = [&](int x, int y) {
                const POINT at{x, y};
                if (!PtInRect(&visible, at))
                    return true;
                for (const RECT& other : boxes)
                    if (PtInRect(&other, at))
                        return true;
                return false;
            };
            const std::string where = std::string(theme.name) + " at " + std::to_string(dpi) + " DPI";
            ASSERT_GE(boxes.size(), 10u) << where;
            const int edge = MulDiv(3, dpi, 96);
            for (const RECT& box : boxes) {
                const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
                const struct {
                    const char* side;
                    POINT frame, cell;
                } sides[] = {{"left", {box.left, midY}, {box.left - 2, midY}},
                             {"right", {box.right - 1, midY}, {box.right + 1, midY}},
                             {"top", {midX, box.top}, {midX, box.top - 2}},
                             {"bottom", {midX, box.bottom - 1}, {midX, box.bottom + 1}}};
                const std::string item = where + ", the item at " + std::to_string(box.left) + "," + std::to_string(box.top);
                for (const auto& s : sides) {
                    if (covered(s.cell.x, s.cell.y))
                        continue;
                    const COLORREF frame = testsupport::SurfacePixel(surface, s.frame.x, s.frame.y);
                    const COLORREF cell = testsupport::SurfacePixel(surface, s.cell.x, s.cell.y);
                    EXPECT_GE(testsupport::ContrastRatio(frame, cell), kLeast) << item << ": its " << s.side << " frame";
                }
                const COLORREF fill = testsupport::SurfacePixel(surface, box.right - 2, box.bottom - 2);
                const RECT text{box.left + 2 + edge, box.top + 2, box.right - 2, box.bottom - 2};
                EXPECT_GE(testsupport::StrongestInkContrast(surface, text, fill), kLeast) << item << ": its text";
            }
            const RECT header{m_ruler + 2, 2, MulDiv(1280, dpi, 96) - 2, m_header - 2};
            EXPECT_GE(testsupport::StrongestInkContrast(surface, header, m_colors.header), kLeast) << where << ": the header";
            CMFCVisualManager::DestroyInstance();
        }
}

TEST_F(MultiDayTableLook, GoldenWeekWhiteAndDark96)
{
    // A fixed today outside the week: nothing is past, no today frame.
    eventtest::ScopedZone zone("UTC");
    eventtest::ScopedClock now(2026, 12, 16, 12, 0);
    for (const Theme& theme : {kThemes[0], kThemes[1]}) {
        auto sheet = Render(theme, 96);
        const int differing = testsupport::CompareWithGolden(sheet->Surface(), std::string("week-") + theme.name + "-96.png", 8);
        EXPECT_GE(differing, 0) << "the golden image is missing";
        EXPECT_LE(differing, 200) << theme.name;
        CMFCVisualManager::DestroyInstance();
    }
}

} // namespace multidaylooktest
