// The caption of a list section's header bar ("Contacts", "Notes"): with one folder shown and no
// search running, the caption style "IPM" (section "Common", default 2) adds the folder's name: 1
// gives "<caption> | <folder>", 2 the folder's name alone, anything else the caption alone.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "items/CFolderInfo.h"
#include "ui/views/LibraryExport.h"

class CDbTreeFolderStorage;

QRVN_UIVIEWS_EXPORT CString ComposeSectionCaption(const CString& caption, const CString& folderName, bool searching,
                                                  int captionStyle);
// The caption for the folders a view loads: the single folder's name from the folder tree (none
// when it is not there), the style from the program's options.
QRVN_UIVIEWS_EXPORT CString SectionCaptionForFolders(const CString& caption, const CArray<CFolderInfo>& folders,
                                                     const CDbTreeFolderStorage* tree, bool searching);
