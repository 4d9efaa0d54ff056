// Contacts and persons of the Google People API, both ways: names and dates, the typed lists, group
// memberships and the persons a run cannot take.
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "sync/GooglePersonJson.h"
#include "sync/SyncLogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Category ids. kOrphan carries the same name as kFriends but is tied to no contact group, which
// is what the test of orphaned categories needs.
constexpr UINT kFriends = 501, kStarredCategory = 502, kDefaultCategory = 503, kOrphan = 504;

// The run's categories and contact groups: My Contacts (system), Starred (system), Friends (user).
struct ContactsRun {
    // The context points at the other three members, so a ContactsRun must stay where it was
    // built: a copy would still work on the lists of the original.
    CCategoryMan categories;
    CCustomColumnMan fields;
    std::vector<CGoogleContactGroupInfo> groups;
    GooglePersonContext context;

    ContactsRun()
    {
        AddCategory(kFriends, u"Friends", 0);
        AddCategory(kStarredCategory, u"Starred", 0);
        // The only category with flags, and the one the tests expect to be added when a contact
        // without categories is written.
        AddCategory(kDefaultCategory, u"My Contacts", 0x200 | 0x400);
        AddCategory(kOrphan, u"Friends", 0); // lost its group, has a user group's name
        AddGroup(u"contactGroups/myContacts", u"My Contacts", kDefaultCategory, 1);
        AddGroup(u"contactGroups/starred", u"Starred", kStarredCategory, 1);
        AddGroup(u"contactGroups/7ab3", u"Friends", kFriends, 0);
        context.categories = &categories;
        context.customFields = &fields;
        context.groups = &groups;
    }
    void AddCategory(UINT uid, const char16_t* name, DWORD flags)
    {
        // Made with new and handed to the category list; nothing in this file deletes it.
        auto* category = new CCategoryObj();
        category->m_uid = uid;
        category->m_name = name;
        category->m_flags = flags;
        categories.Add(category);
    }
    void AddGroup(const char16_t* resourceName, const char16_t* name, UINT category, int system)
    {
        CGoogleContactGroupInfo group;
        group.m_resourceName = resourceName;
        group.m_name = name;
        // The link between a group and its category: reading turns a membership into this
        // category, and writing goes the other way.
        group.m_category = int(category);
        group.m_systemGroup = system;
        groups.push_back(group);
    }

    // A record of a new contact read from the person; the code in result.
    std::unique_ptr<CSyncObj> Read(const std::string& json, HRESULT& result)
    {
        // Every record starts as a new contact with no local id and no Google id, so whatever a
        // test finds in it came from the JSON. The parser is gone when the record is returned, so
        // values must have been taken over by then.
        auto record = std::make_unique<CSyncObj>(4, 0, CString(), new CContactObj());
        CParserJSON parser;
        const void* root = nullptr;
        EXPECT_EQ(parser.Parse(json.c_str(), &root), 1) << json;
        // The code goes out through the parameter. Tests start it at 1, so a success has to be
        // written by the conversion and cannot be left over.
        result = JsonToPerson(*record, root, context);
        return record;
    }
    // The compact person JSON of the record.
    std::string Write(CSyncObj& record)
    {
        // The body is parsed and written again before it is compared, which proves it is valid
        // JSON and frees the expected texts from the spacing the converter uses. The call may also
        // change the record: localAction and the categories are checked after it.
        CStringA body;
        EXPECT_EQ(PersonToJson(record, context, body), 0);
        CParserJSON parser;
        const void* root = nullptr;
        EXPECT_EQ(parser.Parse(body.GetString(), &root), 1) << body.GetString();
        return WideToUtf8Std(CParserJSON::WriteDocument(root));
    }
};

std::string Person(const std::string& members)
{
    // Supplies what a person needs to be accepted, an id, an etag and a contact source with a
    // readable update time, so a test names only the members it is about. The comma is added only
    // when there are some, which keeps Person("") valid.
    return R"({"resourceName":"people/c1","etag":"%E1",)"
           R"("metadata":{"sources":[{"type":"CONTACT","updateTime":"2024-03-01T10:00:00.123Z"}]})" +
           (members.empty() ? std::string() : "," + members) + "}";
}

// For records that hold a contact; the pointer is dereferenced without a check.
CContactObj& ContactOf(CSyncObj& record) { return *record.item->AsContact(); }

std::vector<std::pair<UINT, std::string>> Entries(const CNamedTextFieldContainer& list)
{
    // Keeps the order of the list, so a comparison covers the field of every entry as well as its
    // position.
    std::vector<std::pair<UINT, std::string>> entries;
    for (int i = 0; i < list.GetSize(); ++i)
        entries.emplace_back(list.GetAt(i)->GetFieldId(), WideToUtf8Std(list.GetAt(i)->GetTextRef()));
    return entries;
}

// A bare member without braces, so it can be put into an expected object alone or after an etag.
const char kMyContacts[] = R"("memberships":[{"contactGroupMembership":{"contactGroupResourceName":)"
                           R"("contactGroups/myContacts"}}])";

} // namespace

TEST(GooglePersonJson, AnEmptyContactGetsOnlyTheMyContactsMembership)
{
    ContactsRun run;
    // Has a local id but an empty Google id, which makes it a person still to be created.
    CSyncObj fresh(4, 7, CString(), new CContactObj(7));
    EXPECT_EQ(run.Write(fresh), std::string("{") + kMyContacts + "}");
    EXPECT_EQ(fresh.localAction, 0) << "a new person changes nothing locally";
    EXPECT_EQ(ContactOf(fresh).GetCategories().GetSize(), 0);

    // A contact Google knows also gets the default group's category, and is written back locally.
    CSyncObj known(4, 7, u"people/c9", new CContactObj(7));
    // With an id and an etag the contact counts as known to Google. The etag has to come back in
    // the body, ahead of the memberships.
    known.etag = u"%E9";
    EXPECT_EQ(run.Write(known), std::string(R"({"etag":"%E9",)") + kMyContacts + "}");
    // The added category is a change of the local contact, so the record is marked for a local
    // update; for the new person above it stays 0.
    EXPECT_EQ(known.localAction, syncstate::kUpdate);
    ASSERT_EQ(ContactOf(known).GetCategories().GetSize(), 1);
    EXPECT_EQ(ContactOf(known).GetPrimaryCategoryUid(), kDefaultCategory);
}

// The fields for other addresses run out after three, so the fourth entry needs a custom field.
// The list also mixes upper and lower case and holds an empty address, which must leave no entry.
TEST(GooglePersonJson, FourOtherAddressesFillThreeFieldsAndACustomOne)
{
    ContactsRun run;
    HRESULT result = 1;
    auto record = run.Read(Person(R"("emailAddresses":[{"value":"a@x","type":"other"},{"value":"b@x","type":"OTHER"},
        {"value":"c@x","type":"other"},{"value":"d@x","type":"other","displayName":"Old box"},
        {"value":"w@x","type":"WORK"},{"value":"","type":"home"}],
        "phoneNumbers":[{"value":"1","type":"workMobile"},{"value":"2","type":"googleVoice","formattedType":"Voice"},
        {"value":"3","type":"MANAGER"},{"value":"4","type":"manager"},{"value":"5","type":"mobile"}])"),
                           result);
    ASSERT_EQ(result, 0);
    CContactObj& contact = ContactOf(*record);
    // Asks for the column by the name that reading should have used. If reading had filed the
    // address under another name, the id would differ and the comparison below would fail. The
    // first argument goes with the kind of list: 0 for phones, 1 for mail, 2 for web pages and 3
    // for messengers in these tests.
    const UINT oldBox = run.fields.GetOrCreateColumnId(1, u"Old box", false, false);
    ASSERT_NE(oldBox, 0u);
    // The three fixed fields are filled in the order of the entries, and d@x goes to a column
    // named after its displayName.
    EXPECT_EQ(Entries(contact.GetEmails()), (std::vector<std::pair<UINT, std::string>>{
                                                {fieldid::kPrimaryEmail, "a@x"}, {fieldid::kEmail2, "b@x"},
                                                {fieldid::kEmail3, "c@x"}, {oldBox, "d@x"},
                                                {fieldid::kWorkEmail, "w@x"}}));
    // A type without a field of its own gets a column too, named after formattedType and not after
    // googleVoice.
    const UINT voice = run.fields.GetOrCreateColumnId(0, u"Voice", false, false);
    // The manager's number is missing here on purpose: it has its own slot in the contact, which
    // holds a single value, so the first of the two wins.
    EXPECT_EQ(Entries(contact.GetPhones()), (std::vector<std::pair<UINT, std::string>>{
                                                {fieldid::kWorkPhone2, "1"}, {voice, "2"},
                                                {fieldid::kMobilePhone, "5"}}));
    EXPECT_EQ(contact.GetFieldText(contactslot::kManagerPhone), CString(u"3")) << "the second manager is dropped";

    // Written back: the second work phone goes as "work", the first entries carry the primary marker.
    const std::string json = run.Write(*record);
    // Not everything returns as it came. The number read as workMobile sits in the second work
    // phone and goes out as "work", and the custom type goes out under its column name. The
    // manager's phone is added after the list, with a formattedType and without the primary
    // marker.
    EXPECT_NE(json.find(R"("phoneNumbers":[{"metadata":{"primary":"true"},"value":"1","type":"work"},)"
                        R"({"value":"2","type":"Voice"},{"value":"5","type":"mobile"},)"
                        R"({"value":"3","type":"manager","formattedType":"Manager"}])"),
              std::string::npos)
        << json;
    // Only the first address is marked as primary. The custom one keeps its name as the type, so
    // the next read can find the same column.
    EXPECT_NE(json.find(R"("emailAddresses":[{"metadata":{"primary":"true"},"value":"a@x","type":"other"},)"
                        R"({"value":"b@x","type":"other"},{"value":"c@x","type":"other"},)"
                        R"({"value":"d@x","type":"Old box"},{"value":"w@x","type":"work"}])"),
              std::string::npos)
        << json;
}

// One person carries every kind of member at once. Reading is checked against the fields of the
// contact and writing against fragments of the JSON, because several values are put into one fixed
// form on the way.
TEST(GooglePersonJson, NamesDatesAndTextsGoBothWays)
{
    ContactsRun run;
    HRESULT result = 1;
    auto record = run.Read(
        Person(R"("names":[{"givenName":"Ann","familyName":"Berg","honorificPrefix":"Dr."}],
        "birthdays":[{"date":{"year":1980,"month":2,"day":29}}],
        "events":[{"type":"anniversary","date":{"year":2005,"month":6,"day":1}},{"type":"other","date":{"year":1,"month":1,"day":1}}],
        "genders":[{"value":"FEMALE"}],"organizations":[{"name":"Acme","title":"CEO","current":false}],
        "relations":[{"person":"Tom","type":"child"},{"person":"Lis","type":"CHILD"},{"person":"Ed","type":"partner"}],
        "interests":[{"value":"chess"},{"value":"golf"}],
        "biographies":[{"value":"<b>x</b>","contentType":"TEXT_HTML"},{"value":"line one\r\nline two","contentType":"TEXT_PLAIN"}],
        "miscKeywords":[{"type":"OUTLOOK_SENSITIVITY","value":"private"}],"clientData":[{"key":"locked","value":"1"}],
        "memberships":[{"contactGroupMembership":{"contactGroupResourceName":"contactGroups/starred"}},
                       {"contactGroupMembership":{"contactGroupResourceName":"contactGroups/7ab3"}},
                       {"contactGroupMembership":{"contactGroupResourceName":"contactGroups/unknown"}}])"),
        result);
    ASSERT_EQ(result, 0);
    CContactObj& contact = ContactOf(*record);
    EXPECT_EQ(record->id, CString(u"people/c1"));
    EXPECT_EQ(record->etag, CString(u"%E1"));
    // The stored name is put together from the parts, with the prefix in front, and is not sent by
    // Google here.
    EXPECT_EQ(contact.GetStoredName(), CString(u"Dr. Ann Berg"));
    // 1980 is a leap year, so this 29 February exists and must survive; the next test refuses a 30
    // February.
    EXPECT_EQ(contact.GetField(contactslot::kBirthday)->GetDateTime(), testsupport::Date(1980, 2, 29));
    EXPECT_EQ(contact.GetField(contactslot::kAnniversary)->GetDateTime(), testsupport::Date(2005, 6, 1));
    EXPECT_EQ(contact.GetGender(), contactgender::kFemale);
    // The organization is taken although it is marked as not current.
    EXPECT_EQ(contact.GetFieldText(contactslot::kCompany), CString(u"Acme"));
    // The contact has one text for its children, so both relations are joined with a carriage
    // return; writing splits them into two entries again.
    EXPECT_EQ(contact.GetFieldText(contactslot::kChildren), CString(u"Tom\rLis"));
    // A partner is kept in the spouse field and therefore goes back as "spouse".
    EXPECT_EQ(contact.GetFieldText(contactslot::kSpouse), CString(u"Ed"));
    // The interests become one text joined by commas. Writing does not split it, so two entries
    // come back as a single "chess,golf".
    EXPECT_EQ(contact.GetFieldText(contactslot::kHobbies), CString(u"chess,golf"));
    EXPECT_EQ(contact.GetAccess(), itemaccess::kPrivate);
    EXPECT_TRUE(contact.HasStateFlags(itemstate::kLocked));
    // Set from the plain text biography, the one that is also written back; the HTML one does not
    // appear in the output.
    EXPECT_NE(record->notesChecksum, 0);
    // Two of the three memberships: the unknown group has no category and is passed over.
    ASSERT_EQ(contact.GetCategories().GetSize(), 2);
    EXPECT_EQ(contact.GetCategories()[0], kStarredCategory);
    EXPECT_EQ(contact.GetCategories()[1], kFriends);
    // The first category becomes the primary one.
    EXPECT_EQ(contact.GetPrimaryCategoryUid(), kStarredCategory);
    // The high half of a file time is zero only for dates close to the year 1601, so a value here
    // shows that the update time of the source was taken over.
    EXPECT_NE(contact.GetModified().dwHighDateTime, 0u);

    const std::string json = run.Write(*record);
    // Each fragment reaches to the closing bracket of its list, so additions would show as well.
    // The event of type "other" is gone, the spouse stands before the children, and My Contacts is
    // not added, since the contact already has groups. The biography comes back with line feeds
    // only and one at the end.
    for (const char* part : {
             R"("etag":"%E1","names":[{"givenName":"Ann","familyName":"Berg","honorificPrefix":"Dr."}])",
             R"("birthdays":[{"date":{"year":1980,"month":2,"day":29}}])",
             R"("events":[{"type":"anniversary","date":{"year":2005,"month":6,"day":1}}])",
             R"("genders":[{"value":"female"}])",
             R"("relations":[{"person":"Ed","type":"spouse"},{"person":"Tom","type":"child"},{"person":"Lis","type":"child"}])",
             R"("interests":[{"value":"chess,golf"}])",
             R"("biographies":[{"value":"line one\nline two\n","contentType":"TEXT_PLAIN"}])",
             R"("miscKeywords":[{"type":"OUTLOOK_SENSITIVITY","value":"PRIVATE"}])",
             R"("clientData":[{"key":"LOCKED","value":"1"}])",
             R"("memberships":[{"contactGroupMembership":{"contactGroupResourceName":"contactGroups/starred"}},)"
             R"({"contactGroupMembership":{"contactGroupResourceName":"contactGroups/7ab3"}}])",
         })
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

// Two degrees of refusal. A bad date costs only its field and the person is still taken, while a
// person without an id, an etag or a readable update time is refused as a whole.
TEST(GooglePersonJson, ImpossibleDatesAndPersonsWithoutIdOrEtagAreRefused)
{
    ContactsRun run;
    // Has to exist before the reads, as the last check looks for the message they log.
    synctest::SyncLogCapture log;
    HRESULT result = 1;
    auto record = run.Read(Person(R"("birthdays":[{"date":{"month":2,"day":3}}],
                                     "events":[{"type":"anniversary","date":{"year":2001,"month":2,"day":30}}])"),
                           result);
    ASSERT_EQ(result, 0);
    // No field at all, and not one with an empty date: the birthday has no year, and February 2001
    // has no 30th.
    EXPECT_EQ(ContactOf(*record).GetField(contactslot::kBirthday), nullptr);
    EXPECT_EQ(ContactOf(*record).GetField(contactslot::kAnniversary), nullptr);
    EXPECT_EQ(ContactOf(*record).GetGender(), 0);

    // One flaw each: an empty etag, an empty resource name, an empty update time, and one that is
    // not a time.
    const char* refused[] = {
        R"({"resourceName":"people/c1","etag":""})",
        R"({"resourceName":"","etag":"%E"})",
        R"({"resourceName":"people/c1","etag":"%E","metadata":{"sources":[{"type":"CONTACT","updateTime":""}]}})",
        R"({"resourceName":"people/c1","etag":"%E","metadata":{"sources":[{"type":"CONTACT","updateTime":"now"}]}})",
    };
    for (const char* json : refused) {
        // Only the code matters here, so the returned record is dropped at once.
        run.Read(json, result);
        EXPECT_EQ(result, HRESULT(0x80040710)) << json;
    }
    EXPECT_TRUE(log.Contains("[Storage_Google_Contacts_JSON:")) << log.Text();
}

// The person has no update time and does have a name, yet it is accepted and the name is not read:
// once the deleted mark is seen, the other fields do not matter.
TEST(GooglePersonJson, ADeletedPersonMarksOnlyTheContactAndTheRecord)
{
    ContactsRun run;
    HRESULT result = 1;
    auto record = run.Read(R"({"resourceName":"people/c2","etag":"%E2","metadata":{"deleted":true},
                              "names":[{"givenName":"X"}]})",
                           result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(record->remoteState, syncstate::kDeleted);
    EXPECT_TRUE(ContactOf(*record).HasStateFlags(itemstate::kDeleted));
    EXPECT_TRUE(ContactOf(*record).GetFieldText(contactslot::kFirstName).IsEmpty());
}

// The category has lost its group, but its name "Friends" is that of the user group 7ab3. Writing
// uses that group and moves the contact from kOrphan to kFriends, the category the group belongs
// to, so the next run finds the direct link.
TEST(GooglePersonJson, AnOrphanedCategoryIsTiedToTheUserGroupOfItsName)
{
    ContactsRun run;
    // The record takes this pointer over, as in Read; it is used below only while the record
    // exists.
    auto* contact = new CContactObj(8);
    contact->GetCategories().Add(kOrphan);
    contact->SetPrimaryCategoryUid(kOrphan);
    CSyncObj record(4, 8, u"people/c8", contact);
    const std::string json = run.Write(record);
    EXPECT_NE(json.find(R"("contactGroupResourceName":"contactGroups/7ab3")"), std::string::npos) << json;
    EXPECT_EQ(contact->GetCategories()[0], kFriends);
    // The primary category has to follow the replacement, or it would name one the contact no
    // longer has.
    EXPECT_EQ(contact->GetPrimaryCategoryUid(), kFriends);
    EXPECT_EQ(record.localAction, syncstate::kUpdate);
}

TEST(GooglePersonJson, AGroupBodyNeedsAName)
{
    CStringA body;
    // A group without a name is refused before anything is written, so the body stays empty.
    EXPECT_EQ(ContactGroupToJson(CString(), body), HRESULT(0x80040503));
    EXPECT_TRUE(body.IsEmpty());
    ASSERT_EQ(ContactGroupToJson(u"Caf\u00E9", body), 0);
    CParserJSON parser;
    const void* root = nullptr;
    ASSERT_EQ(parser.Parse(body.GetString(), &root), 1);
    // The accented letter U+00E9 is the two bytes C3 A9 in UTF-8. Because the body is parsed
    // first, it makes no difference whether the converter wrote it as a character or as an escape.
    EXPECT_EQ(WideToUtf8Std(CParserJSON::WriteDocument(root)), "{\"contactGroup\":{\"name\":\"Caf\xC3\xA9\"}}");
}

// Types are matched in two ways: by the whole name without regard to case, as with Skype and Home,
// or by a word inside it, as with workBlog, which counts as work. What matches neither way gets a
// custom column.
TEST(GooglePersonJson, MessengerAndWebTypesAreFoundByNameAndByWord)
{
    ContactsRun run;
    HRESULT result = 1;
    auto record = run.Read(Person(R"("imClients":[{"username":"a1","protocol":"aim"},{"username":"s1","protocol":"Skype"},
        {"username":"n1","protocol":"netMeeting"},{"username":"","protocol":"qq"}],
        "urls":[{"value":"h","type":"homePage"},{"value":"w","type":"workBlog"},{"value":"x","type":"ftp"}],
        "addresses":[{"type":"Home","streetAddress":"1 Road\nFlat 2","city":"Oslo\nWest","country":"Norway"}])"),
                           result);
    ASSERT_EQ(result, 0);
    CContactObj& contact = ContactOf(*record);
    // These calls find the columns that reading should have made. The lookup gives the id under
    // the display names AIM and NetMeeting, not under the spelling in the JSON.
    const UINT aim = run.fields.GetOrCreateColumnId(3, u"AIM", false, false);
    const UINT netMeeting = run.fields.GetOrCreateColumnId(3, u"NetMeeting", false, false);
    const UINT ftp = run.fields.GetOrCreateColumnId(2, u"ftp", false, false);
    ASSERT_NE(aim, 0u);
    ASSERT_NE(ftp, 0u);
    // The qq entry has an empty user name and is left out.
    EXPECT_EQ(Entries(contact.GetMessengers()), (std::vector<std::pair<UINT, std::string>>{
                                                    {aim, "a1"}, {fieldid::kSkype, "s1"}, {netMeeting, "n1"}}));
    EXPECT_EQ(Entries(contact.GetWebAddresses()), (std::vector<std::pair<UINT, std::string>>{
                                                      {fieldid::kHomePage, "h"}, {fieldid::kWorkPage, "w"}, {ftp, "x"}}));
    ASSERT_EQ(contact.GetPostalAddresses().GetSize(), 1);
    const CPostalAddress& address = *contact.GetPostalAddresses().GetAt(0);
    EXPECT_EQ(address.m_fieldId, fieldid::kHomeAddress);
    // Line breaks are treated by field: in the street a line feed becomes a carriage return, while
    // the city is a single line and gets a space instead.
    EXPECT_EQ(address.m_street, CString(u"1 Road\rFlat 2"));
    EXPECT_EQ(address.m_city, CString(u"Oslo West"));

    const std::string json = run.Write(*record);
    // Known protocols go out in Google's spelling, in lower case, while NetMeeting keeps the name
    // of its column.
    EXPECT_NE(json.find(R"("imClients":[{"username":"a1","protocol":"aim"},{"username":"s1","protocol":"skype"},)"
                        R"({"username":"n1","protocol":"NetMeeting"}])"),
              std::string::npos)
        << json;
    // workBlog was stored as the work page, so it returns as plain "work"; the custom type ftp
    // returns unchanged.
    EXPECT_NE(json.find(R"("urls":[{"value":"h","type":"homePage"},{"value":"w","type":"work"},{"value":"x","type":"ftp"}])"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("addresses":[{"type":"home",)"), std::string::npos) << json;
}
