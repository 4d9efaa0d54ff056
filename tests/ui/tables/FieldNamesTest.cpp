// The one table of field names: image and text columns, widths scaled from 96 DPI, the caller's text
// buffer, unknown fields and the user's custom contact fields.
#include "items/CCustomColumnMan.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <gtest/gtest.h>

namespace {

// A header item together with the buffer its text is written to. pszText points into the object
// itself, so a copy would still write to the first one's buffer. The capacity counts the
// terminating null and must not exceed 80.
struct HeaderItem {
    HDITEMW item{};
    char16_t text[80]{};
    explicit HeaderItem(int capacity = 80)
    {
        item.pszText = text;
        item.cchTextMax = capacity;
    }
    bool Build(UINT fieldId, int dpi) { return BuildColumnHeaderItemAtDpi(fieldId, item, dpi); }
    CString Text() const { return CString(text); }
};

} // namespace

TEST(FieldNames, ColumnsOfTheTable)
{
    // Text widths scale with the DPI: 200 at 96 becomes 200 * 144 / 96 = 300. Image columns stay
    // at 18, and their mask has HDI_IMAGE (0x20) on top of the 15 for width, text, format and
    // lParam. Field 1540 is 0x604, the low word of its lParam 0x00080604.
    const struct {
        UINT fieldId;
        int dpi;
        bool known;
        UINT mask;
        int width;
        int format;
        LPARAM lParam;
        const char16_t* text;
    } cases[] = {
        {8, 96, false, 15, 0, 0, 8, u""},
        {1, 96, true, 0x2F, 18, 0x800, 1, u"Icon"},
        {1, 144, true, 0x2F, 18, 0x800, 1, u"Icon"},
        {1540, 96, true, 0x2F, 18, 0x800, 0x00080604, u"Active sound"},
        {15, 96, true, 15, 200, 0x4000, 15, u"Title"},
        {15, 144, true, 15, 300, 0x4000, 15, u"Title"},
        {516, 120, true, 15, 56, 0x4000, 516, u"Suffix"},
        {0x91FF7B5E, 96, true, 15, 200, 0x4000, LPARAM(0x91FF7B5Eu), u"Work Address"},
        {0xF0000022, 96, true, 15, 90, 0x4000, LPARAM(0xF0000022u), u"Gender"},
        {0xF0000005, 96, false, 15, 0, 0, LPARAM(0xF0000005u), u""},
    };
    for (const auto& c : cases) {
        HeaderItem h;
        EXPECT_EQ(h.Build(c.fieldId, c.dpi), c.known) << c.fieldId;
        EXPECT_EQ(h.item.mask, c.mask) << c.fieldId;
        EXPECT_EQ(h.item.lParam, c.lParam) << c.fieldId;
        EXPECT_EQ(h.item.iImage, -1);
        EXPECT_EQ(h.item.iOrder, -1);
        // An unknown field still gets its mask, lParam, image and order; the rest is not compared.
        if (!c.known)
            continue;
        EXPECT_EQ(h.item.cxy, c.width) << c.fieldId << " at " << c.dpi;
        EXPECT_EQ(h.item.fmt, c.format) << c.fieldId;
        EXPECT_EQ(h.Text(), CString(c.text)) << c.fieldId;
        EXPECT_EQ(HeaderItemFieldId(h.item), c.fieldId);
    }
}

TEST(FieldNames, TheTextIsCutToTheCallersBuffer)
{
    // Five characters hold four letters and the terminating null, so "Start" loses its last
    // letter.
    HeaderItem h(5);
    ASSERT_TRUE(h.Build(256, 96));
    EXPECT_EQ(h.Text(), CString(u"Star"));
}

TEST(FieldNames, CustomContactFieldsUntilDeleted)
{
    CCustomColumnMan columns;
    const UINT id = CCustomColumnMan::MakeColumnId(0, u"Boat phone");
    ASSERT_TRUE(columns.AddNewColumn(id, 0, u"Boat phone"));
    SetFieldNameCustomColumns(&columns);
    for (int dpi : {96, 144}) {
        HeaderItem h;
        ASSERT_TRUE(h.Build(id, dpi));
        // 130 at 96 DPI and 195 at 144: custom fields scale like the built-in text columns.
        EXPECT_EQ(h.item.cxy, 130 * dpi / 96);
        EXPECT_EQ(h.item.fmt, 0x4000);
        // The header shows the name with each word capitalised, though it was added as "Boat
        // phone".
        EXPECT_EQ(h.Text(), CString(u"Boat Phone"));
    }
    // The name is looked up at each build, so the same id is unknown once the column is gone.
    columns.RemoveAll();
    HeaderItem deleted;
    EXPECT_FALSE(deleted.Build(id, 96));
    // The lookup holds a pointer to the local object, which must be taken back before the object
    // goes.
    SetFieldNameCustomColumns(nullptr);
}
