// CImportPagePVRA: the page of the older product's data file (30898): the file, default or new folders,
// a calendar per item type, hidden events and tasks apart. Browse starts, with an empty edit, in the
// folder of the older product's last data file. A file another program holds open is told with the
// older product's own sharing message.
#pragma once

#include "ui/wizards/CImportTargetPage.h"

class QRVN_UIWIZARDS_EXPORT CImportPagePVRA : public CImportTargetPage {
public:
    static constexpr int kDefaultFolders = 1084;
    static constexpr int kNewFolders = 1085;
    static constexpr int kPerItemType = 1807;
    static constexpr int kHiddenEventsApart = 1806;
    static constexpr int kHiddenTasksApart = 1808;

    explicit CImportPagePVRA(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

protected:
    bool OnButton(int id) override;

private:
    void Browse();
};
