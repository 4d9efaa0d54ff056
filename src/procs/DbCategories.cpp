#include "procs/DbCategories.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "db/CDbStatusWarningDisabler.h"
#include "core/log/CLogMan.h"
#include "procs/CategoryRows.h"
#include "db/ColumnIds.h"
#include "core/dates/DateTimeUtils.h"
#include "db/DbCallFrame.h"
#include "procs/DbNameTaken.h"
#include "core/dates/FileTimes.h"
#include "db/LogDbStatus.h"
#include "core/paths/Profile.h"
#include "core/dates/SupportTimeZone.h"
#include "procs/DomainWidths.h"

namespace {

constexpr DWORD kKindBits =
    categoryflag::kForContacts | categoryflag::kForEvents | categoryflag::kForNotes | categoryflag::kForTasks;

int FlagValue(const CCategoryObj& category, DWORD bit) { return (category.m_flags & bit) != 0 ? 1 : 0; }

// A time the database holds in UTC, in local time; a missing one reads as the zero date.
FILETIME ReadLocalTime(const CSQLDataGetter& row, int columnId)
{
    return UtcToLocalFileTime(row.GetFileTime(columnId, DateTimeToFileTime(COleDateTime(0.0))));
}

// The sound of a category's items lives in the profile under the category's name; the user's own
// section wins over the common one.
CString ReadSoundFile(const CString& categoryName, const CString& user)
{
    const CString common = GetProfileString(u"Sound", categoryName.GetString());
    CString userSection;
    userSection.Format(u"Sound\\%s", user.GetString());
    return GetProfileString(userSection.GetString(), categoryName.GetString(), common.GetString());
}

CCategoryObj ReadCategoryRow(const CSQLDataGetter& row, const CString& user)
{
    CCategoryObj category;
    category.m_uid = UINT(row.GetLong(COLID_UID));
    ReadCategoryKinds(row, category);
    category.SetName(row.GetString(COLID_SZ_CATEGORY));
    category.m_modified = ReadLocalTime(row, COLID_DT_MODIFIED);

    // F_SDN is NULL when the user has no settings of his own: the category keeps no colours then.
    if (row.IsNotNull(COLID_F_SDN)) {
        ReadCategoryColors(row, category);
        ReadCategorySound(row, category);
        category.m_soundFile = ReadSoundFile(category.GetName(), user);
    }
    ReadCategoryMarks(row, category);
    return category;
}

} // namespace

void DbExec_E_MCATEGORIES(CDbDataBase* db, CDbTransaction* tr, CCategoryMan& categories, const CString& user)
{
    categories.RemoveAll();
    categories.SetLoadTime(DateTimeToFileTime(GetCurrentDateTime()));

    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    DeclareCategoryColumns(row);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_MCATEGORIES", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // A list that silently lacks categories would drop them from every item saved afterwards.
        if (!categories.AddOrUpdate(ReadCategoryRow(row, user))) {
            QDB_THROW_CODE(QRVN_E_OUT_OF_MEMORY, CString());
        }
    }
    rows.Drop(QDB_SITE);
}

void DbExec_IU_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category, int secondId)
{
    if ((category.m_flags & kKindBits) == 0)
        category.m_flags |= kDefaultCategoryKinds;

    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_UID, int32_t(category.m_uid));
    parameters.AddLong(COLID_UIDD, secondId);
    parameters.AddString(COLID_SZ_CATEGORY, kName63, category.GetName());
    parameters.AddLong(COLID_FLAG_PUBLIC, 1);
    parameters.AddLong(COLID_F_CONTACT, FlagValue(category, categoryflag::kForContacts));
    parameters.AddLong(COLID_F_EVENT, FlagValue(category, categoryflag::kForEvents));
    parameters.AddLong(COLID_F_NOTE, FlagValue(category, categoryflag::kForNotes));
    parameters.AddLong(COLID_F_TASK, FlagValue(category, categoryflag::kForTasks));
    parameters.AddLong(COLID_F_CC, FlagValue(category, categoryflag::kColor));
    parameters.AddLong(COLID_COLOR_TEXT, int32_t(category.m_text));
    parameters.AddLong(COLID_COLOR_BKGR, int32_t(category.m_background));
    parameters.AddLong(COLID_F_SDN, FlagValue(category, categoryflag::kShowDefault));
    parameters.AddLong(COLID_SOUND_FLAGS, category.m_soundFlags);
    parameters.AddLong(COLID_SOUND_PAUSE, CategorySoundPauseSeconds(category));
    CSQLDataGetter row;
    for (const int column : {COLID_UIDR, COLID_ORDN_CONTACT, COLID_ORDN_EVENT, COLID_ORDN_NOTE, COLID_ORDN_TASK})
        row.AddLongColumn(column);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);

    // Only the procedure's refusals of the name mean that it is taken (exception 2, and DUPLICATE_NAME,
    // which it raises for the name key alone). A unique violation that reaches here is another key (the
    // order numbers) and is a fault, not a taken name.
    RunRefusingTakenName(
        db, {StoredProcExceptionCode(2), StoredProcExceptionCode(6)}, true,
        [&] { DbExecOneRow(db, tr, "IU_MCATEGORY", &parameters, row, QDB_SITE); }, QDB_SITE);

    category.m_uid = UINT(row.GetLong(COLID_UIDR));
    category.m_orderContact = row.GetLong(COLID_ORDN_CONTACT);
    category.m_orderEvent = row.GetLong(COLID_ORDN_EVENT);
    category.m_orderNote = row.GetLong(COLID_ORDN_NOTE);
    category.m_orderTask = row.GetLong(COLID_ORDN_TASK);
    category.m_modified = ReadLocalTime(row, COLID_DT_MODIFIED);
}

void DbExec_D_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, int categoryUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, categoryUid);
    BindContainer(parameters, QDB_SITE);
    const CStringA sql = BuildProcedureCallText("D_MCATEGORY", &parameters);
    HRESULT result = 0;
    {
        // The check of the call is made here, so that a refusal of the procedure is logged once.
        CDbStatusWarningDisabler quiet(*db, kToleratesEveryCode);
        result = db->ExecuteImmediate(tr->GetHandlePtr(), sql.GetString(), parameters.GetRowDescriptor());
    }
    if (result == 0)
        return;
    if ((db->GetCode() & QRVN_STORED_PROC_EXCEPTION_BASE) == QRVN_STORED_PROC_EXCEPTION_BASE) {
        QLOG_LINE(db->GetErrorText(), 3);
        throw new CDbStatus(*db);
    }
    db->CheckAndLogSql(sql.GetString());
    QDB_THROW(*db);
}

void DbExec_M_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category, int targetUid, int itemKind)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_OBJ, itemKind);
    parameters.AddLong(COLID_UIDR, int32_t(category.m_uid));
    parameters.AddLong(COLID_UIDD, targetUid, targetUid == 0 ? 1 : 0);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_ORDERNUM);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    RunRefusingTakenName(
        db, {kDbStatusUniqueKeyViolation}, false,
        [&] { DbExecOneRow(db, tr, "M_MCATEGORY", &parameters, row, QDB_SITE); }, QDB_SITE);

    if (!category.SetOrder(itemKind, row.GetLong(COLID_ORDERNUM))) {
        CString text;
        text.Format(u"Category %u cannot be ordered for the item kind %d", category.m_uid, itemKind);
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, text);
    }
    category.m_modified = ReadLocalTime(row, COLID_DT_MODIFIED);
}

void DbExec_ST_MCATEGORIES(CDbDataBase* db, CDbTransaction* tr, int itemKind, bool withHidden)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_OBJ, itemKind);
    parameters.AddLong(COLID_F_HIDDEN, withHidden ? 1 : 0);
    DbExecNoResult(db, tr, "ST_MCATEGORIES", &parameters, QDB_SITE);
}
