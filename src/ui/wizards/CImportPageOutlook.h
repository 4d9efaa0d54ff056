// CImportPageOutlook: the Outlook page of the import wizard (30895): one data file, either from the
// list of the Outlook profiles' files or a .pst file typed or browsed to. This system has no Outlook
// profiles, so the list stays empty and disabled and the page opens on the file. Next opens the file
// with the Outlook reader to test it and makes it the sheet's single Outlook entry.
#pragma once

#include "ui/wizards/CWizardPage.h"

#include "ui/controls/CCustomListCtrl.h"

class CImportSheet;

class QRVN_UIWIZARDS_EXPORT CImportPageOutlook : public CWizardPage {
public:
    static constexpr int kAccountRadio = 1084;
    static constexpr int kAccountList = 1162;
    static constexpr int kFileRadio = 1085;
    static constexpr int kFile = 1118;
    static constexpr int kBrowse = 1051;

    explicit CImportPageOutlook(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

protected:
    bool OnButton(int id) override;
    bool OnControlCommand(int id, int code) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnBrowse();
    // Opens the file with the reader and closes it again; false after the warning that tells why.
    bool TestDataFile(const CString& path, int focusId);

    CImportSheet& m_sheet;
    CCustomListCtrl m_accounts;
};
