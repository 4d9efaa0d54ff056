/*
 * Edits a contact's details in twelve text boxes, a gender list and two date boxes. CreatePage
 * attaches the controls, LoadFromItem fills them from the contact, and OnCommand and OnNotify
 * write changes back. Text is stored when its box loses the focus, gender and dates as soon as
 * they change. The kTextBoxes table ties each box to its field and limit, and its order is also
 * that of m_texts, so the same index serves both.
 */
#include "ui/contacts/CContactDetailsDialogBar.h"

#include "framework/DialogManager.h"
#include "controls/ControlStyles.h"
#include "core/dates/DateTimeUtils.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "items/CBaseField.h"
#include "items/CContactObj.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CContactDetailsDialogBar, CBaseEditDialogBar)

const CContactDetailsDialogBar::TextBox CContactDetailsDialogBar::kTextBoxes[kTextBoxCount] = {
    {kDepartmentId, contactslot::kDepartment, 127},  {kOfficeId, contactslot::kOffice, 127},
    {kJobTitleId, contactslot::kJobTitle, 127},      {kProfessionId, contactslot::kProfession, 127},
    {kManagerId, contactslot::kManagerName, 127},    {kManagerPhoneId, contactslot::kManagerPhone, 127},
    {kAssistantId, contactslot::kAssistantName, 127}, {kAssistantPhoneId, contactslot::kAssistantPhone, 127},
    {kNicknameId, contactslot::kNickname, 127},      {kSpouseId, contactslot::kSpouse, 127},
    {kChildrenId, contactslot::kChildren, 255},      {kHobbiesId, contactslot::kHobbies, 255},
};

namespace {

// The position in this list is the number stored in the gender field, so a new order would change
// the meaning of saved contacts.
constexpr const char16_t* kGenderTexts[] = {u"Unspecified", u"Female", u"Male"};
// The notes editor of the frame, a sibling of the page.
constexpr int kFrameNotesId = 1041;

} // namespace

// A missing or empty field gives 0, the first entry. Values outside the list are pulled in, so a
// stored 7 selects entry 2.
int CContactDetailsDialogBar::GenderIndex(const CContactObj& contact)
{
    const CBaseField* field = contact.GetField(contactslot::kGender);
    if (!field || field->IsEmpty())
        return 0;
    return std::clamp(field->GetInteger(), 0, 2);
}

CRichEdit20Ctrl* CContactDetailsDialogBar::GetTextBox(int controlId)
{
    for (int i = 0; i < kTextBoxCount; ++i)
        if (kTextBoxes[i].controlId == controlId)
            return &m_texts[i];
    return nullptr;
}

// Returns -1 for a control that is no text box; OnCommand uses that as its test, which is why it
// compares with >= 0.
int CContactDetailsDialogBar::FieldOf(int controlId) const
{
    for (const TextBox& box : kTextBoxes)
        if (box.controlId == controlId)
            return box.field;
    return -1;
}

// Stops with FALSE at the first control that cannot be attached. Each control must be attached
// before it is styled, filled or coloured.
BOOL CContactDetailsDialogBar::CreatePage()
{
    ApplyRtlLayout(m_hWnd);
    for (int i = 0; i < kTextBoxCount; ++i) {
        CRichEdit20Ctrl& box = m_texts[i];
        if (!box.SubclassDlgItem(kTextBoxes[i].controlId, this))
            return FALSE;
        box.InitPlainText(FALSE, FALSE);
        box.UseThemedBorder();
        box.SendMessage(EM_EXLIMITTEXT, 0, kTextBoxes[i].limit);
    }
    // The children box hides its selection while it has no focus.
    if (CRichEdit20Ctrl* children = GetTextBox(kChildrenId))
        children->ModifyStyle(ES_NOHIDESEL, 0);
    if (!m_heading.SubclassDlgItem(kHeadingId, this) || !m_gender.SubclassDlgItem(kGenderId, this) ||
        !m_birthday.SubclassDlgItem(kBirthdayId, this) || !m_anniversary.SubclassDlgItem(kAnniversaryId, this))
        return FALSE;
    m_heading.m_bFlatLook = TRUE;
    for (const char16_t* text : kGenderTexts)
        m_gender.AddString(text);
    // The gender box is as tall as the text boxes beside it.
    RECT department;
    // Relies on the department box being the first entry of kTextBoxes, as PreTranslateMessage
    // does too.
    m_texts[0].GetWindowRect(&department);
    // The index -1 addresses the closed part of the box and not the rows of its list. A text box
    // 23 pixels high gives 17 here.
    m_gender.SendMessage(CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(department.bottom - department.top - 6));
    for (CCustomDateTimeCtrl* box : {&m_birthday, &m_anniversary})
        box->InitFormat(FALSE);
    if (CWnd* notes = GetDlgItem(kNotesPlaceholderId))
        notes->ShowWindow(SW_HIDE);
    RECT client;
    GetClientRect(&client);
    // The size the page has on creation becomes the smallest one WindowProc records; the floor of
    // 1 rules out a zero size.
    m_minWidth = std::max<int>(1, int(client.right));
    m_minHeight = std::max<int>(1, int(client.bottom));
    // Comes last because it colours the controls attached above.
    SetEditWnd(m_hBackgroundBrush);
    return TRUE;
}

BOOL CContactDetailsDialogBar::LoadFromItem(BOOL readOnly, BOOL, CBaseObj* item, BOOL, const COleDateTime&)
{
    // Without a contact the method leaves the page and its state untouched.
    CContactObj* contact = item ? item->AsContact() : nullptr;
    if (!contact)
        return FALSE;
    // Has to be read before m_contact is set, or no load would count as the first.
    const bool firstLoad = m_contact == nullptr;
    m_contact = contact;
    // Read-only is only ever switched on here; a later load with readOnly FALSE does not lift it.
    if (readOnly || (contact->GetStateFlags() & itemstate::kDeleted))
        m_readOnly = TRUE;
    for (int i = 0; i < kTextBoxCount; ++i) {
        CString text = contact->GetFieldText(kTextBoxes[i].field);
        // Line ends are brought to a single CR, the form CommitTextBox stores.
        text.Replace(u"\r\n", u"\r");
        m_texts[i].SetText(text, FALSE);
        ApplyFieldColors(m_texts[i]);
        // Clears the edit flag that CommitTextBox checks, so a box that was only filled is not
        // written back.
        m_texts[i].SendMessage(EM_SETMODIFY, FALSE);
    }
    m_gender.SetCurSel(GenderIndex(*contact));
    for (auto [box, field] : {std::pair{&m_birthday, contactslot::kBirthday},
                              std::pair{&m_anniversary, contactslot::kAnniversary}}) {
        // A missing or empty date blanks the box, so that no earlier date stays on show.
        const CBaseField* date = contact->GetField(field);
        if (date && !date->IsEmpty())
            box->SetDateTime(date->GetDateTime());
        else
            box->SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    }
    // Change notices raised while filling would count as edits, so the first load drops them. A
    // later load keeps the modified state, as edits may already have been made.
    if (firstLoad) {
        ResetModified();
        m_pendingControl = 0;
    }
    ApplyReadOnlyState();
    return TRUE;
}

// Works in one direction: it locks the page but does not unlock it. Text boxes become read-only,
// which still lets their text be selected and copied, while the list and the date boxes are
// disabled.
void CContactDetailsDialogBar::ApplyReadOnlyState()
{
    if (!m_readOnly)
        return;
    for (CRichEdit20Ctrl& box : m_texts) {
        box.SetReadOnly(TRUE);
        ApplyFieldColors(box);
    }
    m_gender.EnableWindow(FALSE);
    m_birthday.EnableWindow(FALSE);
    m_anniversary.EnableWindow(FALSE);
}

void CContactDetailsDialogBar::SetEditWnd(HBRUSH brush)
{
    CBaseEditDialogBar::SetEditWnd(brush);
    if (!m_hWnd)
        return;
    const ControlColorSet* colors = ThemedControlColors();
    m_gender.SetColors(colors);
    m_birthday.SetColors(colors);
    m_anniversary.SetColors(colors);
    // The call may come before every box is attached, so those without a window are skipped.
    for (CRichEdit20Ctrl& box : m_texts)
        if (box.GetSafeHwnd())
            ApplyFieldColors(box);
    if (CRichEdit20Ctrl* children = GetTextBox(kChildrenId); children && children->GetSafeHwnd())
        children->SyncCustomScrollBars(colors == nullptr);
    m_heading.Invalidate();
}

BOOL CContactDetailsDialogBar::IsKeyForControl(HWND control)
{
    const int id = control ? ::GetDlgCtrlID(control) : 0;
    if (id == kRibbonBarId)
        return FALSE;
    // The focus can be in a child window of the gender box, so both cases are tested. Once the
    // list is closed, the box is treated like the other fields.
    if ((control == m_gender.m_hWnd || ::IsChild(m_gender.m_hWnd, control)) && m_gender.IsDroppedDown())
        return FALSE;
    // Enter makes a new line among the children.
    if (id == kChildrenId)
        return FALSE;
    return TRUE;
}

// ---- storing ----

void CContactDetailsDialogBar::CommitTextBox(int controlId)
{
    // Tidies and stores one edited box. Nothing happens for an unknown id, without a contact, on a
    // read-only page or when the box is unedited.
    CRichEdit20Ctrl* box = GetTextBox(controlId);
    const int field = FieldOf(controlId);
    if (!box || field < 0 || !m_contact || m_readOnly || !box->SendMessage(EM_GETMODIFY))
        return;
    CString text;
    box->GetText(text, FALSE);
    text.Replace(u"\r\n", u"\r");
    // Only the ends are trimmed: " Anna CR Ben " loses its outer blanks and keeps the line break
    // and the blanks around it.
    text.Trim();
    CString shown;
    box->GetText(shown, FALSE);
    // The box is rewritten only if tidying changed something, so it ends up showing what is
    // stored.
    if (shown != text) {
        box->SetText(text, FALSE);
        ApplyFieldColors(*box);
    }
    // Cleared after the possible rewrite, so another commit without new typing does nothing.
    box->SendMessage(EM_SETMODIFY, FALSE);
    m_contact->SetFieldText(field, text);
}

// A valid date is stored without its time of day, so 14:30 on 5 May becomes 5 May. An emptied box
// clears the field, and a failed read leaves the field's value alone.
void CContactDetailsDialogBar::StoreDate(CCustomDateTimeCtrl& box, int field)
{
    if (!m_contact)
        return;
    m_modified = TRUE;
    SYSTEMTIME time{};
    const DWORD state = box.GetTime(&time);
    if (state == GDT_VALID) {
        COleDateTime date(time);
        m_contact->SetFieldDateTime(field, GetDatePart(date));
    } else if (state == GDT_NONE) {
        m_contact->ClearField(field);
    }
}

void CContactDetailsDialogBar::StoreGender()
{
    if (!m_contact)
        return;
    // No selection clears the field, while the first entry stores 0; GenderIndex shows both as
    // entry 0.
    const int selected = m_gender.GetCurSel();
    if (selected < 0)
        m_contact->ClearField(contactslot::kGender);
    else
        m_contact->SetFieldInteger(contactslot::kGender, std::clamp(selected, 0, 2));
    m_modified = TRUE;
}

// ---- messages ----

BOOL CContactDetailsDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool textBox = FieldOf(id) >= 0;
    // Typing only notes the box and marks the page modified; the text is stored when the focus
    // leaves. The notice still goes on to the base class.
    if (textBox && code == EN_CHANGE) {
        m_pendingControl = id;
        m_modified = TRUE;
    } else if (textBox && code == EN_KILLFOCUS) {
        // Only the box that was last typed in is committed, so tabbing through unchanged boxes
        // writes nothing.
        if (m_pendingControl == id)
            CommitTextBox(id);
        m_pendingControl = 0;
        return TRUE;
    } else if (id == kGenderId && code == CBN_SELCHANGE) {
        StoreGender();
        return TRUE;
    }
    return CBaseEditDialogBar::OnCommand(wParam, lParam);
}

BOOL CContactDetailsDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header) {
        const int id = int(header->idFrom);
        CCustomDateTimeCtrl* box = id == kBirthdayId ? &m_birthday : (id == kAnniversaryId ? &m_anniversary : nullptr);
        // Falls back to the anniversary for other ids too, but is used only when box is set.
        const int field = id == kBirthdayId ? contactslot::kBirthday : contactslot::kAnniversary;
        if (box && header->code == NM_SETFOCUS) {
            // Remembers the focused date box and lets the base class see the notice as well.
            m_focusControl = header->hwndFrom;
        } else if (box && header->code == DTN_DATETIMECHANGE) {
            StoreDate(*box, field);
            *result = 1;
            return TRUE;
        } else if (box && header->code == DTN_CLOSEUP) {
            StoreDate(*box, field);
            *result = 0;
            return TRUE;
        }
    }
    return CBaseEditDialogBar::OnNotify(wParam, lParam, result);
}

BOOL CContactDetailsDialogBar::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (GetKeyState(VK_SHIFT) & 0x8000) == 0 && msg->hwnd && ::IsChild(m_hWnd, msg->hwnd)) {
        // Climbs from an inner window, such as the edit part of a combo box, to the direct child
        // of the page, which is the control the tab order knows.
        HWND field = msg->hwnd;
        while (::GetParent(field) && ::GetParent(field) != m_hWnd)
            field = ::GetParent(field);
        const HWND department = m_texts[0].m_hWnd;
        // Tab from the last field goes on into the notes, not round to the department.
        if (field != department && ::GetNextDlgTabItem(m_hWnd, field, FALSE) == department) {
            CWnd* frame = GetParent();
            // If the frame has no notes editor, the key goes to the base class and the usual tab
            // order applies.
            if (HWND notes = frame ? ::GetDlgItem(frame->m_hWnd, kFrameNotesId) : nullptr) {
                ::SetFocus(notes);
                return TRUE;
            }
        }
    }
    return CBaseEditDialogBar::PreTranslateMessage(msg);
}

LRESULT CContactDetailsDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The page never records a size below the template's.
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0 && HIWORD(lParam) > 0) {
        // Each side is raised on its own: with a template width of 400, a page shrunk to 350 is
        // recorded as 400. Minimised or empty sizes are left out, so the last usable size remains.
        m_lastWidth = std::max<int>(m_minWidth, LOWORD(lParam));
        m_lastHeight = std::max<int>(m_minHeight, HIWORD(lParam));
    }
    return CBaseEditDialogBar::WindowProc(message, wParam, lParam);
}
