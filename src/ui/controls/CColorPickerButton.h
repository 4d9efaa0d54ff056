// CColorPickerButton: a push button showing a colour swatch with a drop-down arrow beside it, as a
// combo box does. The parent passes the button's NM_CUSTOMDRAW to OnCustomDraw, which draws the face's
// content over the themed face. A button made as the default push button stays the default (it
// answers DLGC_DEFPUSHBUTTON) though its style becomes a plain push button.
#pragma once

#include "controls/CButton.h"
#include "controls/CustomDraw.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CColorPickerButton : public CButton {
    DECLARE_DYNAMIC(CColorPickerButton)
public:
    CColorPickerButton() = default;
    ~CColorPickerButton() override;

    using CButton::Create;
    BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The swatch's colour: the button's own solid brush of it replaces the one it had.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    BOOL IsDefault() const { return m_bDefault; }
    // Draws the content at CDDS_PREPAINT (result CDRF_SKIPDEFAULT), else leaves the face to the
    // button (CDRF_DODEFAULT). Always TRUE.
    BOOL OnCustomDraw(NMCUSTOMDRAW* record, LRESULT* result);

protected:
    void PreSubclassWindow() override;
    // A parent that does not pass NM_CUSTOMDRAW on itself reflects it here.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Takes the default from the style's type bits and leaves an ordinary push button.
    void TakeButtonType();

    HBRUSH m_brush = nullptr;
    COLORREF m_color = 0;
    BOOL m_bDefault = FALSE;
};
