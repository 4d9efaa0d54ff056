// CCommonLinkedItemsDialogBar: the linked-items page of every item editor. Like the attachments page
// it hosts a list over its placeholder, but it fills the rows only when it is first shown (the rows
// need the linked items' data); its ribbon button counts the links from the start.
#pragma once

#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/IEditorPageLists.h"

#include <memory>

class QRVN_UIEDITORS_EXPORT CCommonLinkedItemsDialogBar : public CBaseEditDialogBar {
    DECLARE_DYNAMIC(CCommonLinkedItemsDialogBar)
public:
    static constexpr UINT kTemplateId = 30972;
    static constexpr int kPlaceholderId = 1863;
    static constexpr int kNoControlId = 1162;

    CCommonLinkedItemsDialogBar();
    ~CCommonLinkedItemsDialogBar() override;

    BOOL CreatePage() override;
    // The page's theme background (null: none): the list takes the theme's colours with it.
    void SetEditWnd(HBRUSH brush) override;
    BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                      const COleDateTime& occurrenceDate) override;
    // The first display fills the rows.
    BOOL SetInitialFocus() override;
    int GetFirstControlId() override { return kNoControlId; }
    int GetDefaultControlId() override { return kNoControlId; }
    BOOL IsKeyForControl(HWND control) override;
    void ResetModified() override;
    BOOL IsModified() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The event editor's switch between an occurrence and its series.
    void ReloadFromItem(CBaseObj* item);

    BOOL IsLoaded() const { return m_loaded; }
    IEditorLinkedItemsList& GetList() { return *m_list; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RefreshLabel();

    std::unique_ptr<IEditorLinkedItemsList> m_list;
    BOOL m_loaded = FALSE;
};
