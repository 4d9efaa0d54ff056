// COutlookTreeFolderInfo: what one row of the Outlook folder tree stands for: a data file (node kind 0,
// value the index of its entry in the sheet's list) or a folder of it (node kind 1, value the folder's
// node id), with the folder's item kind in the folder type (255 for a data file and an untyped folder)
// and the row's text. The tree owns it and deletes it with its row.
#pragma once

#include "items/CFolderInfo.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

#include <cstdint>

class QRVN_UIWIZARDS_EXPORT COutlookTreeFolderInfo : public CFolderInfo {
public:
    static constexpr int kDataFileRow = 0;
    static constexpr int kFolderRow = 1;

    COutlookTreeFolderInfo(int nodeKind, uint32_t value, int itemKind, const CString& text)
        : m_nodeKind(nodeKind), m_value(value), m_text(text)
    {
        m_folderType = itemKind;
    }

    int m_nodeKind;
    uint32_t m_value;
    CString m_text;
};
