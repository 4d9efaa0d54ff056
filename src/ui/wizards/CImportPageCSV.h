// CImportPageCSV: the CSV file page of the import wizard (30900): the file of the item kind chosen on
// the first page (its last one proposed from "csv-<kind>") and the folder the items go to. Next checks
// the file and the destination and goes to the column mapping (131).
#pragma once

#include "ui/wizards/CImportTargetPage.h"

class QRVN_UIWIZARDS_EXPORT CImportPageCSV : public CImportTargetPage {
public:
    static constexpr int kHeading = 1544;

    explicit CImportPageCSV(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    bool OnButton(int id) override;

private:
    // The heading, the default destination of the kind and its remembered file.
    void PrepareFor(int itemKind);

    int m_preparedKind = -1;
    int m_folderType = 255;
    CString m_headingFormat;
};
