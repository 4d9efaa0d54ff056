/*
 * Checks the list that remembers which opened attachment copy belongs to which item and
 * occurrence. Records come from one helper and go in through AddOrUpdate, and the attachment uids
 * that survive an update or a delete are read back in list order.
 */
#include "items/CAttachmentOpenFiles.h"

#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Date;

namespace {

// A date value of 0, the default argument, stands for a series attachment: the instance date then
// gets null status and the occurrence flag is left alone. An occurrence dated exactly 0 therefore
// cannot be built with this helper.
CAttachmentInfoOpenFile Copy(int attachmentUid, int itemUid, const COleDateTime& occurrence = COleDateTime())
{
    CAttachmentInfoOpenFile record;
    record.m_uid = attachmentUid;
    record.m_itemUid = itemUid;
    record.m_path.Format(u"/tmp/copy-%d.txt", attachmentUid);
    if (occurrence.m_dt != 0) {
        record.m_occurrenceFlags = 1;
        record.m_instanceDate = occurrence;
    } else {
        record.m_instanceDate.SetStatus(COleDateTime::null);
    }
    return record;
}

std::vector<int> AttachmentIds(const CAttachmentOpenFiles& files)
{
    std::vector<int> ids;
    for (int i = 0; i < files.GetCount(); ++i)
        ids.push_back(files.GetAt(i).m_uid);
    return ids;
}

TEST(CAttachmentOpenFiles, OpeningTheSameAttachmentAgainUpdatesItsRecord)
{
    CAttachmentOpenFiles files;
    files.AddOrUpdate(Copy(7, 1));
    CAttachmentInfoOpenFile again = Copy(7, 1);
    again.m_path = u"/tmp/second.txt";
    files.AddOrUpdate(again);
    files.AddOrUpdate(Copy(8, 1));
    // Uid 7 keeps its first place with the new path, so the second call changed the record instead
    // of appending one.
    EXPECT_EQ(AttachmentIds(files), (std::vector<int>{7, 8}));
    ASSERT_NE(files.FindByAttachmentId(7), nullptr);
    EXPECT_EQ(files.FindByAttachmentId(7)->m_path, CString(u"/tmp/second.txt"));
    EXPECT_EQ(files.FindByAttachmentId(9), nullptr);
    files.Clear();
    EXPECT_EQ(files.GetCount(), 0);
}

// Which copies a delete of item 1 drops: series attachments (no date) and occurrence attachments of
// 3, 4 (and a hair before 4) and 5 March; item 2's copy always stays.
TEST(CAttachmentOpenFiles, ADeleteDropsTheCopiesOfWhatItDeleted)
{
    const COleDateTime day4 = Date(2025, 3, 4, 9);
    struct Case {
        const char* name;
        bool itemDeleted;
        BOOL one;
        BOOL following;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"the whole item deleted", true, FALSE, FALSE, {20}},
        {"one occurrence", false, TRUE, FALSE, {10, 13, 16, 20}},
        {"this and the following occurrences", false, FALSE, TRUE, {10, 13, 20}},
        {"the series changed, no occurrence named", false, FALSE, FALSE, {10, 13, 14, 15, 16, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAttachmentOpenFiles files;
        files.AddOrUpdate(Copy(10, 1));
        files.AddOrUpdate(Copy(13, 1, Date(2025, 3, 3, 9)));
        files.AddOrUpdate(Copy(14, 1, day4));
        // 0.4 / 86400 of a day is 0.4 seconds. The copy has to be treated as the 4 March one:
        // deleting that occurrence drops 14 and 15 together, where an exact comparison of dates
        // would leave 15 behind.
        files.AddOrUpdate(Copy(15, 1, COleDateTime(day4.m_dt - 0.4 / 86400))); // within half a second
        files.AddOrUpdate(Copy(16, 1, Date(2025, 3, 5, 9)));
        // This copy has the date of the deleted occurrence but another item, so a match on the
        // date alone would lose it.
        files.AddOrUpdate(Copy(20, 2, day4));
        CEventObj event;
        event.SetUid(1);
        if (c.itemDeleted)
            event.SetStateFlags(itemstate::kDeleted);
        files.RemoveItemFiles(event, day4, c.one, c.following);
        EXPECT_EQ(AttachmentIds(files), c.kept);
    }
}

TEST(CAttachmentOpenFiles, OnlyADeletedItemLosesItsCopies)
{
    CAttachmentOpenFiles files;
    files.AddOrUpdate(Copy(10, 1));
    files.AddOrUpdate(Copy(11, 2));
    // Without the deleted flag in the passed state the call does nothing, even though the item uid
    // matches.
    files.RemoveDeletedItemFiles(1, 0);
    EXPECT_EQ(files.GetCount(), 2);
    files.RemoveDeletedItemFiles(1, itemstate::kDeleted);
    EXPECT_EQ(AttachmentIds(files), std::vector<int>{11});
}

} // namespace
