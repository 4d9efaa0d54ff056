/*
 * Runs procedures that each answer one row and turns that row into a plain value. Each function
 * takes the same path: bind the inputs, declare the result column, let DbExecOneRow run the
 * procedure in the caller's transaction, then take the value out of the row. The file read goes
 * one step further and fetches the blob's bytes through the same transaction.
 */
#include "sync/DbScriptsServerReads.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DbItemRows.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kKeyPathLength = 1023;
constexpr int kValueNameLength = 255;
constexpr int kTextLength = 1023;
constexpr int kFileNameLength = 260;
constexpr unsigned kBlobSegment = 32768;

// Binds the root, key path and value name that both registry reads have in common; the caller adds
// its default afterwards.
void AddRegistryPlace(CSQLDataSetter& parameters, int root, const CString& keyPath, const CString& valueName)
{
    parameters.AddLong(COLID_NUM, root);
    parameters.AddString(COLID_SZ_S, kKeyPathLength, keyPath);
    parameters.AddString(COLID_SZ_E, kValueNameLength, valueName);
}

} // namespace

int DbExec_RGETLONG(CDbDataBase* db, CDbTransaction* tr, int root, const CString& keyPath, const CString& valueName,
                    int defaultValue)
{
    CSQLDataSetter parameters;
    AddRegistryPlace(parameters, root, keyPath, valueName);
    parameters.AddLong(COLID_VAL, defaultValue);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RET);
    DbExecOneRow(db, tr, "RGETLONG", &parameters, row, QDB_SITE);
    // A NULL answer gives 0 here, not defaultValue, which was only passed to the procedure.
    return row.GetLong(COLID_RET, 0);
}

CString DbExec_RGETTEXT(CDbDataBase* db, CDbTransaction* tr, int root, const CString& keyPath,
                        const CString& valueName, const CString& defaultText)
{
    CSQLDataSetter parameters;
    AddRegistryPlace(parameters, root, keyPath, valueName);
    parameters.AddString(COLID_SZ_D, kTextLength, defaultText);
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_R, kTextLength);
    DbExecOneRow(db, tr, "RGETTEXT", &parameters, row, QDB_SITE);
    return row.GetString(COLID_SZ_R);
}

HRESULT DbExec_RGETFILE(CDbDataBase* db, CDbTransaction* tr, const CString& fileName, std::vector<BYTE>& data)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_NAME, kFileNameLength, fileName);
    CSQLDataGetter row;
    row.AddBlobColumn(COLID_BDATA);
    DbExecOneRow(db, tr, "RGETFILE", &parameters, row, QDB_SITE);
    // 1 does not count as a failure by the sign of an HRESULT, so a caller has to compare with 0
    // to know that it got bytes.
    if (!row.IsNotNull(COLID_BDATA))
        return 1;
    // The function library answers a file it cannot or may not read with an empty blob.
    std::vector<BYTE> bytes = ReadBlobBytes(db, tr, row, COLID_BDATA, kBlobSegment, QDB_SITE);
    if (bytes.empty())
        return 1;
    // Swapped only at the end, so the caller's buffer keeps its content when the answer is 1.
    data.swap(bytes);
    return 0;
}

int DbExec_S_G_PERMISSION(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    parameters.AddLong(COLID_DEVICETYPE, deviceType);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_F_ACCESS);
    DbExecOneRow(db, tr, "S_G_PERMISSION", &parameters, row, QDB_SITE);
    return row.GetLong(COLID_F_ACCESS, 0);
}
