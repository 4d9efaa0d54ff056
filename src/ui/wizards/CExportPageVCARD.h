// CExportPageVCARD: the vCard page of the export wizard (30908): the contacts folder and the folder on
// disk the card files go to. Finish asks before it makes a missing folder (with its parents) and
// before it writes into one that holds files already; a source folder is required.
#pragma once

#include "ui/wizards/CExportTargetPage.h"

class QRVN_UIWIZARDS_EXPORT CExportPageVCARD : public CExportTargetPage {
public:
    static constexpr int kDestination = 1834;

    explicit CExportPageVCARD(CExportSheet& sheet);

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

protected:
    bool OnButton(int id) override;
};
