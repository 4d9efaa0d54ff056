#include "backend/gtk/CModalOwner.h"

#include "platform/window/MessageCore.h"

CModalOwner::CModalOwner(HWND owner)
{
    if (owner && IsWindow(owner) && IsWindowEnabled(owner)) {
        m_owner = owner;
        EnableWindow(owner, FALSE);
    }
}

CModalOwner::~CModalOwner()
{
    if (m_owner && IsWindow(m_owner))
        EnableWindow(m_owner, TRUE);
}
