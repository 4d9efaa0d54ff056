/*
 * Drives the writing side of the Google contacts storage (create, update, delete, photos, groups)
 * against a People API fake on a local server, and checks result codes as well as the requests
 * that arrived. Each test builds its own ContactsSession, so request counts start at zero. A test
 * puts a record in a pending state with Record or Known, calls the storage directly, then reads
 * the outcome from the record's fields, the fake's stored JSON and the server's request list. The
 * stop test also registers a sync module for the process and has to withdraw it again.
 */
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "platform/images/CRasterImage.h"
#include "platform/kernel/KernelObjects.h"
#include "support/online/TestCertificateAuthority.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/GoogleContactsSession.h"

#include <gtest/gtest.h>

using contactstest::ContactsSession;

namespace {

// The record must hold a contact; neither the item nor the result of AsContact is checked here.
CContactObj& ContactOf(CSyncObj& record) { return *record.item->AsContact(); }

// The ASSERT macros return from this helper only, so after a failure in here the calling test
// still runs on.
void GivePicture(CSyncObj& record, RgbaPixel colour)
{
    CRasterImage image;
    ASSERT_TRUE(image.Create(40, 30, colour));
    ASSERT_TRUE(ContactOf(record).SetPicture(image));
}

// The result points into the vector passed in, so that vector must outlive it. A test that reads
// the requests keeps the list in a named variable; a temporary will do where only size() is taken
// in the same expression.
std::vector<const testsupport::FakeGoogleServer::Request*> Requests(
    const std::vector<testsupport::FakeGoogleServer::Request>& all, const char* method)
{
    std::vector<const testsupport::FakeGoogleServer::Request*> matching;
    for (const auto& request : all)
        if (request.method == method)
            matching.push_back(&request);
    return matching;
}

// Returns the member's value written out again by the parser, so comparisons are against
// CParserJSON's own compact form and not the bytes the server holds. Text that does not parse
// gives an empty string.
std::string Member(const std::string& json, const char* name)
{
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(json.c_str(), &root))
        return std::string();
    return WideToUtf8Std(CParserJSON::WriteDocument(CParserJSON::GetSubObject(root, name)));
}

// Gives an empty string for text that does not parse, so two failures would compare equal; a test
// comparing two results should first check that one is not empty.
std::string Text(const std::string& json, const char* name)
{
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(json.c_str(), &root))
        return std::string();
    return WideToUtf8Std(CParserJSON::GetStringW(root, name));
}

} // namespace

TEST(GoogleContactsActions, AnEmptyContactIsCreatedInMyContactsOnly)
{
    ContactsSession session;
    // Neither an id nor a name: the storage must still send the contact, and the id has to come
    // from the reply.
    CSyncObj* record = session.Record("", syncstate::kAdd, u"");
    ASSERT_EQ(session.storage->CreateContact(*record, nullptr), 0);
    ASSERT_EQ(session.people.PersonNames().size(), 1u);
    EXPECT_EQ(record->id, CString(session.people.PersonNames()[0].c_str()));
    EXPECT_FALSE(record->etag.IsEmpty());
    EXPECT_EQ(record->syncDataAction, syncstate::kAdd);
    EXPECT_FALSE(IsZeroFileTime(record->remoteChangeTime));
    // Friends and Starred exist in the session too, so the exact match shows that a contact
    // without categories is put in no other group.
    EXPECT_EQ(Member(session.people.PersonJson(WideToUtf8Std(record->id)), "memberships"),
              R"([{"contactGroupMembership":{"contactGroupResourceName":"contactGroups/myContacts"}}])");
    // No picture, no photo request.
    EXPECT_EQ(session.server.RequestCount(), 1u);
}

TEST(GoogleContactsActions, APictureGoesOutOnceAndItsRemovalDeletesGooglesPhoto)
{
    ContactsSession session;
    CSyncObj* record = session.Record("", syncstate::kAdd);
    GivePicture(*record, {200, 10, 10, 255});
    ASSERT_EQ(session.storage->CreateContact(*record, nullptr), 0);
    const std::string name = WideToUtf8Std(record->id);
    const CContactObj& contact = ContactOf(*record);
    // The stored picture has 12 bytes in front of the image. The upload leaves them out, so the
    // comparison starts at byte 12.
    const std::string image(reinterpret_cast<const char*>(contact.GetPictureData()) + 12, contact.GetPictureSize() - 12);
    EXPECT_EQ(session.people.PhotoBytes(name), image);
    EXPECT_FALSE(record->photoUrl.IsEmpty());
    // The checksum is non-zero while a sent photo is on record and goes back to 0 once the photo
    // is deleted below.
    EXPECT_NE(record->partChecksums[googlecontacts::kPhotoChecksum], 0);

    // Unchanged since it was sent: no request.
    const size_t sent = session.server.RequestCount();
    // Starts at 1 so that the 0 expected below proves UpdatePhoto wrote the value.
    int changed = 1;
    ASSERT_EQ(session.storage->UpdatePhoto(*record, nullptr, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(session.server.RequestCount(), sent);

    // Only the local picture goes; the photo address and checksum stay on the record, which leaves
    // a photo on Google for UpdatePhoto to delete.
    ContactOf(*record).ClearPicture();
    ASSERT_EQ(session.storage->UpdatePhoto(*record, nullptr, &changed), 0);
    EXPECT_EQ(changed, 1);
    const auto all = session.server.Requests();
    const auto deletes = Requests(all, "DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0]->target, "/v1/" + name + ":deleteContactPhoto?personFields=metadata");
    EXPECT_TRUE(record->photoUrl.IsEmpty());
    EXPECT_EQ(record->partChecksums[googlecontacts::kPhotoChecksum], 0);
    EXPECT_TRUE(session.people.PhotoBytes(name).empty());

    // Neither a picture nor a photo on Google: nothing to do.
    ASSERT_EQ(session.storage->UpdatePhoto(*record, nullptr, &changed), 0);
    EXPECT_EQ(changed, 0);
}

TEST(GoogleContactsActions, AnOutdatedEtagIsFetchedAndTheUpdateSentOnceMore)
{
    ContactsSession session;
    const std::string name = session.people.AddPerson(R"({"names":[{"givenName":"Ada"}]})");
    // Known copies the etag of this moment; the change made through the fake right after it makes
    // that etag outdated before the storage sends anything.
    CSyncObj* record = session.Known(name, syncstate::kUpdate);
    session.people.UpdatePerson(name, R"({"nicknames":[{"value":"Countess"}]})");
    ASSERT_EQ(session.storage->UpdateContact(*record, nullptr), 0);
    const auto all = session.server.Requests();
    const auto patches = Requests(all, "PATCH");
    // The first PATCH is refused for its etag, the second carries the fetched one.
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_FALSE(Text(patches[0]->body, "etag").empty());
    EXPECT_NE(Text(patches[0]->body, "etag"), Text(patches[1]->body, "etag"));
    EXPECT_EQ(record->localAction, syncstate::kUpdate);
    // The accepted update changes the etag again, so the record must keep the one from the last
    // reply or its next update would start out outdated.
    EXPECT_EQ(Text(session.people.PersonJson(name), "etag"), WideToUtf8Std(record->etag));
}

TEST(GoogleContactsActions, ADeprecatedGroupLeavesTheContactAndTheUpdateIsRepeated)
{
    ContactsSession session;
    const std::string name = session.people.AddPerson(R"({"names":[{"givenName":"Ada"}]})");
    session.people.AddGroup("contactGroups/old", "Old", true);
    session.people.DeprecateGroup("contactGroups/old");
    // One group bound to two categories: both leave in one step.
    session.AddCategory(601, u"Old", 0);
    session.AddCategory(602, u"Older", 0);
    session.AddGroup(u"contactGroups/old", u"Old", 601, 1);
    session.AddGroup(u"contactGroups/old", u"Older", 602, 1);
    CSyncObj* record = session.Known(name, syncstate::kUpdate);
    // The deprecated group's categories stand on both sides of Friends, so the removal has to cope
    // with entries that are not adjacent, and Friends must end up as the primary category.
    ContactOf(*record).GetCategories().Add(601);
    ContactOf(*record).GetCategories().Add(contactstest::kFriends);
    ContactOf(*record).GetCategories().Add(602);
    ASSERT_EQ(session.storage->UpdateContact(*record, nullptr), 0);
    // One refused request and one accepted. Dropping the two categories one at a time would have
    // needed a third.
    EXPECT_EQ(Requests(session.server.Requests(), "PATCH").size(), 2u);
    ASSERT_EQ(ContactOf(*record).GetCategories().GetSize(), 1);
    EXPECT_EQ(ContactOf(*record).GetCategories()[0], contactstest::kFriends);
    EXPECT_EQ(ContactOf(*record).GetPrimaryCategoryUid(), contactstest::kFriends);
    EXPECT_EQ(record->localAction, syncstate::kUpdate);
}

TEST(GoogleContactsActions, DeprecatedGroupsStopTheUpdateAfterTwentyRequests)
{
    ContactsSession session;
    const std::string name = session.people.AddPerson(R"({"names":[{"givenName":"Ada"}]})");
    CSyncObj* record = session.Known(name, syncstate::kUpdate);
    // At one group per refusal, 25 gone groups would need 26 requests to succeed, so the limit of
    // 20 is reached first and the update ends with the error.
    for (int i = 0; i < 25; ++i) {
        const std::string group = "contactGroups/gone" + std::to_string(i);
        session.people.AddGroup(group, "Gone " + std::to_string(i), true);
        session.people.DeprecateGroup(group);
        session.AddCategory(UINT(700 + i), u"Gone", 0);
        session.AddGroup(Utf8ToWide(group.c_str()).GetString(), u"Gone", UINT(700 + i), 1);
        ContactOf(*record).GetCategories().Add(UINT(700 + i));
    }
    EXPECT_EQ(session.storage->UpdateContact(*record, nullptr), QRVN_E_GOOGLE_DEPRECATED_GROUP);
    EXPECT_EQ(Requests(session.server.Requests(), "PATCH").size(), 20u);
}

TEST(GoogleContactsActions, APersonAlreadyGoneCountsAsDeletedOnlyWhenTheDeletionWasPending)
{
    // The pending action is the only difference between the cases: the fake knows no person c404,
    // so both deletions meet the same answer.
    const struct { BYTE pending; bool settled; } cases[] = {{syncstate::kDelete, true}, {syncstate::kUpdate, false}};
    for (const auto& c : cases) {
        ContactsSession session;
        CSyncObj* record = session.Record("people/c404", c.pending);
        // Comparing with the flag checks both directions: success for the pending deletion, a
        // failure code for the pending update.
        EXPECT_EQ(session.storage->DeleteContact(*record, nullptr) == 0, c.settled);
        EXPECT_EQ(record->syncDataAction == syncstate::kDelete, c.settled);
    }
}

TEST(GoogleContactsActions, ADownloadReplacesThePictureOnlyWithAnImage)
{
    ContactsSession session;
    const std::string name = session.people.AddPerson(R"({"names":[{"givenName":"Ada"}]})");
    CSyncObj* record = session.Known(name, syncstate::kNone);
    GivePicture(*record, {0, 0, 200, 255});
    const std::vector<BYTE> before(ContactOf(*record).GetPictureData(),
                                   ContactOf(*record).GetPictureData() + ContactOf(*record).GetPictureSize());
    // Cuts the first "url" value out of the person's JSON; 7 is the length of the key with its
    // quotes, colon and opening quote. The person must already have a photo, and the address is
    // read again after each SetPhoto.
    const auto photoAddress = [&session, &name] {
        const std::string json = session.people.PersonJson(name);
        const size_t at = json.find("\"url\":\"") + 7;
        return json.substr(at, json.find('"', at) - at);
    };

    session.people.SetPhoto(name, "these bytes are no picture");
    record->photoUrl = CString(photoAddress().c_str());
    // Bytes that do not decode are not an error for the run: the call succeeds and the old picture
    // stays byte for byte.
    ASSERT_EQ(session.storage->DownloadPhoto(*record, nullptr), 0);
    EXPECT_EQ(std::vector<BYTE>(ContactOf(*record).GetPictureData(),
                                ContactOf(*record).GetPictureData() + ContactOf(*record).GetPictureSize()),
              before);

    CRasterImage image;
    ASSERT_TRUE(image.Create(500, 250, {0, 200, 0, 255}));
    std::vector<BYTE> png;
    ASSERT_TRUE(image.Encode(imageformat::kPng, png));
    session.people.SetPhoto(name, std::string(png.begin(), png.end()));
    record->photoUrl = CString(photoAddress().c_str());
    ASSERT_EQ(session.storage->DownloadPhoto(*record, nullptr), 0);
    CRasterImage stored;
    ASSERT_TRUE(ContactOf(*record).GetPictureImage(stored));
    // The longer side is brought down to 336 and the proportions stay: 500 by 250 becomes 336 by
    // 250 * 336 / 500 = 168.
    EXPECT_EQ(stored.GetWidth(), 336);
    EXPECT_EQ(stored.GetHeight(), 168);
    // The photo address is one of the API's, so the request carried the account's token.
    EXPECT_FALSE(session.server.Requests().back().Header("authorization").empty());
}

TEST(GoogleContactsActions, APhotoAddressOutsideGoogleOverPlainHttpIsNotFetched)
{
    ContactsSession session;
    testsupport::FakeGoogleServer elsewhere;
    // The resource does exist, so a fetch would succeed and show up in the request count.
    elsewhere.SetResource("/photo.png", "bytes", "image/png");
    CSyncObj* record = session.Record("people/c1", syncstate::kNone);
    record->photoUrl = CString(elsewhere.Url("/photo.png").c_str());
    // A refused address is skipped with success, so it does not fail the run.
    ASSERT_EQ(session.storage->DownloadPhoto(*record, nullptr), 0);
    EXPECT_EQ(elsewhere.RequestCount(), 0u);
}

TEST(GoogleContactsActions, GroupsAreCreatedAndAnExistingNameIsTolerated)
{
    ContactsSession session;
    CGoogleContactGroupInfo nameless;
    DWORD status = 0;
    // Without a category name the call fails before anything is sent.
    EXPECT_EQ(session.storage->CreateContactGroup(nameless, &status), HRESULT(0x80040503));
    EXPECT_EQ(session.server.RequestCount(), 0u);

    GoogleContactGroupList groups;
    for (const char16_t* name : {u"Chess", u"Friends", u"Renamed"}) {
        groups.push_back(std::make_unique<CGoogleContactGroupInfo>());
        groups.back()->m_categoryName = name;
        groups.back()->m_googleAction = syncstate::kAdd;
        groups.back()->m_rowAction = syncstate::kAdd;
    }
    // Google has a group named "Friends" already; updating a group is not available.
    groups[2]->m_googleAction = syncstate::kUpdate;
    // The unsupported update decides the result, yet the two groups before it are still handled.
    EXPECT_EQ(session.storage->SaveContactGroups(groups), QRVN_E_NOT_IMPLEMENTED);
    EXPECT_FALSE(groups[0]->m_resourceName.IsEmpty());
    EXPECT_FALSE(IsZeroFileTime(groups[0]->m_modified));
    EXPECT_EQ(groups[0]->m_rowAction, syncstate::kAdd);
    // The tolerated duplicate loses its row action, while the created group above keeps kAdd.
    EXPECT_EQ(groups[1]->m_rowAction, 0);
    // One request each for Chess and Friends; Renamed sends none.
    EXPECT_EQ(session.server.RequestCount(), 2u);
}

TEST(GoogleContactsActions, APhotoHostOutsideTheApisGetsNoToken)
{
    ContactsSession session;
    testsupport::TempDir dir;
    testsupport::TestCertificateAuthority ca(dir.Path());
    testsupport::FakeGoogleServer photos(ca, {"lh3.photos.test"});
    CRasterImage image;
    ASSERT_TRUE(image.Create(20, 20, {10, 10, 10, 255}));
    std::vector<BYTE> png;
    ASSERT_TRUE(image.Encode(imageformat::kPng, png));
    photos.SetResource("/p/a.png", std::string(png.begin(), png.end()), "image/png");
    const std::string port = std::to_string(photos.Port());
    // The transport must trust the test authority and map the made-up host name and run-time port
    // to this machine before the download starts; otherwise the HTTPS connection could not be
    // made.
    session.service.TransportOptions().caFile = ca.CaFile();
    session.service.TransportOptions().resolve = {"lh3.photos.test:" + port + ":127.0.0.1"};
    CSyncObj* record = session.Record("people/c1", syncstate::kNone);
    record->photoUrl = CString(("https://lh3.photos.test:" + port + "/p/a.png").c_str());
    ASSERT_EQ(session.storage->DownloadPhoto(*record, nullptr), 0);
    ASSERT_EQ(photos.RequestCount(), 1u);
    EXPECT_TRUE(photos.Requests()[0].Header("authorization").empty());
    EXPECT_TRUE(ContactOf(*record).HasPicture());
}

TEST(GoogleContactsActions, AStoppedRunSendsNoWrite)
{
    ContactsSession session;
    CWorkerSyncDllApp module;
    SetSyncModule(&module);
    ASSERT_TRUE(module.InitInstance());
    // Raised before any storage call, so each write below finds the run already stopped.
    ASSERT_TRUE(SetEvent(module.GetStopEvent()));
    CSyncObj* created = session.Record("", syncstate::kAdd);
    CSyncObj* updated = session.Record("people/c1", syncstate::kUpdate);
    CGoogleContactGroupInfo group;
    // Named, so that a missing name cannot be the reason for the refusal.
    group.m_categoryName = u"Chess";
    EXPECT_EQ(session.storage->CreateContact(*created, nullptr), QRVN_E_SYNC_STOPPED);
    EXPECT_EQ(session.storage->UpdateContact(*updated, nullptr), QRVN_E_SYNC_STOPPED);
    EXPECT_EQ(session.storage->CreateContactGroup(group, nullptr), QRVN_E_SYNC_STOPPED);
    EXPECT_EQ(session.server.RequestCount(), 0u);
    ResetEvent(module.GetStopEvent());
    module.ExitInstance();
    // The module is a local object, so its pointer is withdrawn before the test returns.
    SetSyncModule(nullptr);
}
