// ImportFolders: the folder an import run makes for what it brings (a source's calendar, an Outlook
// store's folder): a plain folder of the tree with the settings a new folder of its type starts with,
// events with the options' duration and default reminder, created in the run's transaction.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CDbManagerBase;
class CDbTransaction;

// The new folder's uid. textColor is the folder's text colour (kNoColor for the palette's). A database
// failure is thrown as CDbStatus*.
int CreateImportFolder(CDbManagerBase& manager, CDbTransaction& transaction, int parentUid, const CString& name,
                       int folderType, COLORREF textColor);
