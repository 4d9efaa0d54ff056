/*
 * Checks the state and operations that items of different kinds share, through a small test item
 * built with a kind and a number of field slots. The cases go from plain setters and their limits
 * to access, sharing and user lists, which influence one another, then to copying in full or in
 * part, and finally to counts, flags and the answers of the base class. Permission cases use a
 * test user table built around a session user named ANNA. Ownership is checked with an extension
 * class that counts its living objects.
 */
#include "items/CBaseObj.h"

#include "items/CBaseExtraInfo.h"
#include "items/CCategoryMan.h"
#include "items/CItemChangeRecord.h"
#include "core/crypto/Crc32.h"
#include "support/items/TestItems.h"

#include <gtest/gtest.h>

#include <memory>

using namespace itemtest;

namespace {

// Extension data that counts its live copies, so ownership mistakes show.
class CountingExtra : public CBaseExtraInfo {
public:
    explicit CountingExtra(int value) : m_value(value) { ++s_alive; }
    // The copy has to count itself as well, because its destructor counts down like that of an
    // original; otherwise the total would fall below the number of living objects.
    CountingExtra(const CountingExtra& other) : CBaseExtraInfo(other), m_value(other.m_value) { ++s_alive; }
    ~CountingExtra() override { --s_alive; }
    // The item holds its extension as a CBaseExtraInfo, so this call is how it obtains a copy of
    // the right class. The caller owns the result.
    CBaseExtraInfo* Clone() const override { return new CountingExtra(*this); }
    int m_value;
    static int s_alive;
};
// The counter is shared between cases and the expected numbers are absolute, so each case that
// counts relies on the earlier ones having destroyed their items.
int CountingExtra::s_alive = 0;

CStringArray Names(std::initializer_list<const char16_t*> names)
{
    CStringArray result;
    for (const char16_t* name : names)
        result.Add(name);
    return result;
}

std::vector<CString> UsersOf(const CBaseObj& item)
{
    return std::vector<CString>(item.GetUsers().begin(), item.GetUsers().end());
}

} // namespace

TEST(CBaseObj, KindIsFixedByTheConstructorAndNeverCopied)
{
    TestItem event(itemkind::kEvent);
    TestItem note(itemkind::kNote);
    note.SetUid(42);
    // The base state comes over, the uid with it, but the event stays an event. Copying the kind
    // too would make an object claim a kind it was not built as.
    event.CopyBase(note);
    EXPECT_EQ(event.GetKind(), itemkind::kEvent);
    EXPECT_EQ(event.GetUid(), 42);
    // The numbers are pinned, not just the names, so inserting a kind that shifts the others fails
    // at once.
    EXPECT_EQ(itemkind::kEvent, 3);
    EXPECT_EQ(itemkind::kContact, 4);
    EXPECT_EQ(itemkind::kNote, 5);
    EXPECT_EQ(itemkind::kTask, 6);
    EXPECT_EQ(itemkind::kEventInstance, 10);
}

TEST(CBaseObj, NameIsCutTo255Characters)
{
    TestItem item;
    // Of 300 characters the last 45 are lost. Tabs are not touched, unlike in a newly created text
    // field.
    item.SetName(CString(u'x', 300));
    EXPECT_EQ(item.GetStoredName(), CString(u'x', 255));
    item.SetName(u"Short\tname");
    EXPECT_EQ(item.GetStoredName(), CString(u"Short\tname"));
    EXPECT_EQ(item.GetName(), CString(u"Short\tname"));
}

TEST(CBaseObj, NotesTextIsCutToTheMaximum)
{
    TestItem item;
    // The caller passes the limit, so 5000 characters become 4096 here, while SetNotesTextCut
    // takes no limit and cuts to 255.
    item.SetNotesText(CString(u'n', 5000), 4096);
    EXPECT_EQ(item.GetNotesText().GetLength(), 4096);
    item.SetNotesTextCut(CString(u'n', 300));
    EXPECT_EQ(item.GetNotesText().GetLength(), 255);
    item.SetNotesText(u"abc", 2);
    EXPECT_EQ(item.GetNotesText(), CString(u"ab"));
}

TEST(CBaseObj, FlagSettersOnlyAddBits)
{
    TestItem item;
    item.SetStateFlags(itemstate::kLocked);
    item.SetStateFlags(itemstate::kHasAttachments);
    EXPECT_EQ(item.GetStateFlags(), itemstate::kLocked | itemstate::kHasAttachments);
    item.SetLoadFlags(itemload::kOwner);
    // Passing 0 changes nothing, so a bit cannot be cleared with these setters.
    item.SetLoadFlags(0);
    EXPECT_EQ(item.GetLoadFlags(), itemload::kOwner);
}

TEST(CBaseObj, FieldSettersCreateTheSettersClassInEmptySlots)
{
    // The second argument is the number of field slots. They start out empty, so each setter below
    // has to create its field.
    TestItem item(itemkind::kContact, 4);
    EXPECT_EQ(item.SetFieldText(0, u"a\tb"), TRUE);
    EXPECT_EQ(item.SetFieldSpan(1, COleDateTimeSpan(1.5)), TRUE);
    EXPECT_EQ(item.SetFieldDateTime(2, COleDateTime(2024, 3, 5, 0, 0, 0)), TRUE);
    EXPECT_EQ(item.SetFieldInteger(3, 2), TRUE);

    ASSERT_NE(item.GetField(0), nullptr);
    EXPECT_TRUE(item.GetField(0)->IsType(fieldtype::kText));
    EXPECT_EQ(item.GetField(0)->GetText(), CString(u"a b")); // a new text field has no tabs
    EXPECT_TRUE(item.GetField(1)->IsType(fieldtype::kDateTimeSpan));
    EXPECT_EQ(double(item.GetField(1)->GetDateTimeSpan()), 1.5);
    EXPECT_TRUE(item.GetField(2)->IsType(fieldtype::kDateTime));
    EXPECT_TRUE(item.GetField(3)->IsType(fieldtype::kInteger));
    EXPECT_EQ(item.GetField(3)->GetInteger(), 2);
    // GetFieldText formats a field of another type too: the integer 2 comes back as text.
    EXPECT_EQ(item.GetFieldText(3), CString(u"2"));
}

TEST(CBaseObj, AFilledSlotKeepsItsClass)
{
    TestItem item(itemkind::kContact, 2);
    item.SetFieldText(0, u"Smith");
    CBaseField* field = item.GetField(0);

    EXPECT_EQ(item.SetFieldInteger(0, 7), TRUE); // accepted, but a text field has no integer
    // The pointer is the same, so the field was not replaced. TRUE therefore means that the slot
    // exists, not that the value was stored.
    EXPECT_EQ(item.GetField(0), field);
    EXPECT_EQ(item.GetField(0)->GetText(), CString(u"Smith"));
    EXPECT_EQ(item.GetField(0)->GetInteger(), 0);

    item.SetFieldText(0, u"x\ty"); // the existing field stores the text as given
    EXPECT_EQ(item.GetField(0)->GetText(), CString(u"x\ty"));

    item.ClearField(0);
    EXPECT_EQ(item.GetField(0), nullptr);
    item.SetFieldInteger(0, 7); // an emptied slot may take another class
    EXPECT_TRUE(item.GetField(0)->IsType(fieldtype::kInteger));
    EXPECT_EQ(item.GetFieldCount(), 2);
}

TEST(CBaseObj, FieldIndexesOutsideTheArrayChangeNothing)
{
    TestItem item(itemkind::kContact, 2);
    // These are a negative index, the first one past the end and one far past it. The item answers
    // FALSE or null, whereas the field container itself throws for such an index, so the range has
    // to be checked before the container is asked.
    for (int index : {-1, 2, 100}) {
        EXPECT_EQ(item.SetFieldText(index, u"t"), FALSE) << index;
        EXPECT_EQ(item.SetFieldSpan(index, COleDateTimeSpan(1.0)), FALSE) << index;
        EXPECT_EQ(item.SetFieldDateTime(index, COleDateTime(2024, 1, 1, 0, 0, 0)), FALSE) << index;
        EXPECT_EQ(item.SetFieldInteger(index, 1), FALSE) << index;
        item.ClearField(index);
        EXPECT_EQ(item.GetField(index), nullptr) << index;
        EXPECT_EQ(item.GetFieldText(index), CString()) << index;
    }
    EXPECT_EQ(item.GetFieldCount(), 2);
    TestItem note; // kinds without fields have no slots at all
    EXPECT_EQ(note.SetFieldText(0, u"t"), FALSE);
}

TEST(CBaseObj, UserListHoldsEachNameOnceCaseSensitive)
{
    TestItem item;
    item.AddUser(u"ANNA");
    item.AddUser(u"ANNA");
    item.AddUser(u"anna");
    // The repeated ANNA is dropped, anna counts as another user, and the order of adding is kept.
    EXPECT_EQ(UsersOf(item), (std::vector<CString>{u"ANNA", u"anna"}));
    EXPECT_TRUE(item.HasUser(u"anna"));
    EXPECT_FALSE(item.HasUser(u"Anna"));
    ASSERT_NE(item.GetUserAt(1), nullptr);
    EXPECT_EQ(*item.GetUserAt(1), CString(u"anna"));
    EXPECT_EQ(item.GetUserAt(2), nullptr);
    EXPECT_EQ(item.GetUserAt(-1), nullptr);
}

TEST(CBaseObj, AccessCodeCombinesAccessAndSharing)
{
    // Sharing 3 decides first: it gives 18 for events, instances and notes, even when the access
    // is 2. With other sharing values, access 2 gives 17 and access 0 gives 16. A task with
    // sharing 3 gives 16 even when its access is 2, while the same task with sharing 0 gives 17.
    const struct {
        int kind;
        BYTE access;
        BYTE sharing;
        int code;
    } cases[] = {
        {itemkind::kEvent, 0, 0, 16},         {itemkind::kEvent, 2, 1, 17},
        {itemkind::kEvent, 0, 3, 18},         {itemkind::kEvent, 2, 3, 18},
        {itemkind::kEventInstance, 0, 3, 18}, {itemkind::kNote, 0, 3, 18},
        {itemkind::kTask, 0, 3, 16}, // tasks never report sharing with all users
        {itemkind::kTask, 2, 3, 16},          {itemkind::kTask, 2, 0, 17},
    };
    for (const auto& c : cases) {
        TestItem item(c.kind);
        item.SetAccess(c.access);
        item.SetSharing(c.sharing);
        EXPECT_EQ(item.GetAccessCode(), c.code) << c.kind << " " << int(c.access) << " " << int(c.sharing);
    }
}

TEST(CBaseObj, SetAccessCodeSetsAccessAndSharing)
{
    // Code 16 resets the access and 17 makes the item private; both set sharing to 1 or 0 from the
    // several argument, and the unknown code 99 acts like 16. Code 18 gives an event or instance
    // sharing 3 and empties its user list, since single names mean nothing once everyone is
    // included. A task or contact keeps its sharing and both users.
    const struct {
        int kind;
        int code;
        BOOL several;
        BYTE access;
        BYTE sharing;
        int users; // users left of two
    } cases[] = {
        {itemkind::kNote, 16, 0, 0, 0, 2},
        {itemkind::kNote, 16, 1, 0, 1, 2},
        {itemkind::kNote, 17, 0, 2, 0, 2},
        {itemkind::kNote, 17, 1, 2, 1, 2},
        {itemkind::kNote, 99, 1, 0, 1, 2},
        {itemkind::kEvent, 18, 1, 0, 3, 0},
        {itemkind::kEventInstance, 18, 0, 0, 3, 0},
        {itemkind::kTask, 18, 1, 0, 2, 2}, // not for tasks: only the access byte is reset
        {itemkind::kContact, 18, 0, 0, 2, 2},
    };
    for (const auto& c : cases) {
        TestItem item(c.kind);
        // Each row starts as a private item shared with several users and listing two, so whatever
        // a code leaves alone stays visible.
        item.SetAccess(itemaccess::kPrivate);
        item.SetSharing(itemaccess::kSharingSeveralUsers);
        item.AddUser(u"ANNA");
        item.AddUser(u"BEN");
        item.SetAccessCode(c.code, c.several);
        EXPECT_EQ(item.GetAccess(), c.access) << c.kind << " " << c.code;
        EXPECT_EQ(item.GetSharing(), c.sharing) << c.kind << " " << c.code;
        EXPECT_EQ(item.GetUsers().GetSize(), c.users) << c.kind << " " << c.code;
    }
}

TEST(CBaseObj, IsEditableByFollowsFolderUsersAndOwnerRights)
{
    // A read-only folder overrides even ownership. Otherwise the session user may edit as owner,
    // as listed user, or as creator and modifier both; being the creator alone is not enough.
    // Failing that, the owner's rights decide: a stored item needs level 4, while 3 is enough for
    // a new one with uid 0. The second number of Rights counts when the first is -1, so Rights(3,
    // 9) on a stored item is refused. An owner without a user record does not block editing.
    const struct {
        const char* name;
        DWORD state;
        int uid;
        CString owner;
        CString creator;
        CString modifier;
        bool listed;
        bool ownerKnown;
        DbUserLevels ownerLevels;
        bool editable;
    } cases[] = {
        {"read-only folder, own item", itemstate::kReadOnlyFolder, 1, u"ANNA", u"ANNA", u"ANNA", true, true, Rights(5, 5), false},
        {"owner", 0, 1, u"ANNA", u"X", u"Y", false, true, Rights(0, 0), true},
        {"listed user", 0, 1, u"BEN", u"X", u"Y", true, true, Rights(0, 0), true},
        {"creator and modifier", 0, 1, u"BEN", u"ANNA", u"ANNA", false, true, Rights(0, 0), true},
        {"creator only", 0, 1, u"BEN", u"ANNA", u"BEN", false, true, Rights(0, 0), false},
        {"owner without record", 0, 1, u"GONE", u"X", u"Y", false, false, Rights(0, 0), true},
        {"stored item, level 4", 0, 1, u"BEN", u"X", u"Y", false, true, Rights(4, 0), true},
        {"stored item, level 3", 0, 1, u"BEN", u"X", u"Y", false, true, Rights(3, 9), false},
        {"new item, level 3", 0, 0, u"BEN", u"X", u"Y", false, true, Rights(3, 0), true},
        {"new item, level 2", 0, 0, u"BEN", u"X", u"Y", false, true, Rights(2, 9), false},
        {"own level -1 inherits 4", 0, 1, u"BEN", u"X", u"Y", false, true, Rights(-1, 4), true},
        {"own level -1 inherits 3", 0, 1, u"BEN", u"X", u"Y", false, true, Rights(-1, 3), false},
    };
    for (const auto& c : cases) {
        TestUsers users(u"ANNA");
        // Leaving the owner out of the user table is what sets the row for an owner without record
        // apart from the others.
        if (c.ownerKnown)
            users.With(c.owner, c.ownerLevels);
        TestItem item(itemkind::kEvent);
        item.SetUid(c.uid);
        item.SetStateFlags(c.state);
        item.SetUserOwner(c.owner);
        item.SetUserCreated(c.creator);
        item.SetUserModified(c.modifier);
        if (c.listed)
            item.AddUser(u"ANNA");
        EXPECT_EQ(item.IsEditableBy(users), c.editable) << c.name;
    }
}

TEST(IsDbUserAllowed, TheSessionUserOrAPermissionOtherThanZero)
{
    TestUsers users(u"ANNA");
    // The first number is the user's own permission and the second the inherited one, which is
    // used when the first is -1. Permission(0, 1) is therefore refused, and Permission(-1, 2) is
    // allowed.
    users.With(u"ZERO", Permission(0, 1)).With(u"ONE", Permission(1, 0)).With(u"INHERITS", Permission(-1, 2));
    users.With(u"INHERITS_ZERO", Permission(-1, 0));
    // ANNA has no record in this table; being the session user is enough.
    EXPECT_TRUE(IsDbUserAllowed(users, u"ANNA"));
    EXPECT_FALSE(IsDbUserAllowed(users, u"NOBODY"));
    EXPECT_FALSE(IsDbUserAllowed(users, u"ZERO"));
    EXPECT_TRUE(IsDbUserAllowed(users, u"ONE"));
    EXPECT_TRUE(IsDbUserAllowed(users, u"INHERITS"));
    EXPECT_FALSE(IsDbUserAllowed(users, u"INHERITS_ZERO"));
}

TEST(CBaseObj, SetUsersWithoutCheckTakesTheNamesAsGiven)
{
    TestUsers users(u"ANNA");
    TestItem item(itemkind::kEvent);
    item.AddUser(u"OLD");
    // The arguments are the check switch, the user table, the owner, the current user and further
    // names. The old list is replaced, and owner and current user join the new one, so two names
    // result in sharing with several users. The owner flag stays off because BEN is not the
    // session user.
    item.SetUsers(FALSE, users, u"BEN", u"CARL", CStringArray());
    EXPECT_EQ(UsersOf(item), (std::vector<CString>{u"BEN", u"CARL"}));
    EXPECT_EQ(item.GetSharing(), itemaccess::kSharingSeveralUsers);
    EXPECT_EQ(item.GetUserOwner(), CString(u"BEN"));
    EXPECT_EQ(item.GetCurrentUser(), CString(u"CARL"));
    EXPECT_FALSE(item.HasLoadFlags(itemload::kOwner));

    // The three mentions of ANNA collapse into one entry, which makes this sharing with one user,
    // and the owner is now the session user.
    item.SetUsers(FALSE, users, u"ANNA", u"ANNA", Names({u"ANNA"}));
    EXPECT_EQ(UsersOf(item), (std::vector<CString>{u"ANNA"}));
    EXPECT_EQ(item.GetSharing(), itemaccess::kSharingOneUser);
    EXPECT_TRUE(item.HasLoadFlags(itemload::kOwner));
}

TEST(CBaseObj, SetUsersWithCheckKeepsOnlyKnownNames)
{
    TestUsers users(u"ANNA");
    users.With(u"ANNA").With(u"BEN");
    TestItem item(itemkind::kTask);
    // With the check on, BEN stays once and NOBODY goes. ANNA, who steps in for both unknown
    // people, is appended after the given names, so the list reads BEN, ANNA.
    item.SetUsers(TRUE, users, u"GHOST", u"PHANTOM", Names({u"BEN", u"NOBODY", u"BEN"}));
    // An unknown owner becomes the session's user, an unknown current user the owner.
    EXPECT_EQ(item.GetUserOwner(), CString(u"ANNA"));
    EXPECT_EQ(item.GetCurrentUser(), CString(u"ANNA"));
    EXPECT_EQ(UsersOf(item), (std::vector<CString>{u"BEN", u"ANNA"}));
    EXPECT_EQ(item.GetSharing(), itemaccess::kSharingSeveralUsers);
    EXPECT_TRUE(item.HasLoadFlags(itemload::kOwner));
}

TEST(CBaseObj, SetUsersLeavesItemsSharedWithAllWithoutOwnerEntry)
{
    TestUsers users(u"ANNA");
    TestItem item(itemkind::kEvent);
    // The sharing has to be set before SetUsers, which looks at it: neither BEN nor CARL is
    // entered, and the sharing is not worked out again from the list.
    item.SetSharing(itemaccess::kSharingAllUsers);
    item.SetUsers(FALSE, users, u"BEN", u"CARL", CStringArray());
    EXPECT_TRUE(item.GetUsers().IsEmpty());
    EXPECT_EQ(item.GetSharing(), itemaccess::kSharingAllUsers);
}

TEST(CBaseObj, SetUsersRecomputesAccessOfPrivateItemsOnly)
{
    TestUsers users(u"ANNA");
    TestItem privateItem(itemkind::kNote);
    privateItem.SetAccess(itemaccess::kPrivate);
    // The access flag is planted to show that SetUsers takes it away when ANNA is neither owner
    // nor listed. The second call lists her, and the flag comes back.
    privateItem.SetLoadFlags(itemload::kAccess);
    privateItem.SetUsers(FALSE, users, u"BEN", u"BEN", CStringArray());
    EXPECT_FALSE(privateItem.HasLoadFlags(itemload::kAccess));
    privateItem.SetUsers(FALSE, users, u"BEN", u"BEN", Names({u"ANNA"}));
    EXPECT_TRUE(privateItem.HasLoadFlags(itemload::kAccess));

    TestItem normalItem(itemkind::kNote);
    // An item that is not private keeps the flag it had, although ANNA is not among its users
    // either.
    normalItem.SetLoadFlags(itemload::kAccess);
    normalItem.SetUsers(FALSE, users, u"BEN", u"BEN", CStringArray());
    EXPECT_TRUE(normalItem.HasLoadFlags(itemload::kAccess));
}

TEST(CBaseObj, CopyBaseCopiesEveryMemberDeeply)
{
    TestItem source(itemkind::kContact, 3);
    // The members get different numbers and letters, so two that were mixed up in the copy would
    // show below.
    source.SetUid(7);
    source.SetFolderUid(8);
    source.SetPrimaryCategoryUid(9);
    source.SetStateFlags(itemstate::kLocked);
    source.SetLoadFlags(itemload::kHeldInFull);
    source.SetExtraValue(11);
    source.SetGuid(u"{GUID}");
    source.SetName(u"Name");
    source.SetNotesRtf("{\\rtf1 x}");
    source.SetNotesText(u"plain", 100);
    source.SetAccess(itemaccess::kPrivate);
    source.SetSharing(itemaccess::kSharingOneUser);
    source.SetCreated(FILETIME{1, 2});
    source.SetModified(FILETIME{3, 4});
    source.SetUserCreated(u"C");
    source.SetUserModified(u"M");
    source.SetUserOwner(u"O");
    source.SetCurrentUser(u"U");
    source.GetCategories().Add(9);
    source.AddUser(u"O");
    CAttachmentInfo attachment;
    attachment.m_uid = 5;
    attachment.m_name = u"file.txt";
    source.GetAttachments().Add(attachment);
    CLinkedItemInfo link;
    link.m_linkedUid = 6;
    source.GetLinkedItems().Add(link);
    source.SetFieldText(1, u"field");
    source.SetExtension(new CountingExtra(3));

    TestItem copy(itemkind::kContact, 3);
    // The target starts with an extension and a filled slot 0 of its own. Both must give way, the
    // slot because it is empty in the source.
    copy.SetExtension(new CountingExtra(1));
    copy.SetFieldInteger(0, 1);
    copy.CopyBase(source);

    EXPECT_EQ(copy.GetUid(), 7);
    EXPECT_EQ(copy.GetFolderUid(), 8);
    EXPECT_EQ(copy.GetPrimaryCategoryUid(), 9u);
    EXPECT_EQ(copy.GetStateFlags(), itemstate::kLocked);
    EXPECT_EQ(copy.GetLoadFlags(), itemload::kHeldInFull);
    EXPECT_EQ(copy.GetExtraValue(), 11);
    EXPECT_EQ(copy.GetGuid(), CString(u"{GUID}"));
    EXPECT_EQ(copy.GetStoredName(), CString(u"Name"));
    EXPECT_EQ(copy.GetNotesRtf(), CStringA("{\\rtf1 x}"));
    EXPECT_EQ(copy.GetNotesText(), CString(u"plain"));
    EXPECT_EQ(copy.GetAccess(), itemaccess::kPrivate);
    EXPECT_EQ(copy.GetSharing(), itemaccess::kSharingOneUser);
    // The braces fill the low word first, so {1, 2} has high word 2 and {3, 4} has low word 3.
    EXPECT_EQ(copy.GetCreated().dwHighDateTime, 2u);
    EXPECT_EQ(copy.GetModified().dwLowDateTime, 3u);
    EXPECT_EQ(copy.GetUserCreated(), CString(u"C"));
    EXPECT_EQ(copy.GetUserModified(), CString(u"M"));
    EXPECT_EQ(copy.GetUserOwner(), CString(u"O"));
    EXPECT_EQ(copy.GetCurrentUser(), CString(u"U"));
    EXPECT_TRUE(copy.GetCategories().IsEqual(source.GetCategories()));
    EXPECT_TRUE(copy.HasUser(u"O"));
    ASSERT_EQ(copy.GetAttachments().GetSize(), 1);
    EXPECT_EQ(copy.GetAttachments()[0].m_name, CString(u"file.txt"));
    ASSERT_EQ(copy.GetLinkedItems().GetSize(), 1);
    EXPECT_EQ(copy.GetLinkedItems()[0].m_linkedUid, 6);

    // Fields and extension are copies of their own.
    EXPECT_EQ(copy.GetField(0), nullptr);
    ASSERT_NE(copy.GetField(1), nullptr);
    EXPECT_NE(copy.GetField(1), source.GetField(1));
    // Changing the source afterwards shows that the two items do not share a field.
    source.SetFieldText(1, u"changed");
    EXPECT_EQ(copy.GetField(1)->GetText(), CString(u"field"));
    ASSERT_NE(copy.GetExtension(), nullptr);
    EXPECT_NE(copy.GetExtension(), source.GetExtension());
    EXPECT_EQ(static_cast<CountingExtra*>(copy.GetExtension())->m_value, 3);
    // One belongs to the source and one is its clone; the extension the target had before has been
    // deleted.
    EXPECT_EQ(CountingExtra::s_alive, 2);

    // Copying an item onto itself must not release members that are still to be read.
    copy.CopyBase(copy);
    EXPECT_EQ(copy.GetStoredName(), CString(u"Name"));
    TestItem plain(itemkind::kContact, 3);
    copy.CopyBase(plain); // no extension on the other side: ours goes
    EXPECT_EQ(copy.GetExtension(), nullptr);
    // The one left is the extension of the source.
    EXPECT_EQ(CountingExtra::s_alive, 1);
}

TEST(CBaseObj, DestructorReleasesTheExtension)
{
    {
        // The surrounding block ends the life of both item and clone before the final count.
        auto item = std::make_unique<TestItem>();
        item->SetExtension(new CountingExtra(1));
        // Setting a second extension deletes the first, so one is alive. The clone then adds a
        // copy of its own.
        item->SetExtension(new CountingExtra(2));
        EXPECT_EQ(CountingExtra::s_alive, 1);
        std::unique_ptr<CBaseObj> clone(item->Clone());
        EXPECT_EQ(CountingExtra::s_alive, 2);
    }
    EXPECT_EQ(CountingExtra::s_alive, 0);
}

TEST(CBaseObj, CopyNameAndNotesAdjustsSharingAndTakesFlags)
{
    // Sharing 3 in the source resets both bytes, even when the source is private. Otherwise a
    // private source passes on its access and sets the sharing to 0, and a source with access 0
    // leaves the target's sharing at the 1 set beforehand.
    const struct {
        BYTE sourceAccess;
        BYTE sourceSharing;
        BYTE access;
        BYTE sharing;
    } cases[] = {
        {0, 3, 0, 0}, // shared with all users exists only for events
        {2, 3, 0, 0},
        {2, 2, 2, 0},
        {0, 2, 0, 1}, // the target keeps its own
    };
    for (const auto& c : cases) {
        TestItem source(itemkind::kEvent);
        source.SetName(CString(u'n', 300));
        source.SetNotesText(CString(u't', 5000), 5000);
        source.SetAccess(c.sourceAccess);
        source.SetSharing(c.sourceSharing);
        source.SetLoadFlags(itemload::kOwner);
        source.SetStateFlags(itemstate::kLocked);
        source.GetCategories().Add(4);
        source.SetPrimaryCategoryUid(4);
        source.SetUserOwner(u"O");
        source.AddUser(u"O");

        TestItem target(itemkind::kNote);
        target.SetSharing(itemaccess::kSharingOneUser);
        // Taking over name and notes must not change which record the target is, so this uid has
        // to survive, unlike in CopyBase.
        target.SetUid(99);
        target.CopyNameAndNotes(source);
        EXPECT_EQ(target.GetAccess(), c.access) << int(c.sourceAccess) << int(c.sourceSharing);
        EXPECT_EQ(target.GetSharing(), c.sharing) << int(c.sourceAccess) << int(c.sourceSharing);
        EXPECT_EQ(target.GetStoredName().GetLength(), 255);
        // The notes arrive in full; the 255 limit applies to the name and not to them.
        EXPECT_EQ(target.GetNotesText().GetLength(), 5000);
        EXPECT_EQ(target.GetPrimaryCategoryUid(), 4u);
        EXPECT_EQ(target.GetUserOwner(), CString(u"O"));
        EXPECT_TRUE(target.HasUser(u"O"));
        EXPECT_TRUE(target.HasLoadFlags(itemload::kOwner));
        EXPECT_TRUE(target.HasStateFlags(itemstate::kLocked));
        EXPECT_EQ(target.GetUid(), 99);
    }
    TestItem plainSource(itemkind::kTask);
    TestItem target(itemkind::kNote);
    target.SetLoadFlags(itemload::kOwner);
    target.CopyNameAndNotes(plainSource); // flags are taken, never cleared
    EXPECT_TRUE(target.HasLoadFlags(itemload::kOwner));
}

TEST(CBaseObj, ComputeCrcCoversTheWholeItemFormat)
{
    TestItem note(itemkind::kNote);
    note.SetName(u"Anything");
    // A note yields 0 even with a name set, so the value says nothing about whether a note has
    // changed.
    EXPECT_EQ(note.ComputeCrc(), 0u);

    TestItem event(itemkind::kEvent);
    event.SetName(u"Meeting");
    // The expected value is built by hand: for this bare event the stream holds just the name.
    // Anything further written for such an item would change the number and fail here.
    CByteStream expected;
    expected.WriteStringW(u"Meeting");
    EXPECT_EQ(event.ComputeCrc(), CalcCrc32(expected.GetData(), expected.GetWrittenLength(), false));
    DWORD before = event.ComputeCrc();
    event.SetName(u"Meeting 2");
    EXPECT_NE(event.ComputeCrc(), before);
}

TEST(CBaseObj, CountsLeaveOutRecordsRemovedButNotSaved)
{
    TestItem item;
    // Of these four attachments the removed one is left out, which gives 3; the one hidden in an
    // occurrence still counts. Of the three links two are removed, which leaves 1.
    for (int state : {attachstate::kStored, attachstate::kRemoved, attachstate::kNew, attachstate::kHiddenInOccurrence}) {
        CAttachmentInfo info;
        info.m_state = state;
        item.GetAttachments().Add(info);
    }
    for (int state : {linkstate::kStored, linkstate::kRemoved, linkstate::kRemoved}) {
        CLinkedItemInfo info;
        info.m_state = state;
        item.GetLinkedItems().Add(info);
    }
    EXPECT_EQ(item.GetAttachmentCount(), 3);
    EXPECT_EQ(item.GetLinkedItemCount(), 1);

    // Unlike SetStateFlags, these calls can also clear their bit. The flags do not follow the
    // lists by themselves, so the calls have to come after a change.
    item.UpdateAttachmentStateFlag();
    item.UpdateLinkedItemStateFlag();
    EXPECT_TRUE(item.HasStateFlags(itemstate::kHasAttachments));
    EXPECT_TRUE(item.HasStateFlags(itemstate::kHasLinkedItems));
    item.GetAttachments().RemoveAll();
    // The link list still holds three records, but now they are all removed. The flag follows the
    // count of active links, not the size of the list.
    item.GetLinkedItems()[0].m_state = linkstate::kRemoved;
    item.UpdateAttachmentStateFlag();
    item.UpdateLinkedItemStateFlag();
    EXPECT_FALSE(item.HasStateFlags(itemstate::kHasAttachments));
    EXPECT_FALSE(item.HasStateFlags(itemstate::kHasLinkedItems));
}

TEST(CBaseObj, CategoryNamesJoinKnownCategories)
{
    CCategoryMan categories;
    CCategoryObj work;
    work.m_uid = 7;
    work.SetName(u"Work");
    categories.AddOrUpdate(work);
    CCategoryObj home;
    home.m_uid = 3;
    home.SetName(u"Home");
    categories.AddOrUpdate(home);

    TestItem item;
    // Old text in the output string must be gone even when the item has no categories.
    CString names = u"stale";
    item.GetCategoryNames(categories, names);
    EXPECT_EQ(names, CString());
    // Uid 99 is unknown to the manager and is skipped without leaving an extra comma. The names do
    // not come sorted by uid, which would put Home first.
    for (UINT uid : {7u, 99u, 3u})
        item.GetCategories().Add(uid);
    item.GetCategoryNames(categories, names);
    EXPECT_EQ(names, CString(u"Work, Home"));
}

TEST(CBaseObj, SharedUpdatePartsTakeDeletedLockedAndCategories)
{
    TestItem source;
    source.SetStateFlags(itemstate::kDeleted);
    source.GetCategories().Add(5);
    source.GetCategories().Add(6);
    TestItem target;
    target.SetStateFlags(itemstate::kLocked);
    target.SetPrimaryCategoryUid(9);
    // The source is deleted but not locked, so the target gains one flag and loses the other.
    // TakeLockedState thus takes over a missing flag too, where SetStateFlags could not clear it.
    target.TakeDeletedState(source);
    target.TakeLockedState(source);
    target.TakeCategories(source);
    EXPECT_EQ(target.GetStateFlags(), itemstate::kDeleted);
    EXPECT_EQ(target.GetCategories().GetSize(), 2);
    // The old primary category 9 is not in the new list, so the first entry, 5, takes its place.
    // Once the list is empty the value is 0.
    EXPECT_EQ(target.GetPrimaryCategoryUid(), 5u);
    source.GetCategories().RemoveAll();
    target.TakeCategories(source);
    EXPECT_EQ(target.GetPrimaryCategoryUid(), 0u);
}

TEST(CBaseObj, BaseOperationsAnswerNothing)
{
    // The item has the kind of an event without being an event object. The conversions do not go
    // by the kind number, so a caller has to check the result for null.
    TestItem item(itemkind::kEvent);
    EXPECT_EQ(item.AsEvent(), nullptr);
    EXPECT_EQ(item.AsTask(), nullptr);
    EXPECT_EQ(item.AsContact(), nullptr);
    EXPECT_EQ(item.AsNote(), nullptr);
    EXPECT_EQ(item.AsEventInstance(), nullptr);
    EXPECT_EQ(item.IsReminderSet(), FALSE);
    EXPECT_EQ(item.IsRecurring(), FALSE);
    CItemChangeRecord change;
    change.item = &item;
    // The base class applies nothing and reports that with FALSE, even though the record names an
    // item.
    EXPECT_EQ(item.ApplyUpdate(change), FALSE);
}

TEST(GetDefaultChangeWords, ByItemKind)
{
    const struct {
        int kind;
        bool known;
        DWORD fieldMask;
        DWORD changeFlags;
    } cases[] = {
        {itemkind::kContact, true, 0xFEFF, 0x2F39}, {itemkind::kNote, true, 0x50, 0xF39},
        {itemkind::kEvent, true, 0x7F0, 0xF7B},     {itemkind::kTask, true, 0xFF0, 0xF7B},
        {itemkind::kEventInstance, false, 1, 2},    {0, false, 1, 2},
    };
    for (const auto& c : cases) {
        // The start values 1 and 2 occur in no row of a known kind, so they show that an unknown
        // kind leaves both words untouched besides returning false.
        DWORD fieldMask = 1;
        DWORD changeFlags = 2;
        EXPECT_EQ(GetDefaultChangeWords(c.kind, fieldMask, changeFlags), c.known) << c.kind;
        EXPECT_EQ(fieldMask, c.fieldMask) << c.kind;
        EXPECT_EQ(changeFlags, c.changeFlags) << c.kind;
    }
}
