/*
 * Provides the steps the folder property pages share: filling the fields, reading them back and
 * storing the result. A page's SaveFolder edits a copy of the folder, for instance through
 * TakeColors, and passes it to StoreFolder with a request naming the parts to write. StoreFolder
 * writes them in one transaction and only afterwards updates m_folder and the folder tree, so a
 * failed write leaves both as they were. ApplyPage runs SaveFolder and turns a failure into a
 * message.
 */
#include "ui/navigation/CFolderPropertiesBasePage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/MessageBoxes.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/WindowMessages.h"
#include "procs/DbFolders.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesBasePage, CPropertyPageBase)

namespace {
// SetUpCaptions pairs these with m_captions by index, so that array must not grow past this one.
constexpr int kCaptionIds[4] = {folderpage::kCaptionFolder, folderpage::kCaptionOptions, folderpage::kCaptionDefaults,
                                folderpage::kCaptionInternet};
} // namespace

CFolderPropertiesBasePage::CFolderPropertiesBasePage(UINT templateId, const CDbTreeFolderElem& folder, CItemObjMan& items)
    : CPropertyPageBase(templateId), m_items(items), m_folder(folder)
{
}

BOOL CFolderPropertiesBasePage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    SetUpCaptions();
    m_color.SubclassDlgItem(folderpage::kColor, this);
    m_color.SetFolderColors(m_folder.m_backgroundColor, m_folder.m_textColor);
    return TRUE;
}

void CFolderPropertiesBasePage::SetUpCaptions()
{
    for (size_t i = 0; i < m_captions.size(); ++i) {
        // A template may lack some of the captions; those are skipped.
        if (!::GetDlgItem(m_hWnd, kCaptionIds[i]))
            continue;
        m_captions[i].m_bOnTabPage = TRUE;
        m_captions[i].SubclassDlgItem(UINT(kCaptionIds[i]), this);
        if (m_headerFont)
            m_captions[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_headerFont), TRUE);
    }
}

// Walks from the nearest parent outwards and puts each name in front: a folder in B, which lies in
// A, gives "A/B". The storage at the root ends the walk and is left out, so a folder directly
// below it gives an empty path.
CString CFolderPropertiesBasePage::GetLocationPath() const
{
    CString path;
    for (const CDbTreeFolderElem* parent = m_folder.GetParent(); parent && parent->m_kind != folderkind::kStorage;
         parent = parent->GetParent())
        path = path.IsEmpty() ? parent->GetName() : parent->GetName() + u"/" + path;
    return path;
}

void CFolderPropertiesBasePage::ShowNameFields(const CString& typeText, bool nameReadOnly)
{
    ::SetDlgItemTextW(m_hWnd, folderpage::kName, m_folder.GetName().GetString());
    ::SendDlgItemMessageW(m_hWnd, folderpage::kName, EM_LIMITTEXT, 255, 0);
    // The length limit set above applies to typing only; a longer name that is already stored is
    // still shown whole.
    if (nameReadOnly)
        ::SendDlgItemMessageW(m_hWnd, folderpage::kName, EM_SETREADONLY, TRUE, 0);
    ::SetDlgItemTextW(m_hWnd, folderpage::kType, typeText.GetString());
    if (::GetDlgItem(m_hWnd, folderpage::kLocation))
        ::SetDlgItemTextW(m_hWnd, folderpage::kLocation, GetLocationPath().GetString());
}

void CFolderPropertiesBasePage::ShowDefaultCheck()
{
    HWND box = ::GetDlgItem(m_hWnd, folderpage::kDefault);
    if (!box)
        return;
    // A deleted or read-only folder cannot be made the default here: its box is disabled and not
    // filled in.
    if (m_folder.m_flags & (folderflag::kDeleted | folderflag::kReadOnly)) {
        ::EnableWindow(box, FALSE);
        return;
    }
    const CDbTreeFolderElem* current = m_items.GetFolderTreeStorage().GetDefaultFolder(m_folder.m_folderType, true);
    Check(folderpage::kDefault, current && current->m_uid == m_folder.m_uid);
}

bool CFolderPropertiesBasePage::IsChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

void CFolderPropertiesBasePage::Check(int id, bool checked)
{
    ::CheckDlgButton(m_hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// A system folder keeps its name and reports success. Otherwise tabs become spaces before the
// trim, so "\tWork" gives "Work", and the cleaned text goes back into the field to show what will
// be stored. The copy is renamed only when something is left.
HRESULT CFolderPropertiesBasePage::TakeName(CDbTreeFolderElem& work)
{
    if (IsSystemFolder())
        return 0;
    CString name;
    if (CWnd* field = GetDlgItem(folderpage::kName))
        field->GetWindowText(name);
    name.Replace(u'\t', u' ');
    name.Trim();
    ::SetDlgItemTextW(m_hWnd, folderpage::kName, name.GetString());
    if (name.IsEmpty()) {
        ::SetFocus(::GetDlgItem(m_hWnd, folderpage::kName));
        WarningMessageBox(CString(u"Please specify a name."), m_hWnd);
        return QRVN_E_MESSAGE_SHOWN;
    }
    work.SetName(name);
    return 0;
}

// True only when the box is checked and the folder is not the default yet. An unchecked box gives
// false, so clearing it asks for no change.
bool CFolderPropertiesBasePage::WantsNewDefault() const
{
    if (!::GetDlgItem(m_hWnd, folderpage::kDefault) || !IsChecked(folderpage::kDefault))
        return false;
    const CDbTreeFolderElem* current = m_items.GetFolderTreeStorage().GetDefaultFolder(m_folder.m_folderType, true);
    return !current || current->m_uid != m_folder.m_uid;
}

void CFolderPropertiesBasePage::TakeColors(CDbTreeFolderElem& work) const
{
    const COLORREF background = m_color.GetBackgroundColor();
    const COLORREF text = m_color.GetTextColor();
    // An unchanged pair keeps the derived colours as they were read.
    if (background == m_folder.m_backgroundColor && text == m_folder.m_textColor)
        return;
    // Without a background the text colour is kept, while the colour derived from the background
    // and both shades are cleared, so none is left over from the earlier background.
    if (background == kNoColor) {
        work.SetColors(text, kNoColor, kNoColor);
        work.m_lightShade = work.m_darkShade = kNoColor;
        return;
    }
    work.SetColors(text, background, GetDarkShade(background));
}

HRESULT CFolderPropertiesBasePage::StoreFolder(CDbTreeFolderElem& work, const SaveRequest& request)
{
    // An empty request succeeds without opening a transaction and leaves m_changed alone.
    if (!request.Any())
        return 0;
    CDbDataBase& db = m_items.GetDbManager().GetConnection();
    // The requested writes share one transaction, so a failure in a later one also undoes a rename
    // made before it.
    const HRESULT hr = RunDbTransaction(
        db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            if (request.rename)
                DbExec_U_FOLDER(&db, &tr, work.m_uid, work.GetName());
            if (request.settings)
                DbExec_IU_FOLDERU(&db, &tr, work);
            // Zero means no new default. The value is the folder type whose default this folder
            // becomes.
            if (request.defaultType)
                DbExec_IU_FOLDERDEFAULT(&db, &tr, request.defaultType, work.m_uid);
            // Here the request holds the uid of the folder to make the default, unlike
            // defaultType, which holds a type; the type is fixed to kLinked.
            if (request.labelDefault)
                DbExec_IU_FOLDERDEFAULT(&db, &tr, foldertype::kLinked, request.labelDefault);
        },
        __FILE__, __LINE__);
    if (hr != 0)
        return hr;
    // Reached only once the database has accepted the changes. m_folder takes the new values, so a
    // second save compares with what is stored and does not write the same changes again.
    m_folder.CopyFields(work);
    m_folder.CopySettings(work);
    m_changed = TRUE;
    if (request.defaultType)
        m_items.SetTreeDefaultFolder(request.defaultType, work.m_uid);
    if (request.labelDefault)
        m_items.SetTreeDefaultFolder(foldertype::kLinked, request.labelDefault);
    if (request.rename)
        m_items.MarkFolderTreeChanged();
    return 0;
}

BOOL CFolderPropertiesBasePage::ApplyPage()
{
    const HRESULT hr = SaveFolder();
    if (hr == 0)
        return TRUE;
    // A duplicate name gets its own message and puts the focus back on the name field, so the user
    // can correct it at once; other codes go to the general error message.
    if (hr == QRVN_E_PROC_DUPLICATE_NAME) {
        ::SetFocus(::GetDlgItem(m_hWnd, folderpage::kName));
        WarningMessageBox(CString(u"A folder with this name already exists. Please use another name."), m_hWnd);
        return FALSE;
    }
    ShowErrorCodeMessage(hr, m_hWnd);
    return FALSE;
}
