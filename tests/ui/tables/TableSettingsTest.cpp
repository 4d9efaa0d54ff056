// The table base's settings, fonts and colours as the profile sets them: the reduced font, the default
// sizes, the struck-out fonts, the sorting columns of a print style and the colours of items.
#include "core/paths/Profile.h"
#include "core/windowing/ColorShades.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemFlags.h"
#include "support/TestSupport.h"
#include "ui/common/ColorMaths.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/TableSettings.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::TempHome;

namespace {

// Lets the font size test compare the same view kind on screen and in print.
class PrintTable : public CBaseTable {
public:
    BOOL IsPrintTable() override { return TRUE; }
};

// Returns the height as the font was created: negative, because it is a character height and not a
// cell height, so the expected values carry a minus sign. The structure starts zeroed, so a failed
// query gives 0.
int FontHeight(HFONT font)
{
    LOGFONTW description{};
    GetObjectW(font, sizeof(description), &description);
    return description.lfHeight;
}

// Stores the columns in the binary form the table reads: one record of three 32-bit integers, 12
// bytes, per column, so two columns make 24 bytes. The leading 77 is a filler that the table must
// not depend on; when the table writes records itself it puts 0 there.
void WriteSortingColumns(const CString& section, std::initializer_list<std::pair<int, int>> columns)
{
    std::vector<BYTE> bytes;
    for (auto [field, direction] : columns) {
        const int32_t record[3] = {77, field, direction};
        const BYTE* b = reinterpret_cast<const BYTE*>(record);
        bytes.insert(bytes.end(), b, b + 12);
    }
    WriteProfileBinary(section, u"SFA", bytes.data(), UINT(bytes.size()));
}

// GoogleTest builds a new fixture object for each test, so m_home is set up before the body and
// destroyed after it. Within one test, profile values last from one loop pass to the next, so a
// pass has to overwrite or clear what the one before it wrote.
class TableSettings : public ::testing::Test {
protected:
    TempHome m_home;
};

} // namespace

TEST_F(TableSettings, ReducedFontPercentage)
{
    // A tableOn of -1 means that the table has no value of its own and follows the common one; 0
    // or 1 overrides it either way. Percentages of 90 and 20 are not accepted and become 75, while
    // 50 and 60 are kept. An expected 0 means no reduced font.
    const struct { int commonOn, tableOn, percent; int expected; } cases[] = {
        {1, -1, 90, 75}, {1, -1, 20, 75}, {1, -1, 50, 50}, {1, 0, 50, 0}, {0, 1, 60, 60}, {0, -1, 50, 0},
    };
    for (const auto& c : cases) {
        // A null entry name removes the whole section. Otherwise the last case, which writes no
        // table value, would still find the 1 of the case before it.
        WriteProfileString(u"Events", nullptr, nullptr);
        WriteProfileInt(u"Common", u"SFN", c.commonOn);
        if (c.tableOn >= 0)
            WriteProfileInt(u"Events", u"SFN", c.tableOn);
        WriteProfileInt(u"Common", u"FNP", c.percent);
        CBaseTable table;
        // The kind must be set before LoadSettings, which is given no section name and finds the
        // section by the kind.
        table.m_nViewKind = 63; // "Events"
        table.LoadSettings(0);
        table.CreateFonts(nullptr, u"Events");
        const CCategoryFontObj* fonts = table.m_categoryFonts.GetDefault();
        ASSERT_NE(fonts, nullptr);
        if (c.expected == 0) {
            EXPECT_EQ(fonts->Small(), nullptr) << c.commonOn << " " << c.tableOn;
            continue;
        }
        EXPECT_EQ(EffectiveReducedFontPercent(table.m_nReducedFontPercent), c.expected);
        // The division by 100 comes last to keep the fraction until then. For 50 percent of 8
        // points, 400 * 96 / 72 rounds to 533, and -533 / 100 truncates to -5; 75 percent gives
        // -8.
        EXPECT_EQ(FontHeight(fonts->Small()), -MulDiv(8 * c.expected, 96, 72) / 100) << c.percent;
    }
}

TEST_F(TableSettings, DefaultFontSizeByViewKind)
{
    // At 96 dots per inch, 10 points are 13.33 pixels and round to a height of -13; 8 points are
    // 10.67 and round to -11.
    const struct { int kind; int points; } cases[] = {{61, 10}, {62, 10}, {68, 10}, {73, 8}, {63, 8}};
    for (const auto& c : cases) {
        CBaseTable table;
        table.m_nViewKind = c.kind;
        // No settings are written for this section, so the sizes seen are the defaults.
        table.CreateFonts(nullptr, u"Nowhere");
        EXPECT_EQ(FontHeight(table.GetDefaultFont()), -MulDiv(c.points, 96, 72)) << c.kind;
        EXPECT_EQ(DefaultTableFontPoints(false, c.kind), c.points);
    }
    PrintTable print;
    // Kind 68 has 10 points on screen, but the print table brings it down to 8.
    print.m_nViewKind = 68;
    print.CreateFonts(nullptr, u"Nowhere");
    EXPECT_EQ(FontHeight(print.GetDefaultFont()), -MulDiv(8, 96, 72));
}

TEST_F(TableSettings, CompletedItemsAreStruckOutOnlyWithTheOption)
{
    CBaseVisualItem completed, open;
    completed.m_flags = rowflag::kTaskCompleted;
    for (int option : {1, 0}) {
        WriteProfileInt(u"Common", u"CTS", option);
        // The table is made after the option is written, so each pass works with its own value and
        // not with that of the pass before.
        CBaseTable table;
        table.CreateFonts(nullptr, u"Tasks");
        const CCategoryFontObj* fonts = table.m_categoryFonts.GetDefault();
        // The handles themselves are compared, so the table must hand out the very font that the
        // category font object holds.
        EXPECT_EQ(table.GetItemFont(&completed, FALSE), option ? fonts->MainStruckOut() : fonts->Main());
        EXPECT_EQ(table.GetItemFont(&completed, TRUE), fonts->Main()) << "plain never strikes out";
        EXPECT_EQ(table.GetItemFont(&open, FALSE), fonts->Main());
        EXPECT_EQ(table.GetItemFontEx(&open, FALSE), fonts->Main()) << "no reduced font: the normal one";
    }
}

TEST_F(TableSettings, StoredSortingColumnsAndPrintStyles)
{
    WriteSortingColumns(u"Calendar\\Week\\Calendar", {{256, 1024}, {15, 512}});
    // Columns are stored for the week calendar only. Style 2 takes them both, and style 6 decides
    // by the calendar kind: 71 keeps both, 73 drops field 256 and leaves 15, and 0 gives none.
    // Under style 5 the kind 71 has no such effect.
    const struct { int style, calendarKind; std::vector<int> fields; } cases[] = {
        {2, 0, {256, 15}}, {1, 0, {}}, {6, 73, {15}}, {6, 71, {256, 15}}, {6, 0, {}}, {5, 71, {}},
    };
    for (const auto& c : cases) {
        CBaseTable table;
        CTablePrintJob job;
        job.style = c.style;
        // Nothing is written to this section, so the start time setting checked below comes from
        // its default.
        job.section = u"Printing\\Style";
        job.calendarViewKind = c.calendarKind;
        table.InitForPrinting(job);
        std::vector<int> fields;
        for (const CSortingColumnInfo& column : table.GetSortingColumns())
            fields.push_back(column.m_nColumn);
        EXPECT_EQ(fields, c.fields) << c.style << " " << c.calendarKind;
        EXPECT_TRUE(table.m_bShowStartTime) << "PT defaults to on when printing";
    }

    // A value whose length is not a multiple of 12 keeps its whole records; writing gives explicit records.
    std::vector<BYTE> stored;
    WriteSortingColumns(u"Events", {{256, 1024}});
    GetProfileBinary(u"Events", u"SFA", stored);
    // One extra byte makes the value 13 bytes long; loading must still yield exactly one column.
    stored.push_back(1);
    WriteProfileBinary(u"Events", u"SFA", stored.data(), UINT(stored.size()));
    CBaseTable table;
    table.m_nViewKind = 63;
    table.LoadSettings(0);
    ASSERT_EQ(table.GetSortingColumns().size(), 1u);
    table.SetSortingColumns(table.GetSortingColumns(), TRUE, FALSE);
    GetProfileBinary(u"Events", u"SFA", stored);
    // The size is asserted first because the copy below reads 12 bytes.
    ASSERT_EQ(stored.size(), 12u);
    int32_t record[3];
    std::memcpy(record, stored.data(), 12);
    // The 77 written at the start has become 0, which shows that the record was written anew and
    // not left as it was.
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1], 256);
    EXPECT_EQ(record[2], 1024);
}

TEST_F(TableSettings, ItemColoursFromCategoryFolderOrTable)
{
    CCategoryMan categories;
    auto* plain = new CCategoryObj();
    plain->m_uid = 11;
    // This category has colours but no kColor flag, so the cases can show that the flag decides
    // and not the presence of a colour.
    plain->m_background = 0x00FF00;
    plain->m_text = 0x000001;
    categories.Add(plain);
    auto* coloured = new CCategoryObj();
    coloured->m_uid = 12;
    coloured->m_flags = categoryflag::kColor;
    coloured->m_background = 0x0000FF;
    coloured->m_text = 0xFFFFFF;
    coloured->m_darkBackground = 0x0000AA;
    categories.Add(coloured);

    CDbTreeFolderStorage folders;
    auto* red = new CDbTreeFolderElem();
    red->m_uid = 500;
    red->SetColors(0x000002, 0x8080FF, 0x5050AA);
    folders.AddChild(red);
    auto* none = new CDbTreeFolderElem();
    none->m_uid = 501;
    none->SetColors(kNoColor, kNoColor, kNoColor);
    folders.AddChild(none);

    // Declared after the categories and folders, so it is destroyed before the objects whose
    // addresses it receives.
    CBaseTable table;
    table.SetItemSources(&categories, &folders);
    table.m_bUseFolderColors = TRUE;
    table.m_clrBackground = 0xFFFFFF;
    table.m_clrText = 0x101010;

    // The category index is the position in the order of adding, not the uid: 1 is the coloured
    // category with uid 12. Such a category wins over the folder, and the folder wins over the
    // table.
    const struct { const char* name; int categoryIndex; int folder; BOOL hasColor; COLORREF text, fill, frame; } cases[] = {
        {"a coloured category", 1, 500, TRUE, 0xFFFFFF, 0x0000FF, 0x0000AA},
        {"a category without its colour flag: the folder", 0, 500, TRUE, 0x000002, 0x8080FF, 0x5050AA},
        {"a folder without colours: the table's", 0, 501, FALSE, 0x101010, 0xFFFFFF, GetDarkShade(0xFFFFFF)},
        {"no category", -1, 500, TRUE, 0x000002, 0x8080FF, 0x5050AA},
    };
    for (const auto& c : cases) {
        CBaseVisualItem item;
        item.m_kind = itemkind::kEvent;
        item.m_categoryFontIndex = c.categoryIndex;
        item.m_folderUid = c.folder;
        // None of the cases expects these starting values, so an output that GetItemColors fails
        // to set shows up in the checks.
        BOOL hasColor = 2;
        COLORREF text = 1, fill = 1, frame = 1, g1 = 1, g2 = 1;
        table.GetItemColors(nullptr, &item, hasColor, text, fill, frame, g1, g2);
        EXPECT_EQ(hasColor, c.hasColor) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(fill, c.fill) << c.name;
        EXPECT_EQ(frame, c.frame) << c.name;
    }

    // Past items, with "LPI" on.
    table.m_bDimPastItems = TRUE;
    // Folder 501 has no colours, so the dimming starts from the table's background, and its
    // brightness decides whether the text is made darker or lighter.
    CBaseVisualItem past;
    past.m_flags = rowflag::kPast;
    past.m_folderUid = 501;
    BOOL hasColor = FALSE;
    COLORREF text = 0, fill = 0, frame = 0, g1 = 0, g2 = 0;
    table.GetItemColors(nullptr, &past, hasColor, text, fill, frame, g1, g2);
    EXPECT_EQ(text, DarkenColor(60, 0xFFFFFF)) << "60/255 darker than a light background";
    EXPECT_EQ(frame, text);
    table.m_clrBackground = 0x202020;
    table.GetItemColors(nullptr, &past, hasColor, text, fill, frame, g1, g2);
    EXPECT_EQ(text, LightenColor(180, 0x202020)) << "lighter on a dark background";
    // The category's colours are chosen first and dimmed afterwards: white text goes to 0xF0F0F0
    // and the fill is lightened by 120.
    past.m_categoryFontIndex = 1;
    table.GetItemColors(nullptr, &past, hasColor, text, fill, frame, g1, g2);
    EXPECT_EQ(text, 0xF0F0F0u) << "white text becomes light grey";
    EXPECT_EQ(fill, LightenColor(120, 0x0000FF));
    // The same item gets its full fill back, so dimming is worked out in each call and leaves the
    // category's stored colours unchanged.
    table.m_bDimPastItems = FALSE;
    table.GetItemColors(nullptr, &past, hasColor, text, fill, frame, g1, g2);
    EXPECT_EQ(fill, 0x0000FFu) << "LPI off changes nothing";
}
