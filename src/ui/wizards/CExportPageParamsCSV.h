// CExportPageParamsCSV: the date range of a CSV export (30969): the occurrences between the first and
// the last day, both shown as today at first. Finish refuses an empty or inverted range; the range's
// end is the day after the last date.
#pragma once

#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/wizards/CWizardPage.h"

class CExportSheet;

class QRVN_UIWIZARDS_EXPORT CExportPageParamsCSV : public CWizardPage {
public:
    static constexpr int kFirstDate = 1045;
    static constexpr int kLastDate = 1048;

    explicit CExportPageParamsCSV(CExportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    CCustomDateTimeCtrl& FirstDate() { return m_first; }
    CCustomDateTimeCtrl& LastDate() { return m_last; }

private:
    CExportSheet& m_sheet;
    CCustomDateTimeCtrl m_first;
    CCustomDateTimeCtrl m_last;
};
