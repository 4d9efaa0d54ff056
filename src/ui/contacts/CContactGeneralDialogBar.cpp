/*
 * Runs the contact page: it creates the controls by code over a dialog template, shows a contact
 * in them and writes edits back. Text boxes commit to the held contact when they lose the focus
 * after a change, while folder, categories, privacy and the rows of phones, mail, web, messengers
 * and addresses wait for StoreToItem. Entries for which the page has no row are taken out of the
 * contact on the first load and appended again at each store. The values seen at loading are kept,
 * so that GetChangeFlags can tell what a save has to write. The notes control is only borrowed:
 * its container is handed in before loading.
 */
#include "ui/contacts/CContactGeneralDialogBar.h"

#include "ui/contacts/CCheckFullNameDlg.h"

#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "core/text/CNameParser.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "items/CAddressParser.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/base/Exceptions.h"
#include "platform/files/CFile.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/richedit/CRichEditContainer.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CContactGeneralDialogBar, CBaseEditDialogBar)

namespace {

// Upper limits, in characters, for what can be typed or pasted; the name and company boxes share
// the first one.
constexpr int kMaxName = 127;
constexpr int kMaxFileAs = 255;

// The text with blanks trimmed at both ends and CR LF turned into CR.
CString CleanedText(CString text)
{
    // For example " Ann\r\nLee " becomes "Ann\rLee". A text of blanks alone becomes empty, which
    // CommitCompany treats as no company.
    text.Trim();
    text.Replace(u"\r\n", u"\r");
    return text;
}

} // namespace

// Scales the shorter edge to the button and keeps the proportions, so the longer edge may reach
// beyond it: 200 x 100 on a 50 x 50 button gives 100 x 50.
SIZE FitContactPicture(int width, int height, int buttonWidth, int buttonHeight, bool stored)
{
    // Also keeps the division by the shorter edge below from meeting a zero.
    if (width <= 0 || height <= 0)
        return SIZE{0, 0};
    // A stored picture that fits keeps its size, while one just added is scaled up: 30 x 40 on a
    // 50 x 50 button stays as it is when stored, but becomes 50 x 67 when new.
    if (stored && width <= buttonWidth && height <= buttonHeight)
        return SIZE{width, height};
    const int shorter = std::min(width, height);
    int side = width >= height ? buttonWidth : buttonHeight;
    SIZE size{MulDiv(width, side, shorter), MulDiv(height, side, shorter)};
    if (size.cx > buttonWidth || size.cy > buttonHeight) {
        // The other edge of the button is tried once. A 100 x 100 picture on a 60 x 40 button
        // first gives 60 x 60, which is too high, and then 40 x 40. On a square button both tries
        // give the same size.
        side = width >= height ? buttonHeight : buttonWidth;
        size = SIZE{MulDiv(width, side, shorter), MulDiv(height, side, shorter)};
    }
    return size;
}

CContactGeneralDialogBar::CContactGeneralDialogBar() = default;
CContactGeneralDialogBar::~CContactGeneralDialogBar() = default;

// Turns template units into pixels by measuring a control whose size in units is known, so
// controls made by code line up with the template at any font size.
RECT CContactGeneralDialogBar::DialogRect(int x, int y, int cx, int cy)
{
    // The dialog manager laid the template out: the "Notes" placeholder is 465 x 65 units.
    RECT placeholder{0, 0, 465, 65};
    if (CWnd* notes = GetDlgItem(kNotesPlaceholderId)) {
        notes->GetWindowRect(&placeholder);
        ScreenToClient(&placeholder);
    }
    // With a placeholder of 930 x 130 pixels a unit is 2 x 2 pixels, and DialogRect(7, 24, 250,
    // 13) gives 14, 48, 514, 74. Without the placeholder a unit counts as one pixel.
    const double unitX = double(placeholder.right - placeholder.left) / 465.0;
    const double unitY = double(placeholder.bottom - placeholder.top) / 65.0;
    // The edges are rounded, not the sizes, so two controls that meet in units also meet in
    // pixels.
    auto px = [](double value) { return int(value + 0.5); };
    return RECT{px(x * unitX), px(y * unitY), px((x + cx) * unitX), px((y + cy) * unitY)};
}

BOOL CContactGeneralDialogBar::CreatePage()
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    const DWORD box = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    // The controls are created in tab order. The chain stops at the first one that fails, and the
    // page then counts as not created.
    if (!m_name.Create(box, DialogRect(7, 7, 232, 13), this, kNameId) ||
        !m_checkName.Create(u"...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, DialogRect(241, 7, 16, 13), this,
                            kCheckNameId) ||
        !m_company.Create(box, DialogRect(7, 24, 250, 13), this, kCompanyId) ||
        !m_fileAs.Create(box, DialogRect(7, 41, 250, 13), this, kFileAsId) ||
        !m_categories.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, DialogRect(264, 7, 130, 30), this, kCategoriesId) ||
        !m_folder.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, DialogRect(264, 24, 130, 30), this, kFolderId) ||
        !m_picture.Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, DialogRect(405, 7, 50, 50), this,
                          kPictureId))
        return FALSE;
    // The picture is square, within the place the page gives it.
    RECT picture;
    m_picture.GetWindowRect(&picture);
    ScreenToClient(&picture);
    // Units are seldom square: at 2 x 1.5 pixels a unit the 50 x 50 place is 100 x 75 pixels, and
    // the button becomes 75 x 75 with its top left corner kept.
    const int side = std::min(picture.right - picture.left, picture.bottom - picture.top);
    ::SetWindowPos(m_picture.m_hWnd, nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (auto [field, limit, cue] : {std::tuple{&m_name, kMaxName, u"Name"}, std::tuple{&m_company, kMaxName, u"Company"},
                                     std::tuple{&m_fileAs, kMaxFileAs, u"File As"}}) {
        field->InitPlainTextEx(FALSE, FALSE, FALSE, TRUE);
        field->SendMessage(EM_EXLIMITTEXT, 0, limit);
        field->SetCueText(cue);
    }
    // A button made by code starts with the system font, so it is given the one of the dialog.
    m_checkName.SendMessage(WM_SETFONT, WPARAM(SendMessage(WM_GETFONT)), FALSE);
    m_folder.SetFolderType(itemkind::kContact, FALSE, FALSE);
    for (int id : {kRowsPlaceholderId, kNotesPlaceholderId})
        if (CWnd* placeholder = GetDlgItem(id))
            placeholder->ShowWindow(SW_HIDE);
    RECT client;
    GetClientRect(&client);
    // At least 1, because WindowProc reads a width of 0 as a page not measured yet. These are the
    // sizes from which it counts growth.
    m_minWidth = std::max<int>(1, int(client.right));
    m_minHeight = std::max<int>(1, int(client.bottom));
    if (CWnd* rows = GetDlgItem(kRowsPlaceholderId)) {
        // Hiding the placeholder does not change its rectangle. It is kept as the starting place
        // from which WindowProc works out each later size.
        rows->GetWindowRect(&m_rowsRect);
        ScreenToClient(&m_rowsRect);
    }
    if (CWnd* notes = GetDlgItem(kNotesPlaceholderId)) {
        notes->GetWindowRect(&m_notesRect);
        ScreenToClient(&m_notesRect);
    }
    // The field groups lie over their placeholder, after the folder box in tab order.
    if (!m_groups.CreateOver(m_rowsRect))
        return FALSE;
    ::SetWindowPos(m_groups.m_hWnd, m_folder.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The window set the brush before the controls existed; this second call gives them their
    // colours.
    SetEditWnd(m_hBackgroundBrush);
    return TRUE;
}

// ---- rows ----

CNamedTextFieldContainer& CContactGeneralDialogBar::ListOf(CContactObj& contact, int list)
{
    // Phones are the default case. Addresses have a container type of their own, so kAddresses
    // must not be passed: it would yield the phones.
    switch (list) {
    case kEmails: return contact.GetEmails();
    case kWeb: return contact.GetWebAddresses();
    case kMessengers: return contact.GetMessengers();
    default: return contact.GetPhones();
    }
}

int CContactGeneralDialogBar::GetOverflowCount(int list) const
{
    return list == kAddresses ? m_overflowAddresses.GetSize() : m_overflow[list].GetSize();
}

HWND CContactGeneralDialogBar::GetNotesWindow() const
{
    // Null until the container and its window exist, so callers can ask at any time.
    return m_notes && m_notes->GetSafeHwnd() ? m_notes->m_richEdit.GetSafeHwnd() : nullptr;
}

void CContactGeneralDialogBar::SetOverflowAside(CContactObj& contact)
{
    // The entries beyond the display limits are kept aside, in their order, before the groups see them.
    for (int list = kPhones; list < kAddresses; ++list) {
        // The index stays at the limit because the rest moves up: with a limit of 3 and five
        // entries, the fourth and then the fifth are taken from index 3. Detaching comes before
        // removing, so that the kept list takes over the entry itself.
        CNamedTextFieldContainer& entries = ListOf(contact, list);
        while (entries.GetSize() > kRowLimits[list])
            m_overflow[list].Add(entries.DetachAt(kRowLimits[list])), entries.RemoveAt(kRowLimits[list]);
    }
    CPostalAddressContainer& addresses = contact.GetPostalAddresses();
    while (addresses.GetSize() > kRowLimits[kAddresses])
        m_overflowAddresses.Add(addresses.DetachAt(kRowLimits[kAddresses])),
            addresses.RemoveAt(kRowLimits[kAddresses]);
}

void CContactGeneralDialogBar::LoadRows(CContactObj& contact)
{
    // Takes entries out of the contact and adds them to the kept lists, which are not emptied
    // here. LoadFromItem therefore calls this method on the first load only.
    SetOverflowAside(contact);
    // Entries that get no row join the kept ones, ahead of those beyond the limits.
    CNamedTextFieldContainer noRow[kAddresses];
    CPostalAddressContainer noRowAddresses;
    // Fills the rows and hands back, in the two local containers, the entries for which it has
    // none.
    m_groups.LoadFromItem(&contact, noRow, noRowAddresses);
    // Runs backwards so that inserting at the front keeps the order: with A and B left over and C
    // already kept, B gives B, C and then A gives A, B, C.
    for (int list = kPhones; list < kAddresses; ++list)
        for (int i = noRow[list].GetSize() - 1; i >= 0; --i)
            m_overflow[list].InsertAt(0, noRow[list].DetachAt(i)), noRow[list].RemoveAt(i);
    for (int i = noRowAddresses.GetSize() - 1; i >= 0; --i)
        m_overflowAddresses.InsertAt(0, noRowAddresses.DetachAt(i)), noRowAddresses.RemoveAt(i);
}

void CContactGeneralDialogBar::StoreRows(CContactObj& contact)
{
    // The shown rows have to be stored first, so that the kept entries land behind them as they
    // did before loading.
    m_groups.StoreToItem(contact);
    // The entries kept aside follow the shown ones, as copies: every later store appends them again.
    for (int list = kPhones; list < kAddresses; ++list)
        for (int i = 0; i < m_overflow[list].GetSize(); ++i)
            ListOf(contact, list).Add(new CNamedTextField(*m_overflow[list].GetAt(i)));
    for (int i = 0; i < m_overflowAddresses.GetSize(); ++i)
        contact.GetPostalAddresses().Add(new CPostalAddress(*m_overflowAddresses.GetAt(i)));
}

// ---- loading ----

BOOL CContactGeneralDialogBar::LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL, const COleDateTime&)
{
    CContactObj* contact = item ? item->AsContact() : nullptr;
    if (!contact)
        return FALSE;
    // The contact is null only before the first load. The rows and the folder selection are filled
    // just that once, so a reload after saving does not disturb them.
    const bool firstLoad = m_contact == nullptr;
    m_contact = contact;
    // These three are what GetChangeFlags compares with; each load, a reload too, renews them.
    m_loadedFolder = contact->GetFolderUid();
    m_loadedPrimaryCategory = contact->GetPrimaryCategoryUid();
    m_loadedCategories.Copy(contact->GetCategories());
    // Only ever switched on here: a later load without the read-only argument does not make the
    // page editable again.
    if (readOnly || (contact->GetStateFlags() & itemstate::kDeleted))
        m_readOnly = TRUE;
    // A reload leaves the text boxes as they are, with whatever the user has typed.
    if (!reload) {
        m_name.SetText(contact->BuildFullName(), FALSE);
        m_company.SetText(contact->GetFieldText(contactslot::kCompany), FALSE);
        m_fileAs.SetText(contact->GetFieldText(contactslot::kFileAs), FALSE);
        for (CRichEdit20Ctrl* field : {&m_name, &m_company, &m_fileAs}) {
            ApplyFieldColors(*field);
            field->SendMessage(EM_SETMODIFY, FALSE);
        }
    }
    if (firstLoad) {
        // A contact that is not stored and has no identifier gets one now; an existing one is
        // kept.
        if (contact->GetUid() == 0 && contact->GetGuid().IsEmpty())
            contact->SetGuid(GenerateItemUid());
        m_folder.SelectFolder(contact->GetFolderUid());
        LoadRows(*contact);
    }
    if (m_categoryMan) {
        const CDbTreeFolderElem* folder = FindSourceFolder(contact->GetFolderUid());
        const bool hidden = folder && (folder->m_rootType == folderroot::kGoogle || folder->IsDeleted());
        m_categories.FillCategories(*m_categoryMan, itemkind::kContact, hidden);
        m_categories.SetCheckedCategories(*m_categoryMan, nullptr, contact->GetCategories());
    }
    if (!reload && m_notes && m_notes->m_richEdit.GetSafeHwnd()) {
        // RTF wins when there is any. If both forms are empty this branch runs too and clears the
        // control.
        if (!contact->GetNotesRtf().IsEmpty() || contact->GetNotesText().IsEmpty())
            m_notes->m_richEdit.SetRtf(contact->GetNotesRtf().GetString(), FALSE);
        else
            // A contact stored with plain notes only (a synchronization or a vCard import stores them so)
            // shows them.
            m_notes->m_richEdit.SetPlainText(contact->GetNotesText());
        ApplyFieldColors(m_notes->m_richEdit);
        // Setting the text is not an edit; with the flag left on, the next save would rewrite the
        // notes.
        m_notes->m_richEdit.SendMessage(EM_SETMODIFY, FALSE);
    }
    ShowPicture(true);
    // Only the access value 2 counts as private.
    m_private = contact->GetAccess() == 2;
    ApplyReadOnlyState();
    if (firstLoad) {
        // Filling the controls may send the same change notices as typing, which would mark the
        // page as modified and leave a field pending.
        ResetModified();
        m_pendingControl = 0;
    }
    return TRUE;
}

void CContactGeneralDialogBar::ShowPicture(bool stored)
{
    if (!m_contact || !m_picture.m_hWnd)
        return;
    CRasterImage image;
    // Without a picture, or with one that cannot be decoded, the button is emptied; only the
    // second case is logged.
    if (m_contact->GetPictureSize() == 0 || !m_contact->GetPictureImage(image)) {
        if (m_contact->GetPictureSize() != 0)
            QLOG_LINE(u"ContactGeneralDialogBar: the stored picture could not be decoded", 2);
        m_picture.SetImage(nullptr);
        return;
    }
    RECT client;
    m_picture.GetClientRect(&client);
    const SIZE size = FitContactPicture(image.GetWidth(), image.GetHeight(), client.right, client.bottom, stored);
    bool scaled = true;
    if (size.cx != image.GetWidth() || size.cy != image.GetHeight()) {
        // Shrinking is used only when both edges get smaller; enlarging, or one edge staying the
        // same, goes through the resampling.
        if (size.cx < image.GetWidth() && size.cy < image.GetHeight())
            scaled = image.QIShrink(size.cx, size.cy);
        else
            scaled = image.Resample2(size.cx, size.cy, imageresample::kBilinear);
    }
    // When the scaling fails the button is emptied rather than showing a picture of the wrong
    // size.
    m_picture.SetImage(scaled ? &image : nullptr);
}

void CContactGeneralDialogBar::ApplyReadOnlyState()
{
    for (CRichEdit20Ctrl* field : {&m_name, &m_company, &m_fileAs}) {
        // The text boxes are made read-only rather than disabled, so their text can still be
        // selected and copied; the other controls are disabled.
        field->SetReadOnly(m_readOnly);
        ApplyFieldColors(*field);
    }
    if (m_notes && m_notes->GetSafeHwnd())
        m_notes->SetReadOnly(m_readOnly);
    m_categories.EnableWindow(!m_readOnly);
    m_folder.EnableWindow(!m_readOnly);
    m_picture.EnableWindow(!m_readOnly);
    m_checkName.EnableWindow(!m_readOnly);
    m_groups.ApplyReadOnly(m_readOnly);
}

void CContactGeneralDialogBar::SetEditWnd(HBRUSH brush)
{
    // Also runs before the controls are created, hence the window tests below; CreatePage calls it
    // again afterwards.
    CBaseEditDialogBar::SetEditWnd(brush);
    const ControlColorSet* colors = ThemedControlColors();
    if (m_categories.GetSafeHwnd())
        m_categories.SetColors(colors);
    if (m_folder.GetSafeHwnd())
        m_folder.SetColors(colors);
    if (m_checkName.GetSafeHwnd())
        m_checkName.SetColors(colors);
    // The groups get the brush only while themed colours are in use, and null otherwise.
    m_groups.SetBackgroundBrush(colors ? brush : nullptr);
    // Around its circle the picture takes the page's colour.
    const CVLMFCVisualManagerFlat* themed = CVLMFCVisualManagerFlat::GetActive();
    if (m_picture.GetSafeHwnd()) {
        if (brush && themed && themed->m_bFlatActive && themed->m_bOEW && themed->m_bOEC)
            m_picture.SetBackground(TRUE, themed->m_clrDialogBarBackground);
        else
            m_picture.SetBackground(FALSE, 0);
    }
}

BOOL CContactGeneralDialogBar::IsKeyForControl(HWND control)
{
    const int id = control ? ::GetDlgCtrlID(control) : 0;
    if (id == kRibbonBarId)
        return FALSE;
    // FALSE leaves the key to the control. An open list needs its keys itself, to choose an entry
    // or to close.
    if ((control == m_categories.m_hWnd || ::IsChild(m_categories.m_hWnd, control)) && m_categories.IsDroppedDown())
        return FALSE;
    if ((control == m_folder.m_hWnd || ::IsChild(m_folder.m_hWnd, control)) && m_folder.IsDroppedDown())
        return FALSE;
    // Enter makes a new line in an address.
    int group = 0, slot = 0;
    // Only the value box of an address qualifies; its other controls and the rows of the other
    // groups do not.
    if (CContactGeneralDialogScroll::GroupOfId(id, group, slot) && group == kAddresses &&
        id == CContactGeneralDialogScroll::ValueId(group, slot))
        return FALSE;
    return TRUE;
}

// ---- names ----

void CContactGeneralDialogBar::SetFileAs(CContactObj& contact, const CString& text)
{
    // Sets box and contact together. The modify flag is cleared afterwards, so leaving the box
    // does not commit this text as if the user had typed it.
    m_fileAs.SetText(text, FALSE);
    ApplyFieldColors(m_fileAs);
    m_fileAs.SendMessage(EM_SETMODIFY, FALSE);
    contact.SetFieldText(contactslot::kFileAs, text);
}

void CContactGeneralDialogBar::ParseFullName()
{
    if (!m_contact)
        return;
    CContactObj& contact = *m_contact;
    // Taken from the old name parts, before they are overwritten below. If the old name generates
    // "Lee, Ann" and just that is stored, the file-as name follows the new name; a stored "Boss"
    // differs and stays.
    const CString generated = contact.BuildFileAsName(FALSE);
    const CString stored = contact.GetFieldText(contactslot::kFileAs);
    CString text;
    m_name.GetText(text, FALSE);
    CNameParser parser(text.GetString());
    parser.Parse();
    // All five parts are written, the empty ones too, so a middle name deleted from the box also
    // goes from the contact.
    contact.SetFieldText(contactslot::kPrefix, parser.GetTitle());
    contact.SetFieldText(contactslot::kFirstName, parser.GetFirstName());
    contact.SetFieldText(contactslot::kMiddleName, parser.GetMiddleName());
    contact.SetFieldText(contactslot::kLastName, parser.GetLastName());
    contact.SetFieldText(contactslot::kSuffix, parser.GetSuffix());
    if (stored.IsEmpty() || stored == generated)
        SetFileAs(contact, contact.BuildFileAsName(TRUE));
    // Built from the parts just set, so it has to come after them.
    contact.SetName(contact.BuildFullName());
}

void CContactGeneralDialogBar::ShowCheckFullNameDialog()
{
    if (!m_contact || m_readOnly)
        return;
    CContactObj& contact = *m_contact;
    // Both texts are read before the dialog opens, because it works on the contact itself and may
    // change the name parts they are compared by.
    const CString generated = contact.BuildFileAsName(FALSE);
    const CString stored = contact.GetFieldText(contactslot::kFileAs);
    HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
    INT_PTR answer = IDCANCEL;
    {
        // The inner block ends the modal state as soon as the dialog closes, before the page is
        // filled again.
        EnterModalState modal(owner);
        CCheckFullNameDlg dialog(contact, this);
        answer = dialog.DoModal();
    }
    if (answer != IDOK)
        return;
    m_modified = TRUE;
    m_name.SetText(contact.BuildFullName(), FALSE);
    ApplyFieldColors(m_name);
    // With the flag left on, leaving the box would parse the text again and could overwrite the
    // parts as the user set them in the dialog.
    m_name.SendMessage(EM_SETMODIFY, FALSE);
    if (stored.IsEmpty() || stored == generated)
        SetFileAs(contact, contact.BuildFileAsName(TRUE));
    contact.SetName(contact.BuildFullName());
}

void CContactGeneralDialogBar::CommitCompany()
{
    if (!m_contact)
        return;
    CContactObj& contact = *m_contact;
    // The old values have to be read before the new company is written. If company and file-as are
    // both "North", changing the company to "South" changes both; a file-as of "Ann" stays.
    const CString oldFileAs = contact.GetFieldText(contactslot::kFileAs);
    const CString oldCompany = contact.GetFieldText(contactslot::kCompany);
    CString text;
    m_company.GetText(text, FALSE);
    text = CleanedText(text);
    contact.SetFieldText(contactslot::kCompany, text);
    // A file-as name of the user's own stays.
    if (!oldFileAs.IsEmpty() && oldFileAs != oldCompany)
        return;
    // With the company deleted, the file-as name falls back to the one built from the person's
    // name.
    SetFileAs(contact, text.IsEmpty() ? contact.BuildFileAsName(FALSE) : text);
}

void CContactGeneralDialogBar::CommitFileAs()
{
    if (!m_contact)
        return;
    CString text;
    m_fileAs.GetText(text, FALSE);
    // An empty text is accepted here; StoreToItem fills in a generated name at the next store.
    m_contact->SetFieldText(contactslot::kFileAs, CleanedText(text));
}

// ---- storing ----

BOOL CContactGeneralDialogBar::StoreToItem(CContactObj& contact, StoreMode mode)
{
    const int folder = m_folder.GetFolder();
    const CDbTreeFolderElem* element = FindSourceFolder(folder);
    // Saving and exporting need a folder that exists, is not deleted and takes contacts; printing
    // does not. The check comes before anything is written, so a refusal leaves the contact
    // unchanged.
    if (mode != kStorePrint &&
        (folder == 0 || !element || element->IsDeleted() || element->m_kind != folderkind::kFolder ||
         !element->IsForItemType(itemkind::kContact))) {
        // Clears the unusable choice and moves the focus to the box before the message appears, so
        // the user can choose as soon as it is closed.
        m_folder.SelectFolder(0);
        FocusControlIfVisible(&m_folder);
        HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
        EnterModalState modal(owner);
        ShowMessageBox(owner, u"Please select a folder.", nullptr, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    contact.SetFolderUid(folder);
    // A new contact of the Google folders belongs to their default group.
    if (element && element->m_rootType == folderroot::kGoogle && contact.GetUid() == 0 && m_categoryMan) {
        if (const CCategoryObj* group = m_categoryMan->FindHiddenDefault()) {
            int primary = 0;
            CUIntArray checked;
            m_categories.GetCheckedCategories(primary, checked, nullptr);
            const UINT uid = group->m_uid;
            // Added only if it is not checked yet, which avoids a duplicate. The group is set in
            // the box itself, because the categories are read from there again below; this block
            // therefore has to come first.
            if (std::find(checked.begin(), checked.end(), uid) == checked.end()) {
                checked.Add(uid);
                CCategoryContainer all;
                all.Copy(checked);
                m_categories.SetCheckedCategories(*m_categoryMan, nullptr, all);
                m_categories.Invalidate();
            }
        }
    }
    int primary = 0;
    CUIntArray uids;
    m_categories.GetCheckedCategories(primary, uids, nullptr);
    // The box is the source for the categories; the contact's former list is replaced, not
    // extended.
    contact.GetCategories().Copy(uids);
    contact.SetPrimaryCategoryUid(UINT(primary));
    contact.SetAccess(m_private ? 2 : 0);
    StoreRows(contact);
    // Catches a file-as name that was never set or was deleted by the user. It comes last, after
    // the name parts have been committed by their own fields.
    if (contact.GetFieldText(contactslot::kFileAs).IsEmpty())
        SetFileAs(contact, contact.BuildFileAsName(TRUE));
    return TRUE;
}

// Has to be called before ResetModified, which clears the picture mark and the notes' modify flag
// read here.
ContactChangeFlags CContactGeneralDialogBar::GetChangeFlags(const CContactObj& contact) const
{
    ContactChangeFlags flags;
    // A new contact gets one fixed pair of values, whatever was edited, as there is no stored
    // state to compare with.
    if (contact.GetUid() == 0) {
        flags.first = 0xFEFF;
        flags.second = 0x2F31;
        return flags;
    }
    // A stored contact gives 0xFF, or 0x2FF with a changed picture. In the second word a move to
    // another folder and edited notes give 0xE18 | 0x100 | 0x1 = 0xF19.
    flags.first = 0xFF | (m_pictureChanged ? 0x200 : 0);
    flags.second = 0xE18;
    // Compared with the folder at the last load, so the answer is right again after a save, which
    // reloads the page.
    if (contact.GetFolderUid() != m_loadedFolder)
        flags.second |= 0x100;
    if (contact.GetPrimaryCategoryUid() != m_loadedPrimaryCategory || !contact.GetCategories().IsEqual(m_loadedCategories))
        flags.second |= 0x10;
    if (m_notes && m_notes->m_richEdit.GetSafeHwnd() && m_notes->m_richEdit.SendMessage(EM_GETMODIFY))
        flags.second |= 0x1;
    return flags;
}

// ---- picture ----

BOOL CContactGeneralDialogBar::AddPicture(const CString& chosen)
{
    if (!m_contact)
        return FALSE;
    HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
    CString path = chosen;
    // A path handed in by the caller skips the file dialog; an empty one opens it, and cancelling
    // there changes nothing.
    if (path.IsEmpty()) {
        EnterModalState modal(owner);
        const CString patterns = u"*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff";
        path = PromptOpenFileName(m_hWnd, u"Add Picture", u"Pictures (" + patterns + u")|" + patterns + u"||", u"bmp",
                                  0x5804);
        if (path.IsEmpty())
            return FALSE;
    }
    const int dot = path.ReverseFind(u'.');
    CString extension = dot >= 0 ? path.Mid(dot + 1) : CString();
    extension.MakeLower();
    // The file dialog also lets a name be typed, so an icon is turned away here, in any letter
    // case and without a message.
    if (extension == u"ico")
        return FALSE;
    CRasterImage image;
    try {
        // Sharing denies nothing, so other programs can go on reading and writing the file while
        // it is open here.
        CFile file(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary);
        std::vector<BYTE> bytes(size_t(file.GetLength()));
        if (!bytes.empty())
            file.Read(bytes.data(), UINT(bytes.size()));
        file.Close();
        // An empty file is refused before decoding. The extension is not passed on, so it plays no
        // part in how the bytes are read.
        if (bytes.empty() || !image.Decode(bytes.data(), bytes.size(), imageformat::kUnknown)) {
            QLOG_LINE(CString(u"ContactGeneralDialogBar: the picture could not be read: ") + path, 2);
            EnterModalState modal(owner);
            ShowMessageBox(owner, u"Unknown or invalid format.", nullptr, MB_OK | MB_ICONWARNING);
            return FALSE;
        }
    } catch (CException* error) {
        // An MFC exception caught by pointer has to be deleted by whoever handles it. A file that
        // cannot be opened or read gets the same message as a bad format.
        error->Delete();
        EnterModalState modal(owner);
        ShowMessageBox(owner, u"Unknown or invalid format.", nullptr, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // The picture goes into the held contact at once, and ShowPicture then reads it back from
    // there; on failure the page keeps its marks as they were.
    if (!m_contact->SetPicture(image)) {
        QLOG_LINE(CString(u"ContactGeneralDialogBar: the picture could not be stored: ") + path, 2);
        return FALSE;
    }
    // Passing false scales a small picture up to the button, unlike one that is loaded.
    ShowPicture(false);
    // Makes GetChangeFlags add 0x200, so the save knows about the picture; m_modified alone would
    // not say so.
    m_pictureChanged = TRUE;
    m_modified = TRUE;
    return TRUE;
}

BOOL CContactGeneralDialogBar::RemovePicture()
{
    // A length of 0 is how the contact has no picture: GetPictureSize is then 0 and the window's
    // menu offers only adding.
    if (m_contact)
        m_contact->SetPictureBytes(nullptr, 0);
    m_picture.SetImage(nullptr);
    m_pictureChanged = TRUE;
    m_modified = TRUE;
    return TRUE;
}

void CContactGeneralDialogBar::PrepareNewContact()
{
    m_pendingControl = 0;
    if (!m_readOnly)
        m_groups.FillFreeSpace();
    FocusControlIfVisible(&m_name);
    // Set last, so that it overrides marks left by filling the rows: an untouched new contact
    // counts as unmodified unless it came with notes.
    m_modified = m_contact && !m_contact->GetNotesRtf().IsEmpty();
}

// ---- messages ----

BOOL CContactGeneralDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool textBox = id == kNameId || id == kCompanyId || id == kFileAsId;
    // A change only notes which box is pending; the text is committed once, when the box loses the
    // focus, not at each key.
    if (textBox && code == EN_CHANGE) {
        m_pendingControl = id;
        m_modified = TRUE;
    } else if (id == kCategoriesId && code == CBN_SELCHANGE) {
        m_pendingControl = id;
        m_modified = TRUE;
    } else if (textBox && code == EN_KILLFOCUS) {
        if (m_pendingControl == id) {
            CRichEdit20Ctrl& field = id == kNameId ? m_name : (id == kCompanyId ? m_company : m_fileAs);
            // Both the pending id and the modify flag are needed: a text set by the page itself
            // has its flag cleared and so is not committed as typing.
            if (field.SendMessage(EM_GETMODIFY)) {
                field.SendMessage(EM_SETMODIFY, FALSE);
                if (id == kNameId)
                    ParseFullName();
                else if (id == kCompanyId)
                    CommitCompany();
                else
                    CommitFileAs();
            }
        }
        m_pendingControl = 0;
        return TRUE;
    } else if (id == kFolderId && code == CBN_SELENDOK) {
        // Only marks the page; the folder itself is read from the box in StoreToItem.
        m_modified = TRUE;
    } else if (id == kCheckNameId && code == BN_CLICKED) {
        ShowCheckFullNameDialog();
        return TRUE;
    } else if (id == kPictureId && code == BN_CLICKED) {
        // The frame handles the picture's command.
        if (CWnd* frame = GetParent())
            frame->SendMessage(WM_COMMAND, WPARAM(kPictureId), 0);
        return TRUE;
    }
    return CBaseEditDialogBar::OnCommand(wParam, lParam);
}

BOOL CContactGeneralDialogBar::PreTranslateMessage(MSG* msg)
{
    // Tab from the folder box goes on to the field groups' first button.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (GetKeyState(VK_SHIFT) & 0x8000) == 0 && msg->hwnd &&
        (msg->hwnd == m_folder.m_hWnd || ::IsChild(m_folder.m_hWnd, msg->hwnd)) && !m_folder.IsDroppedDown() &&
        IsWindowVisible()) {
        // The groups lie in a window of their own, so the step into them is made by hand; with the
        // list open, or with Shift or Ctrl held, Tab keeps its usual meaning.
        if (CWnd* add = m_groups.GetAddButton(kPhones)) {
            add->SetFocus();
            return TRUE;
        }
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && IsWindowVisible()) {
        const bool plain = (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_SHIFT) & 0x8000) == 0;
        // Enter leads from name to company to file-as. Moving the focus also commits the box that
        // is left, as its EN_KILLFOCUS is handled in OnCommand.
        if (plain && msg->hwnd == m_name.m_hWnd) {
            m_company.SetFocus();
            return TRUE;
        }
        if (plain && msg->hwnd == m_company.m_hWnd) {
            m_fileAs.SetFocus();
            return TRUE;
        }
    }
    return CBaseEditDialogBar::PreTranslateMessage(msg);
}

LRESULT CContactGeneralDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CBaseEditDialogBar::WindowProc(message, wParam, lParam);
    // Skips sizes that come before CreatePage has measured the page, as well as minimised and
    // empty ones.
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED && LOWORD(lParam) > 0 && HIWORD(lParam) > 0 && m_minWidth) {
        // Growth is counted from the measured size, not from the last one, so rounding does not
        // add up. A page smaller than that keeps its starting places.
        const int grow = std::max(0, int(LOWORD(lParam)) - m_minWidth);
        const int growDown = std::max(0, int(HIWORD(lParam)) - m_minHeight);
        // The field groups and the notes share the width and the height the page gains.
        RECT groups = m_rowsRect;
        groups.right += grow;
        // The height is split: at 61 pixels more the groups get 30, the notes start 30 lower and
        // end 61 lower, and so gain 31. The gap between them stays the same.
        groups.bottom += growDown / 2;
        if (m_groups.GetSafeHwnd())
            ::SetWindowPos(m_groups.m_hWnd, nullptr, groups.left, groups.top, groups.right - groups.left,
                           groups.bottom - groups.top, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT notes = m_notesRect;
        notes.right += grow;
        notes.top += growDown / 2;
        notes.bottom += growDown;
        // The notes are not a child of this page, so the rectangle is mapped to their parent
        // first, with 2 for its two corners. They are put on top because the page covers the same
        // place.
        if (m_notes && m_notes->GetSafeHwnd()) {
            ::MapWindowPoints(m_hWnd, ::GetParent(m_notes->m_hWnd), reinterpret_cast<POINT*>(&notes), 2);
            ::SetWindowPos(m_notes->m_hWnd, HWND_TOP, notes.left, notes.top, notes.right - notes.left,
                           notes.bottom - notes.top, SWP_NOACTIVATE);
        }
    }
    return result;
}
