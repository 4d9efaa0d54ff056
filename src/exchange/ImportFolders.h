// ImportFolders: the folder an import run makes for what it brings (a source's calendar, an Outlook
// store's folder, an older product's item type): a plain folder of the tree with the settings a new
// folder of its type starts with, events with the options' duration and default reminder, created in
// the run's transaction.
#pragma once

#include "core/windowing/ColorShades.h"
#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CDbManagerBase;
class CDbTransaction;
class CDbTreeFolderElem;

// How a new import folder looks and where it shows beyond its type and name.
struct QRVN_EXCHANGE_EXPORT ImportFolderStyle {
    COLORREF textColor = 0;           // kNoColor for the palette's
    COLORREF backgroundColor = kNoColor;
    // A calendar shown with the others (F_SDN 2, F_SAG 1), a task folder listed among all tasks
    // (F_SAT 1); off for folders of hidden items.
    bool shownWithOthers = true;
    bool listedAmongAllTasks = false;
};

// The new folder's uid. textColor is the folder's text colour (kNoColor for the palette's). A database
// failure is thrown as CDbStatus*.
QRVN_EXCHANGE_EXPORT int CreateImportFolder(CDbManagerBase& manager, CDbTransaction& transaction, int parentUid, const CString& name,
                       int folderType, COLORREF textColor);
// The same with the style; created receives the new folder as stored (uid and final name).
QRVN_EXCHANGE_EXPORT void CreateStyledImportFolder(CDbManagerBase& manager, CDbTransaction& transaction, int parentUid, const CString& name,
                              int folderType, const ImportFolderStyle& style, CDbTreeFolderElem& created);
// Adds a copy of the folder under the parent of that uid in an import run's copy of the folder tree
// (nothing when the parent is not in it): 0, or 0x8007000E (logged) when memory runs out.
QRVN_EXCHANGE_EXPORT HRESULT AddFolderToTreeCopy(CDbTreeFolderElem* tree, int parentUid, const CDbTreeFolderElem& folder);
