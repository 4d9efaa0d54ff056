// CExportTargetPage: a page of the export wizard that names the source folder (read-only edit 1376,
// "Select &Folder..." 1032) and a target: proposes the navigation pane's folder or the item kind's
// default on every activation, and checks a target file the way every export page does.
#pragma once

#include "ui/wizards/CWizardPage.h"

class CExportSheet;

class QRVN_UIWIZARDS_EXPORT CExportTargetPage : public CWizardPage {
public:
    static constexpr int kSourceFolder = 1376;
    static constexpr int kSelectFolder = 1032;
    static constexpr int kBrowse = 1051;

    CExportTargetPage(UINT templateId, CExportSheet& sheet) : CWizardPage(templateId), m_sheet(sheet) {}

    BOOL OnInitDialog() override;
    LRESULT OnWizardBack() override;

protected:
    void ProposeSource();
    // The picker for folders of the sheet's item kind; a folder gone meanwhile empties the source with
    // "Unable to select a folder.".
    void SelectSource();
    // "Please select a source folder." when the sheet holds none; false then.
    bool CheckSource();
    // The target file typed into the edit, made whole: the extension added when it is not the
    // format's, the documents folder put before a bare name; refused names, a declined replacement and a
    // place that cannot be written keep the page (false, the focus on the edit). An existing file is
    // opened for writing without emptying it; a new one is not made: the folder is tried instead.
    bool CheckTargetFile(int editId, const CString& extension, CString& path);

    CExportSheet& m_sheet;
};
