/*
 * Runs the window that edits one contact: it builds the ribbon and four pages, loads the same
 * contact object into each of them, and passes commands, keys and colours on. The notes control is
 * a child of this window, not of a page, and lies over the first two pages. Saving first lets the
 * focused field commit, then works on a clone inside an editor session and copies the stored clone
 * back into the held contact, to which the pages keep pointing. Export and print fill a separate
 * copy through FillCopy instead.
 */
#include "ui/contacts/CContactEditWnd.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "core/windowing/MessageBoxes.h"
#include "exchange/ExportData.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "procs/CDbCustomFieldStore.h"
#include "items/CContactObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "ui/common/UiSettings.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/CEditorSession.h"
#include "ui/editors/CEditorWindowQuestions.h"
#include "ui/editors/EditorCommandIcons.h"
#include "ui/editors/EditorCommands.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/richedit/CRichEditContainer.h"

namespace {

// Null while no editor host is registered. OnCreate then goes without categories and custom
// fields, and SaveItem fails.
CItemObjMan* ItemManager()
{
    IEditorHost* host = GetEditorHost();
    return host ? host->GetItemManager() : nullptr;
}

// The high bit of GetKeyState tells that the key is down; the low bit is a toggle state and is
// masked out.
bool KeyHeld(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CContactEditWnd, CBaseEditWnd)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_COMMAND(cmd::kContactPage, OnContactPage)
    ON_UPDATE_COMMAND_UI(cmd::kContactPage, OnUpdateContactPage)
    ON_COMMAND(cmd::kContactDetailsPage, OnDetailsPage)
    ON_UPDATE_COMMAND_UI(cmd::kContactDetailsPage, OnUpdateDetailsPage)
    ON_COMMAND(cmd::kAddPicture, OnAddPicture)
    // The page's own buttons are commands too: the idle update keeps them enabled while they act.
    ON_COMMAND(CContactGeneralDialogBar::kPictureId, OnAddPicture)
    ON_UPDATE_COMMAND_UI(CContactGeneralDialogBar::kPictureId, OnUpdatePicture)
    ON_COMMAND(CContactGeneralDialogBar::kCheckNameId, OnCheckFullName)
    ON_UPDATE_COMMAND_UI(CContactGeneralDialogBar::kCheckNameId, OnUpdatePicture)
    ON_COMMAND(cmd::kRemovePicture, OnRemovePicture)
    ON_UPDATE_COMMAND_UI(cmd::kContactPicture, OnUpdatePicture)
    ON_UPDATE_COMMAND_UI(cmd::kAddPicture, OnUpdatePicture)
    ON_UPDATE_COMMAND_UI(cmd::kRemovePicture, OnUpdatePicture)
    ON_COMMAND(cmd::kPrivate, OnPrivate)
    ON_UPDATE_COMMAND_UI(cmd::kPrivate, OnUpdatePrivate)
END_MESSAGE_MAP()

CContactEditWnd::CContactEditWnd() = default;
// Defined here, where CDbCustomFieldStore is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
CContactEditWnd::~CContactEditWnd() = default;

// May be null, so each caller has to test the result before using it.
CContactObj* CContactEditWnd::GetContact()
{
    return m_item ? m_item->AsContact() : nullptr;
}

CString CContactEditWnd::ProposedFileName(const CContactObj& contact)
{
    CString name = contact.BuildFullName();
    if (name.IsEmpty())
        name = contact.GetFieldText(contactslot::kCompany);
    // Cleaned before the last test, so a name of which nothing is left also becomes "Untitled";
    // the company is not tried again then.
    name = MakeValidFileName(name);
    return name.IsEmpty() ? CString(u"Untitled") : name;
}

// The order matters to RefreshPictureMenu: the first label belongs to the add command, and a
// second one exists only with a stored picture and belongs to the remove command.
std::vector<CString> CContactEditWnd::GetPictureMenuLabels() const
{
    const CContactObj* contact = m_item ? m_item->AsContact() : nullptr;
    if (!contact || contact->GetPictureSize() == 0)
        return {u"&Add Picture..."};
    return {u"&Change Picture...", u"&Remove Picture..."};
}

void CContactEditWnd::RefreshPictureMenu()
{
    // The button is set while the ribbon is built; before that there is no menu to fill.
    if (!m_pictureButton)
        return;
    // The menu is built anew each time, so the old entries have to go first or they would appear
    // twice.
    m_pictureButton->RemoveAllSubItems();
    const std::vector<CString> labels = GetPictureMenuLabels();
    // Adding and changing are one command; only the label differs, as a new picture replaces the
    // old one.
    m_pictureButton->AddSubItem(new CMFCRibbonButton(cmd::kAddPicture, labels[0].GetString()));
    if (labels.size() > 1)
        m_pictureButton->AddSubItem(new CMFCRibbonButton(cmd::kRemovePicture, labels[1].GetString()));
}

BOOL CContactEditWnd::CreateRibbon()
{
    RibbonImageSizes sizes;
    if (!CreateRibbonBar(sizes))
        return FALSE;
    // The part of the name after the line break is the category's key tip.
    CMFCRibbonCategory* category =
        m_ribbon->AddCategory(u"Contact\nh", 0, 0, SIZE{16, 16}, SIZE{32, 32}, -1, RUNTIME_CLASS(CVLMFCRibbonCategory));
    if (!category)
        return FALSE;
    AddQuickAccessToolbar(sizes);
    UpdateRibbonImages(sizes);
    // The key tip is set on the panel's default button, which stands for the whole panel when the
    // ribbon is too narrow to show it open.
    auto addPanel = [category](const char16_t* label, const char16_t* keys) {
        CMFCRibbonPanel* panel = category->AddPanel(label);
        panel->GetDefaultButton().SetKeys(keys);
        return panel;
    };
    CMFCRibbonPanel* actions = addPanel(u"Actions", u"za");
    // The two equal numbers of a button are its indexes in the small and the large image list.
    // They follow the order of the images, not of the buttons: the lock button has 3 although it
    // comes last.
    actions->Add(new CVLMFCRibbonButton(cmd::kSaveAndClose, EditorRibbonLabel(cmd::kSaveAndClose), 0, 0, TRUE));
    actions->Add(new CMFCRibbonButton(cmd::kDeleteEditedItem, EditorRibbonLabel(cmd::kDeleteEditedItem), 1, 1));
    CMFCRibbonPanel* show = addPanel(u"Show", u"zs");
    show->Add(new CVLMFCRibbonButton(cmd::kContactPage, EditorRibbonLabel(cmd::kContactPage), 4, 4, TRUE));
    show->Add(new CVLMFCRibbonButton(cmd::kContactDetailsPage, EditorRibbonLabel(cmd::kContactDetailsPage), 5, 5, TRUE));
    show->Add(new CVLMFCRibbonButton(cmd::kAttachments, EditorRibbonLabel(cmd::kAttachments), 2, 2, TRUE));
    show->Add(new CVLMFCRibbonButton(cmd::kLinkedItems, EditorRibbonLabel(cmd::kLinkedItems), 7, 7, TRUE));
    CMFCRibbonPanel* options = addPanel(u"Options", u"zo");
    auto* picture = new CVLMFCRibbonButton(cmd::kContactPicture, EditorRibbonLabel(cmd::kContactPicture), 6, 6, TRUE);
    // A plain pointer, because the panel owns the button once it is added; it is valid only as
    // long as the ribbon lives. RefreshPictureMenu fills the menu later, when the contact is
    // loaded.
    m_pictureButton = picture;
    options->Add(picture);
    options->Add(new CVLMFCRibbonButton(cmd::kLock, EditorRibbonLabel(cmd::kLock), 3, 3, FALSE));
    AddFormatPanels(sizes, category);
    return TRUE;
}

// Returning -1 from here makes Windows destroy the window again. The steps depend on each other:
// pages are created, then measured, then loaded, and only then laid out and prepared for a new
// contact.
int CContactEditWnd::OnCreate(CREATESTRUCTW* create)
{
    if (CBaseEditWnd::OnCreate(create) == -1)
        return -1;
    CItemObjMan* manager = ItemManager();
    // The controls do not exist yet, so the contact page only takes the brush here; its CreatePage
    // calls SetEditWnd again to colour them.
    m_general.SetEditWnd(HBRUSH(m_backgroundBrush.GetSafeHandle()));
    m_details.SetEditWnd(HBRUSH(m_backgroundBrush.GetSafeHandle()));
    // Without a manager the window still opens; the contact page skips its category list when it
    // has no category manager.
    if (manager) {
        m_general.SetCategoryMan(&manager->GetCategoryMan());
        // The field groups receive a plain pointer, so this window keeps the store alive for them.
        m_fieldStore = std::make_unique<CDbCustomFieldStore>(manager->GetDbManager().GetConnection());
        m_general.GetFieldGroups().SetCustomFields(&manager->GetCustomColumns(), m_fieldStore.get());
    }
    m_attachmentsPage = std::make_unique<CCommonAttachmentsDialogBar>();
    m_linkedItemsPage = std::make_unique<CCommonLinkedItemsDialogBar>();
    if (!m_general.Create(this, CContactGeneralDialogBar::kTemplateId, CBRS_TOP, kFirstPageId))
        return -1;
    // The size is only a start value: the contact page moves the container to its place whenever
    // the page is resized.
    if (!m_notes.Create(RECT{0, 0, 10, 10}, this, kNotesContainerId))
        return -1;
    // Has to come before loading, because the page writes the contact's notes into this container.
    m_general.SetNotesContainer(&m_notes);
    if (!m_general.CreatePage())
        return -1;
    if (!m_details.Create(this, CContactDetailsDialogBar::kTemplateId, CBRS_TOP, kFirstPageId + 1) ||
        !m_details.CreatePage())
        return -1;
    // Only the contact page is visible at the start.
    m_details.ShowWindow(SW_HIDE);
    if (!m_attachmentsPage->Create(this, CCommonAttachmentsDialogBar::kTemplateId, CBRS_TOP, kFirstPageId + 2) ||
        !m_attachmentsPage->CreatePage() ||
        !m_linkedItemsPage->Create(this, CCommonLinkedItemsDialogBar::kTemplateId, CBRS_TOP, kFirstPageId + 3) ||
        !m_linkedItemsPage->CreatePage())
        return -1;
    m_attachmentsPage->ShowWindow(SW_HIDE);
    m_linkedItemsPage->ShowWindow(SW_HIDE);
    for (CBaseEditDialogBar* page : {static_cast<CBaseEditDialogBar*>(&m_general),
                                     static_cast<CBaseEditDialogBar*>(&m_details),
                                     static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                     static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())})
        page->SetRibbonBar(m_ribbon.get());
    m_generalPage = m_currentPage = &m_general;

    RECT window, client, page;
    GetWindowRect(&window);
    GetClientRect(&client);
    m_general.GetWindowRect(&page);
    // The smallest window is its frame plus the page, and in height also the ribbon. With a window
    // 816 wide, a client area of 800 and a page of 700, the width is 816 - 800 + 700 = 716. It is
    // measured before RecalcLayout, while the page still has the size it was created with.
    const int ribbonHeight = m_ribbon->CalcFixedLayout(TRUE, TRUE).cy;
    m_minWidth = (window.right - window.left) - client.right + (page.right - page.left);
    m_minHeight = (window.bottom - window.top) - client.bottom + (page.bottom - page.top) + ribbonHeight;
    m_notes.m_richEdit.SetWordWrap(uisettings::NotesWordWrap());

    CContactObj* contact = GetContact();
    if (!contact || !m_general.LoadFromItem(m_readOnly, FALSE, contact, FALSE, COleDateTime()) ||
        !m_details.LoadFromItem(m_readOnly, FALSE, contact, FALSE, COleDateTime()) ||
        !m_attachmentsPage->LoadFromItem(m_readOnly, FALSE, contact, FALSE, COleDateTime()) ||
        !m_linkedItemsPage->LoadFromItem(m_readOnly, FALSE, contact, FALSE, COleDateTime()))
        return FailItemLoad(u"A contact editor's page could not load the contact");
    // Only now is it known whether the contact has a picture, and so which entries the menu needs.
    RefreshPictureMenu();
    RecalcLayout();
    // A uid of 0 marks a contact not stored yet. This has to follow the loading, as the first load
    // clears the modified mark that PrepareNewContact may set.
    if (contact->GetUid() == 0)
        m_general.PrepareNewContact();
    UpdateTitle();
    return 0;
}

// The frame has nothing to type into, so it hands the focus to the page shown.
void CContactEditWnd::OnSetFocus(CWnd*)
{
    if (m_currentPage && m_currentPage->GetSafeHwnd())
        m_currentPage->SetFocus();
}

BOOL CContactEditWnd::IsModified()
{
    if (m_general.IsModified() || m_details.IsModified())
        return TRUE;
    // The notes keep their own modify flag in the rich edit control, outside the pages' marks; it
    // does not count on a read-only page.
    if (m_notes.m_richEdit.GetSafeHwnd() && !m_general.IsReadOnly() && m_notes.m_richEdit.SendMessage(EM_GETMODIFY))
        return TRUE;
    if (m_attachmentsPage && m_attachmentsPage->IsModified())
        return TRUE;
    return m_linkedItemsPage && m_linkedItemsPage->IsModified();
}

// Clears what IsModified asks for, and also the picture mark that GetChangeFlags reads; a new
// source of changes has to be added to both methods.
void CContactEditWnd::ResetModified()
{
    m_general.ResetModified();
    m_details.ResetModified();
    if (m_notes.m_richEdit.GetSafeHwnd())
        m_notes.m_richEdit.SendMessage(EM_SETMODIFY, FALSE);
    m_general.ClearPictureChanged();
    if (m_attachmentsPage)
        m_attachmentsPage->ResetModified();
    if (m_linkedItemsPage)
        m_linkedItemsPage->ResetModified();
}

EditorSaveOutcome CContactEditWnd::SaveItem()
{
    CContactObj* contact = GetContact();
    CItemObjMan* manager = ItemManager();
    if (!contact || !manager || (contact->GetStateFlags() & itemstate::kDeleted))
        return EditorSaveOutcome::Failed;
    // Taking the focus away makes the field being typed in commit its text to the contact; without
    // this the last edit would be missing from the clone below.
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    // A stored contact without changes counts as saved and nothing is written; a new one is saved
    // even if nothing was typed.
    if (contact->GetUid() != 0 && !IsModified())
        return EditorSaveOutcome::Stored;
    // Writes into the held contact, so it has to come before the clone is taken. It refuses when
    // no usable folder is selected.
    if (!m_general.StoreToItem(*contact, CContactGeneralDialogBar::kStoreSave))
        return EditorSaveOutcome::Failed;
    CEditorWindowQuestions questions(m_hWnd);
    CEditorSession session(*manager, GetEditorHost(), questions, std::unique_ptr<CBaseObj>(contact->Clone()));
    auto& work = static_cast<CContactObj&>(session.Work());
    // Notes that were not touched are not converted, so a contact with plain notes only does not
    // gain RTF just by being saved.
    if (m_notes.m_richEdit.SendMessage(EM_GETMODIFY)) {
        std::string rtf;
        m_notes.GetRtf(rtf);
        work.SetNotesRtf(CStringA(rtf.c_str()));
    }
    const ContactChangeFlags flags = m_general.GetChangeFlags(work);
    // A stored contact gets 0xFC00 on top: 0xFF becomes 0xFCFF, or 0x2FF with a changed picture
    // becomes 0xFEFF. A new contact keeps the 0xFEFF that GetChangeFlags returned.
    session.Words() = ItemChangeWords{flags.first | (work.GetUid() != 0 ? 0xFC00u : 0u), flags.second};
    // The list is taken over only after a change, together with the bit that announces it; the
    // linked items work alike.
    if (m_attachmentsPage->IsModified()) {
        session.Words().partChanges |= changemask::kChangeAttachments;
        work.GetAttachments() = m_attachmentsPage->GetList().GetAttachments();
    }
    if (m_linkedItemsPage->IsModified()) {
        session.Words().partChanges |= changemask::kChangeLinkedItems;
        work.GetLinkedItems() = m_linkedItemsPage->GetList().GetLinks();
    }
    QLOG_LINE(u"ContactEditWnd: saving the contact", 0);
    const EditorSaveOutcome outcome = session.Save();
    // Leaving here keeps the modified marks, so the window still counts as changed and can be
    // saved again.
    if (outcome != EditorSaveOutcome::Stored)
        return outcome;
    work.SetLoadFlags(work.GetLoadFlags() | itemload::kHeldInFull);
    // The clone is copied into the held object rather than replacing it, because the pages hold
    // pointers to that object.
    contact->Copy(work);
    ResetModified();
    CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
    session.Announce(notice);
    UpdateTitle();
    // Loading with reload set leaves the text boxes, rows and notes alone but takes the folder and
    // categories anew as the base for the next GetChangeFlags.
    m_general.LoadFromItem(m_readOnly, TRUE, contact, FALSE, COleDateTime());
    // Cleared once more, so that nothing the reload did to the controls counts as an edit.
    m_general.ResetModified();
    m_attachmentsPage->LoadFromItem(m_readOnly, TRUE, contact, FALSE, COleDateTime());
    m_linkedItemsPage->LoadFromItem(m_readOnly, TRUE, contact, FALSE, COleDateTime());
    return EditorSaveOutcome::Stored;
}

BOOL CContactEditWnd::FillCopy(CContactObj& copy, CContactGeneralDialogBar::StoreMode mode)
{
    if (CContactObj* contact = GetContact())
        copy.Copy(*contact);
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    // Releasing the focus may have committed a field to the held contact, so the copy is taken
    // after it; otherwise it would lack the last edit.
    if (CContactObj* contact = GetContact())
        copy.Copy(*contact);
    if (!m_general.StoreToItem(copy, mode))
        return FALSE;
    if (m_notes.m_richEdit.SendMessage(EM_GETMODIFY)) {
        std::string rtf;
        m_notes.GetRtf(rtf);
        copy.SetNotesRtf(CStringA(rtf.c_str()));
    }
    return TRUE;
}

void CContactEditWnd::SaveItemAs()
{
    CContactObj copy;
    if (!FillCopy(copy, CContactGeneralDialogBar::kStoreExport))
        return;
    // A contact never saved gets the present time as its created and modified stamps. The value is
    // local time, as SystemTimeToFileTime does no zone conversion.
    if (copy.GetUid() == 0) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        FILETIME stamp{};
        SystemTimeToFileTime(&now, &stamp);
        copy.SetCreated(stamp);
        copy.SetModified(stamp);
    }
    CString path;
    // An empty path means that the user cancelled, which is no error.
    if (PromptSaveAsFileName(path, m_hWnd, 59278, 59275, ProposedFileName(copy)).IsEmpty())
        return;
    CItemObjMan* manager = ItemManager();
    const HRESULT hr = SaveContactAsVCard(path, copy, manager ? &manager->GetCategoryMan() : nullptr);
    // Anything but S_OK counts as failure, even a success code such as S_FALSE.
    if (hr != S_OK) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    OpenFolderAndSelectFile(path);
}

void CContactEditWnd::PrintItem()
{
    CContactObj copy;
    // The print mode skips the folder check, so a contact without a folder can be printed too.
    if (!FillCopy(copy, CContactGeneralDialogBar::kStorePrint)) {
        QLOG_LINE(u"ContactEditWnd: the page refused the print copy; nothing printed", 2);
        return;
    }
    HandToPrint(itemkind::kContact, copy);
}

void CContactEditWnd::CyclePages(bool backwards)
{
    CBaseEditDialogBar* pages[] = {&m_general, &m_details, m_attachmentsPage.get(), m_linkedItemsPage.get()};
    constexpr int count = 4;
    int current = 0;
    for (int i = 0; i < count; ++i)
        if (pages[i] == m_currentPage)
            current = i;
    // Going back adds 3 instead of subtracting 1, so the sum is not negative: from page 0 it gives
    // 3 % 4 = 3, and forward from page 3 it gives 4 % 4 = 0.
    const int next = (current + (backwards ? count - 1 : 1)) % count;
    // The contact and details pages are shown as their ribbon commands show them; the other two
    // stand alone.
    if (next <= 1)
        ShowPage(pages[next], TRUE);
    else
        ShowPageAlone(pages[next]);
}

BOOL CContactEditWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && KeyHeld(VK_CONTROL) && m_currentPage) {
        const HWND focus = ::GetFocus();
        const bool inPage = focus && (focus == m_currentPage->m_hWnd || ::IsChild(m_currentPage->m_hWnd, focus));
        // The notes are tested apart, as their container is a child of this window and not of the
        // page. With the focus elsewhere, such as in the ribbon, the key takes its normal way.
        const bool inNotes = focus && m_notes.GetSafeHwnd() && (focus == m_notes.m_hWnd || ::IsChild(m_notes.m_hWnd, focus));
        if (inPage || inNotes) {
            CyclePages(KeyHeld(VK_SHIFT));
            return TRUE;
        }
    }
    // The wheel over the field groups scrolls them, wherever the focus is.
    if (msg->message == WM_MOUSEWHEEL && m_currentPage == &m_general) {
        CContactGeneralDialogScroll& groups = m_general.GetFieldGroups();
        // The wheel message carries signed screen coordinates, which WindowFromPoint expects. The
        // casts keep the sign: on a monitor left of the main one 0xFFF6 has to be read as -10, not
        // 65526.
        POINT point{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
        const HWND under = ::WindowFromPoint(point);
        if (groups.GetSafeHwnd() && under && (under == groups.m_hWnd || ::IsChild(groups.m_hWnd, under)) &&
            groups.IsScrollBarShown()) {
            groups.SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
            return TRUE;
        }
    }
    return CBaseEditWnd::PreTranslateMessage(msg);
}

BOOL CContactEditWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click on the page's picture is the picture command.
    if (LOWORD(wParam) == CContactGeneralDialogBar::kPictureId && lParam == 0) {
        // The page forwards the click with an lParam of 0; a notification with a control's handle
        // is left to the base class.
        OnAddPicture();
        return TRUE;
    }
    return CBaseEditWnd::OnCommand(wParam, lParam);
}

void CContactEditWnd::OnContactPage()
{
    ShowPage(&m_general, TRUE);
}

void CContactEditWnd::OnUpdateContactPage(CCmdUI* cmdUI)
{
    // The state is read from the current page, so the button is also right after Ctrl+Tab.
    cmdUI->SetCheck(m_currentPage == &m_general);
}

void CContactEditWnd::OnDetailsPage()
{
    ShowPage(&m_details, TRUE);
}

void CContactEditWnd::OnUpdateDetailsPage(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_currentPage == &m_details);
}

void CContactEditWnd::ApplyColors()
{
    CBaseEditWnd::ApplyColors();
    if (m_details.GetSafeHwnd()) {
        // Done after the base call, so that the page gets the brush as that call left it.
        m_details.SetEditWnd(static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle()));
        m_details.Invalidate();
    }
}

void CContactEditWnd::RecalcLayout()
{
    CBaseEditWnd::RecalcLayout();
    // The details page covers the contact page's place; the notes lie where both pages have them.
    if (!m_details.GetSafeHwnd() || !m_general.GetSafeHwnd())
        return;
    RECT page;
    m_general.GetWindowRect(&page);
    // GetWindowRect gives screen coordinates, while a child is placed in those of its parent's
    // client area. The base call above has to come first, as it sets the place that is copied
    // here.
    ScreenToClient(&page);
    ::SetWindowPos(m_details.m_hWnd, nullptr, page.left, page.top, page.right - page.left, page.bottom - page.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The notes lie over whichever of the two pages is shown.
    if (m_notes.GetSafeHwnd() && m_notes.IsWindowVisible())
        ::SetWindowPos(m_notes.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CContactEditWnd::OnAddPicture()
{
    // A click on the page's picture gets here without passing the update handler, so the read-only
    // state is tested again.
    if (m_readOnly)
        return;
    if (m_general.AddPicture())
        RefreshPictureMenu();
}

void CContactEditWnd::OnCheckFullName()
{
    m_general.ShowCheckFullNameDialog();
}

void CContactEditWnd::OnRemovePicture()
{
    if (m_readOnly)
        return;
    m_general.RemovePicture();
    RefreshPictureMenu();
}

// Serves the picture commands and the name check button alike, since both need a contact that is
// neither read-only nor deleted.
void CContactEditWnd::OnUpdatePicture(CCmdUI* cmdUI)
{
    const CContactObj* contact = GetContact();
    cmdUI->Enable(!m_readOnly && contact && !(contact->GetStateFlags() & itemstate::kDeleted));
}

void CContactEditWnd::OnPrivate()
{
    // Changes only the page's mark; StoreToItem writes it to the contact as access 2 or 0. No
    // control reports this change, so the page is marked as modified by hand.
    m_general.SetPrivate(!m_general.IsPrivate());
    m_general.SetModified(TRUE);
}

void CContactEditWnd::OnUpdatePrivate(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_general.IsPrivate());
    cmdUI->Enable(!m_readOnly && m_general.IsEditable());
}
