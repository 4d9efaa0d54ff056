#include "items/CNoteObj.h"

#include "items/CCalendarVisualItem.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CTaskObj.h"
#include "items/CViewFilter.h"
#include "items/CVisualItemRequest.h"
#include "items/FieldIds.h"
#include "core/dates/RecurrenceFlags.h"
#include "VisualItemTestSupport.h"

#include <gtest/gtest.h>

using visualtest::CellIds;
using visualtest::CellText;
using visualtest::TestTable;

namespace {

COleDateTime Date(int y, int m, int d, int h = 0, int mi = 0) { return COleDateTime(y, m, d, h, mi, 0); }

COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// A view filter that counts how often it is asked.
class CountingFilter : public CViewFilter {
public:
    explicit CountingFilter(bool answer) : m_answer(answer) {}
    BOOL MatchesItem(const CBaseObj&, const CEventInstance*) const override
    {
        ++calls;
        return m_answer;
    }
    mutable int calls = 0;

private:
    bool m_answer;
};

CCategoryObj Category(UINT uid, const char16_t* name, COLORREF background)
{
    CCategoryObj category;
    category.m_uid = uid;
    category.m_name = name;
    category.m_background = background;
    return category;
}

} // namespace

TEST(CNoteObj, NewNotesHaveKindFiveAndANullDate)
{
    CNoteObj note(42);
    EXPECT_EQ(note.GetKind(), itemkind::kNote);
    EXPECT_EQ(note.GetUid(), 42);
    EXPECT_EQ(note.GetNoteDate().GetStatus(), COleDateTime::null);
    EXPECT_EQ(note.GetRecurrence(), nullptr);
    EXPECT_EQ(note.GetAlarm(), nullptr);
    EXPECT_EQ(note.ComputeCrc(), 0u);
}

TEST(CNoteObj, CopiesTakeTheNoteDateAndRefuseOtherKinds)
{
    CNoteObj note(7);
    note.SetName(u"Shopping");
    note.SetNoteDate(Date(2024, 3, 10));
    std::unique_ptr<CBaseObj> clone(note.Clone());
    ASSERT_NE(clone->AsNote(), nullptr);
    EXPECT_EQ(clone->AsNote()->GetNoteDate(), Date(2024, 3, 10));
    EXPECT_EQ(clone->GetUid(), 7);

    CNoteObj target;
    CContactObj contact;
    EXPECT_FALSE(target.CopyFrom(contact));
    EXPECT_TRUE(target.CopyFrom(note));
    EXPECT_EQ(target.GetStoredName(), CString(u"Shopping"));
}

TEST(CNoteObj, ConvertingAnotherKindKeepsTheTextsButNoTitle)
{
    CTaskObj task;
    task.SetName(u"Call");
    task.SetNotesText(u"Ask about the invoice", 1000);
    task.GetCategories().Add(5);
    CContactObj contact;
    contact.SetName(u"Anna");
    contact.SetNotesText(u"Met at the fair", 1000);
    CEventObj event;
    event.SetName(u"Meeting");
    event.SetNotesText(u"Bring slides", 1000);

    const struct {
        CBaseObj* source;
        const char16_t* notes;
    } cases[] = {{&task, u"Ask about the invoice"}, {&contact, u"Met at the fair"}, {&event, u"Bring slides"}};
    for (const auto& c : cases) {
        CNoteObj note;
        EXPECT_TRUE(note.ConvertFrom(*c.source, NullDate(), FALSE));
        EXPECT_EQ(note.GetStoredName(), CString()) << c.source->GetKind();
        EXPECT_EQ(note.GetNotesText(), CString(c.notes));
    }
}

TEST(CNoteObj, ConvertingANoteMakesANewNote)
{
    CNoteObj source(12);
    source.SetGuid(u"{A}");
    source.SetName(u"Title");
    source.SetNoteDate(Date(2024, 1, 2));
    CNoteObj note;
    note.ConvertFrom(source, NullDate(), FALSE);
    EXPECT_EQ(note.GetUid(), 0);
    EXPECT_EQ(note.GetGuid(), CString());
    EXPECT_EQ(note.GetStoredName(), CString(u"Title"));
    EXPECT_EQ(note.GetNoteDate(), Date(2024, 1, 2));
}

TEST(CNoteObj, ConvertingOneOccurrenceTakesItsOwnNotesAndAttachments)
{
    CEventObj series;
    series.SetStartEnd(FALSE, Date(2024, 3, 4, 9), Date(2024, 3, 4, 10));
    series.SetRecurrence(recur::kDaily | recur::kIntervalForm, 0, 1, 0, 0, Date(2024, 3, 4), Date(2024, 12, 31));
    series.SetNotesText(u"Series notes", 1000);
    CAttachmentInfo stored;
    stored.m_uid = 9;
    stored.m_name = u"plan.pdf";
    series.GetAttachments().Add(stored);

    CEventInstance exception;
    exception.SetInstanceDate(Date(2024, 3, 6, 9));
    exception.SetNotesRtf(TRUE, "{\\rtf1 own}");
    exception.SetNotesText(u"Occurrence notes");
    CAttachmentInfo added;
    added.m_state = attachstate::kNew;
    added.m_name = u"/tmp/minutes.txt";
    exception.GetAttachments().Add(added);
    ASSERT_GE(series.InsertException(exception), 0);

    CNoteObj occurrence;
    occurrence.ConvertFrom(series, Date(2024, 3, 6, 9), FALSE);
    EXPECT_EQ(occurrence.GetNotesText(), CString(u"Occurrence notes"));
    EXPECT_EQ(occurrence.GetNotesRtf(), CStringA("{\\rtf1 own}"));
    EXPECT_EQ(occurrence.GetAttachmentCount(), 2);
    EXPECT_TRUE(occurrence.HasStateFlags(itemstate::kHasAttachments));

    CNoteObj wholeSeries;
    wholeSeries.ConvertFrom(series, Date(2024, 3, 6, 9), TRUE);
    EXPECT_EQ(wholeSeries.GetNotesText(), CString(u"Series notes"));
    EXPECT_EQ(wholeSeries.GetAttachmentCount(), 1);

    CNoteObj otherDay;
    otherDay.ConvertFrom(series, Date(2024, 3, 7, 9), FALSE);
    EXPECT_EQ(otherDay.GetNotesText(), CString(u"Series notes"));
}

TEST(CNoteObj, ConvertingClearsTheAttachmentFlagWithoutAttachments)
{
    CTaskObj task;
    CNoteObj note;
    note.SetStateFlags(itemstate::kHasAttachments);
    note.ConvertFrom(task, NullDate(), FALSE);
    EXPECT_FALSE(note.HasStateFlags(itemstate::kHasAttachments));
}

TEST(CNoteObj, FilterAnswersOncePerPassAndAsksTheViewOnce)
{
    CNoteObj note;
    CountingFilter filter(true);
    CEnumVInstancesInfo pass(&filter, &note);
    EXPECT_TRUE(note.MatchesFilter(pass));
    EXPECT_FALSE(note.MatchesFilter(pass));
    EXPECT_EQ(filter.calls, 1);

    CountingFilter refusing(false);
    CEnumVInstancesInfo refused(&refusing, &note);
    EXPECT_FALSE(note.MatchesFilter(refused));
    EXPECT_FALSE(note.MatchesPeriodFilter(refused));
}

TEST(CNoteObj, DateRangeOfTheFilterPass)
{
    const COleDateTime start = Date(2024, 3, 1);
    const COleDateTime end = Date(2024, 3, 31);
    const struct {
        COleDateTime rangeStart, rangeEnd, noteDate;
        bool matches;
    } cases[] = {
        {start, end, Date(2024, 3, 10), true},
        {start, end, start, true},
        {start, end, end, true},
        {start, end, Date(2024, 2, 29), false},
        {start, end, Date(2024, 4, 1), false},
        {start, end, NullDate(), false},
        {end, start, Date(2024, 3, 10), false},           // reversed range
        {start, start, start, false},                      // empty range
        {start, COleDateTime(start.m_dt + 1e-6), start, false}, // less than half a second wide
    };
    for (const auto& c : cases) {
        CNoteObj note;
        note.SetNoteDate(c.noteDate);
        CEnumVInstancesInfo pass(nullptr, &note);
        pass.SetRange(TRUE, c.rangeStart, c.rangeEnd);
        EXPECT_EQ(note.MatchesFilter(pass), c.matches ? TRUE : FALSE) << c.noteDate.m_dt;
    }
}

TEST(CNoteObj, ApplyUpdateTakesWhatTheChangeSays)
{
    CNoteObj changed(5);
    changed.SetName(u"New title");
    changed.SetNotesRtf("{\\rtf1 new}");
    changed.GetCategories().Add(8);
    changed.GetCategories().Add(3);
    changed.SetStateFlags(itemstate::kLocked | itemstate::kDeleted);
    changed.SetNoteDate(Date(2025, 1, 1));
    changed.SetLoadFlags(itemload::kCarriesChange);

    const struct {
        DWORD fieldMask, changeFlags;
        bool name, rtf, categories, locked, deleted, date;
    } cases[] = {
        {0x10, 0, true, false, false, false, false, false},
        {0, 0x1, false, true, false, false, false, false},
        {0, 0x10, false, false, true, false, false, false},
        {0, 0x800, false, false, false, true, false, false},
        {0x40, 0, false, false, false, false, false, true},
        {0x50, 0x1000, false, false, false, false, true, false}, // the deleted state alone
        {0x50, 0x911, false, false, false, false, false, false}, // a move: nothing more
    };
    for (const auto& c : cases) {
        CNoteObj note(5);
        note.SetName(u"Old");
        CItemChangeRecord change{77, c.fieldMask, c.changeFlags, &changed};
        EXPECT_TRUE(note.ApplyUpdate(change));
        EXPECT_EQ(note.GetFolderUid(), 77);
        EXPECT_EQ(note.GetStoredName() == CString(u"New title"), c.name) << c.fieldMask << " " << c.changeFlags;
        EXPECT_EQ(note.GetNotesRtf() == CStringA("{\\rtf1 new}"), c.rtf);
        EXPECT_EQ(note.GetCategories().GetSize() == 2, c.categories);
        EXPECT_EQ(note.GetPrimaryCategoryUid(), c.categories ? 8u : 0u);
        EXPECT_EQ(note.HasStateFlags(itemstate::kLocked), c.locked);
        EXPECT_EQ(note.HasStateFlags(itemstate::kDeleted), c.deleted);
        EXPECT_EQ(note.GetNoteDate().GetStatus() == COleDateTime::valid, c.date);
    }
}

TEST(CNoteObj, ApplyUpdateNeedsACopyCarryingAChange)
{
    CNoteObj changed;
    changed.SetName(u"New");
    CNoteObj note;
    note.SetFolderUid(3);
    CItemChangeRecord change{9, 0x10, 0, &changed};
    EXPECT_TRUE(note.ApplyUpdate(change));
    EXPECT_EQ(note.GetFolderUid(), 3);
    EXPECT_EQ(note.GetStoredName(), CString());
}

TEST(CNoteObj, ListRowCutsAndFlattensTheNotes)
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
        ASSERT_TRUE(note.CreateVisualItem(&item, request));
        auto row = visualtest::Take<CBaseVisualItem>(item);
        EXPECT_EQ(CellText(*row, fieldid::kNotes), c.expected) << c.mode;
    }
}

TEST(CNoteObj, ListRowColumnsFlagsAndIdentity)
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
    ASSERT_TRUE(note.CreateVisualItem(&item, request));
    auto rowItem = visualtest::Take<CBaseVisualItem>(item);

    EXPECT_EQ(CellIds(*rowItem), (std::vector<UINT>{fieldid::kFolder, fieldid::kOwner, fieldid::kCategories,
                                                     fieldid::kNoteDate, fieldid::kTitle}));
    EXPECT_EQ(CellText(*rowItem, fieldid::kFolder), CString(u"Ideas"));
    EXPECT_EQ(CellText(*rowItem, fieldid::kCategories), CString(u"Work, Home"));
    EXPECT_EQ(CellText(*rowItem, fieldid::kTitle), CString(u"Plan B"));
    auto* date = static_cast<CDateTimeColumnField*>(rowItem->FindField(fieldid::kNoteDate));
    EXPECT_TRUE(date->IsDateOnly());
    EXPECT_EQ(date->GetDateTime(), Date(2024, 5, 1, 13));
    EXPECT_EQ(rowItem->m_kind, itemkind::kNote);
    EXPECT_EQ(rowItem->m_uid, 11);
    EXPECT_EQ(rowItem->m_folderUid, 30);
    EXPECT_EQ(rowItem->m_categoryUid, 6u);
    EXPECT_EQ(rowItem->m_categoryFontIndex, 1);
    EXPECT_EQ(rowItem->m_categoryColor, 0x0000FFu);
    EXPECT_EQ(rowItem->m_categories.GetSize(), 2);
    EXPECT_EQ(rowItem->m_flags, 0x1000000u | 0x1000 | 0x400 | 0x2000 | 0x200);
}

TEST(CNoteObj, ListRowWithoutTitleColumnGetsOneAndAnUnknownFolderNoCell)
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
    ASSERT_TRUE(note.CreateVisualItem(&item, request));
    auto row = visualtest::Take<CBaseVisualItem>(item);
    EXPECT_EQ(CellIds(*row), (std::vector<UINT>{fieldid::kCreated, fieldid::kTitle}));
    EXPECT_EQ(row->m_flags, 0x1000000u);
}

TEST(CNoteObj, CalendarEntryNotesByDisplayMode)
{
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
        ASSERT_TRUE(note.CreateVisualItem(&item, request));
        auto entry = visualtest::Take<CCalendarVisualItem>(item);
        EXPECT_EQ(entry->GetNotesText(), c.expectedText) << c.mode;
        EXPECT_EQ(entry->GetNotesRtf().IsEmpty(), !c.rtf);
        EXPECT_EQ(entry->HasFlags(rowflag::kHasNotes), c.rtf || !c.expectedText.IsEmpty());
    }
}

TEST(CNoteObj, CalendarEntryIsOneAllDayWithTextsAndFlags)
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
    ASSERT_TRUE(note.CreateVisualItem(&item, request));
    auto entry = visualtest::Take<CCalendarVisualItem>(item);
    EXPECT_EQ(entry->m_begin, Date(2024, 3, 10, 15));
    EXPECT_EQ(entry->m_end, Date(2024, 3, 11, 15));
    EXPECT_TRUE(entry->IsAllDay());
    EXPECT_EQ(entry->m_caption, CString(u"Tab here"));
    EXPECT_EQ(entry->m_categoryNames, CString(u"Home"));
    EXPECT_EQ(entry->m_flags, 0x10u | 0x1000 | 0x8000);
}
