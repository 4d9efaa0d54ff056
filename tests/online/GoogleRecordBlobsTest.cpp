/*
 * Writes Google account, calendar and folder records to memory files as binary blobs, reads them
 * back, and checks what happens to data that is older, cut short or marked as another kind. A blob
 * has fixed fields at its start, then texts as a character count followed by UTF-16 units, then
 * its marker once more; current ones are filled up to whole 256-byte blocks. Reading consumes the
 * file, so a test that needs the bytes again copies them first and refills the file. The last test
 * leaves blobs aside and checks how contact groups change owners and what clearing an account
 * keeps.
 */
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CGoogleContactsInfo.h"
#include "online/GoogleAccountBlob.h"
#include "online/GoogleRecordBlobs.h"
#include "platform/files/CMemFile.h"
#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts are kept short so that the blob fits one block, and the cut position in a later test
// counts on the 16 characters of the email. Changing them means recalculating those numbers.
CGoogleAccountInfo Account()
{
    CGoogleAccountInfo account;
    account.m_contactsDataVersion = googleversion::kCurrent;
    account.m_keptNumber = 5;
    account.m_accessGranted = 1;
    account.m_email = u"anna@example.org";
    account.m_accessToken = u"ya29.a";
    account.m_refreshToken = u"1//r";
    account.m_contactGroupsSyncToken = u"g";
    account.m_calendarListEtag = u"\"e\"";
    account.m_calendarListSyncToken = u"s";
    return account;
}

std::vector<BYTE> Bytes(const CMemFile& file)
{
    return file.GetBytes();
}

// Replaces the whole content and goes back to the start, since writing leaves the position at the
// end.
void Fill(CMemFile& file, const std::vector<BYTE>& bytes)
{
    file.SetLength(0);
    file.Write(bytes.data(), UINT(bytes.size()));
    file.Seek(0, CFile::begin);
}

// A blob as the older program wrote it: marker, version, then the given texts and the marker.
std::vector<BYTE> Blob(DWORD marker, DWORD version, const std::vector<std::u16string>& texts)
{
    std::vector<BYTE> bytes;
    auto put = [&](DWORD value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(BYTE(value >> shift));
    };
    put(marker);
    put(version);
    for (const std::u16string& text : texts) {
        put(DWORD(text.size()));
        for (char16_t unit : text) {
            bytes.push_back(BYTE(unit));
            bytes.push_back(BYTE(unit >> 8));
        }
    }
    put(marker);
    return bytes;
}

} // namespace

TEST(GoogleRecordBlobs, AnAccountReadsBackAsWrittenInWholeBlocksOf256Bytes)
{
    CMemFile file;
    ASSERT_TRUE(WriteGoogleAccountInfo(file, Account()));
    EXPECT_EQ(file.GetLength(), 256u);
    CGoogleAccountInfo read;
    // Set to a value the blob does not carry, to show that reading resets the record before
    // filling it.
    read.m_deviceRow = 9;
    ASSERT_TRUE(ReadGoogleAccountInfo(file, read));
    // A successful read leaves the file empty, so a second read of the same file would find no
    // record.
    EXPECT_EQ(file.GetLength(), 0u);
    CGoogleAccountInfo expected = Account();
    expected.m_recordVersion = googleversion::kCurrent;
    EXPECT_EQ(read.m_recordVersion, expected.m_recordVersion);
    EXPECT_EQ(read.m_deviceRow, 0);
    for (auto member : {&CGoogleAccountInfo::m_email, &CGoogleAccountInfo::m_accessToken,
                        &CGoogleAccountInfo::m_refreshToken, &CGoogleAccountInfo::m_contactGroupsSyncToken,
                        &CGoogleAccountInfo::m_calendarListEtag, &CGoogleAccountInfo::m_calendarListSyncToken})
        EXPECT_EQ(read.*member, expected.*member);
    EXPECT_EQ(read.m_keptNumber, 5);
    EXPECT_EQ(read.m_accessGranted, 1);

    CGoogleAccountInfo longer = Account();
    // 300 characters take 600 bytes, which no longer fit two blocks of 256 together; the blob has
    // to grow to at least 768.
    longer.m_accessToken = CString(std::u16string(300, u'x').c_str());
    CMemFile second;
    ASSERT_TRUE(WriteGoogleAccountInfo(second, longer));
    EXPECT_EQ(second.GetLength() % 256, 0u);
    EXPECT_GT(second.GetLength(), 600u);
}

TEST(GoogleRecordBlobs, AccountBlobsThatCannotBeUsedGiveFalse)
{
    testsupport::CapturedAppLog log;
    CGoogleAccountInfo noRefresh = Account();
    noRefresh.m_refreshToken.Empty();
    CMemFile file;
    // An account without a refresh token is refused before anything is written. The file stays
    // empty, and the next step uses it as the empty blob.
    EXPECT_FALSE(WriteGoogleAccountInfo(file, noRefresh));
    EXPECT_EQ(file.GetLength(), 0u);

    CGoogleAccountInfo account = Account();
    // The record starts out filled, so the cleared email and version come from this call, while
    // m_keptNumber is left as it was. An empty blob counts as success for an account, unlike for a
    // folder further down.
    EXPECT_TRUE(ReadGoogleAccountInfo(file, account));   // an empty blob: no account
    EXPECT_EQ(account.m_recordVersion, 0);
    EXPECT_TRUE(account.m_email.IsEmpty());
    EXPECT_EQ(account.m_keptNumber, 5);

    Fill(file, Blob(googleblob::kAccountMarker, 0x00010003, {}));
    EXPECT_FALSE(ReadGoogleAccountInfo(file, account));

    CMemFile written;
    ASSERT_TRUE(WriteGoogleAccountInfo(written, Account()));
    std::vector<BYTE> cut = Bytes(written);
    // 20 fixed bytes, 4 for the count and 32 for the email make 56; the 6 more hold the access
    // token's count and just one of its six characters.
    cut.resize(20 + 4 + 2 * 16 + 6);   // inside the access token
    Fill(file, cut);
    EXPECT_FALSE(ReadGoogleAccountInfo(file, account));
    // A failed read leaves the record partly filled, so a caller has to go by the result and not
    // by whether the email is set.
    EXPECT_EQ(account.m_email, u"anna@example.org");   // read before the data ended
    EXPECT_TRUE(log.Contains("0x80040553")) << log.Text();
}

TEST(GoogleRecordBlobs, AnOlderAccountBlobReadsWithItsFeedVersion)
{
    testsupport::CapturedAppLog log;
    CMemFile file;
    // The older layout has its texts right after marker and version. The fourth of them is
    // skipped, and the sync token for contact groups, set to "stale" beforehand, must come out
    // empty, so it isn't filled from that text.
    Fill(file, Blob(googleblob::kAccountMarker, googleversion::kOlder,
                    {u"anna@example.org", u"access", u"refresh", u"unused", u"etag", u"sync"}));
    CGoogleAccountInfo account;
    account.m_contactGroupsSyncToken = u"stale";
    ASSERT_TRUE(ReadGoogleAccountInfo(file, account));
    EXPECT_EQ(account.m_recordVersion, googleversion::kOlder);
    // The older blob has no field for the contacts data version, so the version of the blob itself
    // is used for it.
    EXPECT_EQ(account.m_contactsDataVersion, googleversion::kOlder);
    EXPECT_EQ(account.m_refreshToken, u"refresh");
    EXPECT_TRUE(account.m_contactGroupsSyncToken.IsEmpty());
    EXPECT_EQ(account.m_calendarListEtag, u"etag");
    EXPECT_EQ(account.m_calendarListSyncToken, u"sync");
}

TEST(GoogleRecordBlobs, CalendarsAndTaskListsReadBackAndRefuseOtherMarkers)
{
    testsupport::CapturedAppLog log;
    CGoogleCalendarInfo fresh;
    EXPECT_EQ(fresh.m_colorId, -1);
    EXPECT_EQ(fresh.m_backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(fresh.m_foregroundColor, 0u);
    EXPECT_EQ(fresh.m_itemKind, 3);

    CGoogleCalendarInfo calendar;
    calendar.m_accessRole = googlerole::kWriter;
    calendar.m_colorId = 14;
    calendar.m_backgroundColor = 0x00E0A09F;
    calendar.m_primary = 1;
    calendar.m_etag = u"\"123\"";
    calendar.m_googleId = u"anna@example.org";
    calendar.m_name = u"Anna";
    calendar.m_timeZone = u"Europe/Berlin";
    CMemFile file;
    ASSERT_TRUE(WriteGoogleCalendarInfo(file, calendar));
    // The bytes are copied before the read below empties the file; the damaged variants are made
    // from this copy.
    const std::vector<BYTE> blob = Bytes(file);
    CGoogleCalendarInfo read;
    ASSERT_TRUE(ReadGoogleCalendarInfo(file, read));
    EXPECT_EQ(read.m_colorId, 14);
    EXPECT_EQ(read.m_backgroundColor, 0x00E0A09Fu);
    EXPECT_EQ(read.m_timeZone, u"Europe/Berlin");
    EXPECT_EQ(read.m_name, u"Anna");

    std::vector<BYTE> wrongEnd = blob;
    // The place of the closing marker: 28 fixed bytes, four counts of 4 bytes, and 5 + 16 + 4 + 13
    // = 38 characters of two bytes, so 28 + 16 + 76 = 120. It depends on the lengths of the four
    // texts set above.
    const size_t end = 28 + 4 * 4 + 2 * (5 + 16 + 4 + 13);
    wrongEnd[end] = 0x28, wrongEnd[end + 1] = 0x01, wrongEnd[end + 2] = 0x10;   // the account's marker
    Fill(file, wrongEnd);
    CGoogleCalendarInfo refused;
    EXPECT_FALSE(ReadGoogleCalendarInfo(file, refused));
    // 40 bytes cover the 28 fixed ones and end among the texts, which is why the colour is already
    // there when the read fails.
    Fill(file, std::vector<BYTE>(blob.begin(), blob.begin() + 40));
    EXPECT_FALSE(ReadGoogleCalendarInfo(file, refused));
    EXPECT_EQ(refused.m_colorId, 14);   // read before the data ended

    CGoogleFolderInfo list;
    list.m_primary = 1;
    list.m_googleId = u"@default";
    // The length is given, 2 + 1 + 5 = 8 units, because a constructor that goes by the terminator
    // would stop after "My".
    list.m_name = CString(u"My\0Tasks", 8);   // a unit 0 inside a text is kept
    ASSERT_TRUE(WriteGoogleFolderInfo(file, list));
    EXPECT_EQ(file.GetLength(), 256u);
    CGoogleFolderInfo readList;
    ASSERT_TRUE(ReadGoogleFolderInfo(file, readList));
    EXPECT_EQ(readList.m_name, list.m_name);
    EXPECT_FALSE(ReadGoogleFolderInfo(file, readList));   // the read left the file empty
}

TEST(GoogleRecordBlobs, ContactGroupsMoveWithTakeOverAndOutliveTheirFormerOwner)
{
    auto source = std::make_unique<CGoogleContactsInfo>();
    source->m_googleId = u"me";
    source->m_selected = 1;
    source->m_groups.push_back(std::make_unique<CGoogleContactGroupInfo>());
    source->m_groups.back()->m_name = u"Friends";
    CGoogleContactsInfo target;
    // The target starts with a group of its own, so the size of 1 at the end shows that taking
    // over replaces the list and does not append to it.
    target.m_groups.push_back(std::make_unique<CGoogleContactGroupInfo>());
    target.TakeOver(*source);
    EXPECT_TRUE(source->m_groups.empty());
    // This address is taken before the former owner is destroyed. The name read through it
    // afterwards shows that the group itself moved and was not left with the source.
    const CGoogleContactGroupInfo* moved = target.m_groups.at(0).get();
    // Destroying the record through a pointer to its base type needs a virtual destructor there;
    // without one the behaviour would be undefined.
    std::unique_ptr<CGoogleFolderInfo> asFolder = std::move(source);
    asFolder.reset();
    ASSERT_EQ(target.m_groups.size(), 1u);
    EXPECT_EQ(moved->m_name, u"Friends");
    EXPECT_EQ(target.m_googleId, u"me");
    EXPECT_EQ(target.m_selected, 1);

    CGoogleAccountInfo account = Account();
    // Clearing drops the tokens and the granted flag but keeps m_keptNumber, the same rule that
    // reading an empty blob follows.
    account.Clear();
    EXPECT_EQ(account.m_keptNumber, 5);
    EXPECT_TRUE(account.m_refreshToken.IsEmpty());
    EXPECT_EQ(account.m_accessGranted, 0);
}
