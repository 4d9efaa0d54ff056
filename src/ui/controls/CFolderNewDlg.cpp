/*
 * Collects a name, an item type and a place, builds a folder record from them and has the item
 * manager insert it. OnInitDialog fills the type list and the tree; OnOK checks the input,
 * completes m_newFolder from the parent's record, the palette and the type, and then inserts it.
 * m_parentUid begins as the folder to preselect and ends as the parent used. FillColors leaves in
 * m_usedPalette whether the stored colour index may move on afterwards.
 */
#include "ui/controls/CFolderNewDlg.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FolderColorPalette.h"

IMPLEMENT_DYNAMIC(CFolderNewDlg, CDialogSpecial)

namespace {

constexpr int kTypeItems = 4;
// The order is that of the combo box indexes, which TypeIndexOf and FolderTypeOfIndex translate,
// so a change here needs a change there.
constexpr const char16_t* kTypeNames[kTypeItems] = {u"Calendar Items", u"Contact Items", u"Note Items", u"Task Items"};

// Relies on the item types having consecutive values from kEvents to kTasks.
bool IsItemType(int folderType) { return folderType >= foldertype::kEvents && folderType <= foldertype::kTasks; }

// The folders a new folder may go below: containers and the item folders.
bool GoesIntoNewFolderTree(const CDbTreeFolderElem& child)
{
    return child.m_folderType == 1 || IsItemType(child.m_folderType);
}

} // namespace

CFolderNewDlg::CFolderNewDlg(CItemObjMan& items, BOOL enableType, int parentUid, int folderType, CWnd* parent)
    : CDialogSpecial(IDD_FOLDER_NEW, parent), m_items(items), m_enableType(enableType), m_parentUid(parentUid)
{
    if (!IsItemType(folderType)) {
        folderType = foldertype::kContacts;
        // With uid 0 nothing is selected during the filling, and SelectAfterFill falls back to the
        // first top-level item.
        m_parentUid = 0;
    }
    m_newFolder.m_folderType = folderType;
}

int CFolderNewDlg::TypeIndexOf(int folderType)
{
    switch (folderType) {
    case foldertype::kEvents: return 0;
    case foldertype::kNotes: return 2;
    case foldertype::kTasks: return 3;
    default: return 1;
    }
}

// Adds the index to the first item type: index 2 gives 3 + 2 = 5, which TypeIndexOf turns back
// into 2. The range is not checked here; OnTypeChosen does that before the call.
int CFolderNewDlg::FolderTypeOfIndex(int index) { return foldertype::kEvents + index; }

BOOL CFolderNewDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // The controls must be attached before they are filled, as the members have no window until
    // then.
    m_type.SubclassDlgItem(IDC_FOLDER_TYPE, this);
    m_tree.SubclassDlgItem(IDC_FOLDER_NEW_TREE, this);
    for (const char16_t* name : kTypeNames)
        m_type.AddString(name);
    m_type.SetCurSel(TypeIndexOf(m_newFolder.m_folderType));
    m_type.EnableWindow(m_enableType);
    if (!FillTree()) {
        EndDialog(IDABORT);
        return FALSE;
    }
    return TRUE;
}

BOOL CFolderNewDlg::FillTree()
{
    m_tree.DeleteAllFolders();
    const CDbTreeFolderStorage& storage = m_items.GetFolderTreeStorage();
    for (int i = 0; i < storage.GetChildCount(); ++i) {
        const CDbTreeFolderElem& root = *storage.GetChildAt(i);
        // InsertElement applies its filter to children only, so the roots have to be sorted out
        // here.
        if (root.m_rootType != folderroot::kAllFolders)
            continue;
        if (!m_tree.InsertElement(TVI_ROOT, root, GoesIntoNewFolderTree, m_parentUid))
            return FALSE;
    }
    // The preselected parent was already selected while its item was inserted; 0 keeps it and
    // takes the first item only when it was not met.
    m_tree.SelectAfterFill(0);
    return TRUE;
}

// The selection is final only when the list closes: arrowing through it changes nothing yet.
BOOL CFolderNewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A cancelled list counts too, because OnTypeChosen reads the selection the box ended with and
    // does nothing when the type is unchanged.
    if (LOWORD(wParam) == IDC_FOLDER_TYPE && (HIWORD(wParam) == CBN_SELENDOK || HIWORD(wParam) == CBN_SELENDCANCEL)) {
        OnTypeChosen();
        return TRUE;
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}

void CFolderNewDlg::OnTypeChosen()
{
    const int index = m_type.GetCurSel();
    if (index < 0 || index >= kTypeItems)
        return;
    const int type = FolderTypeOfIndex(index);
    if (type == m_newFolder.m_folderType)
        return;
    m_newFolder.m_folderType = type;
    m_parentUid = m_items.GetFolderTreeStorage().m_uid;
}

CString CFolderNewDlg::TakeCleanName()
{
    CString name;
    if (CWnd* field = GetDlgItem(IDC_FOLDER_NAME))
        field->GetWindowText(name);
    name.Replace(u'\t', u' ');
    name.Trim();
    SetDlgItemText(IDC_FOLDER_NAME, name);
    return name;
}

bool CFolderNewDlg::SiblingHasName(HTREEITEM parent, const CString& name) const
{
    // Only direct children are compared, so the same name deeper down or under another parent is
    // accepted.
    for (HTREEITEM child = m_tree.GetChildItem(parent); child; child = m_tree.GetNextSiblingItem(child))
        if (m_tree.GetItemText(child).CompareNoCase(name) == 0)
            return true;
    return false;
}

// The folder takes the next palette pair; without one (an index outside the palette) white on black.
void CFolderNewDlg::FillColors()
{
    COLORREF background = RGB(0, 0, 0), text = RGB(255, 255, 255);
    m_usedPalette = GetColorPaletteEntry(GetFolderColorIndex(), background, text);
    if (!m_usedPalette) {
        // The defaults are set again, whatever the failed lookup left in the two variables.
        background = RGB(0, 0, 0);
        text = RGB(255, 255, 255);
    }
    m_newFolder.SetColors(text, background, GetDarkShade(background));
    GetColorShades(background, m_newFolder.m_lightShade, m_newFolder.m_darkShade);
}

void CFolderNewDlg::FillDisplaySettings()
{
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    if (m_newFolder.m_folderType == foldertype::kEvents) {
        m_newFolder.m_settings.srm = 1;
        m_newFolder.m_settings.sag = 1;
        const int minutes = options ? options->m_defaultEventMinutes : 30;
        // The span counts in days: 30 minutes become 30 / 1440, about 0.0208.
        m_newFolder.m_defaultDuration = COleDateTimeSpan(double(minutes) / (24.0 * 60.0));
        COleDateTimeSpan reminder;
        const int reminderMinutes = options ? options->m_defaultReminderMinutes : 15;
        // Negative minutes stand for no reminder. The span is then null but still added, so the
        // array gets one entry either way.
        if (reminderMinutes < 0)
            reminder.SetStatus(COleDateTimeSpan::null);
        else
            reminder = COleDateTimeSpan(double(reminderMinutes) / (24.0 * 60.0));
        ReminderSpanArray spans;
        spans.Add(reminder);
        m_newFolder.SetReminderSpans(spans);
    } else if (m_newFolder.m_folderType == foldertype::kTasks) {
        m_newFolder.m_settings.srm = 1;
        m_newFolder.m_settings.stp = 1;
    }
}

void CFolderNewDlg::OnOK()
{
    const CString name = TakeCleanName();
    CWnd* nameField = GetDlgItem(IDC_FOLDER_NAME);
    if (name.IsEmpty()) {
        if (nameField)
            nameField->SetFocus();
        WarningMessageBox(CString(u"Please specify a name."), m_hWnd);
        return;
    }
    HTREEITEM parent = m_tree.GetSelectedItem();
    // Without a selection the first top-level item is the parent. An empty tree has neither,
    // GetItemFolder then returns null, and the dialog stays open.
    if (!parent)
        parent = m_tree.GetRootItem();
    const CFolderInfo* parentRecord = m_tree.GetItemFolder(parent);
    if (!parentRecord)
        return;
    if (SiblingHasName(parent, name)) {
        if (nameField)
            nameField->SetFocus();
        WarningMessageBox(CString(u"A folder with this name already exists. Please use another name."), m_hWnd);
        return;
    }
    m_parentUid = parentRecord->m_uid;
    m_newFolder.m_uid = 0;
    m_newFolder.m_rootType = parentRecord->m_rootType;
    m_newFolder.m_kind = folderkind::kFolder;
    m_newFolder.SetName(name);
    FillColors();
    FillDisplaySettings();
    // On failure the dialog stays open and the colour index is not moved on.
    if (const HRESULT hr = m_items.InsertFolder(m_parentUid, m_newFolder); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    // The index moves on only for a folder that was made with its entry.
    if (m_usedPalette)
        WriteFolderColorIndex(AdvanceFolderColorIndex());
    CDialogSpecial::OnOK();
}
