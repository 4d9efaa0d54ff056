// The note operations of CDbManager: the save of a note (insert or update) and the insert the
// item-writer interface calls.

#include "dbman/CDbManager.h"

#include "items/CNoteObj.h"
#include "procs/DbNoteTaskWriters.h"

namespace {

// Stores a single note, by insert or update depending on whether it already has a uid. SaveNote
// opens its own transaction, while InsertNote works in the caller's. Both routes fill an
// ItemSaveSteps with the statement for the note itself and leave running the steps to InsertItemIn
// or UpdateItemIn.
constexpr DWORD kNoteWriterFieldMask = 0x50;
constexpr DWORD kNoteWriterChangeFlags = 0x20F39;

} // namespace

HRESULT CDbManager::InsertNote(CDbTransaction* tr, CNoteObj* note)
{
    // InsertNoteIn returns nothing, so a failure can reach the caller only as an exception; the 0
    // below just satisfies the interface.
    InsertNoteIn(*tr, *note, kNoteWriterFieldMask, kNoteWriterChangeFlags);
    return 0;
}

HRESULT CDbManager::SaveNote(CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { SaveNoteIn(tr, note, fieldMask, changeFlags); }, __FILE__, __LINE__,
        QRVN_E_UNEXPECTED_EXCEPTION);
}

void CDbManager::SaveNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    PrepareSaveWords(note, fieldMask, changeFlags);
    // Uid 0 marks a note that has no row yet.
    if (note.GetUid() != 0) {
        UpdateNoteIn(tr, note, fieldMask, changeFlags);
        return;
    }
    PrepareNewItemCopies(note, false, changeFlags);
    InsertNoteIn(tr, note, fieldMask, changeFlags);
}

void CDbManager::InsertNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = AttachmentAndLinkSteps(note);
    // The insert takes the whole note, so this step ignores the mask and flags that the update
    // passes on.
    steps.writeItem = [&](CDbTransaction& t, DWORD, DWORD) { DbExec_I_NOTE(&GetConnection(), &t, note); };
    InsertItemIn(tr, note, fieldMask, changeFlags, steps);
}

void CDbManager::UpdateNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = AttachmentAndLinkSteps(note);
    steps.writeItem = [&](CDbTransaction& t, DWORD mask, DWORD flags) {
        DbExec_U_NOTE(&GetConnection(), &t, note, mask, flags);
    };
    UpdateItemIn(tr, note, fieldMask, changeFlags, steps);
}
