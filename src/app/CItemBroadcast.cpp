/*
 * Routes one change notice to the registered receivers, each stage gated by its own flag in the
 * notice. Editors are kept as plain pointers that are never deleted here, so each must be removed
 * before it is destroyed. Open editors are handled before the linked-items stage, so one that
 * closes and unregisters in the first is not reached by the second.
 */
#include "app/CItemBroadcast.h"

#include "items/CBaseObj.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/extensions/IMainFrame.h"

#include <algorithm>

void CItemBroadcast::AddEditor(IItemEditorReceiver* editor)
{
    // Refusing duplicates means an editor gets each linked-items update once.
    if (editor != nullptr && !IsRegistered(editor))
        m_editors.push_back(editor);
}

void CItemBroadcast::RemoveEditor(IItemEditorReceiver* editor)
{
    std::erase(m_editors, editor);
}

bool CItemBroadcast::IsRegistered(const IItemEditorReceiver* editor) const
{
    return std::find(m_editors.begin(), m_editors.end(), editor) != m_editors.end();
}

void CItemBroadcast::Broadcast(CUpdateObjectsParams& notice)
{
    if (!notice.IsWorthBroadcasting())
        return;
    if (notice.m_notifyMainWindow != 0)
        if (IMainFrame* mainWindow = GetMainFrame())
            mainWindow->OnItemsChanged(notice);
    if (notice.m_notifySearch != 0 && m_search != nullptr)
        m_search->OnItemsChanged(notice);
    if (notice.m_notifyReminders != 0 && m_reminders != nullptr)
        m_reminders->OnItemsChanged(notice);
    if (notice.m_notifyOpenEditors != 0)
        NotifyOpenEditors(notice);
    if (notice.m_notifyEditors != 0) {
        // With editors A, B and C, if A's update unregisters B, B is skipped and C is still
        // reached; an editor added meanwhile waits for the next notice.
        const std::vector<IItemEditorReceiver*> editors = m_editors;
        for (IItemEditorReceiver* editor : editors)
            if (IsRegistered(editor))
                editor->UpdateLinkedItems(notice);
    }
    // Calling an empty std::function would throw, hence the test.
    if (notice.m_notifySync != 0 && m_syncWake)
        m_syncWake();
}

// A change of an event other than its reminder state may have moved or removed the occurrence an
// editor shows, so those editors close; the editor of the changed item itself learns what happened.
void CItemBroadcast::NotifyOpenEditors(CUpdateObjectsParams& notice)
{
    for (int i = 0; i < notice.m_items.GetSize(); ++i) {
        CBaseObj* item = notice.m_items[i];
        if (item == nullptr)
            continue;
        // Runs before the lookup below, so an editor that unregisters here is no longer found. A
        // changed single occurrence (kEventInstance) closes nothing.
        if (item->GetKind() == itemkind::kEvent && notice.m_operation != updateop::kReminderState)
            CloseOccurrenceEditors(item->GetUid());
        // Anything but an occurrence is looked up with FALSE and date 0.0.
        BOOL occurrence = FALSE;
        COleDateTime date(0.0);
        if (item->GetKind() == itemkind::kEventInstance) {
            occurrence = TRUE;
            if (CEventObj* event = item->AsEvent())
                date = event->GetInstanceDate();
        }
        if (IItemEditorReceiver* editor = FindEditor(item->GetUid(), occurrence, date))
            editor->OnItemUpdated(notice.m_operation, *item);
    }
}

void CItemBroadcast::CloseOccurrenceEditors(int eventUid)
{
    // CloseEditor may shrink m_editors, which would invalidate a direct walk.
    const std::vector<IItemEditorReceiver*> editors = m_editors;
    for (IItemEditorReceiver* editor : editors)
        if (IsRegistered(editor) && editor->EditsOccurrenceOf(eventUid))
            editor->CloseEditor();
}

IItemEditorReceiver* CItemBroadcast::FindEditor(int uid, BOOL occurrence, const COleDateTime& date) const
{
    // Uid 0 matches no editor, whatever EditsItem would answer.
    if (uid == 0)
        return nullptr;
    for (IItemEditorReceiver* editor : m_editors)
        if (editor->EditsItem(uid, occurrence, date))
            return editor;
    return nullptr;
}
