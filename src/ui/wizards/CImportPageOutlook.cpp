/*
 * Lets the user choose one Outlook data file, checks that it can really be opened, and hands it to
 * the sheet for the folders page. Activation decides whether the list or the edit is the starting
 * choice. From then on keyboard focus and the two radio buttons follow each other, so the checked
 * radio tells which control holds the file. Next reads that control, refuses with a warning while
 * the path is empty, missing or unreadable, and otherwise stores a single entry in the sheet's
 * shared choices.
 */
#include "ui/wizards/CImportPageOutlook.h"

#include "controls/PropertySheetTypes.h"
#include "controls/MessageBoxWindow.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "exchange/pst/PstReader.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/StringConversions.h"
#include "platform/window/SystemMetrics.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

namespace {

// Shown both when the file check before opening fails and when the reader itself reports error 2.
constexpr const char16_t* kNoSuchFile = u"Unable to find this file. Verify the path and file name are correct.";
constexpr const char16_t* kFileInUse = u"Unable to open this file because it is being used by another program. Close "
                                       u"other programs (Microsoft Outlook, etc.) and try again.";

} // namespace

CImportPageOutlook::CImportPageOutlook(CImportSheet& sheet) : CWizardPage(CImportSheet::kOutlookPage), m_sheet(sheet) {}

BOOL CImportPageOutlook::OnInitDialog()
{
    CWizardPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_accounts.SubclassDlgItem(kAccountList, this);
    // In a dark or custom theme the list takes the dialog's field colours, enabled or not.
    if (const ControlColorSet* colors = DialogControlColors())
        m_accounts.SetColors(colors, MessageBoxThemeColors().field);
    RECT client{};
    m_accounts.GetClientRect(&client);
    // The scroll bar's width is left out so that the two columns still fit once a vertical bar
    // appears.
    const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
    m_accounts.InsertColumn(0, u"Account", LVCFMT_LEFT, width * 3 / 10);
    // The second column takes the remainder, so rounding loses no pixel: a width of 405 gives 121
    // and 284.
    m_accounts.InsertColumn(1, u"File", LVCFMT_LEFT, width - width * 3 / 10);
    m_accounts.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    return TRUE;
}

BOOL CImportPageOutlook::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // This page passes its file on through outlookFiles, so the single source path is cleared on
    // each activation.
    m_sheet.m_choices.sourcePath.Empty();
    // The stored path replaces whatever the edit held when the page was last left.
    SetItemText(kFile, GetProfileString(wizard::kImportSection, u"pst", u""));
    const bool hasAccounts = m_accounts.GetItemCount() > 0;
    SetChecked(kAccountRadio, hasAccounts);
    SetChecked(kFileRadio, !hasAccounts);
    EnableItem(kAccountRadio, hasAccounts);
    EnableItem(kAccountList, hasAccounts);
    // Focus comes after the enabling above, because a disabled list cannot take it.
    FocusItem(hasAccounts ? kAccountList : kFile);
    return CWizardPage::OnSetActive();
}

LRESULT CImportPageOutlook::OnWizardBack() { return CImportSheet::kDataSourcePage; }

bool CImportPageOutlook::OnButton(int id)
{
    switch (id) {
    // Choosing a radio moves the focus to its control, ready for a selection or typing.
    case kAccountRadio: FocusItem(kAccountList); return true;
    case kFileRadio: FocusItem(kFile); return true;
    case kBrowse: OnBrowse(); return true;
    default: return false;
    }
}

// Focusing the file's edit chooses the file.
bool CImportPageOutlook::OnControlCommand(int id, int code)
{
    if (id != kFile || code != EN_SETFOCUS)
        return false;
    SetChecked(kFileRadio, true);
    SetChecked(kAccountRadio, false);
    // The focus change is only observed, so the command is still reported as not handled.
    return false;
}

BOOL CImportPageOutlook::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kAccountList)) {
        if (header->code == NM_SETFOCUS) {
            SetChecked(kAccountRadio, true);
            // A double-click on a selected row acts as Next. The press is posted, not sent, so
            // this notification returns before the page changes.
            SetChecked(kFileRadio, false);
        } else if (header->code == NM_DBLCLK && m_accounts.GetNextItem(-1, LVNI_SELECTED) >= 0) {
            ::PostMessageW(SheetWindow(), PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        }
    }
    return CWizardPage::OnNotify(wParam, lParam, result);
}

void CImportPageOutlook::OnBrowse()
{
    SetChecked(kFileRadio, true);
    SetChecked(kAccountRadio, false);
    FocusItem(kFile);
    CString text = ItemText(kFile);
    // The edit keeps its text unless the dialog reports a choice.
    if (wizard::BrowseForImportFile(m_hWnd, SheetWindow(), u"Outlook Data File (*.pst)|*.pst|All Files (*.*)|*.*||",
                                    u"pst", text))
        SetItemText(kFile, text);
}

// Returning -1 keeps the wizard on this page; a page id moves it there. The entries are emptied
// first, so going back and pressing Next again leaves one entry, not two.
LRESULT CImportPageOutlook::OnWizardNext()
{
    m_sheet.m_choices.outlookFiles.RemoveAll();
    CString account, path;
    // Follows the chosen source, so that each later warning puts the focus back on the control to
    // correct.
    int focusId = kFile;
    if (IsChecked(kAccountRadio)) {
        focusId = kAccountList;
        const int row = m_accounts.GetNextItem(-1, LVNI_SELECTED);
        if (row < 0) {
            Warn(u"Please select a file.", kAccountList);
            return -1;
        }
        account = m_accounts.GetItemText(row, 0);
        path = m_accounts.GetItemText(row, 1);
    } else {
        path = wizard::TrimBlanksAndQuotes(ItemText(kFile));
    }
    if (path.IsEmpty()) {
        Warn(u"Please select a file.", focusId);
        return -1;
    }
    if (!FileExists(path)) {
        Warn(kNoSuchFile, focusId);
        return -1;
    }
    if (!TestDataFile(path, focusId))
        return -1;
    CImportInfoPST entry;
    // A typed file has an empty display name. The entry's folder ids are added by the folders page
    // on Finish.
    entry.m_displayName = account;
    entry.m_path = path;
    m_sheet.m_choices.outlookFiles.Add(entry);
    return CImportSheet::kOutlookFoldersPage;
}

bool CImportPageOutlook::TestDataFile(const CString& path, int focusId)
{
    CString warning;
    try {
        // Reading the store name goes one step beyond opening, so a file that opens but has
        // unreadable contents fails here too. The reader is released when the try block ends.
        const std::unique_ptr<pst::IPstFile> file = m_sheet.m_openPstFile(path);
        const std::u16string store = file->StoreName();
        QLOG_LINE(path + u" " + CString(store.c_str(), int(store.size())), 0);
        return true;
    } catch (const pst::CPstOpenFileError& error) {
        CString line;
        line.Format(u"Open file error %d: %s: ", error.ErrorNumber(), path.GetString());
        QLOG_ERROR(HRESULT(error.ErrorNumber()), line + Utf8ToWide(error.what()));
        // Error 2 remains possible after the earlier existence check, since the file can vanish in
        // between.
        warning = error.ErrorNumber() == 2    ? CString(kNoSuchFile)
                  : error.ErrorNumber() == 13 ? CString(kFileInUse)
                                              : CString(u"Unable to open this file.");
    } catch (const pst::CPstError& error) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, Utf8ToWide(error.Kind()) + u": " + Utf8ToWide(error.what()) + u": " + path);
        warning.Format(u"The file %s is not a valid Outlook data file (.pst).", path.GetString());
    }
    Warn(warning, focusId);
    return false;
}
