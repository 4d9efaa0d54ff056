// CDbNoteFamily: the save of a note (insert or update), the insert the
// item-writer interface calls, and the delete.

#include "dbman/CDbNoteFamily.h"

#include "dbman/CDbManager.h"

#include "items/CNoteObj.h"
#include "procs/DbNoteTaskWriters.h"

namespace {

// InsertNote passes these two words because the item-writer interface hands over no field mask or
// change flags of its own.
constexpr DWORD kNoteWriterFieldMask = 0x50;
constexpr DWORD kNoteWriterChangeFlags = 0x20F39;

} // namespace

// Runs in the caller's transaction, without RunItemWrite, so a failure leaves as an exception and
// 0 is the only value returned. Both pointers are dereferenced at once and must not be null.
// PrepareSaveWords and PrepareNewItemCopies are not called on this path.
HRESULT CDbNoteFamily::InsertNote(CDbTransaction* tr, CNoteObj* note)
{
    InsertNoteIn(*tr, *note, kNoteWriterFieldMask, kNoteWriterChangeFlags);
    return 0;
}

HRESULT CDbNoteFamily::SaveNote(CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) { SaveNoteIn(tr, note, fieldMask, changeFlags); }, __FILE__, __LINE__);
}

void CDbNoteFamily::SaveNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    m_session.PrepareSaveWords(note, fieldMask, changeFlags);
    // The UID decides the path: a note with UID 57 is updated, one with UID 0 counts as new and
    // goes on to the insert.
    if (note.GetUid() != 0) {
        UpdateNoteIn(tr, note, fieldMask, changeFlags);
        return;
    }
    m_session.PrepareNewItemCopies(note, false, changeFlags);
    InsertNoteIn(tr, note, fieldMask, changeFlags);
}

void CDbNoteFamily::InsertNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = m_session.AttachmentAndLinkSteps(note);
    // The insert statement takes the whole note, so the step ignores its mask and flags. The
    // lambda holds the note by reference and must not outlive this call.
    steps.writeItem = [&](CDbTransaction& t, DWORD, DWORD) { DbExec_I_NOTE(&m_session.GetConnection(), &t, note); };
    m_session.InsertItemIn(tr, note, fieldMask, changeFlags, steps);
}

void CDbNoteFamily::UpdateNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = m_session.AttachmentAndLinkSteps(note);
    // Passes on the mask and flags the step is called with, not the outer fieldMask and
    // changeFlags.
    steps.writeItem = [&](CDbTransaction& t, DWORD mask, DWORD flags) {
        DbExec_U_NOTE(&m_session.GetConnection(), &t, note, mask, flags);
    };
    m_session.UpdateItemIn(tr, note, fieldMask, changeFlags, steps);
}

HRESULT CDbNoteFamily::DeleteNote(CNoteObj& note, BOOL forGood)
{
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) { DeleteNoteIn(tr, 0, note, forGood); }, __FILE__, __LINE__);
}

void CDbNoteFamily::DeleteNoteIn(CDbTransaction& tr, int deletedFolderUid, CNoteObj& note, BOOL forGood)
{
    m_session.DeleteItemIn(tr, deletedFolderUid, note, forGood, TRUE);
}
