// CEditInplace: the multi-line editor the calendar tables lay over an item to edit its subject in
// place. Tab, Enter and Escape never reach the text (no line break, no tab character): the parent
// hears them as NM_KEYDOWN with the key, and the loss of the focus as NM_KILLFOCUS; the parent then
// saves (Tab, Enter, focus loss) or discards (Escape).
#pragma once

#include "ui/controls/CCustomEdit.h"

class QRVN_UICONTROLS_EXPORT CEditInplace : public CCustomEdit {
    DECLARE_DYNAMIC(CEditInplace)
public:
    static constexpr UINT kControlId = 743;
    // WS_CHILD | WS_GROUP | ES_AUTOVSCROLL | ES_MULTILINE.
    static constexpr DWORD kStyle = 0x40020044;

    CEditInplace();
    ~CEditInplace() override;

    using CCustomEdit::SetColors;
    void SetColors(COLORREF text, COLORREF background);
    // Makes the (hidden, empty) editor in the parent; an existing multi-line editor is kept.
    BOOL CreateEditor(CWnd* parent);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    static bool IsEditorKey(WPARAM key) { return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE; }

    COLORREF m_text;
    COLORREF m_background;
    HBRUSH m_brush = nullptr;
};
