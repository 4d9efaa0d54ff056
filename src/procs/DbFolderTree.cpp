/*
 * Loads the folder tree and the folder groups from two procedures, row by row, into storages that
 * the caller owns. Each tree row becomes an element below the parent found by its identifier, so
 * parents have to arrive before their children. Group rows and the rows of their folders come
 * mixed in one result. Linked folders among them are looked up in the tree, which therefore has to
 * be loaded first. Both loaders empty their storage at the start, so an exception midway leaves it
 * partly filled.
 */
#include "procs/DbFolderTree.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "core/log/CoreOptions.h"
#include "core/dates/DateTimeUtils.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "procs/DbFolderReminderValues.h"
#include "core/dates/FileTimes.h"
#include "procs/DomainWidths.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kMaxDurationMinutes = 720;
constexpr int kDefaultDurationMinutes = 30;
constexpr int kDefaultReminderMinutes = 15;
// FOLDERGROUPS rows are not elements of the tree.
constexpr int kGroupKind = 255;

COleDateTimeSpan Minutes(int minutes) { return COleDateTimeSpan(0, 0, minutes, 0); }

// Tree rows, group rows and group folder rows all pass through here, so both column declarations
// below have to include these three columns.
int ReadFolderFlags(const CSQLDataGetter& row)
{
    int flags = 0;
    if (row.GetLong(COLID_F_DELETED) != 0)
        flags |= folderflag::kDeleted;
    if (row.GetLong(COLID_F_SYSTEM) != 0)
        flags |= folderflag::kSystem;
    if (row.GetLong(COLID_F_READONLY) != 0)
        flags |= folderflag::kReadOnly;
    return flags;
}

// ---- The folder tree --------------------------------------------------------------------------------

struct TreeLoad {
    CDbDataBase* db;
    CDbTransaction* tr;
    CDbTreeFolderStorage& tree;
    // Read from the options once per load and used for folders whose COLOR_TEXT is NULL.
    COLORREF defaultTextColor;
    bool hasCalendarNotes = false; // the single folder of type 8 has been loaded
    bool hasCalendarTasks = false; // the single folder of type 9 has been loaded
};

// Declares what AddTreeRow and its helpers read; the select list is built from it, so a new read
// needs its column here.
void DeclareTreeColumns(CSQLDataGetter& row)
{
    for (const int column : {COLID_UID, COLID_PARENT, COLID_UID_CATEGORY, COLID_RTYPE, COLID_FTYPE, COLID_F_SYSTEM,
                             COLID_F_READONLY, COLID_F_DELETED, COLID_F_EXPAND, COLID_F_DEFAULT, COLID_F_SRM,
                             COLID_F_SDN, COLID_F_SAG, COLID_F_STP, COLID_F_SAN, COLID_F_SAT, COLID_ALLDAY,
                             COLID_F_DSO, COLID_DURATION, COLID_COLOR_BKGR, COLID_COLOR_TEXT})
        row.AddLongColumn(column);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
}

// A user without a settings row of the folder (F_EXPAND NULL) sees it with the defaults of its folder
// type: one default reminder 15 minutes before the start and 30 minutes for new events.
void ReadDefaultSettings(int folderType, CDbTreeFolderElem::Row& values, ReminderSpanArray& spans)
{
    FolderDisplaySettings& settings = values.settings;
    values.expanded = 0;
    settings.srm = 1;
    settings.sdn = 0;
    // For a kTasks folder stp and sat become 1 while sag and san stay 0; a type outside these
    // three gets 0 for all four.
    settings.sag = folderType == foldertype::kEvents ? 1 : 0;
    settings.stp = folderType == foldertype::kTasks ? 1 : 0;
    settings.san = folderType == foldertype::kNotes ? 1 : 0;
    settings.sat = folderType == foldertype::kTasks ? 1 : 0;
    settings.allDay = 0;
    settings.dso = 0;
    values.duration = Minutes(kDefaultDurationMinutes);
    spans.Add(Minutes(kDefaultReminderMinutes));
}

// The user's own settings; a duration beyond a working day is cut for timed folders only, since an
// all-day folder's new events may span several days.
void ReadUserSettings(const CSQLDataGetter& row, CDbTreeFolderElem::Row& values)
{
    FolderDisplaySettings& settings = values.settings;
    values.expanded = row.GetLong(COLID_F_EXPAND);
    settings.srm = row.GetLong(COLID_F_SRM);
    settings.sdn = row.GetLong(COLID_F_SDN);
    settings.sag = row.GetLong(COLID_F_SAG);
    settings.stp = row.GetLong(COLID_F_STP);
    settings.san = row.GetLong(COLID_F_SAN);
    settings.sat = row.GetLong(COLID_F_SAT);
    settings.allDay = row.GetLong(COLID_ALLDAY);
    settings.dso = row.GetLong(COLID_F_DSO);
    // A settings row without a duration takes the default from the core options, and the limit
    // below is not applied to it.
    if (!row.IsNotNull(COLID_DURATION)) {
        values.duration = Minutes(GetCoreOptions()->defaultEventDurationMinutes);
        return;
    }
    int minutes = row.GetLong(COLID_DURATION);
    // Depends on allDay having been read above. With allDay 0, 900 minutes become 720 and -5
    // become 0; with allDay set, 1440 stay 1440.
    if (settings.allDay == 0)
        minutes = std::clamp(minutes, 0, kMaxDurationMinutes);
    values.duration = Minutes(minutes);
}

// Ownership passes only after the parent has accepted the child. If AddChild reports failure, the
// unique_ptr still holds the element and frees it while the exception leaves.
void AddChildOrThrow(CDbTreeFolderElem& parent, std::unique_ptr<CDbTreeFolderElem> child)
{
    if (!parent.AddChild(child.get()))
        QDB_THROW_CODE(QRVN_E_OUT_OF_MEMORY, CString());
    child.release(); // the parent owns it now
}

// Turns one row into an element in three steps: the settings (the user's or the defaults), the
// kind and type by parent and folder type, and then the attachment to the parent. The element is
// built from values, so everything it needs has to be set there before the construction.
void AddTreeRow(TreeLoad& load, const CSQLDataGetter& row)
{
    const int uid = row.GetLong(COLID_UID);
    const int parentUid = row.GetLong(COLID_PARENT);
    // Kept apart from values.folderType, which is overwritten below for root entries and linked
    // folders while the switch still needs the row's own type.
    const int rowFolderType = row.GetLong(COLID_FTYPE);
    bool isDefault = row.GetLong(COLID_F_DEFAULT) != 0;

    ReminderSpanArray spans;
    CDbTreeFolderElem::Row values;
    values.uid = uid;
    values.categoryUid = row.GetLong(COLID_UID_CATEGORY);
    values.rootType = row.GetLong(COLID_RTYPE);
    values.folderType = rowFolderType;
    if (row.IsNotNull(COLID_F_EXPAND))
        ReadUserSettings(row, values);
    else
        ReadDefaultSettings(rowFolderType, values, spans);
    values.flags = ReadFolderFlags(row);
    // The fallback -1 becomes 0xFFFFFFFF as a COLORREF, which lies outside the range of RGB
    // colours and so cannot be mistaken for a stored black or white.
    values.backgroundColor = COLORREF(row.GetLong(COLID_COLOR_BKGR, -1));
    values.textColor =
        row.IsNotNull(COLID_COLOR_TEXT) ? COLORREF(row.GetLong(COLID_COLOR_TEXT)) : load.defaultTextColor;
    values.name = row.GetString(COLID_SZ_NAME);
    // Only a pointer is stored, so spans that the switch below adds still reach the element, which
    // is built afterwards. The pointer is valid only until this function returns.
    values.reminderSpans = &spans;

    // A row without a parent hangs directly on the tree. Its own folder type is replaced, and the
    // early return means that its default mark has no effect.
    if (parentUid == 0) {
        values.kind = folderkind::kRootEntry;
        values.folderType = foldertype::kRootEntry;
        values.secondId = 0;
        AddChildOrThrow(load.tree, std::make_unique<CDbTreeFolderElem>(values));
        return;
    }

    CDbTreeFolderElem* parent = load.tree.FindByUid(parentUid);
    // Rows are not retried, so a child that arrives before its parent is left out. Folders below a
    // skipped one are skipped in turn, because they do not find their parent either.
    if (parent == nullptr) {
        CString text;
        text.Format(u"Folder %d skipped: its parent folder %d has not been loaded", uid, parentUid);
        QLOG_LINE(text, 3);
        return;
    }
    switch (rowFolderType) {
    case foldertype::kLinked:
        values.kind = folderkind::kLinkedFolder;
        values.secondId = parentUid;
        values.folderType = foldertype::kContacts;
        // The type has just become kContacts, so the general code at the end would record this
        // folder as the default for contacts. It is therefore recorded here in the slot for
        // kLinked, and the mark is cleared to keep the later code from running.
        if (isDefault) {
            load.tree.SetDefaultFolder(uid, foldertype::kLinked - foldertype::kEvents);
            isDefault = false;
        }
        break;
    case foldertype::kCalendarNotes:
    case foldertype::kCalendarTasks: {
        // This is a reference, so setting it below marks the load itself, and a second row of the
        // same type is caught and ends the whole load.
        bool& loaded = rowFolderType == foldertype::kCalendarNotes ? load.hasCalendarNotes : load.hasCalendarTasks;
        if (loaded) {
            CString text;
            text.Format(u"Folder %d: a second folder of type %d", uid, rowFolderType);
            QDB_THROW_CODE(QRVN_E_INVALID_DATA, text);
        }
        loaded = true;
        values.kind = folderkind::kSpecialFolder;
        break;
    }
    case foldertype::kEvents:
        // Runs one further query per events folder on the same transaction while the tree's row
        // set is still open. It uses its own getter, so the current row is not disturbed.
        DbExec_FOLDER_REMINDER_VALUES(load.db, load.tr, uid, spans);
        values.kind = folderkind::kFolder;
        break;
    default:
        values.kind = folderkind::kFolder;
        break;
    }
    AddChildOrThrow(*parent, std::make_unique<CDbTreeFolderElem>(values));
    // The slot is the distance from kEvents, so the default events folder goes to slot 0. Types
    // outside the range have no slot, and their default mark is ignored.
    if (isDefault && values.folderType >= foldertype::kEvents && values.folderType <= foldertype::kLinked)
        load.tree.SetDefaultFolder(uid, values.folderType - foldertype::kEvents);
}

// ---- The folder groups ------------------------------------------------------------------------------

void DeclareGroupColumns(CSQLDataGetter& row)
{
    // One declaration serves both kinds of row: F_HIDDEN, F_EXPAND and STYPE are read for groups
    // only, UID_CATEGORY, F_SELECT and the colours for folders only.
    for (const int column : {COLID_UID, COLID_PARENT, COLID_UID_CATEGORY, COLID_F_SYSTEM, COLID_F_READONLY,
                             COLID_F_DELETED, COLID_F_EXPAND, COLID_F_HIDDEN, COLID_F_SELECT, COLID_STYPE,
                             COLID_FTYPE, COLID_RTYPE, COLID_COLOR_BKGR, COLID_COLOR_TEXT})
        row.AddLongColumn(column);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
    // NUM is not fetched: the rows come in their order already.
}

void AddGroupRow(const CSQLDataGetter& row, CDbFolderGroupObjStorage& groups)
{
    if (row.GetLong(COLID_F_HIDDEN) != 0)
        return;
    CDbFolderGroupObj group;
    group.m_uid = row.GetLong(COLID_UID);
    group.m_flags = ReadFolderFlags(row);
    group.m_rootType = row.GetLong(COLID_RTYPE);
    group.m_kind = kGroupKind;
    group.m_folderType = row.GetLong(COLID_FTYPE);
    group.m_name = row.GetString(COLID_SZ_NAME);
    // A group without a stored state starts expanded, unlike a tree folder without settings, which
    // starts collapsed.
    group.SetExpanded(row.GetLong(COLID_F_EXPAND, 1));
    group.m_sectionType = row.GetLong(COLID_STYPE);
    if (groups.AddGroup(&group) < 0)
        QDB_THROW_CODE(QRVN_E_OUT_OF_MEMORY, CString());
}

void AddGroupFolderRow(const CSQLDataGetter& row, const CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups)
{
    CDbFolderObj folder;
    folder.m_uid = row.GetLong(COLID_UID);
    folder.m_groupUid = row.GetLong(COLID_PARENT);
    folder.m_categoryUid = row.GetLong(COLID_UID_CATEGORY);
    folder.m_selected = row.GetLong(COLID_F_SELECT);
    folder.m_flags = ReadFolderFlags(row);
    folder.m_rootType = row.GetLong(COLID_RTYPE);
    folder.m_folderType = row.GetLong(COLID_FTYPE);
    folder.m_name = row.GetString(COLID_SZ_NAME);
    folder.m_textColor = COLORREF(row.GetLong(COLID_COLOR_TEXT, -1));
    folder.m_backgroundColor = COLORREF(row.GetLong(COLID_COLOR_BKGR, -1));
    // A value that IsFolderColor rejects is carried over as it is instead of being shaded.
    folder.m_darkBackground =
        IsFolderColor(folder.m_backgroundColor) ? GetDarkShade(folder.m_backgroundColor) : folder.m_backgroundColor;
    if (folder.m_folderType == foldertype::kLinked) {
        // In these rows PARENT holds the group's uid, so the folder that a linked folder belongs
        // to can only be taken from its element in the tree.
        const CDbTreeFolderElem* element = tree.FindByUid(folder.m_uid);
        // This happens, for instance, when the tree load skipped the folder for want of its
        // parent. The folder is logged and left out, and the remaining rows are still loaded.
        if (element == nullptr) {
            CString text;
            text.Format(u"Folder %d of group %d skipped: it is not in the folder tree", folder.m_uid,
                        folder.m_groupUid);
            QLOG_LINE(text, 2);
            return;
        }
        folder.m_secondId = element->GetParent() != nullptr ? element->GetParent()->m_uid : 0;
        // The type may be replaced only after the test for kLinked; from here on only m_kind tells
        // a linked folder from an ordinary contacts folder.
        folder.m_folderType = foldertype::kContacts;
        folder.m_kind = folderkind::kLinkedFolder;
    } else {
        folder.m_secondId = 0;
        folder.m_kind = folderkind::kFolder;
    }
    if (groups.AddFolder(&folder) < 0)
        QDB_THROW_CODE(QRVN_E_OUT_OF_MEMORY, CString());
}

} // namespace

void DbExec_E_FOLDERTREE(CDbDataBase* db, CDbTransaction* tr, CDbTreeFolderStorage& tree)
{
    tree.Clear();
    // Set before the query starts rather than after the last row, so the recorded time does not
    // lie after the reading of the data.
    tree.SetLoadTime(DateTimeToFileTime(GetCurrentDateTime()));
    TreeLoad load{db, tr, tree, GetCoreOptions()->themeTextColor};

    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    CSQLDataGetter row;
    DeclareTreeColumns(row);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_FOLDERTREE", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE))
        AddTreeRow(load, row);
    rows.Drop(QDB_SITE);
}

void DbExec_E_FOLDERGROUPS(CDbDataBase* db, CDbTransaction* tr, const CDbTreeFolderStorage& tree,
                           CDbFolderGroupObjStorage& groups)
{
    // Only the groups are rebuilt; the tree is read, not changed. With an empty tree every linked
    // folder would be skipped, while groups and other folders would still load.
    groups.RemoveAll();

    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    CSQLDataGetter row;
    DeclareGroupColumns(row);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_FOLDERGROUPS", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // PARENT is tested for NULL, not for 0: a group row has none, while a folder row names its
        // group there.
        if (row.IsNotNull(COLID_PARENT))
            AddGroupFolderRow(row, tree, groups);
        else
            AddGroupRow(row, groups);
    }
    rows.Drop(QDB_SITE);
}
