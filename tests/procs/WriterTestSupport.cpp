/*
 * Builds on the reader tests' database to store events and notes for the writer tests. The
 * builders fill an object in memory and pass it to the statement functions through Write, which
 * commits only if nothing was thrown and returns the code otherwise. Objects are handed over by
 * reference, and the stored event's identifier is read from the object after the insert.
 * StubProcedure goes through the administrator's connection instead of the session's.
 */
#include "procs/WriterTestSupport.h"

#include "core/dates/RecurrenceFlags.h"
#include "items/CItemChangeRecord.h"
#include "procs/DbEventWriters.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

namespace writertest {

WriterDatabase::WriterDatabase(std::initializer_list<const char*> furtherUsers) : UserDatabase(furtherUsers)
{
    // The UIDs equal kCategoryWork, kCategoryHome and kCategoryTravel, so a test can name a
    // category without looking it up.
    Exec({"INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY) VALUES (7001, 'DBA', 'Work')",
          "INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY) VALUES (7002, 'DBA', 'Home')",
          "INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY) VALUES (7003, 'DBA', 'Travel')"});
}

HRESULT WriterDatabase::Write(const std::function<void(CDbDataBase*, CDbTransaction*)>& body)
{
    CDbTransaction tr;
    // E_FAIL here means that body was not run at all.
    if (tr.Start(Db()->GetHandlePtr(), TransactionMode::WriteWait) != 0)
        return E_FAIL;
    // A nonzero code skips the commit, so nothing that body wrote before the throw is kept.
    const HRESULT code = dbtest::CodeOf([&] { body(Db(), &tr); });
    if (code == 0) {
        EXPECT_EQ(tr.Commit(), 0);
    }
    return code;
}

void WriterDatabase::StubProcedure(const std::string& name, const std::string& header, const std::string& body)
{
    // ALTER keeps the procedure itself, so its grants and the procedures that call it stay valid;
    // the header must therefore still suit those callers.
    Exec("ALTER PROCEDURE " + name + " " + header + " AS " + body);
}

CEventObj TimedEvent(WriterDatabase& database, const COleDateTime& start, const COleDateTime& end,
                     const char* ianaZone, const char16_t* zoneName)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.SetFolderUid(database.FolderOfType(3));
    // Counts across the whole process and not per database: the first event gets guid-1, the next
    // guid-2, so no two events made here share a GUID.
    static int made = 0;
    CString guid;
    guid.Format(u"guid-%d", ++made);
    event.SetGuid(guid);
    event.SetName(u"Meeting");
    const TIME_ZONE_INFORMATION zone = eventtest::Zone(ianaZone, zoneName);
    // The same zone serves for the start and the end of the event.
    EXPECT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", zoneName, zoneName));
    return event;
}

HRESULT InsertEvent(WriterDatabase& database, CEventObj& event)
{
    // Both calls share one transaction, so if the categories fail the event is not stored either.
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_EVENT(db, tr, event, nullptr);
        DbExec_I_CATEGORY(db, tr, event, 0x7F0, 0xF7B);
    });
}

void DescribeContactFields(WriterDatabase& database, std::initializer_list<UINT> fieldIds)
{
    // The id is written as a signed number: 0xFFFFFFFF becomes -1, for example.
    for (UINT id : fieldIds)
        database.Exec("INSERT INTO CUSTOM_FIELD_DESC (FID, FTYPE, NAME) VALUES (" + std::to_string(int32_t(id)) +
                      ", 1, 'Field')");
}

int InsertMeeting(WriterDatabase& database)
{
    CEventObj event = TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0));
    EXPECT_EQ(InsertEvent(database, event), 0);
    // Read only after the insert, which is given the event by reference.
    return event.GetUid();
}

CNoteObj StoredNote(WriterDatabase& database, const char16_t* name)
{
    CNoteObj note;
    note.SetCurrentUser(u"DBA");
    note.SetUserOwner(u"DBA");
    note.SetFolderUid(database.FolderOfType(5));
    // A counter and prefix separate from those of the events, so note and event GUIDs cannot
    // coincide.
    static int made = 0;
    CString guid;
    guid.Format(u"stored-note-%d", ++made);
    note.SetGuid(guid);
    note.SetName(name);
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_NOTE(db, tr, note); }), 0);
    return note;
}

CEventObj StoredDailyMeeting(WriterDatabase& database)
{
    CEventObj event = TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0));
    // Set before the insert so that the stored event carries it. The recurrence starts on the bare
    // date; the hours 10 to 11 come from the times set above.
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm, 2, 1, 0, 0, COleDateTime(2030, 3, 10, 0, 0, 0),
                        COleDateTime());
    EXPECT_EQ(InsertEvent(database, event), 0);
    return event;
}

CEventInstance StoredException(const COleDateTime& instanceDate)
{
    CEventInstance exception;
    exception.SetInstanceDate(instanceDate);
    exception.SetChangeFlags(exceptionchange::kStored);
    return exception;
}

} // namespace writertest
