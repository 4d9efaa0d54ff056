// The order of the agenda pad's rows: by day, the day row first, then by start, subject and item id;
// rows alike compare equal both ways, so a sort keeps them as they came.
#include "items/views/CGroupVisualItem.h"
#include "ui/calendar/CAgendaPadTable.h"

#include <gtest/gtest.h>

namespace {

CCalendarVisualItem Item(int day, int uid, int hour, const char16_t* subject)
{
    CCalendarVisualItem item;
    item.m_spareIndex = day;
    item.m_uid = uid;
    item.m_begin = COleDateTime(2027, 2, 10 + day, hour, 0, 0);
    item.m_caption = subject;
    return item;
}

TEST(AgendaPadOrderTest, RowsCompareByDayStartSubjectAndIdAndAlikeRowsAreEqual)
{
    CGroupVisualItem tomorrow;
    tomorrow.m_spareIndex = 1;
    tomorrow.m_uid = ~1;
    struct Case {
        CCalendarVisualItem left, right;
        int expected;
    } cases[] = {
        {Item(0, 5, 9, u"A"), Item(1, 1, 8, u"A"), -1},   // the earlier day first
        {Item(1, 5, 9, u"A"), Item(1, 1, 10, u"A"), -1},  // then the earlier start
        {Item(1, 5, 9, u"alpha"), Item(1, 1, 9, u"Beta"), -1}, // then the subject, case aside
        {Item(1, 1, 9, u"Same"), Item(1, 5, 9, u"same"), -1},  // then the item id
        {Item(1, 5, 9, u"Same"), Item(1, 5, 9, u"Same"), 0},   // rows alike
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CAgendaPadTable::CompareRows(c.left, c.right), c.expected);
        EXPECT_EQ(CAgendaPadTable::CompareRows(c.right, c.left), -c.expected) << "the order is the same both ways";
    }
    const CCalendarVisualItem early = Item(1, 1, 0, u"Early");
    EXPECT_LT(CAgendaPadTable::CompareRows(tomorrow, early), 0) << "the day row heads its day";
    EXPECT_GT(CAgendaPadTable::CompareRows(early, tomorrow), 0);
}

} // namespace
