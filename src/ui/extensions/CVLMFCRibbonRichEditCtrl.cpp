/*
 * Colours the edit window through rich-edit messages when it is enabled or disabled, and catches
 * Tab before the base class translates it.
 */
#include "ui/extensions/CVLMFCRibbonRichEditCtrl.h"

#include "featurepack/CMFCRibbonEdit.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditFormat.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNAMIC(CVLMFCRibbonRichEditCtrl, CMFCRibbonRichEditCtrl)

BEGIN_MESSAGE_MAP(CVLMFCRibbonRichEditCtrl, CMFCRibbonRichEditCtrl)
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CVLMFCRibbonRichEditCtrl::~CVLMFCRibbonRichEditCtrl() = default;

void CVLMFCRibbonRichEditCtrl::ApplyColors(BOOL enabled)
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!manager)
        return;
    CHARFORMATW format{};
    format.cbSize = sizeof(format);
    // The mask limits the change to the text colour; font and size stay as they are.
    format.dwMask = CFM_COLOR;
    format.crTextColor = enabled ? manager->m_clrEditText : manager->m_clrEditTextDisabled;
    SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    SendMessage(EM_SETBKGNDCOLOR, 0,
                LPARAM(enabled ? manager->m_clrEditBackground : manager->m_clrEditBackgroundDisabled));
}

void CVLMFCRibbonRichEditCtrl::OnEnable(BOOL enable)
{
    // Until the combo box has set m_bCreated, the message gets its standard handling. Afterwards
    // it is not passed on, and the manager's colours alone mark the disabled state.
    if (!m_bCreated) {
        Default();
        return;
    }
    ApplyColors(enable);
}

BOOL CVLMFCRibbonRichEditCtrl::PreTranslateMessage(MSG* msg)
{
    // Outside the ribbon's keyboard navigation Tab has nowhere to go: say so and keep the caret.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && !m_edit.IsDisabled() && !m_edit.IsFocused()) {
        MessageBeep(MB_ICONWARNING);
        // TRUE marks the key as handled, so it is not dispatched to the control.
        return TRUE;
    }
    return CMFCRibbonRichEditCtrl::PreTranslateMessage(msg);
}
