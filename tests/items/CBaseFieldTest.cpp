/*
 * Covers the typed value fields of items, their column-cell twins and the two containers that hold
 * fields. A field answers for one value type, and getters and setters of another type have no
 * effect, so callers can work through a CBaseField pointer. The slot container keeps its size and
 * marks an empty slot with null, while the named-text list grows and is searched by field
 * identifier. Formatted texts depend on the user's locale, so those cases run in a fixture that
 * sets en-US first.
 */
#include "items/CBaseColumnField.h"
#include "items/CBaseField.h"
#include "items/CBaseFieldContainer.h"
#include "items/CNamedTextFieldContainer.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "items/FieldIds.h"
#include "core/dates/FileTimes.h"
#include "platform/base/LocaleData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::NullDate;

namespace {

// Builds the date pictures of en-US and restores the defaults afterwards.
class FieldTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The locale has to be in place before the formats are built, since they are derived from
        // it.
        platform::SetUserLocaleOverride("en-US");
        InitDateTimeFormats();
    }
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        platform::SetCrtTimeLocale("C");
    }
};

} // namespace

TEST(CBaseField, TabsBecomeBlanksInTextFieldsButNotInNamedTexts)
{
    // The blanks come from the constructors of CTextField and CTextColumnField, one for each tab,
    // so the trailing tab leaves a trailing blank.
    CTextField text(u"a\tb\t");
    EXPECT_EQ(text.GetText(), CString(u"a b "));
    CTextColumnField cell(fieldid::kTitle, u"a\tb");
    EXPECT_EQ(cell.GetText(), CString(u"a b"));
    CNamedTextField named(fieldid::kWorkPhone, u"a\tb");
    EXPECT_EQ(named.GetText(), CString(u"a\tb"));

    text.SetText(u"x\ty"); // a setter stores the text unchanged
    EXPECT_EQ(text.GetText(), CString(u"x\ty"));
    // The clone still has the tab that the setter let in, so cloning must not run the text through
    // the tab replacement.
    std::unique_ptr<CBaseField> copy(text.Clone());
    EXPECT_EQ(copy->GetText(), CString(u"x\ty"));
}

TEST(CBaseField, IsTypeAnswersOnlyTheOwnTypeCode)
{
    const CDateTimeField date(COleDateTime(2024, 1, 1, 0, 0, 0));
    const CDateTimeSpanField span(COleDateTimeSpan(1.0));
    const CIntegerField integer(0);
    const CTextField text(u"t");
    const CDateTimeColumnField dateCell(fieldid::kStart, COleDateTime(), FALSE);
    const CDateTimeSpanColumnField spanCell(fieldid::kDuration);
    const CIntegerColumnField integerCell(fieldid::kPriority, 1);
    const CTextColumnField textCell(fieldid::kTitle, u"t");
    const struct {
        const CBaseField* field;
        int type;
    } cases[] = {
        {&date, fieldtype::kDateTime},      {&span, fieldtype::kDateTimeSpan},
        {&integer, fieldtype::kInteger},    {&text, fieldtype::kText},
        {&dateCell, fieldtype::kDateTime},  {&spanCell, fieldtype::kDateTimeSpan},
        {&integerCell, fieldtype::kInteger}, {&textCell, fieldtype::kText},
    };
    for (const auto& c : cases) {
        // A range of codes is asked, not just the field's own, so a field that says yes to a
        // foreign code fails. A cell gives the same code as the item field with the same kind of
        // value, so IsType cannot tell those two apart.
        for (int type = 0; type <= 5; ++type)
            EXPECT_EQ(c.field->IsType(type) != FALSE, type == c.type) << c.type << " asked " << type;
    }
}

TEST(CBaseField, GettersAndSettersOfOtherClassesAreInert)
{
    CIntegerField integer(5);
    // None of the three foreign setters may disturb the stored 5.
    integer.SetText(u"text");
    integer.SetDateTime(COleDateTime(2024, 1, 1, 0, 0, 0));
    integer.SetDateTimeSpan(COleDateTimeSpan(2.0));
    EXPECT_EQ(integer.GetInteger(), 5);
    // Foreign getters return an empty value instead of an error. The date is 0 but its status is
    // valid, not null, so the status does not reveal that the field holds no date; IsType does.
    EXPECT_EQ(integer.GetText(), CString());
    EXPECT_EQ(double(integer.GetDateTime()), 0.0);
    EXPECT_EQ(integer.GetDateTime().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(double(integer.GetDateTimeSpan()), 0.0);

    CTextField text(u"t");
    text.SetInteger(3);
    EXPECT_EQ(text.GetInteger(), 0);
    EXPECT_EQ(text.GetText(), CString(u"t"));
}

TEST(CBaseField, EmptinessFollowsTheValue)
{
    // Zero is a value, so an integer field holding 0 is not empty. Dates and spans are empty by
    // their null status and texts by their length, which makes a single blank count as content.
    EXPECT_FALSE(CIntegerField(0).IsEmpty());
    EXPECT_FALSE(CIntegerColumnField(fieldid::kPriority, 0).IsEmpty());
    EXPECT_TRUE(CTextField(u"").IsEmpty());
    EXPECT_FALSE(CTextField(u" ").IsEmpty());
    EXPECT_TRUE(CDateTimeField(NullDate()).IsEmpty());
    EXPECT_FALSE(CDateTimeField(COleDateTime(2024, 1, 1, 0, 0, 0)).IsEmpty());
    EXPECT_TRUE(CDateTimeColumnField(fieldid::kStart, NullDate(), FALSE).IsEmpty());

    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    EXPECT_TRUE(CDateTimeSpanField(nullSpan).IsEmpty());
    EXPECT_FALSE(CDateTimeSpanField(COleDateTimeSpan(0.5)).IsEmpty());
    // The span cell answers as its item-field twin: a valid span is a value.
    EXPECT_TRUE(CDateTimeSpanColumnField(fieldid::kDuration, nullSpan).IsEmpty());
    EXPECT_FALSE(CDateTimeSpanColumnField(fieldid::kDuration, COleDateTimeSpan(0.5)).IsEmpty());
}

TEST_F(FieldTexts, DateCellsShowNoneForNullDatesAndDatesAlone)
{
    COleDateTime date(2024, 3, 5, 14, 30, 0);
    CDateTimeColumnField nullCell(fieldid::kDueDate, NullDate(), TRUE);
    EXPECT_EQ(nullCell.Format(1), CString(u"None"));
    EXPECT_EQ(nullCell.Format(0), CString(u"None"));

    CDateTimeColumnField dateOnly(fieldid::kDueDate, date, TRUE);
    EXPECT_EQ(dateOnly.Format(1), FormatDate(date));
    EXPECT_EQ(dateOnly.Format(1), CString(u"3/5/2024"));
    // For a date-only cell, format 1 is the short form and 2 adds the weekday. The cell with a
    // time below gives its weekday form for format 0.
    EXPECT_EQ(dateOnly.Format(2), FormatDateWithWeekday(date));

    CDateTimeColumnField dateTime(fieldid::kStart, date, FALSE);
    EXPECT_EQ(dateTime.Format(1), FormatDateTime(date, false));
    EXPECT_EQ(dateTime.Format(0), FormatDateTimeWithWeekday(date, false));
    EXPECT_NE(dateTime.Format(1), dateOnly.Format(1));

    // A new value leaves the date-only flag alone, so midnight of 6 March is not shown as a time.
    dateOnly.SetDateTime(COleDateTime(2024, 3, 6, 0, 0, 0));
    EXPECT_TRUE(dateOnly.IsDateOnly());
    EXPECT_EQ(dateOnly.Format(1), CString(u"3/6/2024"));
}

TEST_F(FieldTexts, ItemFieldsFormatTheirValues)
{
    COleDateTime midnight(2024, 3, 5, 0, 0, 0);
    CDateTimeField date(midnight);
    EXPECT_EQ(date.Format(1), FormatDateTime(midnight, false)); // the time shows even at midnight
    EXPECT_NE(date.Format(1), FormatDate(midnight));
    EXPECT_EQ(date.Format(0), FormatDateTimeWithWeekday(midnight, false));
    EXPECT_EQ(CIntegerField(-12).Format(1), CString(u"-12"));
    EXPECT_EQ(CIntegerColumnField(fieldid::kPercentComplete, 40).Format(0), CString(u"40"));
    // 90 / 1440 is 0.0625 of a day, which the duration text shows as 1.5 hours.
    COleDateTimeSpan ninetyMinutes(90 / 1440.0);
    EXPECT_EQ(CDateTimeSpanField(ninetyMinutes).Format(1), FormatDuration(ninetyMinutes));
    EXPECT_EQ(CDateTimeSpanColumnField(fieldid::kDuration, ninetyMinutes).Format(1), CString(u"1.5 hours"));
}

TEST(CBaseColumnField, CreatedCellFromAFileTime)
{
    COleDateTime when(2023, 7, 1, 8, 15, 30);
    // This constructor takes nothing but a file time and settles the rest itself: the identifier
    // is the created field and the time of day is shown. Whole seconds survive the conversion
    // there and back.
    CDateTimeColumnField cell(DateTimeToFileTime(when));
    EXPECT_EQ(cell.GetFieldId(), fieldid::kCreated);
    EXPECT_FALSE(cell.IsDateOnly());
    EXPECT_EQ(cell.GetDateTime(), when);
}

TEST(CBaseColumnField, ClonesKeepIdentifierValueAndDateOnlyFlag)
{
    COleDateTime date(2024, 3, 5, 0, 0, 0);
    CDateTimeColumnField dateCell(fieldid::kBirthday, date, TRUE);
    std::unique_ptr<CBaseField> copy(dateCell.Clone());
    // The cast succeeds only if Clone built the derived class. A plain date field would have lost
    // the identifier and the date-only flag.
    auto* copiedDate = dynamic_cast<CDateTimeColumnField*>(copy.get());
    ASSERT_NE(copiedDate, nullptr);
    EXPECT_EQ(copiedDate->GetFieldId(), fieldid::kBirthday);
    EXPECT_EQ(copiedDate->GetDateTime(), date);
    EXPECT_TRUE(copiedDate->IsDateOnly());

    CIntegerColumnField integerCell(fieldid::kGender, 2);
    std::unique_ptr<CBaseField> integerCopy(integerCell.Clone());
    EXPECT_EQ(static_cast<CBaseColumnField*>(integerCopy.get())->GetFieldId(), fieldid::kGender);
    EXPECT_EQ(integerCopy->GetInteger(), 2);
}

TEST(CBaseFieldContainer, RemoveAllKeepsTheSlots)
{
    CBaseFieldContainer fields;
    // SetSize makes the slots and SetAt fills one that exists. The container takes over the new
    // fields, which is why nothing here deletes them.
    fields.SetSize(23);
    fields.SetAt(0, new CTextField(u"a"));
    fields.SetAt(22, new CIntegerField(1));
    // Despite the name, 23 null slots remain, so a loop over the size must expect null.
    fields.RemoveAll();
    EXPECT_EQ(fields.GetSize(), 23);
    for (int i = 0; i < fields.GetSize(); ++i)
        EXPECT_EQ(fields.GetAt(i), nullptr) << i;
}

TEST(CBaseFieldContainer, CopyFromClonesEverySlot)
{
    CBaseFieldContainer source;
    source.SetSize(3);
    source.SetAt(0, new CTextField(u"a"));
    source.SetAt(2, new CDateTimeField(COleDateTime(2024, 1, 2, 0, 0, 0)));

    CBaseFieldContainer target;
    target.SetSize(5);
    // The target starts larger and with slot 1 filled, to show that copying shrinks it from 5 to 3
    // and that an empty source slot clears an old field.
    target.SetAt(1, new CIntegerField(9));
    target.CopyFrom(source);
    ASSERT_EQ(target.GetSize(), 3);
    EXPECT_NE(target.GetAt(0), source.GetAt(0));
    EXPECT_EQ(target.GetAt(0)->GetText(), CString(u"a"));
    EXPECT_EQ(target.GetAt(1), nullptr);
    EXPECT_TRUE(target.GetAt(2)->IsType(fieldtype::kDateTime));

    // Deleting the target's fields before cloning would destroy the source in this call.
    target.CopyFrom(target);
    EXPECT_EQ(target.GetAt(0)->GetText(), CString(u"a"));

    std::unique_ptr<CBaseFieldContainer> clone(source.Clone());
    EXPECT_EQ(clone->GetSize(), 3);
    EXPECT_EQ(clone->GetAt(0)->GetText(), CString(u"a"));
}

TEST(CBaseFieldContainer, IndexesOutsideTheArrayThrow)
{
    CBaseFieldContainer fields;
    fields.SetSize(2);
    // With two slots, -1 and 2 are the nearest invalid indexes on either side.
    for (int index : {-1, 2}) {
        try {
            fields.GetAt(index);
            ADD_FAILURE() << index;
        } catch (CInvalidArgException* e) {
            // The exception is thrown as a pointer, so the handler has to release it through
            // Delete.
            e->Delete();
        }
    }
}

TEST(CNamedTextFieldContainer, RemoveAllEmptiesTheList)
{
    CNamedTextFieldContainer texts;
    texts.Add(new CNamedTextField(fieldid::kWorkPhone, u"1"));
    texts.Add(nullptr);
    // Unlike the slot container, this list gives up the places along with the entries, the null
    // one included.
    texts.RemoveAll();
    EXPECT_EQ(texts.GetSize(), 0);
}

TEST(CNamedTextFieldContainer, FindGetAndMoveByIdentifier)
{
    CNamedTextFieldContainer texts;
    texts.Add(new CNamedTextField(fieldid::kWorkPhone, u"work"));
    texts.Add(new CNamedTextField(fieldid::kMobilePhone, u"mobile"));
    auto* second = new CNamedTextField(fieldid::kMobilePhone, u"mobile 2");
    // The second value tells entries with the same identifier apart. A lookup by identifier alone
    // returns the first of them, here mobile.
    second->SetSecondValue(1);
    texts.Add(second);

    EXPECT_EQ(texts.FindEntry(fieldid::kMobilePhone)->GetText(), CString(u"mobile"));
    EXPECT_EQ(texts.FindEntry(fieldid::kPager), nullptr);
    EXPECT_EQ(texts.GetText(fieldid::kWorkPhone), CString(u"work"));
    EXPECT_EQ(texts.GetText(fieldid::kPager), CString());

    // The entry with second value 1 sits at index 2 and changes places with the one at index 0. An
    // insertion that shifted the rest would leave mobile at index 2; finding work there shows that
    // it is a swap.
    texts.MoveToIndex(fieldid::kMobilePhone, 1, 0);
    EXPECT_EQ(texts.GetAt(0)->GetText(), CString(u"mobile 2"));
    EXPECT_EQ(texts.GetAt(2)->GetText(), CString(u"work"));
    texts.MoveToIndex(fieldid::kMobilePhone, 7, 2); // no such second value
    texts.MoveToIndex(fieldid::kWorkPhone, 0, 3);   // index outside the list
    EXPECT_EQ(texts.GetAt(2)->GetText(), CString(u"work"));
}

TEST(CNamedTextFieldContainer, CopyAndMoveElements)
{
    CNamedTextFieldContainer source;
    source.Add(new CNamedTextField(fieldid::kWorkEmail, u"a@example.org"));
    source.Add(nullptr);
    source.Add(new CNamedTextField(fieldid::kHomePage, u"https://example.org"));

    CNamedTextFieldContainer copy;
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetSize(), 3);
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));
    EXPECT_EQ(copy.GetAt(0)->GetFieldId(), fieldid::kWorkEmail);
    // A null entry is copied as null, so indexes in the copy match those of the source.
    EXPECT_EQ(copy.GetAt(1), nullptr);

    CNamedTextFieldContainer moved;
    moved.Add(new CNamedTextField(fieldid::kBlog, u"blog"));
    // From index 1 on, the null is skipped and the home page is appended after blog. The source
    // keeps its size of 3 and gets null where the entry was, so the field has one owner.
    moved.MoveFrom(source, 1);
    ASSERT_EQ(moved.GetSize(), 2); // null slots are not moved
    EXPECT_EQ(moved.GetAt(1)->GetFieldId(), fieldid::kHomePage);
    EXPECT_EQ(source.GetSize(), 3);
    EXPECT_NE(source.GetAt(0), nullptr); // before the first index
    EXPECT_EQ(source.GetAt(2), nullptr);
}
