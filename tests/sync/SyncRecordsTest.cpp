// The session record and the defaults of a storage side.
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageBase.h"

#include <gtest/gtest.h>

TEST(SyncRecords, ANewRecordKnowsNothingYet)
{
    CSyncObj record;
    // The sequence starts at -1 and not at 0, so a new record differs from one whose sequence was
    // set to 0.
    EXPECT_EQ(record.sequence, -1);
    EXPECT_EQ(record.GetKind(), 0);
    EXPECT_TRUE(record.IsIdEmpty());
    // No item is attached yet, so the getter has to answer null for either number instead of
    // reaching into an item.
    EXPECT_EQ(record.GetItemField(101), nullptr);
    EXPECT_EQ(record.GetItemField(1), nullptr);

    record.SetIdText(u"remote-1");
    EXPECT_FALSE(record.IsIdEmpty());
    std::u16string id;
    record.GetIdText(id);
    EXPECT_EQ(id, u"remote-1");
    // A null text is a valid argument: it clears the id and brings the record back to its initial
    // state.
    record.SetIdText(nullptr);
    EXPECT_TRUE(record.IsIdEmpty());
}

TEST(SyncRecords, ResettingTheActionsKeepsTheStoredData)
{
    CSyncObj record(3, 42, u"remote-2", nullptr);
    record.localState = syncstate::kChanged;
    record.localAction = syncstate::kUpdate;
    record.remoteState = syncstate::kUnchanged;
    record.remoteAction = syncstate::kDelete;
    record.syncDataAction = syncstate::kAdd;
    // A value other than 0, so that a reset reaching beyond the states and actions would show in
    // the last check.
    record.notesChecksum = 7;
    record.ResetActions();
    EXPECT_EQ(record.GetLocalState(), 0);
    EXPECT_EQ(record.GetLocalAction(), 0);
    EXPECT_EQ(record.remoteState, 0);
    EXPECT_EQ(record.remoteAction, 0);
    EXPECT_EQ(record.syncDataAction, 0);
    EXPECT_EQ(record.localUid, 42);
    EXPECT_EQ(record.notesChecksum, 7);
}

TEST(SyncRecords, ASideWithoutItsOwnOperationsSaysSo)
{
    CSyncStorageBase side(syncside::kProviderGoogle, syncside::kRemote);
    // Preset to 1 because the base class returns its code without writing the result; a stray 0
    // would be noticed.
    int changed = 1;
    EXPECT_EQ(side.CheckForChanges(3, changed), HRESULT(0x80040554));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(side.UpdateSyncInfo(0), HRESULT(0x80040554));
    // Unlike the two operations above, preparing succeeds by default, so a side with nothing to
    // prepare needs no override.
    EXPECT_EQ(side.PrepareSession(), 0);
    EXPECT_EQ(side.GetDbManager(), nullptr);
    FILETIME mark{1, 2};
    side.SetSyncTime(mark);
    EXPECT_EQ(side.GetSyncTime().dwHighDateTime, 2u);
}
