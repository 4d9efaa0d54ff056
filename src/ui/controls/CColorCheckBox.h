// CColorCheckBox: a check box that, once given a background and a text colour, draws itself in them
// (box, check mark, label and focus), its frame a shade of the background. Without colours it is the
// plain check box. Either way a click tells the parent a plain WM_COMMAND of its id (lParam 0).
#pragma once

#include "controls/CButton.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CColorCheckBox : public CButton {
    DECLARE_DYNAMIC(CColorCheckBox)
public:
    CColorCheckBox();

    // Switches to the coloured look; returns the frame colour derived from the background.
    COLORREF SetColors(COLORREF background, COLORREF text);
    BOOL IsCustom() const { return m_custom; }
    COLORREF GetFrameColor() const { return m_frame; }
    // The box's rectangle in the client area.
    RECT BoxRect() const;
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    void PreSubclassWindow() override;
    void OnClicked();
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void MakeOwnerDrawn();

    BOOL m_custom = FALSE;
    COLORREF m_text;
    COLORREF m_frame;
    COLORREF m_background;
    BOOL m_checked = FALSE;
};
