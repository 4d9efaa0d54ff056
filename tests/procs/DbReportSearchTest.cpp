/*
 * Checks how ReadReportSearch turns a search filter and a SearchMaskKind into the values of a
 * report query: the field mask, the category text, and a date range held both in local time and in
 * UTC. The call has three outcomes, and the tests keep them apart: true when the values can be
 * used, false when the filter leaves nothing to run, and a thrown CDbStatus for a date condition
 * it does not know. A null filter belongs to the first group and gives mask 0 and a zero start
 * date.
 */
#include "core/dates/SupportTimeZone.h"
#include "db/CDbStatus.h"
#include "items/CSearchItemsParams.h"
#include "procs/DbReportSearch.h"
#include "support/CapturedAppLog.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

namespace {

CSearchItemsParams TextFilter(int mask)
{
    CSearchItemsParams filter;
    filter.m_fieldMask = mask;
    filter.m_searchText = u"fair";
    return filter;
}

// The status is thrown as a pointer, so the catcher has to delete it, and the code is read before
// that. A result of 0 means only that nothing was thrown; the bool that ReadReportSearch returns
// is dropped here.
HRESULT CodeOf(const CSearchItemsParams& filter, SearchMaskKind kind)
{
    DbReportSearch values;
    try {
        ReadReportSearch(&filter, kind, values);
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        delete status;
        return code;
    }
    return 0;
}

} // namespace

// Plain field bits are kept and the two shorthand bits are replaced, with the results joined: for
// Contacts, 0xC01 gives 0x3F0 | 0x3F4 | 0x1 = 0x3F5. For each kind in the table, 0x800 adds bit
// 0x4 to what 0x400 gives.
TEST(DbReportSearch, TheShorthandBitsStandForTheFieldsOfTheKind)
{
    const struct {
        SearchMaskKind kind;
        int mask;
        int expanded;
    } cases[] = {
        {SearchMaskKind::EventsTasks, 0x400, 0x3}, {SearchMaskKind::EventsTasks, 0x800, 0x7},
        {SearchMaskKind::Notes, 0x400, 0x1},       {SearchMaskKind::Notes, 0x800, 0x5},
        {SearchMaskKind::DeletedItems, 0x400, 0x3F3}, {SearchMaskKind::DeletedItems, 0x800, 0x3F7},
        {SearchMaskKind::Contacts, 0x400, 0x3F0},  {SearchMaskKind::Contacts, 0x800, 0x3F4},
        {SearchMaskKind::Contacts, 0xC01, 0x3F5},  {SearchMaskKind::EventsTasks, 0x2, 0x2},
    };
    for (const auto& c : cases) {
        const CSearchItemsParams filter = TextFilter(c.mask);
        DbReportSearch values;
        ASSERT_TRUE(ReadReportSearch(&filter, c.kind, values)) << c.mask;
        EXPECT_EQ(values.mask, c.expanded) << std::hex << c.mask;
    }
}

TEST(DbReportSearch, AFilterWithoutUsableCriterionAsksForNothing)
{
    DbReportSearch values;
    EXPECT_TRUE(ReadReportSearch(nullptr, SearchMaskKind::EventsTasks, values));
    EXPECT_EQ(values.mask, 0);
    EXPECT_EQ(values.startUtc, COleDateTime(0.0));

    // Text and mask need each other: a text with no field to look in is refused, and so is a mask
    // with no text.
    CSearchItemsParams textWithoutMask = TextFilter(0);
    EXPECT_FALSE(ReadReportSearch(&textWithoutMask, SearchMaskKind::EventsTasks, values));
    CSearchItemsParams maskWithoutText = TextFilter(0x400);
    maskWithoutText.m_searchText.Empty();
    EXPECT_FALSE(ReadReportSearch(&maskWithoutText, SearchMaskKind::Contacts, values));

    // A category text alone is a criterion, except for the deleted items, which have no category part.
    CSearchItemsParams categories = textWithoutMask;
    // The copy still carries the text with mask 0 that was refused above, so the category text is
    // what turns the answer to true.
    categories.m_categoryIdText = u"7001,";
    EXPECT_TRUE(ReadReportSearch(&categories, SearchMaskKind::Contacts, values));
    EXPECT_EQ(values.categories, CString(u"7001,"));
    EXPECT_FALSE(ReadReportSearch(&categories, SearchMaskKind::DeletedItems, values));
}

TEST(DbReportSearch, TheConditionMakesTheRangeInLocalTimeAndInUtc)
{
    // The zone is fixed so that the expected one-hour shift does not depend on the machine running
    // the test.
    eventtest::ScopedZone zone("Europe/Berlin");
    CSearchItemsParams filter;
    filter.m_fieldMask = 0;
    filter.m_dateField = 1;
    filter.m_rangeStart = COleDateTime(2026, 1, 3, 15, 20, 0);
    filter.m_rangeEnd = COleDateTime(2026, 1, 5, 9, 0, 0);
    const COleDateTime open1601(1601, 1, 1, 0, 0, 0);
    const COleDateTime open4001(4001, 1, 1, 0, 0, 0);
    // Conditions 1 to 3 use only the start day: that day alone, from it on, and up to its end.
    // Condition 4 runs to 00:00 of the second day, without adding a day. The times 15:20 and 9:00
    // are cut off throughout.
    const struct {
        int condition;
        COleDateTime start;
        COleDateTime end;
        bool startConverted;
        bool endConverted;
    } cases[] = {
        {1, COleDateTime(2026, 1, 3, 0, 0, 0), COleDateTime(2026, 1, 4, 0, 0, 0), true, true},
        {2, COleDateTime(2026, 1, 3, 0, 0, 0), open4001, true, false},
        {3, open1601, COleDateTime(2026, 1, 4, 0, 0, 0), false, true},
        {4, COleDateTime(2026, 1, 3, 0, 0, 0), COleDateTime(2026, 1, 5, 0, 0, 0), true, true},
    };
    for (const auto& c : cases) {
        filter.m_dateCondition = c.condition;
        DbReportSearch values;
        ASSERT_TRUE(ReadReportSearch(&filter, SearchMaskKind::EventsTasks, values)) << c.condition;
        EXPECT_EQ(values.startLocal, c.start) << c.condition;
        EXPECT_EQ(values.endLocal, c.end) << c.condition;
        // Berlin is one hour east of UTC in January; the open ends are not moved.
        EXPECT_EQ(values.startUtc, c.startConverted ? c.start - COleDateTimeSpan(0, 1, 0, 0) : c.start) << c.condition;
        EXPECT_EQ(values.endUtc, c.endConverted ? c.end - COleDateTimeSpan(0, 1, 0, 0) : c.end) << c.condition;
    }

    // Both days the same: that day, 00:00 to the next 00:00.
    filter.m_dateCondition = 4;
    // 15:20 and 23:00 both cut down to 00:00 of 3 January, which would leave an empty range, so
    // the end moves on by one day.
    filter.m_rangeEnd = COleDateTime(2026, 1, 3, 23, 0, 0);
    DbReportSearch values;
    ASSERT_TRUE(ReadReportSearch(&filter, SearchMaskKind::EventsTasks, values));
    EXPECT_EQ(values.startLocal, COleDateTime(2026, 1, 3, 0, 0, 0));
    EXPECT_EQ(values.endLocal, COleDateTime(2026, 1, 4, 0, 0, 0));
    // The first day after the second: nothing to run.
    filter.m_rangeEnd = COleDateTime(2026, 1, 2, 12, 0, 0);
    EXPECT_FALSE(ReadReportSearch(&filter, SearchMaskKind::EventsTasks, values));
}

TEST(DbReportSearch, AnUnknownConditionIsInvalidData)
{
    testsupport::CapturedAppLog log;
    // The values lie just outside the conditions 1 to 4 tested above and below zero; both must
    // raise an error and not be read as an open range.
    for (int condition : {5, -1}) {
        CSearchItemsParams filter;
        filter.m_dateField = 1;
        filter.m_dateCondition = condition;
        filter.m_rangeStart = COleDateTime(2026, 1, 3, 0, 0, 0);
        EXPECT_EQ(CodeOf(filter, SearchMaskKind::Contacts), HRESULT(0x80040552)) << condition;
    }
}
