/*
 * Runs the Outlook import on message stores built in memory, and at the end on two real files, and
 * checks what reaches the database. Each test fills a store with folders and messages whose
 * properties are set by number. Most then call the fixture's Import, which runs the importer
 * inside one transaction and returns its code. Results are read back by SQL, as loaded events or
 * categories, or from the session's log. Two tests go round the fixture's Import: one passes no
 * parent folder, the other drives the import through its worker. Expected times are in UTC unless
 * a test sets another zone.
 */
#include "exchange/CImportDataFromPST.h"

#include "exchange/ImportSession.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "exchange/CThreadImportPST.h"
#include "items/CCategoryObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "richtext/RichTextConversion.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"
#include "support/pst/MemoryPstFile.h"
#include "support/pst/OutlookStoreBuilder.h"
#include "support/pst/RecurrenceBlobWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using psttest::MemoryAttachment;
using psttest::MemoryFolder;
using psttest::MemoryMessage;
using psttest::MemoryPstFile;

using psttest::Appointment;
using psttest::BorrowedFile;
using psttest::FileTimeOf;
using psttest::MinutesOf;
using psttest::OutlookStore;
using psttest::kWastebasketNode;

// An uncompressed RTF body ("MELA"), which the body reader takes as it is.
std::vector<uint8_t> StoredRtf(const std::string& rtf)
{
    // The header is 16 bytes, four 32-bit fields, followed by the text. The first field counts
    // what comes after itself, so it is the text's length plus the 12 bytes of the other three.
    // For "{\rtf1 rich}", 12 characters, the fields begin 24 and 12, and the body is 28 bytes
    // long.
    std::vector<uint8_t> body;
    auto put = [&](uint32_t v) {
        // Lowest byte first, whatever the byte order of the machine: 0x414C454D goes out as 4D 45
        // 4C 41, which reads "MELA".
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(v >> (8 * i)));
    };
    put(uint32_t(rtf.size() + 12));
    put(uint32_t(rtf.size()));
    put(0x414C454D);
    put(0);
    body.insert(body.end(), rtf.begin(), rtf.end());
    return body;
}

// Gives each test its own session with a database, a fixed zone and a path to import from. The
// in-memory store reaches the importer through its file opener, not through the path.
class OutlookDataImport : public ::testing::Test {
protected:
    OutlookDataImport() : m_zone("Etc/UTC")
    {
        // A file has to exist at this path even though its content is not read by the in-memory
        // tests: AFailingSourceRollsTheWholeRunBack gets code 2 for a path with no file, although
        // its opener would have served a store. The name matters too, since the top folder is
        // called "Mine" after it. The temporary stream is closed at the end of the statement, so
        // the text is on disk before any test starts.
        const std::string path = m_session.dir.Path() + "/Mine.pst";
        std::ofstream(path) << "stand-in";
        m_path = CString(path.c_str());
    }

    int TopParent() const
    {
        // Yields 0 when the tree has no such root. The importer refuses that value as a parent, as
        // WithoutARootForItsFoldersAFileIsRefusedWithACode shows.
        const CDbTreeFolderElem* root = m_session.tree.FindChildByRootType(folderroot::kAllFolders);
        return root ? root->m_uid : 0;
    }
    CImportInfoPST Source(const std::vector<uint32_t>& chosen)
    {
        // The path is the fixture's current m_path, so a test that changes it must do so before
        // this call. An empty choice gives a source with no folder ids, which is still a valid
        // run.
        CImportInfoPST source;
        source.m_path = m_path;
        for (uint32_t node : chosen)
            source.m_folderIds.Add(node);
        return source;
    }
    // Imports the store in one transaction, committed when the run succeeds; the run's code.
    HRESULT Import(const pst::IPstFile& file, const std::vector<uint32_t>& chosen, bool decompress = true,
                   std::function<std::unique_ptr<pst::IPstFile>(const CString&)> opener = {})
    {
        // Declared before the importer, which works inside it, so it also outlives the importer. A
        // failed run returns without reaching Commit, and the tests of failure then check that no
        // top folder stayed behind.
        CDbTransaction tr;
        EXPECT_EQ(tr.Start(m_session.manager.GetConnection().GetHandlePtr(), TransactionMode::WriteWait), 0);
        CImportDataFromPST import(m_session.manager, m_session.categories, tr, TopParent());
        import.SetRtfDecompression(decompress);
        // A given opener replaces the file argument altogether; the argument then has no effect on
        // the run. Otherwise every path opens the same store, held by reference, so the store must
        // live until the import is over.
        if (opener)
            import.SetFileOpener(opener);
        else
            import.SetFileOpener([&file](const CString&) { return std::make_unique<BorrowedFile>(file); });
        const CImportInfoPST source = Source(chosen);
        // Failures arrive as a pointer to a CDbStatus that the catcher owns. The code has to be
        // read before the object is deleted.
        try {
            import.ImportSource(source);
        } catch (CDbStatus* status) {
            const HRESULT code = status->GetCode();
            delete status;
            return code;
        }
        // Taken while the importer still exists. After a failed run the member keeps its earlier
        // value, because the function has already returned.
        m_firstEventUid = import.GetFirstEventUid();
        EXPECT_EQ(tr.Commit(), 0);
        m_session.Reload();
        return S_OK;
    }
    int EventUid(const char* name)
    {
        // The name is pasted into the SQL text as it stands, so a test's subjects must hold no
        // apostrophe. They must also differ within a test, or the query would match several
        // events.
        return int(m_session.Query(std::string("SELECT UID FROM EVENTS WHERE SZ_NAME = '") + name + "'"));
    }
    std::unique_ptr<CEventObj> Event(const char* name) { return m_session.LoadEvent(EventUid(name)); }

    // Declared before the session so that the zone is set before the session is built and goes
    // away after it. The order of these members is therefore part of the set-up.
    eventtest::ScopedZone m_zone;
    importtest::ImportSession m_session;
    CString m_path;
    int m_firstEventUid = 0;
};

// Runs the same choice twice. The second run finds "Mine" taken and must make "Mine (2)" instead
// of filling the first folder again.
TEST_F(OutlookDataImport, FoldersFollowTheChoiceUnderATopFolderNamedAfterTheStore)
{
    OutlookStore store;
    store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    MemoryFolder& mail = store.AddFolder(0x8122, u"Mail", u"IPF.Note");
    // The folder class has a further part after IPF.Contact and must still be taken as contacts.
    // Its parent Mail is left out of the choice on purpose.
    store.AddFolder(0x8142, u"Foo contacts", u"IPF.Contact.Foo", &mail);
    // Hangs below the first subfolder of the store's subtree, not beside the other folders. It is
    // chosen by its own id, yet it must not be imported.
    store.AddFolder(0x8162, u"Thrown away", u"IPF.Task", &store.Subtree().subfolders[0]);
    // Three groups are mixed here: folders to import, the wastebasket, and a folder that is thrown
    // away. Mail, 0x8122, is the one added folder missing from the list.
    const std::vector<uint32_t> chosen = {0x8102, 0x8142, kWastebasketNode, 0x8162};

    ASSERT_EQ(Import(store.file, chosen), S_OK) << m_session.Log();
    ASSERT_EQ(Import(store.file, chosen), S_OK) << m_session.Log();

    // The exact name finds the first run's folder and not "Mine (2)". The parent checks below
    // therefore look at the first run's folders alone, and each of those queries finds a single
    // row.
    const long long top = m_session.Query("SELECT T.UID FROM FOLDERS T WHERE T.SZ_NAME = 'Mine'");
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERS T JOIN FOLDERTREE P ON P.UID = T.UID WHERE "
                              "T.SZ_NAME = 'Mine' AND T.FTYPE = 1 AND P.PARENT = " + std::to_string(TopParent())), 1);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERS WHERE SZ_NAME = 'Mine (2)'"), 1);
    // A chosen folder under an unchosen one goes under the nearest chosen ancestor: the top folder.
    EXPECT_EQ(m_session.Query("SELECT F.FTYPE FROM FOLDERS F JOIN FOLDERTREE P ON P.UID = F.UID WHERE "
                              "F.SZ_NAME = 'Foo contacts' AND P.PARENT = " + std::to_string(top)), 1);
    EXPECT_EQ(m_session.Query("SELECT F.FTYPE FROM FOLDERS F JOIN FOLDERTREE P ON P.UID = F.UID WHERE "
                              "F.SZ_NAME = 'Calendar' AND P.PARENT = " + std::to_string(top)), 3);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERS WHERE SZ_NAME IN ('Thrown away', 'Mail')"), 0);
    // The wastebasket's id was in the choice, so a count of 0 shows that choosing it is not enough
    // to import it.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERS F JOIN FOLDERTREE P ON P.UID = F.UID WHERE "
                              "F.SZ_NAME = 'Deleted Items' AND P.PARENT = " + std::to_string(top)), 0);
}

// No folder is chosen in this run, so the categories must come from the list message itself and
// not from items that use them.
TEST_F(OutlookDataImport, TheCategoryListGivesCategoriesWithOutlooksColours)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    // The list goes among the folder's associated messages, apart from the ordinary ones in
    // messages. It is marked by its message class, and its XML is stored as the raw bytes of a
    // binary property.
    MemoryMessage list;
    list.nodeId = 0x200004;
    list.properties.SetUnicode(0x001A, u"IPM.Configuration.CategoryList");
    // The colours sit on both sides of the valid range: 0 and 24 are its ends, -1 stands for no
    // colour, and 25 is one past the end.
    const std::string xml = "<categories><category name=\"Zero\" color=\"0\"/><category name=\"Last\" color=\"24\"/>"
                            "<category name=\"None\" color=\"-1\"/><category name=\"Beyond\" color=\"25\"/></categories>";
    list.properties.Set(0x7C08, pst::kTypeBinary, std::vector<uint8_t>(xml.begin(), xml.end()));
    calendar.associated.push_back(list);

    ASSERT_EQ(Import(store.file, {}), S_OK) << m_session.Log();
    const struct {
        const char16_t* name;
        bool colour;
        // COLORREF keeps red in the lowest byte, so 0x887DF0 is red F0, green 7D, blue 88. The
        // text colour goes with the background: black on the light first colour, white on the dark
        // last one.
        COLORREF background;
        COLORREF text;
    } cases[] = {{u"Zero", true, 0x887DF0, 0x000000}, {u"Last", true, 0x5D2780, 0xFFFFFF},
                 {u"None", false, 0, 0},              {u"Beyond", false, 0, 0}};
    for (const auto& c : cases) {
        const CCategoryObj* category = m_session.categories.GetAt(m_session.categories.FindIndexByName(c.name));
        // All four names must exist, including "Beyond": a colour out of range costs the category
        // its colour, not its place in the list.
        ASSERT_NE(category, nullptr) << CStringA(c.name).GetString();
        EXPECT_EQ((category->m_flags & categoryflag::kColor) != 0, c.colour) << CStringA(c.name).GetString();
        // These four bits are expected on every imported category, with or without a colour.
        EXPECT_EQ(category->m_flags & 0xF000, 0xF000u);
        if (c.colour) {
            EXPECT_EQ(category->m_background, c.background) << CStringA(c.name).GetString();
            EXPECT_EQ(category->m_text, c.text) << CStringA(c.name).GetString();
        }
    }
    // Colour 25 is no colour of Outlook's: the list is logged as malformed.
    EXPECT_NE(m_session.Log().find("category name=\"Beyond\""), std::string::npos);
}

// Covers failures at two stages: four openers that throw before there is a file, and two stores
// that open but lack usable entry ids. Codes 2 and 13 have results of their own; the other four
// cases share 0x80040559.
TEST_F(OutlookDataImport, AFileThatCannotBeReadEndsTheRunWithItsCode)
{
    OutlookStore shortId;
    // Twenty bytes are present, so this case tests the length of the id and not its absence. The
    // next store, whose properties are emptied, tests the absence.
    shortId.file.storeProperties.Set(0x35E0, pst::kTypeBinary, std::vector<uint8_t>(20, 0));
    OutlookStore noSubtree;
    noSubtree.file.storeProperties = pst::CStoredPropertyBag();
    const struct {
        const char* name;
        // The openers that only throw spell out their return type. Without it the lambda would
        // return void and could not be stored in this function type.
        std::function<std::unique_ptr<pst::IPstFile>(const CString&)> opener;
        HRESULT code;
    } cases[] = {
        {"missing", [](const CString&) -> std::unique_ptr<pst::IPstFile> { throw pst::CPstOpenFileError("gone", 2); }, 2},
        {"access denied",
         [](const CString&) -> std::unique_ptr<pst::IPstFile> { throw pst::CPstOpenFileError("denied", 13); },
         HRESULT(0x80070005)},
        {"other open error",
         [](const CString&) -> std::unique_ptr<pst::IPstFile> { throw pst::CPstOpenFileError("busy", 16); },
         HRESULT(0x80040559)},
        {"not a data file",
         [](const CString&) -> std::unique_ptr<pst::IPstFile> { throw pst::CPstError("no signature", "format"); },
         HRESULT(0x80040559)},
        {"entry id too short", [&](const CString&) { return std::make_unique<BorrowedFile>(shortId.file); },
         HRESULT(0x80040559)},
        {"store without entry ids", [&](const CString&) { return std::make_unique<BorrowedFile>(noSubtree.file); },
         HRESULT(0x80040559)},
    };
    // The store passed first is ignored, because each case brings its own opener. EXPECT lets the
    // remaining cases run after one has failed.
    for (const auto& c : cases)
        EXPECT_EQ(Import(shortId.file, {}, true, c.opener), c.code) << c.name;
    // One check serves all six cases: none of them may leave a top folder in the database.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERS WHERE SZ_NAME = 'Mine'"), 0);
}

TEST_F(OutlookDataImport, WithoutARootForItsFoldersAFileIsRefusedWithACode)
{
    OutlookStore store;
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(m_session.manager.GetConnection().GetHandlePtr(), TransactionMode::WriteWait), 0);
    // Built by hand because the fixture's Import passes TopParent(), while this case needs the
    // parent 0. The transaction is not committed here.
    CImportDataFromPST import(m_session.manager, m_session.categories, tr, 0);
    import.SetFileOpener([&](const CString&) { return std::make_unique<BorrowedFile>(store.file); });
    // Starting from S_OK makes the final check fail if the import throws nothing.
    HRESULT code = S_OK;
    try {
        import.ImportSource(Source({}));
    } catch (CDbStatus* status) {
        code = status->GetCode();
        delete status;
    }
    EXPECT_EQ(code, HRESULT(0x80040552));
}

TEST_F(OutlookDataImport, AFailingSourceRollsTheWholeRunBack)
{
    // Both delays are global settings, put to zero so that the worker's waits do not slow the
    // test. They outlast this test unless they are set back at its end.
    CThreadBase::SetDefaultStartDelay(0);
    SetWorkerCompletionPause(0);
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    calendar.messages.push_back(Appointment(store, 0x200024, u"Kept?", COleDateTime(2024, 3, 4, 10, 0, 0),
                                            COleDateTime(2024, 3, 4, 11, 0, 0)));
    CArray<CImportInfoPST> sources;
    // The good source comes first, so there is an imported event to roll back by the time the
    // second source fails.
    sources.Add(Source({0x8102}));
    CImportInfoPST missing = Source({});
    // Nothing exists at this path. The opener below would return a store for it all the same, so
    // the expected code 2 has to come from looking for the file itself.
    missing.m_path = m_path + u".gone";
    sources.Add(missing);
    OutlookImportRunParams params;
    // The parameters hold pointers to the manager, the categories and the array, so all three must
    // outlive the runs. It also means that a later change to sources is seen without filling
    // params again.
    params.dbManager = &m_session.manager;
    params.categories = &m_session.categories;
    params.sources = &sources;
    const int top = TopParent();
    // Called by the run to make its importer with the run's own transaction. The store is reached
    // by reference through both lambdas, which works because it is a local of the test and
    // outlives both runs.
    params.makeImporter = [&](CDbManager& manager, CCategoryMan& categories, CDbTransaction& tr) {
        auto import = std::make_unique<CImportDataFromPST>(manager, categories, tr, top);
        import->SetFileOpener([&](const CString&) { return std::make_unique<BorrowedFile>(store.file); });
        return import;
    };
    // Code 2 comes from the second source, and the two counts of 0 show that the first source's
    // event and folder went with it.
    EXPECT_EQ(DoImportPST(params, nullptr), 2);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM EVENTS"), 0);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERS WHERE SZ_NAME = 'Mine'"), 0);

    // Leaves the good source alone. Its success shows that the missing file was the cause of the
    // failure, and that a new run can follow one that was rolled back.
    sources.RemoveAt(1);
    EXPECT_EQ(DoImportPST(params, nullptr), 0) << m_session.Log();
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Kept?'"), 1);
    // Reached even after a failed check, since this test uses EXPECT throughout. An ASSERT above
    // this line could return early and leave the zero delays to later tests.
    CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
    SetWorkerCompletionPause(2000);
}

// Show-time-as is the stored busy value plus one for 0 to 3; 4 also gives 4, and an absent value
// gives 3. Priority runs the other way: importance 0, 1, 2 become 4, 3, 2. Both an unknown
// importance, 7, and an absent one give the middle value 3.
TEST_F(OutlookDataImport, AppointmentValuesMapToTheEventsOwn)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    const struct {
        const char* name;
        int busy;       // -1 absent
        int importance; // -1 absent
        int showTimeAs;
        int priority;
    } cases[] = {{"b0", 0, 0, 1, 4}, {"b1", 1, 1, 2, 3}, {"b2", 2, 2, 2 + 1, 2}, {"b3", 3, 7, 4, 3},
                 {"b4", 4, -1, 4, 3}, {"none", -1, -1, 3, 3}};
    uint32_t node = 0x200024;
    for (const auto& c : cases) {
        // The node is raised before use, so "b0" gets 0x200044. A step of 0x20 leaves the low five
        // bits alone, which in a PST node id hold its type.
        MemoryMessage message = Appointment(store, node += 0x20, CString(c.name).GetString(),
                                            COleDateTime(2024, 3, 4, 10, 0, 0), COleDateTime(2024, 3, 4, 11, 0, 0));
        // For -1 the property is left out altogether, which tests the default and not a stored -1.
        if (c.busy >= 0)
            message.properties.SetLong(store.Named(0x8205), c.busy);
        if (c.importance >= 0)
            message.properties.SetLong(0x0017, c.importance);
        calendar.messages.push_back(message);
    }
    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    for (const auto& c : cases) {
        const auto event = Event(c.name);
        ASSERT_TRUE(event) << c.name;
        EXPECT_EQ(event->GetShowTimeAs(), c.showTimeAs) << c.name;
        EXPECT_EQ(event->GetPriority(), c.priority) << c.name;
    }
    // The uid reported by the importer belongs to the first message of the folder, as the messages
    // are imported in their order.
    EXPECT_EQ(m_firstEventUid, EventUid("b0"));
}

TEST_F(OutlookDataImport, TimesDecideAllDayAndAMessageWithoutStartIsSkipped)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    // Both ends fall on midnight in the test's zone, so this becomes an all-day event. Its end
    // stays at midnight of 8 May, the moment after its last day, 7 May.
    calendar.messages.push_back(Appointment(store, 0x200044, u"Two days", COleDateTime(2024, 5, 6, 0, 0, 0),
                                            COleDateTime(2024, 5, 8, 0, 0, 0)));
    calendar.messages.push_back(Appointment(store, 0x200064, u"Timed", COleDateTime(2024, 5, 6, 9, 0, 0),
                                            COleDateTime(2024, 5, 6, 9, 30, 0)));
    // Put together by hand because the Appointment helper takes a start time. The message has a
    // subject and one number but no start to build an event from.
    MemoryMessage noStart;
    noStart.nodeId = 0x200084;
    noStart.properties.SetUnicode(0x0037, u"No start");
    noStart.properties.SetLong(store.Named(0x8213), 30);
    calendar.messages.push_back(noStart);

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    const auto twoDays = Event("Two days");
    ASSERT_TRUE(twoDays);
    EXPECT_TRUE(twoDays->IsAllDay());
    EXPECT_EQ(twoDays->GetStart(), COleDateTime(2024, 5, 6, 0, 0, 0));
    EXPECT_EQ(twoDays->GetEndTime(), COleDateTime(2024, 5, 8, 0, 0, 0));
    const auto timed = Event("Timed");
    ASSERT_TRUE(timed);
    EXPECT_FALSE(timed->IsAllDay());
    EXPECT_EQ(timed->GetStart(), COleDateTime(2024, 5, 6, 9, 0, 0));
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'No start'"), 0);
    // A skipped message does not fail the run; it leaves its node id and subject in the log. The
    // id is written in decimal, so 0x200084 is looked for as 2097284.
    EXPECT_NE(m_session.Log().find(std::to_string(0x200084) + " No start"), std::string::npos) << m_session.Log();
}

// The order of preference is the RTF body, then the plain one, then empty notes. The message "Rtf"
// carries both bodies so that the choice shows.
TEST_F(OutlookDataImport, BodiesComeAsRtfFromTheCompressedOrThePlainBody)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    const COleDateTime start(2024, 3, 4, 10, 0, 0), end(2024, 3, 4, 11, 0, 0);
    MemoryMessage rtf = Appointment(store, 0x200024, u"Rtf", start, end);
    // The accented letter is one raw byte, 0xE9. It must come back as the RTF escape \'e9, so the
    // stored notes are plain ASCII.
    rtf.properties.Set(0x1009, pst::kTypeBinary, StoredRtf("{\\rtf1 caf\xE9}"));
    rtf.properties.SetUnicode(0x1000, u"plain text too");
    MemoryMessage plain = Appointment(store, 0x200044, u"Plain", start, end);
    plain.properties.SetUnicode(0x1000, u"just text");
    MemoryMessage damaged = Appointment(store, 0x200064, u"Damaged", start, end);
    // Three bytes are shorter than the 16-byte header, so this body cannot be read. The message
    // must fall back to its plain text and still be imported.
    damaged.properties.Set(0x1009, pst::kTypeBinary, {1, 2, 3});
    damaged.properties.SetUnicode(0x1000, u"kept text");
    calendar.messages = {rtf, plain, damaged, Appointment(store, 0x200084, u"None", start, end)};

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    EXPECT_EQ(std::string(Event("Rtf")->GetNotesRtf().GetString()), "{\\rtf1 caf\\'e9}");
    CStringA expected;
    // The expected text comes from the same conversion function, so this checks which body was
    // taken and that it was converted, not the exact RTF that the function writes.
    ASSERT_TRUE(PlainTextToRtf(CStringW(u"just text"), expected));
    EXPECT_EQ(std::string(Event("Plain")->GetNotesRtf().GetString()), std::string(expected.GetString()));
    ASSERT_TRUE(PlainTextToRtf(CStringW(u"kept text"), expected));
    EXPECT_EQ(std::string(Event("Damaged")->GetNotesRtf().GetString()), std::string(expected.GetString()));
    EXPECT_TRUE(Event("None")->GetNotesRtf().IsEmpty());
}

TEST_F(OutlookDataImport, WithoutDecompressionThePlainBodyServes)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    MemoryMessage rtf = Appointment(store, 0x200024, u"Rtf", COleDateTime(2024, 3, 4, 10, 0, 0),
                                    COleDateTime(2024, 3, 4, 11, 0, 0));
    // This body is well formed, unlike the damaged one in the test before. It is passed over
    // because decompression is switched off by the false given to Import.
    rtf.properties.Set(0x1009, pst::kTypeBinary, StoredRtf("{\\rtf1 rich}"));
    rtf.properties.SetUnicode(0x1000, u"plain");
    calendar.messages.push_back(rtf);
    ASSERT_EQ(Import(store.file, {0x8102}, false), S_OK) << m_session.Log();
    CStringA expected;
    ASSERT_TRUE(PlainTextToRtf(CStringW(u"plain"), expected));
    EXPECT_EQ(std::string(Event("Rtf")->GetNotesRtf().GetString()), std::string(expected.GetString()));
}

TEST_F(OutlookDataImport, KeywordsBecomeCategoriesMadeOnce)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    // The property id for keywords is asked of the store once and used for both messages.
    const uint16_t keywords = store.Keywords();
    for (uint32_t node : {0x200024u, 0x200044u}) {
        MemoryMessage message = Appointment(store, node, node == 0x200024 ? u"First" : u"Second",
                                            COleDateTime(2024, 3, 4, 10, 0, 0), COleDateTime(2024, 3, 4, 11, 0, 0));
        message.properties.SetMultiUnicode(keywords, {u"Work", u"Travel"});
        calendar.messages.push_back(message);
    }
    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    // Two messages with two keywords each name a category four times, yet only two rows may exist:
    // the second message must find the categories made for the first.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY IN ('Work', 'Travel')"), 2);
    const auto second = Event("Second");
    ASSERT_EQ(second->GetCategories().GetSize(), 2);
    const CCategoryObj* work = m_session.categories.GetAt(m_session.categories.FindIndexByName(u"Work"));
    ASSERT_NE(work, nullptr);
    // The first keyword in the message's list, "Work", becomes the primary category.
    EXPECT_EQ(second->GetPrimaryCategoryUid(), work->m_uid);
}

// A weekly appointment on Monday and Wednesday at 10:00 UTC from Monday 1 January 2024, an hour long,
// with the old zone record of UTC.
MemoryMessage WeeklyAppointment(OutlookStore& store, uint32_t node, const char16_t* subject,
                                const std::vector<uint8_t>& blob)
{
    // These times describe the first occurrence. They must agree with the 600 and 660 minutes in
    // the blob and with the start date in Weekly().
    MemoryMessage message = Appointment(store, node, subject, COleDateTime(2024, 1, 1, 10, 0, 0),
                                        COleDateTime(2024, 1, 1, 11, 0, 0));
    message.properties.SetLong(store.Named(0x8223), 1);
    message.properties.SetLong(store.Named(0x0005), 1);
    message.properties.Set(store.Named(0x8233), pst::kTypeBinary, std::vector<uint8_t>(48, 0));
    message.properties.Set(store.Named(0x8216), pst::kTypeBinary, blob);
    return message;
}

std::vector<uint8_t> AppointmentBlob(const psttest::Pattern& pattern)
{
    psttest::BlobWriter w;
    psttest::WritePattern(w, pattern);
    // 600 and 660 are minutes after midnight, 10:00 and 11:00. The 16-bit zero after them is the
    // number of exceptions, so the two reserved blocks follow at once. The test of a moved
    // occurrence writes 1 there and puts the exception's data in between.
    w.U32(0x3006).U32(0x3008).U32(600).U32(660).U16(0).U32(0).U32(0);
    return w.bytes;
}

psttest::Pattern Weekly()
{
    // The base pattern that the tests copy and alter. Fields not set here keep the defaults of
    // psttest::Pattern, among them the kind of end.
    psttest::Pattern p;
    p.type = 1;
    p.period = 1;
    p.specific = 0x02 | 0x08; // Monday, Wednesday
    p.firstDow = 1;
    p.startDate = MinutesOf(COleDateTime(2024, 1, 1, 0, 0, 0));
    return p;
}

// Each case changes Weekly() in a few fields and compares the stored flags, interval, count and
// end. The expected flags are whole values, so an extra bit fails as well as a missing one.
TEST_F(OutlookDataImport, RecurrencePatternsBecomeTheEventsPattern)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    psttest::Pattern everyOther = Weekly();
    everyOther.type = 0;
    // The period of this type is in minutes: 2880 is two days of 1440, hence the expected interval
    // of 2. In the weekly patterns the period 1 is a number of weeks.
    everyOther.period = 2880;
    psttest::Pattern counted = Weekly();
    counted.endType = 0x2022;
    counted.count = 10;
    // One day later than the tenth occurrence, on purpose. The expected end of 31 January shows
    // that the end is worked out from the count and not copied from this date.
    counted.endDate = MinutesOf(COleDateTime(2024, 2, 1, 0, 0, 0));
    psttest::Pattern noEnd = Weekly();
    noEnd.endType = 0x2021;   // an end date, but the value that means none
    psttest::Pattern lastWeekday = Weekly();
    lastWeekday.type = 3;
    // With Monday as 0x02 and Wednesday as 0x08, 0x3E is Monday to Friday. Together with nth 5 it
    // means the last weekday of a month, a pattern the importer does not store.
    lastWeekday.specific = 0x3E;
    lastWeekday.nth = 5;
    const struct {
        const char16_t* name;
        psttest::Pattern pattern;
        bool stored;
        DWORD flags;
        int interval;
        int count;
        bool hasEnd;
    } cases[] = {
        {u"Every other day", everyOther, true, 0x1100, 2, 0, false},
        {u"Monday and Wednesday", Weekly(), true, 0x1214, 1, 0, false},
        {u"Ten times", counted, true, 0x1214 | 0x3000000, 1, 10, true},
        {u"No end", noEnd, true, 0x1214, 1, 0, false},
        {u"Last weekday", lastWeekday, false, 0, 0, 0, false},
    };
    // Raised before each use, so the first message gets 0x200024.
    uint32_t node = 0x200004;
    for (const auto& c : cases)
        calendar.messages.push_back(WeeklyAppointment(store, node += 0x20, c.name, AppointmentBlob(c.pattern)));

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    for (const auto& c : cases) {
        const std::string name = CStringA(c.name).GetString();
        const long long stored = m_session.Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = '" + name + "'");
        EXPECT_EQ(stored, c.stored ? 1 : 0) << name;
        // A pattern that is not stored has no event to load, so its zeros in the table are not
        // compared. The same exit covers an event that is missing or doubled, which the check
        // above has already reported.
        if (!c.stored || stored != 1)
            continue;
        const long long uid = m_session.Query("SELECT UID FROM EVENTS WHERE SZ_NAME = '" + name + "'");
        const auto event = m_session.LoadEvent(int(uid));
        ASSERT_TRUE(event) << name;
        EXPECT_EQ(event->GetRecurrenceFlags(), c.flags) << name;
        EXPECT_EQ(event->GetInterval(), c.interval) << name;
        // The pattern counts days from Sunday as 0 and the event from Sunday as 1, so Monday goes
        // from 1 to 2.
        EXPECT_EQ(event->GetFirstDayOfWeek(), 2) << name;
        EXPECT_EQ(event->GetOccurrenceCount(), c.count) << name;
        EXPECT_EQ(event->HasEnd(), c.hasEnd) << name;
        EXPECT_EQ(event->GetStart(), COleDateTime(2024, 1, 1, 10, 0, 0)) << name;
    }
    // The tenth Monday or Wednesday from 1 January is Wednesday 31 January; the series ends at 23:59.
    EXPECT_EQ(Event("Ten times")->GetEndDate(), COleDateTime(2024, 1, 31, 23, 59, 0));
}

// The weekly series whose occurrence of Wednesday 3 January moved to 14:00 with a new subject, and
// which carries three attachments of which the moved occurrence's message keeps two.
TEST_F(OutlookDataImport, AMovedOccurrenceIsOneExceptionWithItsOwnAttachments)
{
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    psttest::Pattern p = Weekly();
    const uint32_t original = MinutesOf(COleDateTime(2024, 1, 3, 10, 0, 0));
    // The same day stands in both lists, since a moved occurrence is taken out of the pattern and
    // then listed as modified. The importer must make one changed exception of it, not a deletion
    // as well. Both lists hold midnight of the day, while the exception's own record uses the
    // occurrence's start, 10:00.
    p.deleted = {MinutesOf(COleDateTime(2024, 1, 3, 0, 0, 0))};
    p.modified = {MinutesOf(COleDateTime(2024, 1, 3, 0, 0, 0))};
    psttest::BlobWriter w;
    psttest::WritePattern(w, p);
    // The 1 is the number of exceptions. The fields after it have no names or tags, so each write
    // must keep its place and width or everything behind it would be misread.
    w.U32(0x3006).U32(0x3008).U32(600).U32(660).U16(1);
    w.U32(MinutesOf(COleDateTime(2024, 1, 3, 14, 0, 0))).U32(MinutesOf(COleDateTime(2024, 1, 3, 15, 0, 0)));
    // The subject is written twice, here in narrow characters and in the extended part in wide
    // ones. The two texts differ so that the check on the name shows the wide one is taken.
    w.U32(original).U16(0x0001).Text("Moved");
    w.U32(0);                                            // ReservedBlock1
    w.U32(0).U32(MinutesOf(COleDateTime(2024, 1, 3, 14, 0, 0))).U32(MinutesOf(COleDateTime(2024, 1, 3, 15, 0, 0)));
    w.U32(original).Wide(u"Verschoben").U32(0);         // the extended exception
    w.U32(0);                                            // ReservedBlock2
    MemoryMessage series = WeeklyAppointment(store, 0x200024, u"Series", w.bytes);
    // Builds an attachment that holds its bytes itself. The two numbers set first are what the
    // inline picture and the exception's message change below.
    auto byValue = [](const char16_t* name, const std::string& bytes) {
        MemoryAttachment attachment;
        attachment.properties.SetLong(0x3705, 1);
        attachment.properties.SetLong(0x3714, 0);
        attachment.properties.SetUnicode(0x3707, name);
        attachment.properties.Set(0x3701, pst::kTypeBinary, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return attachment;
    };
    series.attachments = {byValue(u"a.txt", "aaa"), byValue(u"b.txt", "bbbb"), byValue(u"c.txt", "cc")};
    MemoryAttachment inline_picture = byValue(u"inline.png", "png");
    // Apart from its name and bytes, this is the one thing that sets the picture apart from the
    // other three files. It is not stored as an attachment, so the series ends up with three and
    // not four.
    inline_picture.properties.SetLong(0x3714, 4);
    series.attachments.push_back(inline_picture);
    auto embedded = std::make_shared<MemoryMessage>();
    embedded->nodeId = 0x200124;
    // Names the occurrence by its original start, 10:00 on 3 January, the same moment as in the
    // blob. That ties this message's importance and attachments to the right exception.
    embedded->properties.SetTime(store.Named(0x8228), FileTimeOf(COleDateTime(2024, 1, 3, 10, 0, 0)));
    embedded->properties.SetLong(0x0017, 2);
    // The second file, b.txt, is left out, as if it had been removed from this occurrence alone.
    embedded->attachments = {byValue(u"a.txt", "aaa"), byValue(u"c.txt", "cc")};
    // The exception's message travels as an attachment of the series. It must be read as part of
    // the exception and not counted among the series' files.
    MemoryAttachment exceptionMessage;
    exceptionMessage.properties.SetLong(0x3705, 5);
    exceptionMessage.properties.SetBool(0x7FFE, true);
    exceptionMessage.properties.SetLong(0x7FFD, 2);
    exceptionMessage.embedded = embedded;
    series.attachments.push_back(exceptionMessage);
    calendar.messages.push_back(series);

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    const auto event = Event("Series");
    ASSERT_TRUE(event);
    ASSERT_EQ(event->GetExceptionCount(), 1);
    const CEventInstance* moved = event->GetExceptionAt(0);
    // The exception is known by the original start with its time, not by midnight of the day and
    // not by the new start at 14:00.
    EXPECT_EQ(moved->GetInstanceDate(), COleDateTime(2024, 1, 3, 10, 0, 0));
    EXPECT_FALSE(moved->IsDeleted());
    EXPECT_EQ(moved->GetStart(), COleDateTime(2024, 1, 3, 14, 0, 0));
    EXPECT_EQ(moved->GetName(), CString(u"Verschoben"));
    // Comes from the embedded message, whose importance 2 maps to priority 2. The series sets no
    // importance of its own.
    EXPECT_EQ(moved->GetPriority(), 2);
    const std::string uid = std::to_string(EventUid("Series"));
    // Without an instance date a row belongs to the whole series: a.txt, b.txt and c.txt.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM ATTACHMENTCONTENT WHERE DT_INSTANCE IS NULL AND UID = " + uid), 3);
    // The occurrence does not inherit file by file. All three series files are marked deleted for
    // it, and its own two, a.txt and c.txt, are added as new rows, which makes eight rows in all.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM ATTACHMENTCONTENT WHERE DT_INSTANCE IS NOT NULL AND "
                              "FLAG_DELETED = 1 AND UID = " + uid), 3);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM ATTACHMENTCONTENT WHERE DT_INSTANCE IS NOT NULL AND "
                              "(FLAG_DELETED IS NULL OR FLAG_DELETED = 0) AND UID = " + uid), 2);
}

// The computer's zone list with the platform's zones, for one test.
class ScopedPlatformZones {
public:
    ScopedPlatformZones()
    {
        // Loaded in full before it is put into the options, so no reader of the options meets a
        // half-filled list.
        auto list = std::make_shared<CTimeZoneInfoStorage>();
        list->Load();
        // The callback gives the list away by moving it, so it can serve a single call.
        m_options.Change([&](CCoreOptions& options) { options.timeZones = std::move(list); });
    }

private:
    ScopedCoreOptions m_options;
};

std::vector<uint8_t> ZoneDefinition(uint8_t majorVersion)
{
    psttest::BlobWriter w;
    // The assignment replaces whatever the writer held, so it has to come before the other writes.
    // The first byte is the only one that differs between the two definitions used in the test.
    w.bytes = {majorVersion, 0x01};
    w.U16(0).U16(0x0002).Wide(u"Nowhere Standard Time").U16(1);
    w.bytes.push_back(0x02);
    w.bytes.push_back(0x01);
    w.U16(0x003E).U16(0x0002).U16(2024).Zeros(14).U32(0).U32(0).U32(0).Zeros(32);
    return w.bytes;
}

TEST_F(OutlookDataImport, ZonesFallBackToTheComputersAndDamagedDefinitionsSkip)
{
    // Must be in place before the import runs, because the zones are looked up in the core
    // options.
    ScopedPlatformZones zones;
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    // All day on Sunday 10 March in India: 18:30 UTC the evening before.
    MemoryMessage india = Appointment(store, 0x200024, u"India", COleDateTime(2024, 3, 9, 18, 30, 0),
                                      COleDateTime(2024, 3, 10, 18, 30, 0));
    india.properties.SetLong(store.Named(0x8215), 1);
    // The place in the text matches no zone, so the offset is what is left to go by. 18:30 UTC
    // plus 5:30 is midnight on 10 March; in the fixture's own UTC the start would read 18:30 on 9
    // March.
    india.properties.SetUnicode(store.Named(0x8234), u"(GMT+05:30) Somewhere not listed");
    MemoryMessage damaged = Appointment(store, 0x200044, u"Damaged zone", COleDateTime(2024, 3, 9, 10, 0, 0),
                                        COleDateTime(2024, 3, 9, 11, 0, 0));
    // Differs from the sound message's definition in its version byte alone, 1 instead of 2. That
    // is enough to skip the message, while the run still succeeds.
    damaged.properties.Set(store.Named(0x825E), pst::kTypeBinary, ZoneDefinition(1));
    MemoryMessage sound = Appointment(store, 0x200064, u"Sound zone", COleDateTime(2024, 3, 9, 10, 0, 0),
                                      COleDateTime(2024, 3, 9, 11, 0, 0));
    sound.properties.Set(store.Named(0x825E), pst::kTypeBinary, ZoneDefinition(2));
    calendar.messages = {india, damaged, sound};

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    const auto event = Event("India");
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->IsAllDay());
    EXPECT_EQ(event->GetStart(), COleDateTime(2024, 3, 10, 0, 0, 0));
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Damaged zone'"), 0);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Sound zone'"), 1);
}

// A timed appointment whose zone is known only by its text: its UTC times are taken into the
// computer's time once, not first into the zone and then once more as though that were UTC.
TEST_F(OutlookDataImport, AZoneFoundByItsTextConvertsTheTimesOnce)
{
    // Takes the place of the fixture's UTC for this test. The computer's zone must differ from UTC
    // here, or a conversion done twice would give the same result as one done once.
    eventtest::ScopedZone berlin("Europe/Berlin");
    ScopedPlatformZones zones;
    // Points into the list held by the core options, so it is good for as long as the zones above
    // stay in place.
    const CTimeZoneInfoItem* tokyo = GetCoreOptions()->timeZones->FindByName(u"Tokyo Standard Time");
    ASSERT_NE(tokyo, nullptr);
    OutlookStore store;
    MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    MemoryMessage meeting = Appointment(store, 0x200024, u"Tokyo call", COleDateTime(2024, 3, 9, 10, 0, 0),
                                        COleDateTime(2024, 3, 9, 11, 0, 0));
    // The exact display name from the list is the only trace of the zone in this message; no zone
    // record is set here.
    meeting.properties.SetUnicode(store.Named(0x8234), tokyo->m_strDisplayName.GetString());
    calendar.messages.push_back(meeting);

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    const auto event = Event("Tokyo call");
    ASSERT_TRUE(event);
    // Summer time has not begun on 9 March, so Berlin is one hour ahead. Converting twice would
    // first give 19:00 in Tokyo and then 20:00.
    EXPECT_EQ(event->GetStart(), COleDateTime(2024, 3, 9, 11, 0, 0));   // 10:00 UTC is 11:00 in Berlin
    // The event still remembers Tokyo as its zone, although its start is given in the computer's
    // time.
    EXPECT_EQ(event->GetStartZone().Bias, tokyo->m_tzi.Bias);
}

TEST_F(OutlookDataImport, TaskDatesStatusAndPercent)
{
    OutlookStore store;
    MemoryFolder& tasks = store.AddFolder(0x8102, u"Tasks", u"IPF.Task");
    auto task = [&](uint32_t node, const char16_t* name) {
        MemoryMessage message;
        message.nodeId = node;
        message.properties.SetUnicode(0x0037, name);
        return message;
    };
    MemoryMessage noDue = task(0x200024, u"No due");
    // This value is not taken as a moment in time: it marks a task without a due date, and the
    // column must stay NULL.
    noDue.properties.SetTime(store.Named(0x8105), 0x5AE980E0);
    MemoryMessage due = task(0x200044, u"Due");
    due.properties.SetTime(store.Named(0x8105), FileTimeOf(COleDateTime(2024, 6, 1, 0, 0, 0)));
    MemoryMessage odd = task(0x200064, u"Odd status");
    // A status outside the known range. The task is imported with status 0 and the odd value is
    // logged as 0x00000007.
    odd.properties.SetLong(store.Named(0x8101), 7);
    MemoryMessage quarter = task(0x200084, u"Quarter");
    quarter.properties.SetLong(store.Named(0x8101), 1);
    double fraction = 0.25;
    std::vector<uint8_t> bytes(8);
    // The property takes raw bytes, so the double is copied in the machine's own order. The
    // fraction 0.25 must be stored as 25 per cent.
    std::memcpy(bytes.data(), &fraction, 8);
    quarter.properties.Set(store.Named(0x8102), pst::kTypeDouble, bytes);
    tasks.messages = {noDue, due, odd, quarter};

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM TASKS WHERE SZ_NAME = 'No due' AND DT_DUE IS NULL"), 1);
    EXPECT_EQ(m_session.QueryText("SELECT CAST(DT_DUE AS DATE) FROM TASKS WHERE SZ_NAME = 'Due'"), "2024-06-01");
    // Packs two columns into one number. A percentage is at most 100, so it cannot run into the
    // thousands of the status: status 1 with 25 per cent gives 1025.
    EXPECT_EQ(m_session.Query("SELECT STATUS * 1000 + PERCENTAGE FROM TASKS WHERE SZ_NAME = 'Odd status'"), 0);
    EXPECT_NE(m_session.Log().find("0x00000007"), std::string::npos) << m_session.Log();
    EXPECT_EQ(m_session.Query("SELECT STATUS * 1000 + PERCENTAGE FROM TASKS WHERE SZ_NAME = 'Quarter'"), 1025);
}

TEST_F(OutlookDataImport, NotesKeepThePlainTextOfTheirBody)
{
    OutlookStore store;
    MemoryFolder& notes = store.AddFolder(0x8102, u"Notes", u"IPF.StickyNote");
    MemoryMessage note;
    note.nodeId = 0x200024;
    note.properties.SetUnicode(0x0037, u"Sticky");
    // The colour table holds words that are not part of the text. They show whether the RTF is
    // really read or just stripped of its braces.
    note.properties.Set(0x1009, pst::kTypeBinary, StoredRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 Red words}"));
    notes.messages.push_back(note);
    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    const std::string stored = m_session.QueryText("SELECT CAST(NOTES_RB AS VARCHAR(4000)) FROM NOTES WHERE SZ_NAME = 'Sticky'");
    EXPECT_NE(stored.find("Red words"), std::string::npos) << stored;
    // A leftover "red255" would mean that the colour table had leaked into the note's text.
    EXPECT_EQ(stored.find("red255"), std::string::npos) << stored;
}

TEST_F(OutlookDataImport, ContactsTakeNamesPhonesDatesAndEveryAddressWithAnything)
{
    OutlookStore store;
    MemoryFolder& contacts = store.AddFolder(0x8102, u"Contacts", u"IPF.Contact");
    MemoryMessage anna;
    anna.nodeId = 0x200024;
    // Refers to the properties inside anna. The message is copied into the folder further down, so
    // everything must be set before that copy is made.
    pst::CStoredPropertyBag& p = anna.properties;
    p.SetUnicode(0x3001, u"Anna Miller");                    // no name parts: the full name is the last name
    p.SetUnicode(0x3A08, u"555-1");                          // work phone
    p.SetUnicode(0x3A1C, u"555-2");                          // mobile phone
    p.SetUnicode(0x3A09, u"");                               // an empty home phone adds nothing
    p.SetMultiUnicode(0x3A58, {u"Ben", u"Cleo"});
    p.Set(0x3A4D, pst::kTypeShort, {7, 0});                  // gender 7 is 2
    p.SetTime(0x3A42, FileTimeOf(COleDateTime(1980, 5, 4, 0, 0, 0)));
    p.SetTime(store.Named(0x80DF), FileTimeOf(COleDateTime(2005, 6, 7, 12, 0, 0))); // not at midnight
    p.SetUnicode(0x3A29, u"1 Main St");                      // work: parts and a full text
    p.SetUnicode(0x3A27, u"Springfield");
    p.SetUnicode(store.Named(0x801B), u"1 Main St\r\nSpringfield");
    p.SetUnicode(0x3A59, u"Shelbyville");                    // home: a part alone
    p.SetUnicode(store.Named(0x801C), u"5 Elm St\r\nOgdenville"); // other: a full text alone
    p.SetUnicode(store.Named(0x8083), u"anna@example.org");
    // Four numbers, each stored lowest byte first: 0, 0x8080, 0x3A1C and 0x3A57. The third is the
    // property used above for the mobile phone; the last is the one the log must report.
    p.SetMulti(store.Named(0x8007), pst::kTypeMultiLong,
               {{0, 0, 0, 0}, {0x80, 0x80, 0, 0}, {0x1C, 0x3A, 0, 0}, {0x57, 0x3A, 0, 0}});
    contacts.messages.push_back(anna);

    ASSERT_EQ(Import(store.file, {0x8102}), S_OK) << m_session.Log();
    const std::string row = "FROM CONTACTS WHERE NAME_LAST = 'Anna Miller'";
    ASSERT_EQ(m_session.Query("SELECT COUNT(*) " + row), 1) << m_session.Log();
    EXPECT_EQ(m_session.QueryText("SELECT PHONE_MOBILE " + row), "555-2");
    EXPECT_EQ(m_session.Query("SELECT GENDER " + row), 2);
    EXPECT_EQ(m_session.QueryText("SELECT CAST(BIRTHDAY AS DATE) " + row), "1980-05-04");
    // Two different reasons for NULL: the anniversary was not at midnight, and the home phone was
    // an empty text.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) " + row + " AND ANNIVERSARY IS NULL AND PHONE_HOME_1 IS NULL"), 1);
    // Each child is followed by a carriage return, the last one too.
    EXPECT_EQ(m_session.QueryText("SELECT CHILDREN " + row), "Ben\rCleo\r");
    EXPECT_EQ(m_session.QueryText("SELECT EMAIL_1 " + row), "anna@example.org");
    EXPECT_EQ(m_session.QueryText("SELECT ADDR_WORK_CITY " + row), "Springfield");
    EXPECT_EQ(m_session.QueryText("SELECT ADDR_HOME_CITY " + row), "Shelbyville");
    // Only the town was given for the home address, so its full text must have been put together
    // from that one part. The other address is the reverse case, with a full text and no parts.
    EXPECT_FALSE(m_session.QueryText("SELECT ADDR_HOME_FULL " + row).empty());
    EXPECT_FALSE(m_session.QueryText("SELECT ADDR_OTHER_FULL " + row).empty());
    // The contact's item data puts the mobile phone first; the company number cannot be placed.
    const std::string uid = std::to_string(m_session.Query("SELECT UID " + row));
    // The first row by order number must be the mobile phone, although it stands third in the
    // message's list: the two numbers before it take no place ahead of it.
    EXPECT_EQ(m_session.Query("SELECT FIRST 1 FID FROM CONTACT_FIELD_ORDER WHERE FGROUP = 0 AND UID = " + uid +
                              " ORDER BY ORDERNUM"),
              int32_t(0xCB07C415));
    EXPECT_NE(m_session.Log().find("0x00003a57"), std::string::npos);
}

// The real files Outlook wrote: every folder and message is walked, and what they hold is imported.
TEST_F(OutlookDataImport, TheRealFilesAreImportedWhole)
{
    // Both files go into the same session, one after the other, so the counts after the loop cover
    // the two together.
    for (const char* name : {"dist-list.pst", "passworded.pst"}) {
        const CString path((std::string(QRVN_PST_FIXTURES) + "/" + name).c_str());
        std::unique_ptr<pst::IPstFile> file = pst::OpenPstFile(path);
        std::vector<uint32_t> everyFolder;
        size_t messages = 0;
        // A std::function and not a plain lambda, because the walk has to call itself by name.
        std::function<void(const pst::IPstFolder&)> walk = [&](const pst::IPstFolder& folder) {
            everyFolder.push_back(folder.NodeId());
            // Asks every message for its property ids, including those in folders whose items the
            // import might not take. The count itself is not checked.
            for (size_t i = 0; i < folder.MessageCount(); ++i)
                messages += folder.Message(i)->Properties().PropertyIds().empty() ? 0 : 1;
            for (size_t i = 0; i < folder.SubfolderCount(); ++i)
                walk(*folder.Subfolder(i));
        };
        walk(*file->RootFolder());
        EXPECT_GT(everyFolder.size(), 3u) << name;
        // Source() reads this path, and the opener passed below is handed it in turn. The importer
        // therefore opens the file for itself, apart from the copy opened for the walk.
        m_path = path;
        EXPECT_EQ(Import(*file, everyFolder, true, [](const CString& p) { return pst::OpenPstFile(p); }), S_OK)
            << name << m_session.Log();
        // At least one and not exactly one, since the first file's folders are still there when
        // the second is checked.
        EXPECT_GE(m_session.Query("SELECT COUNT(*) FROM FOLDERS WHERE FTYPE = 1"), 1) << name;
        (void)messages;
    }
    // The distribution list (both files hold it) keeps its three members, a contact of the store and two
    // typed addresses, in the notes of the contact that stands for it.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM CONTACTS WHERE NAME_FILEAS = 'test dist list'"), 2);
    // Two contacts match, one from each file, so FIRST 1 picks one of them; both hold the same
    // list. The members stand one to a line, with no line break after the last.
    EXPECT_EQ(m_session.QueryText("SELECT FIRST 1 CAST(NOTES_TB AS VARCHAR(1000)) FROM CONTACTS WHERE NAME_FILEAS = "
                                  "'test dist list'"),
              "contact name 1 <contact1@rjohnson.id.au>\r\ndist name 1 <dist1@rjohnson.id.au>\r\n"
              "dist name 2 <dist2@rjohnson.id.au>");
    EXPECT_TRUE(m_session.Log().find("distribution list \"test dist list\": 3 members kept in its notes") !=
                std::string::npos);
}

} // namespace
