// CImportMapFieldsDlg: "Change Mapping" (182): the fields one CSV column may fill, by name in
// alphabetical order, the column's current field selected. OK without a selection beeps and stays;
// after OK m_field is the chosen field. (The field enumeration itself is the exchange library's
// CImportMapCustomFieldsDlg::E_IMPORT_FIELDS.)
#pragma once

#include "framework/CDialog.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

#include <vector>

class QRVN_UIWIZARDS_EXPORT CImportMapFieldsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 182;
    static constexpr int kColumnText = 1144;
    static constexpr int kFields = 1006;

    // offered: the fields of the item kind (kept by reference); field: the column's (-1 or 0: none).
    CImportMapFieldsDlg(const std::vector<int>& offered, int field, const CString& columnText, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_field;

private:
    const std::vector<int>& m_offered;
    CString m_columnText;
};
