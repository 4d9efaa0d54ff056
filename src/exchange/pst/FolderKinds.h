// FolderKinds: what the import reads of an Outlook store's folders: the item kind a folder holds, from
// its container class, and the node id inside an entry identifier (the store names its IPM subtree
// and its wastebasket that way).
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "exchange/pst/PstReader.h"
#include "platform/base/PlatformTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pst {

// The program's item kinds of folders; 255 for every other folder.
constexpr int kFolderKindEvents = 3;
constexpr int kFolderKindContacts = 4;
constexpr int kFolderKindNotes = 5;
constexpr int kFolderKindTasks = 6;
constexpr int kFolderKindOther = 255;

// "IPF.Appointment" 3, "IPF.Contact" 4, "IPF.StickyNote" 5, "IPF.Task" 6, compared whole and
// case-sensitively (a subclass such as "IPF.Contact.Foo" is 255); 255 for anything else.
QRVN_PST_EXPORT int GetFolderItemKind(const std::u16string& containerClass);

// The 32-bit node id at byte 20 of a 24-byte entry identifier. 0, or QRVN_E_INVALID_DATA for an
// identifier too short to hold it or a node id of 0.
QRVN_PST_EXPORT HRESULT ReadEntryIdNodeId(const std::vector<uint8_t>& entryId, uint32_t& nodeId);

// The item kind of a folder from its PidTagContainerClass; 255 without one.
QRVN_PST_EXPORT int ReadFolderItemKind(const IPstFolder& folder);

// The node ids of the store's IPM subtree and wastebasket; CPstError when the store names neither.
QRVN_PST_EXPORT void ReadStoreFolderIds(const IPstFile& file, uint32_t& subtreeNodeId, uint32_t& wastebasketNodeId);

// The store's IPM subtree among the root folder's subfolders, or null.
QRVN_PST_EXPORT std::unique_ptr<IPstFolder> FindIpmSubtree(const IPstFolder& root, uint32_t subtreeNodeId);

} // namespace pst
