/*
 * Adds only a bold caption to the shared sound dialog; loading, editing and storing stay with the
 * base.
 */
#include "ui/reminders/CSoundOptionsDlg.h"

#include "platform/window/WindowMessages.h"

CSoundOptionsDlg::CSoundOptionsDlg(CSoundSettings& settings, BOOL soundEnabled, CWnd* parent)
    : CSoundDialogBase(kTemplate, settings, soundEnabled, parent)
{
}

BOOL CSoundOptionsDlg::OnInitDialog()
{
    CSoundDialogBase::OnInitDialog();
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    LOGFONTW description{};
    // Without a dialog font the caption keeps its look. WM_SETFONT does not pass ownership, so the
    // bold font is a member that lives as long as the dialog object.
    if (dialogFont && ::GetObjectW(dialogFont, sizeof(description), &description)) {
        description.lfWeight = FW_BOLD;
        if (m_boldFont.CreateFontIndirect(&description))
            ::SendMessageW(::GetDlgItem(m_hWnd, kCaption), WM_SETFONT, WPARAM(HFONT(m_boldFont)), TRUE);
    }
    return TRUE;
}
