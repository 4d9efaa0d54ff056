// CCustomListCtrl: the list view of the program's dialogs in the visual manager's colours: given a
// control colour set it takes the owner's background and the set's text colour, its column header
// (CHeaderCtrlEx) paints itself themed, and the manager's drawn scroll bars follow its own. Without a
// set it is the plain list view.
#pragma once

#include "controls/CListCtrl.h"
#include "framework/MessageMap.h"
#include "ui/controls/CHeaderCtrlEx.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

class QRVN_UICONTROLS_EXPORT CCustomListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CCustomListCtrl)
public:
    CCustomListCtrl() = default;
    ~CCustomListCtrl() override;

    // Before the window exists only the set is kept; its colours reach the list view at the next call.
    virtual void SetColors(const ControlColorSet* colors, COLORREF background);
    const ControlColorSet* GetColors() const { return m_pColors; }
    CHeaderCtrlEx& GetHeader() { return m_header; }

protected:
    void PreSubclassWindow() override;
    int OnCreate(CREATESTRUCTW* create);
    void OnDestroy();
    LRESULT OnScrollChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void AttachHeader();

    const ControlColorSet* m_pColors = nullptr;
    COLORREF m_background = 0; // the owner's, while a set is given
    CHeaderCtrlEx m_header;
};
