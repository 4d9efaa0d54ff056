// Helpers of the writer tests: the session database of the reader tests (user DBA with his folders)
// with three categories, events made in memory the way the editor makes them, a write transaction
// that is committed only when the statement functions returned, and procedure bodies replaced for one
// test, so that a writer meets answers the schema's own bodies never give it.
#pragma once

#include "procs/ReaderTestSupport.h"
#include "db/CDbStatus.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"

#include <functional>
#include <string>

namespace writertest {

constexpr int kCategoryWork = 7001;
constexpr int kCategoryHome = 7002;
constexpr int kCategoryTravel = 7003;

class WriterDatabase : public readertest::UserDatabase {
public:
    explicit WriterDatabase(std::initializer_list<const char*> furtherUsers = {});

    // Runs body in a write transaction of the session: committed when it returns, rolled back when it
    // throws. The thrown code, or 0.
    HRESULT Write(const std::function<void(CDbDataBase*, CDbTransaction*)>& body);
    // Replaces a procedure's body for this database: header is everything from the parameters to the
    // RETURNS list, body the text after AS.
    void StubProcedure(const std::string& name, const std::string& header, const std::string& body);
    // The count of rows a condition selects ("EVENTSX WHERE UID = 5").
    long long Count(const std::string& tableAndCondition)
    {
        return QueryInt("SELECT COUNT(*) FROM " + tableAndCondition);
    }
    // A column of one row as text, "<null>" for NULL, read as the administrator (the session's role
    // reads the item tables only through the procedures).
    std::string Text(const std::string& sql) { return QueryText(sql); }
};

// A timed event in the zone (the record carries the zone's own names), owned by and loaded for DBA,
// in DBA's first calendar folder.
CEventObj TimedEvent(WriterDatabase& database, const COleDateTime& start, const COleDateTime& end,
                     const char* ianaZone = "Etc/UTC", const char16_t* zoneName = u"UTC");
// Inserts the event as the database manager's insert does it: the event, then its categories, in one
// committed transaction. The code thrown, or 0.
HRESULT InsertEvent(WriterDatabase& database, CEventObj& event);
// Field descriptions of the contact fields a test stores: additional values and field orders refer to them.
void DescribeContactFields(WriterDatabase& database, std::initializer_list<UINT> fieldIds);
// A stored one-hour meeting of 2030-03-10 10:00 (UTC); its identifier.
int InsertMeeting(WriterDatabase& database);
// A note of DBA's first note folder with the name, stored.
CNoteObj StoredNote(WriterDatabase& database, const char16_t* name);
// A stored one-hour meeting every day from 2030-03-10 10:00 (UTC).
CEventObj StoredDailyMeeting(WriterDatabase& database);
// An exception of the instance date as the loads hold a stored one (its row is not written).
CEventInstance StoredException(const COleDateTime& instanceDate);

} // namespace writertest
