/*
 * Saves items with attachments against a test database and checks three things after each call:
 * the entries in memory, the rows of ATTACHMENTS and ATTACHMENTCONTENT, and the content read back.
 * The tests put files into a temporary folder, add entries to an item and run DbSaveAttachments
 * through Save, or call one DbExec function on a record for a single file. ATTACHMENTS has one row
 * for a stored file, while ATTACHMENTCONTENT links it to its holders, so copies of an item can
 * share one file. The writers report through the entry or record they were given, so a test saves
 * first and then reads uid, state and result from that same object.
 */
#include "core/dates/RecurrenceFlags.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "platform/files/CFile.h"
#include "procs/DbAttachmentWriters.h"
#include "procs/DbItemAttachments.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::TempDir;
using writertest::WriterDatabase;

// The bit of the change flags that lets DbSaveAttachments do its work. Save passes it alone by
// default, and one test passes every bit except this one.
constexpr DWORD kAttachmentsChanged = 0x2000;
// The largest file accepted, in bytes: 10 * 1024 * 1024. A file of exactly this size is stored,
// one of 10485761 bytes is refused.
constexpr int kLimit = 10485760;

// Bytes of every value, longer than one blob segment.
std::string Content(size_t size)
{
    std::string bytes(size, '\0');
    // 131 is odd, so 256 neighbouring bytes take each value once: 7, 138, 13 and so on. Zero bytes
    // are among them, so a copy that stops at a terminator would come back short.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 256);
    return bytes;
}

// The name of a new entry is the full path, from which the save reads the file; the row keeps only
// the file name, as scan.pdf in the first test. The type stays at its default, which is stored as
// ATYPE 1.
CAttachmentInfo NewEntry(const std::string& path)
{
    CAttachmentInfo entry;
    entry.m_state = attachstate::kNew;
    entry.m_name = CString(path.c_str());
    return entry;
}

// Runs the save in one write of the database and returns its code, 0 for success. Without an
// exception the item's own list is saved; with one, the list of that occurrence. The writer
// changes the list in place, so uids and states must be read from it after this call.
HRESULT Save(WriterDatabase& database, CBaseObj& item, CEventInstance* exception = nullptr,
             DWORD changeFlags = kAttachmentsChanged)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbSaveAttachments(db, tr, item, exception, 0, changeFlags);
    });
}

// The stored content of an attachment, as DbExec_G_ATTACHMENT writes it into a file.
std::string StoredContent(WriterDatabase& database, int attachmentUid, const TempDir& dir)
{
    // Each call uses the same file name; modeCreate empties what an earlier call left, so a
    // shorter content cannot keep the tail of a longer one.
    const std::string path = dir.File("copy.bin");
    CFile file;
    // EXPECT and not ASSERT, here and below: a failing ASSERT returns without a value, which does
    // not compile in a function returning a string.
    EXPECT_TRUE(file.Open(CString(path.c_str()), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_G_ATTACHMENT(db, tr, attachmentUid, file);
    }),
              0);
    file.Close();
    return testsupport::ReadFileBytes(path);
}

// Builds the record the single-file functions take. The attachment uid is left at its default, as
// an insert needs it; a caller that replaces an attachment sets m_uid afterwards.
CAttachmentInfoOpenFile Record(const CBaseObj& item, const std::string& path)
{
    CAttachmentInfoOpenFile record;
    record.m_itemUid = item.GetUid();
    record.m_itemKind = item.GetKind();
    record.m_path = CString(path.c_str());
    record.m_name = record.m_path;
    return record;
}

// Starts with a space because it is appended directly to a table name or statement; further
// conditions follow with " AND".
std::string Where(int uid) { return " WHERE UID = " + std::to_string(uid); }

} // namespace

TEST(DbAttachmentWriters, ANewFileIsStoredUnderItsNameAndItsContentComesBackByteForByte)
{
    WriterDatabase database;
    TempDir dir;
    // 70000 does not fit in 16 bits (it would wrap to 4464), so a length cut to that width shows
    // up in the stored size or in the comparison of the bytes.
    const std::string content = Content(70000);
    testsupport::WriteFileBytes(dir.File("scan.pdf"), content);
    CNoteObj note = writertest::StoredNote(database, u"Receipts");
    note.GetAttachments().Add(NewEntry(dir.File("scan.pdf")));
    ASSERT_EQ(Save(database, note), 0);

    ASSERT_EQ(note.GetAttachments().GetSize(), 1);
    // The same entry that was added: the save has filled in its uid, size and user.
    const CAttachmentInfo& entry = note.GetAttachments()[0];
    ASSERT_NE(entry.m_uid, 0);
    EXPECT_EQ(entry.m_size, 70000u);
    EXPECT_EQ(entry.m_user, CString(u"DBA"));
    EXPECT_EQ(database.Count("ATTACHMENTS" + Where(entry.m_uid) +
                             " AND NAME = 'scan.pdf' AND SIZEI = 70000 AND ATYPE = 1 AND BDATA IS NOT NULL"),
              1);
    // A link without an instance date belongs to the item itself; a link for a single occurrence
    // carries that occurrence's date.
    EXPECT_EQ(database.Count("ATTACHMENTCONTENT WHERE UID = " + std::to_string(note.GetUid()) +
                             " AND UID_ATTACH = " + std::to_string(entry.m_uid) + " AND DT_INSTANCE IS NULL"),
              1);
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 70000 bytes.
    EXPECT_TRUE(StoredContent(database, entry.m_uid, dir) == content);

    // A new object with nothing but the uid, so whatever it lists was read from the database.
    CNoteObj loaded;
    loaded.SetUid(note.GetUid());
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_ATTACHMENTS(db, tr, loaded, nullptr); });
    ASSERT_EQ(loaded.GetAttachments().GetSize(), 1);
    EXPECT_EQ(loaded.GetAttachments()[0].m_name, CString(u"scan.pdf"));
    // The time left in memory by the save must equal the stored one tick for tick; a finer time
    // than the column keeps would differ after loading.
    EXPECT_EQ(platform::FileTimeToTicks(loaded.GetAttachments()[0].m_modified),
              platform::FileTimeToTicks(entry.m_modified));
    EXPECT_TRUE(loaded.HasStateFlags(itemstate::kHasAttachments));
}

TEST(DbAttachmentWriters, AFileOfTheLimitIsStoredAndOneByteMoreIsRefusedAndDropped)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::CapturedAppLog log;
    testsupport::WriteFileBytes(dir.File("limit.bin"), std::string(kLimit, 'x'));
    testsupport::WriteFileBytes(dir.File("over.bin"), std::string(kLimit + 1, 'x'));
    CNoteObj note = writertest::StoredNote(database, u"Receipts");

    const struct {
        const char* name;
        int fileResult;
    } cases[] = {{"limit.bin", attachfile::kAccepted}, {"over.bin", attachfile::kTooLarge}};
    for (const auto& c : cases) {
        CAttachmentInfoOpenFile record = Record(note, dir.File(c.name));
        // A refused file is no error of the write: the code is 0 for both cases, and only the file
        // result and the uid still at 0 tell that nothing was stored.
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_ATTACHMENT(db, tr, record); }), 0);
        EXPECT_EQ(record.m_fileResult, c.fileResult) << c.name;
        EXPECT_EQ(record.m_uid != 0, c.fileResult == attachfile::kAccepted) << c.name;
    }
    EXPECT_EQ(database.Count("ATTACHMENTS WHERE SIZEI = " + std::to_string(kLimit)), 1);
    // The logged line gives the size of the file first, then the limit.
    EXPECT_TRUE(log.Contains("10485761 10485760"));

    // The same refusal through a whole save: the entry leaves the list, and the one row counted
    // below is limit.bin from the loop above.
    note.GetAttachments().Add(NewEntry(dir.File("over.bin")));
    ASSERT_EQ(Save(database, note), 0);
    EXPECT_EQ(note.GetAttachments().GetSize(), 0);
    EXPECT_EQ(database.Count("ATTACHMENTS"), 1);
}

TEST(DbAttachmentWriters, AFileMissingOrLockedIsToldInTheFileResultAndTheItemStillSaves)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::CapturedAppLog log;
    testsupport::WriteFileBytes(dir.File("locked.txt"), "held");
    CFile holder;
    // Held open for the whole test, so that opening locked.txt again fails although the file
    // exists. Being declared after dir, the holder is destroyed before it.
    ASSERT_TRUE(holder.Open(dir.WFile("locked.txt"), CFile::modeRead | CFile::shareExclusive));
    CNoteObj note = writertest::StoredNote(database, u"Receipts");

    const struct {
        const char* name;
        int fileResult;
    } cases[] = {{"gone.txt", attachfile::kMissing}, {"locked.txt", attachfile::kUnreadable}};
    for (const auto& c : cases) {
        CAttachmentInfoOpenFile record = Record(note, dir.File(c.name));
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_ATTACHMENT(db, tr, record); }), 0);
        EXPECT_EQ(record.m_fileResult, c.fileResult) << c.name;
        EXPECT_EQ(record.m_uid, 0) << c.name;
    }
    EXPECT_TRUE(log.Contains(dir.File("gone.txt")));

    // In a save the entry goes and the save goes on with the next one.
    testsupport::WriteFileBytes(dir.File("kept.txt"), "kept");
    // The missing file comes first on purpose: when its entry is removed, kept.txt moves from
    // index 1 to 0, and a loop that simply stepped on would miss it.
    note.GetAttachments().Add(NewEntry(dir.File("gone.txt")));
    note.GetAttachments().Add(NewEntry(dir.File("kept.txt")));
    ASSERT_EQ(Save(database, note), 0);
    ASSERT_EQ(note.GetAttachments().GetSize(), 1);
    EXPECT_EQ(database.Count("ATTACHMENTS WHERE NAME = 'kept.txt'"), 1);
    EXPECT_EQ(database.Count("ATTACHMENTS"), 1);
}

TEST(DbAttachmentWriters, TypeZeroStoresNoDataAndTheSizeTheEntryHad)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::WriteFileBytes(dir.File("link.lnk"), "shortcut");
    CNoteObj note = writertest::StoredNote(database, u"Receipts");
    CAttachmentInfo entry = NewEntry(dir.File("link.lnk"));
    entry.m_type = 0;
    // The file has 8 bytes, so 1234 in SIZEI can only come from the entry and not from the file.
    entry.m_size = 1234;
    note.GetAttachments().Add(entry);
    ASSERT_EQ(Save(database, note), 0);
    ASSERT_EQ(note.GetAttachments().GetSize(), 1);
    EXPECT_EQ(database.Count("ATTACHMENTS" + Where(note.GetAttachments()[0].m_uid) +
                             " AND ATYPE = 0 AND BDATA IS NULL AND SIZEI = 1234"),
              1);
}

TEST(DbAttachmentWriters, ASaveWithoutTheAttachmentsChangeRunsNothing)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::WriteFileBytes(dir.File("a.txt"), "a");
    CNoteObj note = writertest::StoredNote(database, u"Receipts");
    note.GetAttachments().Add(NewEntry(dir.File("a.txt")));
    // The mask is 0xFFFFDFFF: all other changes are reported, so only the missing bit can keep the
    // writer from running. The entry stays new and can still be stored by a later save.
    ASSERT_EQ(Save(database, note, nullptr, 0xFFFFFFFF & ~kAttachmentsChanged), 0);
    ASSERT_EQ(note.GetAttachments().GetSize(), 1);
    EXPECT_EQ(note.GetAttachments()[0].m_state, attachstate::kNew);
    EXPECT_EQ(database.Count("ATTACHMENTS"), 0);
}

TEST(DbAttachmentWriters, ASeriesAttachmentRemovedInOneOccurrenceIsHiddenThereAndGoesWithTheSeries)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::WriteFileBytes(dir.File("agenda.txt"), "agenda");
    CEventObj series = writertest::StoredDailyMeeting(database);
    series.GetAttachments().Add(NewEntry(dir.File("agenda.txt")));
    ASSERT_EQ(Save(database, series), 0);
    const int attachment = series.GetAttachments()[0].m_uid;

    const COleDateTime instance(2030, 3, 12, 10, 0, 0);
    CEventInstance exception = writertest::StoredException(instance);
    // A copy of the series' entry with the same uid, marked as removed in the occurrence's list
    // only; the series' own entry is not touched.
    CAttachmentInfo removed = series.GetAttachments()[0];
    removed.m_state = attachstate::kRemoved;
    exception.GetAttachments().Add(removed);
    ASSERT_EQ(Save(database, series, &exception), 0);
    ASSERT_EQ(exception.GetAttachments().GetSize(), 1);
    EXPECT_EQ(exception.GetAttachments()[0].m_state, attachstate::kHiddenInOccurrence);
    EXPECT_EQ(exception.GetAttachments()[0].m_occurrenceFlags, 1);
    // Hiding adds a second link with the instance date and FLAG_DELETED set. The series' own link
    // and the stored file remain, so other occurrences still show the attachment.
    EXPECT_EQ(database.Count("ATTACHMENTCONTENT WHERE UID_ATTACH = " + std::to_string(attachment) +
                             " AND DT_INSTANCE = '2030-03-12 10:00:00' AND FLAG_DELETED = 1"),
              1);

    // Loading the occurrence lists the series' attachment, hidden, and adds nothing for the mark.
    CEventInstance loaded = writertest::StoredException(instance);
    // Two links now name this attachment, the series' own and the mark. The reader has to merge
    // them into one hidden entry.
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_ATTACHMENTS(db, tr, series, &loaded); });
    ASSERT_EQ(loaded.GetAttachments().GetSize(), 1);
    EXPECT_EQ(loaded.GetAttachments()[0].m_state, attachstate::kHiddenInOccurrence);

    // Removed from the series, the attachment and its mark go.
    series.GetAttachments()[0].m_state = attachstate::kRemoved;
    ASSERT_EQ(Save(database, series), 0);
    // A removed entry stays in the list with its state, unlike a new file that could not be
    // stored, whose entry is dropped.
    EXPECT_EQ(series.GetAttachments()[0].m_state, attachstate::kRemoved);
    EXPECT_EQ(database.Count("ATTACHMENTCONTENT"), 0);
    EXPECT_EQ(database.Count("ATTACHMENTS"), 0);
}

TEST(DbAttachmentWriters, CopiesShareTheStoredAttachmentAndSkipSeriesAttachmentsOfAnOccurrence)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::CapturedAppLog log;
    testsupport::WriteFileBytes(dir.File("plan.txt"), "plan");
    CNoteObj original = writertest::StoredNote(database, u"Receipts");
    original.GetAttachments().Add(NewEntry(dir.File("plan.txt")));
    ASSERT_EQ(Save(database, original), 0);
    const int attachment = original.GetAttachments()[0].m_uid;

    CNoteObj copy = writertest::StoredNote(database, u"Receipts");
    CAttachmentInfo duplicate = original.GetAttachments()[0];
    // A duplicate keeps the uid of the stored attachment: the save adds a link for the copy and
    // does not store the content again.
    duplicate.m_state = attachstate::kDuplicate;
    copy.GetAttachments().Add(duplicate);
    CAttachmentInfo vanished = duplicate;
    // A uid that no row has, as if the attachment had been deleted since it was copied. The save
    // still succeeds, drops this entry and logs its name.
    vanished.m_uid = attachment + 1000;
    vanished.m_name = u"vanished.txt";
    copy.GetAttachments().Add(vanished);
    ASSERT_EQ(Save(database, copy), 0);
    ASSERT_EQ(copy.GetAttachments().GetSize(), 1);
    EXPECT_EQ(copy.GetAttachments()[0].m_uid, attachment);
    EXPECT_EQ(copy.GetAttachments()[0].m_state, attachstate::kStored);
    // One link for the original and one for the copy. The stored file may go only with its last
    // link, which the removal below relies on.
    EXPECT_EQ(database.Count("ATTACHMENTCONTENT WHERE UID_ATTACH = " + std::to_string(attachment)), 2);
    EXPECT_TRUE(log.Contains("vanished.txt"));

    // Removed from the original, the attachment stays for the copy.
    original.GetAttachments()[0].m_state = attachstate::kRemoved;
    ASSERT_EQ(Save(database, original), 0);
    EXPECT_EQ(database.Count("ATTACHMENTS" + Where(attachment)), 1);

    // For an occurrence a series attachment (no occurrence flag) is neither copied nor dropped.
    CEventObj series = writertest::StoredDailyMeeting(database);
    CEventInstance exception = writertest::StoredException(COleDateTime(2030, 3, 11, 10, 0, 0));
    CAttachmentInfo seriesEntry = copy.GetAttachments()[0];
    seriesEntry.m_state = attachstate::kCopy;
    exception.GetAttachments().Add(seriesEntry);
    ASSERT_EQ(Save(database, series, &exception), 0);
    ASSERT_EQ(exception.GetAttachments().GetSize(), 1);
    EXPECT_EQ(exception.GetAttachments()[0].m_uid, attachment);
    // The entry counts as stored although no link was written for the series, as the count below
    // shows.
    EXPECT_EQ(exception.GetAttachments()[0].m_state, attachstate::kStored);
    EXPECT_EQ(database.Count("ATTACHMENTCONTENT WHERE UID = " + std::to_string(series.GetUid())), 0);
}

TEST(DbAttachmentWriters, ACopyForTheSeriesRenamesTheAttachmentInTheStoredExceptions)
{
    WriterDatabase database;
    // The stub answers with the given uid plus 500, so 17 becomes 517. Neither the series 4242 nor
    // attachment 17 has to exist in the database.
    database.StubProcedure("C_ATTACHMENT", "(UID INTEGER, DT_INSTANCE TIMESTAMP, UIDD INTEGER, FLAGS INTEGER) "
                                           "RETURNS (UID_ATTACH INTEGER, DT_MODIFIED TIMESTAMP)",
                           "BEGIN UID_ATTACH = UIDD + 500; DT_MODIFIED = CURRENT_TIMESTAMP; END");
    CEventObj series = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                              COleDateTime(2030, 3, 10, 11, 0, 0));
    series.SetRecurrence(recur::kDaily | recur::kIntervalForm, 2, 1, 0, 0, COleDateTime(2030, 3, 10, 0, 0, 0),
                         COleDateTime());
    series.SetStateFlags(itemstate::kRecurring);
    series.SetUid(4242);
    CAttachmentInfo entry;
    entry.m_uid = 17;
    entry.m_state = attachstate::kCopy;
    series.GetAttachments().Add(entry);
    // The exception belongs to the series, and Save is called without one, so the writer must find
    // it through the series itself.
    CEventInstance* exception = series.GetException(COleDateTime(2030, 3, 12, 10, 0, 0), TRUE);
    ASSERT_NE(exception, nullptr);
    CAttachmentInfo hidden = entry;
    hidden.m_state = attachstate::kHiddenInOccurrence;
    exception->GetAttachments().Add(hidden);
    ASSERT_EQ(Save(database, series), 0);
    EXPECT_EQ(series.GetAttachments()[0].m_uid, 517);
    // The occurrence's hidden entry has to follow to the new uid. Left at 17, it would name an
    // attachment the copied series does not have, and the occurrence would show 517 again.
    EXPECT_EQ(exception->GetAttachments()[0].m_uid, 517);
}

TEST(DbAttachmentWriters, TheCheckTellsPresentDeletedRemovedAndGone)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::WriteFileBytes(dir.File("a.txt"), "a");
    CNoteObj note = writertest::StoredNote(database, u"Receipts");
    note.GetAttachments().Add(NewEntry(dir.File("a.txt")));
    // The same file added twice gives two attachments with their own uids: one stays linked to the
    // note, the other loses its link below.
    note.GetAttachments().Add(NewEntry(dir.File("a.txt")));
    ASSERT_EQ(Save(database, note), 0);
    const int kept = note.GetAttachments()[0].m_uid;
    const int unlinked = note.GetAttachments()[1].m_uid;
    CNoteObj other = writertest::StoredNote(database, u"Receipts");
    // Moves the link to another note. The attachment is still stored but no longer held by the
    // first note, which the check must tell apart from one that is gone.
    database.Exec("UPDATE ATTACHMENTCONTENT SET UID = " + std::to_string(other.GetUid()) +
                  " WHERE UID_ATTACH = " + std::to_string(unlinked));

    auto check = [&](int itemUid, int attachmentUid, CAttachmentInfoOpenFile& record) {
        record.m_itemUid = itemUid;
        record.m_itemKind = itemkind::kNote;
        record.m_uid = attachmentUid;
        return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_V_ATTACHMENT(db, tr, record); });
    };
    CAttachmentInfoOpenFile present;
    ASSERT_EQ(check(note.GetUid(), kept, present), 0);
    // The answers seen in this test: 0 present, 1 no such item, 2 item deleted, 3 no such
    // attachment. An attachment the item no longer holds is told by the state instead.
    EXPECT_EQ(present.m_verifyResult, 0);
    EXPECT_EQ(platform::FileTimeToTicks(present.m_storedModified),
              platform::FileTimeToTicks(note.GetAttachments()[0].m_modified));
    EXPECT_EQ(present.m_user, CString(u"DBA"));
    CAttachmentInfoOpenFile removed;
    ASSERT_EQ(check(note.GetUid(), unlinked, removed), 0);
    EXPECT_EQ(removed.m_state, attachstate::kRemoved);
    CAttachmentInfoOpenFile gone;
    ASSERT_EQ(check(note.GetUid(), kept + 1000, gone), 0);
    EXPECT_EQ(gone.m_verifyResult, 3);
    CAttachmentInfoOpenFile missingItem;
    // The attachment asked for does exist here, so the answer 1 is about the item alone.
    ASSERT_EQ(check(note.GetUid() + 1000, kept, missingItem), 0);
    EXPECT_EQ(missingItem.m_verifyResult, 1);
    // Only marks the note as deleted, its row stays. This has to come last, since the earlier
    // checks need a note that is not deleted.
    database.Exec("UPDATE BASE SET SZ_USER_DELETED = 'DBA'" + Where(note.GetUid()));
    CAttachmentInfoOpenFile deleted;
    ASSERT_EQ(check(note.GetUid(), kept, deleted), 0);
    EXPECT_EQ(deleted.m_verifyResult, 2);
}

TEST(DbAttachmentWriters, AnUnknownAnswerOfTheCheckIsThrownAsUnexpected)
{
    WriterDatabase database;
    // Answers 5, which is none of the results 0 to 3. The exception reaches the test as the code
    // returned by Write, and the record must keep its initial values.
    database.StubProcedure("V_ATTACHMENT", "(UID INTEGER, OBJ INTEGER, DT_INSTANCE TIMESTAMP, UID_ATTACH INTEGER) "
                                           "RETURNS (RESULT INTEGER, DT_MODIFIED TIMESTAMP, SZ_USER_MODIFIED SYSNAME31)",
                           "BEGIN RESULT = 5; END");
    CAttachmentInfoOpenFile record;
    record.m_itemUid = 1;
    record.m_uid = 2;
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_V_ATTACHMENT(db, tr, record); }),
              QRVN_E_UNEXPECTED_EXCEPTION);
    EXPECT_EQ(record.m_state, attachstate::kStored);
    EXPECT_EQ(record.m_verifyResult, 0);
}

TEST(DbAttachmentWriters, AReplacementKeepsASharedAttachmentForItsOtherHolders)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::WriteFileBytes(dir.File("v1.txt"), "first version");
    testsupport::WriteFileBytes(dir.File("v2.txt"), "second version, longer");
    CNoteObj note = writertest::StoredNote(database, u"Receipts");
    note.GetAttachments().Add(NewEntry(dir.File("v1.txt")));
    ASSERT_EQ(Save(database, note), 0);
    const int first = note.GetAttachments()[0].m_uid;

    // The record is built anew on each call, so no result of an earlier replacement is left in it.
    // The uid passed in names the attachment to replace, and after the call m_uid names the one
    // the item now holds.
    auto replace = [&](const CBaseObj& item, int attachmentUid, const char* file, CAttachmentInfoOpenFile& record) {
        record = Record(item, dir.File(file));
        record.m_uid = attachmentUid;
        return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_ATTACHMENT(db, tr, record); });
    };
    // Held once: replaced where it is.
    CAttachmentInfoOpenFile alone;
    ASSERT_EQ(replace(note, first, "v2.txt", alone), 0);
    EXPECT_EQ(alone.m_uid, first);
    EXPECT_EQ(alone.m_previousUid, first);
    // The length of "second version, longer"; the old text had 13 bytes.
    EXPECT_EQ(alone.m_size, 22u);
    EXPECT_EQ(StoredContent(database, first, dir), "second version, longer");

    // Shared with a copy: the copy keeps what it had.
    CNoteObj copy = writertest::StoredNote(database, u"Receipts");
    // The note's entry in memory was not part of the replacement, but its uid still holds because
    // the attachment was replaced in place.
    CAttachmentInfo duplicate = note.GetAttachments()[0];
    duplicate.m_state = attachstate::kDuplicate;
    copy.GetAttachments().Add(duplicate);
    ASSERT_EQ(Save(database, copy), 0);
    CAttachmentInfoOpenFile shared;
    // Two items hold the attachment now, so the new content gets a uid of its own for the note,
    // and the old row stays as it was for the copy.
    ASSERT_EQ(replace(note, first, "v1.txt", shared), 0);
    EXPECT_NE(shared.m_uid, first);
    EXPECT_EQ(shared.m_previousUid, first);
    EXPECT_EQ(StoredContent(database, shared.m_uid, dir), "first version");
    EXPECT_EQ(StoredContent(database, first, dir), "second version, longer");
    EXPECT_EQ(database.Count("ATTACHMENTCONTENT WHERE UID = " + std::to_string(copy.GetUid()) +
                             " AND UID_ATTACH = " + std::to_string(first)),
              1);

    // No longer held: state 5, nothing stored.
    CAttachmentInfoOpenFile unheld;
    // Only the note holds this uid, so the copy may not replace it: the call returns 0, the state
    // tells why, and the content is unchanged.
    ASSERT_EQ(replace(copy, shared.m_uid, "v2.txt", unheld), 0);
    EXPECT_EQ(unheld.m_state, attachstate::kRemoved);
    EXPECT_EQ(StoredContent(database, shared.m_uid, dir), "first version");
}

TEST(DbAttachmentWriters, AReplacementByAMissingOrLockedFileThrowsCodeOneAndATooLargeOneChangesNothing)
{
    WriterDatabase database;
    TempDir dir;
    testsupport::WriteFileBytes(dir.File("small.txt"), "small");
    testsupport::WriteFileBytes(dir.File("big.bin"), std::string(kLimit + 1, 'b'));
    testsupport::WriteFileBytes(dir.File("locked.txt"), "held");
    CFile holder;
    ASSERT_TRUE(holder.Open(dir.WFile("locked.txt"), CFile::modeRead | CFile::shareExclusive));
    CNoteObj note = writertest::StoredNote(database, u"Receipts");
    note.GetAttachments().Add(NewEntry(dir.File("small.txt")));
    ASSERT_EQ(Save(database, note), 0);
    const int uid = note.GetAttachments()[0].m_uid;

    // Unlike an insert, which returns 0 for a missing or locked file, a replacement fails with
    // code 1. A file that is too large still returns 0 and is told by the file result alone.
    const struct {
        const char* file;
        HRESULT code;
        int fileResult;
    } cases[] = {{"gone.txt", 1, attachfile::kMissing},
                 {"locked.txt", 1, attachfile::kUnreadable},
                 {"big.bin", 0, attachfile::kTooLarge}};
    for (const auto& c : cases) {
        CAttachmentInfoOpenFile record = Record(note, dir.File(c.file));
        record.m_uid = uid;
        EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_ATTACHMENT(db, tr, record); }),
                  c.code)
            << c.file;
        EXPECT_EQ(record.m_fileResult, c.fileResult) << c.file;
        // Checked after every case: a replacement that does not happen must leave the earlier
        // content readable under the same uid.
        EXPECT_EQ(StoredContent(database, uid, dir), "small") << c.file;
    }
}

TEST(DbAttachmentWriters, CopyingAnAttachmentThatIsNotStoredFails)
{
    WriterDatabase database;
    TempDir dir;
    const std::string path = dir.File("copy.bin");
    CFile file;
    ASSERT_TRUE(file.Open(CString(path.c_str()), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    // Only a failure is required, not a particular code. The target file is opened first because
    // the function writes into an open file and does not create one.
    EXPECT_NE(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_G_ATTACHMENT(db, tr, 999999, file); }),
              0);
}
