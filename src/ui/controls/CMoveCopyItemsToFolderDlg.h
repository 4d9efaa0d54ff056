// CMoveCopyItemsToFolderDlg: "Move Events", "Copy Notes" ...: the folder the items selected in a view
// go to. The first row's kind sets the folder type the choice must have. OK carries the operation out
// through the caller's transfer (which skips rows already there, counts every refusal by its reason
// and reports them once); the dialog stays open only for a lone occurrence of a recurring event that
// is to move, a row of no item kind, and a transfer that failed as a whole.
#pragma once

#include "ui/controls/CFolderSelectDlg.h"

#include <functional>
#include <vector>

// A selected row: what the dialog reads of it.
struct ItemTransferRow {
    int kind = 0;       // 3 event, 4 contact, 5 note, 6 task
    int uid = 0;
    int folderUid = 0;
    int flags = 0;      // 0x1000 locked; 0x1 with 0x2 one occurrence of a recurring event
};

namespace transferrow {
constexpr int kOccurrence = 0x1;
constexpr int kRecurring = 0x2;
constexpr int kLocked = 0x1000;
} // namespace transferrow

class QRVN_UICONTROLS_EXPORT CMoveCopyItemsToFolderDlg : public CFolderSelectDlg {
public:
    // Moves or copies the rows to the chosen folder; 0 done (refusals told), 0x80040503 some refused
    // (told), any other code: the transfer failed as a whole (told), and the dialog stays open.
    using Transfer = std::function<HRESULT(const CFolderInfo& target)>;

    CMoveCopyItemsToFolderDlg(CItemObjMan& items, std::vector<ItemTransferRow> rows, BOOL copy, Transfer transfer,
                              CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    bool ValidateSelection() override;

    // "Event", "Contact", "Note" or "Task", with "s" for more than one; empty for other kinds.
    static CString KindNoun(int kind, int count);

private:
    std::vector<ItemTransferRow> m_rows;
    BOOL m_copy;
    Transfer m_transfer;
};
