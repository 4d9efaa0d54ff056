#include "ui/editors/CEditorSession.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "itemman/CItemObjMan.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/editors/IEditorHost.h"
#include "ui/editors/IEditorQuestions.h"

CEditorSession::CEditorSession(CItemObjMan& manager, IEditorHost* host, IEditorQuestions& questions,
                               std::unique_ptr<CBaseObj> work)
    : m_manager(manager), m_host(host), m_questions(questions), m_work(std::move(work))
{
}

CEditorSession::~CEditorSession() = default;

void CEditorSession::HoldNotifications()
{
    if (!m_hold)
        m_hold = std::make_unique<ReleaseRefreshLock>(&m_manager);
}

void CEditorSession::ReleaseNotifications()
{
    m_hold.reset();
}

bool CEditorSession::IsChangedOrGone(HRESULT code)
{
    return code == QRVN_E_ITEM_GONE || code == QRVN_E_ITEM_DELETED || code == QRVN_E_ITEM_CHANGED_ELSEWHERE;
}

CString CEditorSession::SaveAsNewQuestion(const CString& kindWord, HRESULT code)
{
    CString question;
    question.Format(u"The %s has been already %s outside of the window. Do you want to save your modifications as "
                    u"a new %s to keep the modified copy?",
                    kindWord.GetString(), code == QRVN_E_ITEM_CHANGED_ELSEWHERE ? u"modified" : u"deleted",
                    kindWord.GetString());
    return question;
}

EditorSaveOutcome CEditorSession::Save()
{
    HoldNotifications();
    for (;;) {
        HRESULT result;
        if (m_pendingOutsideChange != 0) {
            result = m_pendingOutsideChange;
            m_pendingOutsideChange = 0;
        } else {
            result = StoreWork();
        }
        // Only 0 is a store: the database's own status codes (0x14000000 + n, a lock conflict among
        // them) are positive, and a test of the sign alone would take them for success.
        if (result == S_OK)
            return EditorSaveOutcome::Stored;
        if (IsChangedOrGone(result)) {
            if (!m_questions.AskSaveAsNew(SaveAsNewQuestion(KindWord(), result)))
                return EditorSaveOutcome::DroppedByUser; // nothing stored: the user gave the changes up
            // The edits are kept as an item of their own; the stored one stays as it is.
            MakeWorkNew();
            continue;
        }
        // Every other refusal, "You don't have permission to add items." too, keeps the editor open
        // with its edits: nothing was stored.
        m_questions.ShowError(result);
        return EditorSaveOutcome::Failed;
    }
}

HRESULT CEditorSession::StoreWork()
{
    const DWORD fields = m_words.fieldChanges, parts = m_words.partChanges;
    switch (m_work->GetKind()) {
    case itemkind::kNote:
        return m_manager.SaveNote(static_cast<CNoteObj&>(*m_work), fields, parts);
    case itemkind::kEvent:
        return m_manager.SaveEvent(static_cast<CEventObj&>(*m_work), COleDateTime(), FALSE, fields, parts);
    case itemkind::kTask:
        return m_manager.SaveTask(static_cast<CTaskObj&>(*m_work), fields, parts);
    case itemkind::kContact:
        return m_manager.SaveContact(static_cast<CContactObj&>(*m_work), fields, parts);
    default:
        QLOG_LINE(u"EditorSession: no store for the item's kind", 1);
        return QRVN_E_INTERNAL;
    }
}

void CEditorSession::MakeWorkNew()
{
    m_work->SetUid(0);
    m_work->SetGuid(CString());
    // The item manager writes every field and part of a new item.
    m_words = ItemChangeWords{};
}

CString CEditorSession::KindWord() const
{
    switch (m_work->GetKind()) {
    case itemkind::kEvent: return u"event";
    case itemkind::kTask: return u"task";
    case itemkind::kContact: return u"contact";
    default: return u"note";
    }
}

void CEditorSession::Announce(CUpdateObjectsParams& notice, const CBaseObj* alsoChanged, bool onlyWhenWorthIt)
{
    if (!m_host)
        return;
    m_host->ClearUndoRedoRefs(m_work->GetGuid());
    notice.m_items.Add(m_work->Clone());
    if (alsoChanged)
        notice.m_items.Add(alsoChanged->Clone());
    if (!onlyWhenWorthIt || notice.IsWorthBroadcasting())
        m_host->UpdateObjects(notice);
}
