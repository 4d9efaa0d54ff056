// CDbFolderFamily: the folder operations of a session: the user's folder tree and folder groups, the changes
// of folders and groups, and the folder rows an import or an export writes and reads in its own
// transaction.
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "dbman/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"

class CDbManager;
class CDbFolderGroupObj;
class CDbTransaction;
class CDbFolderGroupObjStorage;
class CDbTreeFolderElem;
class CDbTreeFolderStorage;

class QRVN_DBMAN_EXPORT CDbFolderFamily {
public:
    explicit CDbFolderFamily(CDbManager& session) : m_session(session) {}

    HRESULT LoadFolderTree(CDbTreeFolderStorage& tree);
    HRESULT LoadFolderGroups(CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups);
    HRESULT CreateFolderGroup(CDbFolderGroupObj& group);
    HRESULT RenameFolderGroup(const CDbFolderGroupObj& group);
    HRESULT MoveFolderGroup(int groupUid, int precedingUid);
    HRESULT MoveFolderToGroup(int uid, int precedingUid, int groupUid, int fromGroupUid = 0);
    HRESULT DeleteFolderGroup(int groupUid);
    HRESULT CreateFolder(CDbTreeFolderElem& folder, int parentUid);
    HRESULT UpdateFolder(int folderUid, const CString& name);
    HRESULT SetDefaultFolder(const CDbTreeFolderElem& folder);
    HRESULT SaveFolderUserSettings(CDbTreeFolderElem& folder);
    HRESULT MoveFolder(int folderUid, int parentUid);
    HRESULT DeleteFolder(int folderUid, BOOL permanently);
    HRESULT EmptyDeletedItems();

    // The folder rows an import or an export writes and reads in its own transaction; each throws
    // CDbStatus* on failure. Marks the folder checked or not in the navigation pane's section
    // (U_FOLDERCHECK); stores whether the user has the folder expanded (IU_FOLDERU_EXPAND); lists the
    // uids of the folder's items of the kind (E_FOLDERCONTENT).
    void SetFolderCheckedIn(CDbTransaction& tr, int section, int folderUid, int checked);
    void SetFolderExpandedIn(CDbTransaction& tr, int folderUid, int expanded);
    void ListFolderContentIn(CDbTransaction& tr, int folderUid, int itemKind, CUIntArray& uids);

private:
    // Gives each calendar folder of the tree without a colour its palette entry and stores it.
    void ColourUncolouredCalendars(CDbTreeFolderStorage& tree);

    CDbManager& m_session;
};
