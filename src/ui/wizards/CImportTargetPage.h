// CImportTargetPage: a page of the import wizard that names a file and the folder the items go to:
// the destination shown in the read-only edit 1834, proposed from the default folder of the page's
// folder type and chosen with "Select &Folder..." (1032) in the folder picker. Back goes to the data
// source.
#pragma once

#include "ui/wizards/CWizardPage.h"

class CDbTreeFolderElem;
class CImportSheet;

class QRVN_UIWIZARDS_EXPORT CImportTargetPage : public CWizardPage {
public:
    static constexpr int kFile = 1118;
    static constexpr int kBrowse = 1051;
    static constexpr int kSelectFolder = 1032;
    static constexpr int kDestination = 1834;

    CImportTargetPage(UINT templateId, CImportSheet& sheet) : CWizardPage(templateId), m_sheet(sheet) {}

    LRESULT OnWizardBack() override;

protected:
    // The sheet's destination, or (when it holds none) the default writable folder of the type; kept
    // only when it still exists with that type and is no linked or category folder, shown by name.
    void ProposeDestination(int folderType);
    // The picker for folders of the type over the sheet; on OK the chosen folder becomes the
    // destination and the item kind (a folder gone meanwhile: "Unable to select a folder.").
    void SelectDestination(int folderType);
    // The open-file chooser over the edit 1118.
    void BrowseFile(const CString& filter, const CString& extension);
    // The checks of a file to read: "Please select a file.", a missing file, or the system's message
    // of a file that cannot be read; false (the focus on 1118) after any of them.
    bool CheckFileToRead(const CString& path);

    CImportSheet& m_sheet;
};
