// CDbFolderGroupObj: a folder group of the navigation pane (a FOLDERGROUPS row). A group has no
// parent group, so the group-uid field of its base holds its expanded state instead; the section
// type says which section of the pane shows it.
#pragma once

#include "items/CDbFolderObj.h"
#include "items/LibraryExport.h"

class QRVN_ITEMS_EXPORT CDbFolderGroupObj : public CDbFolderObj {
public:
    CDbFolderGroupObj() = default;
    CDbFolderGroupObj(const CDbFolderGroupObj&) = default;
    CDbFolderGroupObj& operator=(const CDbFolderGroupObj&) = default;
    ~CDbFolderGroupObj() override = default;

    int GetExpanded() const { return m_groupUid; }     // F_EXPAND
    void SetExpanded(int expanded) { m_groupUid = expanded; }

    int m_sectionType = 0; // STYPE
};
