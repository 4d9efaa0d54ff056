/*
 * Passes the framework's drag and drop calls on to the COleDropTargetImpl of a window and times
 * the scrolling. OnDragEnter and OnDragOver remember the data object, because OnDragScroll
 * receives none but may have to start the drag afresh. m_scrollCode holds the zone the drag was
 * last in, and comparing it with the new code shows when a zone is entered, changed or left.
 */
#include "ui/controls/COleDropTargetObject.h"

#include "controls/ControlClock.h"
#include "platform/base/Exceptions.h"

COleDropTargetImpl& COleDropTargetObject::Impl() const
{
    if (!m_pImpl)
        AfxThrowInvalidArgException();
    return *m_pImpl;
}

DROPEFFECT COleDropTargetObject::OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    m_heldData = data;
    return Impl().OnDragEnter(data, keyState, point);
}

DROPEFFECT COleDropTargetObject::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    m_heldData = data;
    return Impl().OnDragOver(data, keyState, point);
}

void COleDropTargetObject::OnDragLeave(CWnd*)
{
    Impl().OnDragLeave();
}

DROPEFFECT COleDropTargetObject::OnDropEx(CWnd*, COleDataObject* data, DROPEFFECT defaultEffect, DROPEFFECT allowed,
                                          CPoint point)
{
    // The window answers only yes or no; a yes is reported as the default effect.
    return Impl().OnDrop(data, defaultEffect, allowed, point) ? defaultEffect : DROPEFFECT_NONE;
}

BOOL COleDropTargetObject::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    return OnDropEx(wnd, data, effect, effect, point) != DROPEFFECT_NONE;
}

DROPEFFECT COleDropTargetObject::OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point)
{
    WORD code = kNoDragScroll;
    const DROPEFFECT answer = Impl().OnDragScroll(keyState, point, &code);
    if (!(answer & DROPEFFECT_SCROLL))
        return answer;
    if (code == kNoDragScroll) {
        if (m_scrollCode != kNoDragScroll) {
            // Just out of a scroll zone: the window sees the drag come in afresh.
            m_scrollCode = kNoDragScroll;
            if (m_heldData)
                OnDragEnter(wnd, m_heldData, keyState, point);
        }
        return DROPEFFECT_NONE;
    }
    const DWORD now = ControlClockNow();
    // Entering a zone or changing to another restarts the wait with the initial delay; after a
    // step the interval applies instead.
    if (code != m_scrollCode) {
        m_lastTick = now;
        m_delay = m_nScrollDelay;
    }
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32.
    if (DWORD(now - m_lastTick) > m_delay) {
        Impl().OnDragScrollStep(code);
        m_lastTick = now;
        m_delay = m_nScrollInterval;
    }
    // Must be tested before m_scrollCode takes the new code, or entering a zone would go
    // unnoticed.
    if (m_scrollCode == kNoDragScroll)
        OnDragLeave(wnd); // just into a scroll zone
    m_scrollCode = code;
    // A window may name what a drop in the zone does (a copy while Ctrl is held); else it is a move.
    const DROPEFFECT effect = answer & ~DROPEFFECT_SCROLL;
    return DROPEFFECT_SCROLL | (effect != DROPEFFECT_NONE ? effect : DROPEFFECT_MOVE);
}

void COleDropTargetObject::Revoke()
{
    COleDropTarget::Revoke();
    // From here on Impl() throws for a drag call instead of using the old pointer.
    m_pImpl = nullptr;
}

HRESULT COleDropSourceObject::GiveFeedback(DROPEFFECT effect)
{
    if (m_pImpl)
        m_pImpl->OnGiveFeedback(effect);
    return COleDropSource::GiveFeedback(effect);
}
