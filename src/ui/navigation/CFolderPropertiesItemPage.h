// CFolderPropertiesItemPage: the ground the contact, note and task pages stand on: name, type and
// location, the colour (with "None"), the default mark and the check boxes that store one display
// switch each. A page names its type text and its boxes; the save stores the name, the switches and the
// colours as the sheet's save protocol says.
#pragma once

#include "ui/navigation/CFolderPropertiesBasePage.h"

#include <vector>

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesItemPage : public CFolderPropertiesBasePage {
    DECLARE_DYNAMIC(CFolderPropertiesItemPage)
public:
    // A check box and the display switch it shows.
    struct SwitchBox {
        int control;
        int FolderDisplaySettings::*field;
    };
    CFolderPropertiesItemPage(UINT templateId, const CDbTreeFolderElem& folder, CItemObjMan& items,
                              const char16_t* typeText, std::vector<SwitchBox> boxes);

    HRESULT SaveFolder() override;

protected:
    BOOL OnInitDialog() override;
    // The page's additions to the request (the contact page's label); work is the element to store.
    virtual void AddToRequest(CDbTreeFolderElem& work, SaveRequest& request) {}

private:
    const char16_t* m_typeText;
    std::vector<SwitchBox> m_boxes;
};
