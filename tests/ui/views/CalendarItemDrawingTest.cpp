// Drawn calendar items, by pixel probes and in pictures: note and task glyphs in their boxes, the end
// time kept or dropped by the width, centred all-day captions, the selection and in-place frames; and
// a week of items in build/look/views at 96 and 144 DPI in the white, dark and a custom theme, with a
// golden picture of the white theme at 96 DPI.
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/SystemColors.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/views/CBaseTableCalendar.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A COLORREF holds its bytes as 0x00BBGGRR, so the accent 0x00D77800 is red 0, green 120, blue
// 215. Read as RRGGBB it would be a brown.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;
constexpr COLORREF kAccent = 0x00D77800;

struct Theme {
    const char* name;
    COLORREF base;
};
// The golden test takes the white theme as element 0, so a new theme belongs after it. The custom
// base 0x00C1474E is red 78, green 71, blue 193.
const Theme kThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E}};

class DrawTable : public CBaseTableCalendar {
public:
    // Sets by hand the two members that tell the table which view it is. SectionName is made
    // public below because the tests pass its result to CreateFonts.
    DrawTable()
    {
        m_nViewKind = 70; // the week view
        m_nTableType = tabletype::kMultiDay;
    }
    using CBaseTable::SectionName;
};

// It differs from white, black and the accent, so a single pixel probe tells the item's own frame
// from the selection frame and from the fill.
constexpr COLORREF kOwnFrame = 0x00336699;

// A table whose items are black on white in a frame of their own colour (colours of their own: an item
// without any is drawn in the accent's tint).
class FramedTable : public DrawTable {
public:
    // The last two colours are left as the caller set them. Setting hasColor to TRUE is what makes
    // the text, fill and frame below count as the item's own.
    void GetItemColors(HDC, const CBaseVisualItem*, BOOL& hasColor, COLORREF& text, COLORREF& fill, COLORREF& frame,
                       COLORREF&, COLORREF&) override
    {
        hasColor = TRUE;
        text = kBlack;
        fill = kWhite;
        frame = kOwnFrame;
    }
};

// Allocates the item and hands it to the caller, who has to free it; the tests wrap it in a
// unique_ptr. Every item gets uid 1 and lasts from 09:00 to 10:30 on 4 March 2024, and tests that
// need other dates overwrite them afterwards.
CCalendarVisualItem* Item(int kind, const char16_t* caption, const RECT& rect, DWORD flags = 0)
{
    auto* item = new CCalendarVisualItem;
    item->m_kind = kind;
    item->m_uid = 1;
    item->m_caption = caption;
    item->m_name = caption;
    item->m_flags = flags;
    item->m_begin = COleDateTime(2024, 3, 4, 9, 0, 0);
    item->m_end = COleDateTime(2024, 3, 4, 10, 30, 0);
    item->SetRect(rect.left, rect.top, rect.right, rect.bottom);
    return item;
}

// Pixels of the colour inside the rectangle.
int CountColor(const testsupport::CDrawingSheet& sheet, const RECT& rect, COLORREF color)
{
    int count = 0;
    // Right and bottom are exclusive, as in GDI rectangles: a RECT from 10 to 200 covers columns
    // 10 to 199.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += sheet.Pixel(x, y) == color ? 1 : 0;
    return count;
}

// Pixels that are not the background inside the rectangle.
int CountInk(const testsupport::CDrawingSheet& sheet, const RECT& rect, COLORREF background)
{
    // Ink is whatever does not match the background exactly, so the soft edge pixels of smoothed
    // text count too. An empty rectangle gives 0.
    const int all = (rect.right - rect.left) * (rect.bottom - rect.top);
    return all - CountColor(sheet, rect, background);
}

// The first and last column with ink inside the rectangle; -1, -1 when there is none.
std::pair<int, int> InkColumns(const testsupport::CDrawingSheet& sheet, const RECT& rect, COLORREF background)
{
    int first = -1, last = -1;
    // The outer loop runs over columns, so the first hit is the leftmost ink whatever its height,
    // and one inked pixel is enough for a column to count.
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            if (sheet.Pixel(x, y) != background) {
                // Set once and then kept, while last moves on with each further inked column.
                if (first < 0)
                    first = x;
                last = x;
                // Leaves only the loop over y. The scan goes on with the next column, which last
                // needs.
                break;
            }
    return {first, last};
}

// Sets up images, date formats and interface colours for each drawing test, and offers Prepare for
// tables that are probed by pixel. CalendarItemsLook derives from it and loads the colours again
// for each theme.
class CalendarItemDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterUiImageResources();
        InitDateTimeFormats();
        m_resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
    }
    void TearDown() override
    {
        // Render changes the screen DPI and installs a visual manager, and both would outlast the
        // test. Without this a later test could draw at 144 DPI or in the colours of another
        // theme.
        SetScreenDpi(96, 96);
        CMFCVisualManager::DestroyInstance();
    }

    // A table drawing black on white with the accent as its selection frame, fonts made on the sheet.
    void Prepare(DrawTable& table, testsupport::CDrawingSheet& sheet)
    {
        // The fonts come before the row metrics, and the tests read m_nRowHeight only after
        // Prepare has run. Text height and row height therefore belong to the same sheet.
        table.CreateFonts(sheet.Dc(), table.SectionName());
        table.CalcRowMetrics(sheet.Dc());
        // The colours are assigned directly and not taken from a theme, so the probes can compare
        // with exact values.
        table.m_clrBackground = kWhite;
        table.m_clrText = kBlack;
        table.m_clrSelectionFrame = kAccent;
        // Covers the whole of the 400 x 200 sheets these tests create. InkColumns and CountInk
        // need a white ground, or untouched pixels would count as ink.
        FillSolid(sheet.Dc(), RECT{0, 0, 400, 200}, kWhite);
    }

    // Members are destroyed in reverse order, so the resources go before the temporary home does.
    testsupport::TempHome m_home;
    std::unique_ptr<PV_DATA> m_resources;
};

TEST_F(CalendarItemDrawing, NotesAndTasksDrawTheirGlyphsInBoxesByFontSize)
{
    // The sizes 17 and 18, and 24 and 25, lie on either side of the steps at which a larger box is
    // expected. A step moved by one font size fails here before any drawing is compared.
    EXPECT_EQ(CBaseTableCalendar::GlyphBoxForFontSize(13).box, 14);
    EXPECT_EQ(CBaseTableCalendar::GlyphBoxForFontSize(17).glyph, 11);
    EXPECT_EQ(CBaseTableCalendar::GlyphBoxForFontSize(18).box, 18);
    EXPECT_EQ(CBaseTableCalendar::GlyphBoxForFontSize(24).glyph, 15);
    EXPECT_EQ(CBaseTableCalendar::GlyphBoxForFontSize(25).box, 25);
    EXPECT_EQ(CBaseTableCalendar::GlyphBoxForFontSize(40).glyph, 20);

    struct Case {
        int kind;
        DWORD flags;
        int glyph;
    };
    // The kind alone does not decide the glyph: a completed task must draw another one than an
    // open task. The third value is the glyph number given to the reference drawing below.
    for (const Case& c : {Case{itemkind::kNote, 0, 5}, Case{itemkind::kTask, 0, 13},
                          Case{itemkind::kTask, rowflag::kTaskCompleted, 3}}) {
        FramedTable table; // black on white, its own colours
        testsupport::CDrawingSheet sheet(400, 200);
        Prepare(table, sheet);
        const RECT rect{10, 10, 200, 10 + table.m_nRowHeight};
        // With an empty caption the glyph is the only thing drawn inside the frame, so the
        // comparison below needs no allowance for text.
        std::unique_ptr<CCalendarVisualItem> item(Item(c.kind, u"", rect, c.flags));
        table.DrawItem(sheet.Dc(), 0, item.get(), rect);

        // The same glyph drawn alone where the item's box puts it, vertically centred in the row.
        testsupport::CDrawingSheet reference(400, 200);
        FillSolid(reference.Dc(), RECT{0, 0, 400, 200}, kWhite);
        const CalendarGlyphBox box = CBaseTableCalendar::GlyphBoxForFontSize(table.m_nFontHeight);
        // For a row of 20 and a glyph of 11 this is (20 - 11 + 2) / 2 = 5, which puts the glyph's
        // top at 11 + 5 = 16. The lower bound of 1 holds when the glyph is as tall as the row or
        // taller.
        const int offset = std::max(1, (table.m_nRowHeight - box.glyph + 2) / 2);
        // The glyph is also centred across its box: in a box of 14 a glyph of 11 starts (14 - 11)
        // / 2 = 1 pixel in, at x = 12.
        DrawGlyphBySize(reference.Dc(), c.glyph, 11 + (box.box - box.glyph) / 2, 11 + offset, box.glyph, box.glyph,
                        box.glyph, kBlack);
        // Starts at 11 and ends at bottom - 1 to leave out the one-pixel frame, which the
        // reference sheet does not have.
        const RECT glyphBox{11, 11, 11 + box.box, rect.bottom - 1};
        int differing = 0;
        for (int y = glyphBox.top; y < glyphBox.bottom; ++y)
            for (int x = glyphBox.left; x < glyphBox.right; ++x)
                differing += sheet.Pixel(x, y) != reference.Pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "glyph " << c.glyph;
        // Two blank areas would also be equal, so the match above counts only if something was
        // really drawn.
        EXPECT_GT(CountInk(sheet, glyphBox, kWhite), 4) << "glyph " << c.glyph;
    }

    // An event has no glyph: its caption starts right at the left edge.
    FramedTable table; // black on white, its own colours
    testsupport::CDrawingSheet sheet(400, 200);
    Prepare(table, sheet);
    const RECT rect{10, 10, 200, 10 + table.m_nRowHeight};
    std::unique_ptr<CCalendarVisualItem> event(Item(itemkind::kEvent, u"Meeting", rect));
    table.DrawItem(sheet.Dc(), 0, event.get(), rect);
    // The probe runs from column 11 to 198, inside the frame, because the frame's colour would
    // count as ink at once. A glyph box before the caption would push the text to the right of the
    // limit of 16.
    EXPECT_LT(InkColumns(sheet, RECT{11, 11, 199, rect.bottom - 1}, kWhite).first, 16);
}

TEST_F(CalendarItemDrawing, TheEndTimeIsDroppedWhenTheBarIsTooNarrow)
{
    FramedTable table; // black on white, its own colours
    testsupport::CDrawingSheet sheet(400, 200);
    Prepare(table, sheet);
    // Only the end time is switched on here, and the captions are empty, so ink inside a bar can
    // be read as the end time.
    table.m_bShowEndTime = TRUE;
    const int row = table.m_nRowHeight;
    SIZE size{};
    // Built with its leading space, so that the measured width includes the gap before the time.
    // The hour and minute are those given to the items below.
    const CString endTime = u" " + FormatTimeCompact(COleDateTime(2024, 3, 6, 10, 30, 0));
    // GetTextExtentPoint32W measures with the font selected in the DC. It has to be the table's
    // own font, or the narrow width would not match what DrawItem works with.
    SelectObject(sheet.Dc(), table.m_categoryFonts.GetDefault()->Main());
    GetTextExtentPoint32W(sheet.Dc(), endTime.GetString(), endTime.GetLength(), &size);
    // Derived from the measured text so that the test holds for any font. If the text is 27 pixels
    // wide, (27 + 3) * 11 / 5 - 4 = 62: wide enough for the time itself, yet meant to be just too
    // narrow for a bar that starts here.
    const int narrow = MulDiv(size.cx + 3, 11, 5) - 4;

    struct Case {
        int width;
        DWORD flags;
        bool shown;
    };
    int top = 5;
    // The same narrow bar keeps its end time once it continues from an earlier day. A bar that
    // goes on later shows none however wide it is, since it does not end there, and without
    // kSpansDays there is none either.
    for (const Case& c : {Case{250, rowflag::kSpansDays, true}, Case{narrow, rowflag::kSpansDays, false},
                          Case{narrow, rowflag::kSpansDays | rowflag::kContinuesEarlier, true},
                          Case{250, rowflag::kSpansDays | rowflag::kContinuesLater, false},
                          Case{250, 0, false}}) {
        const RECT rect{10, top, 10 + c.width, top + row};
        std::unique_ptr<CCalendarVisualItem> item(Item(itemkind::kEvent, u"", rect, c.flags));
        // Item() sets an end on the first day. All five cases get this later end, the one without
        // kSpansDays included, which shows that the flag decides and not the dates.
        item->m_end = COleDateTime(2024, 3, 6, 10, 30, 0);
        table.DrawItem(sheet.Dc(), 0, item.get(), rect);
        // Two pixels in from each side, so that the frame does not count as ink.
        const RECT inside{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
        EXPECT_EQ(CountInk(sheet, inside, kWhite) > 0, c.shown) << c.width << " " << c.flags;
        // For the 250-pixel bar rect.right is 260, so the last ink must be at column 253 or
        // beyond: 259 is the last column, less the margin of 3 and another 3 of tolerance for the
        // shape of the last digit.
        if (c.shown) // right-aligned with a 3-pixel margin
            EXPECT_GE(InkColumns(sheet, inside, kWhite).second, rect.right - 1 - 3 - 3);
        // Each case gets its own strip of the sheet with 4 pixels between, so ink from one bar
        // cannot reach the probe of the next.
        top += row + 4;
    }
}

TEST_F(CalendarItemDrawing, ShortAllDayCaptionsAreCentredOnlyWithTheSetting)
{
    DrawTable table;
    testsupport::CDrawingSheet sheet(400, 200);
    Prepare(table, sheet);
    const int row = table.m_nRowHeight;
    // Sets the option on the shared table before each drawing, so the calls do not depend on what
    // an earlier one left behind. The three bars lie below each other, at the tops the caller
    // passes.
    auto draw = [&](BOOL centre, const char16_t* caption, int top) {
        table.m_bCentreAllDayCaptions = centre;
        const RECT rect{10, top, 310, top + row};
        std::unique_ptr<CCalendarVisualItem> item(Item(itemkind::kEvent, caption, rect, rowflag::kAllDay));
        table.DrawItem(sheet.Dc(), 0, item.get(), rect);
        return InkColumns(sheet, RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, kWhite);
    };
    const auto centred = draw(TRUE, u"Holiday", 5);
    // Compares the gap on the left, first - 11, with the gap on the right, 309 - last. Ink from
    // 130 to 188 gives 119 and 121, a difference of 2, which passes.
    EXPECT_LE(std::abs((centred.first - 11) - (309 - centred.second)), 3);
    const auto plain = draw(FALSE, u"Holiday", 5 + row + 4);
    EXPECT_LT(plain.first, 16);
    const auto wide = draw(TRUE, u"A public holiday whose name is far too long to be centred in this bar at all", 5 + 2 * (row + 4));
    EXPECT_LT(wide.first, 16);
}

TEST_F(CalendarItemDrawing, SelectionFrameWithFocusInPlaceFrameWhileEditingOwnFrameOtherwise)
{
    FramedTable table;
    testsupport::CDrawingSheet sheet(400, 200);
    Prepare(table, sheet);
    // Two rows high, so that the middle of the left and right sides lies well away from the
    // corners and from the top and bottom frame lines.
    const int row = table.m_nRowHeight * 2;
    struct Case {
        DWORD state;
        BOOL editing;
        COLORREF outer, inner;
    };
    // The in-place frame is expected in the system's highlight colour, not in the table's accent.
    // It is read at run time because it depends on the system settings.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int top = 5;
    // An accent inner pixel means a frame two pixels thick, which only the selected item with
    // focus gets. Selection without focus leaves the item its own thin frame unless it is being
    // edited.
    for (const Case& c : {Case{visualstate::kSelected | visualstate::kFocused, FALSE, kAccent, kAccent},
                          Case{visualstate::kSelected, TRUE, highlight, kWhite},
                          Case{visualstate::kSelected, FALSE, kOwnFrame, kWhite},
                          Case{0, FALSE, kOwnFrame, kWhite}}) {
        // Editing is a flag of the table, not of the item, so it is set anew for each case.
        table.m_bInplaceEditing = c.editing;
        const RECT rect{10, top, 200, top + row};
        std::unique_ptr<CCalendarVisualItem> item(Item(itemkind::kEvent, u"", rect));
        item->m_state = c.state;
        table.DrawItem(sheet.Dc(), 0, item.get(), rect);
        const int y = (rect.top + rect.bottom) / 2;
        EXPECT_EQ(sheet.Pixel(rect.left, y), c.outer) << c.state << " " << c.editing;
        EXPECT_EQ(sheet.Pixel(rect.left + 1, y), c.inner) << c.state << " " << c.editing;
        // The right edge is exclusive: right - 1 is the outer frame column and right - 2 its inner
        // neighbour, the mirror image of left + 1.
        EXPECT_EQ(sheet.Pixel(rect.right - 2, y), c.inner) << c.state << " " << c.editing;
        top += row + 4;
    }
}

} // namespace

namespace {

// The categories and folders the pictures' items take their colours from.
struct ItemSources {
    CCategoryMan categories;
    CDbTreeFolderStorage folders;
    ItemSources()
    {
        const struct { UINT uid; const char16_t* name; COLORREF color; } kinds[] = {
            {1, u"Work", 0x00D77800}, {2, u"Clients", 0x003CB371}};
        for (const auto& k : kinds) {
            auto* category = new CCategoryObj();
            category->m_uid = k.uid;
            category->SetName(k.name);
            category->m_background = k.color;
            category->m_text = 0xFFFFFF;
            // The dark background equals the normal one, so a category keeps its colour in the
            // dark theme's picture.
            category->m_darkBackground = k.color;
            category->m_flags = categoryflag::kColor;
            categories.Add(category);
        }
        auto* folder = new CDbTreeFolderElem();
        // The pieces in DrawWeek refer to this folder by the number 70; change both together, or
        // the trip and the site visit lose their colours.
        folder->m_uid = 70;
        folder->SetName(u"Home");
        folder->SetColors(0x202020, 0x0080C8F0, 0x0060A0D0);
        folders.AddChild(folder);
    }
};

// A week of seven day columns under a heading row, its items placed in the columns by hand: bars
// continuing both ways, note and task glyphs, end times kept and dropped, category and folder
// colours, dimmed past items, selection and in-place frames, Greek and long captions.
void DrawWeek(DrawTable& table, HDC dc, int dpi, int width, int height)
{
    // Scales lengths given for 96 DPI: px(22) is 22 at 96 and 33 at 144.
    const auto px = [dpi](int value) { return MulDiv(value, dpi, 96); };
    // Without an active flat manager the week is still drawn, with the light greys below in place
    // of the theme's colours.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF grid = manager ? manager->m_clrCalGrid : 0xC0C0C0;
    const COLORREF header = manager ? manager->m_clrCalHeader : 0xF0F0F0;
    const COLORREF headerText = manager ? manager->m_clrCalHeaderText : 0;
    FillSolid(dc, RECT{0, 0, width, height}, table.m_clrBackground);
    const int columns = 7, headerHeight = px(22);
    // One pixel is kept back for the closing grid line. At a width of 760 a column is 759 / 7 =
    // 108 wide and the line after the seventh stands at 756, inside the sheet.
    const int columnWidth = (width - 1) / columns;
    FillSolid(dc, RECT{0, 0, width, headerHeight}, header);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, headerText);
    SelectObject(dc, table.m_categoryFonts.GetDefault()->Main());
    for (int day = 0; day < columns; ++day) {
        RECT cell{day * columnWidth, 0, (day + 1) * columnWidth, headerHeight};
        // The first three characters of the long date stand for the weekday, followed by the day
        // number. The week starts on 4 March 2024, a Monday.
        const CString text = FormatLongDate(COleDateTime(2024, 3, 4 + day, 0, 0, 0)).Left(3) +
                             CString(u" ") + CString(std::to_string(4 + day).c_str());
        DrawTextW(dc, text.GetString(), text.GetLength(), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        FillSolid(dc, RECT{day * columnWidth, 0, day * columnWidth + 1, height}, grid);
    }
    FillSolid(dc, RECT{columns * columnWidth, 0, columns * columnWidth + 1, height}, grid);
    FillSolid(dc, RECT{0, headerHeight, width, headerHeight + 1}, grid);

    // The row includes a gap of px(2) that cellRect takes off again at the bottom, so a one-line
    // item is exactly m_nRowHeight high.
    const int row = table.m_nRowHeight + px(2);
    // At 96 DPI and a width of 760, days 1 to 2 give left = 108 + 3 = 111 and right = 3 * 108 - 2
    // = 322. The offsets at both sides keep the items clear of the grid lines.
    const auto cellRect = [&](int firstDay, int lastDay, int line, int lines = 1) {
        return RECT{firstDay * columnWidth + px(3), headerHeight + px(4) + line * row,
                    (lastDay + 1) * columnWidth - px(2), headerHeight + px(4) + line * row + lines * row - px(2)};
    };
    struct Piece {
        int kind;
        const char16_t* caption;
        int firstDay, lastDay, line, lines;
        DWORD flags;
        DWORD state;
        int category; // index, -1 none
        int folder;
        const char16_t* notes;
        bool inPlace = false; // being typed in place
    };
    // Day numbers count from 0, and a piece covers its last day too. Pieces on the same days need
    // different lines, because nothing here moves overlapping items apart.
    const Piece pieces[] = {
        // kind, caption, first and last day, line, lines, flags, state, category index, folder, notes
        {itemkind::kEvent, u"Conference week", 0, 2, 0, 1, rowflag::kSpansDays | rowflag::kContinuesEarlier, 0, 0, 0, nullptr},
        {itemkind::kEvent, u"Holiday", 3, 6, 0, 1, rowflag::kAllDay | rowflag::kContinuesLater, 0, 1, 0, nullptr},
        {itemkind::kEvent, u"Trip to Θεσσαλονίκη", 1, 2, 1, 1, rowflag::kSpansDays, 0, -1, 70, nullptr},
        {itemkind::kEvent, u"Site visit", 4, 4, 1, 1, rowflag::kSpansDays, 0, -1, 70, nullptr},
        {itemkind::kEvent, u"Past review", 0, 0, 2, 2, rowflag::kPast, 0, 0, 0, nullptr},
        {itemkind::kNote, u"Call the plumber about the kitchen tap", 1, 1, 2, 3, 0, 0, -1, 0, nullptr},
        {itemkind::kTask, u"Send the quarterly figures to Σοφία Παπαδοπούλου", 2, 2, 2, 3, 0,
         visualstate::kSelected | visualstate::kFocused, 1, 0, nullptr},
        {itemkind::kTask, u"Book flights", 3, 3, 2, 1, rowflag::kTaskCompleted, 0, -1, 0, nullptr},
        {itemkind::kEvent, u"Συνάντηση με την Ελένη", 4, 4, 2, 3, rowflag::kHasNotes, 0, 1, 0,
         u"Bring the signed contract and the floor plans"},
        {itemkind::kEvent, u"New meeting", 5, 5, 2, 1, 0, visualstate::kSelected, -1, 0, nullptr, true},
        {itemkind::kEvent, u"Standup", 6, 6, 2, 1, 0, 0, -1, 0, nullptr},
    };
    for (const Piece& p : pieces) {
        const RECT rect = cellRect(p.firstDay, p.lastDay, p.line, p.lines);
        std::unique_ptr<CCalendarVisualItem> item(Item(p.kind, p.caption, rect, p.flags));
        item->m_state = p.state;
        item->m_begin = COleDateTime(2024, 3, 4 + p.firstDay, 9, 0, 0);
        // A piece over several days ends at 17:30 on its last day, any other at 10:30 on its only
        // day. This changes the times shown and not the rectangle, which is already laid out.
        item->m_end = p.lastDay > p.firstDay ? COleDateTime(2024, 3, 4 + p.lastDay, 17, 30, 0)
                                             : COleDateTime(2024, 3, 4 + p.firstDay, 10, 30, 0);
        item->m_categoryFontIndex = p.category;
        item->m_folderUid = p.folder != 0 ? p.folder : 999; // 999: a folder without colours
        // Only pieces of the first category have a location, so the picture shows captions with
        // and without one.
        item->m_location = p.category == 0 ? u"Room 4" : u"";
        if (p.notes)
            item->SetNotesText(p.notes);
        // Set before every piece, because the table has one flag for all its items; left on, it
        // would reach the pieces after the one being typed in.
        table.m_bInplaceEditing = p.inPlace;
        table.DrawItem(dc, 0, item.get(), rect);
    }
    table.m_bInplaceEditing = FALSE;
}

class CalendarItemsLook : public CalendarItemDrawing {
protected:
    // Draws the week in the theme at the DPI on a new sheet.
    std::unique_ptr<testsupport::CDrawingSheet> Render(const Theme& theme, int dpi)
    {
        // The theme must be in the profile before the colours are loaded further down. SetUp has
        // already loaded them once for this test, so both loads are repeated here.
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        WriteProfileInt(u"Common", u"LPI", 1);
        // Set ahead of the manager, the resources and the fonts, so that everything made from here
        // on is made for this DPI.
        SetScreenDpi(dpi, dpi);
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        // The call is made for its effect: it creates the manager of the class just set as
        // default, which DrawWeek then asks for its grid and heading colours.
        CMFCVisualManager::GetInstance();
        LoadUiResources();
        LoadSettingsColors();
        // The sheet grows with the DPI, from 760 x 150 at 96 to 1140 x 225 at 144, so both
        // pictures show the same layout.
        const int width = MulDiv(760, dpi, 96), height = MulDiv(150, dpi, 96);
        auto sheet = std::make_unique<testsupport::CDrawingSheet>(width, height, dpi);
        DrawTable table;
        // The table is given addresses of the fixture's members. They outlive it, since the table
        // is gone when Render returns.
        table.SetItemSources(&m_sources.categories, &m_sources.folders);
        table.m_bUseFolderColors = TRUE;
        table.m_bShowStartTime = TRUE;
        table.m_bShowEndTime = TRUE;
        table.m_bShowLocation = TRUE;
        table.m_bShowNotes = TRUE;
        table.m_bCentreAllDayCaptions = TRUE;
        // Unlike Prepare, this lets the table take its colours from the loaded theme, so it has to
        // follow the loads above.
        table.UpdateColors();
        table.CreateFonts(sheet->Dc(), table.SectionName());
        table.CalcRowMetrics(sheet->Dc());
        DrawWeek(table, sheet->Dc(), dpi, width, height);
        return sheet;
    }

    ItemSources m_sources;
};

std::string LookFile(const std::string& name)
{
    const std::string path = testsupport::LookPath("views/" + name);
    // Existing folders are no error here, so each picture can ask for its folder without a check.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

} // namespace

TEST_F(CalendarItemsLook, AWeekOfItemsInEveryThemeAndDpi)
{
    for (const Theme& theme : kThemes)
        for (int dpi : {96, 144}) {
            // The names carry theme and DPI, as in calendar-items-dark-144.png, so the six
            // pictures do not overwrite each other.
            auto sheet = Render(theme, dpi);
            EXPECT_TRUE(sheet->WritePng(LookFile(std::string("calendar-items-") + theme.name + "-" +
                                                 std::to_string(dpi) + ".png")));
            // The next round sets up another theme or DPI; dropping the manager makes Render
            // create a new one for it.
            CMFCVisualManager::DestroyInstance();
        }
}

TEST_F(CalendarItemsLook, GoldenWeekWhite96)
{
    auto sheet = Render(kThemes[0], 96);
    const std::string picture = LookFile("golden-calendar-items-white.png");
    // Written before the comparison, so that after a mismatch there is a picture to look at. If it
    // cannot be written, the test ends here.
    ASSERT_TRUE(sheet->WritePng(picture));
    const int differing = testsupport::CompareWithGolden(sheet->Surface(), "calendar-items-white-96.png", 8);
    // A negative result means there was no comparison to judge, so the message names the golden
    // file. Otherwise up to 200 differences pass.
    EXPECT_GE(differing, 0) << testsupport::GoldenPath("calendar-items-white-96.png");
    EXPECT_LE(differing, 200);
}
