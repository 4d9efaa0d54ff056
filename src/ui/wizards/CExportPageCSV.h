// CExportPageCSV: the CSV page of the export wizard (30910): the calendar folder and the file. Next
// makes the file's name whole as the iCalendar page does (".csv"), writes the settings and goes on to
// the date range (30969).
#pragma once

#include "ui/wizards/CExportTargetPage.h"

class QRVN_UIWIZARDS_EXPORT CExportPageCSV : public CExportTargetPage {
public:
    static constexpr int kFile = 1118;

    explicit CExportPageCSV(CExportSheet& sheet);

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    bool OnButton(int id) override;
};
