// CDbFolderObj: a folder as a member of a navigation-pane folder group (a FOLDERGROUPCONTENT row):
// the folder's own fields, the group it belongs to, whether it is selected in the group, and its
// colours (each kNoColor when the folder has none).
#pragma once

#include "items/CFolderInfo.h"
#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "core/windowing/ColorShades.h"

class QRVN_ITEMS_EXPORT CDbFolderObj : public CFolderInfo {
public:
    CDbFolderObj() = default;
    CDbFolderObj(const CDbFolderObj&) = default;
    CDbFolderObj& operator=(const CDbFolderObj&) = default;
    ~CDbFolderObj() override = default;

    int m_groupUid = 0;  // PARENT: the group holding the folder
    int m_reserved = 0;  // kept at 0
    int m_selected = 0;  // F_SELECT
    COLORREF m_textColor = kNoColor;
    COLORREF m_backgroundColor = kNoColor;
    COLORREF m_darkBackground = kNoColor;
    CString m_name;
};
