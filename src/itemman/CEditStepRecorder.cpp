/*
 * Collects one command's undo entries in m_step and hands the finished step to the item manager.
 * An entry begins as a clone with the code kDisabled and joins the step only through Succeeded, so
 * an item whose change failed leaves nothing behind.
 */
#include "itemman/CEditStepRecorder.h"

#include "itemman/CItemObjMan.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"

CEditStepRecorder::CEditStepRecorder(CItemObjMan& manager, int actionType)
    : m_manager(manager), m_step(std::make_unique<CEditActionSlot>(actionType))
{
}

CEditStepRecorder::~CEditStepRecorder() = default;

CEditObjInfo CEditStepRecorder::Before(const CBaseObj& item, DWORD fieldMask, DWORD changeFlags)
{
    CEditObjInfo entry(item.Clone());
    entry.Store(editcode::kDisabled, item, fieldMask, changeFlags);
    return entry;
}

CEditObjInfo CEditStepRecorder::BeforeOccurrence(const CEventObj& event, const COleDateTime& instanceDate,
                                                 DWORD fieldMask, DWORD changeFlags)
{
    CEditObjInfo entry(event.Clone());
    entry.StoreEvent(editcode::kDisabled, event, TRUE, instanceDate, fieldMask, changeFlags);
    return entry;
}

void CEditStepRecorder::KeepOccurrence(CEditObjInfo& entry, const CEventObj& event, const COleDateTime& instanceDate)
{
    // Passing the entry's own code and change words back in leaves them as the first occurrence
    // set them.
    entry.StoreEvent(entry.m_code, event, TRUE, instanceDate, entry.m_fieldMask, entry.m_changeFlags);
}

void CEditStepRecorder::Succeeded(CEditObjInfo&& entry, int code, const CBaseObj& item)
{
    if (!entry.m_item || code == editcode::kDisabled)
        return;
    entry.m_code = code;
    // Read the old time before the next line overwrites it: for an item changed at 10:05 and last
    // stored at 10:00, m_stampBefore gets 10:00 and the kept copy 10:05.
    entry.m_stampBefore = entry.m_item->GetModified();
    entry.m_item->SetModified(item.GetModified());
    // The item manager finds an item moved into the deleted items where it now lies.
    if (code == editcode::kDeleted) {
        entry.m_item->SetStateFlags(itemstate::kDeleted);
        entry.m_item->SetFolderUid(item.GetFolderUid());
    }
    m_step->AddObjInfo(std::move(entry));
}

void CEditStepRecorder::Finish()
{
    // Taken first, because PushEditAction's argument moves m_step away and leaves it null.
    const int type = m_step->m_type;
    if (m_noUndo)
        m_manager.ClearUndoRedoLists();
    else
        m_manager.PushEditAction(std::move(m_step));
    // A recorder records once: what follows Finish starts an empty step that nobody pushes.
    m_step = std::make_unique<CEditActionSlot>(type);
    m_noUndo = false;
}

void CEditStepRecorder::Discard()
{
    // The new step is built, reading the old one's type, before the assignment destroys the old
    // one with its entries.
    m_step = std::make_unique<CEditActionSlot>(m_step->m_type);
    m_noUndo = false;
}
