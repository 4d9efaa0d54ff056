/*
 * Creates, renames, orders, fills and removes folder groups through stored procedures. Creation
 * reads the new identifier back and turns one expected failure, the duplicate name, into a normal
 * return. Moving a folder out of a named group takes two statements, a context variable and then
 * the move that uses it, so both have to run in the same transaction, in that order.
 */
#include "procs/DbFolderGroups.h"

#include "core/log/ResultCodesDatabase.h"
#include "db/CDbStatusWarningDisabler.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DbFolders.h"
#include "procs/DomainWidths.h"

void DbExec_I_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, CDbFolderGroupObj& group)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_STYPE, group.m_sectionType);
    parameters.AddString(COLID_SZ_NAME, kName255, group.m_name);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    try {
        // Its scope ends with the try block, so the duplicate name counts as expected for this one
        // call only.
        CDbStatusWarningDisabler expected(*db, int(QRVN_E_PROC_DUPLICATE_NAME));
        DbExecOneRow(db, tr, "I_FOLDERGROUP", &parameters, row, QDB_SITE);
    } catch (CDbStatus* status) {
        if (status->GetCode() != QRVN_E_PROC_DUPLICATE_NAME)
            throw; // logged where it failed
        // Statuses are thrown by pointer, so a handler that does not rethrow has to delete the
        // object, or it leaks.
        delete status;
        // The name exists: the caller tells the user, nothing was stored.
        group.m_uid = 0;
        group.m_secondId = 0;
        group.m_categoryUid = 0;
        return;
    }
    // Success sets only the uid; the other two identifiers keep what the caller had in them.
    group.m_uid = row.GetLong(COLID_UID, 0);
}

void DbExec_U_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, const CDbFolderGroupObj& group)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, group.m_uid);
    parameters.AddString(COLID_SZ_NAME, kName255, group.m_name);
    DbExecNoResult(db, tr, "U_FOLDERGROUP", &parameters, QDB_SITE);
}

void DbExec_M_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, int groupUid, int precedingUid)
{
    CSQLDataSetter parameters;
    // PARENT carries the preceding group here. In DbExec_M_FOLDER2GROUP it carries the target
    // group, and the predecessor goes in UIDFOLDER.
    parameters.AddLong(COLID_PARENT, precedingUid);
    parameters.AddLong(COLID_UID, groupUid);
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    DbExecNoResult(db, tr, "M_FOLDERGROUP", &parameters, QDB_SITE);
}

// The procedure's parameters name no group a folder leaves; the transaction's context variable carries it to
// the procedure, which reads and clears it.
static void NameGroupLeft(CDbDataBase* db, CDbTransaction* tr, int fromGroupUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, fromGroupUid);
    // This is plain SQL text rather than a procedure call, so both containers are bound here
    // before their descriptors are handed over.
    BindContainer(parameters, QDB_SITE);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    BindContainer(row, QDB_SITE);
    // RDB$DATABASE holds exactly one row, so the function runs once. The CAST gives the parameter
    // marker the integer type of the bound value. The number it returns is fetched but not used.
    const CStringA sql("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'QRVN_FOLDER_FROM_GROUP', CAST(? AS INTEGER)) "
                       "FROM RDB$DATABASE");
    // Failure is reported here by a non-zero return value, which has to be turned into the
    // exception that callers expect.
    if (DbRunOneRowText(db, tr, sql, parameters.GetRowDescriptor(), row.GetRowDescriptor()) != 0)
        QDB_THROW(*db);
}

void DbExec_M_FOLDER2GROUP(CDbDataBase* db, CDbTransaction* tr, int folderUid, int precedingUid, int groupUid,
                           int fromGroupUid)
{
    // A move from group 7 to group 9 names 7 first; a move within group 7, or one with no source
    // given (0), sends only the move itself.
    if (fromGroupUid != 0 && fromGroupUid != groupUid)
        NameGroupLeft(db, tr, fromGroupUid);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_PARENT, groupUid);
    parameters.AddLong(COLID_UIDFOLDER, precedingUid);
    parameters.AddLong(COLID_UID, folderUid);
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    DbExecNoResult(db, tr, "M_FOLDER2GROUP", &parameters, QDB_SITE);
}

void DbExec_D_FOLDERGROUP(CDbDataBase* db, CDbTransaction* tr, int groupUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, groupUid);
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    DbExecNoResult(db, tr, "D_FOLDERGROUP", &parameters, QDB_SITE);
}

void DbExec_IU_FOLDERGROUPU_EXPAND(CDbDataBase* db, CDbTransaction* tr, int groupUid, int expanded)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, groupUid);
    parameters.AddLong(COLID_F_EXPAND, expanded != 0 ? 1 : 0);
    DbExecNoResult(db, tr, "IU_FOLDERGROUPU_EXPAND", &parameters, QDB_SITE);
}
