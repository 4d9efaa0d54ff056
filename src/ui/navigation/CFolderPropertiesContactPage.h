// CFolderPropertiesContactPage: the page (template 30949) of a contacts folder: name, colour and
// default mark; for a Google contacts folder also the default Google label, whose folder-group entry
// becomes the default of type 7.
#pragma once

#include "controls/CComboBox.h"
#include "ui/navigation/CFolderPropertiesItemPage.h"

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesContactPage : public CFolderPropertiesItemPage {
    DECLARE_DYNAMIC(CFolderPropertiesContactPage)
public:
    static constexpr UINT kTemplate = 30949;
    static constexpr int kLabelText = 1848, kLabel = 1849;
    CFolderPropertiesContactPage(const CDbTreeFolderElem& folder, CItemObjMan& items);

    // The category id of the default Google label: the type-7 default's entry when it exists and is
    // not deleted, else the hidden default category's (0: none).
    int FindCurrentLabel() const;
    int GetCurrentLabel() const { return m_currentLabel; }
    CComboBox& LabelCombo() { return m_labels; }

protected:
    BOOL OnInitDialog() override;
    void AddToRequest(CDbTreeFolderElem& work, SaveRequest& request) override;

private:
    CComboBox m_labels;
    int m_currentLabel = 0;
};
