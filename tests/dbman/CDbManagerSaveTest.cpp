// The saves of contacts, notes and tasks through the database manager, on databases made by the
// program's creation code: what the database holds afterwards, and the items read back through the
// editing loads, field by field.
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "dbman/CDbManager.h"
#include "dbtools/DbCreatePredefinedFields.h"

#include "items/CAttachmentContainer.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/CLinkedItemContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/CPostalAddress.h"
#include "items/CPostalAddressContainer.h"
#include "platform/dates/Clock.h"
#include "platform/images/CRasterImage.h"
#include "procs/DbContactForEdit.h"
#include "procs/DbNoteTaskForEdit.h"
#include "dbman/ItemSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace sessiontest;

namespace {

// An arbitrary id that a new database does not describe, so a test storing a value under it calls
// DescribeUserField first. The top bit is clear, so the signed form written into SQL is simply
// 332340.
constexpr UINT kUserDefinedField = 0x00051234;

// Sets only what the saves ask of every item: a current user, a folder and a name. The uid stays 0
// until a save assigns one. The kind only selects the default folder and has to fit Item, since
// SaveNote answers a folder of another kind with QRVN_E_INVALID_DATA. Contacts pass an empty name
// and fill their name fields afterwards.
template <class Item>
Item NewItem(ItemSession& session, int kind, const char16_t* name)
{
    Item item;
    item.SetCurrentUser(u"DBA");
    item.SetFolderUid(session.DefaultFolder(kind));
    item.SetName(name);
    return item;
}

// The item read again in a transaction of its own, as an editor opens it.
template <class Item, class Load>
Item Reload(ItemSession& session, int uid, Load load)
{
    // Built from the uid alone, so what the callers compare comes from the load and not from the
    // object that was saved.
    Item loaded(uid);
    loaded.SetCurrentUser(u"DBA");
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns an item. After a failure the item still goes back to the
    // caller as far as it was filled.
    EXPECT_EQ(RunDbTransaction(
                  session.manager.GetConnection(), TransactionMode::ReadNoWait,
                  [&](CDbTransaction& tr) { load(&session.manager.GetConnection(), &tr, loaded, nullptr); }, __FILE__,
                  __LINE__),
              0);
    return loaded;
}

// Finds an item by the GUID the test gave it, which also works after a refused save, when there
// may be no uid to look for. The GUID goes into the statement as it stands, so it must not contain
// an apostrophe.
long long CountByGuid(ItemSession& session, const CString& guid)
{
    return session.Query("SELECT COUNT(*) FROM BASE WHERE GUID = '" + std::string(CStringA(guid).GetString()) + "'");
}

// Flattens the fields into one string in container order, so a single comparison covers their
// number, ids, texts and sequence. A field 0x00051234 with the text B-17 becomes "00051234=B-17;".
CString FieldTexts(const CNamedTextFieldContainer& fields)
{
    CString all;
    for (int index = 0; index < fields.GetSize(); ++index) {
        CString one;
        one.Format(u"%08X=%s;", fields[index]->GetFieldId(), fields[index]->GetText().GetString());
        all += one;
    }
    return all;
}

// The description of a user-defined contact field, as the program stores it when the user makes the field
// (the predefined ones a new database holds).
void DescribeUserField(ItemSession& session, UINT fieldId)
{
    // The id is written as a signed 32-bit number, the same conversion the check of the predefined
    // fields uses for FID; an id with the top bit set would appear as a negative number.
    Exec(session.manager.GetConnection(), {"INSERT INTO CUSTOM_FIELD_DESC (FID, FTYPE, NAME) VALUES (" +
                                std::to_string(int32_t(fieldId)) + ", 1, 'Field')"});
}

} // namespace

// Checks the save from two sides: first the rows in the single tables, then the contact read back.
// Counting rows alone would miss wrong contents, and reading back alone would miss a mistake that
// the save and the load have in common.
TEST(DbManagerSave, ANewContactIsStoredWithEverythingItCarries)
{
    SessionEnvironment env;
    ItemSession session(env);
    DescribeUserField(session, kUserDefinedField);
    // Fatal, because the next line takes the first category without looking.
    ASSERT_GT(session.categories.GetCount(), 0);
    const UINT category = session.categories.GetAt(0)->m_uid;
    // The note is saved before the contact is filled because the link below carries its uid, which
    // is 0 until then.
    CNoteObj linked = NewItem<CNoteObj>(session, itemkind::kNote, u"Linked");
    ASSERT_EQ(session.manager.SaveNote(linked, 0, 0), 0);

    CContactObj contact = NewItem<CContactObj>(session, itemkind::kContact, u"");
    contact.SetFieldText(contactslot::kLastName, u"Miller");
    contact.SetFieldText(contactslot::kFirstName, u"Anna");
    // Two of the four phones share an id on purpose. The first home phone and the mobile phone
    // need no row in CUSTOM_FIELD_VALUE, while the repeated id and the user-defined one do, which
    // gives the count of 2 below.
    contact.GetPhones().Add(new CNamedTextField(fieldid::kHomePhone, u"555-0"));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"555-1"));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kHomePhone, u"555-2"));
    contact.GetPhones().Add(new CNamedTextField(kUserDefinedField, u"B-17"));
    CRasterImage image;
    ASSERT_TRUE(image.Create(40, 30));
    // Gives every pixel its own colour, so rows or columns that change places alter the data. The
    // largest values are 39 * 6 = 234 and 29 * 8 = 232, so neither wraps around in a BYTE.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetPixel(x, y, {BYTE(x * 6), BYTE(y * 8), 90, 255});
    ASSERT_TRUE(contact.SetPicture(image));
    contact.GetCategories().Add(category);
    const std::string file = env.Dir().File("card.txt");
    // The stream is a temporary that closes at the end of this statement, so the text is
    // completely on disk before the save needs the file.
    std::ofstream(file) << "attached text";
    CAttachmentInfo attachment;
    // A new attachment is described by its state and the path of its file. The test sets no size:
    // the 13 expected after loading is the length of "attached text".
    attachment.m_state = attachstate::kNew;
    attachment.m_name = env.Dir().WFile("card.txt");
    contact.GetAttachments().Add(attachment);
    CLinkedItemInfo link;
    link.m_linkedUid = linked.GetUid();
    link.m_linkedKind = itemkind::kNote;
    link.m_state = linkstate::kNew;
    contact.GetLinkedItems().Add(link);

    // The save writes its results into the object passed in: the uid, the creating user and the
    // load flags are all read from contact below.
    ASSERT_EQ(session.manager.SaveContact(contact, 0, 0), 0) << env.Log();
    const int uid = contact.GetUid();
    ASSERT_NE(uid, 0);
    const std::string where = " WHERE UID = " + std::to_string(uid);
    EXPECT_EQ(session.Count("CONTACTS", uid), 1);
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM CUSTOM_FIELD_VALUE" + where), 2); // the second home phone, the badge
    // Every phone has an order row, wherever its text is kept, so this counts 4 where the values
    // count 2. Group 0 is the phones, the first entry of the groups array in the next test.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM CONTACT_FIELD_ORDER" + where + " AND FGROUP = 0"), 4);
    EXPECT_EQ(session.Count("ATTACHMENTCONTENT", uid), 1);
    EXPECT_EQ(session.Count("LINKEDITEMS", uid), 1);
    EXPECT_EQ(session.Count("CATEGORIES", uid), 1);
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM LOG" + where + " AND SZ_ACTION = 'I'"), 1);
    // The save must not leave the contact locked, or the next editor would find it taken.
    EXPECT_EQ(session.Count("LOCKS", uid), 0);
    EXPECT_TRUE(contact.HasLoadFlags(itemload::kHeldInFull | itemload::kOwner));
    EXPECT_EQ(contact.GetUserCreated(), CString(u"DBA"));

    CContactObj loaded = Reload<CContactObj>(session, uid, DbLoadContactForEdit);
    EXPECT_EQ(loaded.GetFieldText(contactslot::kLastName), CString(u"Miller"));
    EXPECT_EQ(loaded.GetFieldText(contactslot::kFirstName), CString(u"Anna"));
    // The order is part of this comparison: the two home phones differ only in text and must come
    // back as 555-0 first and 555-2 later, with the mobile phone between them.
    EXPECT_EQ(FieldTexts(loaded.GetPhones()), FieldTexts(contact.GetPhones()));
    EXPECT_TRUE(loaded.GetCategories().IsEqual(contact.GetCategories()));
    ASSERT_EQ(loaded.GetAttachments().GetSize(), 1);
    EXPECT_EQ(loaded.GetAttachments()[0].m_size, 13u);
    ASSERT_EQ(loaded.GetLinkedItems().GetSize(), 1);
    EXPECT_EQ(loaded.GetLinkedItems()[0].m_linkedUid, linked.GetUid());
    // Fatal, because memcmp reads this many bytes from both buffers and would run past the end of
    // a shorter one.
    ASSERT_EQ(loaded.GetPictureSize(), contact.GetPictureSize());
    EXPECT_EQ(std::memcmp(loaded.GetPictureData(), contact.GetPictureData(), contact.GetPictureSize()), 0);
    EXPECT_EQ(loaded.GetGuid(), contact.GetGuid());
    // The saved object has to hold the same modification time as the database, since it is used
    // for further saves without being loaded again, as the update tests do.
    EXPECT_EQ(platform::FileTimeToTicks(loaded.GetModified()), platform::FileTimeToTicks(contact.GetModified()));
}

// Two values for each field, because the second value of an id is stored differently from the
// first, as the second home phone above shows. The test must not add a description of its own: the
// last check expects exactly the predefined number.
TEST(DbManagerSave, ANewDatabaseTakesTwoValuesOfEveryPredefinedField)
{
    SessionEnvironment env;
    ItemSession session(env); // no description registered by the test: the new database has them
    size_t count = 0;
    const PredefinedField* fields = GetPredefinedFields(count);
    CContactObj contact = NewItem<CContactObj>(session, itemkind::kContact, u"");
    contact.SetFieldText(contactslot::kLastName, u"Dialer");
    // Indexed by the group number of a predefined field, so the order of the entries matters.
    // Addresses have a container of another type and are handled apart.
    CNamedTextFieldContainer* const groups[] = {&contact.GetPhones(), &contact.GetEmails(),
                                                &contact.GetWebAddresses(), &contact.GetMessengers()};
    for (size_t i = 0; i < count; ++i)
        for (int n = 0; n < 2; ++n) {
            CString value;
            // Each value names its field and its copy, so mixed-up values show: field 3 gets
            // "03-0" and "03-1".
            value.Format(u"%02d-%d", int(i), n);
            if (fields[i].group == customfieldgroup::kAddress) {
                auto* address = new CPostalAddress(fields[i].fieldId);
                // Five parts separated by carriage returns, the third and fourth empty. For "03-1"
                // they are "Street 03-1", "03-1", two empty ones and "Norway", so the empty parts
                // must survive the save as well.
                address->SetFromFullText(u"Street " + value + u"\r" + value + u"\r\r\rNorway");
                contact.GetPostalAddresses().Add(address);
            } else {
                // Stops before a group without an entry is used as an index. A negative number is
                // caught too, as it becomes a huge size_t.
                ASSERT_LT(size_t(fields[i].group), std::size(groups)) << fields[i].name;
                groups[fields[i].group]->Add(new CNamedTextField(fields[i].fieldId, value));
            }
        }

    ASSERT_EQ(session.manager.SaveContact(contact, 0, 0), 0) << env.Log();
    const std::string where = " WHERE UID = " + std::to_string(contact.GetUid());
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM CONTACT_FIELD_ORDER" + where),
              static_cast<long long>(2 * count));
    CContactObj loaded = Reload<CContactObj>(session, contact.GetUid(), DbLoadContactForEdit);
    EXPECT_EQ(FieldTexts(loaded.GetPhones()), FieldTexts(contact.GetPhones()));
    EXPECT_EQ(FieldTexts(loaded.GetEmails()), FieldTexts(contact.GetEmails()));
    EXPECT_EQ(FieldTexts(loaded.GetWebAddresses()), FieldTexts(contact.GetWebAddresses()));
    EXPECT_EQ(FieldTexts(loaded.GetMessengers()), FieldTexts(contact.GetMessengers()));
    // Fatal, because the loop indexes the loaded addresses by the number of saved ones. Comparing
    // by index also checks that the order was kept.
    ASSERT_EQ(loaded.GetPostalAddresses().GetSize(), contact.GetPostalAddresses().GetSize());
    for (int i = 0; i < contact.GetPostalAddresses().GetSize(); ++i) {
        EXPECT_EQ(loaded.GetPostalAddresses()[i]->m_fieldId, contact.GetPostalAddresses()[i]->m_fieldId) << i;
        EXPECT_EQ(loaded.GetPostalAddresses()[i]->m_fullText, contact.GetPostalAddresses()[i]->m_fullText) << i;
    }
    // The program's own fields, which no user may delete or take the name of, each in its group.
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM CUSTOM_FIELD_DESC WHERE F_SYSTEM = 1 AND OBJ = 4 AND VAL = 1 "
                                "AND FTYPE = 1 AND FID = " + std::to_string(int32_t(fields[i].fieldId)) +
                                " AND FGROUP = " + std::to_string(fields[i].group) + " AND NAME = '" +
                                fields[i].name + "'"),
                  1)
            << fields[i].name;
    // With each predefined field found exactly once above, an equal total rules out further
    // descriptions in a new database.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM CUSTOM_FIELD_DESC"), static_cast<long long>(count));
}

// The two numbers passed to a save select what an update writes. The same change in memory is
// saved twice with different masks, so the difference in the stored rows comes from the masks
// alone.
TEST(DbManagerSave, AContactUpdateWithoutValueBitsKeepsTheValues)
{
    SessionEnvironment env;
    ItemSession session(env);
    CContactObj contact = NewItem<CContactObj>(session, itemkind::kContact, u"");
    contact.SetFieldText(contactslot::kLastName, u"Miller");
    contact.GetPhones().Add(new CNamedTextField(fieldid::kHomePhone, u"555-0"));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kHomePhone, u"555-2"));
    ASSERT_EQ(session.manager.SaveContact(contact, 0, 0), 0);
    const int uid = contact.GetUid();
    const std::string values = "SELECT COUNT(*) FROM CUSTOM_FIELD_VALUE WHERE UID = " + std::to_string(uid);
    // One row and not two: the first home phone is stored without a row of its own here, and only
    // the repeated one needs it.
    ASSERT_EQ(session.Query(values), 1);
    contact.GetPhones().RemoveAll();
    // Field mask 0x10 (the name) has no bit of the values: the stored second phone stays.
    ASSERT_EQ(session.manager.SaveContact(contact, 0x10, 0x8), 0) << env.Log();
    EXPECT_EQ(session.Query(values), 1);
    // With the values' bits it goes.
    ASSERT_EQ(session.manager.SaveContact(contact, 0xFEFF, 0x2F39), 0) << env.Log();
    EXPECT_EQ(session.Query(values), 0);
    // Each update writes its own log row, also the one that left the values alone. The first save
    // is logged as 'I' and does not count here.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM LOG WHERE SZ_ACTION = 'U' AND UID = " + std::to_string(uid)), 2);
}

TEST(DbManagerSave, NotesAndTasksComeBackAsTheyWereSaved)
{
    SessionEnvironment env;
    ItemSession session(env);
    CNoteObj note = NewItem<CNoteObj>(session, itemkind::kNote, u"Ideas");
    note.SetNoteDate(COleDateTime(2030, 4, 1, 9, 30, 0));
    note.SetNotesRtf("{\\rtf1\\ansi Paint the fence\\par}");
    ASSERT_EQ(session.manager.SaveNote(note, 0, 0), 0) << env.Log();
    CNoteObj loadedNote = Reload<CNoteObj>(session, note.GetUid(), DbLoadNoteForEdit);
    EXPECT_EQ(loadedNote.GetName(), CString(u"Ideas"));
    EXPECT_EQ(loadedNote.GetNoteDate(), note.GetNoteDate());
    EXPECT_EQ(loadedNote.GetNotesRtf(), note.GetNotesRtf());
    // Only the RTF was set, so the plain text has to be derived from it. Position 0 means the text
    // starts with the words and no markup precedes them; a missing text would give -1.
    EXPECT_EQ(loadedNote.GetNotesText().Find(u"Paint the fence"), 0);
    EXPECT_EQ(loadedNote.GetFolderUid(), note.GetFolderUid());

    CTaskObj recurring = NewItem<CTaskObj>(session, itemkind::kTask, u"Water the plants");
    recurring.SetDueDate(COleDateTime(2030, 3, 10, 0, 0, 0));
    recurring.SetRecurrence(0x2000000, 1, 3, 0, 0, COleDateTime(2030, 3, 10, 0, 0, 0), COleDateTime());
    recurring.SetPriority(2);
    // The two tasks complement each other: one recurs and is open, the other is completed and does
    // not recur. Each property compared in the loop therefore has a task that sets it.
    CTaskObj completed = NewItem<CTaskObj>(session, itemkind::kTask, u"File the taxes");
    completed.SetDueDate(COleDateTime(2030, 4, 15, 0, 0, 0));
    completed.MarkCompleted(COleDateTime(2030, 4, 14, 0, 0, 0));
    // Pointers, because a list of the tasks themselves would hold constant copies. The uid given
    // by the save has to reach recurring, which is saved again below.
    for (CTaskObj* task : {&recurring, &completed}) {
        ASSERT_EQ(session.manager.SaveTask(*task, 0, 0), 0) << env.Log();
        CTaskObj loaded = Reload<CTaskObj>(session, task->GetUid(), DbLoadTaskForEdit);
        EXPECT_EQ(loaded.GetName(), task->GetName());
        EXPECT_EQ(loaded.GetDueDate(), task->GetDueDate());
        EXPECT_EQ(loaded.IsRecurring(), task->IsRecurring());
        EXPECT_EQ(loaded.GetRecurrenceFlags(), task->GetRecurrenceFlags());
        EXPECT_EQ(loaded.GetInterval(), task->GetInterval());
        EXPECT_EQ(loaded.IsCompleted(), task->IsCompleted());
        EXPECT_EQ(loaded.GetCompletedDate(), task->GetCompletedDate());
        EXPECT_EQ(loaded.GetPriority(), task->GetPriority());
        EXPECT_EQ(loaded.GetStatus(), task->GetStatus());
        EXPECT_EQ(loaded.GetPercentComplete(), task->GetPercentComplete());
        EXPECT_FALSE(loaded.HasStateFlags(itemstate::kDeleted));
    }
    // An update comes back too.
    recurring.SetName(u"Water the garden");
    // The task has its uid from the loop, so this save is an update. Unlike the contact's, it
    // takes the new name with both masks zero.
    ASSERT_EQ(session.manager.SaveTask(recurring, 0, 0), 0) << env.Log();
    EXPECT_EQ(Reload<CTaskObj>(session, recurring.GetUid(), DbLoadTaskForEdit).GetName(), CString(u"Water the garden"));
}

// Each refusal is checked for its result code and for what it leaves behind: no uid, no row, no
// changed name and no lock.
TEST(DbManagerSave, AnItemWithoutCurrentUserOrATaskWithoutUsersIsRefused)
{
    SessionEnvironment env;
    ItemSession session(env);
    CNoteObj note = NewItem<CNoteObj>(session, itemkind::kNote, u"Nobody's");
    note.SetCurrentUser(u"");
    EXPECT_EQ(session.manager.SaveNote(note, 0, 0), QRVN_E_MISSING_ARGUMENT);
    EXPECT_EQ(note.GetUid(), 0);

    // Shared with all, a new task is not given its owner as a user.
    CTaskObj task = NewItem<CTaskObj>(session, itemkind::kTask, u"Unshared");
    task.SetSharing(itemaccess::kSharingAllUsers);
    task.SetGuid(u"task-without-users");
    EXPECT_EQ(session.manager.SaveTask(task, 0, 0), QRVN_E_ITEM_WITHOUT_USERS);
    EXPECT_EQ(CountByGuid(session, task.GetGuid()), 0);
    // As the second task of one edit it takes the first with it.
    CTaskObj first = NewItem<CTaskObj>(session, itemkind::kTask, u"First of two");
    first.SetGuid(u"first-of-two");
    // Alone, the first task would be accepted, as the one saved below is. Both tasks belong to one
    // transaction, so the refusal of the second also undoes the first.
    EXPECT_EQ(session.manager.SaveTask(first, 0, 0, &task, 0, 0), QRVN_E_ITEM_WITHOUT_USERS);
    EXPECT_EQ(CountByGuid(session, first.GetGuid()), 0);
    // A stored task whose users were all taken away.
    CTaskObj stored = NewItem<CTaskObj>(session, itemkind::kTask, u"Shared");
    ASSERT_EQ(session.manager.SaveTask(stored, 0, 0), 0);
    // Made from the uid without loading, so its list of users is empty. Folder and modification
    // time are taken from the stored task, so the missing users remain the reason for the refusal.
    CTaskObj emptied(stored.GetUid());
    emptied.SetCurrentUser(u"DBA");
    emptied.SetSharing(itemaccess::kSharingAllUsers);
    emptied.SetFolderUid(stored.GetFolderUid());
    emptied.SetModified(stored.GetModified());
    emptied.SetName(u"Renamed");
    EXPECT_EQ(session.manager.SaveTask(emptied, 0, 0), QRVN_E_ITEM_WITHOUT_USERS);
    EXPECT_EQ(Reload<CTaskObj>(session, stored.GetUid(), DbLoadTaskForEdit).GetName(), CString(u"Shared"));
    // The lock has to be gone after a refused update as well, not only after a successful one.
    EXPECT_EQ(session.Count("LOCKS", stored.GetUid()), 0);
}

TEST(DbManagerSave, ACompletedTaskToBeDeletedEndsInTheDeletedItems)
{
    SessionEnvironment env;
    ItemSession session(env);
    const int deletedItems = session.DeletedItemsFolder();
    ASSERT_NE(deletedItems, 0);
    CTaskObj task = NewItem<CTaskObj>(session, itemkind::kTask, u"Done and gone");
    task.MarkCompleted(COleDateTime(2030, 4, 14, 0, 0, 0));
    task.SetStateFlags(itemstate::kTaskDeleteCompleted);
    ASSERT_EQ(session.manager.SaveTask(task, 0, 0), 0) << env.Log();
    // The task was created in the default task folder, so the save itself has moved it. The flag
    // is then checked on the object in memory and on the stored task, which must agree.
    EXPECT_EQ(session.StoredFolder(task.GetUid()), deletedItems);
    EXPECT_TRUE(task.HasStateFlags(itemstate::kDeleted));
    EXPECT_TRUE(Reload<CTaskObj>(session, task.GetUid(), DbLoadTaskForEdit).HasStateFlags(itemstate::kDeleted));

    // Without a deleted-items folder the whole save fails, the task itself included.
    CDbTreeFolderElem* parent = session.tree.FindByUid(deletedItems)->GetParent();
    // The save finds the deleted-items folder through this tree. The removal lasts for the rest of
    // the test, so the case that needs the folder has to come before it.
    ASSERT_TRUE(parent->DeleteChild(deletedItems));
    CTaskObj second = NewItem<CTaskObj>(session, itemkind::kTask, u"Done, nowhere to go");
    second.SetGuid(u"task-nowhere-to-go");
    second.MarkCompleted(COleDateTime(2030, 4, 14, 0, 0, 0));
    second.SetStateFlags(itemstate::kTaskDeleteCompleted);
    EXPECT_EQ(session.manager.SaveTask(second, 0, 0), QRVN_E_DB_INTEGRITY);
    EXPECT_EQ(CountByGuid(session, second.GetGuid()), 0);
}

// The insert functions do less checking than the saves and run in a transaction the caller
// supplies. Uids, folders and log rows must still come out as after a save.
TEST(DbManagerSave, TheItemWriterInsertsWithoutAFolderCheck)
{
    SessionEnvironment env;
    ItemSession session(env);
    CContactObj contact = NewItem<CContactObj>(session, itemkind::kContact, u"");
    contact.SetFieldText(contactslot::kLastName, u"Imported");
    CNoteObj note = NewItem<CNoteObj>(session, itemkind::kNote, u"Imported");
    CTaskObj task = NewItem<CTaskObj>(session, itemkind::kTask, u"Imported");
    // Each in a folder meant for another kind: the save of the program refuses that, the writer not.
    contact.SetFolderUid(session.DefaultFolder(itemkind::kNote));
    note.SetFolderUid(session.DefaultFolder(itemkind::kTask));
    task.SetFolderUid(session.DefaultFolder(itemkind::kContact));
    EXPECT_EQ(session.manager.SaveNote(note, 0, 0), QRVN_E_INVALID_DATA);
    CDbManagerBase& writer = session.manager;
    // All three inserts share one transaction, so a failure in one would leave none of the items
    // stored.
    EXPECT_EQ(RunDbTransaction(
                  session.manager.GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) {
                      writer.InsertContact(&tr, &contact);
                      writer.InsertNote(&tr, &note);
                      writer.InsertTask(&tr, &task);
                  },
                  __FILE__, __LINE__),
              0)
        << env.Log();
    // The element type is spelled out because three pointers to different classes give no common
    // type for the list to be deduced from.
    for (const CBaseObj* item : std::initializer_list<const CBaseObj*>{&contact, &note, &task}) {
        ASSERT_NE(item->GetUid(), 0);
        EXPECT_EQ(session.StoredFolder(item->GetUid()), item->GetFolderUid());
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM LOG WHERE SZ_ACTION = 'I' AND UID = " +
                                std::to_string(item->GetUid())),
                  1);
    }
}
