// The drawn record of an item occurrence: the identity rule every table search uses, copies that own
// their cells, the kind queries and clones of each record class, and the main text by item kind.
#include "items/CBaseColumnField.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CCardVisualItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The status is set after the value, so a date can be null or invalid and still carry a number.
// The comparison cases need this to show that the status outweighs the value.
COleDateTime Start(double days, COleDateTime::DateTimeStatus status = COleDateTime::valid)
{
    COleDateTime date(days);
    date.SetStatus(status);
    return date;
}

CBaseVisualItem Record(int uid, const COleDateTime& start)
{
    CBaseVisualItem item;
    item.m_uid = uid;
    item.m_start = start;
    return item;
}

} // namespace

// Unset indexes are -1 because 0 would be a usable position. The start is a valid date of value 0
// and not a null one, so its status does not reveal that it was never set.
TEST(CBaseVisualItem, ANewRecordIsOfEveryTypeAndUnplaced)
{
    CBaseVisualItem item;
    EXPECT_EQ(item.m_kind, kAnyItemKind);
    EXPECT_EQ(item.m_spareIndex, -1);
    EXPECT_EQ(item.m_categoryFontIndex, -1);
    EXPECT_TRUE(item.IsRectEmpty());
    EXPECT_EQ(item.m_state, 0u);
    EXPECT_EQ(item.m_start.GetStatus(), COleDateTime::valid);
}

TEST(CBaseVisualItem, SameOccurrenceByIdStatusAndHalfASecond)
{
    // Half a second is 0.5 / 86400, about 5.787e-6 days. The offset 5.78e-6 is 0.4994 s and still
    // the same occurrence, 5.8e-6 is 0.5011 s and is not. Doubles near 46000 are about 7e-12 days
    // apart, so rounding cannot carry either case over the limit.
    const double day = 46000.5;
    const struct {
        const char* name;
        int uidA, uidB;
        COleDateTime a, b;
        bool same;
    } cases[] = {
        {"equal starts", 7, 7, Start(day), Start(day), true},
        {"just under half a second apart", 7, 7, Start(day), Start(day + 5.78e-6), true},
        {"a little over half a second apart", 7, 7, Start(day), Start(day + 5.8e-6), false},
        {"another item", 7, 8, Start(day), Start(day), false},
        {"null starts whatever the dates", 7, 7, Start(1.0, COleDateTime::null), Start(9.0, COleDateTime::null), true},
        {"null against valid", 7, 7, Start(day, COleDateTime::null), Start(day), false},
        {"invalid starts never", 7, 7, Start(day, COleDateTime::invalid), Start(day, COleDateTime::invalid), false},
    };
    // Both directions are compared because the rule has to be symmetric: the answer may not depend
    // on which record does the asking.
    for (const auto& c : cases) {
        EXPECT_EQ(Record(c.uidA, c.a).IsSameOccurrence(Record(c.uidB, c.b)), c.same) << c.name;
        EXPECT_EQ(Record(c.uidB, c.b).IsSameOccurrence(Record(c.uidA, c.a)), c.same) << c.name << " (reversed)";
    }
    // A search by this rule cannot find a record whose start is invalid, even when it is given
    // that very record.
    CBaseVisualItem invalid = Record(7, Start(day, COleDateTime::invalid));
    EXPECT_FALSE(invalid.IsSameOccurrence(invalid)) << "not even with itself";
}

TEST(CBaseVisualItem, CopiesOwnTheirCellsAndCopyOntoItselfKeepsThem)
{
    CBaseVisualItem original;
    original.SetRect(1, 2, 30, 40);
    original.m_kind = itemkind::kEvent;
    original.m_uid = 12;
    original.m_folderUid = 3;
    original.m_spareIndex = 5;
    original.m_flags = rowflag::kRecurring;
    original.m_state = visualstate::kSelected;
    original.m_start = Start(46000.25);
    original.m_categories.Add(99);
    // The record takes over the cell; nothing in this test deletes it.
    original.AddField(new CTextColumnField(fieldid::kTitle, u"Dentist"));

    // Copying starts by replacing the target's cells, so without care for this case the source
    // would lose its own cells before they were read.
    original.Copy(original);
    ASSERT_EQ(original.GetFieldCount(), 1);
    EXPECT_EQ(original.GetFieldText(fieldid::kTitle), CString(u"Dentist"));

    auto copy = std::make_unique<CBaseVisualItem>();
    // A cell the source lacks. It has to be gone after the copy, which shows that cells are
    // replaced and not merged.
    copy->AddField(new CTextColumnField(fieldid::kLocation, u"replaced"));
    copy->Copy(original);
    EXPECT_EQ(copy->right, 30);
    EXPECT_EQ(copy->m_uid, 12);
    EXPECT_EQ(copy->m_spareIndex, 5);
    EXPECT_EQ(copy->m_state, visualstate::kSelected);
    EXPECT_TRUE(copy->IsSameOccurrence(original));
    EXPECT_EQ(copy->m_categories.GetSize(), 1);
    EXPECT_EQ(copy->GetFieldCount(), 1);
    EXPECT_EQ(copy->FindField(fieldid::kLocation), nullptr);
    // Different addresses prove that the cell itself was duplicated. With a shared cell,
    // destroying one record would leave the other with a dangling pointer.
    EXPECT_NE(copy->FindField(fieldid::kTitle), original.FindField(fieldid::kTitle));

    std::unique_ptr<CBaseVisualItem> clone(original.Clone());
    // The copy is destroyed first, so the two reads below would touch freed cells if the original
    // or the clone shared any with it.
    copy.reset();
    EXPECT_EQ(original.GetFieldText(fieldid::kTitle), CString(u"Dentist")) << "the original keeps its cells";
    EXPECT_EQ(clone->GetFieldText(fieldid::kTitle), CString(u"Dentist"));
}

TEST(CBaseVisualItem, ClonesKeepTheirClassAndKind)
{
    CCalendarVisualItem block;
    block.m_caption = u"Standup";
    CCardVisualItem card;
    CBaseVisualItem row;
    // The clones are held as base pointers, so only what Clone() really created can answer the
    // kind queries. Deleting them this way requires a virtual destructor in the base class.
    std::unique_ptr<CBaseVisualItem> blockClone(block.Clone()), cardClone(card.Clone()), rowClone(row.Clone());
    EXPECT_TRUE(blockClone->IsCalendarItem());
    EXPECT_FALSE(blockClone->IsCardItem());
    // The block has no cells at all, so this text can only come from m_caption.
    EXPECT_EQ(blockClone->GetDisplayText(), CString(u"Standup"));
    EXPECT_TRUE(cardClone->IsCardItem());
    EXPECT_FALSE(rowClone->IsCalendarItem() || rowClone->IsCardItem() || rowClone->IsGroupItem() ||
                 rowClone->IsAgendaItem() || rowClone->IsReminderItem());
}

TEST(CBaseVisualItem, DisplayTextByItemKind)
{
    // Every case gets both a title and a name cell, so the expected text shows which of them the
    // kind picks. A contact uses neither and stays empty until it has a full name cell.
    const struct { int kind; const char16_t* text; } cases[] = {
        {itemkind::kContact, u""}, {itemkind::kEvent, u"subject"}, {itemkind::kNote, u"subject"},
        {itemkind::kTask, u"subject"}, {kAnyItemKind, u"name"},
    };
    for (const auto& c : cases) {
        CBaseVisualItem item;
        item.m_kind = c.kind;
        item.AddField(new CTextColumnField(fieldid::kTitle, u"subject"));
        item.AddField(new CTextColumnField(fieldid::kTitleName, u"name"));
        EXPECT_EQ(item.GetDisplayText(), CString(c.text)) << c.kind;
    }
    CBaseVisualItem contact;
    contact.m_kind = itemkind::kContact;
    contact.AddField(new CTextColumnField(fieldid::kFullName, u"Ελένη Παπαδοπούλου"));
    EXPECT_EQ(contact.GetDisplayText(), CString(u"Ελένη Παπαδοπούλου"));
}

TEST(CBaseVisualItem, FieldValuesOrDefaults)
{
    CBaseVisualItem item;
    item.AddField(new CDateTimeColumnField(fieldid::kStart, Start(46001.5), FALSE));
    EXPECT_DOUBLE_EQ(double(item.GetFieldDateTime(fieldid::kStart, Start(1.0))), 46001.5);
    // The record has no end cell, so the caller's default of 1.0 comes back; a missing text cell
    // gives an empty string instead.
    EXPECT_DOUBLE_EQ(double(item.GetFieldDateTime(fieldid::kEnd, Start(1.0))), 1.0);
    EXPECT_EQ(item.GetFieldText(fieldid::kLocation), CString());
    item.RemoveAllFields();
    EXPECT_EQ(item.GetFieldCount(), 0);
}
