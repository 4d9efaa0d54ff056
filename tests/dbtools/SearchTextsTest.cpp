// The search texts the item triggers keep (SEARCH_TEXTS) and the report readers that look in them first: a
// table of searches over contacts and events gives the same items with the search texts as with texts that have
// no folded form (the readers then test every row with the search conditions alone, as they did before there
// were search texts), on the same database; and the triggers keep the texts through inserts, updates, additional
// values and deletes. The same table gives the same items through the report reads as they were before the search
// texts knew their item's folder, and the texts follow their items from folder to folder.
#include "dbtools/CSchemaSource.h"
#include "support/db/DbTestSupport.h"
#include "support/db/ReportsByFolderContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dbtest;

namespace {

// Makes an SQL string literal by doubling each apostrophe: O'Neil becomes 'O''Neil'. Going byte by
// byte is fine for UTF-8, since no byte of a multi-byte character equals an apostrophe.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// An empty search text or category list reaches the report procedures as NULL, not as an empty
// string.
std::string Literal(const std::string& text) { return text.empty() ? "NULL" : Quoted(text); }

// Contacts and events in DBA's folders, a few of them private to DBA or to ANNA, with texts that fold in every
// way the collation UNICODE_CI_AI folds and in ways it does not.
class SearchTextsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each TEST_F, so the tests may alter items, texts and even
    // procedures without disturbing one another. The order in here matters: the folders are looked
    // up after GENERATE_DATA, and the items are added once the folder numbers are known.
    SearchTextsTest()
    {
        m_db.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('DBA')", "INSERT INTO USERS (SZ_USER) VALUES ('ANNA')",
                   "EXECUTE PROCEDURE GENERATE_DATA(0)"});
        // FTYPE uses the same numbers as OBJ in BASE: 4 for contacts and 3 for events. MIN settles
        // on one folder should DBA own several of a kind.
        m_contacts = int(m_db.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
        m_events = int(m_db.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        // The two additional fields differ in FGROUP. A value of the first (-900) is found by a
        // contact search with mode 0x40, while a value of the second (-901) is in the kept text
        // but is not returned even with mode 0x3F4.
        m_db.Exec({"INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY, ORDN_CONTACT, ORDN_EVENT, ORDN_NOTE, "
                   "ORDN_TASK, SZ_USER_OWNER) VALUES (9001, 'DBA', 'Clients', 1, 1, 1, 1, 'DBA')",
                   "INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, NAME) VALUES (-900, 4, 0, 0, 'Car phone')",
                   "INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, NAME) VALUES (-901, 4, 7, 0, 'Shoe size')"});
        // 9018 characters, more than the 8000 a kept text can have, so the items with these notes
        // get neither TX nor RX. The needle stands at the very end, so it is found only if the
        // whole of the notes is searched.
        const std::string longNotes = std::string(9000, 'x') + " needle at the end";
        AddContact(1, "DBA", 0, "NAME_LAST, NAME_FIRST, COMPANY", "'Keller', 'Anna', 'Zürich Instruments'");
        AddContact(2, "DBA", 0, "NAME_LAST, NAME_FIRST, ADDR_WORK_CITY", "'Moser', 'Beat', 'ZURICH'");
        AddContact(3, "DBA", 0, "NAME_LAST, ADDR_HOME_STREET", "'Weiß', 'Hauptstraße 5'");
        AddContact(4, "DBA", 0, "NAME_LAST, NAME_FIRST", "'Żółć', 'Łukasz'");
        AddContact(5, "DBA", 0, "NAME_LAST, NOTES_TB", "'Dubois', 'Crème brûlée at the CAFÉ'");
        // The bytes CC 88 are a combining diaeresis after a plain u, so this is the same word as
        // in contact 1 in another Unicode form. A search for zurich has to find both.
        AddContact(6, "DBA", 0, "NAME_LAST, JOB_TITLE", "'Combining', 'Zu\xCC\x88rich office'");
        AddContact(7, "DBA", 0, "NAME_LAST, PHONE_WORK_1, PHONE_MOBILE", "'Phones', '+41 44-123 45 67', '0791234567'");
        AddContact(8, "DBA", 0, "NAME_LAST, NAME_FIRST, NAME_MIDDLE", "'Schmidt', 'Anna', 'Maria'");
        AddContact(9, "DBA", 0, "NAME_LAST, NOTES_TB", "'Long', " + Quoted(longNotes));
        AddContact(10, "DBA", 0, "NAME_LAST, ADDR_OTHER_CITY, WEB_1", "'Yilmaz', 'İstanbul', 'http://Example.ORG/Fair'");
        // Contacts 11 to 13 check visibility: DBA must see 11 and 13, ANNA must see 12 and 13. All
        // three match zurich, so a wrong owner check changes the result.
        AddContact(11, "DBA", 1, "NAME_LAST, COMPANY", "'Own private', 'Zurich Re'");
        AddContact(12, "ANNA", 1, "NAME_LAST, COMPANY", "'Anna private', 'Zürich Fair'");
        AddContact(13, "ANNA", 0, "NAME_LAST, EMAIL_1", "'Public of Anna', 'anna@zurich.example'");
        // The bytes E2 84 AA are the Kelvin sign, which case folding turns into a plain k. The
        // literal is split after them because the e of elvin would otherwise be read as a further
        // hex digit.
        AddContact(14, "DBA", 0, "NAME_LAST, IM_SKYPE, HOBBIES", "'Kelvin', '\xE2\x84\xAA" "elvin', 'fair play'");
        // Contacts 1 and 7 get the category that the category searches ask for, and 2 and 7 a
        // creation date inside the range that Contacts passes. Without such rows those searches
        // could agree on empty results alone.
        m_db.Exec({"INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (1, 1000001, -900, '+41 79 555 66 77')",
                   "INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (2, 1000002, -901, 'Size fairview 44')",
                   "INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (3, 1000003, -900, 'Bürotelefon 12')",
                   "INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (1000001, 9001)",
                   "INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (1000007, 9001)",
                   "UPDATE BASE SET DT_CREATED = TIMESTAMP '2025-03-01 10:00:00' WHERE UID IN (1000002, 1000007)"});

        AddEvent(1, "DBA", 0, "'Meeting in Zürich', 'Room 1', 'Bring the fair report'");
        AddEvent(2, "DBA", 0, "'ZURICH call', NULL, NULL");
        AddEvent(3, "DBA", 0, "'Strasse', 'Straße 9', 'Crème'");
        AddEvent(4, "DBA", 0, "'Łódź trip', 'Łódź', 'Lodz'");
        AddEvent(5, "DBA", 0, "'Fair', 'Hall', " + Quoted(longNotes));
        AddEvent(6, "DBA", 1, "'Own private zurich', NULL, NULL");
        AddEvent(7, "ANNA", 1, "'Anna private Zürich', 'fair', NULL");
        AddEvent(8, "ANNA", 0, "'Public of Anna', 'Zürich', 'zürich notes'");
        AddEvent(9, "DBA", 0, "'Phone +41 44-123 45 67', 'Tel. 0441234567', NULL");
        // As for the contacts, events 1 and 9 get the category, and 2 and 8 a creation date inside
        // the searched range.
        m_db.Exec({"INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (2000001, 9001)",
                   "INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (2000009, 9001)",
                   "UPDATE BASE SET DT_CREATED = TIMESTAMP '2025-03-01 10:00:00' WHERE UID IN (2000002, 2000008)"});
    }

    // columns and values go into the statement as they are, so the caller quotes the values.
    // Contact n gets the UID 1000000 + n, which the expected results below rely on.
    void AddContact(int n, const std::string& owner, int access, const std::string& columns, const std::string& values)
    {
        // The BASE and FOLDERCONTENT rows are written before the CONTACTS row. The folder test
        // covers the other order with contact 1000020.
        AddBase(1000000 + n, 4, owner, access, m_contacts);
        m_db.Exec({"INSERT INTO CONTACTS (UID, " + columns + ") VALUES (" + std::to_string(1000000 + n) + ", " +
                   values + ")"});
    }

    // n has to be from 1 to 9, because it is also the last digit of the day: event 3 has the UID
    // 2000003 and takes place on 2026-02-03. texts holds the ready-quoted name, location and
    // notes, in this order.
    void AddEvent(int n, const std::string& owner, int access, const std::string& texts)
    {
        AddBase(2000000 + n, 3, owner, access, m_events);
        m_db.Exec({"INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, PRIORITY, SZ_TZS, BIN_TZS, BIN_TZE, SZ_NAME, "
                   "SZ_LOCATION, NOTES_TB) VALUES (" + std::to_string(2000000 + n) +
                   ", 0, TIMESTAMP '2026-02-0" + std::to_string(n) + " 09:00:00', TIMESTAMP '2026-02-0" +
                   std::to_string(n) + " 10:00:00', 3, 'UTC', x'00', x'00', " + texts + ")"});
    }

    // Writes the rows that contacts and events have in common. access is 0 for an item everybody
    // may see and 1 for a private one, and the GUID is made from the UID so that no two items
    // share one.
    void AddBase(int uid, int kind, const std::string& owner, int access, int folder)
    {
        m_db.Exec({"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES (" +
                       std::to_string(uid) + ", " + std::to_string(kind) + ", 0, " + std::to_string(access) + ", " +
                       Quoted(owner) + ", 'search-" + std::to_string(uid) + "')",
                   "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(folder) + ", " +
                       std::to_string(uid) + ")"});
    }

    // One call of a report procedure. The defaults let a table entry give only the text and the
    // mode, and they stand for DBA, private items included, no category and no date condition.
    struct Search {
        std::string text;
        int mode;
        std::string user = "DBA";
        int getPrivate = 2;
        std::string categories;
        int time = 0; // 1 created
    };

    // The table of searches: every text in every field group, as another user, without private items, with a
    // category and with a date range.
    struct SearchTable {
        std::vector<Search> contacts, events;
    };
    static SearchTable MakeSearchTable();

    // Runs the contact report with the arguments of s. The date range is passed every time, but
    // the 4 that goes with it is sent only when s.time is set; otherwise both numbers are 0.
    // Sorting by UID lets two results be compared as plain vectors, whatever order the reader
    // finds the rows in.
    std::vector<std::string> Contacts(const Search& s)
    {
        const std::string sql =
            "SELECT UID FROM E_CONTACTS_REPORT(" + std::to_string(m_contacts) + ", NULL, " + Quoted(s.user) + ", " +
            Literal(s.text) + ", " + std::to_string(s.mode) + ", " + std::to_string(s.time) + ", " +
            std::to_string(s.time != 0 ? 4 : 0) + ", " + Literal(s.categories) +
            ", NULL, TIMESTAMP '2025-01-01 00:00:00', TIMESTAMP '2025-06-01 00:00:00', " +
            std::to_string(s.getPrivate) + ", 0, 0, 0, 0, 0) ORDER BY 1";
        return Column(sql);
    }

    // The counterpart of Contacts for events. Its procedure has another parameter list: no NULL
    // after the folder, and four pairs of timestamps, of which the last two are wide open from
    // 1601 to 4001.
    std::vector<std::string> Events(const Search& s)
    {
        const std::string sql =
            "SELECT UID FROM E_EVENTS_REPORT(" + std::to_string(m_events) + ", " + Quoted(s.user) + ", " +
            Literal(s.text) + ", " + std::to_string(s.mode) + ", " + std::to_string(s.time) + ", " +
            std::to_string(s.time != 0 ? 4 : 0) + ", " + Literal(s.categories) +
            ", TIMESTAMP '2025-01-01 00:00:00', TIMESTAMP '2025-06-01 00:00:00', TIMESTAMP '2025-01-01 00:00:00', "
            "TIMESTAMP '2025-06-01 00:00:00', TIMESTAMP '1601-01-01 00:00:00', TIMESTAMP '4001-01-01 00:00:00', "
            "TIMESTAMP '1601-01-01 00:00:00', TIMESTAMP '4001-01-01 00:00:00', " +
            std::to_string(s.getPrivate) + ", 0, 0, 0, 0, 0) ORDER BY 1";
        return Column(sql);
    }

    // Returns the first column of every row as text, in the order of the query, so callers that
    // compare results need an ORDER BY.
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> uids;
        for (const auto& row : dbtest::QueryRows(m_db.Db(), sql, 1))
            uids.push_back(row[0]);
        return uids;
    }

    SchemaSourceDatabase m_db;
    int m_contacts = 0;
    int m_events = 0;
};

// Besides plain words there are spellings that differ in case and marks, parts of phone numbers,
// and names that run over two fields. The percent sign and the underscore are wildcards of LIKE,
// and \x01 is the character that separates the fields in a kept text, so a reader that trusted the
// kept text alone could find it where no field has it.
const std::vector<std::string> kTexts = {
    "zurich", "ZÜRICH", "Zürich Instr", "zur", "strasse", "straße", "STRAẞE", "łukasz", "lukasz", "zolc",
    "creme brulee", "CRÈME", "café", "+41 44-123", "44-123 45 67", "0441234567", "41 44", "0791234567",
    "79 555", "fairview", "fair", "anna maria", "maria schmidt", "istanbul", "example.org/fair", "kelvin",
    "lodz", "łódź", "needle", "bürotelefon", "buro", "%", "_", "a b", "\x01", "hauptstr"};

// Each of the 36 texts gives 14 contact searches and 10 event searches, 504 and 360 in all. A text
// added to kTexts is therefore run through all combinations by itself.
SearchTextsTest::SearchTable SearchTextsTest::MakeSearchTable()
{
    SearchTable table;
    for (const std::string& text : kTexts) {
        // 0x3F4 has all the bits used here and 0x3F0 is the same without 0x4. Then come the single
        // bits, and last 0x24, which is 0x20 and 0x4 together.
        for (const int mode : {0x3F4, 0x3F0, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x4, 0x24})
            table.contacts.push_back({text, mode});
        // For events 7 is 1, 2 and 4 together, and 3 is 1 and 2.
        for (const int mode : {7, 1, 2, 4, 3})
            table.events.push_back({text, mode});
        table.contacts.push_back({text, 0x3F4, "ANNA"});
        table.contacts.push_back({text, 0x3F4, "DBA", 0});
        // The list of categories ends with a comma even when it holds a single UID.
        table.contacts.push_back({text, 0x3F4, "DBA", 2, "9001,"});
        table.contacts.push_back({text, 0x3F4, "DBA", 2, "", 1});
        table.events.push_back({text, 7, "ANNA"});
        table.events.push_back({text, 7, "DBA", 1});
        table.events.push_back({text, 7, "DBA", 0});
        table.events.push_back({text, 7, "DBA", 2, "9001,"});
        table.events.push_back({text, 7, "DBA", 2, "", 1});
    }
    return table;
}

TEST_F(SearchTextsTest, EverySearchFindsTheSameItemsWithTheSearchTextsAsWithoutTheirFoldedForms)
{
    // Most rows have a folded text, the others a text as written, the longest neither.
    EXPECT_GT(m_db.QueryInt("SELECT COUNT(*) FROM SEARCH_TEXTS WHERE TX IS NOT NULL"), 5);
    EXPECT_GE(m_db.QueryInt("SELECT COUNT(*) FROM SEARCH_TEXTS WHERE RX IS NOT NULL"), 5);
    // These two are contact 1000009 and event 2000005, the items with the long notes.
    EXPECT_EQ(m_db.QueryInt("SELECT COUNT(*) FROM SEARCH_TEXTS WHERE TX IS NULL AND RX IS NULL"), 2);

    const SearchTable table = MakeSearchTable();
    const std::vector<Search>& contactSearches = table.contacts;
    const std::vector<Search>& eventSearches = table.events;
    // The results are kept in table order, because the second run compares them by index.
    std::vector<std::vector<std::string>> contactsWith, eventsWith;
    for (const Search& s : contactSearches)
        contactsWith.push_back(Contacts(s));
    for (const Search& s : eventSearches)
        eventsWith.push_back(Events(s));

    // The searches find what they should, not only the same as before.
    EXPECT_EQ(Contacts({"zurich", 0x3F4}),
              (std::vector<std::string>{"1000001", "1000002", "1000006", "1000011", "1000013"}));
    // ANNA gets her own private contact 1000012 in place of DBA's 1000011; her public contact
    // 1000013 is in both results.
    EXPECT_EQ(Contacts({"zurich", 0x3F4, "ANNA"}),
              (std::vector<std::string>{"1000001", "1000002", "1000006", "1000012", "1000013"}));
    EXPECT_EQ(Contacts({"44-123 45 67", 0x40}), (std::vector<std::string>{"1000007"}));
    // The number is in no column of CONTACTS; it is the additional value of the field -900.
    EXPECT_EQ(Contacts({"79 555", 0x40}), (std::vector<std::string>{"1000001"}));
    // The kept text of contact 1000002 holds this word through its field -901, yet the search must
    // not return the contact. A hit in the kept text is not enough: the search conditions still
    // decide.
    EXPECT_EQ(Contacts({"fairview", 0x3F4}), (std::vector<std::string>{}));
    // First and middle name are searched as one text, so Anna Maria Schmidt is found and Anna
    // Keller is not.
    EXPECT_EQ(Contacts({"anna maria", 0x10}), (std::vector<std::string>{"1000008"}));
    // This contact has no kept text at all, so the reader must fall back on the row itself.
    EXPECT_EQ(Contacts({"needle", 0x4}), (std::vector<std::string>{"1000009"}));
    EXPECT_EQ(Events({"zurich", 7}), (std::vector<std::string>{"2000001", "2000002", "2000006", "2000008"}));
    // Event 2000001 matches by its notes, 2000005 by its name though it has no kept text, and
    // 2000007 by its location, being private to ANNA.
    EXPECT_EQ(Events({"fair", 7, "ANNA"}), (std::vector<std::string>{"2000001", "2000005", "2000007"}));

    // Changes the kept texts directly and leaves the items alone. The rows stay, but none of them
    // has a text left to look in, which is the state the second run needs.
    m_db.Exec({"UPDATE SEARCH_TEXTS SET TX = NULL, RX = NULL"});
    for (size_t i = 0; i < contactSearches.size(); ++i)
        EXPECT_EQ(Contacts(contactSearches[i]), contactsWith[i])
            << contactSearches[i].text << " mode " << std::hex << contactSearches[i].mode << " as "
            << contactSearches[i].user;
    for (size_t i = 0; i < eventSearches.size(); ++i)
        EXPECT_EQ(Events(eventSearches[i]), eventsWith[i])
            << eventSearches[i].text << " mode " << eventSearches[i].mode << " as " << eventSearches[i].user;
}

TEST_F(SearchTextsTest, EverySearchFindsWhatTheReadsFoundWhenTheFolderContentLed)
{
    // The results of the current procedures have to be collected before the bodies are replaced
    // below, since both versions run under the same names.
    const SearchTable table = MakeSearchTable();
    std::vector<std::vector<std::string>> contactsNow, eventsNow;
    for (const Search& s : table.contacts)
        contactsNow.push_back(Contacts(s));
    for (const Search& s : table.events)
        eventsNow.push_back(Events(s));

    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    const SchemaStatement* contacts = schema.FindProcedure("E_CONTACTS_REPORT");
    const SchemaStatement* events = schema.FindProcedure("E_EVENTS_REPORT");
    // Both pointers are dereferenced below, so a procedure missing from the schema has to end the
    // test here.
    ASSERT_NE(contacts, nullptr);
    ASSERT_NE(events, nullptr);
    // Only the bodies are exchanged. The parameters stay as the schema declares them, so Contacts
    // and Events call the replaced procedures with unchanged SQL.
    m_db.Exec({CSchemaSource::MakeAlterText(*contacts, dbtest::kContactsReportByFolderContent),
               CSchemaSource::MakeAlterText(*events, dbtest::kEventsReportByFolderContent)});
    for (size_t i = 0; i < table.contacts.size(); ++i)
        EXPECT_EQ(Contacts(table.contacts[i]), contactsNow[i])
            << table.contacts[i].text << " mode " << std::hex << table.contacts[i].mode << " as "
            << table.contacts[i].user;
    for (size_t i = 0; i < table.events.size(); ++i)
        EXPECT_EQ(Events(table.events[i]), eventsNow[i])
            << table.events[i].text << " mode " << table.events[i].mode << " as " << table.events[i].user;
}

TEST_F(SearchTextsTest, TheTextsFollowTheirItemsFromFolderToFolder)
{
    // Counts the texts whose folder is not that of their item. The LEFT JOIN keeps a text without
    // a folder row, and IS DISTINCT FROM counts a NULL on one side as a difference, where a plain
    // <> would pass over it.
    const auto apart = [&] {
        return m_db.QueryInt("SELECT COUNT(*) FROM SEARCH_TEXTS S LEFT JOIN FOLDERCONTENT C ON C.UID = S.UID "
                             "WHERE S.UIDFOLDER IS DISTINCT FROM C.UIDFOLDER");
    };
    EXPECT_EQ(apart(), 0);
    // 14 contacts and 9 events. This also shows that the 0 above does not come from an empty
    // table.
    EXPECT_EQ(m_db.QueryInt("SELECT COUNT(*) FROM SEARCH_TEXTS"), 23);
    // A second contact folder; a contact moved there, and one whose folder row comes after its own row.
    m_db.Exec({"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (930001, 4, 'Suppliers', 'DBA')",
               "UPDATE FOLDERCONTENT SET UIDFOLDER = 930001 WHERE UID = 1000001",
               "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
               "(1000020, 4, 0, 0, 'DBA', 'search-late-folder')",
               "INSERT INTO CONTACTS (UID, NAME_LAST, COMPANY) VALUES (1000020, 'Late', 'Zurich Late')",
               "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (930001, 1000020)"});
    EXPECT_EQ(apart(), 0);
    // Contact 1000001 has left this folder, and 1000020 was never in it.
    EXPECT_EQ(Contacts({"zurich", 0x3F4}),
              (std::vector<std::string>{"1000002", "1000006", "1000011", "1000013"}));
    // The same search in the second folder: 1012 is 0x3F4. It is written out because Contacts
    // always asks for m_contacts.
    const std::string moved =
        "SELECT UID FROM E_CONTACTS_REPORT(930001, NULL, 'DBA', 'zurich', 1012, 0, 0, NULL, NULL, NULL, NULL, 2, 0, "
        "0, 0, 0, 0) ORDER BY 1";
    EXPECT_EQ(Column(moved), (std::vector<std::string>{"1000001", "1000020"}));
    // Back again, with a changed text on the way.
    m_db.Exec({"UPDATE FOLDERCONTENT SET UIDFOLDER = " + std::to_string(m_contacts) + " WHERE UID = 1000001",
               "UPDATE CONTACTS SET COMPANY = 'Zürich Optics' WHERE UID = 1000001"});
    EXPECT_EQ(apart(), 0);
    // The old folder must lose the contact again, or it would be found in both.
    EXPECT_EQ(Column(moved), (std::vector<std::string>{"1000020"}));
    EXPECT_EQ(Contacts({"zurich", 0x3F4}),
              (std::vector<std::string>{"1000001", "1000002", "1000006", "1000011", "1000013"}));
}

TEST_F(SearchTextsTest, TheTriggersKeepTheTextThroughChangesOfTheItemAndItsValues)
{
    // Gives the folded text if there is one, else the text as written, else a dash when neither is
    // kept.
    auto text = [&](int uid) {
        return dbtest::QueryText(m_db.Db(), "SELECT COALESCE(TX, CAST(RX AS VARCHAR(8000)), '-') FROM SEARCH_TEXTS "
                                            "WHERE UID = " + std::to_string(uid));
    };
    const std::string sep = "\x01";
    // Name, location and notes each end with \x01, even when empty, and \x02 closes the item's own
    // fields. Here the location and the notes are NULL, so three separators follow the name
    // directly.
    EXPECT_EQ(text(2000002), "zurich call" + sep + sep + sep + "\x02");
    m_db.Exec({"UPDATE EVENTS SET SZ_LOCATION = 'Bern' WHERE UID = 2000002"});
    EXPECT_EQ(text(2000002), "zurich call" + sep + "bern" + sep + sep + "\x02");
    m_db.Exec({"UPDATE EVENTS SET SZ_LOCATION = 'Genève' WHERE UID = 2000002"});
    // Marked letters are folded too where the search folds them.
    EXPECT_EQ(text(2000002), "zurich call" + sep + "geneve" + sep + sep + "\x02");
    m_db.Exec({"UPDATE EVENTS SET SZ_LOCATION = 'Łódź' WHERE UID = 2000002"});
    // The collation does not fold Ł to L, so the whole text is now kept as written: the name has
    // its capitals back although only the location changed.
    EXPECT_EQ(text(2000002), "ZURICH call" + sep + "Łódź" + sep + sep + "\x02");

    // Additional values follow the \x02, each with a \x01 after it.
    EXPECT_NE(text(1000002).find("\x02size fairview 44" + sep), std::string::npos) << text(1000002);
    // Neither BASE nor CONTACTS is touched here, so the text can only change through a trigger on
    // the values.
    m_db.Exec({"UPDATE CUSTOM_FIELD_VALUE SET FVALUE = 'Size 45' WHERE VID = 2"});
    EXPECT_NE(text(1000002).find("\x02size 45" + sep), std::string::npos) << text(1000002);
    m_db.Exec({"DELETE FROM CUSTOM_FIELD_VALUE WHERE VID = 2"});
    // With its only value gone, the text ends at the \x02 again.
    EXPECT_EQ(text(1000002).substr(text(1000002).size() - 1), "\x02");

    // Only the BASE rows are deleted by hand; the texts have to go with them.
    m_db.Exec({"DELETE FROM BASE WHERE UID IN (1000002, 2000002)"});
    EXPECT_EQ(m_db.QueryInt("SELECT COUNT(*) FROM SEARCH_TEXTS WHERE UID IN (1000002, 2000002)"), 0);
    EXPECT_EQ(m_db.QueryInt("SELECT COUNT(*) FROM SEARCH_TEXTS"),
              m_db.QueryInt("SELECT COUNT(*) FROM BASE WHERE OBJ IN (3, 4)"));
}

TEST_F(SearchTextsTest, ATextOfUpTo8000CharactersIsKeptAndALongerOneIsNot)
{
    auto text = [&](int uid) {
        return dbtest::QueryText(m_db.Db(), "SELECT COALESCE(TX, CAST(RX AS VARCHAR(8000)), '-') FROM SEARCH_TEXTS "
                                            "WHERE UID = " + std::to_string(uid));
    };
    struct Item {
        int uid;
        std::string table;
    };
    // An event, a contact without additional values and one with a value, whose text goes on after
    // the \x02.
    for (const Item& item : {Item{2000002, "EVENTS"}, Item{1000007, "CONTACTS"}, Item{1000002, "CONTACTS"}}) {
        const std::string setNotes = "UPDATE " + item.table + " SET NOTES_TB = ";
        const std::string where = " WHERE UID = " + std::to_string(item.uid);
        // With empty notes the length of the text is what everything else takes up. size() counts
        // bytes, which equals characters here because the folded texts of these three items are
        // plain ASCII.
        m_db.Exec({setNotes + "''" + where});
        const size_t rest = text(item.uid).size();
        // The notes that fill the text to its last character, one more, and two more (the room the two closing
        // characters take).
        for (const size_t extra : {0, 1, 2}) {
            // For event 2000002 the rest is 15: 11 for the name, three separators and the \x02. So
            // 7985 letters fill the text to 8000, and 7986 are already too many. A small n stays
            // the same when folded, so the notes can be found again unchanged.
            const std::string notes(8000 - rest + extra, 'n');
            m_db.Exec({setNotes + "'" + notes + "'" + where});
            const std::string written = text(item.uid);
            if (extra == 0) {
                EXPECT_EQ(written.size(), 8000u) << item.uid;
                EXPECT_NE(written.find(notes), std::string::npos) << item.uid;
            } else {
                // The text is dropped as a whole, not cut off at the limit.
                EXPECT_EQ(written, "-") << item.uid << " " << extra;
            }
        }
    }
}

TEST_F(SearchTextsTest, AChangeThatLeavesTheTextAsItIsWritesNoNewVersionOfIt)
{
    // The transaction that wrote a row's version: a write leaves its own number there.
    auto version = [&](int uid) {
        return m_db.QueryInt("SELECT RDB$RECORD_VERSION FROM SEARCH_TEXTS WHERE UID = " + std::to_string(uid));
    };
    auto text = [&](int uid) {
        return dbtest::QueryText(m_db.Db(), "SELECT COALESCE(TX, CAST(RX AS VARCHAR(8000)), '-') FROM SEARCH_TEXTS "
                                            "WHERE UID = " + std::to_string(uid));
    };
    // rewrites tells whether the update should change the kept text, and with it the version of
    // its row.
    struct Change {
        int uid;
        std::string update;
        bool rewrites;
    };
    // The changes run in this order on the same items, so each one starts from what those before
    // it left behind.
    const Change changes[] = {
        {2000001, "UPDATE EVENTS SET PRIORITY = 1, DT_END = DT_END + 1 WHERE UID = 2000001", false},
        {2000001, "UPDATE EVENTS SET SZ_LOCATION = 'Room 1', NOTES_TB = 'Bring the fair report' WHERE UID = 2000001",
         false},
        {2000001, "UPDATE EVENTS SET NOTES_TB = 'Bring the fair report and the map' WHERE UID = 2000001", true},
        {1000007, "UPDATE CONTACTS SET GENDER = 2, BIRTHDAY = TIMESTAMP '1980-05-01 00:00:00' WHERE UID = 1000007",
         false},
        {1000007, "UPDATE CONTACTS SET PHONE_MOBILE = '0791234567' WHERE UID = 1000007", false},
        {1000007, "UPDATE CONTACTS SET HOBBIES = 'Chess' WHERE UID = 1000007", true},
        {1000007, "UPDATE CONTACTS SET NOTES_TB = 'Call in the morning' WHERE UID = 1000007", true},
        // A field the text holds changes in case alone: its folded text stays as it was.
        {1000011, "UPDATE CONTACTS SET COMPANY = UPPER(COMPANY) WHERE UID = 1000011", false},
        {1000001, "UPDATE CUSTOM_FIELD_VALUE SET FVALUE = '+41 79 555 66 77' WHERE VID = 1", false},
        {1000001, "UPDATE CUSTOM_FIELD_VALUE SET FVALUE = '+41 79 555 66 78' WHERE VID = 1", true},
    };
    for (const Change& change : changes) {
        // Read anew for each change, since an earlier one may have rewritten the same row.
        const long long before = version(change.uid);
        const std::string textBefore = text(change.uid);
        m_db.Exec({change.update});
        // Checks both directions: a needless write fails where rewrites is false, and a missed one
        // where it is true.
        EXPECT_EQ(version(change.uid) != before, change.rewrites) << change.update;
        EXPECT_EQ(text(change.uid) != textBefore, change.rewrites) << change.update;
    }
    // The loop only shows that the texts changed; these two check that the new values have arrived
    // in them.
    EXPECT_NE(text(1000007).find("chess"), std::string::npos);
    EXPECT_NE(text(1000001).find("66 78"), std::string::npos);
}

} // namespace
