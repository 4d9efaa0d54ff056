// SyncGoogleFolders: what a full Google run does before its sessions: an account record of the older
// contacts feed (0x00010001) is brought to today's version (0x00010002) with its contact groups renamed to
// the People API's resource names, or, when the older feed is gone, with the synchronized contacts folder
// cleared so the next session fills it again; and the selected calendars and task lists follow what
// Google lists: deleted ones are removed locally, renamed ones renamed, recoloured calendars recoloured.
#pragma once

#include "online/CGoogleContactsInfo.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

class CDbManagerSync;
class CGoogleAccountInfo;
class CGoogleFoldersArray;
class CServiceGCal;

namespace googlefolders {
// D_FOLDERCONTENT's flags: every item of the folder, for good.
constexpr int kClearWholeFolder = 256;
} // namespace googlefolders

QRVN_SYNC_EXPORT HRESULT UpgradeGoogleAccountRecord(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service,
                                   CGoogleFoldersArray& folders);
QRVN_SYNC_EXPORT HRESULT SyncGoogleFolderLists(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service,
                              CGoogleFoldersArray& folders);
// The older feed's system groups, page by page, into groups (m_resourceName the identifier's last
// segment, m_name the system group's name). httpStatus receives a failed request's status. A retired
// feed (HTTP 400, 404 or 410) answers QRVN_E_HTTP_BAD_REQUEST.
QRVN_SYNC_EXPORT HRESULT LoadLegacyContactGroups(CServiceGCal& service, CGoogleContactsInfo& groups, DWORD& httpStatus);
