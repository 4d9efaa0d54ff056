/*
 * Lets the user choose a target folder for a set of rows and carries out the move or copy while
 * the dialog is still open. The constructor takes the required folder type from the first row, and
 * OnInitDialog words the dialog by that row's kind and the number of rows. ValidateSelection
 * checks the rows, then calls m_transfer, whose result decides whether the choice is accepted.
 */
#include "ui/controls/CMoveCopyItemsToFolderDlg.h"

#include "core/log/ResultCodesProgram.h"
#include "core/windowing/MessageBoxes.h"

namespace {

constexpr const char16_t* kOccurrenceMoveText =
    u"Cannot move the event. You cannot move one occurrence of a recurring event to a different folder. To "
    u"move a recurring event, you must move the original event or copy the single occurrence and move the copy.";

// Relies on the four item kinds being consecutive numbers from kEvents to kTasks.
bool IsItemKind(int kind) { return kind >= foldertype::kEvents && kind <= foldertype::kTasks; }

bool IsOccurrence(const ItemTransferRow& row)
{
    // Both bits must be set: flags of 0x3 mark an occurrence, 0x2 alone does not.
    return row.kind == foldertype::kEvents && (row.flags & transferrow::kOccurrence) &&
           (row.flags & transferrow::kRecurring);
}

} // namespace

CString CMoveCopyItemsToFolderDlg::KindNoun(int kind, int count)
{
    CString noun;
    switch (kind) {
    case foldertype::kEvents: noun = u"Event"; break;
    case foldertype::kContacts: noun = u"Contact"; break;
    case foldertype::kNotes: noun = u"Note"; break;
    case foldertype::kTasks: noun = u"Task"; break;
    // The empty noun tells OnInitDialog that the kind cannot be handled.
    default: return noun;
    }
    if (count > 1)
        noun += u"s";
    return noun;
}

CMoveCopyItemsToFolderDlg::CMoveCopyItemsToFolderDlg(CItemObjMan& items, std::vector<ItemTransferRow> rows,
                                                     BOOL copy, Transfer transfer, CWnd* parent)
    : CFolderSelectDlg(items, FALSE, FALSE, TRUE, FALSE, folderselect::kAnyType, folderselect::kAnyType, parent),
      m_rows(std::move(rows)), m_copy(copy), m_transfer(std::move(transfer))
{
    // Reads m_rows, since the rows parameter has been moved from by now.
    if (!m_rows.empty()) {
        m_requiredType = m_rows.front().kind;
        m_givenFolder.m_folderType = m_rows.front().kind;
    }
}

BOOL CMoveCopyItemsToFolderDlg::OnInitDialog()
{
    if (!CFolderSelectDlg::OnInitDialog())
        return FALSE;
    const CString noun = m_rows.empty() ? CString() : KindNoun(m_rows.front().kind, int(m_rows.size()));
    if (noun.IsEmpty()) {
        DisableChoice();
        return FALSE;
    }
    const char16_t* verb = m_copy ? u"Copy" : u"Move";
    CString caption;
    caption.Format(u"%s %s", verb, noun.GetString());
    SetWindowText(caption);
    // A lowered copy serves the prompt: three events to move give "Move Events" and "Move the
    // selected events to the folder:".
    CString lower = noun;
    lower.MakeLower();
    CString prompt;
    prompt.Format(u"%s the selected %s to the folder:", verb, lower.GetString());
    SetDlgItemText(IDC_FOLDER_SELECT_PROMPT, prompt);
    return TRUE;
}

bool CMoveCopyItemsToFolderDlg::ValidateSelection()
{
    if (!CFolderSelectDlg::ValidateSelection())
        return false;
    // All rows are checked before the transfer starts, so a wrong kind stops it before any row is
    // handled.
    for (const ItemTransferRow& row : m_rows)
        if (!IsItemKind(row.kind))
            return false;
    if (!m_copy && m_rows.size() == 1 && IsOccurrence(m_rows.front()) &&
        m_rows.front().folderUid != m_selectedFolder.m_uid) {
        WarningMessageBox(CString(kOccurrenceMoveText), m_hWnd);
        return false;
    }
    // Without a transfer the choice alone is accepted; calling an empty std::function would throw.
    if (!m_transfer)
        return true;
    const HRESULT hr = m_transfer(m_selectedFolder);
    // A refusal of some rows was told and the rest went; a transfer that stored nothing keeps the
    // choice open, so the user can try another folder or cancel.
    return hr == 0 || hr == QRVN_E_ITEMS_REFUSED;
}
