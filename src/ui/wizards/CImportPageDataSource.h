// CImportPageDataSource: the import wizard's first page (30894): eight lines, one per source and item
// kind; Next sets the sheet's source and item kind and goes to the source's first page. The line of
// the older product asks first whether the user rather wants Google's copy (No stays). A change of the
// source or the item kind empties the destination folder, so the next page proposes its own.
#pragma once

#include "ui/wizards/CWizardPage.h"

class CImportSheet;

class QRVN_UIWIZARDS_EXPORT CImportPageDataSource : public CWizardPage {
public:
    static constexpr int kList = 1008;
    static constexpr int kLineCount = 8;

    explicit CImportPageDataSource(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    int m_line = 0;

protected:
    bool OnControlCommand(int id, int code) override;

private:
    CImportSheet& m_sheet;
};
