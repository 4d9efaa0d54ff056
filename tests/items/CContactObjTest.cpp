/*
 * Checks how a contact derives its names from the parts in its text slots, how it is copied,
 * converted and partly updated, and how its categories adapt to a folder. Most tests walk a table
 * and build a new contact for each row, so rows stay independent. The file-as name also depends on
 * a program-wide option, which is set through a scoped object around the call. For the category
 * tests the contact's folder uid must be set first, since the folder tree is searched with it to
 * choose the rule.
 */
#include "items/CContactObj.h"

#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CItemChangeRecord.h"
#include "core/text/CNameParser.h"
#include "items/CNoteObj.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "items/FieldIds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::NullDate;

namespace {

// Null means the slot is never set, while an empty string sets it to empty text; the name tests
// cover both. The tables fill the parts by position.
struct NameParts {
    const char16_t* prefix;
    const char16_t* first;
    const char16_t* middle;
    const char16_t* last;
    const char16_t* suffix;
};

// Null parts are skipped, not cleared, so a second call on the same contact would leave earlier
// texts in place.
void SetNames(CContactObj& contact, const NameParts& parts)
{
    const std::pair<int, const char16_t*> slots[] = {
        {contactslot::kPrefix, parts.prefix}, {contactslot::kFirstName, parts.first},
        {contactslot::kMiddleName, parts.middle}, {contactslot::kLastName, parts.last},
        {contactslot::kSuffix, parts.suffix}};
    for (const auto& [slot, text] : slots) {
        if (text)
            contact.SetFieldText(slot, text);
    }
}

// Sets the program's file-as order for one test.
class ScopedFileAsOrder {
public:
    explicit ScopedFileAsOrder(int order) : m_options([order](CCoreOptions& options) { options.fileAsOrder = order; }) {}

private:
    ScopedCoreOptions m_options;
};

// Names come from the uid ("C1", "C2"), so no two categories share one and pairing by name cannot
// play a part in the folder tests.
CCategoryObj Category(UINT uid, DWORD flags)
{
    CCategoryObj category;
    category.m_uid = uid;
    category.m_flags = flags;
    category.m_name.Format(u"C%d", int(uid));
    return category;
}

} // namespace

TEST(CContactObj, NewContactsHaveTwentyThreeEmptySlotsAndNoPicture)
{
    CContactObj contact(8);
    EXPECT_EQ(contact.GetKind(), itemkind::kContact);
    EXPECT_EQ(contact.GetUid(), 8);
    EXPECT_EQ(contact.GetFieldCount(), 23);
    // An unset slot is a null field, not a field with empty text, so code that reads slots through
    // GetField must expect null.
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(contact.GetField(i), nullptr) << i;
    EXPECT_EQ(contact.GetPictureColor(), 0xFF000000u);
    EXPECT_FALSE(contact.HasPicture());
    EXPECT_EQ(contact.GetRecurrence(), nullptr);
    EXPECT_EQ(contact.GetAlarm(), nullptr);
}

TEST(CContactObj, FullNameJoinsTheNonEmptyPartsInOrder)
{
    // A missing part adds no space of its own: only "Berg" and "III" give "Berg III", and five
    // empty texts give an empty name.
    const struct {
        NameParts parts;
        const char16_t* expected;
    } cases[] = {
        {{u"Dr.", u"John", u"Paul", u"Smith", u"Jr."}, u"Dr. John Paul Smith Jr."},
        {{nullptr, u"Anna", nullptr, u"Berg", nullptr}, u"Anna Berg"},
        {{nullptr, nullptr, nullptr, u"Berg", u"III"}, u"Berg III"},
        {{u"", u"", u"", u"", u""}, u""},
    };
    for (const auto& c : cases) {
        CContactObj contact;
        SetNames(contact, c.parts);
        EXPECT_EQ(contact.BuildFullName(), CString(c.expected));
    }
}

TEST(CContactObj, FullNameRebuildsWhatTheNameParserSplit)
{
    // The round trip does not fix which part "van der" ends up in, only that joining the parts
    // loses and reorders nothing.
    for (const char16_t* typed : {u"Dr. John Paul Smith Jr.", u"Vincent van der Berg", u"Anna Berg"}) {
        CNameParser parser(typed);
        parser.Parse();
        CContactObj contact;
        SetNames(contact, {parser.GetTitle(), parser.GetFirstName(), parser.GetMiddleName(), parser.GetLastName(),
                           parser.GetSuffix()});
        EXPECT_EQ(contact.BuildFullName(), CString(typed));
    }
}

TEST(CContactObj, AnEmptyNameBecomesTheFullNameAndIsKept)
{
    CContactObj contact;
    SetNames(contact, {nullptr, u"Anna", nullptr, u"Berg", nullptr});
    // GetName does more than read: when the stored name is empty it builds the full name and
    // stores it. That is why the stored name is checked after this call.
    EXPECT_EQ(contact.GetName(), CString(u"Anna Berg"));
    EXPECT_EQ(contact.GetStoredName(), CString(u"Anna Berg"));
    contact.SetFieldText(contactslot::kFirstName, u"Ann");
    EXPECT_EQ(contact.GetName(), CString(u"Anna Berg")); // kept until the name is emptied

    CContactObj named;
    // A name set explicitly wins, so filling in the parts later does not replace it.
    named.SetName(u"The Bergs");
    SetNames(named, {nullptr, u"Anna", nullptr, u"Berg", nullptr});
    EXPECT_EQ(named.GetName(), CString(u"The Bergs"));
}

TEST(CContactObj, FileAsNameFollowsTheOrderOption)
{
    // Order 0 gives "Last, First Middle" without prefix or suffix; order 1 gives first, middle,
    // last and suffix without the prefix; 7 behaves like 0. The company is used only if asked for
    // and the name would be empty: with just "Jr." order 0 falls back to "Acme", but order 1 has
    // "Jr." and keeps it.
    const struct {
        int order;
        NameParts parts;
        const char16_t* company;
        BOOL useCompany;
        const char16_t* expected;
    } cases[] = {
        {0, {u"Dr.", u"John", u"Paul", u"Smith", u"Jr."}, nullptr, FALSE, u"Smith, John Paul"},
        {0, {nullptr, u"John", nullptr, u"Smith", nullptr}, nullptr, FALSE, u"Smith, John"},
        {0, {nullptr, nullptr, nullptr, u"Smith", nullptr}, nullptr, FALSE, u"Smith"},
        {0, {nullptr, u"John", nullptr, nullptr, nullptr}, nullptr, FALSE, u"John"},
        {0, {nullptr, nullptr, nullptr, nullptr, u"Jr."}, u"Acme", FALSE, u""},
        {0, {nullptr, nullptr, nullptr, nullptr, u"Jr."}, u"Acme", TRUE, u"Acme"},
        {1, {u"Dr.", u"John", u"Paul", u"Smith", u"Jr."}, nullptr, FALSE, u"John Paul Smith Jr."},
        {1, {nullptr, nullptr, nullptr, nullptr, u"Jr."}, u"Acme", TRUE, u"Jr."},
        {1, {}, u"Acme", TRUE, u"Acme"},
        {7, {nullptr, u"John", nullptr, u"Smith", u"Jr."}, nullptr, FALSE, u"Smith, John"},
    };
    for (const auto& c : cases) {
        // BuildFileAsName gets no order argument, so this object has to be alive while it runs.
        // Declared inside the loop, it gives each row its own order.
        ScopedFileAsOrder order(c.order);
        CContactObj contact;
        SetNames(contact, c.parts);
        if (c.company)
            contact.SetFieldText(contactslot::kCompany, c.company);
        EXPECT_EQ(contact.BuildFileAsName(c.useCompany), CString(c.expected)) << c.order << " " << CStringA(c.expected).GetString();
    }
}

TEST(CContactObj, GenderAndItsCaption)
{
    CContactObj contact;
    EXPECT_EQ(contact.GetGender(), 0);
    contact.SetFieldInteger(contactslot::kGender, 2);
    EXPECT_EQ(contact.GetGender(), 2);

    // Only 1 and 2 have a caption; values on either side, negative ones included, give empty text
    // instead of failing.
    const struct {
        int gender;
        const char16_t* text;
    } cases[] = {{0, u""}, {1, u"Female"}, {2, u"Male"}, {3, u""}, {-1, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetGenderText(c.gender), CString(c.text)) << c.gender;
}

TEST(CContactObj, CopyTakesEverythingButThePictureDate)
{
    CContactObj source(4);
    source.SetName(u"Anna");
    source.SetFieldText(contactslot::kCompany, u"Acme");
    source.SetPictureColor(0x112233);
    const BYTE blob[] = {4, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 0xAB, 0xCD};
    source.SetPictureBytes(blob, sizeof(blob));
    source.SetPictureDate(FILETIME{1, 2});
    source.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"555\t1"));
    source.GetEmails().Add(new CNamedTextField(fieldid::kWorkEmail, u"a@b.c"));
    auto* address = new CPostalAddress(fieldid::kHomeAddress);
    address->m_city = u"Oslo";
    source.GetPostalAddresses().Add(address);

    // Clone hands back a new object that the caller must delete. The contact pointer taken from it
    // is just another view of that object and is valid only as long as the clone.
    std::unique_ptr<CBaseObj> clone(source.Clone());
    const CContactObj* copy = clone->AsContact();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetUid(), 4);
    EXPECT_EQ(copy->GetFieldText(contactslot::kCompany), CString(u"Acme"));
    EXPECT_EQ(copy->GetPictureColor(), 0x112233u);
    ASSERT_EQ(copy->GetPictureSize(), sizeof(blob));
    EXPECT_EQ(std::vector<BYTE>(copy->GetPictureData(), copy->GetPictureData() + copy->GetPictureSize()),
              std::vector<BYTE>(blob, blob + sizeof(blob)));
    // The source has 1 here, so zero shows that the date was left out while the picture bytes came
    // along.
    EXPECT_EQ(copy->GetPictureDate().dwLowDateTime, 0u);
    EXPECT_EQ(copy->GetPhones().GetText(fieldid::kMobilePhone), CString(u"555\t1"));
    // Different addresses show that the entries were duplicated, so changing the copy's phone
    // cannot alter the source.
    EXPECT_NE(copy->GetPhones().GetAt(0), source.GetPhones().GetAt(0));
    EXPECT_EQ(copy->GetEmails().GetText(fieldid::kWorkEmail), CString(u"a@b.c"));
    EXPECT_EQ(copy->GetPostalAddresses().GetPartText(fieldid::kHomeAddress, addresspart::kCity), CString(u"Oslo"));

    CNoteObj note;
    CContactObj target;
    // An item of another kind is refused with false, and the same target can still take a contact
    // afterwards.
    EXPECT_FALSE(target.CopyFrom(note));
    EXPECT_TRUE(target.CopyFrom(source));
    EXPECT_EQ(target.GetPictureSize(), sizeof(blob));
}

TEST(CContactObj, ConvertingGivesANewContactOrTheTextsWithoutAName)
{
    CContactObj source(9);
    source.SetGuid(u"{G}");
    source.SetName(u"Anna");
    CContactObj copy;
    // A contact made from another contact keeps the name but loses uid and guid, so it counts as a
    // new item and not as a second copy of number 9.
    copy.ConvertFrom(source, NullDate(), FALSE);
    EXPECT_EQ(copy.GetUid(), 0);
    EXPECT_EQ(copy.GetGuid(), CString());
    EXPECT_EQ(copy.GetStoredName(), CString(u"Anna"));

    CNoteObj note;
    note.SetName(u"Phone list");
    note.SetNotesText(u"call back", 100);
    CContactObj fromNote;
    fromNote.SetFieldText(contactslot::kFirstName, u"Eva");
    // From a note only the notes text arrives. The title "Phone list" is not taken, and the first
    // name set beforehand survives.
    fromNote.ConvertFrom(note, NullDate(), FALSE);
    // This has to come before GetName, which would fill the empty stored name with "Eva".
    EXPECT_EQ(fromNote.GetStoredName(), CString());
    EXPECT_EQ(fromNote.GetNotesText(), CString(u"call back"));
    EXPECT_EQ(fromNote.GetName(), CString(u"Eva"));
}

TEST(CContactObj, ApplyUpdateTakesOneKindOfChange)
{
    // This object differs from the target in category, both state flags and name, so anything
    // taken beyond the expected change would be noticed.
    CContactObj changed;
    changed.GetCategories().Add(12);
    changed.SetStateFlags(itemstate::kLocked | itemstate::kDeleted);
    changed.SetName(u"Changed");
    changed.SetLoadFlags(itemload::kCarriesChange);

    // The bits are not simply added up. 0x800 alone takes the lock, with 0x10 it takes the
    // categories instead, and with 0x1000 on top only the deletion is taken.
    const struct {
        DWORD changeFlags;
        bool categories, locked, deleted;
    } cases[] = {
        {0x810, true, false, false},
        {0x100, true, false, false},
        {0x800, false, true, false},
        {0x1810, false, false, true},
        {0x0, false, false, false},
    };
    for (const auto& c : cases) {
        CContactObj contact;
        contact.SetName(u"Kept");
        CItemChangeRecord change{21, 0xFFFF, c.changeFlags, &changed};
        EXPECT_TRUE(contact.ApplyUpdate(change));
        // The folder uid is taken from the record in every row, even when the change flags are 0.
        EXPECT_EQ(contact.GetFolderUid(), 21);
        EXPECT_EQ(contact.GetCategories().GetSize() == 1, c.categories) << c.changeFlags;
        // The primary becomes 12 although the test sets no primary anywhere; it comes with the
        // categories.
        EXPECT_EQ(contact.GetPrimaryCategoryUid(), c.categories ? 12u : 0u);
        EXPECT_EQ(contact.HasStateFlags(itemstate::kLocked), c.locked) << c.changeFlags;
        EXPECT_EQ(contact.HasStateFlags(itemstate::kDeleted), c.deleted) << c.changeFlags;
        EXPECT_EQ(contact.GetStoredName(), CString(u"Kept"));
    }
}

TEST(CContactObj, CategoriesFollowTheFolderTheContactIsSavedInto)
{
    CCategoryMan categories;
    categories.AddOrUpdate(Category(1, categoryflag::kForContacts));
    categories.AddOrUpdate(Category(2, categoryflag::kHidden | categoryflag::kHiddenTwin));
    categories.AddOrUpdate(Category(3, categoryflag::kHidden | categoryflag::kHiddenTwin | categoryflag::kDefault));
    CDbTreeFolderStorage folders;
    // The two folders differ in root type, and that is what separates the rows for folder 10 from
    // those for folder 20 below.
    for (auto [uid, rootType] : {std::pair{10, folderroot::kAllFolders}, std::pair{20, folderroot::kGoogle}}) {
        CDbTreeFolderElem::Row row;
        row.uid = uid;
        row.rootType = rootType;
        row.kind = folderkind::kFolder;
        row.folderType = foldertype::kContacts;
        row.name.Format(u"F%d", uid);
        folders.AddChild(new CDbTreeFolderElem(row));
    }

    // Uid 0 marks a contact not stored yet. In folder 20 such a contact with {1} and no primary
    // gets 3 at the end of the list and as primary, giving {1, 3} and 3. If 3 is listed already,
    // the primary 1 stays.
    const struct {
        int folder, uid;
        std::vector<UINT> categories;
        UINT primary;
        std::vector<UINT> expectedCategories;
        UINT expectedPrimary;
    } cases[] = {
        {10, 5, {1, 2, 3}, 2, {1}, 1},       // hidden twins leave; the primary becomes the first left
        {10, 0, {2, 1}, 1, {1}, 1},          // the primary stays when it is kept
        {10, 0, {2, 3}, 3, {}, 0},
        {20, 0, {1}, 0, {1, 3}, 3},          // a new contact in the account gets the hidden default
        {20, 0, {1, 3}, 1, {1, 3}, 1},
        {20, 5, {1}, 1, {1}, 1},             // stored contacts keep theirs
        {99, 0, {2}, 2, {2}, 2},             // no such folder: nothing
    };
    for (const auto& c : cases) {
        CContactObj contact(c.uid);
        contact.SetFolderUid(c.folder);
        for (UINT id : c.categories)
            contact.GetCategories().Add(id);
        // Set after the categories were added, so that the call sees the primary from the row,
        // including 0, whatever adding did to it.
        contact.SetPrimaryCategoryUid(c.primary);
        contact.AdjustCategoriesForFolder(folders, categories);
        EXPECT_EQ(contact.GetCategories().Std(), c.expectedCategories) << c.folder << " " << c.uid;
        EXPECT_EQ(contact.GetPrimaryCategoryUid(), c.expectedPrimary) << c.folder << " " << c.uid;
    }
}

TEST(CContactObj, AccountFolderWithoutHiddenDefaultAddsNothing)
{
    CCategoryMan categories;
    // Hidden, but without the default flag, so it must not be picked as a substitute for the new
    // contact in folder 20.
    categories.AddOrUpdate(Category(2, categoryflag::kHidden | categoryflag::kHiddenTwin));
    CDbTreeFolderStorage folders;
    CDbTreeFolderElem::Row row;
    row.uid = 20;
    row.rootType = folderroot::kGoogle;
    row.kind = folderkind::kFolder;
    folders.AddChild(new CDbTreeFolderElem(row));
    CContactObj contact;
    contact.SetFolderUid(20);
    contact.AdjustCategoriesForFolder(folders, categories);
    EXPECT_TRUE(contact.GetCategories().IsEmpty());
}


