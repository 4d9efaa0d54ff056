// CFolderPropertiesTaskPage: the page (template 30948) of a task folder: name, colour, default mark,
// whether its reminders fire and its tasks show in the TaskPad and in All Tasks.
#pragma once

#include "ui/navigation/CFolderPropertiesItemPage.h"

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesTaskPage : public CFolderPropertiesItemPage {
    DECLARE_DYNAMIC(CFolderPropertiesTaskPage)
public:
    static constexpr UINT kTemplate = 30948;
    static constexpr int kShowReminders = 1819, kShowInTaskPad = 1823, kShowInAllTasks = 1827;
    CFolderPropertiesTaskPage(const CDbTreeFolderElem& folder, CItemObjMan& items);
};
