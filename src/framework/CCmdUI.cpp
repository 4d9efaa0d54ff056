/*
 * Asks a command target for the state of a menu item or control and applies the answer. DoUpdate
 * sends the element through OnCmdMsg, and the handler calls back into the setters, which act on
 * m_pMenu when it is set and otherwise on m_pOther. QueryCommandOffer runs the same exchange with
 * a subclass that only records.
 */
#include "framework/CCmdUI.h"

#include "framework/CCmdTarget.h"
#include "framework/MenuHandles.h"

void CCmdUI::Enable(BOOL on)
{
    if (m_pMenu) {
        ::EnableMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        // A control that loses the focus by being disabled hands it on first, so the keyboard keeps
        // a place to go.
        if (!on && ::GetFocus() == m_pOther)
            ::SendMessageW(::GetParent(m_pOther), WM_NEXTDLGCTL, 0, FALSE);
        ::EnableWindow(m_pOther, on);
    }
    // Tells DoUpdate that the state was chosen, so its default does not override it.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu)
        ::CheckMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther)
        ::SendMessageW(m_pOther, BM_SETCHECK, WPARAM(check), 0);
}

void CCmdUI::SetRadio(BOOL on)
{
    if (m_pMenu) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoW(m_pMenu, m_nIndex, TRUE, &info);
        // Added to the type just read, so the item's other type bits survive. With on FALSE the
        // radio style stays and only the mark goes.
        info.fType |= MFT_RADIOCHECK;
        ::SetMenuItemInfoW(m_pMenu, m_nIndex, TRUE, &info);
    }
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCWSTR text)
{
    if (m_pMenu) {
        // ModifyMenuW replaces the state along with the text, so these bits are read first and
        // passed back.
        UINT state = ::GetMenuState(m_pMenu, m_nIndex, MF_BYPOSITION);
        ::ModifyMenuW(m_pMenu, m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED | MF_DEFAULT)),
                      m_nID, text);
    } else if (m_pOther) {
        ::SetWindowTextW(m_pOther, text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (m_nID == 0 || !target)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that called Enable and then let routing go on counts as unhandled, yet its choice
    // stands.
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{};
        // Passing info makes this a lookup, so the command itself does not run.
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

namespace {

// Records what the update handler says, touching no element.
class CRecordingCmdUI : public CCmdUI {
public:
    CommandOffer offer;
    void Enable(BOOL on) override
    {
        offer.enabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { offer.check = check; }
    void SetRadio(BOOL on) override { offer.check = on ? 1 : 0; }
    void SetText(LPCWSTR text) override
    {
        offer.hasText = text != nullptr;
        offer.text = text ? CString(text) : CString();
    }
};

} // namespace

CommandOffer QueryCommandOffer(CCmdTarget& target, UINT id)
{
    CRecordingCmdUI state;
    state.m_nID = id;
    // FALSE keeps DoUpdate from disabling by default, so updateEnabled holds the update handler's
    // word alone.
    state.offer.updated = state.DoUpdate(&target, FALSE);
    state.offer.updateEnabled = state.offer.enabled;
    AFX_CMDHANDLERINFO info{};
    state.offer.handled = target.OnCmdMsg(id, CN_COMMAND, nullptr, &info);
    if (!state.offer.handled)
        state.offer.enabled = FALSE;
    return state.offer;
}
