// CFolderPropertiesNotePage: the page (template 30947) of a note folder: name, colour, default mark and
// whether its notes show in All Notes.
#pragma once

#include "ui/navigation/CFolderPropertiesItemPage.h"

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesNotePage : public CFolderPropertiesItemPage {
    DECLARE_DYNAMIC(CFolderPropertiesNotePage)
public:
    static constexpr UINT kTemplate = 30947;
    static constexpr int kShowInAllNotes = 1825;
    CFolderPropertiesNotePage(const CDbTreeFolderElem& folder, CItemObjMan& items);
};
