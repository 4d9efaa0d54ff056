// CEditStepRecorder: how every command that changes stored items from a table or a view records its
// undo step. The command takes the entry of each item before changing it (Before: a clone of the item
// keeping the parts the action will change), changes the item through the item manager, and hands the
// entry back only when the change succeeded (Succeeded: its code, and the item's new modification time,
// which the item manager compares when the step runs). Finish ends the step: a step with entries empties
// the redo list and goes onto the undo list, an empty one is dropped; a command that deleted anything for
// good calls ForbidUndo, and then both lists are emptied, so that no older step is undone across it.
// A recorder destroyed without Finish records nothing. User-interface thread only.
#pragma once

#include "itemman/CEditActionSlot.h"
#include "itemman/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

#include <memory>

class CBaseObj;
class CEventObj;
class CItemObjMan;

class QRVN_ITEMMAN_EXPORT CEditStepRecorder {
public:
    CEditStepRecorder(CItemObjMan& manager, int actionType);
    ~CEditStepRecorder();
    CEditStepRecorder(const CEditStepRecorder&) = delete;
    CEditStepRecorder& operator=(const CEditStepRecorder&) = delete;

    // The entry of the item as a whole (an event as its series), taken before the change.
    static CEditObjInfo Before(const CBaseObj& item, DWORD fieldMask, DWORD changeFlags);
    // The entry of one occurrence of the event, taken before the change; further occurrences of the same
    // event go into the same entry with KeepOccurrence.
    static CEditObjInfo BeforeOccurrence(const CEventObj& event, const COleDateTime& instanceDate, DWORD fieldMask,
                                         DWORD changeFlags);
    static void KeepOccurrence(CEditObjInfo& entry, const CEventObj& event, const COleDateTime& instanceDate);

    // The change of the entry's item succeeded: the entry takes the code and the item's modification time
    // and joins the step (one entry per item: a second one of the same item only updates the first). The
    // kept copy of an item moved into the deleted items is marked deleted and takes its new folder.
    void Succeeded(CEditObjInfo&& entry, int code, const CBaseObj& item);
    // Something of this command cannot be undone: Finish empties both lists instead of recording.
    void ForbidUndo() { m_noUndo = true; }
    bool IsUndoForbidden() const { return m_noUndo; }
    void Finish();
    // Forgets what was recorded (the changes were not stored after all): the recorder starts afresh.
    void Discard();

    const CEditActionSlot& Step() const { return *m_step; }

private:
    CItemObjMan& m_manager;
    std::unique_ptr<CEditActionSlot> m_step;
    bool m_noUndo = false;
};
