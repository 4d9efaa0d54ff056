// The one rule of the commands on selected rows and of the export's selection: once a row's item was
// taken along, the later rows that show the same item (a series' occurrences, a multi-day event's days)
// are dealt with; the earlier rows and other items' rows are left as they are.
#include "items/views/CBaseVisualItem.h"
#include "items/views/ItemOperationRows.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ItemOperationRows, LaterRowsOfTheSameItemAreMarkedOnce)
{
    const struct {
        int position;
        int uid;
        int marked;
        std::vector<bool> marks; // per row after the call
    } cases[] = {
        // Rows show the items 7, 9, 7, 7, 11, 9.
        {0, 7, 2, {false, false, true, true, false, false}},
        {2, 7, 1, {false, false, false, true, false, false}},
        {1, 9, 1, {false, false, false, false, false, true}},
        {4, 11, 0, {false, false, false, false, false, false}},
        {5, 9, 0, {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        std::vector<CBaseVisualItem> owned(6);
        const int uids[] = {7, 9, 7, 7, 11, 9};
        std::vector<CBaseVisualItem*> rows;
        for (size_t i = 0; i < owned.size(); ++i) {
            owned[i].m_uid = uids[i];
            owned[i].m_state = visualstate::kSelected;
            rows.push_back(&owned[i]);
        }
        EXPECT_EQ(MarkLaterRowsOfItem(rows, c.position, c.uid), c.marked) << c.position;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->HasState(visualstate::kNotPlaced), c.marks[i]) << c.position << " row " << i;
            EXPECT_TRUE(rows[i]->HasState(visualstate::kSelected)) << "the mark adds to the row's state";
        }
        // Marking again finds the same rows and changes nothing more.
        EXPECT_EQ(MarkLaterRowsOfItem(rows, c.position, c.uid), c.marked);
    }
}
