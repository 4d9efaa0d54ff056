/*
 * Fills the contact pane of the details view and keeps its layout in step with the preview font
 * and the pane's size. InitDetails has to run first: it binds the controls, stretches the header
 * lines, squares the picture and records where the divider starts. ShowItem then writes the header
 * texts, gives the photo or initial to the picture button and streams the card as RTF, with a
 * label column as wide as GetLabelTabStop measures from the same names in m_names. OnDetailsSize
 * applies an anchor table and then divides the space between card and notes at the divider.
 */
#include "ui/details/CDetailsContactDlgBar.h"

#include "draw/WindowSurfaces.h"
#include "controls/ControlStyles.h"
#include "core/log/CLogMan.h"
#include "core/log/WindowsVersion.h"
#include "core/text/CByteStream.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/CContactObj.h"
#include "items/ContactPictureDecode.h"
#include "items/CCustomColumnMan.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"
#include "ui/common/FontSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CDetailsContactDlgBar, CDetailsBaseDlgBar)

namespace {

// The contact's typed fields the header shows.
constexpr int kCompanyField = contactslot::kCompany;
constexpr int kJobTitleField = contactslot::kJobTitle;
constexpr int kDepartmentField = contactslot::kDepartment;

// Narrow layout: the card (1839) and divider (1840) follow the right edge. Their vertical position
// is left out here because OnDetailsSize sets it when the height changes.
constexpr DetailsAnchor kContactNarrowAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1480, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1479, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1839, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1841, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1840, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER}, {1258, RCF_RIGHT | RCF_MOVE_Y, SWP_NOZORDER},
};

// Wide layout: card and divider follow the bottom edge instead. Anchoring the card to the right as
// well would widen it twice, since OnDetailsSize already shifts its right edge with the divider.
constexpr DetailsAnchor kContactWideAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1480, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1479, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1839, RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER},
    {1841, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1840, RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER},
    {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER}, {1258, RCF_MOVE_Y, SWP_NOZORDER},
};

// Leaves out the closing zero so that pieces join into one string; BuildCardRtf writes the single
// zero at the end.
void WriteCardText(CByteStream& stream, const char* text) { stream.Write(text, std::strlen(text)); }

// The range is passed as first and last index: five characters give 0 and 4, an empty string gives
// 0 and -1.
void WriteCardEscaped(CByteStream& stream, const CString& text)
{
    WriteRtfEscapedText(text, 0, text.GetLength() - 1, stream);
}

// Without a name table the label is empty, but the entry still gets its colon, tab and value.
CString CardLabelOf(const CCustomColumnMan* names, UINT fieldId)
{
    return names ? names->GetFieldName(fieldId, false) : CString();
}

} // namespace

// The order matters: controls are bound before they are measured or styled, the lines grow before
// the picture is squared against them, and the divider's position is read last so that it includes
// the growth.
void CDetailsContactDlgBar::InitDetails()
{
    m_picture.m_bInitialsMode = TRUE;
    m_picture.SubclassDlgItem(kPictureId, this);
    m_name.SubclassDlgItem(kTitleId, this);
    m_job.SubclassDlgItem(kJobId, this);
    m_company.SubclassDlgItem(kCompanyId, this);
    m_card.SubclassDlgItem(kCardId, this);
    m_headerSeparator.SubclassDlgItem(kHeaderSeparatorId, this);
    m_divider.SubclassDlgItem(kDividerId, this);

    // The header lines grow to the preview font: the name by the title's growth, job and company by
    // the plain preview font's; everything below moves down with them.
    const int h0 = MeasureTextHeight(0, FALSE);
    const int points = PreviewPoints();
    const int h1 = MeasureTextHeight(points, FALSE);
    // The title is half as large again as the preview font, rounded to whole points: 9 points give
    // 13.5, so 14.
    const int h2 = MeasureTextHeight(int(std::lround(points * 3.0 / 2.0)), TRUE);
    if (h2 != h0) {
        // With h0 = 13, h1 = 15 and h2 = 21, g1 is 2 and g2 is 8: the name's bottom drops by 8,
        // the job line moves by 8 and gains 2, the company line moves by 10 and gains 2, and what
        // follows starts 12 lower.
        const int g1 = h1 - h0, g2 = h2 - h0;
        auto adjust = [this](UINT id, int top, int bottom) {
            CRect rect = GetControlRect(id);
            rect.top += top;
            rect.bottom += bottom;
            MoveControl(id, rect);
        };
        adjust(kTitleId, 0, g2);
        adjust(kJobId, g2, g2 + g1);
        adjust(kCompanyId, g2 + g1, g2 + 2 * g1);
        adjust(kHeaderSeparatorId, g2 + 2 * g1, g2 + 2 * g1);
        // Only the top moves, so the card gives up the height the header gained. In the wide
        // layout the divider and notes stand beside the card and must start at the same line; in
        // the narrow one they stay where they are.
        adjust(kCardId, g2 + 2 * g1, 0);
        if (!GetNarrow()) {
            adjust(kDividerId, g2 + 2 * g1, 0);
            adjust(kNotesPlaceholderId, g2 + 2 * g1, 0);
        }
    }
    m_name.SendMessage(EM_LIMITTEXT, 255, 0);
    m_job.SendMessage(EM_LIMITTEXT, 255, 0);
    m_company.SendMessage(EM_LIMITTEXT, 127, 0);
    for (CRichEdit20Ctrl* line : {&m_name, &m_job, &m_company}) {
        line->UseThemedBorder();
        line->InitPlainTextEx(FALSE, FALSE, FALSE, FALSE);
    }
    m_card.UseThemedBorder();
    m_card.InitPlainTextEx(TRUE, TRUE, FALSE, FALSE);
    m_card.ModifyFlags(0, CRichEdit20Ctrl::kNoDrawnScrollBars);
    m_card.ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
    SetLineFont(m_job, FALSE);
    SetLineFont(m_company, FALSE);
    SetLineFont(m_name, TRUE);
    CDetailsBaseDlgBar::InitDetails();
    for (CRichEdit20Ctrl* line : {&m_name, &m_job, &m_company, &m_card})
        line->SetReadOnly(TRUE);
    ApplyColors();
    SquarePicture();
    // OnDetailsSize uses this as the divider's lower limit: y in the narrow layout, x in the wide
    // one.
    m_dividerStart = GetControlRect(kDividerId).TopLeft();
}

// The height becomes the side. A picture from 10 to 70 across and 80 high then ends at 90; with a
// template gap of 8, header lines that start left of 98 are moved to 98.
void CDetailsContactDlgBar::SquarePicture()
{
    const CRect fromTemplate = GetControlRect(kPictureId);
    CRect picture = fromTemplate;
    picture.right = picture.left + picture.Height();
    MoveControl(kPictureId, picture);
    // Dialog units are taller than wide in most fonts, so the square can reach into the header lines:
    // they then start the template's gap right of it, their right edges staying.
    const int gap = GetControlRect(kTitleId).left - fromTemplate.right;
    for (UINT id : {kTitleId, kJobId, kCompanyId}) {
        CRect line = GetControlRect(id);
        if (line.left < picture.right + gap) {
            // The cap at the line's own right edge leaves a zero width, not an inverted rectangle,
            // when the picture reaches past the whole line.
            line.left = std::min(int(line.right), int(picture.right + gap));
            MoveControl(id, line);
        }
    }
}

void CDetailsContactDlgBar::ApplyColors()
{
    // Has to come first, because the themed test below reads m_brush.
    UpdateBrush();
    ColorSeparators({kHeaderSeparatorId, kDividerId});
    const BOOL themed = IsThemed() && m_brush;
    m_picture.SetBackground(themed, PaneBackground());
    for (CRichEdit20Ctrl* line : {&m_name, &m_job, &m_company, &m_card})
        ColorTextLine(*line, FALSE);
}

CString CDetailsContactDlgBar::FormatCompanyLine(const CString& company, const CString& department)
{
    if (company.IsEmpty())
        return department;
    if (department.IsEmpty())
        return company;
    return company + u" (" + department + u")";
}

// Scales by the shorter side, so the longer one may extend past the button: 400 × 200 for a 64 ×
// 64 button gives 128 × 64. A picture with just one side too long can even grow, as 200 × 40
// becomes 320 × 64.
CSize CDetailsContactDlgBar::FitPicture(int w, int h, int buttonWidth, int buttonHeight)
{
    if (w <= buttonWidth && h <= buttonHeight)
        return CSize(w, h);
    // At least 1, so that a side of zero cannot divide by zero. The products below are 64-bit
    // because a large side times the button's size could overflow an int.
    const int m = std::max(1, std::min(w, h));
    int s = w < h ? buttonHeight : buttonWidth;
    CSize target(int(int64_t(w) * s / m), int(int64_t(h) * s / m));
    if (target.cx > buttonWidth || target.cy > buttonHeight) {
        s = w < h ? buttonWidth : buttonHeight;
        target = CSize(int(int64_t(w) * s / m), int(int64_t(h) * s / m));
    }
    return target;
}

void CDetailsContactDlgBar::ShowPicture(const CContactObj& contact)
{
    if (!contact.HasPicture()) {
        CString initial = contact.BuildFileAsName(TRUE).Left(1);
        initial.MakeUpper();
        const DWORD color = contact.GetPictureColor();
        // The empty image takes the place of a photo left from the contact shown before.
        m_picture.SetPicture(CRasterImage());
        m_picture.SetInitials(initial, color == kNoPictureColor ? CButtonPicture::kPlainFill : COLORREF(color));
        return;
    }
    RECT client{};
    m_picture.GetClientRect(&client);
    // Decoded for the button's side: a large photo is read at a reduced scale, never whole.
    CRasterImage image;
    // The size test comes first, so fewer than 12 never reaches the decoder. The requested side is
    // at least 1 even while the button has no area.
    if (contact.GetPictureSize() < 12 ||
        !DecodeContactPicture(contact, image, std::max(1, int(std::max(client.right, client.bottom))))) {
        QLOG_ERROR(E_UNEXPECTED, u"Details contact picture");
        return;
    }
    const CSize size = FitPicture(image.GetWidth(), image.GetHeight(), client.right, client.bottom);
    bool ok = true;
    if (size.cx != image.GetWidth() || size.cy != image.GetHeight()) {
        // QIShrink is used when both sides get smaller. Otherwise, as when FitPicture enlarges a
        // long thin picture, the bilinear resample does the work.
        if (size.cx < image.GetWidth() && size.cy < image.GetHeight())
            ok = image.QIShrink(size.cx, size.cy);
        else
            ok = image.Resample2(size.cx, size.cy, imageresample::kBilinear);
    }
    if (ok)
        m_picture.SetPicture(std::move(image));
}

// Each non-empty list becomes one paragraph with its entries on separate lines, and each postal
// address a paragraph of its own. A line is a label, a colon, a tab to tabStop and the value.
// Names, values and the font face go through the RTF writers, because a raw brace or backslash
// would break the document.
void CDetailsContactDlgBar::BuildCardRtf(const CContactObj& contact, const CCustomColumnMan* names,
                                         const CString& face, int points, int tabStop, int versionClass,
                                         CByteStream& stream)
{
    stream.Reserve(1024, false);
    char buffer[256];
    WriteCardText(stream, "{\\rtf1\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 ");
    WriteCardEscaped(stream, face);
    // The empty first entry is colour 0, the automatic one. Labels use 2, values 1 and mail links
    // 3, so the order of the entries must match the \cf numbers below.
    WriteCardText(stream, ";}}{\\colortbl ;\\red38\\green38\\blue38;\\red89\\green89\\blue89;\\red0\\green102\\blue204;}\\viewkind4");
    // \fs counts half points, hence the doubling: 9 points give \fs18. The closing space ends the
    // control word, so that the label after it is not read as part of it.
    std::snprintf(buffer, sizeof buffer, "\\pard\\sa%d\\tx%d\\cf%d\\f%d\\fs%d ", 120, tabStop, 2, 0, points * 2);
    const std::string paragraph = buffer;
    const char* valueSeparator = ": \\cf1\\tab ";
    const char* linkSeparator = ": \\cf3\\tab ";
    const char* nextEntry = "\\line\\cf2 ";
    // Needs no closing space, since what follows is "\pard" or the final brace, and either one
    // ends the control word.
    const char* paragraphEnd = "\\par";

    enum class Kind { Phone, Email, Web, Messenger };
    const std::pair<const CNamedTextFieldContainer*, Kind> lists[] = {
        {&contact.GetPhones(), Kind::Phone},
        {&contact.GetEmails(), Kind::Email},
        {&contact.GetWebAddresses(), Kind::Web},
        {&contact.GetMessengers(), Kind::Messenger},
    };
    for (const auto& [list, kind] : lists) {
        bool first = true;
        for (int i = 0; i < list->GetSize(); ++i) {
            const CNamedTextField* entry = list->GetAt(i);
            if (!entry)
                continue;
            // The first entry present opens the paragraph; later ones continue it with \line,
            // which keeps the 120 twips of spacing between lists and out of the lists themselves.
            // Skipped null entries leave the flag alone.
            WriteCardText(stream, first ? paragraph.c_str() : nextEntry);
            first = false;
            WriteCardEscaped(stream, CardLabelOf(names, entry->GetFieldId()));
            const CString value = entry->GetText();
            // Switches the value's colour only; text that is not recognised as an address keeps
            // the ordinary one.
            const bool asLink = versionClass < 5 && kind == Kind::Email && IsEmailAddress(value);
            WriteCardText(stream, asLink ? linkSeparator : valueSeparator);
            if (kind == Kind::Phone)
                WriteCardEscaped(stream, value);
            else if (kind == Kind::Email)
                WritePlainTextAsRtf(value, points * 2, 3, stream, versionClass);
            else
                WriteRtfWordOrMailLink(value, 0, value.GetLength() - 1, 3, stream, versionClass);
        }
        // A list without entries opened no paragraph, so it must not close one.
        if (!first)
            WriteCardText(stream, paragraphEnd);
    }
    const CPostalAddressContainer& addresses = contact.GetPostalAddresses();
    for (int i = 0; i < addresses.GetSize(); ++i) {
        const CPostalAddress* address = addresses.GetAt(i);
        if (!address)
            continue;
        WriteCardText(stream, paragraph.c_str());
        WriteCardEscaped(stream, CardLabelOf(names, address->m_fieldId));
        WriteCardText(stream, valueSeparator);
        const CString text = address->GetShownText();
        WriteRtfTextWithLineTabs(text, text.GetLength() - 1, stream);
        WriteCardText(stream, paragraphEnd);
    }
    // Two bytes: the brace and the literal's zero, which SetRtf needs because it receives a
    // pointer without a length.
    stream.Write("}", 2);
}

// Walks the same lists and addresses as BuildCardRtf, skipping null entries alike, so the widest
// label printed is also the widest measured. An entry kind added there has to be added here.
int CDetailsContactDlgBar::GetLabelTabStop(const CContactObj& contact) const
{
    HDC dc = ::GetDC(m_card.GetSafeHwnd() ? m_card.GetSafeHwnd() : m_hWnd);
    if (!dc)
        return kMinimumTabStop;
    LOGFONTW description{};
    LoadLogFontSetting(description, u"Preview", u"Font", 8, FW_NORMAL);
    description.lfHeight = PreviewPoints();
    HFONT font = ::CreateFontIndirectW(&description);
    // The previous object is kept because the font must be deselected before it can be deleted.
    HGDIOBJ previous = ::SelectObject(dc, font);
    int widest = 0;
    auto measure = [&](const CString& text) {
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
        widest = std::max(widest, int(extent.cx));
    };
    for (const CNamedTextFieldContainer* list :
         {&contact.GetPhones(), &contact.GetEmails(), &contact.GetWebAddresses(), &contact.GetMessengers()})
        for (int i = 0; i < list->GetSize(); ++i)
            if (const CNamedTextField* entry = list->GetAt(i))
                measure(CardLabelOf(m_names, entry->GetFieldId()));
    for (int i = 0; i < contact.GetPostalAddresses().GetSize(); ++i)
        if (const CPostalAddress* address = contact.GetPostalAddresses().GetAt(i))
            measure(CardLabelOf(m_names, address->m_fieldId));
    if (widest != 0) {
        // The card prints a colon and one space before the tab; the two further spaces measured
        // here keep the values clear of the widest label.
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, u":   ", 4, &extent);
        widest += extent.cx;
    }
    ::SelectObject(dc, previous);
    ::DeleteObject(font);
    ::ReleaseDC(m_card.GetSafeHwnd() ? m_card.GetSafeHwnd() : m_hWnd, dc);
    // Logical units to HIMETRIC at the screen's resolution, then scaled by its pixels per inch over 96:
    // the screen's resolution cancels out.
    const int x = int(int64_t(widest) * 2540 / 96);
    // A width of 60 gives x = 1587, rounded down to 1530, and a stop at 1665. A width of 0 leaves
    // just the minimum.
    return x / 90 * 90 + kMinimumTabStop;
}

// For null or an item that is no contact it returns early and the pane keeps what it shows. The
// date and occurrence flag are not used.
void CDetailsContactDlgBar::ShowItem(const CBaseObj* item, const COleDateTime&, BOOL)
{
    const CContactObj* contact = item ? item->AsContact() : nullptr;
    if (!contact)
        return;
    m_name.SetText(contact->BuildFullName(), TRUE);
    m_job.SetText(contact->GetFieldText(kJobTitleField), FALSE);
    m_company.SetText(FormatCompanyLine(contact->GetFieldText(kCompanyField), contact->GetFieldText(kDepartmentField)),
                      FALSE);
    ShowPicture(*contact);

    CByteStream card;
    BuildCardRtf(*contact, m_names, PreviewFace(), PreviewPoints(), GetLabelTabStop(*contact), GetWindowsVersionClass(),
                 card);
    m_card.SetWindowText(u"");
    m_card.SetRtf(reinterpret_cast<const char*>(card.GetData()), FALSE);
    m_card.UpdateCustomScrollBars();
    // The divider appears when notes exist in either form, RTF or plain text.
    ShowControl(kDividerId, !contact->GetNotesRtf().IsEmpty() || !contact->GetNotesText().IsEmpty());
    LoadNotes(contact->GetNotesRtf(), contact->GetNotesText());
    for (CRichEdit20Ctrl* line : {&m_name, &m_job, &m_company, &m_card})
        ColorTextLine(*line, FALSE);
    WriteCaption(*contact);
}

// Closes the Tab cycle around the notes editor: forward from card to notes to name, backward from
// name to notes to card. Other keys and positions go to the base class, as does Tab when the
// wanted target has no window.
BOOL CDetailsContactDlgBar::PreTranslateMessage(MSG* msg)
{
    // A state of zero or more means Ctrl is up, so Ctrl+Tab is left to the base class.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0) {
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        HWND notes = m_notes.GetSafeHwnd() ? m_notes.m_richEdit.GetSafeHwnd() : nullptr;
        const bool inNotes = notes && (msg->hwnd == notes || ::IsChild(m_notes.GetSafeHwnd(), msg->hwnd));
        HWND target = nullptr;
        if (!shift && msg->hwnd == m_card.GetSafeHwnd())
            target = notes;
        else if (!shift && inNotes)
            target = m_name.GetSafeHwnd();
        else if (shift && inNotes)
            target = m_card.GetSafeHwnd();
        else if (shift && msg->hwnd == m_name.GetSafeHwnd())
            target = notes;
        if (target) {
            ::SetFocus(target);
            return TRUE;
        }
    }
    return CDetailsBaseDlgBar::PreTranslateMessage(msg);
}

void CDetailsContactDlgBar::OnDetailsSize(int width, int height)
{
    // Read before ResizeDetails so that the comparison below can tell which dimension changed.
    const CSize before = GetLaidOutSize();
    const bool changed = GetNarrow() ? ResizeDetails(width, height, kContactNarrowAnchors, int(std::size(kContactNarrowAnchors)))
                                     : ResizeDetails(width, height, kContactWideAnchors, int(std::size(kContactWideAnchors)));
    if (!changed)
        return;
    const CSize now = GetLaidOutSize();
    CRect divider = GetControlRect(kDividerId);
    CRect card = GetControlRect(kCardId);
    CRect notes = GetControlRect(kNotesPlaceholderId);
    if (GetNarrow() && now.cy != before.cy) {
        // The divider sits at a third of the height but not above its start: with a start of 150,
        // a height of 600 puts it at 200 and a height of 300 at 150. The card's bottom and the
        // notes' top shift equally, which preserves the gaps around it.
        const int top = std::max(int(now.cy) / 3, int(m_dividerStart.y));
        const int shift = top - divider.top;
        divider.OffsetRect(0, shift);
        card.bottom += shift;
        notes.top += shift;
    } else if (!GetNarrow() && now.cx != before.cx) {
        const int left = std::max(int(now.cx) / 3, int(m_dividerStart.x));
        const int shift = left - divider.left;
        divider.OffsetRect(shift, 0);
        card.right += shift;
        notes.left += shift;
        // The caption's right edge moves with the card's, as both end at the divider's side.
        CRect caption = GetControlRect(kCaptionId);
        caption.right += shift;
        MoveControl(kCaptionId, caption);
    } else {
        // The dimension that positions the divider is unchanged, so the anchors have done all the
        // work.
        return;
    }
    MoveControl(kDividerId, divider);
    MoveControl(kCardId, card);
    MoveControl(kNotesPlaceholderId, notes);
    PlaceNotesEditor();
}
