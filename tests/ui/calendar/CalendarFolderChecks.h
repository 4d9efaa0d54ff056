// The calendar's check marks as the navigation pane reads them when the program starts: the user's
// folder groups of the calendar section, read afresh from the database.
#pragma once

#include "dbman/CDbManager.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbFolderObj.h"
#include "items/CDbTreeFolderStorage.h"

#include <set>

namespace calendartest {

// 1 when every calendar group holding the folder shows it checked, 0 when one shows it unchecked,
// -1 when no calendar group holds it or the groups could not be read.
inline int CalendarCheckOf(CDbManager& db, CDbTreeFolderStorage& tree, int folderUid)
{
    CDbFolderGroupObjStorage groups;
    if (db.LoadFolderGroups(tree, groups) != 0)
        return -1;
    std::set<int> calendarGroups;
    for (int i = 0; i < groups.GetGroupCount(); ++i)
        if (const CDbFolderGroupObj* group = groups.GetGroupAt(i); group && group->m_sectionType == 3)
            calendarGroups.insert(group->m_uid);
    int checked = -1;
    for (int i = 0; i < groups.GetFolderCount(); ++i) {
        const CDbFolderObj* folder = groups.GetFolderAt(i);
        if (!folder || folder->m_uid != folderUid || !calendarGroups.count(folder->m_groupUid))
            continue;
        checked = folder->m_selected && checked != 0 ? 1 : 0;
    }
    return checked;
}

} // namespace calendartest
