// The session engine's own rules, without a session: the record dumps of the sync log, the lookups by
// remote id, the local classification, the decision of a pair changed on both sides, the kept error,
// and the Google manager's choice of a full load and its zone text.
#include "sync/SyncEngineSupport.h"

#include "core/dates/FileTimes.h"
#include "items/CEventObj.h"
#include "sync/CSyncManGoogle.h"
#include "sync/CSyncObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using synctest::EngineLog;

// A manager whose sides are never asked: only its own rules run.
std::unique_ptr<synctest::TestEventsManager> BareManager()
{
    auto* database = new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, nullptr, nullptr);
    auto* google = new synctest::InMemoryGoogleSide();
    return std::make_unique<synctest::TestEventsManager>(database, google);
}

// The modification time is a parameter because classification and conflict decision both go by it;
// tests that do not care about it pass a zero time.
CEventObj* NewEvent(const char16_t* name, const FILETIME& modified)
{
    auto* event = new CEventObj();
    event->SetName(name);
    event->SetModified(modified);
    return event;
}

size_t LineCount(const std::vector<std::string>& lines) { return lines.size(); }

} // namespace

// With 0x4000 the actions 0 and 4 stay silent while 1 and 12 are logged. Level 2 or detail 0x1
// brings out even action 4. A logged record takes two lines, the operation and the dump.
TEST(SyncRecordDump, TheFilterKeepsQuietRecordsOutOfTheLog)
{
    const struct {
        int logDetail;
        int level;
        BYTE action;
        size_t lines;
    } cases[] = {
        {0, 0, 12, 0},      {0, 0, 4, 0},       {0x4000, 0, 4, 0}, {0x4000, 0, 0, 0},
        {0x4000, 0, 12, 2}, {0x4000, 0, 1, 2},  {0, 2, 4, 2},      {0x1, 0, 4, 2},
    };
    for (const auto& c : cases) {
        // A log of its own for each case keeps the line count free of earlier cases.
        EngineLog log;
        auto manager = BareManager();
        manager->logDetail = c.logDetail;
        CSyncObj record(3, 7, u"remote-7", nullptr);
        manager->LogRecordOperation(c.level, u"UPDATE", record, c.action, __FILE__, __LINE__);
        EXPECT_EQ(LineCount(log.Texts()), c.lines) << c.logDetail << " " << c.level << " " << int(c.action);
    }
}

TEST(SyncRecordDump, RecordLinesCarryTheMarkerAndTheDeletedOrMissingItem)
{
    EngineLog log;
    auto manager = BareManager();
    manager->logDetail = 0x4000;
    CSyncObj deleted(3, 0, u"remote-1", nullptr);
    // The record has no item. Action 13 must explain that as a deletion, with the marker D and
    // "<deleted>" in both lines.
    manager->LogReadRecord(0, u"READ", deleted, 13, __FILE__, __LINE__);
    CSyncObj missing(3, 5, u"remote-2", nullptr);
    missing.stamp = 3;
    // The item is missing here too, but action 1 is no deletion, so the dump carries the marker A
    // and ends in "<NULL>".
    manager->LogReadRecord(0, u"READ", missing, 1, __FILE__, __LINE__);
    const auto lines = log.Texts();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "READ <deleted>");
    EXPECT_EQ(lines[1].substr(0, 2), "D,");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 10), ",<deleted>");
    EXPECT_EQ(lines[2], "READ ");
    // The first 24 characters cover the marker, the UID 5 as eight hex digits, the remote id and
    // the "0x" of the next field, whose value is left open.
    EXPECT_EQ(lines[3].substr(0, 24), "A,0x00000005,remote-2,0x");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 7), " <NULL>");
}

TEST(SyncRecordDump, NamesNotesAndCategoriesOnlyInTheDiagnosticMode)
{
    for (const bool diagnostic : {false, true}) {
        EngineLog log;
        // The option belongs to the log's module and not to the manager, and has to be set before
        // the record is logged.
        log.Module().Options().m_syncDiagnosticMode = diagnostic ? 1 : 0;
        auto manager = BareManager();
        CSyncObj record(3, 5, u"remote-5", NewEvent(u"Doctor Lee", FILETIME{0, 0}));
        record.item->SetNotesText(u"line one\r\nline two", 1000);
        // Level 2 gets the record past the filter although logDetail was not set.
        manager->LogRecordOperation(2, u"UPDATE", record, 12, __FILE__, __LINE__);
        const auto lines = log.Texts();
        ASSERT_EQ(lines.size(), 2u);
        // Outside the diagnostic mode the quotes stay and just the name between them is left out.
        EXPECT_EQ(lines[0], diagnostic ? "UPDATE \"Doctor Lee\"" : "UPDATE \"\"");
        const bool named = lines[1].find("Doctor Lee") != std::string::npos;
        EXPECT_EQ(named, diagnostic);
        // The carriage return and the line feed each become a blank, hence two blanks between the
        // words, and the record stays on one log line.
        EXPECT_EQ(lines[1].find("line one  line two") != std::string::npos, diagnostic);
        // The event's fields: a zero start logs as the zero date.
        EXPECT_NE(lines[1].find(",[00000000-000000:0],"), std::string::npos) << lines[1];
    }
}

// 59.9999 minutes are 0.006 seconds short of 60, so half a second added before cutting gives 60,
// while 59.0 stays 59. A negative span must be moved the other way, or the third value would give
// -59.
TEST(SyncRecordDump, SpansRoundHalfASecondAwayFromZero)
{
    EXPECT_EQ(SyncSpanMinutes(COleDateTimeSpan(59.9999 / 1440.0)), 60);
    EXPECT_EQ(SyncSpanMinutes(COleDateTimeSpan(59.0 / 1440.0)), 59);
    EXPECT_EQ(SyncSpanMinutes(COleDateTimeSpan(-59.9999 / 1440.0)), -60);
}

TEST(SyncRecordDump, ASummaryWithAFailedSendReportsTheUnsentCounts)
{
    EngineLog log;
    auto manager = BareManager();
    CSyncCounters local(manager.get(), 3);
    CSyncCounters remote(manager.get(), 3);
    // One failed and two added changes on the Google side: the failure brings the "0 1" line and
    // the error text, the additions appear in the Google Calendar line.
    remote.failed = 1;
    remote.added = 2;
    manager->LogSessionSummary(local, remote);
    const auto lines = log.Texts();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "GR-0");
    EXPECT_EQ(lines[1], "0 1");
    EXPECT_EQ(lines[2], " ");
    EXPECT_EQ(lines[3], "0x8004070a Cannot send all changes to Google Calendar");
    EXPECT_EQ(lines[5], "Google Calendar:   Added: 2    Updated: 0    Deleted: 0");
    EXPECT_EQ(lines[6], "Database:          Added: 0    Updated: 0    Deleted: 0");
    // The summary also writes to the Google storage: the two additions are kept there as applied
    // changes.
    EXPECT_EQ(manager->GetGoogleStorage()->appliedChanges, 2);

    EngineLog oneWay;
    auto fromGoogle = BareManager();
    // The same counters are logged for a run that only reads from Google. Now four lines are
    // expected, without the failure report, and the Database line follows directly after the blank
    // one.
    fromGoogle->direction = syncman::kFromGoogle;
    fromGoogle->LogSessionSummary(local, remote);
    const auto oneWayLines = oneWay.Texts();
    ASSERT_EQ(oneWayLines.size(), 4u);
    EXPECT_EQ(oneWayLines[1], " ");
    EXPECT_EQ(oneWayLines[2].substr(0, 19), "Database:          ");
}

// The four records cover an empty id, a duplicate and an id that differs only in case. The order
// of appending decides which duplicate is found.
TEST(SyncManagerBase, LookupsByIdGiveTheFirstRecordOfTheListAndNothingForAnEmptyId)
{
    auto manager = BareManager();
    auto* empty = new CSyncObj(3, 1, u"", nullptr);
    auto* first = new CSyncObj(3, 2, u"abc", nullptr);
    auto* second = new CSyncObj(3, 3, u"abc", nullptr);
    auto* other = new CSyncObj(3, 4, u"ABC", nullptr);
    for (CSyncObj* record : {empty, first, second, other})
        manager->AppendLocalRecord(record);
    // A record with an empty id is in the list, but the lookup must not return it: an empty id
    // means that the item is not bound yet.
    EXPECT_EQ(manager->FindRecordById(u""), nullptr);
    EXPECT_EQ(manager->FindRecordById(u"abc"), first);
    // Ids are compared with their case, so "ABC" is a different record from "abc".
    EXPECT_EQ(manager->FindRecordById(u"ABC"), other);
    EXPECT_EQ(manager->FindRecordById(u"abd"), nullptr);
    // A record whose id changes is found under its new id only.
    first->id = u"xyz";
    // The lookup goes through an index by id, so a changed id has to be announced. Afterwards
    // "abc" leads to the second record, which the first had hidden.
    manager->ReindexRecord(*first, true);
    EXPECT_EQ(manager->FindRecordById(u"abc"), second);
    EXPECT_EQ(manager->FindRecordById(u"xyz"), first);
    // The local record with this id does not count here: records added with AddRecord are looked
    // up apart from the local ones.
    EXPECT_EQ(manager->FindSyncRecordById(u"abc"), nullptr);
    manager->AddRecord(new CSyncObj(3, 0, u"abc", nullptr));
    EXPECT_NE(manager->FindSyncRecordById(u"abc"), nullptr);
}

TEST(SyncManagerBase, ClassificationCountsAChangeAtTheMarkAndDropsUnsentDeletions)
{
    auto manager = BareManager();
    const FILETIME mark = synctest::LocalFileTime(2026, 3, 1, 12, 0);
    // The mark is kept per side, and the local records are measured against the one for the
    // database.
    manager->SetSyncTime(syncside::kDatabase, mark);
    // A modification at exactly the mark counts as changed. Were it treated as unchanged, an edit
    // made in that very moment would not be sent.
    CSyncObj atMark(3, 1, u"r1", NewEvent(u"a", mark));
    EXPECT_TRUE(manager->ClassifyRecord(atMark));
    EXPECT_EQ(atMark.localState, syncstate::kChanged);
    CSyncObj before(3, 2, u"r2", NewEvent(u"b", synctest::LocalFileTime(2026, 2, 1, 12, 0)));
    EXPECT_TRUE(manager->ClassifyRecord(before));
    EXPECT_EQ(before.localState, syncstate::kUnchanged);
    // The zero time lies before the mark, yet the record is new: an empty remote id decides before
    // the time does.
    CSyncObj fresh(3, 3, u"", NewEvent(u"c", FILETIME{0, 0}));
    EXPECT_TRUE(manager->ClassifyRecord(fresh));
    EXPECT_EQ(fresh.localState, syncstate::kNew);
    // The item was deleted before it got a remote id, so there is nothing to delete on Google and
    // the answer FALSE drops the record.
    CSyncObj deletedUnsent(3, 4, u"", NewEvent(u"d", mark));
    deletedUnsent.item->SetStateFlags(0x10000000);
    EXPECT_FALSE(manager->ClassifyRecord(deletedUnsent));
    // With a remote id the same deletion flag gives kDeleted, and the record is kept so that the
    // deletion can be passed on.
    CSyncObj deletedSent(3, 5, u"r5", NewEvent(u"e", mark));
    deletedSent.item->SetStateFlags(0x10000000);
    EXPECT_TRUE(manager->ClassifyRecord(deletedSent));
    EXPECT_EQ(deletedSent.localState, syncstate::kDeleted);
}

TEST(SyncManagerBase, APairChangedOnBothSidesIsDecidedByThePolicy)
{
    const FILETIME early = synctest::LocalFileTime(2026, 3, 1, 10, 0);
    const FILETIME late = synctest::LocalFileTime(2026, 3, 1, 11, 0);
    const struct {
        // As the rows show, 1 lets the local side win, 2 Google, and 3 the later change, with a
        // tie going to the local side.
        int policy;
        const char16_t* localName;
        FILETIME localTime;
        FILETIME remoteTime;
        // 0 keeps the local content, 1 takes Google's, and 3 says that both contents are equal and
        // just the binding needs care.
        HRESULT decision;
        const char16_t* nameAfter;
        BYTE remoteAction; // after CopyRemoteState
    } cases[] = {
        {3, u"same", late, early, 3, u"same", 0},            // equal content: the binding only
        {3, u"mine", late, late, 0, u"mine", 12},            // a tie keeps the local side
        {3, u"mine", early, late, 1, u"theirs", 0},          // the earlier local change loses
        {3, u"mine", late, early, 0, u"mine", 12},           // the later local change wins
        {2, u"mine", late, early, 1, u"theirs", 0},          // Google wins
        {1, u"mine", early, late, 0, u"mine", 12},           // the local side wins
    };
    for (const auto& c : cases) {
        auto manager = BareManager();
        manager->conflictPolicy = c.policy;
        CSyncObj local(3, 1, u"r1", NewEvent(c.localName, c.localTime));
        local.localState = syncstate::kChanged;
        // The remote name follows from the expected result: "same" in the row with equal content,
        // "theirs" in all others, so that the contents really differ there.
        CSyncObj remote(3, 0, u"r1", NewEvent(c.nameAfter == std::u16string(u"same") ? u"same" : u"theirs", c.remoteTime));
        remote.remoteState = syncstate::kChanged;
        EXPECT_EQ(manager->DecideChangedPair(local, remote), c.decision) << c.policy << " " << int(c.decision);
        EXPECT_EQ(std::u16string(local.item->GetStoredName().GetString()), std::u16string(c.nameAfter));
        // DecideChangedPair may already have written Google's content into the first record. In
        // the third row it now reads "theirs", so CopyRemoteState needs a record in the original
        // state.
        CSyncObj again(3, 1, u"r1", NewEvent(c.localName, c.localTime));
        again.localState = syncstate::kChanged;
        manager->CopyRemoteState(again, remote, 1);
        // 12 is expected where the local side wins and has to be sent, 0 where Google's version
        // was taken or both were equal.
        EXPECT_EQ(again.remoteAction, c.remoteAction) << c.policy;
    }
}

TEST(SyncManagerBase, AKeptErrorIsReportedWhenAnotherReplacesItAndANoticeIsNotKept)
{
    EngineLog log;
    auto manager = BareManager();
    // This code is a notice: it must reach the log, but the last error stays 0.
    manager->SetError(HRESULT(0x80040705), u"just so");
    EXPECT_EQ(manager->GetLastError(), 0);
    manager->SetError(HRESULT(0x8004070a), u"first");
    manager->SetError(HRESULT(0x8004070b), u"second");
    EXPECT_EQ(manager->GetLastError(), HRESULT(0x8004070b));
    EXPECT_EQ(std::u16string(manager->GetLastErrorText().GetString()), u"second");
    // Three calls give three lines. The first error is no longer held by the manager, so the log
    // is the place where it can still be found.
    const auto lines = log.Texts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0x80040705 just so");
    EXPECT_EQ(lines[1], "0x8004070a first");
    EXPECT_EQ(lines[2], "0x8004070b second");
}

TEST(SyncManagerGoogle, AGoogleMarkOfTwentyDaysIsFreshAndOfTwentyOneTooOld)
{
    const COleDateTime now(2026, 5, 20, 12, 0, 0);
    const struct {
        // 20.006 days are 20 days and about 9 minutes and still count as fresh, so the limit is
        // not crossed right after 20 days.
        double daysBefore;
        bool tooOld;
    } cases[] = {{0, false}, {20, false}, {20.006, false}, {21, true}, {30, true}};
    for (const auto& c : cases) {
        // COleDateTime counts in days, so the number of days can be subtracted directly.
        const FILETIME mark = DateTimeToFileTime(COleDateTime(now.m_dt - c.daysBefore));
        EXPECT_EQ(CSyncManGoogle::IsMarkTooOld(mark, now), c.tooOld) << c.daysBefore;
    }
    // A zero mark must count as too old, so that a missing mark leads to a full load.
    EXPECT_TRUE(CSyncManGoogle::IsMarkTooOld(FILETIME{0, 0}, now));
}

TEST(SyncManagerGoogle, TheZoneTextFollowsTheDisplayNameOrTheBias)
{
    // The bias is in minutes and is what must be added to local time to get UTC, so the sign
    // turns: -60 gives +01.00, and 300 gives -05.00.
    EXPECT_EQ(std::u16string(CSyncManGoogle::ZoneText(u"", -60).GetString()), u"(GMT+01.00)");
    EXPECT_EQ(std::u16string(CSyncManGoogle::ZoneText(u"", 300).GetString()), u"(GMT-05.00)");
    // A display name takes precedence over the bias. It keeps its text, but the colon in the
    // offset becomes a dot, as in the texts built from the bias.
    EXPECT_EQ(std::u16string(CSyncManGoogle::ZoneText(u"(UTC+01:00) Berlin", -60).GetString()),
              u"(UTC+01.00) Berlin");
}
