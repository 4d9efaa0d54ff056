/*
 * Checks the containers that carry parameter values to Firebird and column values back. Fields are
 * added under a column id, AllocSQLDA makes room for the descriptor, BindSQLDA points its entries
 * at the fields' values, and the descriptor then goes to Execute or Fetch. FormatParameterList
 * writes the SQL lists from the same fields, so the text and the descriptor agree in order. The
 * setter tests look at the entries directly and need no database, while the fixture sends values
 * through a real table.
 */
#include "db/CDbStatement.h"
#include "db/CSQLDataGetter.h"
#include "db/CSQLDataSetter.h"
#include "db/CSQLField.h"
#include "db/ColumnIds.h"
#include "db/DbRowDescriptor.h"
#include "support/db/DbTestSupport.h"
#include "platform/base/Exceptions.h"
#include "core/text/StringConversions.h"
#include "platform/dates/SystemTimeCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using dbtest::EmptyDatabase;

namespace {

// The unit may be longer than one character, so count is not always the length of the result. A
// count of 0 gives an empty text.
CString Repeat(const char16_t* unit, int count)
{
    CString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Looks into the container's own descriptor, so AllocSQLDA must have run first. The index follows
// the order of the Add calls and is not checked.
const XSQLVAR& Entry(const CSQLDataContainer& container, int index) { return ToXsqlda(container.GetRowDescriptor())->sqlvar[index]; }

} // namespace

TEST(SQLDataSetter, TextIsCutInUtf16UnitsBeforeConversion)
{
    CSQLDataSetter setter;
    // 300 characters of two UTF-8 bytes each, declared 255: 255 characters, 510 bytes go out.
    setter.AddString(COLID_SZ_NAME, 255, Repeat(u"\u00e9", 300));
    // A cut that would split a surrogate pair leaves the pair out whole.
    setter.AddString(COLID_SZ_TEXT, 3, u"ab\U0001F600c");
    ASSERT_TRUE(setter.AllocSQLDA());
    ASSERT_TRUE(setter.BindSQLDA(1));
    EXPECT_EQ(Entry(setter, 0).sqltype, SQL_TEXT);
    EXPECT_EQ(Entry(setter, 0).sqllen, 510);
    EXPECT_EQ(Utf8ToWide(Entry(setter, 0).sqldata), Repeat(u"\u00e9", 255));
    // Three units would be a, b and the first half of the pair, so the cut falls back to two. The
    // comparison also needs a terminator behind the text, which sqllen does not count.
    EXPECT_STREQ(Entry(setter, 1).sqldata, "ab");
    EXPECT_EQ(*Entry(setter, 0).sqlind, 0);
}

TEST(SQLDataSetter, TextsGoOutAsUtf8WhereverTheirFirstOtherThanAsciiCharacterIs)
{
    // The cases vary where the first character above ASCII stands: nowhere, in the middle, at the
    // start, after 46 or 200 plain ones. The last text holds U+007F, still one byte, and U+0080,
    // the first to take two.
    const CString texts[] = {CString(), u"plain", u"ab\u00e9", u"\u00e9", Repeat(u"a", 46) + u"\u20ac\u20ac",
                             Repeat(u"a", 200) + u"\U0001F600", u"\u007f\u0080"};
    CSQLDataSetter setter;
    for (const CString& text : texts)
        setter.AddString(COLID_SZ_NAME, 255, text);
    ASSERT_TRUE(setter.AllocSQLDA());
    ASSERT_TRUE(setter.BindSQLDA(1));
    for (int i = 0; i < int(std::size(texts)); ++i) {
        const std::string expected = WideToUtf8(texts[i]).GetString();
        // Exactly sqllen bytes are compared, so a wrong length fails as surely as a wrong byte.
        // The fifth text is 46 + 3 + 3 = 52 bytes long, and the empty one must have length 0.
        EXPECT_EQ(std::string(Entry(setter, i).sqldata, size_t(Entry(setter, i).sqllen)), expected) << i;
    }
}

TEST(SQLDataSetter, NullParametersBindNullableTypesAndIndicators)
{
    CSQLDataSetter setter;
    // The last argument 1 marks the parameter as NULL. The text beside it is dropped, so the field
    // holds no data at all.
    setter.AddString(COLID_SZ_NAME, 255, u"ignored", 1);
    setter.AddLong(COLID_UID, 7, 1);
    setter.AddLong(COLID_FID, 8);
    ASSERT_TRUE(setter.AllocSQLDA());
    ASSERT_TRUE(setter.BindSQLDA(1));
    EXPECT_EQ(setter.GetField(0)->m_data, nullptr);
    // An odd sqltype tells Firebird that the entry may be NULL, and only then does it look at the
    // indicator, where -1 means NULL.
    EXPECT_EQ(Entry(setter, 0).sqltype, SQL_TEXT + 1);
    EXPECT_EQ(Entry(setter, 0).sqllen, 0);
    EXPECT_EQ(*Entry(setter, 0).sqlind, -1);
    EXPECT_EQ(Entry(setter, 1).sqltype, SQL_LONG + 1);
    EXPECT_EQ(*Entry(setter, 1).sqlind, -1);
    EXPECT_EQ(Entry(setter, 2).sqltype, SQL_LONG);
    EXPECT_EQ(*Entry(setter, 2).sqlind, 0);

    // Changing a value rebinds its entry.
    setter.SetLong(COLID_UID, 9);
    // No second BindSQLDA is needed. Setting a value also ends the NULL state, so the type is even
    // again and the indicator 0.
    EXPECT_EQ(Entry(setter, 1).sqltype, SQL_LONG);
    EXPECT_EQ(*Entry(setter, 1).sqlind, 0);
    setter.SetString(COLID_SZ_NAME, u"longer than before");
    EXPECT_EQ(Entry(setter, 0).sqllen, 18);
    EXPECT_STREQ(Entry(setter, 0).sqldata, "longer than before");
}

TEST(SQLDataSetter, FixedTextLengths)
{
    CSQLDataSetter setter;
    setter.AddText(COLID_FLAGS, 1, CString());   // sends its terminator
    setter.AddText(COLID_ID, 10, u"abc");
    setter.AddText(COLID_VAL, 1, u"\u00e4");     // one character, two bytes: sent whole
    ASSERT_TRUE(setter.AllocSQLDA());
    ASSERT_TRUE(setter.BindSQLDA(1));
    // sqllen counts bytes, not characters. "abc" goes out as 3 without being padded to its
    // declared 10, and the one declared character of the last field takes 2.
    EXPECT_EQ(Entry(setter, 0).sqllen, 1);
    EXPECT_EQ(Entry(setter, 1).sqllen, 3);
    EXPECT_EQ(Entry(setter, 2).sqllen, 2);
}

TEST(SQLDataSetter, TextTooLongToDescribeIsRefusedNotCut)
{
    testsupport::CapturedAppLog log;
    CSQLDataSetter setter;
    setter.AddString(COLID_SZ_NOTES_MAX, 40000, Repeat(u"a", 40000));
    ASSERT_TRUE(setter.AllocSQLDA());
    // sqllen is a signed 16-bit number, so 40000 bytes cannot be described. Binding fails as a
    // whole and the log names the column.
    EXPECT_FALSE(setter.BindSQLDA(1));
    EXPECT_NE(log.Text().find("SZ_NOTES_MAX"), std::string::npos);
    // The declared length is still 40000; only the length of the actual text counts. The same
    // container can be bound again after the refusal.
    setter.SetString(COLID_SZ_NOTES_MAX, Repeat(u"a", 32765));
    EXPECT_TRUE(setter.BindSQLDA(1));
    EXPECT_EQ(Entry(setter, 0).sqllen, 32765);
}

TEST(SQLDataSetter, SettingAFieldThatWasNeverAddedThrows)
{
    CSQLDataSetter setter;
    setter.AddLong(COLID_UID, 1);
    try {
        setter.SetLong(COLID_FID, 2);
        // FAIL leaves the test at once, so a missing exception cannot pass unnoticed.
        FAIL() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

// A procedure's long parameter list outgrows the container's first room more than once: every entry still
// points at its own field's value, short texts (kept inside the field), long ones and numbers alike, and a
// text changed after binding is sent as changed.
TEST(SQLDataSetter, EntriesFollowTheirFieldsWhenTheListGrows)
{
    CSQLDataSetter setter;
    const CString longText = Repeat(u"\u00e9x", 40); // 120 UTF-8 bytes: kept outside the field
    constexpr int kFields = 60;
    for (int i = 0; i < kFields; ++i) {
        CString shortText;
        shortText.Format(u"t%d", i);
        // Sixty fields give fifteen of each kind, mixed so that growth has to move numbers, short
        // texts, long texts and NULLs alike. The ids repeat, which a container allows.
        switch (i % 4) {
        case 0: setter.AddLong(COLID_UID, i); break;
        case 1: setter.AddString(COLID_SZ_NAME, 255, shortText); break;
        case 2: setter.AddString(COLID_SZ_TEXT, 255, longText + shortText); break;
        default: setter.AddString(COLID_SZ_LOCATION, 255, CString(), 1); break;
        }
    }
    ASSERT_TRUE(setter.AllocSQLDA());
    ASSERT_TRUE(setter.BindSQLDA(1));
    for (int i = 0; i < kFields; ++i) {
        const XSQLVAR& entry = Entry(setter, i);
        const std::string suffix = "t" + std::to_string(i);
        switch (i % 4) {
        case 0:
            ASSERT_NE(entry.sqldata, nullptr) << i;
            // The entry must point at a 32-bit value of this very field. A pointer left over from
            // before the list grew would give another number or stale memory.
            EXPECT_EQ(*reinterpret_cast<const int32_t*>(entry.sqldata), i) << i;
            break;
        case 1: EXPECT_EQ(std::string(entry.sqldata, size_t(entry.sqllen)), suffix) << i; break;
        case 2:
            EXPECT_EQ(std::string(entry.sqldata, size_t(entry.sqllen)), WideToUtf8(longText).GetString() + suffix) << i;
            break;
        default: EXPECT_EQ(*entry.sqlind, -1) << i; break;
        }
    }
    // Sets the first field with this id, which is index 1. Its short text lay inside the field and
    // the new one is kept outside, so the entry needs a new pointer as well as a new length.
    setter.SetString(COLID_SZ_NAME, longText);
    EXPECT_EQ(std::string(Entry(setter, 1).sqldata, size_t(Entry(setter, 1).sqllen)), WideToUtf8(longText).GetString());
}

TEST(SQLDataContainer, ParameterListsOverRanges)
{
    CSQLDataSetter setter;
    // The ids are out of numeric order on purpose of the check: the lists must follow the order of
    // adding, not that of the ids.
    for (int id : {101, 102, 264, 251, 149})
        setter.AddLong(id, 0);
    // The first flag asks for names, the second for markers, and both together give the "name=?"
    // form.
    EXPECT_EQ(setter.FormatParameterList(FALSE, TRUE, ","), CStringA("?,?,?,?,?"));
    EXPECT_EQ(setter.FormatParameterList(TRUE, FALSE, ","), CStringA("FGROUP,FID,VAL,UID,NAME"));
    // Starts at index 1 and covers the second and third fields. In the next call the final 0 means
    // up to the end of the list.
    EXPECT_EQ(setter.FormatParameterList(TRUE, TRUE, ",", 1, 2), CStringA("FID=?,VAL=?"));
    EXPECT_EQ(setter.FormatParameterList(TRUE, FALSE, ",", 1, 0), CStringA("FID,VAL,UID,NAME"));
    // A null separator joins the markers with nothing between them.
    EXPECT_EQ(setter.FormatParameterList(FALSE, TRUE, nullptr), CStringA("?????"));
}

TEST(SQLDataContainer, LookupFindsTheFirstFieldOfAnId)
{
    CSQLDataGetter getter;
    getter.AddLongColumn(COLID_UID);
    getter.AddLongColumn(COLID_UID);
    // Two fields may share an id; lookups by id reach the first, the other only by its index. An
    // id that is missing gives -1, and the accessors below answer with null or false instead of
    // failing.
    EXPECT_EQ(getter.FindField(COLID_UID), 0);
    EXPECT_EQ(getter.FindField(COLID_FID), -1);
    EXPECT_EQ(getter.GetBlobId(COLID_FID), nullptr);
    EXPECT_FALSE(getter.IsNotNull(COLID_FID));
}

TEST(SQLDataContainer, UnknownFieldTypeStopsBinding)
{
    CSQLDataGetter getter;
    getter.AddLongColumn(COLID_UID);
    getter.AddLongColumn(COLID_FID);
    // Set after adding, since the Add methods used here give valid types.
    getter.GetField(0)->m_type = 99; // no type of SQLFieldType
    ASSERT_TRUE(getter.AllocSQLDA());
    EXPECT_FALSE(getter.BindSQLDA(1));
    // Binding ends at the first bad field and leaves the later entries unset, so after a false
    // result the descriptor must not go to the engine.
    EXPECT_EQ(Entry(getter, 1).sqldata, nullptr);
}

// Values travel through a real table and come back as they went in.
class SQLDataRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The column names must equal the names of the ids used below, because the SQL is built
        // from those. Google Test makes a new fixture for each test, so each starts with an empty
        // table.
        database.Exec({"CREATE TABLE T (UID INTEGER, NAME VARCHAR(10), FLAGS CHAR(4), DT_DATE TIMESTAMP, "
                       "DT_MODIFIED TIMESTAMP, VAL DOUBLE PRECISION, NUM BIGINT, PRIORITY SMALLINT, ID CHAR(1), "
                       "BIN_TZS BLOB SUB_TYPE 0, BIN_TZE BLOB SUB_TYPE 0)"});
    }

    // Runs the whole way of a parameter set: bind, build the statement, prepare, execute, commit.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void Insert(CSQLDataSetter& values)
    {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
        ASSERT_TRUE(values.AllocSQLDA());
        ASSERT_TRUE(values.BindSQLDA(1));
        // Both lists come from the same fields, so the nth marker belongs to the nth column and to
        // the nth descriptor entry.
        const CStringA sql = "INSERT INTO T (" + values.FormatParameterList(TRUE, FALSE, ",") + ") VALUES (" +
                             values.FormatParameterList(FALSE, TRUE, ",") + ")";
        CDbStatement statement;
        ASSERT_EQ(statement.Allocate(database.Db().GetHandlePtr()), 0);
        ASSERT_EQ(statement.Prepare(tr.GetHandlePtr(), sql.GetString()), 0);
        ASSERT_EQ(statement.Execute(tr.GetHandlePtr(), values.GetRowDescriptor()), 0) << CStringA(statement.GetErrorText()).GetString();
        // Select reads in a transaction of its own and sees the row only once it is committed.
        ASSERT_EQ(tr.Commit(), 0);
    }

    // Fetches the single row of T into the getter.
    void Select(CSQLDataGetter& row)
    {
        // The getter's buffers are bound before the query runs, since Fetch writes the values
        // straight into them.
        ASSERT_TRUE(row.AllocSQLDA());
        ASSERT_TRUE(row.BindSQLDA(1));
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadSnapshot), 0);
        const CStringA sql = "SELECT " + row.FormatParameterList(TRUE, FALSE, ",") + " FROM T";
        CDbStatement statement;
        ASSERT_EQ(statement.Allocate(database.Db().GetHandlePtr()), 0);
        ASSERT_EQ(statement.Prepare(tr.GetHandlePtr(), sql.GetString()), 0);
        ASSERT_EQ(statement.Execute(tr.GetHandlePtr()), 0);
        ASSERT_EQ(statement.Fetch(row.GetRowDescriptor()), 0) << CStringA(statement.GetErrorText()).GetString();
        // The fetch that finds the end must leave the values of the row intact: the tests read
        // them after this helper has returned.
        EXPECT_EQ(statement.Fetch(row.GetRowDescriptor()), kDbFetchNoMoreRows);
    }

    EmptyDatabase database;
};

TEST_F(SQLDataRoundTrip, EveryTypeComesBackAsStored)
{
    // The third member, 4, is the day of the week, which the conversion to a FILETIME ignores.
    // Firebird stores ten-thousandths of a second, so 456 milliseconds come back exactly.
    SYSTEMTIME st{2026, 3, 4, 5, 9, 7, 3, 456};
    FILETIME modified{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &modified));
    CSQLDataSetter values;
    values.AddLong(COLID_UID, -42);
    // Ten UTF-16 units of up to four UTF-8 bytes each, more bytes than the declared length.
    values.AddString(COLID_NAME, 10, u"\u00e4\u00f6\u00fc\u00df\u00e9\u20ac\U0001F600ab");
    values.AddText(COLID_FLAGS, 4, u"ab");
    values.AddDateTime(COLID_DT_DATE, COleDateTime(2026, 3, 5, 9, 7, 3));
    values.AddFileTime(COLID_DT_MODIFIED, modified);
    values.AddDouble(COLID_VAL, 2.5);
    values.AddInt64(COLID_NUM, 5000000000LL);
    values.AddShort(COLID_PRIORITY, -3);
    values.AddText(COLID_ID, 1, u"\u00e4");
    Insert(values);

    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    row.AddStringColumn(COLID_NAME, 10);
    row.AddCharColumn(COLID_FLAGS, 4);
    row.AddDateTimeColumn(COLID_DT_DATE);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddDoubleColumn(COLID_VAL);
    row.AddInt64Column(COLID_NUM);
    row.AddShortColumn(COLID_PRIORITY);
    row.AddCharColumn(COLID_ID, 1);
    Select(row);
    EXPECT_EQ(row.GetLong(COLID_UID), -42);
    // Ten units make 5 * 2 + 3 + 4 + 2 = 19 bytes. The getter's declared 10 must therefore count
    // characters, with room for several bytes each.
    EXPECT_EQ(row.GetString(COLID_NAME), CString(u"\u00e4\u00f6\u00fc\u00df\u00e9\u20ac\U0001F600ab"));
    EXPECT_EQ(row.GetText(COLID_FLAGS), CString(u"ab"));
    EXPECT_EQ(row.GetDateTime(COLID_DT_DATE), COleDateTime(2026, 3, 5, 9, 7, 3));
    const FILETIME back = row.GetFileTime(COLID_DT_MODIFIED);
    EXPECT_EQ(back.dwLowDateTime, modified.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, modified.dwHighDateTime);
    EXPECT_EQ(row.GetDouble(COLID_VAL), 2.5);
    EXPECT_EQ(row.GetInt64(COLID_NUM), 5000000000LL);
    // The column is a SMALLINT, and GetLong widens it with its sign.
    EXPECT_EQ(row.GetLong(COLID_PRIORITY), -3);
    EXPECT_EQ(row.GetText(COLID_ID), CString(u"\u00e4"));
    // The Of methods take the field itself instead of an id. The index is the position among this
    // getter's Add calls, so 1 is NAME.
    EXPECT_EQ(row.GetStringOf(row.GetField(1)), row.GetString(COLID_NAME));
    EXPECT_EQ(row.GetLongOf(row.GetField(0)), -42);
}

TEST_F(SQLDataRoundTrip, NullsGiveDefaultsAndUndeclaredColumnsGiveZero)
{
    CSQLDataSetter values;
    values.AddLong(COLID_UID, 0, 1);
    values.AddString(COLID_NAME, 10, CString(), 1);
    values.AddDateTime(COLID_DT_DATE, COleDateTime(), 1);
    values.AddDouble(COLID_VAL, 0, 1);
    Insert(values);

    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    row.AddStringColumn(COLID_NAME, 10);
    row.AddDateTimeColumn(COLID_DT_DATE);
    row.AddDoubleColumn(COLID_VAL);
    row.AddCharColumn(COLID_FLAGS, 4);
    Select(row);
    EXPECT_FALSE(row.IsNotNull(COLID_UID));
    // A declared column that is NULL gives the caller's default, whereas an undeclared one gives
    // zero or an empty text and ignores the default, as the checks at the end show.
    EXPECT_EQ(row.GetLong(COLID_UID, 77), 77);
    EXPECT_EQ(row.GetString(COLID_NAME, u"none"), CString(u"none"));
    // TRUE asks for a date with null status; with FALSE the given fallback is returned.
    EXPECT_EQ(row.GetDateTime(COLID_DT_DATE, TRUE).GetStatus(), COleDateTime::null);
    const COleDateTime fallback(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(row.GetDateTime(COLID_DT_DATE, FALSE, fallback), fallback);
    EXPECT_EQ(row.GetDouble(COLID_VAL, 1.5), 1.5);
    // FLAGS was left out of the INSERT, so it is NULL as well.
    EXPECT_EQ(row.GetText(COLID_FLAGS), CString());
    EXPECT_EQ(row.GetDateTimeOf(row.GetField(2)).GetStatus(), COleDateTime::null);
    EXPECT_EQ(row.GetLongOf(nullptr), 0);

    // Columns this getter never declared.
    EXPECT_EQ(row.GetLong(COLID_FID, 5), 0);
    EXPECT_EQ(row.GetInt64(COLID_NUM), 0);
    EXPECT_EQ(row.GetDouble(COLID_SIZEI, 3.0), 0.0);
    EXPECT_EQ(row.GetDateTime(COLID_DT_DUE), COleDateTime(0.0));
    EXPECT_EQ(row.GetString(COLID_SZ_NAME, u"x"), CString());
}

TEST_F(SQLDataRoundTrip, FixedTextComesBackWithoutItsPadding)
{
    database.Exec({"INSERT INTO T (FLAGS) VALUES ('abc')"});
    CSQLDataGetter row;
    row.AddCharColumn(COLID_FLAGS, 4);
    // The engine fills a CHAR(4) with blanks, so "abc" arrives as four characters and GetText has
    // to remove the last.
    Select(row);
    EXPECT_EQ(row.GetText(COLID_FLAGS), CString(u"abc"));
}

TEST_F(SQLDataRoundTrip, DescribedColumnsNeverOverrunTheirBuffers)
{
    database.Exec({"INSERT INTO T (NAME) VALUES ('0123456789')"});
    CSQLDataGetter row;
    row.AddStringColumn(COLID_NAME, 2); // declared far shorter than the column
    ASSERT_TRUE(row.AllocSQLDA());
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CDbStatement statement;
    ASSERT_EQ(statement.Allocate(database.Db().GetHandlePtr()), 0);
    // Passing the descriptor lets the engine overwrite type and length of the entry with those of
    // the column.
    ASSERT_EQ(statement.Prepare(tr.GetHandlePtr(), "SELECT NAME FROM T", row.GetRowDescriptor()), 0);
    EXPECT_EQ(Entry(row, 0).sqllen, 40); // the engine describes 10 characters of 4 bytes
    // Has to follow Prepare: it brings the described length down to the getter's own room, 2
    // characters of 4 bytes, so 8. The ten bytes of the value do not fit into that.
    ASSERT_TRUE(row.BindSQLDA(0));
    EXPECT_EQ(Entry(row, 0).sqllen, 8);
    ASSERT_EQ(statement.Execute(tr.GetHandlePtr()), 0);
    testsupport::CapturedAppLog log;
    // The value does not fit: the engine refuses it instead of writing past the buffer.
    EXPECT_NE(statement.Fetch(row.GetRowDescriptor()), 0);
}

namespace {

// Bytes of every value, zero and the bytes of no character set among them, in a zone record's length.
std::vector<unsigned char> ZoneLikeBytes()
{
    std::vector<unsigned char> bytes(172);
    // 151 is odd, so the 172 bytes all differ. The first is 255 and index 39 gives 6144 % 256 = 0,
    // where code that takes the bytes for text would stop.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 151 + 255) % 256);
    return bytes;
}

} // namespace

TEST_F(SQLDataRoundTrip, BytesBoundToABlobColumnAreStoredAsTheyAre)
{
    const std::vector<unsigned char> bytes = ZoneLikeBytes();
    CSQLDataSetter values;
    values.AddLong(COLID_UID, 1);
    values.AddOctets(COLID_BIN_TZS, bytes.data(), int(bytes.size()));
    // Marked NULL although bytes are passed; the query below checks that none of them were stored.
    values.AddOctets(COLID_BIN_TZE, bytes.data(), int(bytes.size()), 1);
    Insert(values);

    std::string hex;
    for (unsigned char b : bytes) {
        // Two hex digits and the terminator.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        hex += pair;
    }
    // The engine itself compares the stored bytes, so the result does not depend on the getter.
    // The 172 in the SQL must change along with the length in ZoneLikeBytes.
    EXPECT_EQ(dbtest::QueryInt(database.Db(), "SELECT COUNT(*) FROM T WHERE OCTET_LENGTH(BIN_TZS) = 172 AND "
                                              "CAST(BIN_TZS AS VARCHAR(172) CHARACTER SET OCTETS) = x'" + hex +
                                              "' AND BIN_TZE IS NULL"),
              1);
}

TEST_F(SQLDataRoundTrip, BlobColumnsReadAsBytesComeBackWholeAndLongerOnesFailTheFetch)
{
    // The second blob of another length.
    const std::vector<unsigned char> bytes = ZoneLikeBytes();
    CSQLDataSetter values;
    values.AddLong(COLID_UID, 1);
    values.AddOctets(COLID_BIN_TZS, bytes.data(), int(bytes.size()));
    values.AddOctets(COLID_BIN_TZE, bytes.data(), 100);
    Insert(values);

    CSQLDataGetter row;
    // The room of 200 exceeds both stored values, so the sizes checked below must be the stored
    // lengths, 172 and 100.
    row.AddOctetsColumn(COLID_BIN_TZS, 200);
    row.AddOctetsColumn(COLID_BIN_TZE, 200);
    row.AddOctetsColumn(COLID_NAME, 10); // NULL
    row.AddLongColumn(COLID_UID);
    Select(row);
    // A span is a view without a copy of its own, so the bytes are compared while the getter still
    // lives.
    const std::span<const BYTE> zone = row.GetOctets(COLID_BIN_TZS);
    ASSERT_EQ(zone.size(), bytes.size());
    EXPECT_EQ(std::memcmp(zone.data(), bytes.data(), bytes.size()), 0);
    const std::span<const BYTE> shorter = row.GetOctets(COLID_BIN_TZE);
    ASSERT_EQ(shorter.size(), 100u);
    EXPECT_EQ(std::memcmp(shorter.data(), bytes.data(), 100), 0);
    EXPECT_TRUE(row.GetOctets(COLID_NAME).empty());
    EXPECT_TRUE(row.GetOctets(COLID_UID).empty()) << "a column of another type has no bytes";
    EXPECT_EQ(row.GetLong(COLID_UID), 1);

    // A stored value longer than the column's room is refused by the engine, never cut or written past the buffer.
    CSQLDataGetter narrow;
    // One byte less than the stored 172, the tightest case that must fail.
    narrow.AddOctetsColumn(COLID_BIN_TZS, 171);
    ASSERT_TRUE(narrow.AllocSQLDA());
    ASSERT_TRUE(narrow.BindSQLDA(1));
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadSnapshot), 0);
    CDbStatement statement;
    ASSERT_EQ(statement.Allocate(database.Db().GetHandlePtr()), 0);
    const CStringA sql = "SELECT " + narrow.FormatParameterList(TRUE, FALSE, ",") + " FROM T";
    // For a byte column the list holds a cast instead of the bare name, so the blob's content
    // arrives inside the row. The declared room becomes the length of the cast.
    EXPECT_STREQ(sql.GetString(), "SELECT CAST(BIN_TZS AS VARCHAR(171) CHARACTER SET OCTETS) FROM T");
    ASSERT_EQ(statement.Prepare(tr.GetHandlePtr(), sql.GetString()), 0);
    ASSERT_EQ(statement.Execute(tr.GetHandlePtr()), 0);
    testsupport::CapturedAppLog log;
    EXPECT_NE(statement.Fetch(narrow.GetRowDescriptor()), 0);
}
