// CCustomComboTreeFolders: the folder picker's drop-down, a pop-up folder tree of one folder type
// holding exactly the matching folders and the chains of ancestors that lead to them. It fills
// itself from the program's folder tree only when that changed since the last filling. A click on
// a folder of the wanted type, or Enter on one, chooses it; a click or Enter on anything else (a
// folder group, the storage root, a folder of another type) beeps and keeps the tree open. It tells
// its picker with WM_USER+102: wParam 1 a folder was chosen, 0 closed without a choice; lParam 9 when
// Tab closed it.
#pragma once

#include "platform/dates/Clock.h"
#include "ui/controls/CFolderTreeCtrl.h"
#include "ui/controls/LibraryExport.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CCustomComboBoxFoldersCtrl;
class CDbTreeFolderElem;

constexpr UINT WM_FOLDER_TREE_CLOSED = 0x0400 + 102; // WM_USER + 102
constexpr LPARAM kFolderTreeClosedByTab = 9;
// Every folder type except the calendar's notes and tasks (8 and 9).
constexpr int kAnyFolderType = 254;

class QRVN_UICONTROLS_EXPORT CCustomComboTreeFolders : public CFolderTreeCtrl {
    DECLARE_DYNAMIC(CCustomComboTreeFolders)
public:
    CCustomComboTreeFolders() = default;
    ~CCustomComboTreeFolders() override;

    // The folders listed: type 3 to 6, kAnyFolderType, or 255 (folders without a type); with all
    // folders the root stands for all folders of the type and may be chosen. The next drop-down
    // refills the tree.
    void SetFolderType(int folderType, BOOL allFolders, BOOL showReadOnly);
    void SetShowDeleted(BOOL show) { m_bShowDeleted = show; }
    void SetOwnerPicker(CCustomComboBoxFoldersCtrl* owner) { m_pOwner = owner; }
    // Forgets the last filling's stamp, so that the next Fill refills.
    void ResetLoadStamp() { m_bLoaded = FALSE; }

    // Refills from the program's folder tree when it changed since the last filling (and clears or
    // refreshes the picker's choice); TRUE when the tree is filled.
    BOOL Fill();
    // Inserts the element's subtree (its matching folders and their ancestors); FALSE on a failure.
    BOOL AddFolder(const CDbTreeFolderElem* element);
    // The folder record of the caret item, or null.
    const CFolderInfo* GetSelectedFolderInfo() const;
    // Makes the item of the folder the caret item; FALSE when the tree does not list it.
    BOOL SelectFolder(int uid);
    // Whether the folder record may become the item's folder (the test of a click and of Enter).
    BOOL IsChoosable(const CFolderInfo& folder) const;
    // The all-folders text of a folder type 3 to 6, else empty.
    static CString AllFoldersText(int folderType);

    int GetFolderType() const { return m_nFolderType; }
    BOOL IsAllFolders() const { return m_bAllFolders; }
    int GetFillCount() const { return m_nFillCount; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Close(WPARAM chosen, LPARAM how);
    void OnButtonDown(LPARAM lParam);
    void OnButtonUp(LPARAM lParam);
    void OnMouseMove(LPARAM lParam);
    BOOL Matches(const CDbTreeFolderElem& element) const;
    BOOL InsertPath();

    struct PathEntry {
        const CDbTreeFolderElem* element;
        HTREEITEM item;
    };

    int m_nFolderType = 255;
    BOOL m_bAllFolders = FALSE;
    BOOL m_bShowDeleted = FALSE;
    BOOL m_bShowReadOnly = FALSE;
    BOOL m_bLoaded = FALSE; // a filling happened since the last reset; m_loadStamp is its stamp
    FILETIME m_loadStamp{};
    int m_nFillCount = 0;
    CCustomComboBoxFoldersCtrl* m_pOwner = nullptr;
    HTREEITEM m_pressedItem = nullptr;
    std::vector<PathEntry> m_path;
    std::vector<std::unique_ptr<CFolderInfo>> m_records; // the items' data
    std::unordered_map<int, HTREEITEM> m_itemOfUid;      // the first item of each folder, in tree order
};
