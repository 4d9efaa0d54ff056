/*
 * Collects the contacts folder and a destination directory for the vCard files. Unlike the other
 * target pages it names a directory, so OnWizardFinish does its own checks instead of using
 * CheckTargetFile. A missing directory is made right there, before the export starts, and the path
 * reaches the sheet only after every question was answered with Yes.
 */
#include "ui/wizards/CExportPageVCARD.h"

#include "controls/PropertySheetTypes.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/base/CStringT.h"
#include "platform/files/FileSystem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/CExportSheet.h"
#include "ui/wizards/WizardTools.h"

#include <filesystem>

namespace {
// Looks no further than the first entry; the iterator leaves out "." and "..", so an empty
// directory is at its end at once. A directory that cannot be listed gives false, and then no
// question is asked.
bool FolderHoldsAnything(const CString& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(platform::Utf16ToUtf8(folder.GetString())), error);
    return !error && entries != std::filesystem::directory_iterator();
}

// The Win32 code for a directory that is there already. It counts as success, since the directory
// may have appeared while the question was open.
constexpr int kAlreadyExists = 183;
} // namespace

CExportPageVCARD::CExportPageVCARD(CExportSheet& sheet) : CExportTargetPage(CExportSheet::kVCardPage, sheet) {}

BOOL CExportPageVCARD::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    ProposeSource();
    FocusItem(kDestination);
    return CExportTargetPage::OnSetActive();
}

bool CExportPageVCARD::OnButton(int id)
{
    if (id == kSelectFolder) {
        SelectSource();
        return true;
    }
    if (id != kBrowse)
        return false;
    CString folder = ItemText(kDestination);
    // The edit changes only when the picker reports a choice; the text typed so far is passed in
    // with the folder variable.
    if (wizard::BrowseForFolder(m_hWnd, folder))
        SetItemText(kDestination, folder);
    return true;
}

BOOL CExportPageVCARD::OnWizardFinish()
{
    if (!CheckSource())
        return FALSE;
    const CString path = wizard::TrimBlanksAndQuotes(ItemText(kDestination));
    if (path.IsEmpty()) {
        Warn(u"Please select a folder.", kDestination);
        return FALSE;
    }
    if (!DirectoryExists(path)) {
        // No and Cancel are treated alike: the page stays and nothing is made.
        if (ShowMessageBox(SheetWindow(), u"The folder does not exist. Do you want to create it?", nullptr,
                           MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) {
            FocusItem(kDestination);
            return FALSE;
        }
        const int made = SHCreateDirectoryExW(nullptr, path, nullptr);
        if (made != 0 && made != kAlreadyExists) {
            QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(made)), path);
            Warn(u"Unable to create the folder.", kDestination);
            return FALSE;
        }
    } else if (FolderHoldsAnything(path)) {
        // Asked only of a directory that existed before; one just made skips this branch.
        if (ShowMessageBox(SheetWindow(), u"The folder is not empty. Do you want to continue?", nullptr,
                           MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) {
            FocusItem(kDestination);
            return FALSE;
        }
    }
    m_sheet.m_run.path = path;
    m_sheet.SaveSettings();
    return CExportTargetPage::OnWizardFinish();
}
