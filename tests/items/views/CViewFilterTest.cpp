/*
 * Checks which items a view filter lets through: by text in selected fields, by a condition on a
 * date, and by categories. The helpers build enabled filters with one condition and leave the
 * other criteria at their defaults, which reject nothing, so a failed match comes from the
 * condition under test. MatchesItem takes the item and, for a changed occurrence of a series, the
 * exception as a second argument. The period tests set a fixed time zone first, because event
 * starts are judged as dates.
 */
#include "items/views/CViewFilter.h"

#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObjInstance.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// The field mask selects which parts of an item are searched; its bits mean different fields for
// different item classes.
CViewFilter TextFilter(const char16_t* text, int fields)
{
    CViewFilter filter;
    filter.m_enabled = 1;
    filter.m_criteria.m_searchText = text;
    filter.m_criteria.m_fieldMask = fields;
    return filter;
}

// The second date matters only for period 4; the other periods look at the first date alone.
CViewFilter PeriodFilter(int dateField, int period, const COleDateTime& first, const COleDateTime& second)
{
    CViewFilter filter;
    filter.m_enabled = 1;
    filter.m_criteria.m_dateField = dateField;
    filter.m_criteria.m_dateCondition = period;
    filter.m_criteria.m_rangeStart = first;
    filter.m_criteria.m_rangeEnd = second;
    return filter;
}

// The event lasts an hour, so one starting at 23:59:59 ends on the next day. The period cases
// still go by the start.
void SetEventStart(CEventObj& event, const COleDateTime& start)
{
    SetTimed(event, start, start + Hours(1), UtcZone());
}

} // namespace

// The text occurs in neither item, so they would fail if the filter looked at them. With m_enabled
// at 0 the criteria are not applied.
TEST(CViewFilter, DisabledPassesEveryKind)
{
    CViewFilter filter = TextFilter(u"nothing here", 7);
    filter.m_enabled = 0;
    CEventObj event;
    CEventObjInstance occurrence;
    EXPECT_TRUE(filter.MatchesItem(event, nullptr));
    EXPECT_TRUE(filter.MatchesItem(occurrence, nullptr));
}

TEST(CViewFilter, ContactCompanyOnlyWithItsBits)
{
    CContactObj contact;
    contact.SetFieldText(contactslot::kLastName, u"Okafor");
    contact.SetFieldText(contactslot::kCompany, u"Globex Corporation");
    // 0x3DF is the ten low bits without 0x20, so none of the others there reaches the company.
    // Besides 0x20, the bits 0x400 and 0x800 find it too.
    const struct { int bits; bool found; } cases[] = {
        {0x10, false}, {0x7, false}, {0x3DF, false}, {0x20, true}, {0x400, true}, {0x800, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFilter(u"globex", c.bits).MatchesItem(contact, nullptr) != FALSE, c.found) << c.bits;
}

TEST(CViewFilter, ContactFieldsByTheirGroups)
{
    CContactObj contact;
    contact.SetFieldText(contactslot::kFirstName, u"Amara");
    contact.SetFieldText(contactslot::kHobbies, u"Sailing");
    contact.GetPhones().Add(new CNamedTextField(1, u"+44 20 7946 0958"));
    contact.GetEmails().Add(new CNamedTextField(2, u"amara@example.org"));
    contact.GetWebAddresses().Add(new CNamedTextField(3, u"https://sail.example"));
    // Case is ignored and part of a value is enough, as "7946" inside the phone number shows. The
    // same text is tried with a neighbouring bit to prove the grouping: the phone answers to 0x40
    // but not 0x80, and hobbies to 0x200 but not 0x100.
    const struct { const char16_t* text; int bits; bool found; } cases[] = {
        {u"AMARA", 0x10, true},      {u"7946", 0x40, true},      {u"7946", 0x80, false},
        {u"example.org", 0x80, true}, {u"sailing", 0x200, true}, {u"sail.example", 0x200, true},
        {u"sailing", 0x100, false},   {u"sailing", 0x800, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFilter(c.text, c.bits).MatchesItem(contact, nullptr) != FALSE, c.found)
            << CStringA(c.text).GetString() << " " << c.bits;
}

TEST(CViewFilter, NoteByTitleAndText)
{
    CNoteObj empty;
    empty.SetName(u"Groceries");
    CNoteObj withText;
    withText.SetName(u"Plans");
    withText.SetNotesRtf("{\\rtf1\\ansi Buy a new kettle\\par}");
    // 0x5 joins 0x1 for the title and 0x4 for the text. "kettle" is found with 0x5 and missed with
    // 0x1 alone, so 0x4 is what brings in the text.
    EXPECT_TRUE(TextFilter(u"grocer", 0x5).MatchesItem(empty, nullptr));
    EXPECT_FALSE(TextFilter(u"kettle", 0x5).MatchesItem(empty, nullptr));
    EXPECT_TRUE(TextFilter(u"KETTLE", 0x5).MatchesItem(withText, nullptr));
    EXPECT_FALSE(TextFilter(u"kettle", 0x1).MatchesItem(withText, nullptr));
    EXPECT_TRUE(TextFilter(u"kettle", 0x800).MatchesItem(withText, nullptr));
}

TEST(CViewFilter, OccurrenceFoundByItsOwnSubject)
{
    ScopedZone zone("Etc/UTC");
    CEventObj series;
    series.SetName(u"Weekly review");
    SetEventStart(series, Date(2024, 3, 4, 9));
    SetDaily(series, Date(2024, 3, 4));
    // The daily series starts on 4 March, so this is its second occurrence. The series has no
    // exceptions yet, and TRUE makes it supply one for that date.
    CEventInstance* moved = series.GetException(Date(2024, 3, 5, 9), TRUE);
    ASSERT_NE(moved, nullptr);
    moved->SetName(TRUE, u"Budget talk");
    const CViewFilter bySeries = TextFilter(u"review", 1);
    const CViewFilter byOwn = TextFilter(u"budget", 1);
    // With an exception passed, its own subject replaces that of the series, so "review" no longer
    // matches. Without one, only the series subject counts.
    EXPECT_FALSE(bySeries.MatchesItem(series, moved));
    EXPECT_TRUE(byOwn.MatchesItem(series, moved));
    EXPECT_TRUE(bySeries.MatchesItem(series, nullptr));
    EXPECT_FALSE(byOwn.MatchesItem(series, nullptr));
}

TEST(CViewFilter, PeriodsOnTheStart)
{
    ScopedZone zone("Etc/UTC");
    const COleDateTime none;
    // Period 1 compares whole days: a first date at 15:00 still accepts 23:59:59 that day, but not
    // the following midnight. Period 2 accepts that day and later, and period 3 still accepts
    // 18:00 on it. Period 4 leaves out the day of its second date, so 1 to 5 March rejects 5 March
    // at 10:00. Equal dates are the exception and cover their one day. A reversed range accepts
    // neither end, and an unknown period accepts nothing.
    const struct { int period; COleDateTime first, second, start; bool passes; } cases[] = {
        {1, Date(2024, 3, 5, 15), none, Date(2024, 3, 5, 23, 59, 59), true},
        {1, Date(2024, 3, 5, 15), none, Date(2024, 3, 6), false},
        {1, Date(2024, 3, 5), none, Date(2024, 3, 4, 23, 59, 59), false},
        {2, Date(2024, 3, 5), none, Date(2030, 1, 1), true},
        {2, Date(2024, 3, 5), none, Date(2024, 3, 4, 12), false},
        {3, Date(2024, 3, 5), none, Date(2024, 3, 5, 18), true},
        {3, Date(2024, 3, 5), none, Date(2024, 3, 6), false},
        {4, Date(2024, 3, 1), Date(2024, 3, 5), Date(2024, 3, 4, 10), true},
        {4, Date(2024, 3, 1), Date(2024, 3, 5), Date(2024, 3, 5, 10), false},
        {4, Date(2024, 3, 5), Date(2024, 3, 5), Date(2024, 3, 5, 10), true},
        {4, Date(2024, 3, 6), Date(2024, 3, 5), Date(2024, 3, 5, 10), false},
        {4, Date(2024, 3, 6), Date(2024, 3, 5), Date(2024, 3, 6, 10), false},
        {9, Date(2024, 3, 5), none, Date(2024, 3, 5, 10), false},
    };
    for (const auto& c : cases) {
        CEventObj event;
        SetEventStart(event, c.start);
        EXPECT_EQ(PeriodFilter(3, c.period, c.first, c.second).MatchesItem(event, nullptr) != FALSE, c.passes)
            << c.period << " " << Text(c.start);
    }
}

TEST(CViewFilter, DueDateFailsAllButTasks)
{
    ScopedZone zone("Etc/UTC");
    // Period 2 from the year 2000 would accept all the dates set below, so the event and the note
    // fail for lack of a due date and not because of their dates.
    const CViewFilter filter = PeriodFilter(5, 2, Date(2000, 1, 1), COleDateTime());
    CEventObj event;
    SetEventStart(event, Date(2024, 3, 5, 9));
    CNoteObj note;
    note.SetNoteDate(Date(2024, 3, 5));
    CContactObj contact;
    CTaskObj task;
    task.SetDueDate(Date(2024, 3, 5));
    EXPECT_FALSE(filter.MatchesItem(event, nullptr));
    EXPECT_FALSE(filter.MatchesItem(note, nullptr));
    EXPECT_FALSE(filter.MatchesItem(contact, nullptr));
    EXPECT_TRUE(filter.MatchesItem(task, nullptr));
}

TEST(CViewFilter, CategoriesNeedOneInCommon)
{
    CViewFilter filter;
    filter.m_enabled = 1;
    CCategoryContainer wanted;
    wanted.Add(7);
    wanted.Add(9);
    filter.m_criteria.SetCategories(wanted);
    // The task has 3 and 9, the filter wants 7 or 9: sharing 9 is enough, and the extra 3 does no
    // harm.
    CTaskObj several;
    several.GetCategories().Add(3);
    several.GetCategories().Add(9);
    CTaskObj none;
    EXPECT_TRUE(filter.MatchesItem(several, nullptr));
    EXPECT_FALSE(filter.MatchesItem(none, nullptr));
}

TEST(CViewFilter, CopyKeepsBothRequests)
{
    CViewFilter filter = TextFilter(u"x", 0x20);
    // The two parameter sets get different texts, so an assignment that skipped one or mixed them
    // up would show.
    filter.m_request.m_searchText = u"request";
    CViewFilter copy;
    copy = filter;
    EXPECT_EQ(copy.m_enabled, 1);
    EXPECT_EQ(copy.m_criteria.m_fieldMask, 0x20);
    EXPECT_EQ(copy.m_request.m_searchText, CString(u"request"));
}
