/*
 * Supplies the SQL that makes the function library callable in a test database, and a reader that
 * fetches one blob through the engine's C interface. The reader keeps the segment boundaries, so a
 * test can check how a blob was written as well as what it holds.
 */
#include "engine/EngineTestSupport.h"

#include "db/CSQLDataGetter.h"
#include "db/ColumnIds.h"
#include "db/DbRowDescriptor.h"

#include <gtest/gtest.h>

namespace enginetest {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<std::string>& FunctionDeclarations()
{
    static const std::vector<std::string> declarations = {
        "DECLARE EXTERNAL FUNCTION FGETLIBVERSION RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_GETLIBVERSION' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FCHECKRANGE TIMESTAMP, TIMESTAMP, TIMESTAMP, TIMESTAMP, BLOB, INTEGER, INTEGER, "
        "INTEGER, INTEGER, INTEGER, TIMESTAMP RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_CHECKRANGE' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FCHECKINSTANCE TIMESTAMP, TIMESTAMP, INTEGER, INTEGER, INTEGER, INTEGER, TIMESTAMP "
        "RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_CHECKINSTANCE' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FGETLONG INTEGER, CSTRING(1023), CSTRING(255), INTEGER RETURNS INTEGER BY VALUE "
        "ENTRY_POINT 'FN_GETLONG' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FGETTEXT INTEGER, CSTRING(1023), CSTRING(255), CSTRING(1023) RETURNS CSTRING(1023) "
        "ENTRY_POINT 'FN_GETTEXT' MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FLOADFILE CSTRING(260), BLOB RETURNS PARAMETER 2 ENTRY_POINT 'FN_LOADFILE' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FCRC32 CSTRING(1023), INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'FN_CRC32' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FINT2HEX INTEGER, CSTRING(8) RETURNS CSTRING(8) ENTRY_POINT 'FN_INT2HEX' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FM2D INTEGER RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'FN_M2D' "
        "MODULE_NAME 'QRVNFUNC'",
        "DECLARE EXTERNAL FUNCTION FHEXS2INTS CSTRING(250), INTEGER, CSTRING(250) RETURNS CSTRING(250) "
        "ENTRY_POINT 'FN_HEXS2INTS' MODULE_NAME 'QRVNFUNC'",
    };
    return declarations;
}

// The base class is constructed first, so the database exists when the declarations run.
FunctionLibraryDatabase::FunctionLibraryDatabase() { Exec(FunctionDeclarations()); }

// Bytes are appended, so a caller that reuses its string clears it first. Failures are reported
// with EXPECT or ADD_FAILURE, because ASSERT cannot be used in a function that returns a value.
std::vector<size_t> QueryBlobSegments(CDbDataBase& db, const std::string& sql, std::string* bytes)
{
    std::vector<size_t> segments;
    CDbTransaction tr;
    CSQLDataGetter row;
    row.AddBlobColumn(COLID_BDATA);
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    EXPECT_EQ(db.ExecuteImmediate2(tr.GetHandlePtr(), sql.c_str(), nullptr, row.GetRowDescriptor()), 0)
        << sql << "\n" << dbtest::EngineError(db);
    // A null blob gives an empty list, just as a blob without segments does.
    if (!row.IsNotNull(COLID_BDATA))
        return segments;
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    // The blob is opened in the transaction that ran the SELECT, which must still be alive here.
    if (isc_open_blob2(status, db.GetHandlePtr(), tr.GetHandlePtr(), &blob, ToIscQuad(row.GetBlobId(COLID_BDATA)), 0, nullptr)) {
        ADD_FAILURE() << "the blob does not open";
        return segments;
    }
    // The largest length an unsigned short can hold, so a segment always fits whole and each pass
    // of the loop yields one real segment. A file of 70000 bytes loaded by FLOADFILE comes out as
    // 32769, 32769 and 4462.
    std::vector<char> buffer(65535);
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob, &length, static_cast<unsigned short>(buffer.size()), buffer.data());
        // isc_segment means that part of a segment was read and more follows, so it still counts
        // as data. Any other nonzero result, the end of the blob included, ends the loop.
        if (result != 0 && result != isc_segment)
            break;
        segments.push_back(length);
        if (bytes)
            bytes->append(buffer.data(), length);
    }
    isc_close_blob(status, &blob);
    return segments;
}

} // namespace enginetest
