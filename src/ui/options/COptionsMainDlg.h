// COptionsMainDlg: "Options" (384): the page names in a tree on the left, one page at a time on the
// right in a child property sheet whose tabs are hidden. It always opens on General (Calendar is made
// first, so both exist). OK lets the shown page refuse, saves General, then Synchronization (either
// may keep the dialog open), then Keyboard shortcuts, Calendar, Contacts and Advanced, and makes the
// program take the new settings up: availability colours, view settings, the navigation pane, the
// reminders, the colour theme, a synchronization run. Cancel undoes a previewed colour theme; category
// edits, stored at once, are taken up either way. Ctrl+Tab and Ctrl+Shift+Tab step through the pages,
// wrapping round. WM_SYSCOMMAND 34800 switches the synchronization's diagnostic mode.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CDialog.h"
#include "platform/base/CStringT.h"
#include "ui/controls/CPropertySheetBase.h"
#include "ui/options/COptionsAdvancedPage.h"
#include "ui/options/COptionsCalendarPage.h"
#include "ui/options/COptionsCategoriesPage.h"
#include "ui/options/COptionsContactsPage.h"
#include "ui/options/COptionsGeneralPage.h"
#include "ui/options/COptionsKeyboardPage.h"
#include "ui/options/COptionsNavigationTreeCtrl.h"
#include "ui/options/COptionsSynchronizationPage.h"
#include "ui/options/LibraryExport.h"

#include <vector>

class ICanvasView;
class IOptionsHost;

class QRVN_UIOPTIONS_EXPORT COptionsMainDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 384;
    static constexpr int kTree = 1530;
    static constexpr int kPageFrame = 1474;
    static constexpr UINT kDiagnosticModeCommand = 34800;
    static constexpr int kPageCount = 7;

    COptionsMainDlg(IOptionsHost& host, CWnd* parent);
    ~COptionsMainDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Reloads what the Categories page already changed in the database (OK and Cancel): the
    // categories (and a changed folder tree) read again, and the windows that show them. With
    // viewReloadFollows the active view is left for the caller to read again and is returned (null
    // when it was read here or there is none).
    ICanvasView* ApplyCategoryChanges(bool viewReloadFollows = false);
    // The diagnostic-mode switch of the window menu.
    void OnSysCommand(UINT id, LPARAM position);
    BOOL IsDiagnosticModeChecked() const { return m_diagnosticMode; }

    // The page in display order (0 General ... 6 Advanced).
    COptionsPage* GetPageAt(int index) const;
    COptionsPage* GetActivePage() const;
    // Shows the page, selecting its tree item.
    void ShowPage(int index);
    COptionsNavigationTreeCtrl& GetTree() { return m_tree; }
    CPropertySheetBase& GetSheet() { return m_sheet; }

    // The steps the last OK ran, in order ("kill active", "General", ... "reload view settings" ...).
    const std::vector<CString>& GetOkSteps() const { return m_okSteps; }

    COptionsGeneralPage m_generalPage;
    COptionsKeyboardPage m_keyboardPage;
    COptionsCategoriesPage m_categoriesPage;
    COptionsCalendarPage m_calendarPage;
    COptionsContactsPage m_contactsPage;
    COptionsSynchronizationPage m_syncPage;
    COptionsAdvancedPage m_advancedPage;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void MakeFonts();
    // The page list in the colours of the theme the program shows now, and everything drawn again.
    void ApplyThemeColours();
    BOOL PlaceSheet();
    void AddDiagnosticModeEntry();
    // Runs the OK steps; FALSE when a page kept the dialog open.
    BOOL SaveAndApply();
    void ApplyReactions();
    void StepPage(bool forward);
    int IndexOfItem(HTREEITEM item) const;

    IOptionsHost& m_host;
    CPropertySheetBase m_sheet;
    COptionsNavigationTreeCtrl m_tree;
    CFont m_headingFont;
    CFont m_treeFont;
    std::vector<HTREEITEM> m_items; // in display order
    std::vector<CString> m_okSteps;
    BOOL m_diagnosticMode = FALSE;
};
