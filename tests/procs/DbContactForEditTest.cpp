/*
 * Checks what a contact holds after it has been loaded for editing. Each test stores a contact
 * through the writers, sometimes changes its row with SQL, and loads it into a fresh object that
 * knows only the identifier and the current user. Besides the fields, the tests cover the flags
 * with which the load reports that a contact has changed since a known time or no longer exists.
 * Those flags are set on the object itself, which is why Load returns it even after an error.
 */
#include "core/log/ResultCodesProgram.h"
#include "items/CContactObj.h"
#include "items/CLoadItemParams.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/images/CRasterImage.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactForEdit.h"
#include "procs/DbContactWriters.h"
#include "support/CapturedAppLog.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using writertest::WriterDatabase;

CContactObj Contact(WriterDatabase& database)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.SetFolderUid(database.FolderOfType(4));
    static int made = 0;
    CString guid;
    guid.Format(u"edit-contact-%d", ++made);
    contact.SetGuid(guid);
    contact.SetFieldText(contactslot::kLastName, u"Miller");
    return contact;
}

// A failed write is reported here, and the identifier is returned either way. It is known only
// after the first call, and the other two depend on it.
int Insert(WriterDatabase& database, CContactObj& contact)
{
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
                  DbExec_I_CONTACT(db, tr, contact);
                  DbExec_I_FIELDVALUE(db, tr, contact);
                  DbExec_I_CONTACT_FIELDORDER(db, tr, contact);
              }),
              0);
    return contact.GetUid();
}

CContactObj Load(WriterDatabase& database, int uid, const CLoadItemParams* request = nullptr, HRESULT* code = nullptr)
{
    CContactObj loaded(uid);
    loaded.SetCurrentUser(u"DBA");
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            // With a code pointer the caller receives the error and checks it; without one, any
            // error fails the test. The object is returned in both cases, so its flags can be
            // examined after a failed load.
            const HRESULT thrown = dbtest::CodeOf([&] { DbLoadContactForEdit(db, tr, loaded, request); });
            if (code != nullptr)
                *code = thrown;
            else
                EXPECT_EQ(thrown, 0);
        },
        true, TransactionMode::ReadNoWait);
    return loaded;
}

// A picture stream of a noisy picture, so that its encoding is large.
std::vector<BYTE> NoisyPictureStream(int side)
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(side, side));
    // The fixed seed gives the same picture in each run. Random pixels hardly compress, which
    // keeps the encoded size near that of the raw colours.
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.SetPixel(x, y, {BYTE(random()), BYTE(random()), BYTE(random()), 255});
    std::vector<BYTE> encoded;
    EXPECT_TRUE(image.Encode(imageformat::kPng, encoded));
    // The stream starts with three 32-bit numbers: the format, the size reported by the image and
    // the length of the encoded data. The encoded bytes follow directly behind these 12 bytes.
    const int32_t header[3] = {imageformat::kPng, int32_t(image.GetSize()), int32_t(encoded.size())};
    std::vector<BYTE> stream(sizeof header);
    std::memcpy(stream.data(), header, sizeof header);
    stream.insert(stream.end(), encoded.begin(), encoded.end());
    return stream;
}

} // namespace

TEST(DbContactForEdit, PhonesComeFirstAndAnAddressNeedsItsFullText)
{
    WriterDatabase database;
    writertest::DescribeContactFields(database, {fieldid::kPrimaryEmail, fieldid::kHomePhone, fieldid::kMobilePhone,
                                                 fieldid::kHomeAddress});
    CContactObj contact = Contact(database);
    contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, u"anna@example.org"));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kHomePhone, u"555-0"));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"555-1"));
    contact.SetFieldText(contactslot::kHobbies, u"Chess");
    contact.SetFieldInteger(contactslot::kGender, contactgender::kFemale);
    auto* home = new CPostalAddress(fieldid::kHomeAddress);
    home->m_city = u"Springfield";
    // The full text is what makes this address appear after loading. The work address below gets a
    // street and a city but no full text, and is expected to be left out.
    home->m_fullText = u"Springfield";
    contact.GetPostalAddresses().Add(home);
    const int uid = Insert(database, contact);
    // Parts of a work address without its full text.
    database.Exec("UPDATE CONTACTS SET ADDR_WORK_STREET = '1 Main St', ADDR_WORK_CITY = 'Shelbyville' WHERE UID = " +
                  std::to_string(uid));

    CContactObj loaded = Load(database, uid);
    EXPECT_EQ(loaded.GetFieldText(contactslot::kLastName), CString(u"Miller"));
    EXPECT_EQ(loaded.GetFieldText(contactslot::kHobbies), CString(u"Chess"));
    EXPECT_EQ(loaded.GetGender(), contactgender::kFemale);
    ASSERT_EQ(loaded.GetPhones().GetSize(), 2);
    // Joining the texts checks content and sequence in one step: "555-0" followed by "555-1".
    EXPECT_EQ(loaded.GetPhones()[0]->GetText() + loaded.GetPhones()[1]->GetText(), CString(u"555-0555-1"));
    ASSERT_EQ(loaded.GetEmails().GetSize(), 1);
    EXPECT_EQ(loaded.GetEmails()[0]->GetFieldId(), fieldid::kPrimaryEmail);
    ASSERT_EQ(loaded.GetPostalAddresses().GetSize(), 1);
    EXPECT_EQ(loaded.GetPostalAddresses()[0]->m_fieldId, fieldid::kHomeAddress);
    EXPECT_EQ(loaded.GetPostalAddresses()[0]->m_city, CString(u"Springfield"));
    EXPECT_EQ(loaded.GetUserOwner(), CString(u"DBA"));
    EXPECT_TRUE(loaded.HasUser(u"DBA"));
}

TEST(DbContactForEdit, APictureLargerThanOneReadStepLoadsWhole)
{
    WriterDatabase database;
    CContactObj contact = Contact(database);
    const std::vector<BYTE> picture = NoisyPictureStream(160);
    // Guards the test itself: with a smaller stream it would still pass, but might no longer need
    // more than one read step.
    ASSERT_GT(picture.size(), 40000u);
    contact.SetPictureBytes(picture.data(), picture.size());
    contact.SetPictureColor(0x123456);
    const int uid = Insert(database, contact);
    CContactObj loaded = Load(database, uid);
    ASSERT_EQ(loaded.GetPictureSize(), picture.size());
    EXPECT_EQ(std::memcmp(loaded.GetPictureData(), picture.data(), picture.size()), 0);
    EXPECT_EQ(loaded.GetPictureColor(), 0x123456u);
    EXPECT_NE(loaded.GetPictureDate().dwHighDateTime, 0u);

    CContactObj without = Contact(database);
    const CContactObj plain = Load(database, Insert(database, without));
    EXPECT_FALSE(plain.HasPicture());
}

TEST(DbContactForEdit, AnOlderKnownTimeMarksTheContactChanged)
{
    WriterDatabase database;
    CContactObj contact = Contact(database);
    const int uid = Insert(database, contact);
    // Taken from a load and not from the clock, so that the case of equal times compares exactly
    // the stored value.
    const FILETIME stored = Load(database, uid).GetModified();
    const auto request = [](const FILETIME& known) {
        CLoadItemParams params;
        // The known time travels as two ints, low half and high half. The casts keep the bits,
        // even where a half turns negative as an int.
        params.m_value1 = int(known.dwLowDateTime);
        params.m_value2 = int(known.dwHighDateTime);
        return params;
    };
    FILETIME older = stored;
    // One step of the high half is 2^32 units of 100 ns, about 7 minutes, so this time is clearly
    // older whatever the low half holds.
    older.dwHighDateTime -= 1;
    // A time of zero means that none is known and sets no flag, although it is older than the
    // stored one. Equal times set none either.
    const struct {
        FILETIME known;
        DWORD flag;
    } cases[] = {{FILETIME{}, 0}, {stored, 0}, {older, 0x04000000}};
    for (const auto& c : cases) {
        const CLoadItemParams params = request(c.known);
        EXPECT_EQ(Load(database, uid, &params).GetLoadFlags() & 0x04000000, c.flag);
    }
    // Without a request there is nothing to compare with, so the flag stays clear.
    EXPECT_EQ(Load(database, uid).GetLoadFlags() & 0x04000000, 0u);
}

TEST(DbContactForEdit, AContactThatIsGoneIsMarkedDeleted)
{
    WriterDatabase database;
    testsupport::CapturedAppLog log;
    HRESULT code = 0;
    // The database of this test holds no contact the test has made, so the identifier leads
    // nowhere. The load throws, but it has marked the object as deleted before that.
    const CContactObj gone = Load(database, 424242, nullptr, &code);
    EXPECT_EQ(code, QRVN_E_ITEM_GONE);
    EXPECT_EQ(gone.GetLoadFlags() & 0x8000, 0x8000u);
    EXPECT_EQ(gone.GetStateFlags() & itemstate::kDeleted, itemstate::kDeleted);
}

// Notes stored as plain text without rich text (a synchronization or a vCard import stores them so) are read
// whole as the contact's notes, however long; rich-text notes keep their plain form cut as before.
TEST(DbContactForEdit, NotesStoredAsPlainTextOnlyAreReadWhole)
{
    WriterDatabase database;
    CString notes = u"Prefers calls after 10. Grüße an die Familie.";
    // Appends whole sentences until the text has at least 9000 characters, so that a cut at a
    // smaller limit would show in the length check.
    while (notes.GetLength() < 9000)
        notes += u" Line of the imported notes.";
    CContactObj plain = Contact(database);
    plain.SetNotesText(notes, notes.GetLength());
    const CContactObj loaded = Load(database, Insert(database, plain));
    EXPECT_TRUE(loaded.GetNotesRtf().IsEmpty());
    EXPECT_EQ(loaded.GetNotesText().GetLength(), notes.GetLength());
    EXPECT_EQ(loaded.GetNotesText(), notes);

    CContactObj rich = Contact(database);
    rich.SetNotesRtf("{\\rtf1\\ansi Rich notes\\par}");
    const CContactObj richLoaded = Load(database, Insert(database, rich));
    EXPECT_FALSE(richLoaded.GetNotesRtf().IsEmpty());
    // Copied because Trim changes the string and the loaded contact is const. The trimming removes
    // the white space that the \par may leave at the end of the plain text.
    CString richText = richLoaded.GetNotesText();
    EXPECT_EQ(richText.Trim(), CString(u"Rich notes"));

    CContactObj none = Contact(database);
    // A contact saved without notes loads with an empty text and without an error.
    EXPECT_TRUE(Load(database, Insert(database, none)).GetNotesText().IsEmpty());
}
