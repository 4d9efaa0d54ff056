/*
 * Collects the source folder and the target path of a CSV export and stores them in the sheet's
 * m_run. OnButton fills the two edits from pickers, while OnWizardNext checks them and sends the
 * wizard on to the date range. The settings are written at that step, so the path is remembered
 * even when the wizard is cancelled on the next page.
 */
#include "ui/wizards/CExportPageCSV.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/files/FileDialogs.h"
#include "ui/wizards/CExportSheet.h"
#include "ui/wizards/WizardTools.h"

#include <algorithm>
#include <vector>

CExportPageCSV::CExportPageCSV(CExportSheet& sheet) : CExportTargetPage(CExportSheet::kCsvPage, sheet) {}

BOOL CExportPageCSV::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Proposed only while the sheet has no folder, so one picked earlier survives the way back
    // from the date range page.
    if (m_sheet.m_run.folderUid == 0)
        ProposeSource();
    FocusItem(kFile);
    return CExportTargetPage::OnSetActive();
}

bool CExportPageCSV::OnButton(int id)
{
    if (id == kSelectFolder) {
        SelectSource();
        return true;
    }
    if (id != kBrowse)
        return false;
    static constexpr char16_t kFilter[] = u"Comma Separated Values (Windows) (*.csv)\0*.csv\0All Files (*.*)\0*.*\0";
    CString proposed = wizard::TrimBlanks(ItemText(kFile));
    CString folder;
    // A typed folder becomes the dialog's starting folder and the name is emptied: "/data/" opens
    // that folder with no file name.
    if (!proposed.IsEmpty() && (proposed.Right(1) == u"/" || DirectoryExists(proposed))) {
        folder = proposed;
        proposed.Empty();
    }
    // Room for the typed text and a longer choice: 300 characters give 301 + 1024 = 1325 units, a
    // short name 1284. The zero fill ends the copied text.
    std::vector<char16_t> buffer(size_t(std::max(260, proposed.GetLength() + 1)) + 1024, 0);
    std::copy(proposed.GetString(), proposed.GetString() + proposed.GetLength(), buffer.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(buffer.size());
    ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
    ofn.lpstrTitle = u"Browse";
    ofn.lpstrDefExt = u"csv";
    if (GetSaveFileNameW(&ofn)) {
        SetItemText(kFile, CString(buffer.data()));
    } else if (const DWORD failure = CommDlgExtendedError()) {
        // A plain cancel gives the code 0 and never gets here.
        if (failure == CDERR_DIALOGFAILURE)
            ShowErrorCodeMessage(HRESULT(14), SheetWindow());
        else if (failure == FNERR_INVALIDFILENAME)
            ShowErrorCodeMessage(HRESULT(123), SheetWindow());
    }
    return true;
}

LRESULT CExportPageCSV::OnWizardNext()
{
    if (!CheckSource())
        return -1;
    CString path;
    if (!CheckTargetFile(kFile, u"csv", path))
        return -1;
    m_sheet.m_run.path = path;
    m_sheet.SaveSettings();
    return CExportSheet::kCsvRangePage;
}
