/*
 * Stores, copies, replaces, deletes, checks and fetches attachments within the caller's
 * transaction. DbSaveAttachments walks an item's or exception's list, picks the statement by each
 * entry's state and then drops the entries left without an identifier; an m_uid of 0 means "not
 * stored" throughout. File contents are written as a blob first, and the blob's identifier then
 * goes to the statement as a parameter. Trouble with the file is noted in the record's
 * m_fileResult, while database failures are thrown.
 */
#include "procs/DbAttachmentWriters.h"

#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "db/CBlobData.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "items/CBaseObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/files/CFile.h"
#include "procs/DbItemRows.h"
#include "procs/DomainWidths.h"

#include <algorithm>

namespace {

// The bit of changeFlags without which DbSaveAttachments leaves the list untouched.
constexpr DWORD kAttachmentsChanged = 0x2000;
// Thrown by DbExec_U_ATTACHMENT when there is no readable file. The value is not negative, so
// FAILED does not hold for it.
constexpr HRESULT kNothingDone = 1;
// The system's "file too large" (ERROR_FILE_TOO_LARGE): a file beyond the options' limit.
constexpr HRESULT kFileTooLarge = HRESULT_FROM_WIN32(223);

// The item's instance date for the statement, NULL without an occurrence.
void AddInstanceDate(CSQLDataSetter& parameters, const COleDateTime& date, bool occurrence)
{
    // The last argument is the NULL mark: 0 sends the date, 1 sends NULL in its place.
    parameters.AddDateTime(COLID_DT_INSTANCE, date, occurrence ? 0 : 1);
}

void AddExceptionDate(CSQLDataSetter& parameters, const CEventInstance* exception)
{
    // Without an exception the empty date is only a filler, because the NULL mark goes with it.
    AddInstanceDate(parameters, exception != nullptr ? exception->GetInstanceDate() : COleDateTime(),
                    exception != nullptr);
}

// Bit 0 says that the record belongs to one occurrence of the item; StoreNewEntry sets it for
// exceptions.
bool RecordOccurrence(const CAttachmentInfoOpenFile& record) { return (record.m_itemOccurrenceFlags & 1) != 0; }

// Whether the record's file exists; a missing one is told in the file result (and its path logged).
bool RecordFileExists(CAttachmentInfoOpenFile& record)
{
    if (FileExists(record.m_path))
        return true;
    record.m_fileResult = attachfile::kMissing;
    QLOG_LINE(record.m_path, 3);
    return false;
}

// The record's file, open for reading while others may read and write it; one that cannot be opened
// is told in the file result (and logged with the system's error).
bool OpenRecordFile(CAttachmentInfoOpenFile& record, CFile& file)
{
    CFileException error;
    if (!file.Open(record.m_path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
        record.m_fileResult = attachfile::kUnreadable;
        QLOG_ERROR_DETAILS(HRESULT_FROM_WIN32(DWORD(error.m_lOsError)), CString(u"The file cannot be opened"),
                           record.m_path);
        return false;
    }
    return true;
}

// Whether the open file is within the options' limit; a larger one is told in the file result.
bool WithinLimit(CAttachmentInfoOpenFile& record, const CFile& file)
{
    const ULONGLONG length = file.GetLength();
    const int limit = GetCoreOptions()->maxAttachmentBytes;
    // The limit itself still passes: with a limit of 1000, a file of 1000 bytes is accepted and
    // one of 1001 is refused.
    if (length <= ULONGLONG(limit))
        return true;
    record.m_fileResult = attachfile::kTooLarge;
    CString sizes;
    sizes.Format(u"%llu %d", length, limit);
    QLOG_LINE(sizes, 3);
    QLOG_ERROR_DETAILS(kFileTooLarge, CString(u"The file is larger than an attachment may be"), record.m_path);
    return false;
}

// The call site is the caller's, so a failure is reported at the statement that needed the blob. A
// nonzero status throws, so an identifier is returned only after the write has succeeded.
DbBlobId WriteFileBlob(CDbDataBase* db, CDbTransaction* tr, CFile& file, DbCallSite site)
{
    DbBlobId id{};
    CBlobData blob;
    if (blob.WriteFromFile(db->GetHandlePtr(), tr->GetHandlePtr(), &id, file) != 0)
        ThrowDbStatus(blob, site.file, site.line);
    return id;
}

// The identifier of a copied or stored attachment, with its time and user; none (0) empties the user.
void ReadStoredAttachment(CDbDataBase* db, const CSQLDataGetter& row, CAttachmentInfo& entry)
{
    entry.m_uid = row.GetLong(COLID_UID_ATTACH, 0);
    // With no identifier the entry's modification time stays as it was.
    if (entry.m_uid == 0) {
        entry.m_user.Empty();
        return;
    }
    entry.m_modified = ReadLocalFileTime(row, COLID_DT_MODIFIED);
    entry.m_user = db->GetUser();
}

// A recurring event's exceptions name the series' attachments by identifier: a copy made for the
// series renames them too.
void RenameInExceptions(CBaseObj& item, int from, int to)
{
    // The kind test must come first, since it is what makes the cast to CEventObj below valid.
    if (item.GetKind() != itemkind::kEvent || !item.IsRecurring())
        return;
    CEventObj& event = static_cast<CEventObj&>(item);
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        CAttachmentContainer& list = event.GetExceptionAt(i)->GetAttachments();
        for (int j = 0; j < list.GetSize(); ++j) {
            // If the series' attachment 12 was copied as 40, each exception entry that names 12
            // now names 40.
            if (list[j].m_uid == from)
                list[j].m_uid = to;
        }
    }
}

void StoreNewEntry(CDbDataBase* db, CDbTransaction* tr, const CBaseObj& item, const CEventInstance* exception,
                   CAttachmentInfo& entry)
{
    CAttachmentInfoOpenFile record;
    // The shared base part is copied into a full record for the insert and copied back afterwards,
    // which is how the new identifier reaches the list. If the file could not be stored, m_uid
    // stays 0 and DbSaveAttachments drops the entry.
    static_cast<CAttachmentInfo&>(record) = entry;
    record.m_itemUid = item.GetUid();
    record.m_itemOccurrenceFlags = exception != nullptr ? 1 : 0;
    if (exception != nullptr)
        record.m_instanceDate = exception->GetInstanceDate();
    // A new entry's name doubles as the path its file is read from.
    record.m_path = entry.m_name;
    DbExec_I_ATTACHMENT(db, tr, record);
    entry = static_cast<const CAttachmentInfo&>(record);
}

} // namespace

void DbSaveAttachments(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                       DWORD /*fieldMask*/, DWORD changeFlags)
{
    if ((changeFlags & kAttachmentsChanged) == 0)
        return;
    // An exception has a list of its own; the item's list is not touched when one is given.
    CAttachmentContainer& list = exception != nullptr ? exception->GetAttachments() : item.GetAttachments();
    for (int i = 0; i < list.GetSize(); ++i) {
        CAttachmentInfo& entry = list[i];
        switch (entry.m_state) {
        case attachstate::kCopy:
        case attachstate::kCopyHidden:
        case attachstate::kDuplicate:
            DbExec_C_ATTACHMENT(db, tr, item, exception, entry);
            // An identifier of 0 means no copy was made, and the entry falls to the sweep below.
            // Otherwise the state becomes kStored, so that the next save does not copy it again.
            if (entry.m_uid == 0)
                QLOG_LINE(entry.m_name, 3);
            else
                entry.m_state = attachstate::kStored;
            break;
        case attachstate::kNew:
            // The insert leaves the state at kNew, so it is the identifier that keeps a second
            // save from storing the entry twice.
            if (entry.m_uid == 0)
                StoreNewEntry(db, tr, item, exception, entry);
            break;
        case attachstate::kRemoved:
            // An entry removed before it was ever stored has no row to delete; the sweep below
            // takes it out.
            if (entry.m_uid != 0)
                DbExec_D_ATTACHMENT(db, tr, item, exception, entry);
            break;
        default:
            break;
        }
    }
    // Runs from the end because RemoveAt moves later entries down. Entries deleted from the
    // database keep their identifier and therefore stay in the list.
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i].m_uid == 0)
            list.RemoveAt(i);
    }
}

void DbExec_I_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record)
{
    // The file must exist even when only a link is stored. This return, like the one below, leaves
    // m_uid as it was and the cause in m_fileResult, so a normal return alone does not prove that
    // a row was inserted.
    if (!RecordFileExists(record))
        return;
    CFile file;
    DbBlobId blob{};
    // Only type 1 takes the file's contents into the database. For other types the file is not
    // opened, the record's size is used as given and BDATA goes as NULL.
    const bool stored = record.m_type == 1;
    if (stored) {
        if (!OpenRecordFile(record, file) || !WithinLimit(record, file))
            return;
        record.m_size = DWORD(file.GetLength());
        blob = WriteFileBlob(db, tr, file, QDB_SITE);
    }
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, record.m_itemUid);
    AddInstanceDate(parameters, record.m_instanceDate, RecordOccurrence(record));
    parameters.AddLong(COLID_ATYPE, record.m_type);
    parameters.AddString(COLID_NAME, kFName260, record.m_name.Left(kFName260));
    // A link chosen in the open dialog carries the size -1 in memory; the table keeps no negative size.
    parameters.AddLong(COLID_SIZEI, std::max(0, int32_t(record.m_size)));
    parameters.AddBlobId(COLID_BDATA, &blob, stored ? 0 : 1);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID_ATTACH);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "I_ATTACHMENT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    record.m_uid = row.GetLong(COLID_UID_ATTACH, 0);
    record.m_modified = ReadLocalFileTime(row, COLID_DT_MODIFIED);
    record.m_user = db->GetUser();
}

// Stores the contents of a file the caller already holds open. There is no existence or size check
// here, and a blob is written whatever the record's type.
void DbExec_I_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record, CFile& data)
{
    // The caller may have left the position anywhere, for instance at the end after writing.
    data.Seek(0, CFile::begin);
    record.m_size = DWORD(data.GetLength());
    DbBlobId blob = WriteFileBlob(db, tr, data, QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, record.m_itemUid);
    AddInstanceDate(parameters, record.m_instanceDate, RecordOccurrence(record));
    parameters.AddLong(COLID_ATYPE, record.m_type);
    parameters.AddString(COLID_NAME, kFName260, record.m_name.Left(kFName260));
    parameters.AddLong(COLID_SIZEI, int32_t(record.m_size));
    parameters.AddBlobId(COLID_BDATA, &blob);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID_ATTACH);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "I_ATTACHMENT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    record.m_uid = row.GetLong(COLID_UID_ATTACH, 0);
    record.m_modified = ReadLocalFileTime(row, COLID_DT_MODIFIED);
    record.m_user = db->GetUser();
}

void DbExec_U_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record)
{
    CFile file;
    // Stricter than the insert: a missing or unreadable file throws, after m_fileResult has been
    // set. A file that is too large still returns normally, so the caller has to look at
    // m_fileResult as well.
    if (!RecordFileExists(record) || !OpenRecordFile(record, file))
        ThrowDbCode(kNothingDone, CString(u"The attachment's file cannot be read"), record.m_path, __FILE__, __LINE__);
    if (!WithinLimit(record, file))
        return;
    record.m_size = DWORD(file.GetLength());
    const DbBlobId blob = WriteFileBlob(db, tr, file, QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, record.m_itemUid);
    parameters.AddLong(COLID_OBJ, record.m_itemKind);
    AddInstanceDate(parameters, record.m_instanceDate, RecordOccurrence(record));
    parameters.AddLong(COLID_UID_ATTACH, record.m_uid);
    parameters.AddLong(COLID_SIZEI, int32_t(record.m_size));
    parameters.AddBlobId(COLID_BDATA, &blob);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDD);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "U_ATTACHMENT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    // A NULL time is taken as the answer that the attachment is gone. The record is marked removed
    // and keeps its old identifier.
    if (!row.IsNotNull(COLID_DT_MODIFIED)) {
        record.m_state = attachstate::kRemoved;
        return;
    }
    // The update answers with an identifier of its own, so the old one must be saved before it is
    // overwritten; the caller can then find what still refers to it.
    record.m_previousUid = record.m_uid;
    record.m_uid = row.GetLong(COLID_UIDD, 0);
    record.m_newModified = ReadLocalFileTime(row, COLID_DT_MODIFIED);
    record.m_modified = record.m_newModified;
    record.m_user = db->GetUser();
}

void DbExec_C_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                         CAttachmentInfo& entry)
{
    switch (entry.m_state) {
    case attachstate::kCopy:
        // An exception's entry without the occurrence bit is not copied. It keeps its identifier,
        // and DbSaveAttachments then marks it stored.
        if (exception != nullptr && (entry.m_occurrenceFlags & 1) == 0)
            return;
        break;
    case attachstate::kCopyHidden:
    case attachstate::kDuplicate:
        break;
    default:
        // A state that calls for no copy leaves the entry as not stored, which DbSaveAttachments
        // recognises by the 0.
        entry.m_uid = 0;
        entry.m_user.Empty();
        return;
    }
    // Kept aside because ReadStoredAttachment overwrites the entry's identifier, and the renaming
    // needs the old one.
    const int source = entry.m_uid;
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, item.GetUid());
    AddExceptionDate(parameters, exception);
    parameters.AddLong(COLID_UIDD, source);
    // The state is sent as a number, so the values of the copy states are part of what the
    // procedure receives and cannot be renumbered here alone.
    parameters.AddLong(COLID_FLAGS, entry.m_state);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID_ATTACH);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "C_ATTACHMENT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    ReadStoredAttachment(db, row, entry);
    // Only a copy made for the item itself affects its exceptions; a copy made for one exception
    // changes just the entry passed in.
    if (exception == nullptr)
        RenameInExceptions(item, source, entry.m_uid);
}

void DbExec_D_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                         CAttachmentInfo& entry)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, item.GetUid());
    parameters.AddLong(COLID_OBJ, item.GetKind());
    AddExceptionDate(parameters, exception);
    parameters.AddLong(COLID_UID_ATTACH, entry.m_uid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_FLAGS);
    DbExecOneRow(db, tr, "D_ATTACHMENT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    // Here the deletion has left a mark that hides the attachment in this occurrence. The entry
    // moves from removed to hidden and gets the occurrence bit; on other answers it stays as it
    // was.
    if (row.GetLong(COLID_FLAGS, 0) == kHidingMarkKept) {
        entry.m_occurrenceFlags = 1;
        entry.m_state = attachstate::kHiddenInOccurrence;
    }
}

void DbExec_V_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, record.m_itemUid);
    parameters.AddLong(COLID_OBJ, record.m_itemKind);
    AddInstanceDate(parameters, record.m_instanceDate, RecordOccurrence(record));
    parameters.AddLong(COLID_UID_ATTACH, record.m_uid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RESULT);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddStringColumn(COLID_SZ_USER_MODIFIED, kSysName31);
    DbExecOneRow(db, tr, "V_ATTACHMENT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    const int result = row.GetLong(COLID_RESULT, 0);
    // The answers do not map one to one onto m_verifyResult: 1 and 2 pass through, 3 changes only
    // the state, and 4 is stored as 3. Answers 0 and 3 leave m_verifyResult alone, so the caller
    // must give it a known value beforehand.
    switch (result) {
    case 0:
        // The stored time goes into a field of its own, so the record's m_modified remains
        // available for comparison.
        record.m_storedModified = ReadLocalFileTime(row, COLID_DT_MODIFIED);
        record.m_user = row.GetString(COLID_SZ_USER_MODIFIED);
        break;
    case 1:
    case 2:
        record.m_verifyResult = result;
        break;
    case 3:
        record.m_state = attachstate::kRemoved;
        break;
    case 4:
        record.m_verifyResult = 3;
        break;
    default: {
        CString text;
        text.Format(u"The attachment check answered %d", result);
        // An unknown answer is thrown, so that it cannot pass for a successful check.
        ThrowDbCode(QRVN_E_UNEXPECTED_EXCEPTION, text, CString(), __FILE__, __LINE__);
    }
    }
}

void DbExec_G_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, int attachmentUid, CFile& file)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID_ATTACH, attachmentUid);
    CSQLDataGetter row;
    row.AddBlobColumn(COLID_BDATA);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_ATTACHMENT", &parameters), &parameters, row, QDB_SITE);
    rows.FetchOne(QDB_SITE);
    // The contents are written from the start of the file, wherever the caller left its position.
    file.SeekToBegin();
    CBlobData blob;
    // The blob is read in the same transaction while the row set is still open; Drop comes only
    // after the copy has succeeded.
    if (blob.ReadToFile(db->GetHandlePtr(), tr->GetHandlePtr(), row.GetBlobId(COLID_BDATA), file) != 0)
        ThrowDbStatus(blob, __FILE__, __LINE__);
    rows.Drop(QDB_SITE);
}
