/*
 * Disables an enabled owner on construction and undoes exactly that on destruction.
 */
#include "backend/gtk/CModalOwner.h"

#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

CModalOwner::CModalOwner(HWND owner)
{
    if (owner && IsWindow(owner) && IsWindowEnabled(owner)) {
        m_owner = owner;
        // Must be read before the disabling below.
        HWND focus = GetFocus();
        if (focus && (focus == owner || IsChild(GetAncestor(owner, GA_ROOT), focus)))
            m_focus = focus;
        EnableWindow(owner, FALSE);
    }
}

CModalOwner::~CModalOwner()
{
    if (!m_owner || !IsWindow(m_owner))
        return;
    EnableWindow(m_owner, TRUE);
    // Focus that has meanwhile gone to another window is left there.
    if (m_focus && IsWindow(m_focus) && !GetFocus())
        SetFocus(m_focus);
}
