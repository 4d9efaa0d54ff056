/*
 * Runs the editor window of one task from creation to save, export, print and delete. OnCreate
 * builds the pages and the notes editor and loads them from the edited task. From then on typed
 * values live in the controls until SaveItem or FillCopy pulls them into a copy. SaveItem works on
 * a session's copy and writes it back to the edited task after a successful store, so a failure
 * leaves that task as it was. Modified flags in the pages and in the edit controls decide whether
 * a save has work to do, so loading has to end with them cleared.
 */
#include "ui/editors/CTaskEditWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "exchange/ExportData.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/editors/RecentLocations.h"
#include "platform/window/MessageCore.h"
#include "ui/common/UiSettings.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CEditTaskRecurrenceDlg.h"
#include "ui/editors/CEditorWindowQuestions.h"
#include "ui/editors/CTaskEditorSession.h"
#include "ui/editors/EditorCommandIcons.h"
#include "ui/editors/EditorCommands.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonButton.h"

namespace {


// Null while no editor host is set. SaveItem refuses to run without a manager, while SaveItemAs
// goes on and exports without the category list.
CItemObjMan* ItemManager()
{
    IEditorHost* host = GetEditorHost();
    return host ? host->GetItemManager() : nullptr;
}

} // namespace

// Commands with no entry here pass on to the map of CBaseEditWnd. The update handlers run whenever
// the ribbon refreshes, so they read the page's present state and keep none of their own.
BEGIN_MESSAGE_MAP(CTaskEditWnd, CBaseEditWnd)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_COMMAND(cmd::kTaskPage, OnTaskPage)
    ON_UPDATE_COMMAND_UI(cmd::kTaskPage, OnUpdateTaskPage)
    ON_COMMAND(cmd::kMarkCompleteAndClose, OnMarkCompleteAndClose)
    ON_UPDATE_COMMAND_UI(cmd::kMarkCompleteAndClose, OnUpdateMarkComplete)
    ON_COMMAND(cmd::kEventRecurrence, OnRecurrence)
    ON_UPDATE_COMMAND_UI(cmd::kEventRecurrence, OnUpdateRecurrence)
    ON_COMMAND(cmd::kSkipOccurrence, OnSkipOccurrence)
    ON_UPDATE_COMMAND_UI(cmd::kSkipOccurrence, OnUpdateSkipOccurrence)
    ON_COMMAND(cmd::kDeleteCompleted, OnDeleteCompleted)
    ON_UPDATE_COMMAND_UI(cmd::kDeleteCompleted, OnUpdateDeleteCompleted)
    ON_COMMAND(cmd::kPrivate, OnPrivate)
    ON_UPDATE_COMMAND_UI(cmd::kPrivate, OnUpdatePrivate)
END_MESSAGE_MAP()

CTaskObj* CTaskEditWnd::GetTask() const
{
    return m_item ? m_item->AsTask() : nullptr;
}

BOOL CTaskEditWnd::CreateRibbon()
{
    // The same sizes object goes through bar, quick access toolbar, images and format panels, so
    // these calls belong together.
    RibbonImageSizes sizes;
    if (!CreateRibbonBar(sizes))
        return FALSE;
    // The letter after the line break is the category's key tip.
    CMFCRibbonCategory* category = m_ribbon->AddCategory(u"Task\nh", 0, 0);
    CMFCRibbonCategory* format = m_ribbon->AddCategory(u"Format Text\no", 0, 0);
    if (!category || !format)
        return FALSE;
    // A null keys argument leaves the panel's default button without a key tip, as for Manage and
    // Recurrence.
    auto addPanel = [category](const char16_t* label, const char16_t* keys) {
        CMFCRibbonPanel* panel = category->AddPanel(label);
        if (keys)
            panel->GetDefaultButton().SetKeys(keys);
        return panel;
    };
    CMFCRibbonPanel* actions = addPanel(u"Actions", u"za");
    // The panel takes ownership of the buttons added to it and deletes them, so none is freed
    // here.
    actions->Add(new CMFCRibbonButton(cmd::kSaveAndClose, EditorRibbonLabel(cmd::kSaveAndClose), 0, 0));
    actions->Add(new CMFCRibbonButton(cmd::kDeleteEditedItem, EditorRibbonLabel(cmd::kDeleteEditedItem), 1, 1));
    CMFCRibbonPanel* show = addPanel(u"Show", u"zs");
    show->Add(new CMFCRibbonButton(cmd::kTaskPage, EditorRibbonLabel(cmd::kTaskPage), 6, 6));
    show->Add(new CMFCRibbonButton(cmd::kAttachments, EditorRibbonLabel(cmd::kAttachments), 2, 2));
    show->Add(new CMFCRibbonButton(cmd::kLinkedItems, EditorRibbonLabel(cmd::kLinkedItems), 8, 9));
    CMFCRibbonPanel* manage = addPanel(u"Manage", nullptr);
    manage->Add(new CMFCRibbonButton(cmd::kMarkCompleteAndClose, EditorRibbonLabel(cmd::kMarkCompleteAndClose), 7, 7));
    CMFCRibbonPanel* recurrence = addPanel(u"Recurrence", nullptr);
    recurrence->Add(new CVLMFCRibbonButton(cmd::kEventRecurrence, EditorRibbonLabel(cmd::kEventRecurrence), 4, 4, TRUE));
    auto* skip = new CVLMFCRibbonButton(cmd::kSkipOccurrence, EditorRibbonLabel(cmd::kSkipOccurrence), 5, 5, TRUE);
    // Starts hidden because no task is loaded yet; UpdateSkipButton shows it once the page knows
    // whether the task recurs.
    skip->SetVisible(FALSE);
    recurrence->Add(skip);
    CMFCRibbonPanel* options = addPanel(u"Options", u"zo");
    options->Add(new CVLMFCRibbonButton(cmd::kLock, EditorRibbonLabel(cmd::kLock), 3, 3, TRUE));
    options->Add(new CVLMFCRibbonButton(cmd::kDeleteCompleted, EditorRibbonLabel(cmd::kDeleteCompleted), 7, 8, TRUE));
    AddQuickAccessToolbar(sizes);
    UpdateRibbonImages(sizes);
    AddFormatPanels(sizes, format);
    return TRUE;
}

void CTaskEditWnd::UpdateSkipButton()
{
    // OnCreate, SaveItem and OnRecurrence call this after the page's recurrence may have changed.
    // The layout is recalculated just when the visibility really flips, which spares the ribbon a
    // needless redraw.
    if (!m_ribbon)
        return;
    CMFCRibbonBaseElement* button = m_ribbon->FindByID(cmd::kSkipOccurrence);
    const bool visible = m_page.IsRecurring();
    if (button && (button->IsVisible() != FALSE) != visible) {
        button->SetVisible(visible);
        if (m_ribbon->GetSafeHwnd())
            m_ribbon->RecalcLayout();
    }
}

int CTaskEditWnd::OnCreate(CREATESTRUCTW* create)
{
    // A result of -1 from here on makes the window's creation fail.
    if (CBaseEditWnd::OnCreate(create) == -1)
        return -1;
    // The manager and the recurrence runner are handed over before the page is created and loaded,
    // so both are in place when the page first needs them.
    m_page.SetItemManager(ItemManager());
    // The page gets the dialog as a callback and need not know its class. The changed flag is read
    // while the dialog object still exists, after DoModal has ended.
    m_page.SetRecurrenceRunner([this](CTaskObj& task, BOOL readOnly, bool& changed) {
        CEditTaskRecurrenceDlg dialog(task, readOnly, &m_page);
        const INT_PTR answer = dialog.DoModal();
        changed = dialog.IsPatternChanged();
        return answer;
    });
    if (!m_page.Create(this, CTaskGeneralDialogBar::kTemplateId, CBRS_TOP, kFirstPageId) || !m_page.CreatePage())
        return -1;
    // The notes editor lies over the page's placeholder: the page must not paint over its sibling.
    m_page.ModifyStyle(0, WS_CLIPSIBLINGS);
    m_page.SetRibbonBar(m_ribbon.get());
    // The base class reaches the page through these pointers. They point at a member of this
    // window and own nothing.
    m_generalPage = &m_page;
    m_currentPage = &m_page;
    m_attachmentsPage = std::make_unique<CCommonAttachmentsDialogBar>();
    m_linkedItemsPage = std::make_unique<CCommonLinkedItemsDialogBar>();
    // Plain pointers to the two pages owned by the unique_ptr members, so that creation and
    // loading can run over both. They get the ids kFirstPageId + 1 and kFirstPageId + 2, in this
    // order.
    const std::pair<CBaseEditDialogBar*, UINT> pages[] = {{m_attachmentsPage.get(), 30888},
                                                          {m_linkedItemsPage.get(), 30972}};
    UINT id = kFirstPageId + 1;
    for (const auto& [page, templateId] : pages) {
        if (!page->Create(this, templateId, CBRS_TOP, id++) || !page->CreatePage())
            return -1;
        page->ShowWindow(SW_HIDE);
        page->SetRibbonBar(m_ribbon.get());
    }
    // The small rectangle is a placeholder; the layout at the end of OnCreate gives the notes
    // their real place.
    if (!m_notes.Create(RECT{0, 0, 10, 10}, this, kNotesContainerId))
        return -1;
    m_notes.SetRibbonBar(m_ribbon.get());
    CTaskObj* task = GetTask();
    // Loading comes after all windows exist, since it fills their controls. The second argument is
    // FALSE for this first load and TRUE for the reloads after a save.
    if (!task || !m_page.LoadFromItem(m_readOnly, FALSE, task, FALSE, COleDateTime()))
        return FailItemLoad(u"The task's general page could not load the task");
    for (const auto& [page, templateId] : pages)
        if (!page->LoadFromItem(m_readOnly, FALSE, task, FALSE, COleDateTime()))
            return FailItemLoad(u"A task editor's page could not load the task");
    if (m_notes.m_richEdit.GetSafeHwnd()) {
        // Formatted notes win; the plain text is used when there is no RTF.
        if (!task->GetNotesRtf().IsEmpty())
            m_notes.m_richEdit.SetRtf(task->GetNotesRtf().GetString(), FALSE);
        else if (!task->GetNotesText().IsEmpty())
            // A task stored with plain notes only (a Google task list stores them so) shows them.
            m_notes.m_richEdit.SetPlainText(task->GetNotesText());
        // Filling the control may set its modify flag. NotesModified reads that flag, so without
        // this reset a freshly opened task could count as edited.
        m_notes.m_richEdit.SendMessage(EM_SETMODIFY, 0, 0);
        m_notes.SetReadOnly(m_readOnly || m_page.IsContentLocked());
        m_notes.m_richEdit.SetWordWrap(uisettings::NotesWordWrap());
        // Wrapped lines need no horizontal scroll bar. SWP_FRAMECHANGED makes Windows recalculate
        // the frame, without which the style change would not show.
        if (uisettings::NotesWordWrap())
            m_notes.m_richEdit.ModifyStyle(WS_HSCROLL, 0, SWP_FRAMECHANGED);
    }
    m_page.ShowWindow(SW_SHOW);
    m_notes.ShowWindow(SW_SHOW);
    // The notes exist now: the page colours them with its fields.
    RecalcLayout();
    // Places the notes over the page's placeholder, after the layout has given the page its size.
    m_page.PlaceNotes();
    ApplyColors();
    UpdateSkipButton();
    UpdateTitle();
    return 0;
}

CString CTaskEditWnd::TitleAsTyped() const
{
    const CString stored = CBaseEditWnd::TitleAsTyped();
    // The const_cast is needed because Title() has no const form. The stored title is passed along
    // as the second source.
    return TitleOfField(const_cast<CTaskGeneralDialogBar&>(m_page).Title(), stored);
}

void CTaskEditWnd::RestoreWindowState()
{
    RestoreWindowStateShowingPage(m_page, m_page.GetTemplateSize());
}

void CTaskEditWnd::OnSetFocus(CWnd*)
{
    if (m_currentPage && m_currentPage->GetSafeHwnd())
        m_currentPage->SetFocus();
}

bool CTaskEditWnd::NotesModified()
{
    // False before the rich edit exists and on a read-only page, whatever the control's own flag
    // says.
    return m_notes.m_richEdit.GetSafeHwnd() && !m_page.IsReadOnly() && m_notes.m_richEdit.SendMessage(EM_GETMODIFY) != 0;
}

BOOL CTaskEditWnd::IsModified()
{
    if (m_page.IsModified() || NotesModified())
        return TRUE;
    // The two extra pages are null until OnCreate has made them, so they are tested before use
    // here and in ResetModified.
    return (m_attachmentsPage && m_attachmentsPage->IsModified()) ||
           (m_linkedItemsPage && m_linkedItemsPage->IsModified());
}

void CTaskEditWnd::ResetModified()
{
    m_page.ResetModified();
    if (m_attachmentsPage)
        m_attachmentsPage->ResetModified();
    if (m_linkedItemsPage)
        m_linkedItemsPage->ResetModified();
    if (m_notes.m_richEdit.GetSafeHwnd())
        m_notes.m_richEdit.SendMessage(EM_SETMODIFY, FALSE);
    // The title field carries a modify flag of its own besides the page's, so it is cleared
    // separately.
    if (m_page.Title().GetSafeHwnd())
        m_page.Title().SendMessage(EM_SETMODIFY, FALSE);
}

// Moves the page's values into the session's copy, splits a recurring task where needed, stores,
// and then brings the edited task and all pages up to date. Any result but Stored leaves the edits
// and their modified flags in place, so the user can try again.
EditorSaveOutcome CTaskEditWnd::SaveItem()
{
    CTaskObj* task = GetTask();
    CItemObjMan* manager = ItemManager();
    if (!task || !manager || task->HasStateFlags(itemstate::kDeleted))
        return EditorSaveOutcome::Failed;
    // Comes before IsModified so that a change the page takes over on losing focus still counts.
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    // An unchanged task that already has a uid needs no store and reports success, which lets
    // callers close the window. A new task, uid 0, is stored even when nothing was typed.
    if (task->GetUid() != 0 && !IsModified())
        return EditorSaveOutcome::Stored;
    CEditorWindowQuestions questions(m_hWnd);
    CTaskEditorSession session(*manager, GetEditorHost(), questions, *task);
    CTaskObj& work = session.Task();
    // Read once, because the answer is needed for the notes and again for the change flags below.
    const bool notesModified = NotesModified();
    if (notesModified) {
        std::string rtf;
        m_notes.GetRtf(rtf);
        work.SetNotesRtf(CStringA(rtf.c_str()));
    }
    if (!m_page.StoreToItem(work, CTaskGeneralDialogBar::kStoreSave))
        return EditorSaveOutcome::Failed;
    // This assignment replaces the words, so the attachment and link bits must be added after it.
    session.Words() = m_page.GetChangeFlags(work, notesModified);
    const bool attachmentsChanged = m_attachmentsPage->IsModified() != FALSE;
    const bool linksChanged = m_linkedItemsPage->IsModified() != FALSE;
    if (attachmentsChanged) {
        session.Words().partChanges |= changemask::kChangeAttachments;
        // Copied over when changed; otherwise the copy keeps the lists it took from the edited
        // task.
        work.GetAttachments() = m_attachmentsPage->GetList().GetAttachments();
    }
    if (linksChanged) {
        session.Words().partChanges |= changemask::kChangeLinkedItems;
        work.GetLinkedItems() = m_linkedItemsPage->GetList().GetLinks();
    }
    // Asked after StoreToItem, since the decision rests on the new values in the copy. A task
    // already marked as an exception has left its series and is not split again.
    if (work.IsRecurring() && !work.HasStateFlags(itemstate::kTaskRecurrenceException) &&
        m_page.NeedsOccurrenceSplit(work)) {
        if (!session.CompleteRecurringTask(m_page.GetCurrentOccurrence(), GetCurrentDate(), m_page.GetLoadState())) {
            ShowErrorCodeMessage(QRVN_E_UNEXPECTED_EXCEPTION, m_hWnd);
            return EditorSaveOutcome::Failed;
        }
    }
    QLOG_LINE(u"TaskEditWnd: saving the task", 0);
    const EditorSaveOutcome outcome = session.Save();
    if (outcome != EditorSaveOutcome::Stored)
        return outcome;
    // Set on the copy before CopyFrom, so the edited task receives the flag too.
    work.SetLoadFlags(work.GetLoadFlags() | itemload::kHeldInFull);
    task->CopyFrom(work);
    ResetModified();
    CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
    // Read after CopyFrom, so uid and folder are those of the record just stored. Just a Google
    // folder asks for a sync.
    notice.m_notifySync = task->GetUid() != 0 && manager->IsGoogleFolder(task->GetFolderUid());
    // The series is null unless this save split the task.
    session.Announce(notice, session.GetSeries());
    RememberRecentLocation(m_page.Location(), manager);
    // Reloading shows the task as stored, for instance after a split has turned it into a single
    // one. The flags are cleared again because the reload writes to the controls.
    m_page.LoadFromItem(m_readOnly, TRUE, task, FALSE, COleDateTime());
    m_page.ResetModified();
    UpdateSkipButton();
    UpdateTitle();
    m_attachmentsPage->LoadFromItem(m_readOnly, TRUE, task, FALSE, COleDateTime());
    m_linkedItemsPage->LoadFromItem(m_readOnly, TRUE, task, FALSE, COleDateTime());
    return EditorSaveOutcome::Stored;
}

// Starts from the edited task, so whatever the page does not write keeps its stored value; the
// notes are replaced when they were edited. Neither the edited task nor the modified flags are
// reset here.
bool CTaskEditWnd::FillCopy(CTaskObj& copy, CTaskGeneralDialogBar::StoreMode mode)
{
    if (CTaskObj* task = GetTask())
        copy.Copy(*task);
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    if (!m_page.StoreToItem(copy, mode))
        return false;
    if (NotesModified()) {
        std::string rtf;
        m_notes.GetRtf(rtf);
        copy.SetNotesRtf(CStringA(rtf.c_str()));
    }
    return true;
}

void CTaskEditWnd::SaveItemAs()
{
    CTaskObj copy;
    if (!FillCopy(copy, CTaskGeneralDialogBar::kStoreExport))
        return;
    CString path;
    // An empty path means the user cancelled the prompt.
    if (PromptSaveAsFileName(path, m_hWnd, 59277, 59236, MakeValidFileName(copy.GetStoredName())).IsEmpty())
        return;
    CItemObjMan* manager = ItemManager();
    // S_OK is zero, so a nonzero result enters the branch and is shown as an error.
    if (const HRESULT written = SaveTaskAsICalendar(path, copy, manager ? &manager->GetCategoryMan() : nullptr)) {
        ShowErrorCodeMessage(written, m_hWnd);
        return;
    }
    OpenFolderAndSelectFile(path);
}

void CTaskEditWnd::PrintItem()
{
    CTaskObj copy;
    if (!FillCopy(copy, CTaskGeneralDialogBar::kStorePrint)) {
        QLOG_LINE(u"TaskEditWnd: the page refused the print copy; nothing printed", 1);
        return;
    }
    HandToPrint(itemkind::kTask, copy);
}

// TRUE lets the caller go on deleting the whole task. FALSE means there is nothing left for it to
// do, either because the user cancelled or because the occurrence was skipped here. Both output
// flags stay FALSE in every case.
BOOL CTaskEditWnd::ConfirmDelete(BOOL, BOOL& occurrenceOnly, BOOL& andFollowing)
{
    occurrenceOnly = FALSE;
    andFollowing = FALSE;
    CTaskObj* task = GetTask();
    if (!task || !task->IsRecurring() || task->HasStateFlags(itemstate::kTaskRecurrenceException))
        return TRUE;
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    CConfirmActionRecurring question(itemkind::kTask, CConfirmActionRecurring::kDelete, TRUE, FALSE, FALSE,
                                     task->GetStoredName(), this);
    INT_PTR answer;
    {
        // The inner block ends the modal state as soon as the question closes, before the answer
        // is acted on.
        EnterModalState modal(m_hWnd);
        answer = question.DoModal();
    }
    if (answer != IDOK)
        return FALSE;
    if (question.GetChoice() != CConfirmActionRecurring::kChoiceOccurrence)
        return TRUE;
    // This occurrence only: the series moves on to its next one and nothing is deleted.
    m_page.SkipOccurrence();
    // If the store fails, the window stays open with the occurrence already skipped in the page.
    // FALSE is returned either way, because a TRUE would delete the series.
    if (SaveItem() == EditorSaveOutcome::Stored)
        CloseWithoutQuestion();
    return FALSE;
}

void CTaskEditWnd::OnItemDeletedOutside(int operation, CBaseObj* item)
{
    CTaskObj* task = GetTask();
    // The page gets the first chance at operation 5. If it accepts the change, the base class is
    // not told; other operations and deleted tasks go straight to the base class.
    if (operation == 5 && task && !task->HasStateFlags(itemstate::kDeleted) && m_page.OnEditNotify(operation, item))
        return;
    CBaseEditWnd::OnItemDeletedOutside(operation, item);
}

void CTaskEditWnd::OnTaskPage()
{
    ShowPage(&m_page, TRUE);
}

void CTaskEditWnd::OnUpdateTaskPage(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_currentPage == &m_page);
}

void CTaskEditWnd::OnMarkCompleteAndClose()
{
    m_page.MarkComplete();
    // The window closes after a successful store; otherwise it stays open with the task marked
    // complete in the page.
    if (SaveItem() == EditorSaveOutcome::Stored)
        SendMessage(WM_CLOSE);
}

void CTaskEditWnd::OnUpdateMarkComplete(CCmdUI* cmdUI)
{
    cmdUI->Enable(!m_readOnly && m_page.IsMarkCompleteAllowed());
}

void CTaskEditWnd::OnRecurrence()
{
    if (m_page.EditRecurrence())
        UpdateSkipButton();
}

void CTaskEditWnd::OnUpdateRecurrence(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_page.IsRecurring());
    cmdUI->Enable(!m_readOnly && m_page.IsRecurrenceAllowed());
}

void CTaskEditWnd::OnSkipOccurrence()
{
    // Changes the page alone; the skip reaches the store with the next save.
    m_page.SkipOccurrence();
}

void CTaskEditWnd::OnUpdateSkipOccurrence(CCmdUI* cmdUI)
{
    cmdUI->Enable(!m_readOnly && m_page.IsSkipAllowed());
}

void CTaskEditWnd::OnDeleteCompleted()
{
    CTaskObj* task = GetTask();
    if (!task)
        return;
    // The flag is toggled on the edited task itself, not in a page control. The next save picks it
    // up because the session starts from a copy of that task.
    if (task->HasStateFlags(itemstate::kTaskDeleteCompleted))
        task->ClearStateFlags(itemstate::kTaskDeleteCompleted);
    else
        task->SetStateFlags(itemstate::kTaskDeleteCompleted);
    // Without this SaveItem would find nothing modified and return before storing the flag.
    m_page.SetModified(TRUE);
}

void CTaskEditWnd::OnUpdateDeleteCompleted(CCmdUI* cmdUI)
{
    CTaskObj* task = GetTask();
    cmdUI->SetCheck(task && task->HasStateFlags(itemstate::kTaskDeleteCompleted));
    cmdUI->Enable(!m_readOnly && task && !task->HasStateFlags(itemstate::kDeleted | itemstate::kReadOnlyFolder));
}

void CTaskEditWnd::OnPrivate()
{
    m_page.SetPrivate(!m_page.IsPrivate());
    m_page.SetModified(TRUE);
}

void CTaskEditWnd::OnUpdatePrivate(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_page.IsPrivate());
    cmdUI->Enable(!m_readOnly && m_page.IsPrivateAllowed());
}
