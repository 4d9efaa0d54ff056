// Items stored as the saves store them come back from the database manager as they went in: through the
// loads for editing field by field, and through the calendar enumeration with their times. Events single,
// all-day and recurring with exceptions; tasks recurring and completed; a contact with a picture, several
// phones, a user-defined field and an attachment; a note with rich text.
#include "dbman/CDbManager.h"

#include "core/dates/RecurrenceFlags.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CLoadItemParams.h"
#include "items/FieldIds.h"
#include "platform/dates/Clock.h"
#include "platform/files/CFile.h"
#include "support/items/EventTestSupport.h"
#include "support/items/TestPictures.h"
#include "dbman/SessionTestSupport.h"
#include "dbman/StoredItems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace sessiontest;
using eventtest::Text;

namespace {

// The same id must stand in the contact's field and in the CUSTOM_FIELD_DESC row inserted before
// the contact is stored.
constexpr UINT kLockerField = 0x12345678;

// Connects to a new database, loads its folder tree and hands the tree to the host, so that items
// can be stored and loaded as in a running session.
struct RoundTripSession {
    explicit RoundTripSession(SessionEnvironment& env) : manager(&host)
    {
        EXPECT_EQ(ConnectLocal(manager, env.NewDatabase()), 0) << env.Log();
        EXPECT_EQ(manager.LoadFolderTree(tree), 0);
        host.tree = &tree;
    }
    int Folder(int folderType)
    {
        // Takes the lowest uid if DBA has several folders of the type, which makes the choice
        // repeatable.
        return int(QueryInt(manager.GetConnection(), "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = " +
                                              std::to_string(folderType)));
    }
    int Category(int nth)
    {
        // Adds to the lowest uid instead of counting rows, so it holds only while the category
        // uids follow each other without a gap.
        return int(QueryInt(manager.GetConnection(), "SELECT MIN(UID) + " + std::to_string(nth) + " FROM MCATEGORIES"));
    }
    // The item loaded anew for its editor, as DBA, in a snapshot of its own.
    template <class Item>
    Item Loaded(const Item& stored)
    {
        // Built from the uid alone. Every other value compared later must therefore have come from
        // the database and not from the stored object.
        Item loaded(stored.GetUid());
        loaded.SetCurrentUser(u"DBA");
        CLoadItemParams request(0.0, &loaded, 0);
        EXPECT_EQ(manager.GetItemForEdit(nullptr, loaded, &request), 0);
        return loaded;
    }

    // The order of these three matters: the manager is destroyed first, then the tree, then the
    // host, so nothing the manager was given disappears before it.
    TestHost host;
    CDbTreeFolderStorage tree;
    CDbManager manager;
};

// Checks what all item kinds share. The ASSERT on the category count protects the index in the
// loop, but a failure returns only from this helper and the calling test goes on.
void ExpectSameBase(const CBaseObj& loaded, const CBaseObj& stored)
{
    EXPECT_EQ(loaded.GetFolderUid(), stored.GetFolderUid());
    EXPECT_EQ(loaded.GetGuid(), stored.GetGuid());
    EXPECT_EQ(loaded.GetUserOwner(), stored.GetUserOwner());
    EXPECT_EQ(loaded.GetStoredName(), stored.GetStoredName());
    EXPECT_EQ(loaded.GetNotesRtf(), stored.GetNotesRtf());
    EXPECT_EQ(loaded.GetAccessCode(), stored.GetAccessCode());
    // Compared as one tick count, so a save that rounded the modification time would be noticed.
    EXPECT_EQ(platform::FileTimeToTicks(loaded.GetModified()), platform::FileTimeToTicks(stored.GetModified()));
    ASSERT_EQ(loaded.GetCategories().GetSize(), stored.GetCategories().GetSize());
    for (int i = 0; i < stored.GetCategories().GetSize(); ++i)
        EXPECT_EQ(loaded.GetCategories()[i], stored.GetCategories()[i]);
    EXPECT_TRUE(loaded.HasLoadFlags(itemload::kHeldInFull));
    EXPECT_FALSE(loaded.HasLoadFlags(0x4000000)); // nobody changed it since
}

// Adds the event's own fields to the shared ones. Times are compared as text, to the second,
// because a date held as a floating-point number may differ in its last bits after the round trip.
void ExpectSameEvent(const CEventObj& loaded, const CEventObj& stored)
{
    ExpectSameBase(loaded, stored);
    EXPECT_EQ(loaded.GetLocation(), stored.GetLocation());
    EXPECT_EQ(loaded.GetPriority(), stored.GetPriority());
    EXPECT_EQ(loaded.GetShowTimeAs(), stored.GetShowTimeAs());
    EXPECT_EQ(loaded.IsAllDay(), stored.IsAllDay());
    EXPECT_EQ(Text(loaded.GetStart()), Text(stored.GetStart()));
    EXPECT_EQ(Text(loaded.GetEndTime()), Text(stored.GetEndTime()));
    // Compares the whole structure byte for byte, including the fixed-size name arrays, so the
    // zone's rules and names must all come back unchanged.
    EXPECT_EQ(std::memcmp(&loaded.GetStartZone(), &stored.GetStartZone(), sizeof(TIME_ZONE_INFORMATION)), 0);
    EXPECT_EQ(loaded.IsRecurring(), stored.IsRecurring());
    EXPECT_EQ(loaded.GetRecurrenceFlags(), stored.GetRecurrenceFlags());
    EXPECT_EQ(loaded.GetInterval(), stored.GetInterval());
    EXPECT_EQ(Text(loaded.GetStartDate()), Text(stored.GetStartDate()));
    EXPECT_EQ(Text(loaded.GetEndDate()), Text(stored.GetEndDate()));
    ASSERT_EQ(loaded.GetExceptionCount(), stored.GetExceptionCount());
    for (int i = 0; i < stored.GetExceptionCount(); ++i) {
        const CEventInstance& want = *stored.GetExceptionAt(i);
        // Looked up by the date of the occurrence it replaces, not by position, so the order in
        // which exceptions are loaded does not matter. The equal counts checked above rule out
        // extra ones.
        const CEventInstance* got = loaded.FindException(want.GetInstanceDate());
        ASSERT_NE(got, nullptr) << Text(want.GetInstanceDate());
        EXPECT_EQ(got->IsDeleted(), want.IsDeleted());
        // A deleted occurrence is described by its date and the deleted mark; times and name are
        // compared only for changed ones.
        if (!want.IsDeleted()) {
            EXPECT_EQ(Text(got->GetStart()), Text(want.GetStart()));
            EXPECT_EQ(Text(got->GetEndTime()), Text(want.GetEndTime()));
            EXPECT_EQ(got->GetName(), want.GetName());
        }
    }
}

} // namespace

TEST(DbManagerRoundTrip, EventsComeBackFieldByFieldAndInTheCalendarOfTheirMonth)
{
    // Zone and clock are fixed so that the result depends neither on the computer's settings nor
    // on the day of the run.
    eventtest::ScopedZone zone("Europe/Berlin");
    eventtest::ScopedClock clock(2030, 3, 1, 7, 0);
    SessionEnvironment env;
    RoundTripSession session(env);
    const TIME_ZONE_INFORMATION berlin = eventtest::Zone("Europe/Berlin", u"Berlin");
    const int calendar = session.Folder(foldertype::kEvents);

    CEventObj single = storeditems::NewEvent(calendar, u"Dentist \u00e9");
    // The times are local to Berlin, and both the start and the end get the zone with its name,
    // which the comparison of the start zone relies on.
    ASSERT_TRUE(single.SetTimes(FALSE, COleDateTime(2030, 3, 5, 9, 30, 0), COleDateTime(2030, 3, 5, 10, 15, 0), &berlin,
                                &berlin, u"", u"", u"Berlin", u"Berlin"));
    single.SetLocation(u"Main street 1");
    single.SetPriority(1);
    single.SetNotesRtf("{\\rtf1\\ansi Bring the card\\par}");
    single.GetCategories().Add(UINT(session.Category(0)));
    single.GetCategories().Add(UINT(session.Category(1)));

    CEventObj allDay = storeditems::NewEvent(calendar, u"Holiday");
    ASSERT_TRUE(allDay.SetTimes(TRUE, COleDateTime(2030, 3, 10, 0, 0, 0), COleDateTime(2030, 3, 12, 0, 0, 0), &berlin,
                                &berlin, u"", u"", u"Berlin", u"Berlin"));
    allDay.SetShowTimeAs(showtimeas::kTentative);

    CEventObj series = storeditems::NewEvent(calendar, u"Stand-up");
    const COleDateTime first(2030, 3, 4, 9, 0, 0);
    ASSERT_TRUE(series.SetTimes(FALSE, first, first + eventtest::Minutes(15), &berlin, &berlin, u"", u"", u"Berlin",
                                u"Berlin"));
    // Daily from Monday 4 to Friday 8 March. The 5th is then moved and the 7th deleted, so the
    // series is stored with two exceptions, one of each kind.
    eventtest::SetDaily(series, COleDateTime(2030, 3, 4, 0, 0, 0), 1, recur::kHasEnd, COleDateTime(2030, 3, 8, 0, 0, 0));
    // TRUE creates the exception if there is none. It is found by the original start, 09:00, and
    // keeps that date as its key even after its own times move to 11:00.
    CEventInstance* moved = series.GetException(COleDateTime(2030, 3, 5, 9, 0, 0), TRUE);
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(moved->SetTimes(FALSE, COleDateTime(2030, 3, 5, 11, 0, 0), COleDateTime(2030, 3, 5, 11, 30, 0), &berlin,
                                &berlin, u"", u"", u"Berlin", u"Berlin"));
    moved->SetName(TRUE, u"Stand-up, later");
    ASSERT_EQ(series.DeleteOccurrence(COleDateTime(2030, 3, 7, 9, 0, 0)), 1);

    // All three are saved before any is compared, because Loaded finds an item by the uid in the
    // stored object, and the calendar reading below needs them all together.
    for (CEventObj* event : {&single, &allDay, &series})
        ASSERT_EQ(storeditems::Store(session.manager, *event), 0) << env.Log();

    ExpectSameEvent(session.Loaded(single), single);
    ExpectSameEvent(session.Loaded(allDay), allDay);
    ExpectSameEvent(session.Loaded(series), series);

    // The month as a calendar view reads it: each event once, the series before its stored occurrences.
    CDbEnumItemsParams request;
    request.m_user = u"DBA";
    request.m_rangeStart = COleDateTime(2030, 3, 1, 0, 0, 0);
    // Midnight of 1 April, so that the whole of 31 March lies inside the range.
    request.m_rangeEnd = COleDateTime(2030, 4, 1, 0, 0, 0);
    request.m_privateMode = 1;
    request.m_wantOccurrences = 1;
    CFolderInfoEx entry;
    entry.m_uid = calendar;
    entry.m_kind = folderkind::kFolder;
    entry.m_folderType = foldertype::kEvents;
    request.m_folders.Add(entry);
    std::map<int, std::vector<std::string>> seen; // uid: name and times of each row
    // The lambda returns a value, so it cannot use ASSERT, which needs a void function. The null
    // pointer is reported by EXPECT and then skipped by the if.
    request.m_callback = [&seen](CDbEnumItemResultData* row) {
        const CEventObj* event = row->m_item->AsEvent();
        EXPECT_NE(event, nullptr);
        if (event != nullptr)
            seen[event->GetUid()].push_back(CStringA(row->m_item->GetStoredName()).GetString() + std::string(" ") +
                                            Text(event->GetStart()) + " " + Text(event->GetEndTime()));
        return 0;
    };
    CDbTransaction tr;
    // The enumeration gets its transaction from the caller, so the test starts a read transaction
    // here and commits it once all rows have arrived.
    const TransactionBlock block = GetTransactionBlock(TransactionMode::ReadNoWait);
    ASSERT_EQ(session.manager.StartTransaction(tr, block.length, block.bytes), 0);
    session.manager.EnumItemsForCalendar(tr, request);
    EXPECT_EQ(tr.Commit(), 0);
    // The name was set with the single character U+00E9; the two bytes C3 A9 are its UTF-8 form
    // after conversion to a narrow string.
    EXPECT_EQ(seen[single.GetUid()], std::vector<std::string>{"Dentist \xC3\xA9 2030-03-05 09:30:00 2030-03-05 10:15:00"});
    EXPECT_EQ(seen[allDay.GetUid()], std::vector<std::string>{"Holiday 2030-03-10 00:00:00 2030-03-12 00:00:00"});
    // The series may give several rows. Only the first is checked in full: it must be the series
    // itself with its first start and not the occurrence moved to 11:00.
    ASSERT_FALSE(seen[series.GetUid()].empty());
    EXPECT_EQ(seen[series.GetUid()][0], "Stand-up 2030-03-04 09:00:00 2030-03-04 09:15:00");
    // Indexing the map adds an empty entry for a missing uid, so this line does not prove that the
    // three arrived; the checks above do. It proves that no other event came along.
    EXPECT_EQ(seen.size(), 3u);
}

// Runs the same store and load for the other kinds of item. The two tasks are opposites, one
// recurring and open, the other single and completed, so one loop covers both sets of fields.
TEST(DbManagerRoundTrip, TasksNotesAndContactsComeBackFieldByField)
{
    eventtest::ScopedZone zone("Etc/UTC");
    SessionEnvironment env;
    RoundTripSession session(env);
    testsupport::TempDir files;

    CTaskObj weekly = storeditems::NewTask(session.Folder(foldertype::kTasks), u"Water the plants");
    weekly.SetDueDate(COleDateTime(2030, 3, 8, 0, 0, 0));
    ASSERT_TRUE(weekly.SetStartDate(COleDateTime(2030, 3, 6, 0, 0, 0)));
    // 8 March 2030 is a Friday, so the due date, the start of the recurrence and the weekday flag
    // agree. The flags carry no end, and the end date is left empty.
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kFriday, 1, 1, 0, 0,
                         COleDateTime(2030, 3, 8, 0, 0, 0), COleDateTime());
    weekly.SetPriority(1);
    CTaskObj done = storeditems::NewTask(session.Folder(foldertype::kTasks), u"Tax return");
    done.SetDueDate(COleDateTime(2030, 3, 1, 0, 0, 0));
    // Completed two days before it was due, so a load that mixed up the two dates would fail.
    done.MarkCompleted(COleDateTime(2030, 2, 27, 0, 0, 0));
    done.SetPercentComplete(100);
    CNoteObj note = storeditems::NewNote(session.Folder(foldertype::kNotes), u"Ideas");
    note.SetNotesRtf("{\\rtf1\\ansi {\\b Bold} plain\\par}");
    note.SetNoteDate(COleDateTime(2030, 3, 2, 0, 0, 0));
    for (CTaskObj* task : {&weekly, &done})
        ASSERT_EQ(storeditems::Store(session.manager, *task), 0) << env.Log();
    ASSERT_EQ(storeditems::Store(session.manager, note), 0) << env.Log();

    for (const CTaskObj* stored : {&weekly, &done}) {
        const CTaskObj loaded = session.Loaded(*stored);
        ExpectSameBase(loaded, *stored);
        EXPECT_EQ(Text(loaded.GetDueDate()), Text(stored->GetDueDate()));
        EXPECT_EQ(loaded.HasTaskStartDate(), stored->HasTaskStartDate());
        EXPECT_EQ(Text(loaded.GetTaskStartDate()), Text(stored->GetTaskStartDate()));
        EXPECT_EQ(loaded.IsCompleted(), stored->IsCompleted());
        EXPECT_EQ(Text(loaded.GetCompletedDate()), Text(stored->GetCompletedDate()));
        EXPECT_EQ(loaded.GetPercentComplete(), stored->GetPercentComplete());
        EXPECT_EQ(loaded.GetPriority(), stored->GetPriority());
        EXPECT_EQ(loaded.IsRecurring(), stored->IsRecurring());
        EXPECT_EQ(loaded.GetRecurrenceFlags(), stored->GetRecurrenceFlags());
    }
    const CNoteObj loadedNote = session.Loaded(note);
    ExpectSameBase(loadedNote, note);
    EXPECT_EQ(Text(loadedNote.GetNoteDate()), Text(note.GetNoteDate()));

    // The field order of a contact refers to the descriptions of its fields: the database has those of the
    // predefined phone kinds, a user-defined field is described as the program registers it.
    Exec(session.manager.GetConnection(), {"INSERT INTO CUSTOM_FIELD_DESC (FID, FTYPE, NAME) VALUES (" +
                                std::to_string(int32_t(kLockerField)) + ", 1, 'Field')"});
    CContactObj contact = storeditems::NewContact(session.Folder(foldertype::kContacts));
    contact.SetFieldText(contactslot::kLastName, u"M\u00fcller");
    contact.SetFieldText(contactslot::kFirstName, u"Anna");
    // The fields are created with new and handed to the contact's list; the test does not delete
    // them. Their order matters, since they are compared by position after loading.
    contact.GetPhones().Add(new CNamedTextField(fieldid::kHomePhone, u"555-0"));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"555-1"));
    contact.GetPhones().Add(new CNamedTextField(kLockerField, u"Locker 12"));
    ASSERT_TRUE(contact.SetPicture(itemtest::Gradient(40, 30)));
    contact.SetPictureColor(0x00336699);
    // Longer than 65,535 bytes, so a size kept in 16 bits, or content cut off at that limit, would
    // show.
    const std::string content(70000, 'q');
    testsupport::WriteFileBytes(files.File("plan.pdf"), content);
    CAttachmentInfo attachment;
    attachment.m_state = attachstate::kNew;
    // A new attachment is given by the full path of its file. After loading, the name is only
    // "plan.pdf", without the folder.
    attachment.m_name = CString(files.File("plan.pdf").c_str());
    contact.GetAttachments().Add(attachment);
    ASSERT_EQ(storeditems::Store(session.manager, contact), 0) << env.Log();

    const CContactObj loaded = session.Loaded(contact);
    ExpectSameBase(loaded, contact);
    EXPECT_EQ(loaded.GetFieldText(contactslot::kLastName), CString(u"M\u00fcller"));
    EXPECT_EQ(loaded.GetFieldText(contactslot::kFirstName), CString(u"Anna"));
    // Must hold before the loop, which indexes three phones in both lists.
    ASSERT_EQ(loaded.GetPhones().GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.GetPhones()[i]->GetFieldId(), contact.GetPhones()[i]->GetFieldId()) << i;
        EXPECT_EQ(loaded.GetPhones()[i]->GetText(), contact.GetPhones()[i]->GetText()) << i;
    }
    // The sizes must match first, because memcmp reads the stored picture's length from both
    // buffers.
    ASSERT_EQ(loaded.GetPictureSize(), contact.GetPictureSize());
    EXPECT_EQ(std::memcmp(loaded.GetPictureData(), contact.GetPictureData(), contact.GetPictureSize()), 0);
    EXPECT_EQ(loaded.GetPictureColor(), contact.GetPictureColor());
    ASSERT_EQ(loaded.GetAttachments().GetSize(), 1);
    EXPECT_EQ(loaded.GetAttachments()[0].m_name, CString(u"plan.pdf"));
    EXPECT_EQ(loaded.GetAttachments()[0].m_size, 70000u);

    // The attachment's content, copied into a file as opening it does.
    CFile copy;
    ASSERT_TRUE(copy.Open(CString(files.File("copy.pdf").c_str()),
                          CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_TRUE(session.manager.ReadAttachmentToFile(loaded.GetAttachments()[0].m_uid, copy));
    // Closed before the file is read back by its path, so that everything written has reached it.
    copy.Close();
    // Compared inside EXPECT_TRUE so that a failure does not print 70,000 characters twice.
    EXPECT_TRUE(testsupport::ReadFileBytes(files.File("copy.pdf")) == content);
    CFile missing;
    // The target file is opened successfully, so the false result below can come only from the
    // unknown attachment uid.
    ASSERT_TRUE(missing.Open(CString(files.File("missing.pdf").c_str()),
                             CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_FALSE(session.manager.ReadAttachmentToFile(424242, missing)); // no such attachment: logged, false
}
