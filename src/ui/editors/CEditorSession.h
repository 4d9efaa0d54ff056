// CEditorSession: the save of one item editor, without its window. It holds the working copy the pages
// write into and the two change words of the save; Save stores the copy with the item manager's
// notifications held (the views wait until the save and its announcement are through) and, when the
// stored item was changed or deleted elsewhere, asks through IEditorQuestions whether to save the
// edits as a new item, which it then stores with every field. A stored copy is announced to the
// windows through the editor host and the undo and redo lists forget the item. A refused store keeps
// the copy's edits and tells the user; the editor stays open. The note editor saves with this class
// as it is; the event editor's series policy is CEventEditorSession's.
#pragma once

#include "items/ItemFlags.h"
#include "platform/base/CStringT.h"
#include "ui/editors/EditorSaveQuestion.h"
#include "ui/editors/LibraryExport.h"

#include <memory>

class CBaseObj;
class CItemObjMan;
class ReleaseRefreshLock;
class CUpdateObjectsParams;
class IEditorHost;
class IEditorQuestions;

class QRVN_UIEDITORS_EXPORT CEditorSession {
public:
    // work: the copy the save writes (the session owns it). The host may be null (nothing announced).
    CEditorSession(CItemObjMan& manager, IEditorHost* host, IEditorQuestions& questions, std::unique_ptr<CBaseObj> work);
    virtual ~CEditorSession();
    CEditorSession(const CEditorSession&) = delete;
    CEditorSession& operator=(const CEditorSession&) = delete;

    CBaseObj& Work() { return *m_work; }
    ItemChangeWords& Words() { return m_words; }
    CItemObjMan& Manager() { return m_manager; }

    // The item manager's notifications wait from here until the session ends or Release is called.
    void HoldNotifications();
    void ReleaseNotifications();
    bool HoldsNotifications() const { return m_hold != nullptr; }

    // The next store does not try: it meets the stored item changed (or deleted) elsewhere at once, as
    // an editor that was told so before the save (QRVN_E_ITEM_CHANGED_ELSEWHERE or QRVN_E_ITEM_GONE).
    void MarkChangedElsewhere(HRESULT code) { m_pendingOutsideChange = code; }

    // Stores the working copy (holding the notifications), with the save-as-new question for an item
    // changed or deleted elsewhere. Stored: the copy holds what was stored; DroppedByUser: the user
    // gave the edits up at the question; Failed: refused, the user was told.
    EditorSaveOutcome Save();

    // The stored copy announced to every window (notice: the operation and its flags; a copy of the
    // working copy goes first, then one of alsoChanged), and the undo and redo lists forget the item.
    // onlyWhenWorthIt: no broadcast of a notice that changes nothing shown. Nothing without a host.
    void Announce(CUpdateObjectsParams& notice, const CBaseObj* alsoChanged = nullptr, bool onlyWhenWorthIt = false);

    // "The <kind> has been already modified|deleted outside of the window. Do you want to save your
    // modifications as a new <kind> to keep the modified copy?"
    static CString SaveAsNewQuestion(const CString& kindWord, HRESULT code);
    // Whether a store's code says the stored item was changed or deleted elsewhere.
    static bool IsChangedOrGone(HRESULT code);

protected:
    // One store of the working copy with the words (by the item's kind).
    virtual HRESULT StoreWork();
    // The working copy becomes a new item after the user chose to save it as new.
    virtual void MakeWorkNew();
    // The stored copy's word in the question ("note", "event", ...).
    virtual CString KindWord() const;
    IEditorHost* Host() const { return m_host; }
    IEditorQuestions& Questions() { return m_questions; }

private:
    CItemObjMan& m_manager;
    IEditorHost* m_host;
    IEditorQuestions& m_questions;
    std::unique_ptr<CBaseObj> m_work;
    ItemChangeWords m_words;
    HRESULT m_pendingOutsideChange = 0;
    std::unique_ptr<ReleaseRefreshLock> m_hold;
};
