/*
 * Joins a general page, two list pages and a rich text editor into one window around a single
 * note. OnCreate builds the pages, hands them their helpers and loads the note into them, in that
 * order, since loading writes into existing controls. Saving works on a clone held by an editor
 * session, and the window's own note is overwritten only after the session reports it stored. Save
 * As and printing share FillExportCopy, which gathers the same on-screen values into a separate
 * note. Whether there is something to save is spread over the pages' flags and the rich edit's
 * modify flag, so IsModified and ResetModified must cover the same places.
 */
#include "ui/notes/CNoteEditWnd.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ShellLaunch.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CCmdUI.h"
#include "itemman/CEditActionManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/base/Exceptions.h"
#include "platform/files/CFile.h"
#include "platform/window/MessageCore.h"
#include "platform/window/ScrollBars.h"
#include "ui/common/UiSettings.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/CEditorSession.h"
#include "ui/editors/CEditorWindowQuestions.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/editors/EditorCommandIcons.h"
#include "ui/editors/EditorCommands.h"

namespace {

// Null when no editor host is set. OnCreate then goes on without categories and user directory,
// while SaveItem reports failure.
CItemObjMan* ItemManager()
{
    IEditorHost* host = GetEditorHost();
    return host ? host->GetItemManager() : nullptr;
}

} // namespace

// Commands without an entry here, such as the ribbon's save, delete and lock buttons, go on to the
// map of CBaseEditWnd.
BEGIN_MESSAGE_MAP(CNoteEditWnd, CBaseEditWnd)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_COMMAND(cmd::kNotePage, OnNotePage)
    ON_UPDATE_COMMAND_UI(cmd::kNotePage, OnUpdateNotePage)
    ON_COMMAND(cmd::kPrivate, OnPrivate)
    ON_UPDATE_COMMAND_UI(cmd::kPrivate, OnUpdatePrivate)
END_MESSAGE_MAP()

CString CNoteEditWnd::CategoryKeyTip(const CString& stored)
{
    // Only a single ASCII letter is taken: "N" gives "n", while an empty value, "5" or "ab" falls
    // through to the default.
    if (stored.GetLength() == 1) {
        char16_t letter = stored[0];
        if (letter >= u'A' && letter <= u'Z')
            letter = char16_t(letter - u'A' + u'a');
        if (letter >= u'a' && letter <= u'z')
            return CString(letter, 1);
    }
    return u"h";
}

CNoteObj* CNoteEditWnd::GetNote()
{
    // Null both without an item and when the item is of another kind, so callers test the result
    // once.
    return m_item ? m_item->AsNote() : nullptr;
}

BOOL CNoteEditWnd::CreateRibbon()
{
    RibbonImageSizes sizes;
    if (!CreateRibbonBar(sizes))
        return FALSE;
    // The ribbon takes the part after the line break as the category's key tip, so with nothing
    // stored the name is "Note\nh".
    const CString name = u"Note\n" + CategoryKeyTip(GetProfileString(u"Edit\\Notes", u"Home", u""));
    CMFCRibbonCategory* category =
        m_ribbon->AddCategory(name, 0, 0, SIZE{16, 16}, SIZE{32, 32}, -1, RUNTIME_CLASS(CVLMFCRibbonCategory));
    if (!category)
        return FALSE;
    AddQuickAccessToolbar(sizes);
    UpdateRibbonImages(sizes);
    // The keys go to the panel's default button, the one that stands for the panel when it is
    // collapsed for lack of width.
    auto addPanel = [category](const char16_t* label, const char16_t* keys) {
        CMFCRibbonPanel* panel = category->AddPanel(label);
        panel->GetDefaultButton().SetKeys(keys);
        return panel;
    };
    CMFCRibbonPanel* actions = addPanel(u"Actions", u"za");
    actions->Add(new CVLMFCRibbonButton(cmd::kSaveAndClose, EditorRibbonLabel(cmd::kSaveAndClose), 0, 0, TRUE));
    actions->Add(new CMFCRibbonButton(cmd::kDeleteEditedItem, EditorRibbonLabel(cmd::kDeleteEditedItem), 1, 1));
    CMFCRibbonPanel* show = addPanel(u"Show", u"zs");
    show->Add(new CVLMFCRibbonButton(cmd::kNotePage, EditorRibbonLabel(cmd::kNotePage), 4, 4, TRUE));
    show->Add(new CVLMFCRibbonButton(cmd::kAttachments, EditorRibbonLabel(cmd::kAttachments), 2, 2, TRUE));
    show->Add(new CVLMFCRibbonButton(cmd::kLinkedItems, EditorRibbonLabel(cmd::kLinkedItems), 6, 6, TRUE));
    CMFCRibbonPanel* options = addPanel(u"Options", u"zo");
    options->Add(new CVLMFCRibbonButton(cmd::kLock, EditorRibbonLabel(cmd::kLock), 3, 3, TRUE));
    AddFormatPanels(sizes, category);
    return TRUE;
}

// Builds the child windows and loads the note. A result of -1 makes Windows abandon the creation
// of the window, so a child that can't be made ends the editor rather than leaving it half built.
int CNoteEditWnd::OnCreate(CREATESTRUCTW* create)
{
    if (CBaseEditWnd::OnCreate(create) == -1)
        return -1;
    CItemObjMan* manager = ItemManager();
    m_general.SetEditWnd(HBRUSH(m_backgroundBrush.GetSafeHandle()));
    // Both must be set before the page is created and loaded: CreatePage fills the category list
    // only when it has the category manager, and LoadFromItem checks the note's lock only when it
    // has the user directory.
    if (manager) {
        m_general.SetCategoryMan(&manager->GetCategoryMan());
        m_general.SetUserDirectory(&manager->GetDbManager());
    }
    m_attachmentsPage = std::make_unique<CCommonAttachmentsDialogBar>();
    m_linkedItemsPage = std::make_unique<CCommonLinkedItemsDialogBar>();
    if (!m_general.Create(this, CNoteGeneralDialogBar::kTemplateId, CBRS_TOP, kFirstPageId))
        return -1;
    // The notes editor belongs to the frame and lies over the page's placeholder.
    if (!m_notes.Create(RECT{0, 0, 10, 10}, this, kNotesContainerId))
        return -1;
    // The page needs the editor before LoadFromItem, which puts the note's text into it, and for
    // LayOut, which places it over the placeholder.
    m_general.SetNotesContainer(&m_notes);
    if (!m_general.CreatePage())
        return -1;
    if (!m_attachmentsPage->Create(this, CCommonAttachmentsDialogBar::kTemplateId, CBRS_TOP, kFirstPageId + 1) ||
        !m_attachmentsPage->CreatePage() ||
        !m_linkedItemsPage->Create(this, CCommonLinkedItemsDialogBar::kTemplateId, CBRS_TOP, kFirstPageId + 2) ||
        !m_linkedItemsPage->CreatePage())
        return -1;
    // The general page is the one shown at first, so the other two are hidden once they are
    // complete.
    m_attachmentsPage->ShowWindow(SW_HIDE);
    m_linkedItemsPage->ShowWindow(SW_HIDE);
    for (CBaseEditDialogBar* page : {static_cast<CBaseEditDialogBar*>(&m_general),
                                     static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                     static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())})
        page->SetRibbonBar(m_ribbon.get());
    m_generalPage = m_currentPage = &m_general;

    // The smallest frame that shows the general page whole under the ribbon.
    RECT window, client, page;
    GetWindowRect(&window);
    GetClientRect(&client);
    m_general.GetWindowRect(&page);
    const int ribbonHeight = m_ribbon->CalcFixedLayout(TRUE, TRUE).cy;
    // Window size less client size is what borders and caption take; the client rectangle starts
    // at 0, so its right and bottom are its size. With a window 816 wide, a client of 800 and a
    // page of 600, the minimum is 616. The height adds the ribbon as well, which shares the client
    // area with the page.
    m_minWidth = (window.right - window.left) - client.right + (page.right - page.left);
    m_minHeight = (window.bottom - window.top) - client.bottom + (page.bottom - page.top) + ribbonHeight;
    const bool wrap = uisettings::NotesWordWrap();
    m_notes.m_richEdit.SetWordWrap(wrap);
    // Wrapped at the editor's width, the notes have nothing to scroll sideways: no horizontal bar.
    if (wrap)
        m_notes.m_richEdit.ModifyStyle(WS_HSCROLL, 0, SWP_FRAMECHANGED);

    CNoteObj* note = GetNote();
    // A missing note or the first page that refuses it ends the creation through FailItemLoad,
    // whose result is returned to Windows.
    if (!note || !m_general.LoadFromItem(m_readOnly, FALSE, note, FALSE, COleDateTime()) ||
        !m_attachmentsPage->LoadFromItem(m_readOnly, FALSE, note, FALSE, COleDateTime()) ||
        !m_linkedItemsPage->LoadFromItem(m_readOnly, FALSE, note, FALSE, COleDateTime()))
        return FailItemLoad(u"A note editor's page could not load the note");
    RecalcLayout();
    // The text was loaded while the editor was still small: it starts at its first line.
    m_notes.m_richEdit.SendMessage(EM_SETSEL, 0, 0);
    m_notes.m_richEdit.SendMessage(WM_VSCROLL, SB_TOP, 0);
    UpdateTitle();
    return 0;
}

CString CNoteEditWnd::TitleAsTyped() const
{
    // The cast only serves to reach the title field from a const method; the stored title is
    // passed along with it.
    const CString stored = CBaseEditWnd::TitleAsTyped();
    return TitleOfField(const_cast<CNoteGeneralDialogBar&>(m_general).GetTitleField(), stored);
}

void CNoteEditWnd::SetDefaultFocus()
{
    // A note already stored opens with the caret in its text. A new one, with uid 0, is left to
    // the base class.
    if (m_item && m_item->GetUid() != 0 && m_notes.GetSafeHwnd())
        m_notes.SetFocus();
    else
        CBaseEditWnd::SetDefaultFocus();
}

void CNoteEditWnd::OnSetFocus(CWnd*)
{
    // The frame has nothing to type into itself, so focus it receives is passed on to the page on
    // view.
    if (m_currentPage && m_currentPage->GetSafeHwnd())
        m_currentPage->SetFocus();
}

BOOL CNoteEditWnd::IsModified()
{
    if (m_general.IsModified())
        return TRUE;
    if (m_attachmentsPage && m_attachmentsPage->IsModified())
        return TRUE;
    if (m_linkedItemsPage && m_linkedItemsPage->IsModified())
        return TRUE;
    // The text's own flag is asked last and counts only when the page is not read-only. The handle
    // is tested because this may be called before the editor window exists.
    return m_notes.m_richEdit.GetSafeHwnd() && !m_general.IsReadOnly() &&
           m_notes.m_richEdit.SendMessage(EM_GETMODIFY) != 0;
}

void CNoteEditWnd::ResetModified()
{
    // Clears the places IsModified looks at, and the title field's flag too, which CommitTitle and
    // the page's change handler read. One left set would make a saved note look changed again.
    m_general.ResetModified();
    if (m_attachmentsPage)
        m_attachmentsPage->ResetModified();
    if (m_linkedItemsPage)
        m_linkedItemsPage->ResetModified();
    if (m_notes.m_richEdit.GetSafeHwnd())
        m_notes.m_richEdit.SendMessage(EM_SETMODIFY, FALSE);
    if (m_general.GetTitleField().GetSafeHwnd())
        m_general.GetTitleField().SendMessage(EM_SETMODIFY, FALSE);
}

// Stores what the window shows. The order matters: pending input is committed, the clone filled,
// the change flags worked out, the session saved, and only then are the window's note and flags
// brought up to date.
EditorSaveOutcome CNoteEditWnd::SaveItem()
{
    CNoteObj* note = GetNote();
    CItemObjMan* manager = ItemManager();
    if (!note || !manager || (note->GetStateFlags() & itemstate::kDeleted))
        return EditorSaveOutcome::Failed;
    // Must precede IsModified and StoreToItem: CommitTitle runs when the title loses focus and may
    // still change title and categories.
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    // An unchanged stored note counts as saved without a session. A new note goes on even when
    // nothing was typed.
    if (note->GetUid() != 0 && !IsModified())
        return EditorSaveOutcome::Stored;
    CEditorWindowQuestions questions(m_hWnd);
    // The session owns the clone and work refers into it, so work is valid only as long as
    // session. A refusal or failure below leaves the window's own note as it was.
    CEditorSession session(*manager, GetEditorHost(), questions, std::unique_ptr<CBaseObj>(note->Clone()));
    auto& work = static_cast<CNoteObj&>(session.Work());
    // Unchanged text is not read back from the control; the clone keeps the RTF it was copied
    // with.
    if (m_notes.m_richEdit.SendMessage(EM_GETMODIFY)) {
        std::string rtf;
        m_notes.GetRtf(rtf);
        work.SetNotesRtf(CStringA(rtf.c_str()));
    }
    if (!m_general.StoreToItem(work, CNoteGeneralDialogBar::kStoreSave))
        return EditorSaveOutcome::Failed;
    // Comes after StoreToItem, because it compares the filled clone with the page's snapshot, and
    // before ResetModified, because it reads the text's modify flag.
    const NoteChangeFlags flags = m_general.GetChangeFlags(work);
    session.Words() = ItemChangeWords{flags.first, flags.second};
    // The two lists are copied only when their page was changed, and the matching bit is added to
    // the words from the general page.
    if (m_attachmentsPage->IsModified()) {
        session.Words().partChanges |= changemask::kChangeAttachments;
        work.GetAttachments() = m_attachmentsPage->GetList().GetAttachments();
    }
    if (m_linkedItemsPage->IsModified()) {
        session.Words().partChanges |= changemask::kChangeLinkedItems;
        work.GetLinkedItems() = m_linkedItemsPage->GetList().GetLinks();
    }
    QLOG_LINE(u"NoteEditWnd: saving the note", 0);
    const EditorSaveOutcome outcome = session.Save();
    if (outcome != EditorSaveOutcome::Stored)
        return outcome;
    work.SetLoadFlags(work.GetLoadFlags() | itemload::kHeldInFull);
    // From here the save has succeeded. The window's note takes the stored values before the
    // modify flags are cleared and the change is announced.
    note->CopyFrom(work);
    ResetModified();
    CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
    session.Announce(notice);
    UpdateTitle();
    // Loaded again with reload set, from the note that has just taken the stored values.
    m_attachmentsPage->LoadFromItem(m_readOnly, TRUE, note, FALSE, COleDateTime());
    m_linkedItemsPage->LoadFromItem(m_readOnly, TRUE, note, FALSE, COleDateTime());
    return EditorSaveOutcome::Stored;
}

BOOL CNoteEditWnd::FillExportCopy(CNoteObj& copy, CNoteGeneralDialogBar::StoreMode mode)
{
    // Starts from the note so that values the page doesn't show are kept, then lays the page's
    // fields and the text over them. Without a note the copy keeps its defaults.
    if (CNoteObj* note = GetNote())
        copy.CopyFrom(*note);
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    if (!m_general.StoreToItem(copy, mode))
        return FALSE;
    // Changed notes, or notes stored as plain text only: the editor's content as RTF.
    const bool plainOnly = copy.GetNotesRtf().IsEmpty() && !copy.GetNotesText().IsEmpty();
    if (m_notes.m_richEdit.SendMessage(EM_GETMODIFY) || plainOnly) {
        std::string rtf;
        m_notes.GetRtf(rtf);
        copy.SetNotesRtf(CStringA(rtf.c_str()));
    }
    return TRUE;
}

void CNoteEditWnd::SaveItemAs()
{
    CNoteObj copy;
    if (!FillExportCopy(copy, CNoteGeneralDialogBar::kStoreExport))
        return;
    CString path;
    // An empty path means no file was chosen, and nothing is written.
    if (PromptSaveAsFileName(path, m_hWnd, 59276, 59274, MakeValidFileName(copy.GetName())).IsEmpty())
        return;
    try {
        // An existing file of that name is emptied on opening, and others can't open it while it
        // is written. The RTF goes out byte for byte, hence binary mode.
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary);
        const CStringA& rtf = copy.GetNotesRtf();
        file.Write(rtf.GetString(), UINT(rtf.GetLength()));
        file.Close();
    } catch (CFileException* error) {
        // The code is read before the exception is deleted. A system error of 5 becomes
        // 0x80070005; E_FAIL stands in for 0 or less, since converting 0 would give S_OK, a
        // success.
        const HRESULT code = error->m_lOsError > 0 ? HRESULT_FROM_WIN32(DWORD(error->m_lOsError)) : E_FAIL;
        delete error;
        ShowErrorCodeMessage(code, m_hWnd);
        return;
    }
    OpenFolderAndSelectFile(path);
}

void CNoteEditWnd::PrintItem()
{
    CNoteObj copy;
    // The print mode skips the page's folder check, so a note without a folder can be printed, but
    // a date that can't be read still stops it.
    if (!FillExportCopy(copy, CNoteGeneralDialogBar::kStorePrint)) {
        QLOG_LINE(u"NoteEditWnd: the page refused the print copy; nothing printed", 2);
        return;
    }
    HandToPrint(itemkind::kNote, copy);
}

void CNoteEditWnd::OnNotePage()
{
    ShowPage(&m_general, TRUE);
}

void CNoteEditWnd::OnUpdateNotePage(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_currentPage == &m_general);
}

void CNoteEditWnd::OnPrivate()
{
    m_general.SetPrivate(!m_general.IsPrivate());
    // Without this flag, toggling alone would leave IsModified false and SaveItem would return
    // before storing the new access value.
    m_general.SetModified(TRUE);
}

void CNoteEditWnd::OnUpdatePrivate(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_general.IsPrivate());
    // The page withdraws its permission when the note is read-only or its content is locked; the
    // window's own read-only state is tested as well.
    cmdUI->Enable(!m_readOnly && m_general.IsPrivateAllowed());
}
