// CFolderPropertiesAllNotesPage: the page (template 30963) of the All Notes folder: its name shown
// read-only and its colour, the only thing stored.
#pragma once

#include "ui/navigation/CFolderPropertiesBasePage.h"

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesAllNotesPage : public CFolderPropertiesBasePage {
    DECLARE_DYNAMIC(CFolderPropertiesAllNotesPage)
public:
    static constexpr UINT kTemplate = 30963;
    CFolderPropertiesAllNotesPage(const CDbTreeFolderElem& folder, CItemObjMan& items, UINT templateId = kTemplate);

    HRESULT SaveFolder() override;

protected:
    BOOL OnInitDialog() override;
    // The colour stored when it changed (never the name); 0 or the code.
    HRESULT SaveColors();
};
