// CDetailsNoteDialogBar: the details dialog of a note (template 30919 on both pane sides): the note's
// title in a large bold line over the whole width, its formatted text filling the rest, and the
// caption line. Tab moves between the title and the text.
#pragma once

#include "ui/details/CDetailsBaseDlgBar.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

class QRVN_UIDETAILS_EXPORT CDetailsNoteDialogBar : public CDetailsBaseDlgBar {
    DECLARE_DYNAMIC(CDetailsNoteDialogBar)
public:
    static constexpr UINT kTemplate = 30919;

    void InitDetails() override;
    void ApplyColors() override;
    void ShowItem(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnDetailsSize(int width, int height) override;

private:
    CRichEdit20Ctrl m_title;
};
