// CFolderPropertiesAllTasksPage: the page (template 30962) of the All Tasks folder: its colour, and
// the program option that shows completed tasks in the calendar views ("Common" / "STC" of the
// profile, not the database).
#pragma once

#include "ui/navigation/CFolderPropertiesAllNotesPage.h"

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesAllTasksPage : public CFolderPropertiesAllNotesPage {
    DECLARE_DYNAMIC(CFolderPropertiesAllTasksPage)
public:
    static constexpr UINT kTemplate = 30962;
    static constexpr int kShowCompleted = 1847;
    CFolderPropertiesAllTasksPage(const CDbTreeFolderElem& folder, CItemObjMan& items);

    HRESULT SaveFolder() override;

protected:
    BOOL OnInitDialog() override;
};
