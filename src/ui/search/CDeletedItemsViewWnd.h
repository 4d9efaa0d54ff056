// CDeletedItemsViewWnd: the deleted-items list (view kind 14), the view of the Deleted Items folder in
// the folders section: the items of every kind moved there, in one table. An item deleted while the
// list is shown joins it when it was loaded for the list's user and its folder is listed.
#pragma once

#include "ui/search/CDeletedItemsTable.h"
#include "ui/views/CBaseViewWnd.h"

#include <memory>

class QRVN_UISEARCH_EXPORT CDeletedItemsViewWnd : public CBaseViewWnd {
public:
    static constexpr int kViewKind = 14;
    // An item loaded only to be shown elsewhere (a link, a copy): never a row of the list.
    static constexpr DWORD kForeignLoad = 0x8000;

    CDeletedItemsViewWnd();
    ~CDeletedItemsViewWnd() override;

    CDeletedItemsTable* GetDeletedItemsTable() { return m_table.get(); }
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;
    BOOL AcceptsArrivingItem(const CBaseObj& item) override;
    CString GetHeaderCaption() override { return u"Deleted Items"; }
    int GetItemCount() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CDeletedItemsTable> m_table;
};
