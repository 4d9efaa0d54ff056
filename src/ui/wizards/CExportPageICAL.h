// CExportPageICAL: the iCalendar page of the export wizard (30909): the events or tasks folder and the
// file they go to. Finish makes the file's name whole (CExportTargetPage::CheckTargetFile) and ends the
// wizard; the file itself is written only by the export.
#pragma once

#include "ui/wizards/CExportTargetPage.h"

class QRVN_UIWIZARDS_EXPORT CExportPageICAL : public CExportTargetPage {
public:
    static constexpr int kTitle = 1544;
    static constexpr int kFolderLabel = 1545;
    static constexpr int kFile = 1118;

    explicit CExportPageICAL(CExportSheet& sheet);

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

protected:
    bool OnButton(int id) override;
};
