// CCustomizeViewSheet: "View Settings | ...", the modal dialog (30852) around the one customization page
// of a view, the reminder list, the linked-items list or a pane. The page is chosen by the view kind (the
// calendar views) or by the table (the lists); OK lets the page check and store its values, and the
// caller then re-applies the settings, reloading the items when the changed flag is set. The pane sheets
// derive from it and embed their own page. "&Support Pane..." (the day, week and month views) opens
// the support pane's customization over the sheet.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CPropertySheetBase.h"
#include "ui/controls/CSheetBaseDlg.h"
#include "ui/options/LibraryExport.h"

#include <memory>

class CBaseTable;
class CBaseViewWnd;
class CCustomizeViewBasePage;

class QRVN_UIOPTIONS_EXPORT CCustomizeViewSheet : public CSheetBaseDlg {
    DECLARE_DYNAMIC(CCustomizeViewSheet)
public:
    static constexpr UINT kTemplateId = 30852;
    static constexpr int kSupportPane = 1032;

    // A calendar view's sheet: 68, 69, 70 the day page, 73 the month page, 74 the agenda page; no page
    // for any other kind.
    CCustomizeViewSheet(CBaseViewWnd* view, int viewKind, CWnd* parent);
    // A list's sheet: the reminders page for the reminder table, the contact cards page for a card
    // table, else the table page.
    CCustomizeViewSheet(CBaseViewWnd* view, int viewKind, CBaseTable* table, CWnd* parent);
    ~CCustomizeViewSheet() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void ArrangeButtons() override;

    // Gives the embedded page of a pane sheet the bold caption font.
    virtual void AttachCaptionFont() {}
    // The caption and the "&Support Pane..." button for the page's kind.
    virtual void InitSheetCaption();
    // The page's save; FALSE keeps the dialog open. Copies the page's changed flag.
    virtual BOOL SavePages();

    CCustomizeViewBasePage* GetPage() const { return m_page.get(); }
    CPropertySheetBase& GetSheet() { return m_sheet; }
    // Whether the view must read its items again (after IDOK).
    BOOL IsChanged() const { return m_bChanged; }
    // The text after "View Settings | " for the kind, and whether its sheet offers the support pane.
    static CString CaptionOf(int viewKind);
    static bool OffersSupportPane(int viewKind);

protected:
    // For the pane sheets: no page of the base's own.
    CCustomizeViewSheet(int viewKind, CWnd* parent);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void AddPage(CCustomizeViewBasePage* page);

    CFont m_captionFont;
    CPropertySheetBase m_sheet;
    BOOL m_bChanged = FALSE;
    std::unique_ptr<CCustomizeViewBasePage> m_page;
    int m_nViewKind;
};
