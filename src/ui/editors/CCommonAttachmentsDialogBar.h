// CCommonAttachmentsDialogBar: the attachments page of every item editor. It hosts the attachments
// list over its placeholder, loads it from the item (or from the edited occurrence's exception),
// labels the ribbon's Attachments button with the count, and grows the list with the editor.
#pragma once

#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/IEditorPageLists.h"

#include <memory>

class QRVN_UIEDITORS_EXPORT CCommonAttachmentsDialogBar : public CBaseEditDialogBar {
    DECLARE_DYNAMIC(CCommonAttachmentsDialogBar)
public:
    static constexpr UINT kTemplateId = 30888;
    static constexpr int kPlaceholderId = 1527;
    // An id no window of the page carries: the frame's Shift+Tab and Ctrl+Enter never start here.
    static constexpr int kNoControlId = 1162;

    CCommonAttachmentsDialogBar();
    ~CCommonAttachmentsDialogBar() override;

    BOOL CreatePage() override;
    // The page's theme background (null: none): the list takes the theme's colours with it.
    void SetEditWnd(HBRUSH brush) override;
    BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                      const COleDateTime& occurrenceDate) override;
    int GetFirstControlId() override { return kNoControlId; }
    int GetDefaultControlId() override { return kNoControlId; }
    BOOL IsKeyForControl(HWND control) override;
    void ResetModified() override;
    BOOL IsModified() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    IEditorAttachmentsList& GetList() { return *m_list; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<IEditorAttachmentsList> m_list;
};

// Creates a page list over the placeholder control of the page (which it hides); FALSE without one.
BOOL CreateListOverPlaceholder(CWnd& page, int placeholderId, IEditorPageList& list);
// "<label>" or "<label> (<count>)" on the ribbon button; the ribbon is laid out again when it changed.
QRVN_UIEDITORS_EXPORT void SetRibbonCountLabel(CMFCRibbonBar* ribbon, UINT command, const char16_t* label, int count);
// The page's sizing rule: at or above the template size the list grows by the page's growth; below it
// the list keeps its template size.
void GrowPageList(int& lastWidth, int& lastHeight, int& templateWidth, int& templateHeight, int cx, int cy,
                  CWnd* list);
