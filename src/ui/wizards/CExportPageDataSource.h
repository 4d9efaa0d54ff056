// CExportPageDataSource: the export wizard's first page (30911): four lines, each a format and an item
// kind; the line of "FE" is selected. A double click is Next; Next goes to the format's page.
#pragma once

#include "ui/wizards/CWizardPage.h"

class CExportSheet;

class QRVN_UIWIZARDS_EXPORT CExportPageDataSource : public CWizardPage {
public:
    static constexpr int kList = 1008;
    static constexpr int kLineCount = 4;

    explicit CExportPageDataSource(CExportSheet& sheet);

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    int m_line = 0;

protected:
    bool OnControlCommand(int id, int code) override;

private:
    CExportSheet& m_sheet;
};
