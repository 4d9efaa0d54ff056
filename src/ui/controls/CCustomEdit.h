// CCustomEdit: a one-line edit that, given the visual manager's control colour set, takes its field
// and text colours and its frame from the set (the focus frame 2 pixels, the hot frame while the
// pointer is over it); without a set it is the plain edit. It carries the standard edit commands with
// their enabling, for the menus and bars that route commands to the focus.
#pragma once

#include "controls/CEdit.h"
#include "draw/CGdiObject.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

class QRVN_UICONTROLS_EXPORT CCustomEdit : public CEdit {
    DECLARE_DYNAMIC(CCustomEdit)
public:
    CCustomEdit() = default;
    ~CCustomEdit() override;

    // The set stays the visual manager's (never copied or freed); null restores the plain look.
    virtual void SetColors(const ControlColorSet* colors);
    const ControlColorSet* GetColors() const { return m_pColors; }
    HBRUSH GetBackgroundBrush() const { return m_brush; }

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnFocusChange(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    void OnEditUndo();
    void OnEditRedo() {}
    void OnUpdateNeedsSelection(CCmdUI* cmdUI);
    void OnUpdateNeedsSelectionAndWrite(CCmdUI* cmdUI);
    void OnUpdateNeedsWrite(CCmdUI* cmdUI);
    void OnUpdateAlways(CCmdUI* cmdUI);
    void OnUpdateUndo(CCmdUI* cmdUI);
    void OnUpdateRedo(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    bool HasSelection() const;
    bool IsReadOnly() const;
    // The frame colour for the state: disabled, focused, hot (pointer over the field), else plain.
    COLORREF FrameColor() const;
    void PaintFrame();
    void RedrawHotFrame();

    CBrush m_brush;
    CBrush m_brushDisabled; // the disabled field's, which a set may give a colour of its own
    const ControlColorSet* m_pColors = nullptr;
    bool m_trackingLeave = false;
};
