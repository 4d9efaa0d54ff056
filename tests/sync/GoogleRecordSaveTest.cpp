/*
 * Runs the record-by-record save of the Google Tasks and Contacts storages against a fake server
 * and checks what becomes of the pending records. Each test builds a Session, queues records with
 * a remote action in the host, and calls ApplyChanges with the object type, 6 for tasks and 4 for
 * contacts. The outcome is read from the record's id and flags, the storage's saveCounters, the
 * log and the requests the server received. Error replies are queued on the server before the save
 * and meet its requests in the order they were pushed.
 */
#include "core/log/ResultCodesSync.h"
#include "items/CContactObj.h"
#include "items/CTaskObj.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleContacts.h"
#include "sync/CSyncStorageGoogleTasks.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/FakePeopleV1.h"
#include "support/online/FakeTasksV1.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/GoogleSyncTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::FakeGoogleServer;

namespace {

constexpr char kListId[] = "list1";

// Both Google storages that save record by record, on one fake server with the People and Tasks APIs.
struct Session {
    // Members are built in this order and destroyed in reverse. The server must come before the
    // endpoints and API fakes that hold on to it, and the service before the storages that get its
    // address.
    testsupport::TempHome home;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    testsupport::FakeTasksV1 tasks{server};
    testsupport::FakePeopleV1 people{server};
    synctest::TestGoogleService service;
    synctest::TestSessionHost host;
    CSyncStorageGoogleTasks taskStorage{2, CGoogleAccountInfo(), &service, nullptr};
    CSyncStorageGoogleContacts contactStorage{2, CGoogleAccountInfo(), &service, nullptr};

    // Failures here are reported with EXPECT because gtest's ASSERT macros cannot be used in a
    // constructor, so the test body still runs after one.
    Session()
    {
        tasks.AddList(kListId, "Errands");
        taskStorage.host = &host;
        taskStorage.collectionId = CString(kListId);
        contactStorage.host = &host;
        EXPECT_EQ(taskStorage.LoadSettings(), 0);
        EXPECT_EQ(contactStorage.LoadSettings(), 0);
    }
    // An empty id stands for a task that Google does not have yet. The record number is the count
    // of queued records plus one, so the first record gets 1 and the second 2.
    CSyncObj* Task(BYTE action, const std::string& id = std::string())
    {
        auto* task = new CTaskObj;
        task->SetName(CString(u"Task"));
        return Add(new CSyncObj(6, int(host.records.size()) + 1, CString(id.c_str()), task), action);
    }
    CSyncObj* Contact(BYTE action, const std::string& id = std::string())
    {
        return Add(new CSyncObj(4, int(host.records.size()) + 1, CString(id.c_str()), new CContactObj), action);
    }
    // The host deletes its records in its destructor, so a test may use the returned pointer while
    // the Session lives but must not delete it.
    CSyncObj* Add(CSyncObj* record, BYTE action)
    {
        record->remoteAction = action;
        host.records.push_back(record);
        return record;
    }
    // Requests answered with an error count too: an insert refused with 403 is still one POST.
    size_t Writes(const char* method) const
    {
        size_t count = 0;
        for (const auto& request : server.Requests())
            count += request.method == method;
        return count;
    }
};

} // namespace

TEST(GoogleRecordSave, NothingPendingLogsTheFrameAndSucceeds)
{
    Session session;
    session.Task(syncstate::kNone, "a");
    testsupport::CapturedAppLog log;
    ASSERT_EQ(session.taskStorage.ApplyChanges(6), 0);
    EXPECT_TRUE(log.Contains("Updating Google Tasks..."));
    EXPECT_TRUE(log.Contains("standard"));
    EXPECT_TRUE(log.Contains("0 entries processed"));
    // The count covers the whole Session, so it also shows that LoadSettings in the constructor
    // sends nothing.
    EXPECT_EQ(session.server.RequestCount(), 0u);
}

// Three additions are queued: the first is stored, the second gets the 403 and the third is not
// tried. That gives one added, one failed and two POSTs.
TEST(GoogleRecordSave, AFailedAdditionStopsThePassBeforeTheNextRecord)
{
    Session session;
    CSyncObj* first = session.Task(syncstate::kAdd);
    CSyncObj* second = session.Task(syncstate::kAdd);
    CSyncObj* third = session.Task(syncstate::kAdd);
    FakeGoogleServer::Fault pass;  // the first insert goes through unchanged
    session.server.PushFault(pass);
    // Queued behind the empty fault, which uses up the first request, so this error meets the
    // second insert.
    session.server.PushGoogleError(403, "forbidden", "Forbidden");
    EXPECT_EQ(session.taskStorage.ApplyChanges(6), QRVN_E_GOOGLE_FORBIDDEN);
    EXPECT_FALSE(first->id.IsEmpty());
    EXPECT_EQ(first->syncDataAction, syncstate::kAdd);
    // The save reports per record in recordFlags[1], while recordFlags[0] carries instructions to
    // it, as the tests below set them.
    EXPECT_TRUE(first->recordFlags[1] & googlesave::kDoneOnGoogle);
    EXPECT_TRUE(second->recordFlags[1] & googlesync::kRequestFailed);
    EXPECT_TRUE(third->id.IsEmpty());
    EXPECT_EQ(session.Writes("POST"), 2u);
    EXPECT_EQ(session.taskStorage.saveCounters.added, 1);
    EXPECT_EQ(session.taskStorage.saveCounters.failed, 1);
}

// The id "missing" was not inserted on the fake server, so the update finds no task. The save
// turns the record into a local deletion, counts it as skipped rather than failed, and still
// updates the next record.
TEST(GoogleRecordSave, AnUpdateOfAGoneItemDeletesItLocallyAndGoesOn)
{
    Session session;
    const std::string kept = session.tasks.Insert(kListId, "{\"title\":\"Kept\"}");
    CSyncObj* gone = session.Task(syncstate::kUpdate, "missing");
    CSyncObj* next = session.Task(syncstate::kUpdate, kept);
    ASSERT_EQ(session.taskStorage.ApplyChanges(6), 0);
    EXPECT_EQ(gone->localAction, syncstate::kDelete);
    EXPECT_EQ(gone->remoteState, syncstate::kDeleted);
    EXPECT_EQ(gone->syncDataAction, syncstate::kDelete);
    EXPECT_FALSE(gone->recordFlags[1] & googlesync::kRequestFailed);
    EXPECT_EQ(next->syncDataAction, syncstate::kUpdate);
    EXPECT_EQ(session.taskStorage.saveCounters.skipped, 1);
    EXPECT_EQ(session.taskStorage.saveCounters.updated, 1);
}

TEST(GoogleRecordSave, AReCreationDeletesOnGoogleAndAddsAnewInTheSecondPass)
{
    Session session;
    const std::string old = session.tasks.Insert(kListId, "{\"title\":\"Old\"}");
    CSyncObj* record = session.Task(syncstate::kUpdate, old);
    // The record asks for an update, but these two bits together make the save remove the old task
    // and insert a new one within the same ApplyChanges call.
    record->recordFlags[0] = googlesave::kSecondPass | googlesave::kRecreate;
    ASSERT_EQ(session.taskStorage.ApplyChanges(6), 0);
    EXPECT_FALSE(record->id.IsEmpty());
    EXPECT_NE(record->id, CString(old.c_str()));
    // Comparing the whole id list proves both halves at once: the old task is gone and exactly one
    // new task exists, under the id now in the record.
    EXPECT_EQ(session.tasks.TaskIds(kListId), std::vector<std::string>{std::string(record->id.Std().begin(),
                                                                                    record->id.Std().end())});
    EXPECT_EQ(session.taskStorage.saveCounters.added, 1);
}

TEST(GoogleRecordSave, AnInvalidResourceIdIsToleratedForTasksAndFatalForContacts)
{
    {
        Session session;
        CSyncObj* record = session.Task(syncstate::kUpdate, "stale");
        record->recordFlags[0] = googlesave::kSecondPass | googlesave::kRecreate;
        // This reply meets the first request of the save, the one for the old id. For tasks it
        // counts as skipped and the insert still follows, hence one skipped and one added.
        session.server.PushGoogleError(400, "invalid", "Invalid resource id value.");
        ASSERT_EQ(session.taskStorage.ApplyChanges(6), 0);
        EXPECT_EQ(session.taskStorage.saveCounters.skipped, 1);
        EXPECT_EQ(session.taskStorage.saveCounters.added, 1);
    }
    {
        Session session;
        CSyncObj* record = session.Contact(syncstate::kUpdate, "people/c77");
        record->recordFlags[0] = googlesave::kSecondPass | googlesave::kRecreate;
        session.server.PushGoogleError(400, "invalid", "Invalid resource id value.");
        // The same reply ends a contact save with an error before the insert, so no POST goes out
        // and the old contact is not doubled.
        EXPECT_EQ(session.contactStorage.ApplyChanges(4), QRVN_E_GOOGLE_INVALID_RESOURCE_ID);
        EXPECT_EQ(session.contactStorage.saveCounters.failed, 1);
        EXPECT_EQ(session.Writes("POST"), 0u);
    }
}

TEST(GoogleRecordSave, ARestrictedSaveTouchesOnlySelectedRecordsAndLogsNoFrame)
{
    Session session;
    CSyncObj* selected = session.Task(syncstate::kAdd);
    // This bit in recordFlags[0] marks the record as selected. The other record has the same
    // pending addition but lacks the bit, so a restricted save leaves it without an id.
    selected->recordFlags[0] = 0x200000;
    CSyncObj* left = session.Task(syncstate::kAdd);
    session.taskStorage.restrictedSave = 1;
    testsupport::CapturedAppLog log;
    ASSERT_EQ(session.taskStorage.ApplyChanges(6), 0);
    EXPECT_FALSE(selected->id.IsEmpty());
    EXPECT_TRUE(left->id.IsEmpty());
    EXPECT_FALSE(log.Contains("Updating Google Tasks..."));
    EXPECT_FALSE(log.Contains("entries processed"));
}
