/*
 * Asks for the CSV file and the destination folder, and keeps the page in step with the item kind
 * in the sheet's choices. PrepareFor sets up heading, folder and proposed file for one kind;
 * OnSetActive calls it again when the kind has changed or no destination is left. OnButton writes
 * the picked folder and its type to the choices, and OnWizardNext checks both inputs before the
 * mapping page.
 */
#include "ui/wizards/CImportPageCSV.h"

#include "controls/PropertySheetTypes.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

namespace {
const char16_t* KindWord(int itemKind)
{
    switch (itemKind) {
    case 3: return u"events";
    case 4: return u"contacts";
    case 5: return u"notes";
    case 6: return u"tasks";
    default: return nullptr;
    }
}
} // namespace

CImportPageCSV::CImportPageCSV(CImportSheet& sheet) : CImportTargetPage(CImportSheet::kCsvPage, sheet) {}

BOOL CImportPageCSV::OnInitDialog()
{
    CImportTargetPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // The heading's initial text is the format pattern, so it must be read before PrepareFor
    // overwrites it.
    m_headingFormat = ItemText(kHeading);
    PrepareFor(m_sheet.m_choices.itemKind);
    return TRUE;
}

void CImportPageCSV::PrepareFor(int itemKind)
{
    m_preparedKind = itemKind;
    const char16_t* word = KindWord(itemKind);
    m_folderType = word ? itemKind : 255;
    CString heading;
    if (word)
        heading.Format(m_headingFormat, word);
    SetItemText(kHeading, heading);
    if (word) {
        if (const CDbTreeFolderElem* folder = m_sheet.DefaultFolder(itemKind)) {
            SetItemText(kDestination, folder->GetName());
            m_sheet.m_choices.destinationFolder = folder->m_uid;
        }
    }
    CString key;
    key.Format(u"csv-%d", itemKind);
    SetItemText(kFile, GetProfileString(wizard::kImportSection, key, u""));
}

BOOL CImportPageCSV::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.m_choices.sourcePath.Empty();
    // A destination of 0 means that the first page changed the source or kind, or that the last
    // pick was refused; the defaults are then proposed again.
    if (m_sheet.m_choices.itemKind != m_preparedKind || m_sheet.m_choices.destinationFolder == 0)
        PrepareFor(m_sheet.m_choices.itemKind);
    FocusItem(kFile);
    return CImportTargetPage::OnSetActive();
}

bool CImportPageCSV::OnButton(int id)
{
    if (id == kBrowse) {
        BrowseFile(u"Comma Separated Values (Windows) (*.csv)|*.csv|All Files (*.*)|*.*||", u"csv");
        return true;
    }
    if (id != kSelectFolder)
        return false;
    int uid = m_sheet.m_choices.destinationFolder;
    // The pick goes into a local copy, so a false result leaves the choices as they were. The
    // button still counts as handled.
    if (!wizard::PickFolder(CWnd::FromHandle(SheetWindow()), m_sheet.m_pItems, m_folderType, uid))
        return true;
    const CDbTreeFolderElem* folder = m_sheet.Folders().FindByUid(uid);
    // Types 3 to 6 are the kinds KindWord has a word for. The item kind is taken from the folder,
    // so the two cannot disagree.
    if (folder && folder->m_folderType >= 3 && folder->m_folderType <= 6) {
        m_sheet.m_choices.itemKind = folder->m_folderType;
        m_sheet.m_choices.destinationFolder = uid;
        SetItemText(kDestination, folder->GetName());
        return true;
    }
    SetItemText(kDestination, CString());
    m_sheet.m_choices.destinationFolder = 0;
    if (!folder) {
        CString line;
        line.Format(u"The chosen folder %d is not in the folder tree", uid);
        QLOG_LINE(line, 3);
        Warn(u"Unable to select a folder.");
    }
    return true;
}

LRESULT CImportPageCSV::OnWizardNext()
{
    const CString path = wizard::TrimBlanksAndQuotes(ItemText(kFile));
    // Returning -1 keeps the wizard on this page; otherwise the returned page id is shown next.
    if (!CheckFileToRead(path))
        return -1;
    m_sheet.m_choices.sourcePath = path;
    if (m_sheet.m_choices.destinationFolder == 0) {
        Warn(u"Please select a destination folder.", kSelectFolder);
        return -1;
    }
    return CImportSheet::kMappingPage;
}
