/*
 * Runs the contact insert and update procedures against a test database and checks three things:
 * the stored row, the contact object after the call and the renderings made from its picture.
 * Contact builds an unsaved contact, and Insert or Update runs one write transaction and returns
 * its code. An insert has to succeed first, because it gives the contact the uid by which Row and
 * StoredRendering find the stored data. PictureStream makes pictures whose colours show which part
 * of them was kept.
 */
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/images/CRasterImage.h"
#include "procs/DbContactWriters.h"
#include "procs/DbItemRows.h"
#include "support/CapturedAppLog.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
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
    // Counts over the whole process, so contacts made here get different guids: contact-1,
    // contact-2 and so on.
    static int made = 0;
    CString guid;
    guid.Format(u"contact-%d", ++made);
    contact.SetGuid(guid);
    contact.SetFieldText(contactslot::kLastName, u"Miller");
    contact.SetFieldText(contactslot::kFirstName, u"Anna");
    return contact;
}

// Returns the code instead of checking it, since one test expects the insert to fail.
HRESULT Insert(WriterDatabase& database, CContactObj& contact)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_CONTACT(db, tr, contact); });
}

// The two words decide together what is written: the row, only the modification time, or nothing.
HRESULT Update(WriterDatabase& database, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_U_CONTACT(db, tr, contact, fieldMask, changeFlags);
    });
}

// Yields a table name with its condition, so it fits after FROM as well as in Count, and callers
// append further conditions with AND. The contact must have been inserted, as the uid is read at
// the time of the call.
std::string Row(const CContactObj& contact) { return "CONTACTS WHERE UID = " + std::to_string(contact.GetUid()); }

// A picture stream (format, size, byte count, bytes) of a picture whose outer quarters are red and whose
// middle half is blue.
std::vector<BYTE> PictureStream(int width, int height)
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(width, height, {0, 0, 255, 255}));
    // With a width of 400, columns 0 to 99 and 300 to 399 become red and columns 100 to 299 stay
    // blue.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < width / 4 || x >= width - width / 4)
                image.SetPixel(x, y, {255, 0, 0, 255});
    std::vector<BYTE> encoded;
    EXPECT_TRUE(image.Encode(imageformat::kPng, encoded));
    const int32_t header[3] = {imageformat::kPng, int32_t(image.GetSize()), int32_t(encoded.size())};
    std::vector<BYTE> stream(sizeof header);
    std::memcpy(stream.data(), header, sizeof header);
    stream.insert(stream.end(), encoded.begin(), encoded.end());
    return stream;
}

// The stored rendering decoded; no picture for NULL.
CRasterImage StoredRendering(WriterDatabase& database, int uid, int columnId)
{
    CRasterImage image;
    database.AsAdministrator([&](CDbDataBase* db, CDbTransaction* tr) {
        // The condition and the list of columns must be filled before the select text is built
        // from them. The blob is read while the row set is still open, and only then is the row
        // set dropped.
        CSQLDataSetter condition;
        condition.AddLong(COLID_UID, uid);
        CSQLDataGetter row;
        row.AddBlobColumn(columnId);
        CDbRowSet rows(db, tr);
        rows.Open(BuildTableSelectText(row, "CONTACTS", &condition), &condition, row, QDB_SITE);
        rows.FetchOne(QDB_SITE);
        const std::vector<BYTE> bytes = ReadBlobBytes(db, tr, row, columnId, 4096, QDB_SITE);
        rows.Drop(QDB_SITE);
        // A NULL column gives fewer bytes than the 12 of the header, and the image stays empty.
        if (bytes.size() < 12)
            return;
        int32_t header[3];
        std::memcpy(header, bytes.data(), sizeof header);
        EXPECT_EQ(header[0], imageformat::kPng);
        // The count in the header leaves out the header itself: a value of 500 bytes must say 488.
        EXPECT_EQ(size_t(header[2]), bytes.size() - 12);
        EXPECT_TRUE(image.Decode(bytes.data() + 12, bytes.size() - 12, header[0]));
        EXPECT_EQ(DWORD(header[1]), image.GetSize());
    });
    return image;
}

} // namespace

TEST(DbContactWriters, TheRowHoldsTheTypedFieldsAndTheFirstEntryOfEachKind)
{
    WriterDatabase database;
    CContactObj contact = Contact(database);
    contact.SetFieldText(contactslot::kCompany, u"Acme");
    contact.SetFieldText(contactslot::kHobbies, u"Chess");
    contact.SetFieldInteger(contactslot::kGender, contactgender::kFemale);
    contact.SetFieldDateTime(contactslot::kAnniversary, COleDateTime(2001, 9, 8, 0, 0, 0));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kHomePhone, u"555-0"));
    // The row keeps one entry of each kind: 555-1 fills PHONE_WORK_1, and 555-2 neither replaces
    // it nor moves on to PHONE_WORK_2. The home phone, though added first, goes to its own column.
    contact.GetPhones().Add(new CNamedTextField(fieldid::kWorkPhone, u"555-1"));
    contact.GetPhones().Add(new CNamedTextField(fieldid::kWorkPhone, u"555-2"));
    contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, u"anna@example.org"));
    CPostalAddress* work = new CPostalAddress(fieldid::kWorkAddress);
    work->m_street = u"1 Main St";
    work->m_city = u"Springfield";
    work->m_fullText = u"1 Main St\rSpringfield";
    contact.GetPostalAddresses().Add(work);
    contact.SetNotesRtf("{\\rtf1\\ansi Met at the fair}");
    ASSERT_EQ(Insert(database, contact), 0);
    ASSERT_NE(contact.GetUid(), 0);
    // All the conditions stand in one count, which is 1 only if every column holds its expected
    // value. Those that were never set must be NULL rather than empty.
    EXPECT_EQ(database.Count(Row(contact) + " AND NAME_LAST = 'Miller' AND NAME_FIRST = 'Anna' AND COMPANY = 'Acme' "
                                            "AND HOBBIES = 'Chess' AND GENDER = 1 AND "
                                            "ANNIVERSARY = '2001-09-08 00:00:00' AND BIRTHDAY IS NULL AND "
                                            "PHONE_WORK_1 = '555-1' AND PHONE_WORK_2 IS NULL AND "
                                            "PHONE_HOME_1 = '555-0' AND EMAIL_1 = 'anna@example.org' AND "
                                            "ADDR_WORK_STREET = '1 Main St' AND ADDR_WORK_CITY = 'Springfield' AND "
                                            "ADDR_WORK_COUNTRY IS NULL AND ADDR_HOME_FULL IS NULL AND "
                                            "PICTURE_BB IS NULL AND PICTURE_DT IS NULL"),
              1);
    // The notes go in as RTF, but this column holds their plain text.
    EXPECT_EQ(database.Text("SELECT CAST(NOTES_TB AS VARCHAR(100)) FROM " + Row(contact)), "Met at the fair");
    EXPECT_EQ(database.Count("BASE WHERE UID = " + std::to_string(contact.GetUid()) + " AND OBJ = 4"), 1);
}

TEST(DbContactWriters, ABirthdayOutsideTheStoredRangeIsDroppedOnInsertWithAWarningAndSentAsItIsOnUpdate)
{
    // Starts before the insert, so that the warning about the dropped date is caught.
    testsupport::CapturedAppLog log;
    WriterDatabase database;
    CContactObj contact = Contact(database);
    contact.SetFieldDateTime(contactslot::kBirthday, COleDateTime(1500, 6, 1, 0, 0, 0));
    ASSERT_EQ(Insert(database, contact), 0);
    EXPECT_TRUE(log.Contains("06/01/1500"));
    EXPECT_EQ(database.Count(Row(contact) + " AND BIRTHDAY IS NULL"), 1);
    // The insert also clears the date in the contact object, not just in the row. A missing field
    // and an empty one are both accepted.
    EXPECT_TRUE(contact.GetField(contactslot::kBirthday) == nullptr ||
                contact.GetField(contactslot::kBirthday)->IsEmpty());

    // Set again because the insert has cleared it. The update does not check the range, so the
    // year 1500 reaches the row.
    contact.SetFieldDateTime(contactslot::kBirthday, COleDateTime(1500, 6, 1, 0, 0, 0));
    ASSERT_EQ(Update(database, contact, 0x1, 0), 0);
    EXPECT_EQ(database.Count(Row(contact) + " AND BIRTHDAY = '1500-06-01 00:00:00'"), 1);
}

TEST(DbContactWriters, AContactWithoutColourGetsOneOfThePaletteAndKeepsIt)
{
    WriterDatabase database;
    CContactObj contact = Contact(database);
    ASSERT_EQ(contact.GetPictureColor(), kNoPictureColor);
    ASSERT_EQ(Insert(database, contact), 0);
    EXPECT_NE(contact.GetPictureColor(), kNoPictureColor);
    // The chosen colour is written back to the contact, and the object and the row must agree on
    // it.
    EXPECT_EQ(database.QueryInt("SELECT PICTURE_COLOR FROM " + Row(contact)), (long long)contact.GetPictureColor());
    CContactObj chosen = Contact(database);
    chosen.SetPictureColor(0x00123456);
    ASSERT_EQ(Insert(database, chosen), 0);
    EXPECT_EQ(database.QueryInt("SELECT PICTURE_COLOR FROM " + Row(chosen)), 0x00123456);
}

TEST(DbContactWriters, RenderingsAreCutFromTheMiddleOfALargePictureAndASmallOneKeepsItsSize)
{
    WriterDatabase database;
    // The large picture fills boxes of 52 and 104 pixels. The small one, 40 by 30, fits into both
    // boxes and is not enlarged, so both of its renderings keep that size.
    const struct {
        int width;
        int height;
        int smallWidth, smallHeight, largeWidth, largeHeight;
    } cases[] = {{400, 200, 52, 52, 104, 104}, {40, 30, 40, 30, 40, 30}};
    for (const auto& c : cases) {
        CContactObj contact = Contact(database);
        const std::vector<BYTE> stream = PictureStream(c.width, c.height);
        contact.SetPictureBytes(stream.data(), stream.size());
        ASSERT_EQ(Insert(database, contact), 0) << c.width;
        // The picture itself is stored unchanged with its header, so its length equals that of the
        // whole stream.
        EXPECT_EQ(database.Count(Row(contact) + " AND OCTET_LENGTH(PICTURE_BB) = " + std::to_string(stream.size()) +
                                 " AND PICTURE_DT IS NOT NULL"),
                  1);
        EXPECT_NE(platform::FileTimeToTicks(contact.GetPictureDate()), 0);
        const CRasterImage small = StoredRendering(database, contact.GetUid(), COLID_PICTURE_BB1);
        const CRasterImage large = StoredRendering(database, contact.GetUid(), COLID_PICTURE_BB2);
        EXPECT_EQ(small.GetWidth(), c.smallWidth) << c.width;
        EXPECT_EQ(small.GetHeight(), c.smallHeight) << c.width;
        EXPECT_EQ(large.GetWidth(), c.largeWidth) << c.width;
        EXPECT_EQ(large.GetHeight(), c.largeHeight) << c.width;
        if (c.width == 400) {
            // The middle half is blue: a cut from the middle shows no red at its corners.
            for (const CRasterImage* image : {&small, &large}) {
                // A centred square cut from 400 by 200 spans columns 100 to 299, exactly the blue
                // part. Were the whole width squeezed into the box, the corners would be red.
                const RgbaPixel corner = image->GetPixel(0, 0);
                EXPECT_GT(corner.b, corner.r);
                const RgbaPixel otherCorner = image->GetPixel(image->GetWidth() - 1, image->GetHeight() - 1);
                EXPECT_GT(otherCorner.b, otherCorner.r);
            }
        }
    }
}

TEST(DbContactWriters, APictureThatCannotBeDecodedRollsTheInsertBack)
{
    WriterDatabase database;
    // Taken before the insert, so that the last check shows that no base row is left behind.
    const long long items = database.Count("BASE");
    CContactObj contact = Contact(database);
    std::vector<BYTE> stream = PictureStream(40, 30);
    // Only the bytes after the 12-byte header are overwritten. The header still looks right, and
    // the failure comes from decoding the picture.
    std::fill(stream.begin() + 12, stream.end(), BYTE(0x5A));
    contact.SetPictureBytes(stream.data(), stream.size());
    EXPECT_EQ(Insert(database, contact), E_UNEXPECTED);
    // The contact must not keep a uid for a row that was rolled back.
    EXPECT_EQ(contact.GetUid(), 0);
    EXPECT_EQ(database.Count("BASE"), items);
}

TEST(DbContactWriters, TheUpdateWritesTouchesOrLeavesTheRowByTheChangeWords)
{
    WriterDatabase database;
    CContactObj contact = Contact(database);
    contact.SetNotesRtf("{\\rtf1\\ansi First}");
    ASSERT_EQ(Insert(database, contact), 0);
    const std::string base = "BASE WHERE UID = " + std::to_string(contact.GetUid());
    // Field bits 0x1 and 0x8000 and change flag 0x10 write the row without the notes; change flag
    // 0x1 writes the notes too. Field bit 0x100 and change flag 0x4000 only renew the modification
    // time, and change flag 0x8 does nothing. Wherever the row is written, the time is renewed as
    // well.
    const struct {
        DWORD fieldMask;
        DWORD changeFlags;
        bool rowWritten;
        bool touched;
        bool notesWritten;
    } cases[] = {
        {0, 0, false, false, false},    {0, 0x8, false, false, false}, {0x100, 0, false, true, false},
        {0, 0x4000, false, true, false}, {0x1, 0, true, true, false},  {0, 0x10, true, true, false},
        {0, 0x1, true, true, true},     {0x8000, 0, true, true, false},
    };
    for (const auto& c : cases) {
        // Each pass starts from the same stored values, because an earlier one may have written
        // the new name or notes.
        database.Exec("UPDATE CONTACTS SET NAME_LAST = 'Stored', NOTES_TB = 'Stored notes' WHERE UID = " +
                      std::to_string(contact.GetUid()));
        // Twice: the engine stamps a row whose time a statement sets to the time it has already.
        for (const char* time : {"2019-01-01 00:00:00", "2020-01-01 00:00:00"})
            database.Exec("UPDATE BASE SET DT_MODIFIED = '" + std::string(time) + "' WHERE UID = " +
                          std::to_string(contact.GetUid()));
        contact.SetFieldText(contactslot::kLastName, u"Renamed");
        contact.SetNotesRtf("{\\rtf1\\ansi Second}");
        // Cleared before each pass, so that the last check shows that the update sets it exactly
        // when it writes the row.
        contact.ClearLoadFlags(0x100000);
        ASSERT_EQ(Update(database, contact, c.fieldMask, c.changeFlags), 0);
        const std::string what = std::to_string(c.fieldMask) + "/" + std::to_string(c.changeFlags);
        EXPECT_EQ(database.Count(Row(contact) + " AND NAME_LAST = 'Renamed'"), c.rowWritten ? 1 : 0) << what;
        // The old time still being there means the row was not touched, so the expected count is
        // the reverse of the flag.
        EXPECT_EQ(database.Count(base + " AND DT_MODIFIED = '2020-01-01 00:00:00'"), c.touched ? 0 : 1) << what;
        EXPECT_EQ(database.Text("SELECT CAST(NOTES_TB AS VARCHAR(100)) FROM " + Row(contact)),
                  c.notesWritten ? "Second" : "Stored notes")
            << what;
        EXPECT_EQ(contact.HasLoadFlags(0x100000), c.rowWritten) << what;
    }
}

TEST(DbContactWriters, AnUpdateWithThePictureBitStoresANewPictureOrRemovesTheOldOne)
{
    WriterDatabase database;
    CContactObj contact = Contact(database);
    ASSERT_EQ(Insert(database, contact), 0);
    const std::vector<BYTE> stream = PictureStream(400, 200);
    contact.SetPictureBytes(stream.data(), stream.size());
    // Without the bit the picture stays out of the row.
    ASSERT_EQ(Update(database, contact, 0x1, 0), 0);
    EXPECT_EQ(database.Count(Row(contact) + " AND PICTURE_BB IS NULL"), 1);
    // Bit 0x200 makes the update deal with the picture: the stream, both renderings and the date
    // are stored together.
    ASSERT_EQ(Update(database, contact, 0x200, 0), 0);
    EXPECT_EQ(database.Count(Row(contact) + " AND PICTURE_BB IS NOT NULL AND PICTURE_BB1 IS NOT NULL AND "
                                            "PICTURE_BB2 IS NOT NULL AND PICTURE_DT IS NOT NULL"),
              1);
    EXPECT_NE(platform::FileTimeToTicks(contact.GetPictureDate()), 0);
    // With the same bit and no picture in the contact, the update empties all four columns, so no
    // rendering outlives its picture.
    contact.ClearPicture();
    ASSERT_EQ(Update(database, contact, 0x200, 0), 0);
    EXPECT_EQ(database.Count(Row(contact) + " AND PICTURE_BB IS NULL AND PICTURE_BB1 IS NULL AND "
                                            "PICTURE_BB2 IS NULL AND PICTURE_DT IS NULL"),
              1);
}
