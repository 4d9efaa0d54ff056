/*
 * Sets up the note folder's page by handing the shared item page one check box, bound to san.
 */
#include "ui/navigation/CFolderPropertiesNotePage.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesNotePage, CFolderPropertiesItemPage)

CFolderPropertiesNotePage::CFolderPropertiesNotePage(const CDbTreeFolderElem& folder, CItemObjMan& items)
    : CFolderPropertiesItemPage(kTemplate, folder, items, u"Note Items", {{kShowInAllNotes, &FolderDisplaySettings::san}})
{
}
