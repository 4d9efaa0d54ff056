/*
 * Builds a section's header text in two steps: SectionCaptionForFolders looks up the folder name
 * and the style, and ComposeSectionCaption joins them without touching any outside state.
 */
#include "ui/views/SectionCaption.h"

#include "core/log/CGlobalOptionsData.h"
#include "items/CDbTreeFolderStorage.h"

CString ComposeSectionCaption(const CString& caption, const CString& folderName, bool searching, int captionStyle)
{
    if (searching || folderName.IsEmpty())
        return caption;
    if (captionStyle == 1)
        return caption + u" | " + folderName;
    if (captionStyle == 2)
        return folderName;
    return caption;
}

CString SectionCaptionForFolders(const CString& caption, const CArray<CFolderInfo>& folders,
                                 const CDbTreeFolderStorage* tree, bool searching)
{
    CString name;
    // Several folders, no tree or an unknown id leave the name empty, and the composed text is
    // then the plain caption.
    if (folders.GetSize() == 1 && tree)
        if (const CDbTreeFolderElem* folder = tree->FindByUid(folders[0].m_uid))
            name = folder->GetName();
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    // Without an options object style 2 applies, the same as the setting's default.
    return ComposeSectionCaption(caption, name, searching, options ? int(options->m_ipm) : 2);
}
