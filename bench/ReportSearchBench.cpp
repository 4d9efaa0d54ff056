// Searching the lists: a text search through the report readers (E_CONTACTS_REPORT and
// E_EVENTS_REPORT_GROUP, whose procedures test every row with the search conditions) over 20,000
// contacts and 20,000 events in one folder each, beside the same lists read without a search. The
// database is made from the schema source, as the database tests make theirs; every run ends with the
// rows the table receives and the rows per second the procedure looks at. Beside them, what keeping the search
// texts costs a write: new contacts and events, and changes of a field that no search looks at, each with the
// search texts' triggers active and inactive. The list of the usual columns is also read from a second database
// whose list procedure looks up each contact's folder, base row and categories, as it did before the list rows
// carried them: the reference of its figure; and through the list procedure as it is (a list read as another user
// comes through it), beside the user's own list, which reads the view of the visible list rows.
#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "dbtools/CSchemaSource.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CSearchItemsParams.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/IReportTable.h"
#include "procs/DbContactReports.h"
#include "procs/DbItemReports.h"
#include "support/db/ContactListByLookups.h"
#include "support/db/DbTestSupport.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 20000;

struct BenchDatabase {
    dbtest::SchemaSourceDatabase schema;
    CDbDataBase user;
    int contacts = 0;
    int events = 0;
};

// Rows of `count` contacts and events from number `first` on; every hundredth one carries the word the search
// looks for, in its company or the event's location.
std::string FillItems(int contacts, int events, int first = 0, int count = kItems)
{
    const std::string from = std::to_string(first);
    const std::string to = std::to_string(first + count);
    return "EXECUTE BLOCK AS DECLARE I INTEGER = " + from + "; DECLARE S TIMESTAMP; BEGIN "
           "WHILE (I < " + to + ") DO BEGIN "
           "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES ("
           "1000000 + :I, 4, 0, 0, 'DBA', 'bench-c-' || :I); "
           "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(contacts) + ", 1000000 + :I); "
           "INSERT INTO CONTACTS (UID, NAME_LAST, NAME_FIRST, COMPANY, JOB_TITLE, EMAIL_1, PHONE_WORK_1, "
           "ADDR_WORK_FULL, NOTES_TB) VALUES (1000000 + :I, 'Surname' || :I, 'Given' || :I, "
           "IIF(MOD(:I, 100) = 0, 'Zürich Instruments', 'Company ' || :I), 'Engineer', 'person' || :I || "
           "'@example.org', '+41 44 ' || :I, 'Street ' || :I || ASCII_CHAR(13) || 'Town', 'Met at the fair'); "
           "S = DATEADD(:I * 105 MINUTE TO TIMESTAMP '2026-01-01 08:00:00'); "
           "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES ("
           "2000000 + :I, 3, 0, 0, 'DBA', 'bench-e-' || :I); "
           "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(events) + ", 2000000 + :I); "
           "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, SZ_TZS, BIN_TZS, "
           "BIN_TZE, NOTES_TB) VALUES (2000000 + :I, 0, :S, DATEADD(1 HOUR TO :S), 'Event ' || :I, "
           "IIF(MOD(:I, 100) = 0, 'Zürich', 'Room ' || :I), 3, 'UTC', x'00', x'00', 'Notes of the event'); "
           "I = I + 1; END END";
}

// With QRVN_BENCH_KEEP_DB set to a path prefix, a copy of each database as it stands once filled ("<prefix>.fdb",
// "<prefix>-lookups.fdb"), for the engine's own statistics (fbstat) and plans (isql) of the figures' statements.
void KeepCopy(const std::string& path, const char* suffix)
{
    const char* prefix = std::getenv("QRVN_BENCH_KEEP_DB");
    if (prefix == nullptr || *prefix == '\0')
        return;
    std::error_code error;
    std::filesystem::copy_file(path, std::string(prefix) + suffix, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
        std::fprintf(stderr, "cannot keep a copy of %s: %s\n", path.c_str(), error.message().c_str());
}

QRVN_BENCH_AIM("BM_ContactListUsualColumns", "cpu_time < 200");
QRVN_BENCH_REFERENCE("BM_ContactListUsualColumns", "BM_ContactListUsualColumnsByLookups");

std::unique_ptr<BenchDatabase> MakeDatabase(const std::vector<std::string>& changes = {})
{
    auto made = std::make_unique<BenchDatabase>();
    made->schema.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('DBA')", "GRANT STANDARD TO DBA",
                       "EXECUTE PROCEDURE GENERATE_DATA(0)"});
    made->contacts = int(made->schema.QueryInt(
        "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
    made->events = int(made->schema.QueryInt(
        "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
    made->schema.Exec({FillItems(made->contacts, made->events)});
    if (!changes.empty())
        made->schema.Exec(changes);
    KeepCopy(made->schema.Path(), changes.empty() ? ".fdb" : "-lookups.fdb");
    if (made->schema.AttachAs(made->user, dbtest::kDba, u"STANDARD") != 0)
        std::fprintf(stderr, "cannot attach as DBA: %s\n", dbtest::EngineError(made->user).c_str());
    return made;
}

BenchDatabase& Database()
{
    static std::unique_ptr<BenchDatabase> database = MakeDatabase();
    return *database;
}

// The same items, the contact list procedure with its body from before the list rows (per contact lookups of
// folder, base row, own row and categories): the reference of the list's figure.
BenchDatabase& LookupsDatabase()
{
    static std::unique_ptr<BenchDatabase> database = [] {
        std::vector<std::string> changes(std::begin(dbtest::kContactListByLookupsGrants),
                                         std::end(dbtest::kContactListByLookupsGrants));
        const SchemaStatement* list = CSchemaSource::GetBuiltIn().FindProcedure("E_CONTACTS_LIST");
        if (list != nullptr)
            changes.push_back(CSchemaSource::MakeAlterText(*list, dbtest::kContactListByLookups));
        return MakeDatabase(changes);
    }();
    return *database;
}

// A list showing the given columns that counts the rows it is given.
class CountingTable : public IReportTable {
public:
    explicit CountingTable(std::vector<UINT> fields) : m_fields(std::move(fields)) {}
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override
    {
        for (UINT id : m_fields)
            ids.Add(id);
    }
    void GetSortingFieldIds(CUIntArray&) const override {}
    CString GetOwnerUserName() const override { return u"DBA"; }
    bool AddVisualItem(CBaseVisualItem* item) override
    {
        delete item;
        ++rows;
        return true;
    }
    int64_t rows = 0;

private:
    std::vector<UINT> m_fields;
};

template <class Read>
void RunReport(benchmark::State& state, CountingTable& table, Read read, BenchDatabase& database = Database(),
               bool asAdministrator = false)
{
    CDbDataBase& db = asAdministrator ? database.schema.Db() : database.user;
    for (auto _ : state) {
        CDbTransaction tr;
        tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait);
        try {
            read(&db, &tr);
        } catch (CDbStatus* status) {
            state.SkipWithError("the enumeration failed");
            delete status;
            break;
        }
        tr.Commit();
    }
    state.counters["rows"] = benchmark::Counter(double(table.rows) / double(state.iterations()));
    state.counters["items_per_second"] =
        benchmark::Counter(double(kItems) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The list view's request; a text searches every field and the notes (0x800), none lists everything.
CDbEnumItemsReportParams ListRequest(CountingTable& table, int section, const CSearchItemsParams& filter,
                                     const char16_t* text)
{
    CDbEnumItemsReportParams request;
    request.m_table = &table;
    request.m_privateMode = 2;
    request.m_section = section;
    request.m_filter = text != nullptr ? &filter : nullptr;
    return request;
}

CSearchItemsParams TextFilter(const char16_t* text)
{
    CSearchItemsParams filter;
    filter.m_fieldMask = 0x800;
    if (text != nullptr)
        filter.m_searchText = text;
    return filter;
}

// The columns a contact list shows by default.
const std::vector<UINT> kUsualContactColumns = {
    fieldid::kIcon,         fieldid::kLocked,      fieldid::kNotesIcon, fieldid::kAttachment, fieldid::kFileAs,
    fieldid::kFirstName,    fieldid::kLastName,    fieldid::kCompany,   fieldid::kPrimaryEmail, fieldid::kMobilePhone,
    fieldid::kWorkPhone,    fieldid::kHomePhone,   fieldid::kCategories, fieldid::kCreated,   fieldid::kModified};

void ContactList(benchmark::State& state, const char16_t* text, std::vector<UINT> columns = {fieldid::kFullName},
                 BenchDatabase& database = Database(), bool asAdministrator = false)
{
    CountingTable table(std::move(columns));
    const CSearchItemsParams filter = TextFilter(text);
    CDbEnumItemsReportParams request = ListRequest(table, 4, filter, text);
    CFolderInfoEx entry;
    entry.m_uid = database.contacts;
    entry.m_kind = folderkind::kFolder;
    entry.m_folderType = foldertype::kContacts;
    request.m_folders.Add(entry);
    request.m_currentIndex = 0;
    RunReport(
        state, table, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_CONTACTS_REPORT(db, tr, &request); },
        database, asAdministrator);
}

void EventList(benchmark::State& state, const char16_t* text)
{
    BenchDatabase& database = Database();
    CountingTable table({fieldid::kTitle});
    const CSearchItemsParams filter = TextFilter(text);
    CDbEnumItemsReportParams request = ListRequest(table, 3, filter, text);
    const CString group = CString(std::to_string(database.events).c_str()) + u",";
    RunReport(state, table, [&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_E_EVENTS_REPORT_GROUP(db, tr, &request, group);
    });
}

void BM_ContactListAll(benchmark::State& state) { ContactList(state, nullptr); }
void BM_ContactTextSearch(benchmark::State& state) { ContactList(state, u"zurich"); }
// The default columns; with the notes text beside them every field of a contact is read.
void BM_ContactListUsualColumns(benchmark::State& state) { ContactList(state, nullptr, kUsualContactColumns); }
// Read by the administrator for the user DBA: a list read as another user comes through the list procedure.
void BM_ContactListUsualColumnsByLookups(benchmark::State& state)
{
    ContactList(state, nullptr, kUsualContactColumns, LookupsDatabase(), true);
}
// The list procedure as it is, read so: what the view of the visible list rows saves the user's own list.
void BM_ContactListUsualColumnsByProcedure(benchmark::State& state)
{
    ContactList(state, nullptr, kUsualContactColumns, Database(), true);
}
void BM_ContactListWithNotesText(benchmark::State& state)
{
    std::vector<UINT> columns = kUsualContactColumns;
    columns.push_back(fieldid::kNotes);
    ContactList(state, nullptr, columns);
}
void BM_EventListAll(benchmark::State& state) { EventList(state, nullptr); }
void BM_EventTextSearch(benchmark::State& state) { EventList(state, u"zurich"); }

// One text looked for in the contacts and the events, as the search window's "All items" does: both reads in one
// iteration, each in its read transaction.
QRVN_BENCH_AIM("BM_TextSearchContactsAndEvents", "cpu_time < 100");
void BM_TextSearchContactsAndEvents(benchmark::State& state)
{
    BenchDatabase& database = Database();
    CountingTable contacts({fieldid::kFullName});
    CountingTable events({fieldid::kTitle});
    const CSearchItemsParams filter = TextFilter(u"zurich");
    CDbEnumItemsReportParams contactRequest = ListRequest(contacts, 4, filter, u"zurich");
    CFolderInfoEx entry;
    entry.m_uid = database.contacts;
    entry.m_kind = folderkind::kFolder;
    entry.m_folderType = foldertype::kContacts;
    contactRequest.m_folders.Add(entry);
    contactRequest.m_currentIndex = 0;
    CDbEnumItemsReportParams eventRequest = ListRequest(events, 3, filter, u"zurich");
    const CString group = CString(std::to_string(database.events).c_str()) + u",";
    for (auto _ : state) {
        for (const bool contactSide : {true, false}) {
            CDbTransaction tr;
            tr.Start(database.user.GetHandlePtr(), TransactionMode::ReadNoWait);
            try {
                if (contactSide)
                    DbExec_E_CONTACTS_REPORT(&database.user, &tr, &contactRequest);
                else
                    DbExec_E_EVENTS_REPORT_GROUP(&database.user, &tr, &eventRequest, group);
            } catch (CDbStatus* status) {
                state.SkipWithError("the search failed");
                delete status;
                return;
            }
            tr.Commit();
        }
    }
    state.counters["rows"] = benchmark::Counter(double(contacts.rows + events.rows) / double(state.iterations()));
}

// The triggers that keep the search texts of items and their additional values (those of the contacts keep their
// list rows too).
constexpr const char* kSearchTextTriggers[] = {"EVENTS_AI", "EVENTS_AU", "CONTACTS_AI", "CONTACTS_AU"};

void SetSearchTextTriggers(BenchDatabase& database, bool active)
{
    std::vector<std::string> statements;
    for (const char* name : kSearchTextTriggers)
        statements.push_back(std::string("ALTER TRIGGER ") + name + (active ? " ACTIVE" : " INACTIVE"));
    database.schema.Exec(statements);
}

// Runs a statement per iteration as the database's owner and takes it back; `perItem` items each time.
void RunWrite(benchmark::State& state, const std::string& sql, int perItem)
{
    BenchDatabase& database = Database();
    const bool active = state.range(0) != 0;
    SetSearchTextTriggers(database, active);
    CDbDataBase& db = database.schema.Db();
    for (auto _ : state) {
        CDbTransaction tr;
        tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait);
        if (db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()) != 0) {
            state.SkipWithError("the write failed");
            tr.Rollback();
            break;
        }
        tr.Rollback();
    }
    SetSearchTextTriggers(database, true);
    state.SetItemsProcessed(int64_t(perItem) * int64_t(state.iterations()));
}

// A thousand items a write: the milliseconds of an iteration are the microseconds of an item.
constexpr int kWrites = 1000;

// New contacts and events, each with its base and folder rows; an item is one contact or one event.
void BM_InsertItems(benchmark::State& state)
{
    BenchDatabase& database = Database();
    RunWrite(state, FillItems(database.contacts, database.events, kItems, kWrites / 2), kWrites);
}

// A field no search looks at changes (the priority, the gender): the search texts stay as they are.
void BM_UpdateUnsearchedField(benchmark::State& state)
{
    RunWrite(state,
             "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kWrites / 2) +
                 ") DO BEGIN UPDATE EVENTS SET PRIORITY = 2 WHERE UID = 2000000 + :I; "
                 "UPDATE CONTACTS SET GENDER = 1 WHERE UID = 1000000 + :I; I = I + 1; END END",
             kWrites);
}

BENCHMARK(BM_ContactListAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContactTextSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContactListUsualColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContactListUsualColumnsByLookups)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContactListUsualColumnsByProcedure)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContactListWithNotesText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EventListAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EventTextSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextSearchContactsAndEvents)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 1 with the search texts' triggers active, 0 without them.
BENCHMARK(BM_InsertItems)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUnsearchedField)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
