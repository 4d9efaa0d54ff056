/*
 * Runs the contact list and card readers against a test database and checks the rows and cells
 * they deliver. The database tests build contacts with Contact, store them with Insert, which
 * yields the uid that later SQL statements name, and in places change the stored rows by direct
 * SQL. Request then ties a ReportTable and one folder entry into the reader's parameters, and Read
 * runs a reader in a read transaction and returns its code. The request holds plain pointers to
 * the table, filter and custom columns, so these must live until the read is over. Rows are
 * compared by uid.
 */
#include "core/windowing/WindowHelpers.h"
#include "dbtools/CSchemaSource.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CSearchItemsParams.h"
#include "items/FieldIds.h"
#include "items/views/CCardVisualItem.h"
#include "platform/images/CRasterImage.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactReports.h"
#include "procs/DbContactWriters.h"
#include "procs/ReportTestSupport.h"
#include "support/CapturedAppLog.h"
#include "procs/WriterTestSupport.h"
#include "support/db/ContactListByLookups.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using reporttest::ReportTable;
using reporttest::TextOf;
using writertest::WriterDatabase;

// The contact exists only in memory until Insert stores it. It belongs to DBA, so a test that
// needs another owner changes the stored row afterwards.
CContactObj Contact(WriterDatabase& database, const char16_t* last, const char16_t* first)
{
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.SetFolderUid(database.FolderOfType(4));
    // The counter lives as long as the process and is shared by all tests, so contacts made here
    // get different guids: report-contact-1, report-contact-2 and so on.
    static int made = 0;
    CString guid;
    guid.Format(u"report-contact-%d", ++made);
    contact.SetGuid(guid);
    contact.SetFieldText(contactslot::kLastName, last);
    contact.SetFieldText(contactslot::kFirstName, first);
    return contact;
}

// Inserts the contact with its additional values and field order, as the database manager saves one.
int Insert(WriterDatabase& database, CContactObj& contact)
{
    // The three writers share one transaction, so the contact is stored with all its parts or not
    // at all. The contact row goes first because that call gives the contact the uid returned
    // below. The check is an EXPECT because a function that returns a value cannot use the ASSERT
    // macros.
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
                  DbExec_I_CONTACT(db, tr, contact);
                  DbExec_I_FIELDVALUE(db, tr, contact);
                  DbExec_I_CONTACT_FIELDORDER(db, tr, contact);
              }),
              0);
    return contact.GetUid();
}

// The picture stream of a width x height picture whose outer quarters are red and whose middle is blue.
std::vector<BYTE> PictureStream(int width, int height)
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(width, height, {0, 0, 255, 255}));
    // With a width of 20, columns 0 to 4 and 15 to 19 turn red and columns 5 to 14 stay blue, so
    // the colour of a pixel tells which part of the picture it came from.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < width / 4 || x >= width - width / 4)
                image.SetPixel(x, y, {255, 0, 0, 255});
    std::vector<BYTE> encoded;
    EXPECT_TRUE(image.Encode(imageformat::kPng, encoded));
    // Three 32-bit numbers, 12 bytes in all, precede the encoded bytes. The second is the
    // picture's own GetSize and the third is the length of the encoded data alone, without this
    // header.
    const int32_t header[3] = {imageformat::kPng, int32_t(image.GetSize()), int32_t(encoded.size())};
    std::vector<BYTE> stream(sizeof header);
    std::memcpy(stream.data(), header, sizeof header);
    stream.insert(stream.end(), encoded.begin(), encoded.end());
    return stream;
}

// Asks for one contact folder, which is entry 0 and also the current one. The request points to
// the table, so the table must outlive it. Tests adjust the returned request for privacy, filters
// or a linked folder.
CDbEnumItemsReportParams Request(ReportTable& table, int folder)
{
    CDbEnumItemsReportParams request;
    request.m_table = &table;
    // Mode 2 lists the user's own private contacts along with the open ones; mode 0 would leave
    // them out.
    request.m_privateMode = 2;
    request.m_section = 4;
    CFolderInfoEx entry;
    entry.m_uid = folder;
    entry.m_kind = folderkind::kFolder;
    entry.m_folderType = foldertype::kContacts;
    request.m_folders.Add(entry);
    request.m_currentIndex = 0;
    return request;
}

// Any of the report and card readers fits the function pointer. The error code is caught inside
// the transaction callback and handed back, so a test can compare it with 0 or with an expected
// failure.
HRESULT Read(WriterDatabase& database, void (*reader)(CDbDataBase*, CDbTransaction*, CDbEnumItemsReportParams*),
             CDbEnumItemsReportParams& request)
{
    HRESULT code = 0;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { code = dbtest::CodeOf([&] { reader(db, tr, &request); }); },
                           true, TransactionMode::ReadNoWait);
    return code;
}

// Sorting makes the comparison independent of the order in which the reader delivers rows.
// Expected lists must therefore be in ascending order as well.
std::vector<int> Uids(const ReportTable& table)
{
    std::vector<int> uids;
    for (const auto& row : table.m_rows)
        uids.push_back(row->m_uid);
    std::sort(uids.begin(), uids.end());
    return uids;
}

// Sets the screen resolution for one scope. The old values are read in the initializer list,
// before the constructor body overwrites them, and the destructor puts them back even when a
// failed ASSERT leaves the test early, so later tests do not inherit the changed resolution.
class ScopedDpi {
public:
    explicit ScopedDpi(int dpi) : m_x(GetScreenDpiX()), m_y(GetScreenDpiY()) { SetScreenDpi(dpi, dpi); }
    ~ScopedDpi() { SetScreenDpi(m_x, m_y); }

private:
    int m_x;
    int m_y;
};

} // namespace

// The table asks for the last name and the work address only, yet the full name must be there too.
// In the address each line break becomes a comma, a blank and a newline, so three lines come back
// joined by two such separators.
TEST(DbContactReports, TheListAlwaysHasTheFullNameAndJoinsAddressLines)
{
    WriterDatabase database;
    writertest::DescribeContactFields(database, {fieldid::kWorkAddress});
    CContactObj anna = Contact(database, u"Miller", u"Anna");
    auto* work = new CPostalAddress(fieldid::kWorkAddress);
    work->m_street = u"1 Main St";
    work->m_fullText = u"1 Main St\r\nSuite 4\r\nSpringfield";
    anna.GetPostalAddresses().Add(work);
    const int withAddress = Insert(database, anna);
    CContactObj bob = Contact(database, u"Stone", u"Bob");
    const int without = Insert(database, bob);

    ReportTable table({fieldid::kLastName, fieldid::kWorkAddress});
    CDbEnumItemsReportParams request = Request(table, database.FolderOfType(4));
    // Starts at a value other than 0, so the check after the read shows that the reader reset it.
    request.m_firstPaintCount = 12;
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
    ASSERT_EQ(table.m_rows.size(), 2u);
    EXPECT_TRUE(table.m_tailAsked);
    EXPECT_TRUE(table.m_firstPaintSeen);
    EXPECT_EQ(request.m_firstPaintCount, 0); // no tail: the list sorts its rows itself
    const CBaseVisualItem& first = table.Row(withAddress);
    EXPECT_EQ(first.m_kind, itemkind::kContact);
    EXPECT_EQ(first.m_folderUid, database.FolderOfType(4));
    EXPECT_EQ(TextOf(first, fieldid::kFullName), CString(u"Anna Miller"));
    EXPECT_EQ(TextOf(first, fieldid::kWorkAddress), CString(u"1 Main St, \nSuite 4, \nSpringfield"));
    // A contact without an address gets no cell at all in the list, unlike the cards, which carry
    // empty cells too.
    EXPECT_EQ(table.Row(without).FindField(fieldid::kWorkAddress), nullptr);
    EXPECT_EQ(TextOf(table.Row(without), fieldid::kLastName), CString(u"Stone"));
}

// Each record is eight hex digits of field id, eight hex digits of length, then that many
// characters. The first text holds id 12345678 with length 2 and the value AB, then id 0000000A
// with length 0. The empty value makes no cell, hence a field count of 1.
TEST(DbContactReports, UserDefinedValuesArriveAsRecordsOfIdLengthAndValue)
{
    CBaseVisualItem item;
    AddCustomFieldCells(item, u"1234567800000002AB0000000A00000000");
    ASSERT_EQ(item.GetFieldCount(), 1);
    EXPECT_EQ(item.GetFieldAt(0)->GetFieldId(), 0x12345678u);
    EXPECT_EQ(TextOf(item, 0x12345678u), CString(u"AB"));

    // Length 4 covers the two letters and the line break, which is turned into a comma, a blank
    // and a newline as in addresses, even at the end of the value.
    CBaseVisualItem trailing;
    AddCustomFieldCells(trailing, u"0000000500000004ab\r\n");
    EXPECT_EQ(TextOf(trailing, 5), CString(u"ab, \n"));
    // Length 3 covers the digit, a blank and a lone carriage return. The last two are dropped from
    // the end, which leaves "1".
    CBaseVisualItem cut;
    AddCustomFieldCells(cut, u"00000005000000031 \r");
    EXPECT_EQ(TextOf(cut, 5), CString(u"1"));
}

TEST(DbContactReports, ShownUserDefinedFieldsBringTheirValues)
{
    WriterDatabase database;
    CCustomColumnMan columns;
    // The same id must be used for the column manager, the description row, the contact's phone
    // entry and the table's column, since the value is found by it.
    const UINT pager = CCustomColumnMan::MakeColumnId(0, u"Boat phone");
    columns.AddLoadedColumn(pager, 4, 0, 1, 1, false, u"Boat phone");
    // The id is written as a signed number with the same 32 bits, so an id with its top bit set
    // goes into the statement as a negative value.
    database.Exec("INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, NAME) VALUES (" +
                  std::to_string(int(pager)) + ", 4, 0, 1, 1, 'Boat phone')");
    CContactObj anna = Contact(database, u"Miller", u"Anna");
    anna.GetPhones().Add(new CNamedTextField(pager, u"555-77"));
    const int uid = Insert(database, anna);

    ReportTable table({fieldid::kLastName, pager});
    CDbEnumItemsReportParams request = Request(table, database.FolderOfType(4));
    request.m_customColumns = &columns;
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
    ASSERT_EQ(table.m_rows.size(), 1u);
    EXPECT_EQ(TextOf(table.Row(uid), pager), CString(u"555-77"));

    // The additional value is searched with the phone numbers.
    CSearchItemsParams filter;
    // The search finds text inside a value: 55-7 is the middle part of 555-77.
    filter.m_fieldMask = 0x40;
    filter.m_searchText = u"55-7";
    request.m_filter = &filter;
    // Emptied before each further read, so that the row count belongs to that read alone.
    table.m_rows.clear();
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
    EXPECT_EQ(table.m_rows.size(), 1u);
    // The request still points to this filter, so changing the mask here is enough for the next
    // read. Under this mask the phone value is not searched and no row is left.
    filter.m_fieldMask = 0x80;
    table.m_rows.clear();
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
    EXPECT_EQ(table.m_rows.size(), 0u);
}

TEST(DbContactReports, TheSearchLooksOnlyInTheChosenFieldGroups)
{
    WriterDatabase database;
    CContactObj anna = Contact(database, u"Miller", u"Anna");
    anna.SetFieldText(contactslot::kCompany, u"Zürich Instruments");
    const int company = Insert(database, anna);
    CContactObj bob = Contact(database, u"Zurich", u"Bob");
    const int name = Insert(database, bob);
    // One contact has the searched word in its company, the other in its last name. Mask 0x20
    // finds the first, 0x10 the second, 0x400 both and 0x200 neither. Letter case and the umlaut
    // do not matter: zurich finds Zürich. The pair {company, name} is compared unsorted, so it
    // relies on uids rising in the order of insertion.
    const struct {
        int mask;
        const char16_t* text;
        std::vector<int> found;
    } cases[] = {
        {0x20, u"zurich", {company}},
        {0x10, u"ZURICH", {name}},
        {0x400, u"zurich", {company, name}},
        {0x200, u"zurich", {}},
        {0x10, u"Bob Zurich", {name}}, // the full name counts with the names
    };
    for (const auto& c : cases) {
        ReportTable table({fieldid::kLastName});
        CSearchItemsParams filter;
        filter.m_fieldMask = c.mask;
        filter.m_searchText = c.text;
        CDbEnumItemsReportParams request = Request(table, database.FolderOfType(4));
        request.m_filter = &filter;
        ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
        EXPECT_EQ(Uids(table), c.found) << std::hex << c.mask;
    }
}

// A linked entry takes its contacts from the folder in m_secondId and keeps those that have a
// category named in m_groups. The rows must carry the uid of that real folder, not the entry's
// own.
TEST(DbContactReports, AGroupEntryListsTheContactsOfItsCategories)
{
    WriterDatabase database;
    CContactObj anna = Contact(database, u"Miller", u"Anna");
    anna.GetCategories().Add(7001);
    const int inGroup = Insert(database, anna);
    // Insert runs only the contact, field value and field order writers, so the category row is
    // written by a statement of its own.
    database.Exec("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (" + std::to_string(inGroup) + ", 7001)");
    CContactObj bob = Contact(database, u"Stone", u"Bob");
    Insert(database, bob);

    ReportTable table({fieldid::kLastName});
    CDbEnumItemsReportParams request = Request(table, 0);
    // A reference into the request, so the changes below, including the later change of folder
    // type, reach the reader without another assignment.
    CFolderInfoEx& entry = request.m_folders[0];
    entry.m_uid = 99999; // the entry's own id is not a folder
    entry.m_secondId = database.FolderOfType(4);
    entry.m_kind = folderkind::kLinkedFolder;
    entry.m_groups.Add({31, 7001});
    // Anna has category 7001 but not 7003 and is still listed: one matching category is enough.
    entry.m_groups.Add({31, 7003});
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
    EXPECT_EQ(Uids(table), std::vector<int>{inGroup});
    EXPECT_EQ(table.m_rows[0]->m_folderUid, database.FolderOfType(4));

    // An entry of another folder type is refused before anything runs.
    entry.m_folderType = foldertype::kNotes;
    testsupport::CapturedAppLog log;
    // The null database and transaction are deliberate: the folder type has to be checked before
    // either is used, and both the list and the card reader must answer with the same code.
    EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_CONTACTS_REPORT(nullptr, nullptr, &request); }), HRESULT(0x80040552));
    EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_CONTACTS_CARD(nullptr, nullptr, &request); }), HRESULT(0x80040552));
}

TEST(DbContactReports, CardsTakeThePictureOfTheScreenAndFitItToTheirBox)
{
    WriterDatabase database;
    CContactObj anna = Contact(database, u"Miller", u"Anna");
    const std::vector<BYTE> picture = PictureStream(20, 10);
    anna.SetPictureBytes(picture.data(), picture.size());
    anna.SetFieldText(contactslot::kCompany, u"Acme");
    const int uid = Insert(database, anna);
    CContactObj bob = Contact(database, u"Stone", u"Bob");
    const int plain = Insert(database, bob);
    // An insert gives a contact without a colour one from the palette. Only by clearing it here
    // can the test see the colour that a card takes for NULL, 0xFF000000.
    database.Exec("UPDATE CONTACTS SET PICTURE_COLOR = NULL WHERE UID = " + std::to_string(plain));

    // The box grows with the resolution from 52 pixels, or 38 for the simple card, at 96 dpi. At
    // 120 dpi that is 52 * 120 / 96 = 65 and 38 * 120 / 96 = 47.5, rounded up to 48; at 144 dpi it
    // is 78 and 57.
    const struct {
        int dpi;
        bool simple;
        int box;
    } cases[] = {{96, false, 52}, {96, true, 38}, {120, false, 65}, {120, true, 48}, {144, false, 78}, {144, true, 57}};
    for (const auto& c : cases) {
        // Must stand before the read, as the reader sizes the thumbnails by the resolution in
        // force. It is undone at the end of each pass.
        ScopedDpi dpi(c.dpi);
        // The table names no columns, yet each card brings its seven cells: a card's fields do not
        // depend on the columns shown.
        ReportTable table({});
        CDbEnumItemsReportParams request = Request(table, database.FolderOfType(4));
        ASSERT_EQ(Read(database, c.simple ? DbExec_E_CONTACTS_CARD_SIMPLE : DbExec_E_CONTACTS_CARD, request), 0);
        ASSERT_EQ(table.m_rows.size(), 2u) << c.dpi;
        // The pointer form of the cast gives null for a row of another type, so the ASSERT reports
        // it instead of an exception ending the test.
        const auto* card = dynamic_cast<const CCardVisualItem*>(&table.Row(uid));
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->GetThumbnail(), nullptr) << c.dpi;
        EXPECT_EQ(card->GetThumbnail()->GetWidth(), c.box) << c.dpi << " " << c.simple;
        EXPECT_EQ(card->GetThumbnail()->GetHeight(), c.box) << c.dpi << " " << c.simple;
        // The middle of the enlarged picture is its blue half.
        const RgbaPixel middle = card->GetThumbnail()->GetPixel(c.box / 2, c.box / 2);
        // The source pixel is pure blue, 255 against a red of 0. The bounds leave room for some
        // blending when the picture is scaled.
        EXPECT_GT(middle.b, 200) << c.dpi;
        EXPECT_LT(middle.r, 60) << c.dpi;
        EXPECT_EQ(TextOf(*card, fieldid::kFullName), CString(u"Anna Miller"));
        EXPECT_EQ(TextOf(*card, fieldid::kCompany), CString(u"Acme"));
        const auto* other = dynamic_cast<const CCardVisualItem*>(&table.Row(plain));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->GetThumbnail(), nullptr);
        EXPECT_EQ(other->m_pictureColor, 0xFF000000u);
        EXPECT_EQ(other->GetFieldCount(), 7); // every cell, empty ones too
        EXPECT_EQ(TextOf(*other, fieldid::kCompany), CString());
    }
}

// One bad picture must not fail the whole read: the code stays 0, the row is delivered and only
// its thumbnail is null.
TEST(DbContactReports, AnUndecodablePictureLeavesTheCardWithout)
{
    WriterDatabase database;
    CContactObj anna = Contact(database, u"Miller", u"Anna");
    const int uid = Insert(database, anna);
    // Written straight into the stored rendering, because the writer would refuse such a picture
    // at insert. The value has the shape that PictureStream builds, a 12-byte header and then the
    // picture data, here five bytes that do not decode.
    database.Exec("UPDATE CONTACTS SET PICTURE_BB1 = x'040000000000000005000000FFFFFFFFFF' WHERE UID = " +
                  std::to_string(uid));
    ScopedDpi dpi(96);
    ReportTable table({});
    CDbEnumItemsReportParams request = Request(table, database.FolderOfType(4));
    testsupport::CapturedAppLog log;
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_CARD, request), 0);
    ASSERT_EQ(table.m_rows.size(), 1u);
    EXPECT_EQ(dynamic_cast<const CCardVisualItem&>(*table.m_rows[0]).GetThumbnail(), nullptr);
}

// Three contacts of the DBA's folder: his own private one, ANNA's private one and one that is not private.
struct PrivateContacts {
    int own = 0;
    int other = 0;
    int normal = 0;
};

// Contact makes DBA the owner of all three, so the private flag and the other owner are set by SQL
// once the inserts have given the uids. The flag goes to two of them and the new owner to one of
// those two.
PrivateContacts InsertPrivateContacts(WriterDatabase& database)
{
    PrivateContacts made;
    CContactObj mine = Contact(database, u"Mine", u"Private");
    made.own = Insert(database, mine);
    CContactObj theirs = Contact(database, u"Theirs", u"Private");
    made.other = Insert(database, theirs);
    CContactObj open = Contact(database, u"Shared", u"Open");
    made.normal = Insert(database, open);
    database.Exec("UPDATE BASE SET FLAG_ACCESS = 1 WHERE UID IN (" + std::to_string(made.own) + ", " +
                  std::to_string(made.other) + ")");
    database.Exec("UPDATE BASE SET SZ_USER_OWNER = 'ANNA' WHERE UID = " + std::to_string(made.other));
    return made;
}

// Mode 0 lists only the open contact, and modes 1 and 2 add the user's own private one. ANNA's
// contact is in none of the three lists, although it lies in the same folder.
TEST(DbContactReports, AnotherUsersPrivateContactIsNeverListed)
{
    WriterDatabase database({"ANNA"});
    // The names bind in the order in which PrivateContacts declares its fields. All three are
    // ints, so reordering the struct would swap them without a compile error.
    const auto [own, other, normal] = InsertPrivateContacts(database);
    const struct {
        int privateMode;
        std::vector<int> listed;
    } cases[] = {{0, {normal}}, {1, {own, normal}}, {2, {own, normal}}};
    for (const auto& c : cases) {
        ReportTable table({fieldid::kLastName});
        CDbEnumItemsReportParams request = Request(table, database.FolderOfType(4));
        request.m_privateMode = c.privateMode;
        ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
        // The case table is const, so a copy is sorted to match the ascending order of Uids.
        std::vector<int> listed = c.listed;
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(Uids(table), listed) << c.privateMode;
    }
}

// A plain folder's list of the usual columns read as the connection's own user comes from the view of the visible
// list rows, which leaves other users' private contacts out itself; a list with a category condition still comes
// from the list procedure (here without a body, so it lists nothing).
TEST(DbContactReports, APlainFolderListReadsTheViewThatHidesOtherUsersPrivateContacts)
{
    WriterDatabase database({"ANNA"});
    const SchemaStatement* narrow = CSchemaSource::GetBuiltIn().FindProcedure("E_CONTACTS_LIST");
    ASSERT_NE(narrow, nullptr);
    // SUSPEND is what hands out a row, and its condition is never true, so the procedure can still
    // be selected from but gives nothing. Any row in the plain list below must therefore come from
    // the view.
    database.Exec(CSchemaSource::MakeAlterText(*narrow, "BEGIN IF (1 = 0) THEN SUSPEND; END"));
    const auto [own, other, normal] = InsertPrivateContacts(database);
    // The view is first checked on its own: ANNA's private contact is missing from it, and DBA's
    // own is present and marked as the user's. Only then is the list read through it.
    EXPECT_EQ(dbtest::QueryInt(*database.Db(), "SELECT COUNT(*) FROM CONTACT_LIST_VISIBLE WHERE UID = " +
                                                   std::to_string(other)),
              0);
    EXPECT_EQ(dbtest::QueryInt(*database.Db(), "SELECT FLAG_OWNER FROM CONTACT_LIST_VISIBLE WHERE UID = " +
                                                   std::to_string(own)),
              1);

    // Both columns belong to the usual ones. A column outside that set would send the read through
    // the full report and miss what this test is about.
    ReportTable plain({fieldid::kLastName, fieldid::kCompany});
    CDbEnumItemsReportParams request = Request(plain, database.FolderOfType(4));
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
    std::vector<int> listed = {own, normal};
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(Uids(plain), listed);

    ReportTable filtered({fieldid::kLastName, fieldid::kCompany});
    CDbEnumItemsReportParams byCategory = Request(filtered, database.FolderOfType(4));
    byCategory.m_filterKind = 1;
    byCategory.m_filterUid = 7001;
    ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, byCategory), 0);
    EXPECT_TRUE(Uids(filtered).empty());
}

// The cells of two reads of the same rows, row by row; `extra` fields more in the second.
void ExpectSameCells(const ReportTable& list, const ReportTable& other, int extra)
{
    // Rows are paired by uid, so both tables must hold the same uids first. An ASSERT here leaves
    // only this function; the calling test goes on.
    ASSERT_EQ(Uids(list), Uids(other));
    for (const auto& row : list.m_rows) {
        const CBaseVisualItem& same = other.Row(row->m_uid);
        EXPECT_EQ(row->m_flags, same.m_flags) << row->m_uid;
        EXPECT_EQ(row->m_categoryUid, same.m_categoryUid) << row->m_uid;
        // The loop below finds each cell of the first row in the second, and this count limits
        // what the second may have beyond them. With an extra of 0 neither side may hold a cell
        // more.
        EXPECT_EQ(row->GetFieldCount() + extra, same.GetFieldCount()) << row->m_uid;
        for (int i = 0; i < row->GetFieldCount(); ++i) {
            const CBaseField* cell = row->GetFieldAt(i);
            // The cast is unchecked and relies on the cells of report rows being column fields.
            const UINT id = static_cast<const CBaseColumnField*>(cell)->GetFieldId();
            const CBaseField* sameCell = same.FindField(id);
            ASSERT_NE(sameCell, nullptr) << id;
            EXPECT_EQ(cell->Format(0), sameCell->Format(0)) << row->m_uid << " field " << id;
        }
    }
}

// A list of the usual columns is read through a narrower procedure than one that shows any other field: both
// give the same rows with the same cells, whatever the privacy, category and search values. The narrow
// procedure reads the list rows that the triggers of the contacts, their base rows, folders and categories keep;
// the rows are those it gave when it looked them up per contact, after inserts, changes, cleared notes, moves,
// locks, categories given and taken and deletes.
TEST(DbContactReports, TheUsualColumnsReadTheSameRowsAsTheFullReport)
{
    // The test runs in three steps that depend on each other: change the contacts in many ways,
    // compare the usual columns with the full report, then put the older procedure body in place
    // and compare its rows with the lists kept from the second step.
    WriterDatabase database;
    CContactObj anna = Contact(database, u"Miller", u"Anna");
    anna.SetFieldText(contactslot::kCompany, u"Zürich Instruments");
    anna.SetFieldText(contactslot::kFileAs, u"Miller, Anna");
    const int withNotes = Insert(database, anna);
    CContactObj bob = Contact(database, u"Stone", u"Bob");
    const int plain = Insert(database, bob);
    CContactObj carol = Contact(database, u"Lee", u"Carol");
    const int mine = Insert(database, carol);
    CContactObj dan = Contact(database, u"Gone", u"Dan");
    const int deleted = Insert(database, dan);
    const auto uid = [](int value) { return std::to_string(value); };
    // Three kinds of notes are compared later: this contact has text, the next an empty string,
    // and a third gets text that is then set to NULL. Only the first may show the notes flag.
    database.Exec("UPDATE CONTACTS SET NOTES_TB = 'Met at the fair' WHERE UID = " + uid(withNotes));
    database.Exec("UPDATE CONTACTS SET NOTES_TB = '' WHERE UID = " + uid(plain));
    database.Exec("UPDATE BASE SET FLAG_ACCESS = 1, FLAG_ATTACH = 1 WHERE UID = " + uid(mine));
    // Marked as deleted while its rows stay in the database. It must appear in none of the lists,
    // so no case below names it.
    database.Exec("UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + uid(deleted));
    // The list composes the full name itself: parts of blanks alone count as empty, blanks within stay, those at
    // the end go.
    database.Exec("UPDATE CONTACTS SET NAME_PREFIX = 'Dr.', NAME_FIRST = 'Anna ', NAME_MIDDLE = '  ', "
                  "NAME_SUFFIX = 'Jr. ' WHERE UID = " + uid(withNotes));
    database.Exec("UPDATE CONTACTS SET NAME_PREFIX = '', NAME_FIRST = NULL, NAME_LAST = 'Stone ', NAME_SUFFIX = NULL "
                  "WHERE UID = " + uid(plain));
    // This contact gets two categories, the larger id first. Both ways of reading must still
    // settle on the same m_categoryUid for its row.
    for (const int category : {7002, 7001})
        database.Exec("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (" + uid(withNotes) + ", " +
                      std::to_string(category) + ")");
    database.Exec("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (" + uid(mine) + ", 7002)");
    // Notes written and cleared again, the listed columns changed after the insert, a contact deleted whole.
    CContactObj erin = Contact(database, u"Frost", u"Erin");
    const int cleared = Insert(database, erin);
    database.Exec("UPDATE CONTACTS SET NOTES_TB = 'Call back' WHERE UID = " + uid(cleared));
    database.Exec("UPDATE CONTACTS SET NOTES_TB = NULL, COMPANY = 'Frost & Co', EMAIL_1 = 'erin@example.org', "
                  "PHONE_MOBILE = '+41 79 000', JOB_TITLE = 'Buyer', GENDER = 2 WHERE UID = " + uid(cleared));
    CContactObj fay = Contact(database, u"Gale", u"Fay");
    const int removed = Insert(database, fay);
    database.Exec("DELETE FROM BASE WHERE UID = " + uid(removed));
    // Moved out of the folder, locked, a category given and taken again.
    CContactObj gus = Contact(database, u"Hill", u"Gus");
    const int moved = Insert(database, gus);
    // Moves the contact to a folder of type 3, out of the type 4 folder that is read. MIN reduces
    // the inner select to one value, as an assignment needs.
    database.Exec("UPDATE FOLDERCONTENT SET UIDFOLDER = (SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = 3) WHERE UID = " +
                  uid(moved));
    database.Exec("UPDATE BASE SET FLAG_LOCKED = 1 WHERE UID = " + uid(plain));
    database.Exec("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (" + uid(plain) + ", 7001)");
    database.Exec("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (" + uid(cleared) + ", 7002)");
    database.Exec("DELETE FROM CATEGORIES WHERE UID = " + uid(plain));
    // There is one kept row per contact, also for the contact marked as deleted and the one moved
    // away, while the contact deleted whole must have lost both its rows.
    EXPECT_EQ(database.Count("CONTACT_LIST_ROWS"), database.Count("CONTACTS"));

    const std::vector<UINT> usual = {fieldid::kIcon,         fieldid::kLocked,      fieldid::kNotesIcon,
                                     fieldid::kAttachment,   fieldid::kFileAs,      fieldid::kFirstName,
                                     fieldid::kLastName,     fieldid::kCompany,     fieldid::kPrimaryEmail,
                                     fieldid::kMobilePhone,  fieldid::kWorkPhone,   fieldid::kHomePhone,
                                     fieldid::kCategories,   fieldid::kCreated,     fieldid::kModified};
    // One field outside the usual set is enough to send the read through the full report. It also
    // accounts for the one extra cell in the comparison below.
    std::vector<UINT> wider = usual;
    wider.push_back(fieldid::kNotes);
    // Category 7001 is left only on the contact with notes, since the one given to the plain
    // contact was taken away again. Category 7002 is on that contact, the private one and the one
    // with cleared notes. Those sets are what the last two cases expect.
    const struct {
        const char* name;
        int privateMode;
        int filterKind;
        const char16_t* categories;
        std::vector<int> expected;
    } cases[] = {
        {"everything", 2, 0, nullptr, {withNotes, plain, mine, cleared}},
        {"no private contacts", 0, 0, nullptr, {withNotes, plain, cleared}},
        {"category filter", 2, 1, nullptr, {withNotes}},
        {"searched categories", 2, 0, u"7002,", {withNotes, mine, cleared}},
    };
    // The filter and the request live only inside this lambda, so the read must finish before it
    // returns. A failed ASSERT here ends the lambda, not the test.
    const auto read = [&](const auto& c, ReportTable& table, bool asAdministrator = false) {
        CSearchItemsParams filter;
        if (c.categories != nullptr) {
            filter.m_searchText.Empty();
            filter.m_categoryIdText = c.categories;
        }
        CDbEnumItemsReportParams request = Request(table, database.FolderOfType(4));
        request.m_privateMode = c.privateMode;
        request.m_filterKind = c.filterKind;
        // Set in every case but used only with a filter kind of 1: the first case has it too and
        // still lists contacts without the category.
        request.m_filterUid = 7001;
        request.m_filter = c.categories != nullptr ? &filter : nullptr;
        if (asAdministrator)
            database.AsAdministrator([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_CONTACTS_REPORT(db, tr, &request); });
        else
            ASSERT_EQ(Read(database, DbExec_E_CONTACTS_REPORT, request), 0);
    };
    // The lists outlive the loop because the last step compares them again. lists[i] must stay the
    // result of cases[i].
    std::vector<std::unique_ptr<ReportTable>> lists;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lists.push_back(std::make_unique<ReportTable>(usual));
        ReportTable& list = *lists.back();
        ReportTable full(wider);
        read(c, list);
        read(c, full);
        std::vector<int> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(Uids(list), expected);
        ExpectSameCells(list, full, 1); // the notes text
        if (std::string(c.name) == "everything") { // an empty notes text is no notes
            EXPECT_TRUE(list.Row(withNotes).HasFlags(rowflag::kHasNotes));
            EXPECT_FALSE(list.Row(plain).HasFlags(rowflag::kHasNotes));
            EXPECT_FALSE(list.Row(cleared).HasFlags(rowflag::kHasNotes));
            // The blank middle name counts as empty and is skipped. "Anna " keeps its own blank
            // and is followed by the separating one, which gives two blanks before Miller, while
            // the blank after "Jr." falls away at the end.
            EXPECT_EQ(list.Row(withNotes).FindField(fieldid::kFullName)->Format(0), CString(u"Dr. Anna  Miller Jr."));
            // With an empty prefix and no first name or suffix, only "Stone " is left, and its
            // closing blank is cut.
            EXPECT_EQ(list.Row(plain).FindField(fieldid::kFullName)->Format(0), CString(u"Stone"));
            EXPECT_EQ(list.Row(cleared).FindField(fieldid::kCompany)->Format(0), CString(u"Frost & Co"));
        }
    }

    // The narrow procedure as it was before the list rows, read through another connection than the session's,
    // which holds the procedure's present body.
    const SchemaStatement* narrow = CSchemaSource::GetBuiltIn().FindProcedure("E_CONTACTS_LIST");
    ASSERT_NE(narrow, nullptr);
    // The session's connection is gone from here on, so the reads below go through the
    // administrator's. Anything that needs the session has to come before this line.
    ASSERT_EQ(database.Db()->Detach(), 0);
    for (const char* grant : dbtest::kContactListByLookupsGrants)
        database.Exec(grant);
    database.Exec(CSchemaSource::MakeAlterText(*narrow, dbtest::kContactListByLookups));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ReportTable before(usual);
        read(cases[i], before, true);
        // The same columns were asked for both times, so no extra cell is allowed.
        ExpectSameCells(*lists[i], before, 0);
    }
}
