// COleDropTargetObject: the drop target the program's windows register; it forwards to their
// COleDropTargetImpl and scrolls them while a drag rests in a scroll zone: the first step after the
// framework's scroll delay, then one every scroll interval (by the controls' clock, which tests replace).
// Leaving a zone tells the window of a fresh enter; entering one tells it of a leave.
#pragma once

#include "ui/controls/COleDropTargetImpl.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT COleDropTargetObject : public COleDropTarget {
public:
    COleDropTargetImpl* m_pImpl = nullptr;

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    // The implementation's OnDrop decides; the default effect when it took the drop, else 0.
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* wnd, COleDataObject* data, DROPEFFECT defaultEffect, DROPEFFECT allowed, CPoint point);
    DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point) override;
    // The framework's revoke; the implementation is forgotten.
    void Revoke();

private:
    COleDropTargetImpl& Impl() const; // throws CInvalidArgException without one
    COleDataObject* m_heldData = nullptr;
    WORD m_scrollCode = kNoDragScroll;
    DWORD m_lastTick = 0;
    DWORD m_delay = 0;
};

// COleDropSourceObject: the drop source of a drag a window starts; the window hears the feedback.
class QRVN_UICONTROLS_EXPORT COleDropSourceObject : public COleDropSource {
public:
    explicit COleDropSourceObject(COleDropTargetImpl* impl) : m_pImpl(impl) {}
    HRESULT GiveFeedback(DROPEFFECT effect) override;
    COleDropTargetImpl* m_pImpl;
};
