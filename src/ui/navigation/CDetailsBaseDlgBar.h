// CDetailsBaseDlgBar: a details dialog the preview pane hosts: a read-only summary of one item, laid
// out for the pane's side. The details library makes the dialog of each kind and side through the
// installed maker (SetDetailsDialogMaker); without one the pane shows CPlainDetailsDlgBar, the item's
// subject, its dates or addresses and its notes as plain text.
#pragma once

#include "framework/CWnd.h"
#include "platform/dates/COleDateTime.h"
#include "ui/navigation/LibraryExport.h"

#include <functional>
#include <memory>

class CBaseObj;

class QRVN_UINAVIGATION_EXPORT CDetailsBaseDlgBar : public CWnd {
public:
    // The child id every details dialog of the pane carries.
    static constexpr UINT kDialogId = 59399;

    // Creates the dialog as a hidden child of the pane; templateId: the dialog of the kind and side.
    virtual BOOL CreateBar(CWnd* pane, UINT templateId) = 0;
    // At the right of the list (TRUE) or below it.
    virtual void SetLayout(BOOL right) { m_right = right; }
    // Notes whether its pane lives in the main window.
    virtual void InitFrameFlag(BOOL otherFrame) { m_otherFrame = otherFrame; }
    // Fills the dialog from the item (an occurrence of a series when occurrence is set).
    virtual void ShowItem(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrence) = 0;

protected:
    BOOL m_right = TRUE;
    BOOL m_otherFrame = FALSE;
};

// Makes the details dialog of an item kind (3, 4, 5, 6) for a side; null: the plain one.
using DetailsDialogMaker = std::function<std::unique_ptr<CDetailsBaseDlgBar>(int kind, BOOL right)>;
QRVN_UINAVIGATION_EXPORT void SetDetailsDialogMaker(DetailsDialogMaker maker);
QRVN_UINAVIGATION_EXPORT std::unique_ptr<CDetailsBaseDlgBar> MakeDetailsDialog(int kind, BOOL right);
