// CViewCommandHost: what a view gives the item commands of its tables (ITableCommandHost): the
// view's item manager, the program's broadcast, the folder the navigation pane has chosen as the paste
// target (the table's first folder without a pane), and drops carried out by the view. The questions
// are the program's installed ones (ITableQuestions) over the view; without them they are declined
// (nothing is changed). Items open through the main window.
#pragma once

#include "ui/tables/ITableCommandHost.h"
#include "ui/views/LibraryExport.h"

class CBaseViewWnd;

class QRVN_UIVIEWS_EXPORT CViewCommandHost : public ITableCommandHost {
public:
    explicit CViewCommandHost(CBaseViewWnd& view) : m_view(view) {}

    CItemObjMan* GetItemManager() override;
    void UpdateObjects(CUpdateObjectsParams& params) override;
    int AskRecurringAction(int mode, int kind, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) override;
    int AskDeleteRecurringSimple(const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) override;
    int EditCategories(std::vector<CBaseObj*>& items) override;
    BOOL GetPasteTarget(CFolderInfo& folder) override;
    // Through the main window to the program's editors; without a main window nothing opens.
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override;
    int DropItems(CBaseTable& table, COleDataObject* data, DWORD effect, int x, int y, CDragInfo& drag) override;
    void RefreshAfterImport(BOOL newFolders) override;
    // Asks for the folder (the program's question) and transfers the items as a drop on it would.
    void TransferToFolder(CBaseTable& table, CDragInfo& drag, BOOL copy) override;

private:
    CBaseViewWnd& m_view;
};
