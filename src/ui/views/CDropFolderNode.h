// CDropFolderNode: the node of the navigation pane that table items are dropped on: the folder record,
// the kind of node (a folder, or a contact category shown under a contacts folder) and the name it
// shows, which a list's Folder column takes at once after a move.
#pragma once

#include "items/CFolderInfo.h"
#include "platform/base/CStringT.h"
#include "ui/views/LibraryExport.h"

namespace foldernode {
constexpr int kFolder = 3;
constexpr int kContactCategory = 4;
} // namespace foldernode

class QRVN_UIVIEWS_EXPORT CDropFolderNode : public CFolderInfo {
public:
    CDropFolderNode() = default;
    CDropFolderNode(const CFolderInfo& folder, int nodeKind, const CString& name)
        : CFolderInfo(folder), m_nodeKind(nodeKind), m_name(name)
    {
    }

    int m_nodeKind = foldernode::kFolder;
    CString m_name;
};
