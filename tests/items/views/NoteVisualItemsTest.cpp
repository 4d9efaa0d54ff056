/*
 * Checks the two shapes CreateNoteVisualItem gives a note: a row of cells when the request has a
 * list table, and a calendar entry with its own caption, times and notes when it has no table. The
 * request also brings the notes mode and the stores in which category and folder uids are looked
 * up. The result arrives as a base pointer that Take casts without a check, so a test must name
 * the type that fits its request.
 */
#include "items/views/NoteVisualItems.h"

#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/FieldIds.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "support/TestSupport.h"
#include "items/views/VisualItemTestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;
using visualtest::CellIds;
using visualtest::CellText;
using visualtest::TestTable;

namespace {

CCategoryObj Category(UINT uid, const char16_t* name, COLORREF background)
{
    CCategoryObj category;
    category.m_uid = uid;
    category.m_name = name;
    category.m_background = background;
    return category;
}

} // namespace

// A list cell holds one line: tabs, carriage returns and runs of spaces each become one space, and
// the ends are trimmed. The mode sets only the length here: 2000 characters are cut to 1023 in the
// shortened mode and to 255 in the plain one. Even kNone fills the cell, since the column was
// asked for.
TEST(NoteVisualItems, ListRowCutsAndFlattensTheNotes)
{
    CString text = u"  first\tline\r\rsecond   line  ";
    CString longText(u'x', 2000);
    const struct {
        int mode;
        CString notes;
        CString expected;
    } cases[] = {
        {notesmode::kPlain, text, u"first line second line"},
        {notesmode::kPlain, longText, CString(u'x', 255)},
        {notesmode::kShortened, longText, CString(u'x', 1023)},
        {notesmode::kNone, longText, CString(u'x', 255)},
    };
    TestTable table(true, {fieldid::kNotes});
    for (const auto& c : cases) {
        CNoteObj note;
        note.SetNotesText(c.notes, 5000);
        CVisualItemRequest request;
        request.table = &table;
        request.notesMode = c.mode;
        CBaseVisualItem* item = nullptr;
        ASSERT_TRUE(CreateNoteVisualItem(note, &item, request));
        auto row = visualtest::Take<CBaseVisualItem>(item);
        EXPECT_EQ(CellText(*row, fieldid::kNotes), c.expected) << c.mode;
    }
}

TEST(NoteVisualItems, ListRowColumnsFlagsAndIdentity)
{
    CCategoryMan categories;
    categories.AddOrUpdate(Category(4, u"Home", 0x00FF00));
    categories.AddOrUpdate(Category(6, u"Work", 0x0000FF));
    CDbTreeFolderStorage folders;
    CDbTreeFolderElem::Row row;
    row.uid = 30;
    row.name = u"Ideas";
    row.kind = folderkind::kFolder;
    row.folderType = foldertype::kNotes;
    folders.AddChild(new CDbTreeFolderElem(row));

    CNoteObj note(11);
    note.SetFolderUid(30);
    note.SetName(u"Plan\tB");
    note.SetUserOwner(u"ANNA");
    note.SetNoteDate(Date(2024, 5, 1, 13));
    note.SetPrimaryCategoryUid(6);
    // The note lists 6 before 4, the reverse of the order in which the manager got them, so the
    // text "Work, Home" shows that the names follow the note's own list.
    note.GetCategories().Add(6);
    note.GetCategories().Add(4);
    note.SetStateFlags(itemstate::kLocked | itemstate::kHasAttachments);
    note.SetAccess(itemaccess::kPrivate);
    note.SetNotesRtf("{\\rtf1}");

    // The Title column is asked for by sorting only; Folder twice (once as a sorting column).
    TestTable table(true, {fieldid::kFolder, fieldid::kOwner, fieldid::kCategories, fieldid::kNoteDate, fieldid::kPriority},
                    {fieldid::kTitle, fieldid::kFolder});
    CVisualItemRequest request;
    request.table = &table;
    request.categories = &categories;
    request.folders = &folders;
    CBaseVisualItem* item = nullptr;
    ASSERT_TRUE(CreateNoteVisualItem(note, &item, request));
    auto rowItem = visualtest::Take<CBaseVisualItem>(item);

    // Folder is asked for twice but gets one cell, Priority gets none for a note, and Title, known
    // from the sorting columns only, comes after the shown columns.
    EXPECT_EQ(CellIds(*rowItem), (std::vector<UINT>{fieldid::kFolder, fieldid::kOwner, fieldid::kCategories,
                                                     fieldid::kNoteDate, fieldid::kTitle}));
    EXPECT_EQ(CellText(*rowItem, fieldid::kFolder), CString(u"Ideas"));
    EXPECT_EQ(CellText(*rowItem, fieldid::kCategories), CString(u"Work, Home"));
    EXPECT_EQ(CellText(*rowItem, fieldid::kTitle), CString(u"Plan B"));
    auto* date = static_cast<CDateTimeColumnField*>(rowItem->FindField(fieldid::kNoteDate));
    // The date-only mark does not cut the value: the 13:00 set on the note is still in the cell.
    EXPECT_TRUE(date->IsDateOnly());
    EXPECT_EQ(date->GetDateTime(), Date(2024, 5, 1, 13));
    EXPECT_EQ(rowItem->m_kind, itemkind::kNote);
    EXPECT_EQ(rowItem->m_uid, 11);
    EXPECT_EQ(rowItem->m_folderUid, 30);
    EXPECT_EQ(rowItem->m_categoryUid, 6u);
    EXPECT_EQ(rowItem->m_categoryFontIndex, 1);
    EXPECT_EQ(rowItem->m_categoryColor, 0x0000FFu);
    EXPECT_EQ(rowItem->m_categories.GetSize(), 2);
    // The whole value, 0x1003600, is compared, so a flag too many fails just like a missing one.
    // The plain note of the next test has 0x1000000 alone; the other bits come from what was set
    // on this note.
    EXPECT_EQ(rowItem->m_flags, 0x1000000u | 0x1000 | 0x400 | 0x2000 | 0x200);
}

// The folder store is empty, so uid 99 finds nothing and the Folder column is left out instead of
// getting an empty cell. Title is in neither column list and is still added, after the others.
TEST(NoteVisualItems, ListRowWithoutTitleColumnGetsOneAndAnUnknownFolderNoCell)
{
    CNoteObj note;
    note.SetFolderUid(99);
    note.SetName(u"Title");
    CDbTreeFolderStorage folders;
    TestTable table(true, {fieldid::kFolder, fieldid::kCreated});
    CVisualItemRequest request;
    request.table = &table;
    request.folders = &folders;
    CBaseVisualItem* item = nullptr;
    ASSERT_TRUE(CreateNoteVisualItem(note, &item, request));
    auto row = visualtest::Take<CBaseVisualItem>(item);
    EXPECT_EQ(CellIds(*row), (std::vector<UINT>{fieldid::kCreated, fieldid::kTitle}));
    EXPECT_EQ(row->m_flags, 0x1000000u);
}

TEST(NoteVisualItems, CalendarEntryNotesByDisplayMode)
{
    // The 5000 letters exceed the 4096 that the shortened mode keeps, so that mode cuts them and
    // adds its "<...>" line. The plain mode keeps all 5000 and drops just the two trailing
    // returns. The "short" case shows that the shortened mode trims such returns too, and adds no
    // mark when nothing was cut.
    CString longText = CString(u'n', 5000) + u"\r\r";
    const struct {
        int mode;
        CString notes;
        CString expectedText;
        bool rtf;
    } cases[] = {
        {notesmode::kShortened, longText, CString(u'n', 4096) + u"\r<...>", false},
        {notesmode::kShortened, u"short\r\r", u"short", false},
        {notesmode::kPlain, longText, CString(u'n', 5000), false},
        {notesmode::kNone, u"text", u"", false},
        {notesmode::kRtf, u"text", u"", true},
    };
    for (const auto& c : cases) {
        CNoteObj note;
        note.SetNotesText(c.notes, 10000);
        note.SetNotesRtf("{\\rtf1 x}");
        note.SetNoteDate(Date(2024, 3, 10));
        CVisualItemRequest request;
        request.notesMode = c.mode;
        CBaseVisualItem* item = nullptr;
        ASSERT_TRUE(CreateNoteVisualItem(note, &item, request));
        auto entry = visualtest::Take<CCalendarVisualItem>(item);
        EXPECT_EQ(entry->GetNotesText(), c.expectedText) << c.mode;
        // Every note here has RTF, but it reaches the entry in the kRtf mode alone, and then the
        // plain text stays empty.
        EXPECT_EQ(entry->GetNotesRtf().IsEmpty(), !c.rtf);
        // The flag tells what the entry carries, not what the note has: under kNone the note has
        // both text and RTF, yet the flag is off.
        EXPECT_EQ(entry->HasFlags(rowflag::kHasNotes), c.rtf || !c.expectedText.IsEmpty());
    }
}

TEST(NoteVisualItems, CalendarEntryIsOneAllDayWithTextsAndFlags)
{
    CCategoryMan categories;
    categories.AddOrUpdate(Category(4, u"Home", 0x00FF00));
    CNoteObj note(3);
    note.SetName(u"Tab\there");
    note.SetNoteDate(Date(2024, 3, 10, 15));
    note.GetCategories().Add(4);
    note.SetStateFlags(itemstate::kLocked);
    note.SetSharing(itemaccess::kSharingSeveralUsers);
    CVisualItemRequest request;
    request.categories = &categories;
    CBaseVisualItem* item = nullptr;
    ASSERT_TRUE(CreateNoteVisualItem(note, &item, request));
    auto entry = visualtest::Take<CCalendarVisualItem>(item);
    EXPECT_EQ(entry->m_begin, Date(2024, 3, 10, 15));
    // The entry keeps the note's 15:00 and ends exactly one day later, so all-day is a mark of its
    // own and does not mean midnight to midnight.
    EXPECT_EQ(entry->m_end, Date(2024, 3, 11, 15));
    EXPECT_TRUE(entry->IsAllDay());
    EXPECT_EQ(entry->m_caption, CString(u"Tab here"));
    EXPECT_EQ(entry->m_categoryNames, CString(u"Home"));
    // Compared as a whole again, 0x9010; the 0x1000000 that the list rows carry must not be here.
    EXPECT_EQ(entry->m_flags, 0x10u | 0x1000 | 0x8000);
}
