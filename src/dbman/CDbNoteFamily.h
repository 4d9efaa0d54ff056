// CDbNoteFamily: the note operations of a session: the save of a note, the insert the item writer calls, and
// the delete.
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "platform/base/PlatformTypes.h"

class CDbManager;
class CDbTransaction;
class CNoteObj;

class CDbNoteFamily {
public:
    explicit CDbNoteFamily(CDbManager& session) : m_session(session) {}

    HRESULT InsertNote(CDbTransaction* tr, CNoteObj* note);
    HRESULT SaveNote(CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    void SaveNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    void InsertNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    void UpdateNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    HRESULT DeleteNote(CNoteObj& note, BOOL forGood);
    void DeleteNoteIn(CDbTransaction& tr, int deletedFolderUid, CNoteObj& note, BOOL forGood);

private:
    CDbManager& m_session;
};
