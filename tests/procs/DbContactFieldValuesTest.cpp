/*
 * Checks how a contact's phones, e-mails and postal addresses are split between the contact row, a
 * table of further values and a table of their order. Saving runs in three steps that depend on
 * each other: the row gives the contact its identifier, storing the values gives entries their
 * value ids, and the order rows then refer to those ids. Loading goes the other way, appending the
 * values to the entries of the row and then sorting them. Removing and copying contacts must keep
 * the rows of different contacts apart.
 */
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactWriters.h"
#include "procs/DbItemTransfer.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using writertest::WriterDatabase;

// Stands for a field without a column of its own in the contact row, so its text can only go to
// the value table.
constexpr UINT kOwnField = 0x12345678;

// The cast gives the signed form of the number, as an INTEGER column holds it: an id of 0xFFFFFFFF
// becomes "-1". Without it, ids from 0x80000000 up would not fit the column or match what is read
// back.
std::string Fid(UINT fieldId) { return std::to_string(int32_t(fieldId)); }

// Field descriptions for the kinds the tests use: values and orders refer to them.
void DescribeFields(WriterDatabase& database)
{
    for (UINT id : {fieldid::kWorkPhone, fieldid::kHomePhone, fieldid::kPrimaryEmail, fieldid::kWorkAddress, kOwnField})
        database.Exec("INSERT INTO CUSTOM_FIELD_DESC (FID, FTYPE, NAME) VALUES (" + Fid(id) + ", 1, 'Field')");
}

CContactObj ListedContact(WriterDatabase& database)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.SetFolderUid(database.FolderOfType(4));
    // The counter lives as long as the process, so contacts made for the same database never share
    // a GUID.
    static int made = 0;
    CString guid;
    guid.Format(u"field-values-%d", ++made);
    contact.SetGuid(guid);
    contact.SetFieldText(contactslot::kLastName, u"Miller");
    contact.SetPictureColor(0x00336699);
    return contact;
}

CNamedTextField* Entry(UINT fieldId, const char16_t* text) { return new CNamedTextField(fieldId, text); }

// Inserts the contact as the database manager does: the row, the values, then the order.
HRESULT SaveWithValues(WriterDatabase& database, CContactObj& contact)
{
    // The steps can't be swapped: the values need the contact's identifier from the first call,
    // and the order rows need the value ids that the second call writes into the entries. All
    // three run in one transaction.
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_CONTACT(db, tr, contact);
        DbExec_I_FIELDVALUE(db, tr, contact);
        DbExec_I_CONTACT_FIELDORDER(db, tr, contact);
    });
}

std::vector<std::vector<std::string>> OrderRows(WriterDatabase& database, const CContactObj& contact)
{
    // A missing value id is read as the text 'null', so it can't be mistaken for a number. Sorting
    // by group and order number gives a fixed sequence that can be compared as a whole.
    return database.QueryRows(
                             "SELECT FGROUP, FID, COALESCE(CAST(VID AS VARCHAR(12)), 'null'), ORDERNUM "
                             "FROM CONTACT_FIELD_ORDER WHERE UID = " +
                                 std::to_string(contact.GetUid()) + " ORDER BY FGROUP, ORDERNUM",
                             4);
}

} // namespace

TEST(DbContactFieldValues, OnlyLaterEntriesOfAKindAndOwnFieldsWithTextBecomeValuesWhileEveryEntryIsOrdered)
{
    WriterDatabase database;
    DescribeFields(database);
    CContactObj contact = ListedContact(database);
    // The three phones cover the three cases: the first of its kind goes to the contact row, an
    // own field without text gets no value, and the second work phone becomes a value.
    contact.GetPhones().Add(Entry(fieldid::kWorkPhone, u"555-1"));
    contact.GetPhones().Add(Entry(kOwnField, u""));
    contact.GetPhones().Add(Entry(fieldid::kWorkPhone, u"555-2"));
    contact.GetEmails().Add(Entry(fieldid::kPrimaryEmail, u"anna@example.org"));
    contact.GetEmails().Add(Entry(kOwnField, u"anna@work.example.org"));
    for (const char16_t* street : {u"1 Main St", u"2 Side St"}) {
        CPostalAddress* address = new CPostalAddress(fieldid::kWorkAddress);
        address->m_street = street;
        address->m_city = u"Springfield";
        contact.GetPostalAddresses().Add(address);
    }
    ASSERT_EQ(SaveWithValues(database, contact), 0);
    const std::string uid = std::to_string(contact.GetUid());

    EXPECT_EQ(database.Count("CONTACTS WHERE UID = " + uid + " AND PHONE_WORK_1 = '555-1'"), 1);
    const auto values = database.QueryRows(
                                          "SELECT FID, FVALUE FROM CUSTOM_FIELD_VALUE WHERE UID = " + uid +
                                              " ORDER BY VID",
                                          2);
    // Sorted by value id, so the rows also show the sequence of storing: phones, e-mails,
    // addresses. An address is one text of five parts separated by \r; here street and city are
    // filled and the last three are empty, which leaves three separators at the end.
    const std::vector<std::vector<std::string>> expectedValues = {
        {Fid(fieldid::kWorkPhone), "555-2"},
        {Fid(kOwnField), "anna@work.example.org"},
        {Fid(fieldid::kWorkAddress), "2 Side St\rSpringfield\r\r\r"},
    };
    EXPECT_EQ(values, expectedValues);

    // The second value of an entry holds its value id. It stays 0 for the entry kept in the
    // contact row and for the one without text.
    const int workPhone2 = contact.GetPhones().GetAt(2)->GetSecondValue();
    EXPECT_NE(workPhone2, 0);
    EXPECT_EQ(contact.GetPhones().GetAt(0)->GetSecondValue(), 0);
    EXPECT_EQ(contact.GetPhones().GetAt(1)->GetSecondValue(), 0);
    EXPECT_EQ(contact.GetPostalAddresses().GetAt(0)->m_valueId, 0);
    EXPECT_NE(contact.GetPostalAddresses().GetAt(1)->m_valueId, 0);

    // The groups are 0 for phones, 1 for e-mails and 4 for postal addresses, and the numbering
    // starts at 0 again in each. Entries without a value id are listed too, with a null id, so
    // their places are not lost.
    const std::vector<std::vector<std::string>> expectedOrder = {
        {"0", Fid(fieldid::kWorkPhone), "null", "0"},
        {"0", Fid(kOwnField), "null", "1"},
        {"0", Fid(fieldid::kWorkPhone), std::to_string(workPhone2), "2"},
        {"1", Fid(fieldid::kPrimaryEmail), "null", "0"},
        {"1", Fid(kOwnField), std::to_string(contact.GetEmails().GetAt(1)->GetSecondValue()), "1"},
        {"4", Fid(fieldid::kWorkAddress), "null", "0"},
        {"4", Fid(fieldid::kWorkAddress), std::to_string(contact.GetPostalAddresses().GetAt(1)->m_valueId), "1"},
    };
    EXPECT_EQ(OrderRows(database, contact), expectedOrder);
}

TEST(DbContactFieldValues, LoadingAppendsTheValuesAndPutsTheEntriesBackInTheirStoredOrder)
{
    WriterDatabase database;
    DescribeFields(database);
    CContactObj stored = ListedContact(database);
    // The own field is put first on purpose. When loading, the work phone from the row is there
    // first and the own field is appended behind it, so only the stored order can bring them back
    // to this sequence.
    stored.GetPhones().Add(Entry(kOwnField, u"555-9"));
    stored.GetPhones().Add(Entry(fieldid::kWorkPhone, u"555-1"));
    CPostalAddress* second = new CPostalAddress(fieldid::kWorkAddress);
    stored.GetPostalAddresses().Add(new CPostalAddress(fieldid::kWorkAddress));
    // The street contains the same \r that separates the parts of a stored address. It has to come
    // back in one piece, with the city and the country still in their own fields.
    second->m_street = u"2 Side St\rBack door";
    second->m_city = u"Springfield";
    second->m_country = u"USA";
    stored.GetPostalAddresses().Add(second);
    stored.GetPostalAddresses().GetAt(0)->m_street = u"1 Main St";
    ASSERT_EQ(SaveWithValues(database, stored), 0);

    // The loader first takes the entries of the contact row, then the values and the order.
    CContactObj loaded(stored.GetUid());
    loaded.GetPhones().Add(Entry(fieldid::kWorkPhone, u"555-1"));
    CPostalAddress* fixed = new CPostalAddress(fieldid::kWorkAddress);
    fixed->m_street = u"1 Main St";
    loaded.GetPostalAddresses().Add(fixed);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        // Values before orders: the order rows refer to entries by value id, and those entries
        // exist only after the first call has appended them.
        DbExec_E_FIELDVALUES(db, tr, loaded);
        DbExec_E_CONTACT_FIELDORDERS(db, tr, loaded);
    }), 0);
    ASSERT_EQ(loaded.GetPhones().GetSize(), 2);
    EXPECT_EQ(loaded.GetPhones().GetAt(0)->GetText(), CString(u"555-9"));
    EXPECT_EQ(loaded.GetPhones().GetAt(0)->GetFieldId(), kOwnField);
    EXPECT_EQ(loaded.GetPhones().GetAt(0)->GetSecondValue(), stored.GetPhones().GetAt(0)->GetSecondValue());
    EXPECT_EQ(loaded.GetPhones().GetAt(1)->GetText(), CString(u"555-1"));
    ASSERT_EQ(loaded.GetPostalAddresses().GetSize(), 2);
    const CPostalAddress* back = loaded.GetPostalAddresses().GetAt(1);
    EXPECT_EQ(back->m_street, CString(u"2 Side St\rBack door"));
    EXPECT_EQ(back->m_city, CString(u"Springfield"));
    EXPECT_EQ(back->m_country, CString(u"USA"));
    EXPECT_EQ(back->m_valueId, stored.GetPostalAddresses().GetAt(1)->m_valueId);
}

TEST(DbContactFieldValues, AValueRefusedAsADuplicateKeyKeepsNoIdentifierAndTheOthersAreStored)
{
    WriterDatabase database;
    DescribeFields(database);
    // A body that answers the value "dup" with the key of the value stored just before.
    database.StubProcedure("I_FIELDVALUE", "(UID INTEGER, FID INTEGER, FVALUE NAME639) RETURNS (VID INTEGER)",
                           "BEGIN VID = GEN_ID(VIDGEN, 1); "
                           "IF (FVALUE = 'dup') THEN VID = VID - 1; "
                           "INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (:VID, :UID, :FID, :FVALUE); "
                           "END");
    CContactObj contact = ListedContact(database);
    for (const char16_t* text : {u"first", u"dup", u"third"})
        contact.GetPhones().Add(Entry(kOwnField, text));
    // The refused value does not fail the save as a whole.
    ASSERT_EQ(SaveWithValues(database, contact), 0);
    const CNamedTextFieldContainer& phones = contact.GetPhones();
    EXPECT_NE(phones.GetAt(0)->GetSecondValue(), 0);
    EXPECT_EQ(phones.GetAt(1)->GetSecondValue(), 0);
    EXPECT_NE(phones.GetAt(2)->GetSecondValue(), 0);
    EXPECT_NE(phones.GetAt(2)->GetSecondValue(), phones.GetAt(0)->GetSecondValue());
    EXPECT_EQ(database.Count("CUSTOM_FIELD_VALUE WHERE UID = " + std::to_string(contact.GetUid())), 2);
    // The refused entry still keeps its place in the order, with a null id, because no value row
    // exists that it could point at.
    EXPECT_EQ(database.Count("CONTACT_FIELD_ORDER WHERE VID IS NULL AND UID = " + std::to_string(contact.GetUid())), 1);
}

TEST(DbContactFieldValues, TheRemovalsTakeEveryValueAndOrderRowOfTheContactAlone)
{
    WriterDatabase database;
    DescribeFields(database);
    CContactObj first = ListedContact(database);
    first.GetPhones().Add(Entry(kOwnField, u"555-1"));
    // The second contact has a row in both tables, so a removal that ignored the identifier would
    // be noticed.
    CContactObj other = ListedContact(database);
    other.GetPhones().Add(Entry(kOwnField, u"555-2"));
    ASSERT_EQ(SaveWithValues(database, first), 0);
    ASSERT_EQ(SaveWithValues(database, other), 0);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_D_FIELDVALUES(db, tr, first.GetUid());
        DbExec_D_CONTACT_FIELDORDERS(db, tr, first.GetUid());
    }), 0);
    EXPECT_EQ(database.Count("CUSTOM_FIELD_VALUE WHERE UID = " + std::to_string(first.GetUid())), 0);
    EXPECT_EQ(database.Count("CONTACT_FIELD_ORDER WHERE UID = " + std::to_string(first.GetUid())), 0);
    EXPECT_EQ(database.Count("CUSTOM_FIELD_VALUE WHERE UID = " + std::to_string(other.GetUid())), 1);
    EXPECT_EQ(database.Count("CONTACT_FIELD_ORDER WHERE UID = " + std::to_string(other.GetUid())), 1);
}

// A copy is a contact of its own: the further values are its own rows (new value ids), and its field order
// points at them, not at the original's, so that removing the original leaves the copy whole.
TEST(DbContactFieldValues, ACopiedContactTakesItsValuesUnderNewIdsAndItsOrderPointsAtThem)
{
    WriterDatabase database;
    DescribeFields(database);
    CContactObj contact = ListedContact(database);
    contact.GetPhones().Add(Entry(fieldid::kWorkPhone, u"555-1"));
    contact.GetPhones().Add(Entry(fieldid::kWorkPhone, u"555-2"));
    contact.GetEmails().Add(Entry(kOwnField, u"anna@work.example.org"));
    ASSERT_EQ(SaveWithValues(database, contact), 0);

    CDbTransferItemsParams request;
    request.m_copy = 1;
    tagTRANSFER_ITEM_INFO record;
    record.uid = contact.GetUid();
    record.kind = 4;
    // Source and target are the same folder, so the copy lies beside the original.
    record.sourceFolderUid = record.targetFolderUid = database.FolderOfType(4);
    request.m_items.Add(record);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_C_ITEM2(db, tr, &request); }), 0);
    // Each record carries its own result, so it is checked in addition to the code of the call.
    // The identifier of the copy comes back in newUid.
    ASSERT_EQ(request.m_items[0].result, 0);
    const std::string original = std::to_string(contact.GetUid());
    const std::string copy = std::to_string(request.m_items[0].newUid);

    const std::string values = "SELECT FID, FVALUE FROM CUSTOM_FIELD_VALUE WHERE UID = ";
    // Sorted by text and read without the value ids, as those must differ between the two
    // contacts.
    EXPECT_EQ(database.QueryRows(values + copy + " ORDER BY FVALUE", 2),
              database.QueryRows(values + original + " ORDER BY FVALUE", 2));
    // Two and not three: the first work phone is in the contact row, and only the second one and
    // the own e-mail are values.
    EXPECT_EQ(database.Count("CUSTOM_FIELD_VALUE WHERE UID = " + copy), 2);
    EXPECT_EQ(database.Count("CONTACT_FIELD_ORDER WHERE UID = " + copy),
              database.Count("CONTACT_FIELD_ORDER WHERE UID = " + original));
    // Every value id in the copy's order is one of the copy's own values.
    EXPECT_EQ(database.Count("CONTACT_FIELD_ORDER O WHERE O.UID = " + copy +
                             " AND O.VID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM CUSTOM_FIELD_VALUE V "
                             "WHERE V.VID = O.VID AND V.UID = " + copy + ")"),
              0);
    // The check above would also pass if the copy's order pointed at no value at all, so the
    // number of rows with an id is checked as well.
    EXPECT_EQ(database.Count("CONTACT_FIELD_ORDER WHERE VID IS NOT NULL AND UID = " + copy), 2);
}
