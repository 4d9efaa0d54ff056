// CImportPageVCARD: the vCard page of the import wizard (30904): one card file or a folder of card
// files (its subfolders, kept as folders of their own, on request) and the contacts folder they go
// to. The remembered path ("vcf") opens the page in file mode when it ends in ".vcf", in folder mode
// otherwise; four characters or fewer are ignored.
#pragma once

#include "ui/wizards/CImportTargetPage.h"

class QRVN_UIWIZARDS_EXPORT CImportPageVCARD : public CImportTargetPage {
public:
    static constexpr int kFileMode = 1084;
    static constexpr int kFolderMode = 1085;
    static constexpr int kFolder = 1376;
    static constexpr int kBrowseFolder = 1052;
    static constexpr int kIncludeSubfolders = 1540;
    static constexpr int kKeepStructure = 1833;

    explicit CImportPageVCARD(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    // File mode: the file's edit and button; folder mode: the folder's, the subfolder choice and
    // (while that is checked) the structure choice.
    void EnableModeControls(bool fileMode);

protected:
    bool OnButton(int id) override;
};
