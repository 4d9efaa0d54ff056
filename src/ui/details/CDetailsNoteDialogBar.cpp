/*
 * Shows a note as a title line above an editor for its text, with the caption line at the bottom.
 * InitDetails prepares the title control around the base class's own setup, and ShowItem then
 * fills title, text and caption from the note. OnDetailsSize lets the anchor table resize the
 * controls first and then works out the editor's height itself.
 */
#include "ui/details/CDetailsNoteDialogBar.h"

#include "controls/ControlStyles.h"
#include "items/CNoteObj.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/RichEditTypes.h"

IMPLEMENT_DYNAMIC(CDetailsNoteDialogBar, CDetailsBaseDlgBar)

namespace {

constexpr DetailsAnchor kNoteAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER},
    {1258, RCF_RIGHT | RCF_MOVE_Y, SWP_NOZORDER},
};

// The title's text starts 9 pixels in and 6 down, clear of the pane's edge.
constexpr int kNoteTitleInsetX = 9;
constexpr int kNoteTitleInsetY = 6;

} // namespace

void CDetailsNoteDialogBar::InitDetails()
{
    m_title.SubclassDlgItem(kTitleId, this);
    // The notes area starts lower by as much as the title grows, so the taller title does not
    // cover it.
    if (const int growth = TitleGrowth(); growth != 0) {
        CRect title = GetControlRect(kTitleId);
        title.bottom += growth;
        MoveControl(kTitleId, title);
        CRect notes = GetControlRect(kNotesPlaceholderId);
        notes.top += growth;
        MoveControl(kNotesPlaceholderId, notes);
    }
    m_title.SendMessage(EM_LIMITTEXT, 255, 0);
    m_title.UseThemedBorder();
    m_title.InitPlainTextEx(TRUE, TRUE, FALSE, FALSE);
    SetLineFont(m_title, TRUE);
    CDetailsBaseDlgBar::InitDetails();
    m_title.SetReadOnly(TRUE);
    ApplyColors();
    // The insets are added to the rectangle the control reports at this moment, so a second pass
    // would move the text in again.
    RECT format{};
    m_title.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    format.left += kNoteTitleInsetX;
    format.top += kNoteTitleInsetY;
    m_title.SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
}

void CDetailsNoteDialogBar::ApplyColors()
{
    UpdateBrush();
    ColorTextLine(m_title, FALSE);
}

void CDetailsNoteDialogBar::ShowItem(const CBaseObj* item, const COleDateTime&, BOOL)
{
    // A null item, or one that is not a note, leaves the pane as it was.
    const CNoteObj* note = item ? item->AsNote() : nullptr;
    if (!note)
        return;
    m_title.SetText(note->GetStoredName(), TRUE);
    LoadNotes(note->GetNotesRtf(), note->GetNotesText());
    ColorTextLine(m_title, FALSE);
    WriteCaption(*note);
}

BOOL CDetailsNoteDialogBar::PreTranslateMessage(MSG* msg)
{
    // Ctrl+Tab is left to the base class. Shift is not tested: with two stops, forwards and
    // backwards lead to the same place.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0) {
        HWND notes = m_notes.GetSafeHwnd() ? m_notes.m_richEdit.GetSafeHwnd() : nullptr;
        if (msg->hwnd == notes || (notes && ::IsChild(m_notes.GetSafeHwnd(), msg->hwnd))) {
            m_title.SetFocus();
            return TRUE;
        }
        if (msg->hwnd == m_title.GetSafeHwnd() && notes) {
            ::SetFocus(notes);
            return TRUE;
        }
    }
    return CDetailsBaseDlgBar::PreTranslateMessage(msg);
}

void CDetailsNoteDialogBar::OnDetailsSize(int width, int height)
{
    // Taken before ResizeDetails, because the repaint test at the end compares the old size with
    // the new one.
    const CSize before = GetLaidOutSize();
    if (!ResizeDetails(width, height, kNoteAnchors, int(std::size(kNoteAnchors))))
        return;
    // The text fills what the title and the caption line leave.
    CRect client;
    GetClientRect(&client);
    CRect notes = GetControlRect(kNotesPlaceholderId);
    const int used = GetControlRect(kTitleId).Height() + GetControlRect(kCaptionId).Height();
    // With a client height of 300, a smaller minimum, a title of 30 and a caption of 20, the notes
    // get 250. The difference is held at 0 or more, so bottom does not rise above top.
    notes.bottom = notes.top + std::max(0, int(std::max(client.Height(), int(GetMinimumSize().cy))) - used);
    MoveControl(kNotesPlaceholderId, notes);
    PlaceNotesEditor();
    if (m_notes.GetSafeHwnd() && (GetLaidOutSize().cy < before.cy || GetLaidOutSize().cx != before.cx))
        m_notes.Invalidate();
}
