/*
 * Sets up the task folder's page by handing the shared item page three check boxes, each bound to
 * its own display setting: srm, stp and sat.
 */
#include "ui/navigation/CFolderPropertiesTaskPage.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesTaskPage, CFolderPropertiesItemPage)

CFolderPropertiesTaskPage::CFolderPropertiesTaskPage(const CDbTreeFolderElem& folder, CItemObjMan& items)
    : CFolderPropertiesItemPage(kTemplate, folder, items, u"Task Items",
                                {{kShowReminders, &FolderDisplaySettings::srm},
                                 {kShowInTaskPad, &FolderDisplaySettings::stp},
                                 {kShowInAllTasks, &FolderDisplaySettings::sat}})
{
}
