/*
 * Builds a plain-text preview of one item and holds the hook through which other code can supply a
 * richer details dialog. MakeDetailsDialog asks the installed maker first and falls back to the
 * plain bar. ShowItem copies what it needs into a subject, a list of labelled lines and the notes,
 * so painting never goes back to the item. Colours and fonts are fetched anew at each paint, so a
 * changed theme needs only a repaint.
 */
#include "ui/navigation/CPlainDetailsDlgBar.h"

#include "core/dates/DateTimeTexts.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "richtext/RichTextConversion.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {

// The static sits inside the function so that it is constructed on first use, which lets a maker
// be installed even while globals of other files are still being initialised.
DetailsDialogMaker& InstalledMaker()
{
    static DetailsDialogMaker maker;
    return maker;
}

COLORREF TextColor()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT);
}

COLORREF FillColor()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_WINDOW);
}

// Empty RTF and a failed conversion both give an empty string, which makes Paint leave out the
// notes and their rule.
CString PlainNotes(const CStringA& rtf)
{
    if (rtf.IsEmpty())
        return CString();
    CStringA plain;
    if (!RtfToPlainText(rtf.GetString(), plain, true))
        return CString();
    CString text(plain);
    text.Replace(u"\r", u"\n");
    text.TrimRight();
    return text;
}

// Empty values add no line, so callers pass fields untested; an invalid date reaches this point as
// an empty string from DateText and drops out the same way.
void AddLine(std::vector<CString>& lines, const char16_t* label, const CString& value)
{
    if (!value.IsEmpty())
        lines.push_back(CString(label) + value);
}

CString DateText(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? FormatDateTimeWithWeekday(date, true) : CString();
}

// The dialog font at the screen's DPI, bold and a little larger for the subject.
HFONT MakeFont(bool subject)
{
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    const int dpi = GetScreenDpiY();
    // Points become pixels at 72 to the inch: at 96 DPI the body gets 9 * 96 / 72 = 12 and the
    // subject 14.67, rounded to 15. The minus sign asks for character height, not cell height. The
    // caller owns the font and must delete it.
    font.lfHeight = -MulDiv(subject ? 11 : 9, dpi, 72);
    font.lfWeight = subject ? FW_BOLD : FW_NORMAL;
    return ::CreateFontIndirectW(&font);
}

} // namespace

void SetDetailsDialogMaker(DetailsDialogMaker maker)
{
    InstalledMaker() = std::move(maker);
}

std::unique_ptr<CDetailsBaseDlgBar> MakeDetailsDialog(int kind, BOOL right)
{
    // A maker may return null for a kind it does not handle; the plain bar then steps in, so
    // callers get an object either way.
    if (InstalledMaker())
        if (auto made = InstalledMaker()(kind, right))
            return made;
    return std::make_unique<CPlainDetailsDlgBar>();
}

BOOL CPlainDetailsDlgBar::CreateBar(CWnd* pane, UINT templateId)
{
    m_templateId = templateId;
    return CreateEx(0, nullptr, u"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pane, kDialogId);
}

void CPlainDetailsDlgBar::ShowItem(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrence)
{
    m_lines.clear();
    m_subject = item.GetStoredName();
    m_notes = PlainNotes(item.GetNotesRtf());
    if (const CEventObj* event = item.AsEvent()) {
        COleDateTime start = event->GetStart();
        COleDateTime end = event->GetEndTime();
        if (occurrence)
            event->GetOccurrenceTimes(occurrenceDate, start, end);
        AddLine(m_lines, u"Start: ", DateText(start));
        AddLine(m_lines, u"End: ", DateText(end));
        AddLine(m_lines, u"Location: ", event->GetLocation());
    } else if (const CTaskObj* task = item.AsTask()) {
        // A task's date is shown only when its state flag is set, whatever the date field itself
        // holds.
        if (item.HasStateFlags(itemstate::kTaskStartDate))
            AddLine(m_lines, u"Start date: ", DateText(task->GetTaskStartDate()));
        if (item.HasStateFlags(itemstate::kTaskDueDate))
            AddLine(m_lines, u"Due date: ", DateText(task->GetDueDate()));
        AddLine(m_lines, u"Location: ", task->GetLocation());
    } else if (const CContactObj* contact = item.AsContact()) {
        if (m_subject.IsEmpty())
            m_subject = contact->BuildFullName();
        AddLine(m_lines, u"Company: ", contact->GetFieldText(contactslot::kCompany));
        AddLine(m_lines, u"Job title: ", contact->GetFieldText(contactslot::kJobTitle));
        if (contact->GetEmails().GetSize() > 0 && contact->GetEmails().GetAt(0))
            AddLine(m_lines, u"E-mail: ", contact->GetEmails().GetAt(0)->GetText());
        if (contact->GetPhones().GetSize() > 0 && contact->GetPhones().GetAt(0))
            AddLine(m_lines, u"Phone: ", contact->GetPhones().GetAt(0)->GetText());
    } else if (const CNoteObj* note = item.AsNote()) {
        AddLine(m_lines, u"Date: ", DateText(note->GetNoteDate()));
    }
    // Without a window the new texts just wait in the members for the first paint.
    if (m_hWnd)
        Invalidate();
}

LRESULT CPlainDetailsDlgBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return TRUE;
    if (message == WM_PAINT) {
        CPaintDC dc(m_hWnd);
        Paint(dc);
        return 0;
    }
    return CDetailsBaseDlgBar::WindowProc(message, wParam, lParam);
}

void CPlainDetailsDlgBar::Paint(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    // WM_ERASEBKGND erases nothing, so this fill has to cover the whole client area before any
    // text is drawn.
    dc.FillSolidRect(&client, FillColor());
    const int dpi = GetScreenDpiY();
    const int margin = MulDiv(10, dpi, 96);
    CRect text = client;
    text.DeflateRect(margin, margin);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TextColor());
    HFONT subjectFont = MakeFont(true);
    HFONT bodyFont = MakeFont(false);
    // The DC's first font is kept to be selected back at the end, because a font must not be
    // deleted while it is still selected.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), subjectFont);
    CRect line = text;
    const int subjectHeight = dc.DrawText(m_subject, &line, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    text.top += subjectHeight + margin / 2;
    ::SelectObject(dc.GetSafeHdc(), bodyFont);
    for (const CString& entry : m_lines) {
        // Each entry gets a copy of the area still free; the height DrawText returns then moves
        // the top down for the next one.
        line = text;
        text.top += dc.DrawText(entry, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // Notes are drawn only if the lines left some height. At 96 DPI the margin is 10, so the rule
    // lies 5 pixels below the last line and the notes start 5 below the rule's top.
    if (!m_notes.IsEmpty() && text.top < text.bottom) {
        text.top += margin / 2;
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        CRect rule(text.left, text.top, text.right, text.top + 1);
        dc.FillSolidRect(&rule, manager ? manager->m_clrMenuBorder : ::GetSysColor(COLOR_BTNSHADOW));
        text.top += margin / 2;
        dc.DrawText(m_notes, &text, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(subjectFont);
    ::DeleteObject(bodyFont);
}
