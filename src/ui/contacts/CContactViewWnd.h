// CContactViewWnd: the view of the contacts section: one contact table at a time in the mode of the
// view type (5 cards, 6 simple, 7 phone list, 10 list; any other counts as 5). The header caption is
// "Contacts", with one folder shown its name by the caption style "IPM", "Google Contacts" for a
// Google folder. A letter pressed on the alphabet bar at its left edge jumps the table to it: the business cards
// (CContactBusinessCardTable), the simple list (CContactPeopleTable) or the list of either kind
// (CContactTable).
#pragma once

#include "ui/contacts/CContactTable.h"
#include "ui/contacts/CContactsAlphabetBar.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/views/CBaseViewWnd.h"

#include <memory>

class QRVN_UICONTACTS_EXPORT CContactViewWnd : public CBaseViewWnd {
public:
    CContactViewWnd();
    ~CContactViewWnd() override;

    // Switches to the table of the mode; true when the view has its table (at once for the current
    // mode). Before the window exists only the mode is taken.
    BOOL SetViewMode(int mode);
    int GetViewMode() const { return m_nMode; }
    static int NormalizeMode(int mode);
    CContactTable* GetContactTable() { return m_table.get(); }

    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;
    int GetItemCount() override;
    void GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last) override;
    CString GetHeaderCaption() override { return m_caption; }
    // The alphabet bar at the left edge, the table beside it.
    void LayoutTables(int width, int height, BOOL repaint) override;
    CContactsAlphabetBar& GetAlphabetBar() { return m_alphabet; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL MakeTable(int mode);

    int m_nMode = 0;
    CContactsAlphabetBar m_alphabet;
    std::unique_ptr<CContactTable> m_table;
    CString m_caption;
};
