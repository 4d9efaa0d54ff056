/*
 * Edits the user-defined contact fields one kind at a time, with the field's id kept as the item
 * data of its list row. Adding, renaming and deleting go through the custom column manager and
 * m_store, and set m_changed when they take effect. Renames that give a new id are also collected
 * in m_renames. On closing, OnCancel uses those pairs to update the stored column layouts and then
 * has the main window reload its view settings.
 */
#include "ui/options/CCustomColumnsDlg.h"

#include "controls/CommonControls.h"
#include "controls/ListViewStyles.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "items/CCustomColumnMan.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "procs/CDbCustomFieldStore.h"
#include "ui/contacts/CAddCustomFieldDlg.h"
#include "ui/extensions/IMainFrame.h"

#include <algorithm>

namespace {
// Limits what can be typed into a row's label; RenameRow itself does not check the length.
constexpr int kLabelLimit = 32;
} // namespace

CCustomColumnsDlg::CCustomColumnsDlg(CItemObjMan& items, CWnd* parent) : CDialog(kTemplateId, parent), m_items(items)
{
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    // Without a connection m_store stays null; the list can still be filled, but adding, renaming
    // and deleting do nothing to the fields.
    if (m_items.IsConnected())
        m_store = std::make_unique<CDbCustomFieldStore>(m_items.GetDbManager().GetConnection());
}

CCustomColumnsDlg::~CCustomColumnsDlg() = default;

BOOL CCustomColumnsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_kind.SubclassDlgItem(kKind, this);
    m_fields.SubclassDlgItem(kFields, this);
    // The order matters: a text's position is the kind number FillList passes on, so "Email
    // addresses" is kind 1.
    for (const char16_t* kind : {u"Phone numbers", u"Email addresses", u"Web addresses", u"Instant messaging", u"Addresses"})
        m_kind.AddString(kind);
    m_kind.SetCurSel(0);
    RECT client{};
    m_fields.GetClientRect(&client);
    m_fields.InsertColumn(0, u"Name", LVCFMT_LEFT, client.right - GetSystemMetrics(SM_CXVSCROLL));
    m_fields.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    FillList(0);
    SelectFirst();
    return TRUE;
}

// Rebuilds the rows and leaves none selected, so a caller that wants a selection calls SelectFirst
// afterwards.
void CCustomColumnsDlg::FillList(int kind)
{
    m_fields.DeleteAllItems();
    CArray<CCustomColumnMan::SELECTOR_MENU_INFO> fields;
    m_items.GetCustomColumns().GetFieldNamesOfType(kind, fields, true);
    for (int i = 0; i < fields.GetSize(); ++i) {
        const int row = m_fields.InsertItem(m_fields.GetItemCount(), fields[i].name);
        m_fields.SetItemData(row, fields[i].fieldId);
    }
}

void CCustomColumnsDlg::SelectFirst()
{
    if (m_fields.GetItemCount() > 0)
        m_fields.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Returns -1 when no row is selected, which the callers test before they use the row.
int CCustomColumnsDlg::SelectedRow() const
{
    return m_fields.GetNextItem(-1, LVNI_SELECTED);
}

// Keeps one pair for a field renamed several times: 10 to 11 and then 11 to 12 leaves the single
// pair (10, 12). The stored layouts still hold the first id, so that is the one to look up later.
void CCustomColumnsDlg::NoteRename(UINT oldId, UINT newId)
{
    for (auto& [first, final] : m_renames)
        if (final == oldId) {
            final = newId;
            return;
        }
    m_renames.emplace_back(oldId, newId);
}

BOOL CCustomColumnsDlg::RenameRow(int row, const CString& typed)
{
    CString name = typed;
    // Tabs become spaces before the trim, so a tab at either end is removed as well.
    name.Replace(u'\t', u' ');
    name.Trim(u" ");
    const CString before = m_fields.GetItemText(row, 0);
    if (row < 0 || name.IsEmpty() || name == before || !m_store)
        return FALSE;
    const UINT fieldId = UINT(m_fields.GetItemData(row));
    UINT newId = 0;
    const HRESULT hr = m_items.GetCustomColumns().RenameField(m_hWnd, *m_store, fieldId, name, newId);
    if (hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    // Success without a new id leaves the row, m_renames and m_changed as they were.
    if (newId == 0)
        return FALSE;
    // This value is a marker and not a field's id, so it must not get into m_renames or the item
    // data. The list is read again instead, and FALSE tells the caller that the row did not take
    // the text.
    if (newId == CCustomColumnMan::kShownAgainId) {
        FillList(std::max(0, m_kind.GetCurSel()));
        m_changed = TRUE;
        return FALSE;
    }
    if (newId != fieldId)
        NoteRename(fieldId, newId);
    // The next rename or delete of this row takes its id from here, so it has to follow the
    // change.
    m_fields.SetItemData(row, newId);
    m_fields.SetItemText(row, 0, name);
    m_changed = TRUE;
    return TRUE;
}

// Only opens the label for editing; the rename itself happens in RenameRow when LVN_ENDLABELEDITW
// arrives.
void CCustomColumnsDlg::StartRename()
{
    const int row = SelectedRow();
    if (row < 0) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // The list must have the focus before LVM_EDITLABELW, and after a click on the button it does
    // not.
    m_fields.SetFocus();
    m_fields.SendMessage(LVM_EDITLABELW, WPARAM(row));
}

void CCustomColumnsDlg::OnAdd()
{
    if (!m_store)
        return;
    EnterModalState modal(m_hWnd);
    // With nothing selected GetCurSel gives -1, which is turned into kind 0.
    const int kind = std::max(0, m_kind.GetCurSel());
    CAddCustomFieldDlg add(m_items.GetCustomColumns(), m_store.get(), TRUE, kind, this);
    if (add.DoModal() == IDOK) {
        FillList(kind);
        m_changed = TRUE;
    }
}

void CCustomColumnsDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0 || !m_store) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    EnterModalState modal(m_hWnd);
    CString question;
    question.Format(u"Are you sure you want to delete the '%s' field?", m_fields.GetItemText(row, 0).GetString());
    // No, Cancel and closing the box all leave the field in place.
    if (ShowMessageBox(m_hWnd, question, u"Quorvane", MB_YESNOCANCEL | MB_ICONWARNING) != IDYES)
        return;
    const HRESULT hr = m_items.GetCustomColumns().DeleteField(*m_store, UINT(m_fields.GetItemData(row)));
    // Only 1 takes the row away. Another success code, such as 0, changes nothing and shows no
    // message.
    if (hr == 1) {
        m_fields.DeleteItem(row);
        m_changed = TRUE;
    } else if (FAILED(hr)) {
        ShowErrorCodeMessage(hr, m_hWnd);
    }
}

BOOL CCustomColumnsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == kKind && HIWORD(wParam) == CBN_SELENDOK) {
        FillList(std::max(0, m_kind.GetCurSel()));
        SelectFirst();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case kAdd: OnAdd(); return TRUE;
        case kRename: StartRename(); return TRUE;
        case kDelete: OnDelete(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CCustomColumnsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->idFrom != UINT_PTR(kFields))
        return CDialog::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case LVN_BEGINLABELEDITW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        m_labelBefore = m_fields.GetItemText(info->item.iItem, 0);
        // The edit control already exists when this notification comes, so the limit holds from
        // the first key. The FALSE result lets the editing begin.
        if (HWND edit = HWND(m_fields.SendMessage(LVM_GETEDITCONTROL)))
            ::SendMessageW(edit, EM_LIMITTEXT, kLabelLimit, 0);
        *result = FALSE;
        return TRUE;
    }
    case LVN_ENDLABELEDITW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        *result = FALSE;
        // The text is null when the editing was cancelled. The FALSE result keeps the list from
        // storing the typed text itself, since RenameRow sets the cleaned name if the rename
        // succeeds.
        if (info->item.pszText)
            RenameRow(info->item.iItem, CString(info->item.pszText));
        return TRUE;
    }
    // While a label is being edited the keys go to its edit control, so Delete there removes a
    // character and not the field.
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
        if (key == VK_F2)
            StartRename();
        else if (key == VK_DELETE)
            OnDelete();
        *result = 0;
        return TRUE;
    }
    default: return CDialog::OnNotify(wParam, lParam, result);
    }
}

// Replaces the ids of renamed fields in one stored layout and leaves the rest of each column's
// record as it is.
void CCustomColumnsDlg::CarryRenamesInto(LPCWSTR section) const
{
    const int columns = int(GetProfileInt(section, u"Cols", 0));
    if (columns <= 0)
        return;
    std::vector<BYTE> sizes;
    // A record is 8 bytes, so 5 columns need exactly 40; a layout of another size is left
    // untouched.
    if (!GetProfileBinary(section, u"Sizes", sizes) || sizes.size() != size_t(columns) * 8)
        return;
    bool changed = false;
    for (int column = 0; column < columns; ++column) {
        BYTE* at = sizes.data() + size_t(column) * 8;
        // The id is in the first four bytes, lowest byte first: 39 05 00 00 in hex gives 1337. It
        // is read once per column, so the pairs are compared with the stored id and not with one
        // just written.
        const UINT id = UINT(at[0]) | (UINT(at[1]) << 8) | (UINT(at[2]) << 16) | (UINT(at[3]) << 24);
        for (const auto& [first, final] : m_renames)
            if (first == id && final != id) {
                at[0] = BYTE(final);
                at[1] = BYTE(final >> 8);
                at[2] = BYTE(final >> 16);
                at[3] = BYTE(final >> 24);
                changed = true;
            }
    }
    if (changed)
        WriteProfileBinary(section, u"Sizes", sizes.data(), UINT(sizes.size()));
}

void CCustomColumnsDlg::OnCancel()
{
    CDialog::OnCancel();
    // Additions and deletions set this flag too, so the view is reloaded even when there are no
    // renames to carry.
    if (!m_changed)
        return;
    CarryRenamesInto(u"Contacts\\List");
    CarryRenamesInto(u"Contacts\\Phone");
    // The open view reads its columns again from the layouts just carried over.
    if (IMainFrame* main = GetMainFrame())
        main->ReloadViewSettings();
}
