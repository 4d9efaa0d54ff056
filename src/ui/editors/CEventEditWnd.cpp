/*
 * Runs the event editor's window: it builds the ribbon, the general page, the two list pages and
 * the notes control, fills them from m_item and carries their edits into a save, an export or a
 * print. Those three write the edits into a copy, and a save brings the result back to m_item in
 * AfterSave. SaveItem drives a CEventEditorSession in a fixed order: page contents, change words,
 * target, stored item, confirmations, then held notifications and the store. The page's edit mode,
 * with m_isOccurrence and m_occurrenceDate, tells an occurrence from its series, so code that
 * switches between them also refreshes the ribbon buttons and the title.
 */
#include "ui/editors/CEventEditWnd.h"

#include "core/log/CLogMan.h"
#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventInstance.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CParticipantContainer.h"
#include "procs/CDbUserObj.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "exchange/ExportData.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageCore.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/CCommonLinkedItemsDialogBar.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CEditorWindowQuestions.h"
#include "ui/editors/CEventEditorSession.h"
#include "ui/editors/EventEditorIcons.h"
#include "ui/editors/EventSeriesSplit.h"
#include "ui/editors/EditorTexts.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/editors/EditorCommandIcons.h"
#include "ui/editors/EditorCommands.h"

#include <string>
#include <vector>

namespace {

// Covers both occurrence modes alike; code that must tell them apart, such as OnUpdateUndoChanges
// and SaveItemAs, compares the mode itself.
bool IsEditorOccurrenceMode(int mode)
{
    return mode == eventeditmode::kNewOccurrence || mode == eventeditmode::kStoredOccurrence;
}

// Gives null before the container's window exists, and when its child is not a CRichEdit20Ctrl in
// the permanent handle map, so callers test the result before they use it. FromHandlePermanent
// makes no temporary wrapper object, which the cast would turn down anyway.
CRichEdit20Ctrl* EventNotesControl(CRichEditContainer& notes)
{
    if (!notes.GetSafeHwnd())
        return nullptr;
    HWND control = ::GetDlgItem(notes.m_hWnd, CRichEditContainer::kControlId);
    return control ? dynamic_cast<CRichEdit20Ctrl*>(CWnd::FromHandlePermanent(control)) : nullptr;
}

// The event editor's answers: the frame's, and the recurring question's dialog.
class EventEditorQuestions : public CEditorWindowQuestions {
public:
    explicit EventEditorQuestions(CEventEditWnd& editor) : CEditorWindowQuestions(editor.m_hWnd), m_editor(editor) {}
    OccurrenceSaveChoice AskOccurrenceSave(bool occurrenceOffered) override
    {
        // The dialog names the occurrence through the page's exception, which the window can reach
        // and this object cannot.
        return m_editor.AskOccurrenceSave(occurrenceOffered);
    }

private:
    CEventEditWnd& m_editor;
};

} // namespace

BEGIN_MESSAGE_MAP(CEventEditWnd, CBaseEditWnd)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_COMMAND(cmd::kEventPage, OnEventPage)
    ON_UPDATE_COMMAND_UI(cmd::kEventPage, OnUpdateEventPage)
    ON_COMMAND(cmd::kEventRecurrence, OnRecurrence)
    ON_UPDATE_COMMAND_UI(cmd::kEventRecurrence, OnUpdateRecurrence)
    ON_COMMAND(cmd::kEditSeries, OnEditSeries)
    ON_UPDATE_COMMAND_UI(cmd::kEditSeries, OnUpdateEditSeries)
    ON_COMMAND(cmd::kUndoChanges, OnUndoChanges)
    ON_UPDATE_COMMAND_UI(cmd::kUndoChanges, OnUpdateUndoChanges)
    ON_COMMAND(cmd::kPrivate, OnPrivate)
    ON_UPDATE_COMMAND_UI(cmd::kPrivate, OnUpdatePrivate)
END_MESSAGE_MAP()

CEventEditWnd::CEventEditWnd() = default;
CEventEditWnd::~CEventEditWnd() = default;

CEventObj* CEventEditWnd::GetEvent() const
{
    return m_item ? m_item->AsEvent() : nullptr;
}

void CEventEditWnd::OnSetFocus(CWnd*)
{
    if (m_currentPage && m_currentPage->GetSafeHwnd())
        m_currentPage->SetInitialFocus();
}

int CEventEditWnd::OnCreate(CREATESTRUCTW* create)
{
    // Returning -1 from here makes the creation of the whole window fail, so a page that cannot be
    // created or loaded leaves no half-built editor open.
    if (CBaseEditWnd::OnCreate(create) == -1)
        return -1;
    IEditorHost* host = GetEditorHost();
    m_page.SetItemManager(host ? host->GetItemManager() : nullptr);
    if (!m_page.Create(this, CEventGeneralDialogBar::kTemplateId, CBRS_TOP, kFirstPageId) || !m_page.CreatePage())
        return -1;
    // The notes editor lies over the page's placeholder: the page must not paint over its sibling.
    m_page.ModifyStyle(0, WS_CLIPSIBLINGS);
    m_page.SetRibbonBar(m_ribbon.get());
    m_generalPage = &m_page;
    m_currentPage = &m_page;
    m_attachmentsPage = std::make_unique<CCommonAttachmentsDialogBar>();
    m_linkedItemsPage = std::make_unique<CCommonLinkedItemsDialogBar>();
    const std::pair<CBaseEditDialogBar*, UINT> pages[] = {{m_attachmentsPage.get(), 30888},
                                                          {m_linkedItemsPage.get(), 30972}};
    // The general page has kFirstPageId itself, so the attachments page gets the id after it and
    // the linked items page the next one.
    UINT id = kFirstPageId + 1;
    for (const auto& [page, templateId] : pages) {
        if (!page->Create(this, templateId, CBRS_TOP, id++) || !page->CreatePage())
            return -1;
        page->ShowWindow(SW_HIDE);
        page->SetRibbonBar(m_ribbon.get());
    }
    if (!m_notes.Create(RECT{0, 0, 10, 10}, this, kNotesContainerId))
        return -1;
    m_notes.SetRibbonBar(m_ribbon.get());
    CEventObj* event = GetEvent();
    // The general page loads before the notes are filled, because the notes below ask it for the
    // exception, the content lock and whether the event can be edited.
    if (!m_page.LoadFromItem(m_readOnly, FALSE, m_item.get(), m_isOccurrence, m_occurrenceDate))
        return FailItemLoad(u"The event's general page could not load the event");
    for (const auto& [page, templateId] : pages)
        if (!page->LoadFromItem(m_readOnly, FALSE, m_item.get(), m_isOccurrence, m_occurrenceDate))
            return FailItemLoad(u"An event editor's page could not load the event");
    if (CRichEdit20Ctrl* notes = EventNotesControl(m_notes); notes && event) {
        // The rich text is asked for with the page's exception, which may be null. The plain text
        // fallback is left out when there is an exception, because GetNotesText asks the event as
        // a whole and not the occurrence.
        const CStringA rtf = event->GetOccurrenceNotesRtf(m_page.GetException());
        if (!rtf.IsEmpty())
            notes->SetRtf(rtf.GetString(), FALSE);
        else if (!m_page.GetException() && !event->GetNotesText().IsEmpty())
            // An event stored with plain notes only (by a sync or another program) shows them.
            notes->SetPlainText(event->GetNotesText());
        // Clears the control's modify flag after the filling, so that IsModified, which reads it
        // with EM_GETMODIFY, reports only later edits.
        notes->SendMessage(EM_SETMODIFY, 0, 0);
        const bool locked = m_readOnly || m_page.IsContentLocked() || !m_page.IsEditable();
        m_notes.SetReadOnly(locked);
        // The notes wrap at the editor's width: no horizontal scroll bar.
        notes->ModifyStyle(WS_HSCROLL, 0, SWP_FRAMECHANGED);
    }
    m_page.ShowWindow(SW_SHOW);
    m_notes.ShowWindow(SW_SHOW);
    // The layout comes first: PlaceNotes puts the notes over a placeholder on the page, so the
    // page must already have its final place.
    RecalcLayout();
    m_page.PlaceNotes();
    ApplyColors();
    UpdateRecurrenceButtons();
    UpdateTitle();
    return 0;
}

void CEventEditWnd::RestoreWindowState()
{
    RestoreWindowStateShowingPage(m_page, m_page.GetTemplateSize());
}

BOOL CEventEditWnd::CreateRibbon()
{
    RibbonImageSizes sizes;
    if (!CreateRibbonBar(sizes))
        return FALSE;
    RegisterEventEditorIcons();
    m_eventCategory = m_ribbon->AddCategory(u"Event\nh", 444, 446);
    CMFCRibbonCategory* format = m_ribbon->AddCategory(u"Format Text\no", 456, 458);
    CMFCRibbonPanel* actions = m_eventCategory->AddPanel(u"Actions");
    actions->Add(new CMFCRibbonButton(cmd::kSaveAndClose, EditorRibbonLabel(cmd::kSaveAndClose), 0, 0));
    actions->Add(new CMFCRibbonButton(cmd::kDeleteEditedItem, EditorRibbonLabel(cmd::kDeleteEditedItem), 1, 1));
    CMFCRibbonPanel* show = m_eventCategory->AddPanel(u"Show");
    show->Add(new CMFCRibbonButton(cmd::kEventPage, EditorRibbonLabel(cmd::kEventPage), 5, 5));
    show->Add(new CMFCRibbonButton(cmd::kAttachments, EditorRibbonLabel(cmd::kAttachments), 2, 2));
    show->Add(new CMFCRibbonButton(cmd::kLinkedItems, EditorRibbonLabel(cmd::kLinkedItems), 9, 9));
    CMFCRibbonPanel* recurrence = m_eventCategory->AddPanel(u"Recurrence");
    recurrence->Add(new CVLMFCRibbonButton(cmd::kEventRecurrence, EditorRibbonLabel(cmd::kEventRecurrence), 6, 6, TRUE));
    auto* series = new CVLMFCRibbonButton(cmd::kEditSeries, EditorRibbonLabel(cmd::kEditSeries), 7, 7, TRUE);
    // Edit Series and Undo Changes start hidden. UpdateRecurrenceButtons shows them in the
    // occurrence modes and hides the Recurrence button there.
    series->SetVisible(FALSE);
    recurrence->Add(series);
    auto* undo = new CVLMFCRibbonButton(cmd::kUndoChanges, EditorRibbonLabel(cmd::kUndoChanges), 8, 8, TRUE);
    undo->SetVisible(FALSE);
    recurrence->Add(undo);
    CMFCRibbonPanel* options = m_eventCategory->AddPanel(u"Options");
    options->Add(new CVLMFCRibbonButton(cmd::kLock, EditorRibbonLabel(cmd::kLock), 3, 3, TRUE));
    auto* privateButton = new CVLMFCRibbonButton(cmd::kPrivate, EditorRibbonLabel(cmd::kPrivate), 4, 4, TRUE);
    privateButton->SetVisible(FALSE);
    options->Add(privateButton);
    AddQuickAccessToolbar(sizes);
    UpdateRibbonImages(sizes);
    AddFormatPanels(sizes, format);
    return TRUE;
}

void CEventEditWnd::UpdateRecurrenceButtons()
{
    if (!m_ribbon)
        return;
    const bool occurrence = IsEditorOccurrenceMode(m_page.GetEditMode());
    bool changed = false;
    // Each button is touched only when its visibility differs from what the mode wants, and one
    // layout at the end serves them all. Going from an occurrence to its series shows the first
    // button and hides the other two: three changes, one RecalcLayout. A call that changes nothing
    // lays out nothing.
    for (const auto& [id, visible] : {std::pair{cmd::kEventRecurrence, !occurrence}, std::pair{cmd::kEditSeries, occurrence},
                                      std::pair{cmd::kUndoChanges, occurrence}}) {
        CMFCRibbonBaseElement* button = m_ribbon->FindByID(id);
        if (button && (button->IsVisible() != FALSE) != visible) {
            button->SetVisible(visible);
            changed = true;
        }
    }
    if (changed && m_ribbon->GetSafeHwnd())
        m_ribbon->RecalcLayout();
}

CString CEventEditWnd::KindText() const
{
    switch (m_page.GetEditMode()) {
    case eventeditmode::kNewOccurrence:
    case eventeditmode::kStoredOccurrence:
        return u"Event Occurrence";
    case eventeditmode::kSeries:
        return u"Event Series";
    default:
        return u"Event";
    }
}

void CEventEditWnd::UpdateTitle()
{
    CEventObj* event = GetEvent();
    if (!event)
        return;
    const CString kind = KindText();
    // The tab's width follows its label: a new kind ("Event" becoming "Event Series") lays the ribbon out
    // again, so that the longer label is not cut short.
    if (m_eventCategory && m_eventCategory->GetName() != kind) {
        // The letter after the line feed is the tab's key tip. The comparison above relies on
        // GetName giving the label without it; otherwise the ribbon would be laid out again on
        // every call.
        m_eventCategory->SetName(kind + u"\nh");
        if (m_ribbon && m_ribbon->GetSafeHwnd()) {
            m_ribbon->RecalcLayout();
            m_ribbon->Invalidate();
        }
    }
    // The subject as the page shows it, typed but not yet written back; the item's without the page.
    CString subject;
    if (m_page.GetSafeHwnd() && m_page.Subject().GetSafeHwnd())
        m_page.Subject().GetText(subject, FALSE);
    else
        subject = event->GetOccurrenceName(m_page.GetSafeHwnd() ? m_page.GetException() : nullptr);
    // The title is a single line, so a carriage return in the subject becomes two spaces: "A\rB"
    // is shown as "A  B".
    subject.Replace(u"\r", u"  ");
    SetWindowText(EditorTitle(subject, kind, IsDeletedItem(), m_readOnly));
}

BOOL CEventEditWnd::EditsItem(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate) const
{
    // One uid can be open in several windows: the series in one and single occurrences in others.
    // The item therefore matches only together with the occurrence flag, and the date counts just
    // for occurrences. Both flags are BOOL values, brought to true or false first so that two
    // different nonzero values still compare equal.
    if (!m_item || m_item->GetUid() != uid || (m_isOccurrence != FALSE) != (isOccurrence != FALSE))
        return FALSE;
    return !isOccurrence || m_occurrenceDate == occurrenceDate;
}

// The general page, the notes control and the two list pages each keep a mark of their own, and
// one of them is enough. ResetModified has to clear the same four; a part added here but not there
// would leave the editor modified after a save.
BOOL CEventEditWnd::IsModified()
{
    if (m_page.GetSafeHwnd() && m_page.IsModified())
        return TRUE;
    if (CRichEdit20Ctrl* notes = EventNotesControl(m_notes); notes && notes->SendMessage(EM_GETMODIFY))
        return TRUE;
    return (m_attachmentsPage && m_attachmentsPage->IsModified()) ||
           (m_linkedItemsPage && m_linkedItemsPage->IsModified());
}

void CEventEditWnd::ResetModified()
{
    if (m_page.GetSafeHwnd())
        m_page.ResetModified();
    if (CRichEdit20Ctrl* notes = EventNotesControl(m_notes))
        notes->SendMessage(EM_SETMODIFY, 0, 0);
    if (m_attachmentsPage)
        m_attachmentsPage->ResetModified();
    if (m_linkedItemsPage)
        m_linkedItemsPage->ResetModified();
}

void CEventEditWnd::SetModified()
{
    // Marking the general page is enough, since IsModified accepts the mark of a single part.
    m_page.SetModified();
}

void CEventEditWnd::UpdateLockCommand(CCmdUI* cmdUI)
{
    // The lock flag is read from the item, which an occurrence shares with its series; the command
    // is therefore disabled while an occurrence is edited. Without an item the state counts as 0
    // and the button shows unchecked.
    const DWORD state = m_item ? m_item->GetStateFlags() : 0;
    cmdUI->SetCheck((state & itemstate::kLocked) != 0);
    cmdUI->Enable(!m_readOnly && !(state & (itemstate::kDeleted | itemstate::kReadOnlyFolder)) &&
                  !IsEditorOccurrenceMode(m_page.GetEditMode()));
}

OccurrenceSaveChoice CEventEditWnd::AskOccurrenceSave(bool occurrenceEnabled)
{
    const CEventObj* edited = GetEvent();
    CConfirmActionRecurring question(CConfirmActionRecurring::kEventKind, CConfirmActionRecurring::kModify,
                                     occurrenceEnabled, TRUE, FALSE,
                                     edited ? edited->GetOccurrenceName(m_page.GetException()) : CString(), this);
    INT_PTR answer;
    {
        // The inner block ends the modal level as soon as the dialog closes, before its answer is
        // looked at.
        EnterModalState modal(m_hWnd);
        answer = question.DoModal();
    }
    // Closing the dialog in another way than OK cancels the save. After OK, a choice that is
    // neither the occurrence nor the following ones counts as the series.
    if (answer != IDOK)
        return OccurrenceSaveChoice::Cancel;
    switch (question.GetChoice()) {
    case CConfirmActionRecurring::kChoiceOccurrence:
        return OccurrenceSaveChoice::Occurrence;
    case CConfirmActionRecurring::kChoiceFollowing:
        return OccurrenceSaveChoice::Following;
    default:
        return OccurrenceSaveChoice::Series;
    }
}

// Carries the two list pages into the session's copy. A split fills the new series from the pages'
// lists, an occurrence save writes to the lists of its exception, and other saves write to the
// event's own. It reads the session's target and change words, so SaveItem calls it after
// ChooseTarget and FinishWords. A page without a window leaves its list alone.
void CEventEditWnd::ApplyPageLists(CEventEditorSession& session)
{
    CEventObj& work = session.Event();
    const ItemChangeWords& words = session.Words();
    const CAttachmentContainer* attachments =
        m_attachmentsPage && m_attachmentsPage->GetSafeHwnd() ? &m_attachmentsPage->GetList().GetAttachments() : nullptr;
    const CLinkedItemContainer* links =
        m_linkedItemsPage && m_linkedItemsPage->GetSafeHwnd() ? &m_linkedItemsPage->GetList().GetLinks() : nullptr;
    if (session.GetSpare()) {
        // The new series of a split takes the lists as copies; the old series keeps its own.
        if (attachments && attachments->GetSize() > 0) {
            // A new series has no stored list to fall back on, so a list that is not empty goes
            // over even when the user did not touch it. For the same reason the change is noted in
            // SplitWords without asking the page's own change words.
            CAttachmentContainer& copies = work.GetAttachments();
            copies.Copy(*attachments);
            copies.MarkForCopy();
            // What was added on the occurrence belongs to the whole new series.
            for (int i = 0; i < copies.GetSize(); ++i)
                copies[i].m_occurrenceFlags &= ~1;
            session.SplitWords().partChanges |= changemask::kChangeAttachments;
        }
        if (links && links->GetSize() > 0) {
            work.GetLinkedItems().Copy(*links);
            work.GetLinkedItems().MarkForCopy(FALSE);
            session.SplitWords().partChanges |= changemask::kChangeLinkedItems;
        }
        return;
    }
    CEventInstance* exception = session.SavesOccurrence() ? work.FindException(GetInstanceDate()) : nullptr;
    if (attachments && (words.partChanges & changemask::kChangeAttachments)) {
        CAttachmentContainer& target = exception ? exception->GetAttachments() : work.GetAttachments();
        target.Copy(*attachments);
        // A uid of 0 means the item has not been stored yet, so the entries it takes over are
        // marked for copying. An item with a uid keeps them as they are.
        if (work.GetUid() == 0)
            target.MarkForCopy();
    }
    if (links && (words.partChanges & changemask::kChangeLinkedItems)) {
        CLinkedItemContainer& target = exception ? exception->GetLinkedItems() : work.GetLinkedItems();
        target.Copy(*links);
        if (work.GetUid() == 0)
            target.MarkForCopy(FALSE);
    }
}

EditorSaveOutcome CEventEditWnd::SaveItem()
{
    CEventObj* edited = GetEvent();
    if (!edited || IsDeletedItem())
        return EditorSaveOutcome::Failed;
    // The page gives up the focus before IsModified and StoreToEvent look at it, so that an edit a
    // field finishes on losing the focus is still counted.
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    // An unedited stored item needs no store and is reported as Stored. A new item, with uid 0,
    // goes on even when untouched, and so does an occurrence whose changes were discarded: there
    // the discarding itself is what has to be saved.
    if (edited->GetUid() != 0 && !IsModified() && !m_page.GetState().ChangesDiscarded())
        return EditorSaveOutcome::Stored;
    IEditorHost* host = GetEditorHost();
    CItemObjMan* manager = host ? host->GetItemManager() : nullptr;
    if (!manager)
        return EditorSaveOutcome::Failed;

    EventEditorQuestions questions(*this);
    CEventEditorSession session(*manager, host, questions, *edited, m_page.GetState().GetInstanceDate());
    CEventObj& work = session.Event();
    if (!m_page.StoreToEvent(work, CEventGeneralDialogBar::StorePurpose::Save))
        return EditorSaveOutcome::Failed;
    bool notesModified = false;
    if (CRichEdit20Ctrl* notes = EventNotesControl(m_notes); notes && notes->SendMessage(EM_GETMODIFY)) {
        std::string rtf;
        m_notes.GetRtf(rtf);
        work.SetNotesRtf(CStringA(rtf.c_str()));
        notesModified = true;
    }
    ItemChangeWords& words = session.Words();
    // The words are worked out from the filled copy, so the page's fields and the notes must be in
    // it by now. The list pages are not part of GetChangeWords and add their bits below: when an
    // attachment is the only change, that bit alone keeps the save from ending as unchanged.
    words = m_page.GetChangeWords(work, notesModified);
    if (m_attachmentsPage && m_attachmentsPage->IsModified())
        words.partChanges |= changemask::kChangeAttachments;
    if (m_linkedItemsPage && m_linkedItemsPage->IsModified())
        words.partChanges |= changemask::kChangeLinkedItems;
    const bool discarded = m_page.GetState().ChangesDiscarded();
    // A part can be marked as modified although no change word is set. Nothing is stored then, and
    // the marks are cleared so that IsModified agrees with the reported result.
    if (!discarded && words.fieldChanges == 0 && words.partChanges == 0) {
        ResetModified();
        return EditorSaveOutcome::Stored;
    }

    const int editMode = m_page.GetEditMode();
    // The target must be settled first: SavesOccurrence is asked right after it and again in
    // ApplyPageLists and AfterSave. A step that returns false from here on ends the save as Failed
    // before session.Save is reached, and the edits stay in the pages.
    if (!session.ChooseTarget(editMode, discarded))
        return EditorSaveOutcome::Failed;
    if (session.SavesOccurrence() && !session.PrepareOccurrence())
        return EditorSaveOutcome::Failed;
    if (!session.ReadStored(IsChangedElsewhere() != FALSE))
        return EditorSaveOutcome::Failed;
    bool clearsChangedElsewhere = false;
    const bool prepared = session.PrepareSeries(editMode, discarded, clearsChangedElsewhere);
    // Taken over before the result is tested, so it also holds when the preparation fails. If the
    // mark stayed set, the check further down would make the store treat the item as changed
    // elsewhere.
    if (clearsChangedElsewhere)
        SetChangedElsewhere(FALSE);
    if (!prepared)
        return EditorSaveOutcome::Failed;
    // These two confirmations come before HoldNotifications, so the views are not kept waiting for
    // the user's answers.
    if (!m_page.ConfirmConflicts(m_hWnd, work))
        return EditorSaveOutcome::Failed;
    if (!ConfirmPrivate(work, *manager))
        return EditorSaveOutcome::Failed;

    // The views wait until the save and its announcement are through.
    CWaitCursor wait;
    session.HoldNotifications();
    if (!session.FinishWords(discarded))
        return EditorSaveOutcome::Failed;
    ApplyPageLists(session);
    // The window's mark moves to the session and is cleared here, so that it is used for one save.
    // The session's store then does not try but goes straight to the save-as-new question, worded
    // for a deleted or a changed item by the code given.
    if (IsChangedElsewhere()) {
        SetChangedElsewhere(FALSE);
        session.MarkChangedElsewhere(session.StoredDeleted() ? QRVN_E_ITEM_GONE : QRVN_E_ITEM_CHANGED_ELSEWHERE);
    }
    const EditorSaveOutcome outcome = session.Save();
    // The session is still alive here, so the announcement in AfterSave falls within its hold on
    // the notifications. That hold ends at the latest when the session leaves scope, which covers
    // the early returns as well.
    if (outcome == EditorSaveOutcome::Stored)
        AfterSave(session);
    return outcome;
}

bool CEventEditWnd::ConfirmPrivate(const CEventObj& work, CItemObjMan& manager)
{
    const CString user = manager.GetDbManager().GetUserName();
    // Asks only when the save would lock out the person doing it: the item is marked private, the
    // current user is known and is not among the item's users. With an unknown user there is
    // nothing to compare, and the save goes on.
    if (work.GetAccess() != 2 || user.IsEmpty() || work.HasUser(user))
        return true;
    // The users who keep the private item, by their display names (the login without a user record).
    CString names;
    const CParticipantContainer& users = work.GetUsers();
    for (int i = 0; i < users.GetSize(); ++i) {
        const CDbUserObj* record = manager.GetDbManager().FindUser(users[i]);
        if (!names.IsEmpty())
            names += u", ";
        // With three users of whom the second has no record, the list reads: first display name,
        // second login, third display name. A record with an empty display name falls back to the
        // login too.
        names += record && !record->m_displayName.IsEmpty() ? record->m_displayName : users[i];
    }
    CString text;
    text.Format(u"Are you sure you want to mark the item as private for %s?\n\nYou won't be able to access the private item.",
                names.GetString());
    return ShowMessageBox(m_hWnd, text, u"Quorvane", MB_YESNOCANCEL | MB_ICONWARNING) == IDYES;
}

void CEventEditWnd::AfterSave(CEventEditorSession& session)
{
    CEventObj& saved = session.Event();
    const bool occurrenceSaved = session.SavesOccurrence();
    CEventObj* oldSeries = session.GetSpare();
    CEventObj* edited = GetEvent();
    // Read before the copy below overwrites the edited event, because a new item has uid 0 only
    // until then. In a split the uid of the old series is the one wanted: if series 12 is split,
    // the editor goes on with the new series, while the other occurrence windows still belong to
    // 12.
    const int storedUid = oldSeries ? oldSeries->GetUid() : edited->GetUid();
    edited->Copy(saved);
    // A split's new series was inserted with its stored occurrences; from now on they are saved as
    // any series' are.
    edited->ClearLoadFlags(kSplitSeriesWritesExceptions);
    // After a save of the series or of the following occurrences the window edits a whole event,
    // so the occurrence fields are emptied before the pages reload with them. A save of one
    // occurrence keeps the window on that occurrence.
    if (!occurrenceSaved) {
        m_isOccurrence = FALSE;
        m_occurrenceDate = COleDateTime();
    }
    // If this stayed set, the next SaveItem would pass its test for an unmodified item and save
    // again with nothing edited.
    m_page.GetState().ClearChangesDiscarded();
    m_page.LoadFromItem(m_readOnly, TRUE, edited, m_isOccurrence, m_occurrenceDate);
    for (CBaseEditDialogBar* page : {static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                     static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())})
        if (page)
            page->LoadFromItem(m_readOnly, TRUE, edited, m_isOccurrence, m_occurrenceDate);
    // Comes after the reloads, so that a mark left by filling the pages is cleared as well.
    ResetModified();
    UpdateRecurrenceButtons();
    UpdateTitle();
    CUpdateObjectsParams notice(updateop::kSaved, 1, 0);
    // A split changes two items, so the old series is announced along with the new one; without a
    // split oldSeries is null and one item is announced.
    session.Announce(notice, oldSeries, true);
    // Windows on single occurrences are outdated only when their series was stored. A new item,
    // with uid 0 before the save, cannot have such windows, and a save of one occurrence leaves
    // the others open.
    if (storedUid != 0 && !occurrenceSaved && (edited->IsRecurring() || oldSeries))
        CloseOccurrenceEditors(storedUid);
}

void CEventEditWnd::CloseOccurrenceEditors(int uid)
{
    // The windows are collected before one of them is closed, because closing an editor can change
    // the list of open editors while it is being walked.
    std::vector<CEventEditWnd*> siblings;
    for (CBaseEditWnd* open : GetOpenEditors()) {
        auto* editor = dynamic_cast<CEventEditWnd*>(open);
        if (editor && editor != this && editor->m_item && editor->m_item->GetUid() == uid && editor->IsOccurrence())
            siblings.push_back(editor);
    }
    for (CEventEditWnd* editor : siblings) {
        // One holding changes stays: its save offers a new event, so nothing typed there is lost.
        if (editor->IsModified()) {
            editor->SetChangedElsewhere(TRUE);
            continue;
        }
        editor->ResetModified();
        editor->CloseWithoutQuestion();
    }
}

// Handles more than deletions: a reminder change that the page takes care of ends here, and what
// is left goes to the base class.
void CEventEditWnd::OnItemDeletedOutside(int operation, CBaseObj* item)
{
    if (item && (item->GetStateFlags() & itemstate::kDeleted)) {
        // The marks are cleared first, so that IsModified is false when WM_CLOSE arrives. The
        // message is sent and not posted, so the window may be gone when the call returns; nothing
        // after it may touch a member.
        ResetModified();
        SendMessage(WM_CLOSE);
        return;
    }
    if (operation == updateop::kReminderState && m_page.OnEditNotify(operation, item))
        return;
    CBaseEditWnd::OnItemDeletedOutside(operation, item);
}

void CEventEditWnd::OnEventPage()
{
    ShowPage(&m_page, TRUE);
}

void CEventEditWnd::OnUpdateEventPage(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_currentPage == &m_page);
}

void CEventEditWnd::OnRecurrence()
{
    // A changed pattern can turn an event into a series or back. The buttons and the title depend
    // on the edit mode, so both are refreshed, but only if EditRecurrence reports a change.
    if (m_page.EditRecurrence()) {
        UpdateRecurrenceButtons();
        UpdateTitle();
    }
}

void CEventEditWnd::OnUpdateRecurrence(CCmdUI* cmdUI)
{
    CEventObj* event = GetEvent();
    cmdUI->SetCheck(event && event->IsRecurring());
    cmdUI->Enable(!m_readOnly && !m_page.IsReadOnly() && !m_page.IsContentLocked() && m_page.IsEditable() &&
                  !IsEditorOccurrenceMode(m_page.GetEditMode()));
}

void CEventEditWnd::OnEditSeries()
{
    if (!m_item)
        return;
    // A series is edited in one window only: if another one has it open, that one comes to the
    // front and this one closes without a question. Otherwise this window itself becomes the
    // series editor below.
    if (CBaseEditWnd* series = FindOpenItemWindow(m_item->GetUid(), FALSE, m_occurrenceDate); series && series != this) {
        series->BringToFront();
        ResetModified();
        CloseWithoutQuestion();
        return;
    }
    // The general page switches its mode first, since the button and title updates below read it.
    // The list pages get FALSE and an empty date directly, because the members are changed only
    // after them.
    m_page.SwitchToSeries();
    for (CBaseEditDialogBar* page : {static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                     static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())})
        if (page)
            page->LoadFromItem(m_readOnly, FALSE, m_item.get(), FALSE, COleDateTime());
    m_isOccurrence = FALSE;
    m_occurrenceDate = COleDateTime();
    UpdateRecurrenceButtons();
    UpdateTitle();
    if (m_currentPage)
        m_currentPage->SetInitialFocus();
    // Comes last, so that neither the switch nor the reloads leave the freshly shown series marked
    // as modified.
    ResetModified();
}

void CEventEditWnd::OnUpdateEditSeries(CCmdUI* cmdUI)
{
    cmdUI->Enable(!m_readOnly && IsEditorOccurrenceMode(m_page.GetEditMode()));
}

void CEventEditWnd::OnUndoChanges()
{
    if (!m_page.DiscardOccurrenceChanges())
        return;
    // The window stays on the same occurrence, so the list pages reload with TRUE and its date.
    // Nothing is written here: the next SaveItem stores the discarding, which ChangesDiscarded
    // carries past its tests for an unchanged item.
    for (CBaseEditDialogBar* page : {static_cast<CBaseEditDialogBar*>(m_attachmentsPage.get()),
                                     static_cast<CBaseEditDialogBar*>(m_linkedItemsPage.get())})
        if (page)
            page->LoadFromItem(m_readOnly, FALSE, m_item.get(), TRUE, m_occurrenceDate);
    UpdateRecurrenceButtons();
    UpdateTitle();
    if (m_currentPage)
        m_currentPage->SetInitialFocus();
}

void CEventEditWnd::OnUpdateUndoChanges(CCmdUI* cmdUI)
{
    // Only a stored occurrence has changes of its own that could be undone; in the kNewOccurrence
    // mode the button is visible but disabled.
    cmdUI->Enable(!m_readOnly && m_page.GetEditMode() == eventeditmode::kStoredOccurrence && m_page.IsEditable());
}

void CEventEditWnd::OnPrivate()
{
    m_page.SetPrivate(!m_page.IsPrivate());
    m_page.SetModified();
}

void CEventEditWnd::OnUpdatePrivate(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_page.IsPrivate());
    cmdUI->Enable(!m_readOnly && m_page.IsEditable() && m_page.GetEditMode() != eventeditmode::kStoredOccurrence);
}

BOOL CEventEditWnd::ConfirmDelete(BOOL permanentConfirmed, BOOL& occurrenceOnly, BOOL& andFollowing)
{
    // Both answers start as FALSE, and TRUE returned with both still FALSE means the whole item or
    // the whole series. Of the dialog's choices, the following occurrences set andFollowing alone
    // and the single occurrence sets occurrenceOnly alone.
    occurrenceOnly = FALSE;
    andFollowing = FALSE;
    CEventObj* event = GetEvent();
    if (!event)
        return FALSE;
    const CString name = event->GetOccurrenceName(m_page.GetSafeHwnd() ? m_page.GetException() : nullptr);
    // This question is asked even when permanentConfirmed is set: that settles whether to delete,
    // not how much of the series.
    if (event->IsRecurring() && m_isOccurrence) {
        CConfirmActionRecurring question(event->GetKind(), CConfirmActionRecurring::kDelete, TRUE, TRUE, FALSE, name,
                                         this);
        INT_PTR answer;
        {
            EnterModalState modal(m_hWnd);
            answer = question.DoModal();
        }
        if (answer != IDOK)
            return FALSE;
        occurrenceOnly = question.GetChoice() == CConfirmActionRecurring::kChoiceOccurrence;
        andFollowing = question.GetChoice() == CConfirmActionRecurring::kChoiceFollowing;
        return TRUE;
    }
    // A deletion already confirmed elsewhere is not asked about a second time.
    if (permanentConfirmed)
        return TRUE;
    CString text;
    text.Format(u"Are you sure you want to delete the '%s' item?", DeleteQuestionName(name).GetString());
    EnterModalState modal(m_hWnd);
    return ShowMessageBox(m_hWnd, text, nullptr, MB_YESNOCANCEL | MB_ICONWARNING) == IDYES;
}

// Serves the export and the print copy. When the notes are untouched, the copy keeps those it took
// from the item and the result is false. The control's modify flag stays set, so a later save
// still sees the edit.
bool CEventEditWnd::TakeModifiedNotes(CEventObj& copy)
{
    CRichEdit20Ctrl* notes = EventNotesControl(m_notes);
    if (!notes || !notes->SendMessage(EM_GETMODIFY))
        return false;
    std::string rtf;
    m_notes.GetRtf(rtf);
    copy.SetNotesRtf(CStringA(rtf.c_str()));
    return true;
}

bool CEventEditWnd::FillExportOccurrence(CEventObj& copy, const COleDateTime& instanceDate, bool notesModified,
                                         CEventInstance*& exception)
{
    exception = copy.GetException(instanceDate, TRUE);
    if (!exception) {
        QLOG_LINE(u"EventEditWnd: no exception for the exported occurrence", 1);
        return false;
    }
    // The times are written whether or not they were edited, and times the exception refuses end
    // the export.
    if (!exception->SetTimes(copy.GetTimes())) {
        QLOG_LINE(u"EventEditWnd: the exported occurrence's times were refused", 1);
        return false;
    }
    // Only fields that the change words name become the occurrence's own. If the location is the
    // one thing edited, the exception gets its times, that location and the modification time, and
    // its other fields stay as they were.
    const EventChangeWords words = m_page.GetChangeWords(copy, notesModified);
    if (words.fieldChanges & changemask::kFieldName)
        exception->SetName(TRUE, copy.GetStoredName());
    if (words.fieldChanges & changemask::kFieldLocation)
        exception->SetLocation(TRUE, copy.GetLocation());
    if (notesModified)
        exception->SetNotesRtf(TRUE, copy.GetNotesRtf());
    if (words.fieldChanges & changemask::kFieldPriority)
        exception->SetPriority(TRUE, copy.GetPriority());
    if (words.fieldChanges & changemask::kFieldShowTimeAs)
        exception->SetShowTimeAs(TRUE, copy.GetShowTimeAs());
    exception->SetModified(DateTimeToFileTime(COleDateTime::GetCurrentTime()));
    return true;
}

void CEventEditWnd::SaveItemAs()
{
    CEventObj* edited = GetEvent();
    if (!edited)
        return;
    CEventObj copy(*edited);
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    const COleDateTime instanceDate = m_page.GetState().GetInstanceDate();
    // A stored occurrence is exported as that occurrence without asking. In the kNewOccurrence
    // mode the user chooses: Yes exports the occurrence, No the series, and Cancel, or closing the
    // box, ends the export. In the other modes the event is exported as a whole.
    bool occurrence = m_page.GetEditMode() == eventeditmode::kStoredOccurrence;
    if (m_page.GetEditMode() == eventeditmode::kNewOccurrence) {
        int answer;
        {
            EnterModalState modal(m_hWnd);
            answer = ShowMessageBox(m_hWnd,
                                    u"Do you want to save only this occurrence or the series?\nClick Yes to save only "
                                    u"this occurrence. Click No to save the series.",
                                    u"Quorvane", MB_YESNOCANCEL | MB_ICONQUESTION);
        }
        if (answer == IDCANCEL)
            return;
        occurrence = answer == IDYES;
        if (!occurrence)
            copy.RemoveException(instanceDate);
    }
    if (!m_page.StoreToEvent(copy, CEventGeneralDialogBar::StorePurpose::Export))
        return;
    const bool notesModified = TakeModifiedNotes(copy);
    if (copy.GetUid() == 0) {
        // An event that was never stored has no times of its own to export. The clock is read
        // once, so that both stamps are equal.
        const FILETIME now = DateTimeToFileTime(COleDateTime::GetCurrentTime());
        copy.SetCreated(now);
        copy.SetModified(now);
    }
    // Stays null unless an occurrence is exported; the file name and the written file both depend
    // on it.
    CEventInstance* exception = nullptr;
    if (occurrence && !FillExportOccurrence(copy, instanceDate, notesModified, exception))
        return;
    const CString name = occurrence ? copy.GetOccurrenceName(exception) : copy.GetStoredName();
    CString path;
    // An empty path means that the user left the file dialog, so the export ends without a
    // message.
    if (PromptSaveAsFileName(path, m_hWnd, 59277, 59236, MakeValidFileName(name)).IsEmpty())
        return;
    // Read only once a path is chosen, so a cancelled dialog costs no load. An occurrence export
    // must skip this step: the stored state would overwrite the exception just filled with the
    // edits.
    if (!occurrence && copy.IsRecurring() && copy.GetExceptionCount() > 0 && !TakeStoredExceptions(copy))
        return;
    IEditorHost* host = GetEditorHost();
    const CCategoryMan* categories = host && host->GetItemManager() ? &host->GetItemManager()->GetCategoryMan() : nullptr;
    // A result other than 0 counts as a failure here, not just the negative codes.
    if (const HRESULT written = SaveEventAsICalendar(path, copy, exception, categories)) {
        ShowErrorCodeMessage(written, m_hWnd);
        return;
    }
    OpenFolderAndSelectFile(path);
}

void CEventEditWnd::PrintItem()
{
    CEventObj* edited = GetEvent();
    if (!edited)
        return;
    if (m_currentPage)
        m_currentPage->ReleaseFocus();
    CEventObj copy(*edited);
    // An occurrence prints as the one event it is: neither the series' pattern nor its other
    // occurrences belong on its page.
    const int mode = m_page.GetEditMode();
    // The pattern is removed before the page is stored, so that its fields go into a copy that is
    // already a single event.
    if (mode == eventeditmode::kNewOccurrence || mode == eventeditmode::kStoredOccurrence)
        copy.ClearRecurrence();
    if (!m_page.StoreToEvent(copy, CEventGeneralDialogBar::StorePurpose::Print)) {
        QLOG_LINE(u"EventEditWnd: the page refused the print copy; nothing printed", 2);
        return;
    }
    TakeModifiedNotes(copy);
    HandToPrint(itemkind::kEvent, copy);
}

bool CEventEditWnd::TakeStoredExceptions(CEventObj& copy)
{
    IEditorHost* host = GetEditorHost();
    CItemObjMan* manager = host ? host->GetItemManager() : nullptr;
    // Without a manager there is nothing to read from, and an event with uid 0 has nothing stored.
    // Neither is an error: the copy then keeps the exceptions it has.
    if (!manager || copy.GetUid() == 0)
        return true;
    CNewObjContainer holder(itemkind::kEvent);
    CEventObj& stored = *holder.GetEvent();
    // The empty event gets the uid and the user it is to be loaded for before the load. The load
    // parameters point to the event inside holder, so holder has to outlive them.
    stored.SetUid(copy.GetUid());
    stored.SetCurrentUser(copy.GetCurrentUser());
    CLoadItemParams load(0.0, &stored, 0);
    if (const HRESULT loaded = manager->GetItemForEdit(holder, load)) {
        ShowErrorCodeMessage(loaded, m_hWnd);
        return false;
    }
    // The file carries the occurrences as they are stored, not as this editor last saw them.
    for (int i = 0; i < copy.GetExceptionCount(); ++i) {
        // Exceptions are matched by instance date, not by position. If the copy has days 1 and 8
        // and the stored event has day 8, day 8 takes the stored contents and day 1 keeps its own.
        // The loop adds and removes none, so the index stays valid.
        CEventInstance* exception = copy.GetExceptionAt(i);
        if (const CEventInstance* current = stored.FindException(exception->GetInstanceDate()))
            exception->Copy(*current);
    }
    return true;
}
