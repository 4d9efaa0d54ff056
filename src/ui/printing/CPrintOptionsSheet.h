// CPrintOptionsSheet: "Print Setup: <style name>", the dialog that sets up one print style: the style's
// own page ("Format") and the header and footer page. OK lets the active page check its values, then
// saves the style page and the header page; afterwards the caller reads whether the layout changed
// (a print must be laid out again) and whether the page set-up ended with OK (a new printer device).
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CPropertySheetBase.h"
#include "ui/controls/CSheetBaseDlg.h"
#include "ui/printing/CPrintOptionsHeaderPage.h"
#include "ui/printing/LibraryExport.h"

#include <functional>
#include <memory>

class CDbManager;
class CPrintOptionsBasePage;

class QRVN_UIPRINTING_EXPORT CPrintOptionsSheet : public CSheetBaseDlg {
public:
    static constexpr UINT kTemplateId = 30844;
    static constexpr int kPageSetup = 1032, kPreview = 1176;

    CPrintOptionsSheet(int style, int sourceKind, CDbManager* db, CWnd* parent = nullptr);
    ~CPrintOptionsSheet() override;

    // The page of the style (styles 1 to 9; null for any other number).
    static std::unique_ptr<CPrintOptionsBasePage> CreateStylePage(int style, int sourceKind);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void ArrangeButtons() override;

    CPrintOptionsBasePage* GetStylePage() const { return m_stylePage.get(); }
    CPrintOptionsHeaderPage& GetHeaderPage() { return m_headerPage; }
    CPropertySheetBase& GetSheet() { return m_sheet; }

    // Results after the modal run.
    BOOL m_bSettingsChanged = FALSE;
    BOOL m_bPageSetupChanged = FALSE;
    // The page set-up of the style ("Pa&ge Setup..."); TRUE when it ended with OK. Without it the
    // button is hidden.
    std::function<BOOL(int style, HWND owner)> m_runPageSetup;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int m_nStyle;
    CPropertySheetBase m_sheet;
    std::unique_ptr<CPrintOptionsBasePage> m_stylePage;
    CPrintOptionsHeaderPage m_headerPage;
    CFont m_boldFont;
};
