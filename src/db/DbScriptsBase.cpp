/*
 * Runs a set of stored procedures and two single-row table reads, and maps a category row into its
 * record. The functions share one pattern: a CSQLDataSetter holds the inputs, if there are any, a
 * CSQLDataGetter is told the expected columns before the statement runs, and the values are then
 * read back by column id. Most go through DbExecOneRow, while those that build their own select
 * text open a CDbRowSet. They work in the transaction the caller passes and neither start nor
 * commit one.
 */
#include "DbScriptsBase.h"

#include "CCategoryObj.h"
#include "CLogMan.h"
#include "ColorShades.h"
#include "ColumnIds.h"
#include "DbCallFrame.h"
#include "FileTimes.h"
#include "SupportTimeZone.h"

namespace {

constexpr int kTextListLength = 1023; // TEXT1023
constexpr int kName255 = 255;
constexpr int kName63 = 63;
constexpr int kSysName31 = 31;
constexpr int kDbInfoUid = 1;
constexpr int kSecondsPerMinute = 60;

// Clears as well as sets, so a record that is loaded again loses the flags whose columns have
// become 0.
void SetFlag(DWORD& flags, DWORD bits, bool on)
{
    if (on)
        flags |= bits;
    else
        flags &= ~bits;
}

bool IsSet(const CSQLDataGetter& row, int columnId) { return row.GetLong(columnId) != 0; }

// The G_MCATEGORY row into an existing record. Colours and F_CC are taken whatever F_SDN holds; the
// per-user sound settings only when the user has them (F_SDN not null).
void MapCategoryRow(const CSQLDataGetter& row, CCategoryObj& category)
{
    SetFlag(category.m_flags, categoryflag::kForContacts, IsSet(row, COLID_F_CONTACT));
    SetFlag(category.m_flags, categoryflag::kForEvents, IsSet(row, COLID_F_EVENT));
    SetFlag(category.m_flags, categoryflag::kForNotes, IsSet(row, COLID_F_NOTE));
    SetFlag(category.m_flags, categoryflag::kForTasks, IsSet(row, COLID_F_TASK));
    category.m_orderContact = row.GetLong(COLID_ORDN_CONTACT);
    category.m_orderEvent = row.GetLong(COLID_ORDN_EVENT);
    category.m_orderNote = row.GetLong(COLID_ORDN_NOTE);
    category.m_orderTask = row.GetLong(COLID_ORDN_TASK);
    SetFlag(category.m_flags, categoryflag::kColor, IsSet(row, COLID_F_CC));
    category.m_text = COLORREF(row.GetLong(COLID_COLOR_TEXT));
    category.m_background = COLORREF(row.GetLong(COLID_COLOR_BKGR));
    // The dark shade follows the background too, so a reloaded category never keeps the shade of
    // its old colour.
    category.m_darkBackground = GetDarkShade(category.m_background);
    GetColorShades(category.m_background, category.m_lightShade, category.m_darkShade);
    category.SetName(row.GetString(COLID_SZ_CATEGORY));
    category.m_modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
    // When F_SDN is null the record keeps the kShowDefault flag and the sound values it already
    // had, so a reload does not reset them.
    if (row.IsNotNull(COLID_F_SDN)) {
        SetFlag(category.m_flags, categoryflag::kShowDefault, IsSet(row, COLID_F_SDN));
        category.m_soundFlags = WORD(row.GetLong(COLID_SOUND_FLAGS));
        // The pause arrives in seconds and is kept as two parts: 150 gives 150 / 60 = 2 minutes
        // and 150 % 60 = 30 seconds.
        const int pause = row.GetLong(COLID_SOUND_PAUSE);
        category.m_soundPauseMinutes = BYTE(pause / kSecondsPerMinute);
        category.m_soundPauseSeconds = BYTE(pause % kSecondsPerMinute);
    }
    SetFlag(category.m_flags, categoryflag::kOwner, IsSet(row, COLID_FLAG_OWNER));
    // Both bits follow the single F_HIDDEN column, so after a load they are either both set or
    // both clear.
    SetFlag(category.m_flags, categoryflag::kHidden | categoryflag::kHiddenTwin, IsSet(row, COLID_F_HIDDEN));
    SetFlag(category.m_flags, categoryflag::kDefault, IsSet(row, COLID_F_DEFAULT));
}

} // namespace

void DbExec_RGETTEXT(CDbDataBase* db, CDbTransaction* tr, int root, const CString& keyPath, const CString& valueName,
                     CString& text)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_NUM, root);
    parameters.AddString(COLID_SZ_S, kTextListLength, keyPath);
    parameters.AddString(COLID_SZ_E, kName255, valueName);
    parameters.AddString(COLID_SZ_D, kTextListLength, CString());
    CSQLDataGetter row;
    // The column must be described before the call, because the same row object receives the
    // answer and is read by this id afterwards.
    row.AddStringColumn(COLID_SZ_R, kTextListLength);
    DbExecOneRow(db, tr, "RGETTEXT", &parameters, row, QDB_SITE);
    text = row.GetString(COLID_SZ_R);
}

void DbExec_G_VERSION(CDbDataBase* db, CDbTransaction* tr, int& version)
{
    CSQLDataGetter row;
    row.AddLongColumn(COLID_VER);
    DbExecOneRow(db, tr, "G_VERSION", nullptr, row, QDB_SITE);
    version = row.GetLong(COLID_VER);
}

// MON$DATABASE is Firebird's monitoring table, which has one row for the attached database, so a
// single fetch without a condition is enough. The time is handed out as read, without the local
// time conversion that DbExec_G_TIMESTAMP makes.
void ReadCreationTime(CDbDataBase* db, CDbTransaction* tr, FILETIME& created)
{
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_MON_CREATION_DATE);
    CDbRowSet rows(db, tr);
    rows.Open(BuildTableSelectText(row, "MON$DATABASE"), nullptr, row, QDB_SITE);
    rows.FetchOne(QDB_SITE);
    created = row.GetFileTime(COLID_MON_CREATION_DATE);
    rows.Drop(QDB_SITE);
}

void DbExec_G_TIMESTAMP(CDbDataBase* db, CDbTransaction* tr, FILETIME& now)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_NUM, 0);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_CURRENT);
    DbExecOneRow(db, tr, "G_TIMESTAMP", &parameters, row, QDB_SITE);
    // A null answer becomes the zero date value, 1899-12-30 00:00, and not an error. It then
    // passes through the same conversion to local time as a real one.
    const FILETIME utc = row.IsNotNull(COLID_DT_CURRENT) ? row.GetFileTime(COLID_DT_CURRENT)
                                                         : DateTimeToFileTime(COleDateTime(0.0));
    now = UtcToLocalFileTime(utc);
}

void ReadDatabaseInfo(CDbDataBase* db, CDbTransaction* tr, CString& info, CString& companion, int& linkedEvent)
{
    CSQLDataSetter condition;
    condition.AddLong(COLID_UID, kDbInfoUid);
    CSQLDataGetter row;
    row.AddStringColumn(COLID_DATA1, kTextListLength);
    row.AddStringColumn(COLID_DATA2, kTextListLength);
    row.AddLongColumn(COLID_UIDD);
    CDbRowSet rows(db, tr);
    // The condition is passed twice, first to shape the select text and then to supply its value,
    // so both uses must come from the same setter.
    rows.Open(BuildTableSelectText(row, "DBINFO", &condition), &condition, row, QDB_SITE);
    rows.FetchOne(QDB_SITE);
    info = row.GetString(COLID_DATA1);
    companion = row.GetString(COLID_DATA2);
    linkedEvent = row.GetLong(COLID_UIDD);
    rows.Drop(QDB_SITE);
}

// Fills answer from one V_INTEGRITY row. A refusal by the procedure is not thrown but left in
// answer.retCode, so callers have to test that field before they use the rest.
void DbExec_V_INTEGRITY(CDbDataBase* db, CDbTransaction* tr, int uid, DbIntegrityAnswer& answer)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RETCODE);
    row.AddLongColumn(COLID_VER);
    row.AddStringColumn(COLID_SZ_OWNER, kSysName31);
    row.AddDateTimeColumn(COLID_DT_DATE);
    row.AddLongColumn(COLID_UIDD);
    row.AddStringColumn(COLID_DATA1, kTextListLength);
    row.AddStringColumn(COLID_DATA2, kTextListLength);
    DbExecOneRow(db, tr, "V_INTEGRITY", &parameters, row, QDB_SITE);
    answer.retCode = row.GetLong(COLID_RETCODE);
    answer.version = row.GetLong(COLID_VER);
    answer.owner = row.GetString(COLID_SZ_OWNER);
    // Trailing blanks are cut so that the owner compares equal to the same name without padding.
    answer.owner.TrimRight();
    answer.date = row.GetFileTime(COLID_DT_DATE);
    // On a non-zero code two entries are logged, a fixed one and then the procedure's own code.
    // The texts and the linked event are emptied so that an answer object used before keeps no old
    // values; version, owner and date stay as the row gave them.
    if (answer.retCode != 0) {
        GetAppLog()->LogError(static_cast<HRESULT>(0x800405A2), CString(), CString(), 3, __FILE__, __LINE__);
        GetAppLog()->LogError(answer.retCode, CString(), CString(), 3, __FILE__, __LINE__);
        answer.info.Empty();
        answer.companion.Empty();
        answer.linkedEvent = 0;
        return;
    }
    answer.info = row.GetString(COLID_DATA1);
    answer.companion = row.GetString(COLID_DATA2);
    answer.linkedEvent = row.GetLong(COLID_UIDD);
}

int DbExec_G_NOTIFICATIONS(CDbDataBase* db, CDbTransaction* tr)
{
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    DbExecOneRow(db, tr, "G_NOTIFICATIONS", nullptr, row, QDB_SITE);
    return row.GetLong(COLID_NUM);
}

void DbExec_G_NOTIFICATIONS_COUNT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int lastSeen, int& count,
                                  int& secondCount)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    parameters.AddLong(COLID_NUMLAST, lastSeen);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    row.AddLongColumn(COLID_NUM2);
    // Both counts come from one execution and one row, so they describe the same moment for the
    // same user and lastSeen.
    DbExecOneRow(db, tr, "G_NOTIFICATIONS_COUNT", &parameters, row, QDB_SITE);
    count = row.GetLong(COLID_NUM);
    secondCount = row.GetLong(COLID_NUM2);
}

void DbExec_G_DBSTAT(CDbDataBase* db, CDbTransaction* tr, int& count)
{
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    row.AddStringColumn(COLID_RESULT, kTextListLength);
    DbExecOneRow(db, tr, "G_DBSTAT", nullptr, row, QDB_SITE);
    count = row.GetLong(COLID_NUM);
    // The RESULT text goes to the log only; the caller receives just the number.
    QLOG_LINE(row.GetString(COLID_RESULT), 0);
}

// Reloads one category in place. The caller must have set category.m_uid, which selects the row,
// and the user comes from the connection. Without a row the record is left untouched and
// kDbCategoryDeleted is returned.
HRESULT DbExec_G_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_UID, int(category.m_uid));
    CSQLDataGetter row;
    // The select text is built from this description, so a column that MapCategoryRow reads has to
    // be added here as well.
    for (const int column : {COLID_F_CONTACT, COLID_F_EVENT, COLID_F_NOTE, COLID_F_TASK, COLID_ORDN_CONTACT,
                             COLID_ORDN_EVENT, COLID_ORDN_NOTE, COLID_ORDN_TASK})
        row.AddLongColumn(column);
    row.AddStringColumn(COLID_SZ_CATEGORY, kName63);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (const int column : {COLID_F_CC, COLID_COLOR_TEXT, COLID_COLOR_BKGR, COLID_F_SDN, COLID_SOUND_FLAGS,
                             COLID_SOUND_PAUSE, COLID_F_GROUP, COLID_F_DEFAULT, COLID_F_HIDDEN, COLID_FLAG_OWNER,
                             COLID_FLAG_PUBLIC})
        row.AddLongColumn(column);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_MCATEGORY", &parameters), &parameters, row, QDB_SITE);
    // Next is used in place of DbExecOneRow because a missing row is an expected answer here,
    // reported by a return code.
    if (!rows.Next(QDB_SITE))
        return kDbCategoryDeleted;
    MapCategoryRow(row, category);
    return 0;
}
