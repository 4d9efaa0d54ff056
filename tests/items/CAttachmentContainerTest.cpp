/*
 * Pins how the attachment and linked-item lists rewrite their record states when an item is copied
 * or duplicated, and when a changed occurrence is folded into its series. The attachment cases
 * build a list from (uid, state) pairs, run one operation and read the pairs back, so order is
 * checked as well as content. The link cases fill their records by hand because the occurrence
 * flags take part in the result too.
 */
#include "items/CAttachmentContainer.h"
#include "items/CLinkedItemContainer.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace {

CAttachmentContainer Attachments(std::initializer_list<std::pair<int, int>> uidAndState)
{
    CAttachmentContainer list;
    for (auto [uid, state] : uidAndState) {
        CAttachmentInfo info;
        info.m_uid = uid;
        info.m_state = state;
        list.Add(info);
    }
    return list;
}

std::vector<std::pair<int, int>> Content(const CAttachmentContainer& list)
{
    std::vector<std::pair<int, int>> result;
    for (const CAttachmentInfo& info : list)
        result.emplace_back(info.m_uid, info.m_state);
    return result;
}

} // namespace

TEST(CAttachmentInfo, NewRecordHasStoredContentType)
{
    CAttachmentInfo info;
    EXPECT_EQ(info.m_uid, 0);
    EXPECT_EQ(info.m_type, 1);
    EXPECT_EQ(info.m_state, attachstate::kStored);
    EXPECT_TRUE(info.m_name.IsEmpty());
}

TEST(CAttachmentContainer, MarkForCopyAndForDuplicate)
{
    // State 0 becomes 1, state 5 is dropped, state 6 becomes 2, and the state 4 entry with uid 0
    // is left as it was.
    CAttachmentContainer copy = Attachments({{1, 0}, {2, 5}, {3, 6}, {0, 4}});
    copy.MarkForCopy();
    EXPECT_EQ(Content(copy), (std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {0, 4}}));

    // A duplicate treats the stored entry differently from a copy: state 0 becomes 3 here instead
    // of 1.
    CAttachmentContainer duplicate = Attachments({{1, 0}, {2, 5}, {0, 4}});
    duplicate.MarkForDuplicate();
    EXPECT_EQ(Content(duplicate), (std::vector<std::pair<int, int>>{{1, 3}, {0, 4}}));
}

TEST(CAttachmentContainer, MergeFromTakesAnOccurrencesChanges)
{
    // The series holds 1, 2, 17 and 17 again; the occurrence removes 2, hides 17, has its own stored 8 and new
    // entry, and a series entry 1 (flags 0) that it only shows.
    CAttachmentContainer series = Attachments({{1, 0}, {2, 0}, {17, 0}, {17, 0}});
    CAttachmentContainer occurrence = Attachments({{2, 5}, {17, 6}, {8, 0}, {0, 4}, {1, 0}});
    // Indexes 2 and 3 are uid 8 and the new entry. The flag marks them as the occurrence's own,
    // which separates them from entry 1 at index 4.
    for (int i : {2, 3})
        occurrence[i].m_occurrenceFlags = 1;
    // Entry 2 goes, the one hiding record for 17 takes out both 17s, and the two flagged entries
    // are appended with their flags back at 0.
    series.MergeFrom(occurrence);
    EXPECT_EQ(Content(series), (std::vector<std::pair<int, int>>{{1, 0}, {8, 0}, {0, 4}}))
        << "the occurrence's own stored attachment is kept, not only its new one";
    for (const CAttachmentInfo& info : series)
        EXPECT_EQ(info.m_occurrenceFlags, 0) << info.m_uid;
    EXPECT_EQ(series.GetActiveCount(), 3);
}

TEST(CLinkedItemContainer, MergeFromAndActiveCount)
{
    CLinkedItemContainer series;
    for (int uid : {10, 11}) {
        CLinkedItemInfo info;
        info.m_linkedUid = uid;
        series.Add(info);
    }
    CLinkedItemContainer occurrence;
    CLinkedItemInfo hidden;
    hidden.m_linkedUid = 11;
    hidden.m_state = linkstate::kHiddenInOccurrence;
    occurrence.Add(hidden);
    // The occurrence's own links (flags 1), new and stored, become the item's; a series link it shows does not
    // come twice.
    for (const auto [uid, state, flags] : {std::tuple{12, linkstate::kNew, 1}, std::tuple{13, linkstate::kStored, 1},
                                           std::tuple{10, linkstate::kStored, 0}}) {
        CLinkedItemInfo own;
        own.m_linkedUid = uid;
        own.m_state = state;
        own.m_flags = flags;
        occurrence.Add(own);
    }
    series.MergeFrom(occurrence);
    // The size is asserted first, since a shorter list would be indexed past its end below.
    ASSERT_EQ(series.GetSize(), 3);
    EXPECT_EQ(series[0].m_linkedUid, 10);
    EXPECT_EQ(series[1].m_linkedUid, 12);
    EXPECT_EQ(series[2].m_linkedUid, 13);
    EXPECT_EQ(series[2].m_flags, 0);
    // A removed link stays in the list but no longer counts: three records, two active.
    series[0].m_state = linkstate::kRemoved;
    EXPECT_EQ(series.GetActiveCount(), 2);
}

TEST(CLinkedItemContainer, MarkForCopyMakesStoredLinksInserts)
{
    // Each row: uid, state, flags before; the argument; what is left (uid, state, flags), in order.
    struct Link {
        int uid, state, flags;
        bool operator==(const Link&) const = default;
    };
    const std::vector<Link> before{{10, 0, 0}, {11, 2, 0}, {12, 3, 1}, {13, 0, 1}, {14, 1, 0}};
    const struct {
        int onlyOccurrenceLinks;
        std::vector<Link> after;
    } cases[] = {
        {0, {{10, 1, 0}, {12, 2, 0}, {13, 1, 1}, {14, 1, 0}}},
        {1, {{10, 0, 0}, {12, 2, 0}, {13, 1, 1}, {14, 1, 0}}},
    };
    for (const auto& test : cases) {
        CLinkedItemContainer links;
        for (const Link& link : before) {
            CLinkedItemInfo info;
            info.m_linkedUid = link.uid;
            info.m_state = link.state;
            info.m_flags = link.flags;
            links.Add(info);
        }
        // Argument 0 turns uid 10 from state 0 into 1. Argument 1 leaves it alone because its
        // flags are 0, while uid 13 with flags 1 becomes 1 in both runs. State 2 is dropped and
        // state 3 becomes 2 either way.
        links.MarkForCopy(test.onlyOccurrenceLinks);
        std::vector<Link> after;
        for (const CLinkedItemInfo& info : links)
            after.push_back({info.m_linkedUid, info.m_state, info.m_flags});
        EXPECT_EQ(after, test.after) << "only occurrence links " << test.onlyOccurrenceLinks;
    }
}
