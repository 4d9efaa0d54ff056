/*
 * Tests the step by which a pass over a view decides whether an item is shown. A pass object joins
 * an item with an optional view filter and an optional date range, and remembers how far it has
 * come, so MatchesFilter is called repeatedly until it says no. A recurring event answers once per
 * occurrence, other shown kinds at most once. MatchesPeriodFilter is a separate question to which
 * only tasks say yes here.
 */
#include "items/views/ItemFilterPass.h"

#include "items/CContactObj.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObjInstance.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/IViewFilter.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "support/items/TestItems.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace eventtest;
using testsupport::NullDate;

namespace {

// A view filter that counts how often it is asked.
class CountingFilter : public IViewFilter {
public:
    explicit CountingFilter(bool answer) : m_answer(answer) {}
    BOOL MatchesItem(const CBaseObj&, const CEventInstance*) const override
    {
        ++calls;
        return m_answer;
    }
    // Mutable because MatchesItem is const but has to count its calls.
    mutable int calls = 0;

private:
    bool m_answer;
};

// The answers of one pass over the item in [from, to), up to the limit.
int CountAnswers(CBaseObj& item, const COleDateTime& from, const COleDateTime& to, int limit = 10)
{
    CEnumVInstancesInfo pass(nullptr, &item);
    EXPECT_TRUE(pass.SetRange(TRUE, from, to));
    int answers = 0;
    // The limit is checked first, so a pass that never stops answering ends after limit calls
    // instead of hanging the test.
    while (answers < limit && MatchesFilter(item, pass))
        ++answers;
    return answers;
}

} // namespace

// The range is [1 March, 4 March), so the daily series at 9:00 answers for 1, 2 and 3 March. The
// single occurrence lies on 2 March, and the contact answers although it has no date.
TEST(ItemFilterPass, EveryKindTakesItsOwnStep)
{
    ScopedZone zone("Etc/UTC");
    ScopedClock now(2024, 3, 1); // the task is not overdue
    CEventObj series;
    SetTimed(series, Date(2024, 3, 1, 9), Date(2024, 3, 1, 10), UtcZone());
    SetDaily(series, Date(2024, 3, 1));
    CEventObjInstance occurrence;
    occurrence.InitFromSeries(series, Date(2024, 3, 2, 9));
    CTaskObj task;
    task.SetDueDate(Date(2024, 3, 2));
    CNoteObj note;
    note.SetNoteDate(Date(2024, 3, 2));
    CContactObj contact;
    itemtest::TestItem other(9);
    const struct {
        CBaseObj* item;
        int answers;
    } cases[] = {
        {&series, 3}, // one per occurrence in the three days
        {&occurrence, 1},
        {&task, 1},
        {&note, 1},
        {&contact, 1},
        {&other, 0},  // a kind no view shows
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountAnswers(*c.item, Date(2024, 3, 1), Date(2024, 3, 4)), c.answers) << c.item->GetKind();
}

TEST(ItemFilterPass, OnlyTasksHaveAPeriodTest)
{
    CTaskObj task;
    task.SetDueDate(Date(2024, 3, 2));
    CEventObj event;
    CNoteObj note;
    note.SetNoteDate(Date(2024, 3, 2));
    CContactObj contact;
    // The list type is written out because the pointers have different types and braces alone
    // would not deduce a common one.
    for (CBaseObj* item : std::initializer_list<CBaseObj*>{&task, &event, &note, &contact}) {
        CEnumVInstancesInfo pass(nullptr, item);
        pass.SetRange(TRUE, Date(2024, 3, 1), Date(2024, 3, 4));
        // The note lies inside the range too, so the FALSE comes from its kind, not its date.
        EXPECT_EQ(MatchesPeriodFilter(*item, pass), item == &task ? TRUE : FALSE) << item->GetKind();
    }
}

// The second call must return FALSE without asking the filter again, hence the single counted
// call. The pass has no range, so the undated note is accepted.
TEST(NoteFilterPass, FilterAnswersOncePerPassAndAsksTheViewOnce)
{
    CNoteObj note;
    CountingFilter filter(true);
    CEnumVInstancesInfo pass(&filter, &note);
    EXPECT_TRUE(MatchesFilter(note, pass));
    EXPECT_FALSE(MatchesFilter(note, pass));
    EXPECT_EQ(filter.calls, 1);

    CountingFilter refusing(false);
    CEnumVInstancesInfo refused(&refusing, &note);
    EXPECT_FALSE(MatchesFilter(note, refused));
    EXPECT_FALSE(MatchesPeriodFilter(note, refused));
}

// Both ends count for a note: 1 March and 31 March match. A range must also have some width, and
// 1e-6 of a day is only about 0.09 seconds, so it is treated as empty.
TEST(NoteFilterPass, DateRangeOfTheFilterPass)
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
        EXPECT_EQ(MatchesFilter(note, pass), c.matches ? TRUE : FALSE) << c.noteDate.m_dt;
    }
}

// Without a filter the contact passes once even though a range is set. With a refusing one, the
// first call already fails and the search result stays 0.
TEST(ContactFilterPass, FilterAnswersOncePerPass)
{
    class Refusing : public IViewFilter {
    public:
        BOOL MatchesItem(const CBaseObj&, const CEventInstance*) const override { return FALSE; }
    } refusing;
    CContactObj contact;
    CEnumVInstancesInfo pass(nullptr, &contact);
    pass.SetRange(TRUE, COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 2, 0, 0, 0));
    EXPECT_TRUE(MatchesFilter(contact, pass)); // contacts have no date to test
    EXPECT_FALSE(MatchesFilter(contact, pass));
    CEnumVInstancesInfo refused(&refusing, &contact);
    EXPECT_FALSE(MatchesFilter(contact, refused));
    EXPECT_EQ(refused.m_searchResult, 0);
}
