/*
 * Fills the details with one row's title and notes, or with a count when several rows are
 * selected, and colours them to match. InitDetails prepares the controls once and ends by showing
 * nothing. After that ShowReminders replaces the texts and passes the chosen colours to
 * ApplyRowColors, which remembers them in m_applied. ApplyColors uses that memory to recolour the
 * details after a settings or theme change without needing the row again.
 */
#include "ui/reminders/CRemindersDialogBarDetails.h"

#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "core/windowing/ColorShades.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/FieldIds.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/WindowPaint.h"
#include "ui/reminders/CReminderVisualItem.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CRemindersDialogBarDetails, CDetailsBaseDlgBar)

namespace {

// The switches of the details live with the window's settings.
constexpr const char16_t* kReminderDetailsSection = u"Reminders";

// SWP_NOMOVE holds the controls' top left corners in place, so just their sizes follow the pane.
constexpr DetailsAnchor kReminderAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1114, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER},
};

// The title's text starts clear of the pane's edge.
constexpr int kReminderTitleInsetX = 6;
constexpr int kReminderTitleInsetY = 3;

} // namespace

void CRemindersDialogBarDetails::InitDetails()
{
    m_title.SubclassDlgItem(kTitleId, this);
    m_separator.SubclassDlgItem(kSeparatorId, this);
    // A taller title pushes the separator and the notes down. The notes keep their bottom edge and
    // lose the height instead: with a growth of 6, notes from 40 to 120 become 46 to 120. The max
    // stops a small pane from turning the rectangle upside down.
    if (const int growth = TitleGrowth(); growth != 0) {
        for (UINT id : {kSeparatorId, kNotesPlaceholderId}) {
            CRect rect = GetControlRect(id);
            rect.OffsetRect(0, growth);
            if (id == kNotesPlaceholderId)
                rect.bottom = std::max(rect.top, rect.bottom - growth);
            MoveControl(id, rect);
        }
        CRect title = GetControlRect(kTitleId);
        title.bottom += growth;
        MoveControl(kTitleId, title);
    }
    m_useItemColors = int(GetProfileInt(kReminderDetailsSection, u"DUC", 1));
    m_useFolderColors = int(GetProfileInt(kReminderDetailsSection, u"UFC", 1));
    m_title.SendMessage(EM_LIMITTEXT, 1024, 0);
    m_title.InitPlainTextEx(TRUE, TRUE, FALSE, FALSE);
    SetLineFont(m_title, TRUE);
    CDetailsBaseDlgBar::InitDetails();
    m_title.SetReadOnly(TRUE);
    ApplyColors();
    RECT format{};
    // The text rectangle is read after the title has its final height, since the insets are added
    // to whatever the control reports now.
    m_title.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    format.left += kReminderTitleInsetX;
    format.top += kReminderTitleInsetY;
    m_title.SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    ShowReminders(0, nullptr);
}

void CRemindersDialogBarDetails::ApplyColors()
{
    // Read again here so that changed switches take effect in details that already exist.
    m_useItemColors = int(GetProfileInt(kReminderDetailsSection, u"DUC", 1));
    m_useFolderColors = int(GetProfileInt(kReminderDetailsSection, u"UFC", 1));
    UpdateBrush();
    ColorSeparators({kSeparatorId});
    // When the row had no colours of its own, this picks up the new pane colours; a row's own
    // colours stay in the title until the next ShowReminders.
    ApplyRowColors(m_applied);
}

CString CRemindersDialogBarDetails::SelectedCountText(int count)
{
    CString text;
    text.Format(u"\t%d reminders are selected", count);
    return text;
}

ReminderDetailsColors CRemindersDialogBarDetails::ChooseRowColors(const CReminderVisualItem& row) const
{
    ReminderDetailsColors colors;
    // This switch governs the folder colours too: with it off, m_useFolderColors has no effect.
    if (!m_useItemColors)
        return colors;
    // A category that lacks the colour flag or either of its two colours does not end the search;
    // the folder is tried next.
    if (m_sources.categories != nullptr && row.m_categoryUid != 0)
        if (const CCategoryObj* category = m_sources.categories->FindCategory(row.m_categoryUid))
            if ((category->m_flags & categoryflag::kColor) && category->m_text != kNoCategoryColor &&
                category->m_background != kNoCategoryColor)
                return {true, category->m_text, category->m_background};
    if (m_useFolderColors && m_sources.folders != nullptr)
        if (const CDbTreeFolderElem* folder = m_sources.folders->FindByUid(row.m_folderUid))
            if (IsFolderColor(folder->m_textColor) && IsFolderColor(folder->m_backgroundColor))
                return {true, folder->m_textColor, folder->m_backgroundColor};
    return colors;
}

void CRemindersDialogBarDetails::ApplyRowColors(const ReminderDetailsColors& colors)
{
    m_applied = colors;
    // The pane's colours are written into m_applied while own stays false, so GetTitleBackground
    // reports the colour really used.
    if (!colors.own) {
        m_applied.text = FieldText();
        m_applied.background = FieldBackground();
    }
    if (m_title.GetSafeHwnd()) {
        m_title.SetColors(m_applied.text, m_applied.background);
        m_title.SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(m_applied.background));
    }
    if (!m_notes.GetSafeHwnd())
        return;
    // The notes take the row's colours too when item colours are on; else the pane's.
    const bool rowColors = colors.own && m_useItemColors;
    // The switch is tested again above because ApplyColors can pass in colours chosen before it
    // was turned off.
    const COLORREF text = rowColors ? colors.text : FieldText();
    const COLORREF background = rowColors ? colors.background : FieldBackground();
    CRichEdit20Ctrl& edit = m_notes.m_richEdit;
    edit.SetColors(text, background);
    edit.SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(background));
}

void CRemindersDialogBarDetails::ShowReminders(int count, const CReminderVisualItem* row)
{
    CString title, notes;
    ReminderDetailsColors colors;
    // A row takes precedence over the count; with neither, title and notes are emptied.
    if (row != nullptr) {
        title = row->GetFieldText(fieldid::kTitle);
        notes = row->m_notes;
        notes.Replace(u"\r\n", u"\n");
        colors = ChooseRowColors(*row);
    } else if (count > 0) {
        title = SelectedCountText(count);
    }
    if (m_title.GetSafeHwnd())
        m_title.SetText(title, TRUE);
    if (m_notes.GetSafeHwnd()) {
        CRichEdit20Ctrl& edit = m_notes.m_richEdit;
        // Drawing is off while the text is swapped, which avoids flicker, and the control is
        // writable just for that time.
        edit.SendMessage(WM_SETREDRAW, FALSE, 0);
        edit.SetReadOnly(FALSE);
        edit.SetWindowText(notes);
        edit.SendMessage(EM_SETMODIFY, FALSE, 0);
        edit.SetReadOnly(TRUE);
        // The empty selection at the start makes long notes show from their first line.
        CHARRANGE start{0, 0};
        edit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
        edit.SendMessage(WM_SETREDRAW, TRUE, 0);
        edit.UpdateCustomScrollBars();
    }
    // Without a row, colors still has own set to false, so the pane's colours replace those of the
    // row shown before.
    ApplyRowColors(colors);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

CString CRemindersDialogBarDetails::GetTitleText() const { return GetControlText(kTitleId); }

CString CRemindersDialogBarDetails::GetNotesText() const
{
    return m_notes.GetSafeHwnd() ? m_notes.m_richEdit.GetWindowText() : CString();
}

void CRemindersDialogBarDetails::OnDetailsSize(int width, int height)
{
    if (!ResizeDetails(width, height, kReminderAnchors, int(std::size(kReminderAnchors))))
        return;
    if (m_notes.GetSafeHwnd()) {
        // The new size wraps the notes differently, so they are put back to their start.
        CHARRANGE start{0, 0};
        m_notes.m_richEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    }
}
