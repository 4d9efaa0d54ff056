// The face of the session's item operations: CDbManager keeps the names the rest of the program calls
// and delegates each to its family (events, tasks, contacts, notes, folders, categories, enumerations).

#include "dbman/CDbManager.h"

#include "core/log/ResultCodesProgram.h"
#include "dbman/CDbCategoryFamily.h"
#include "dbman/CDbContactFamily.h"
#include "dbman/CDbEnumFamily.h"
#include "dbman/CDbEventFamily.h"
#include "dbman/CDbFolderFamily.h"
#include "dbman/CDbNoteFamily.h"
#include "dbman/CDbTaskFamily.h"
#include "procs/DbTaskPad.h"
// ---- events ----
HRESULT CDbManager::SaveEvent(CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag, DWORD fieldMask,
                              DWORD changeFlags, CEventObj* second, DWORD secondFieldMask, DWORD secondChangeFlags)
{
    // The family object is a temporary built on this manager and destroyed at the end of the
    // statement, so nothing stored in it lasts from one call to the next; state that must last
    // belongs in the manager. The other delegating calls below work the same way. The second event
    // is passed on as a pointer, untested here, with a field mask and change flags of its own.
    return CDbEventFamily(*this).SaveEvent(event, occurrence, occurrenceFlag, fieldMask, changeFlags, second,
                                           secondFieldMask, secondChangeFlags);
}
// Works inside a transaction that the caller has already started, and neither starts nor commits
// one here. It returns nothing, so a failure is not reported through a result code: an exception
// that leaves it must keep the caller from committing. The other void methods below that take the
// transaction by reference have the same contract.
void CDbManager::SaveEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag,
                             DWORD fieldMask, DWORD changeFlags)
{
    CDbEventFamily(*this).SaveEventIn(tr, event, occurrence, occurrenceFlag, fieldMask, changeFlags);
}
void CDbManager::InsertEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags)
{
    CDbEventFamily(*this).InsertEventIn(tr, event, fieldMask, changeFlags);
}
void CDbManager::InsertExceptionsIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags)
{
    CDbEventFamily(*this).InsertExceptionsIn(tr, event, fieldMask, changeFlags);
}
void CDbManager::UpdateEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags)
{
    CDbEventFamily(*this).UpdateEventIn(tr, event, fieldMask, changeFlags);
}
// Unlike SaveEventIn, this takes no occurrenceFlag: calling it is already the choice of a single
// occurrence, so the date passed must be that of the occurrence meant.
void CDbManager::SaveOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, DWORD fieldMask,
                                  DWORD changeFlags)
{
    CDbEventFamily(*this).SaveOccurrenceIn(tr, event, occurrence, fieldMask, changeFlags);
}
void CDbManager::RestoreOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence,
                                     DWORD fieldMask, DWORD changeFlags)
{
    CDbEventFamily(*this).RestoreOccurrenceIn(tr, event, occurrence, fieldMask, changeFlags);
}
// The three pointers are handed on as they come, null included, so whatever they may or may not be
// is decided by the family. There is no field mask or change flag, so a caller who must narrow the
// update uses UpdateEventIn instead.
HRESULT CDbManager::UpdateEvent(CDbTransaction* tr, CEventObj* event, const COleDateTime* occurrence)
{
    return CDbEventFamily(*this).UpdateEvent(tr, event, occurrence);
}
// The parameter is the base item, not CEventObj, so the type does not limit the call to events
// even though the event family does the work. Code added behind it must not assume an event
// without checking the kind.
HRESULT CDbManager::SaveReminderState(CBaseObj& item)
{
    return CDbEventFamily(*this).SaveReminderState(item);
}
void CDbManager::SaveReminderStateIn(CDbTransaction& tr, CBaseObj& item)
{
    CDbEventFamily(*this).SaveReminderStateIn(tr, item);
}
// There is no passThrough argument here. A caller who has to set it needs DeleteEventIn and a
// transaction of its own.
HRESULT CDbManager::DeleteEvent(CEventObj& event, const COleDateTime& occurrence, BOOL oneOccurrence, BOOL fromThisOn,
                                BOOL forGood)
{
    return CDbEventFamily(*this).DeleteEvent(event, occurrence, oneOccurrence, fromThisOn, forGood);
}
// The four BOOL arguments stand side by side and the compiler cannot tell when two are swapped.
// For example, TRUE, FALSE, FALSE, TRUE sets oneOccurrence and passThrough and leaves fromThisOn
// and forGood off.
void CDbManager::DeleteEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, BOOL oneOccurrence,
                               BOOL fromThisOn, BOOL forGood, BOOL passThrough)
{
    CDbEventFamily(*this).DeleteEventIn(tr, event, occurrence, oneOccurrence, fromThisOn, forGood, passThrough);
}
// This and DeleteEventFromDateIn fix the extent of the deletion by the method chosen, so they take
// only the date. Neither offers the forGood and passThrough choices that DeleteTaskOccurrenceIn
// has.
void CDbManager::DeleteEventOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence)
{
    CDbEventFamily(*this).DeleteEventOccurrenceIn(tr, event, occurrence);
}
void CDbManager::DeleteEventFromDateIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence)
{
    CDbEventFamily(*this).DeleteEventFromDateIn(tr, event, occurrence);
}

// ---- tasks ----
HRESULT CDbManager::InsertTask(CDbTransaction* tr, CTaskObj* task)
{
    // Both pointers go to the family untested, null included. Unlike InsertTaskIn, this form
    // returns a result and takes no mask or flags. InsertContact and InsertNote follow the same
    // pattern.
    return CDbTaskFamily(*this).InsertTask(tr, task);
}
// The masks and flags are taken by value, so anything the save adds to them on the way, such as
// default change words, does not come back to the caller's variables.
HRESULT CDbManager::SaveTask(CTaskObj& task, DWORD fieldMask, DWORD changeFlags, CTaskObj* secondTask,
                             DWORD secondFieldMask, DWORD secondChangeFlags)
{
    return CDbTaskFamily(*this).SaveTask(task, fieldMask, changeFlags, secondTask, secondFieldMask, secondChangeFlags);
}
void CDbManager::SaveTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    CDbTaskFamily(*this).SaveTaskIn(tr, task, fieldMask, changeFlags);
}
void CDbManager::InsertTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    CDbTaskFamily(*this).InsertTaskIn(tr, task, fieldMask, changeFlags);
}
void CDbManager::UpdateTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    CDbTaskFamily(*this).UpdateTaskIn(tr, task, fieldMask, changeFlags);
}
// The flags do not line up with those of DeleteEvent: the fourth argument is forGood here but
// fromThisOn there. A call copied from one to the other with TRUE, TRUE still compiles but asks
// for something different.
HRESULT CDbManager::DeleteTask(CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence, BOOL forGood)
{
    return CDbTaskFamily(*this).DeleteTask(task, occurrence, oneOccurrence, forGood);
}
void CDbManager::DeleteTaskIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence,
                              BOOL forGood, BOOL passThrough)
{
    CDbTaskFamily(*this).DeleteTaskIn(tr, task, occurrence, oneOccurrence, forGood, passThrough);
}
void CDbManager::DeleteTaskOccurrenceIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence,
                                        BOOL forGood, BOOL passThrough)
{
    CDbTaskFamily(*this).DeleteTaskOccurrenceIn(tr, task, occurrence, forGood, passThrough);
}

// ---- contacts ----
HRESULT CDbManager::InsertContact(CDbTransaction* tr, CContactObj* contact)
{
    return CDbContactFamily(*this).InsertContact(tr, contact);
}
HRESULT CDbManager::SaveContact(CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    return CDbContactFamily(*this).SaveContact(contact, fieldMask, changeFlags);
}
void CDbManager::SaveContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    CDbContactFamily(*this).SaveContactIn(tr, contact, fieldMask, changeFlags);
}
void CDbManager::InsertContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    CDbContactFamily(*this).InsertContactIn(tr, contact, fieldMask, changeFlags);
}
void CDbManager::UpdateContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    CDbContactFamily(*this).UpdateContactIn(tr, contact, fieldMask, changeFlags);
}
HRESULT CDbManager::DeleteContact(CContactObj& contact, BOOL forGood)
{
    return CDbContactFamily(*this).DeleteContact(contact, forGood);
}
// The caller has to supply deletedFolderUid here, while DeleteContact takes no such argument.
// Someone deleting several contacts in one transaction can therefore pass the same value to each
// call.
void CDbManager::DeleteContactIn(CDbTransaction& tr, int deletedFolderUid, CContactObj& contact, BOOL forGood)
{
    CDbContactFamily(*this).DeleteContactIn(tr, deletedFolderUid, contact, forGood);
}

// ---- notes ----
HRESULT CDbManager::InsertNote(CDbTransaction* tr, CNoteObj* note)
{
    return CDbNoteFamily(*this).InsertNote(tr, note);
}
HRESULT CDbManager::SaveNote(CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    return CDbNoteFamily(*this).SaveNote(note, fieldMask, changeFlags);
}
void CDbManager::SaveNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    CDbNoteFamily(*this).SaveNoteIn(tr, note, fieldMask, changeFlags);
}
void CDbManager::InsertNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    CDbNoteFamily(*this).InsertNoteIn(tr, note, fieldMask, changeFlags);
}
void CDbManager::UpdateNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    CDbNoteFamily(*this).UpdateNoteIn(tr, note, fieldMask, changeFlags);
}
HRESULT CDbManager::DeleteNote(CNoteObj& note, BOOL forGood)
{
    return CDbNoteFamily(*this).DeleteNote(note, forGood);
}
// As with contacts, only this form takes deletedFolderUid; DeleteNote leaves it out of the
// caller's hands.
void CDbManager::DeleteNoteIn(CDbTransaction& tr, int deletedFolderUid, CNoteObj& note, BOOL forGood)
{
    CDbNoteFamily(*this).DeleteNoteIn(tr, deletedFolderUid, note, forGood);
}

// ---- folders ----
HRESULT CDbManager::LoadFolderTree(CDbTreeFolderStorage& tree)
{
    return CDbFolderFamily(*this).LoadFolderTree(tree);
}
// The tree should already be filled by LoadFolderTree, because the groups are resolved against the
// folders in it.
HRESULT CDbManager::LoadFolderGroups(CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups)
{
    return CDbFolderFamily(*this).LoadFolderGroups(tree, groups);
}
HRESULT CDbManager::CreateFolderGroup(CDbFolderGroupObj& group)
{
    return CDbFolderFamily(*this).CreateFolderGroup(group);
}
HRESULT CDbManager::RenameFolderGroup(const CDbFolderGroupObj& group)
{
    return CDbFolderFamily(*this).RenameFolderGroup(group);
}
HRESULT CDbManager::MoveFolderGroup(int groupUid, int precedingUid)
{
    return CDbFolderFamily(*this).MoveFolderGroup(groupUid, precedingUid);
}
HRESULT CDbManager::MoveFolderToGroup(int uid, int precedingUid, int groupUid, int fromGroupUid)
{
    return CDbFolderFamily(*this).MoveFolderToGroup(uid, precedingUid, groupUid, fromGroupUid);
}
HRESULT CDbManager::DeleteFolderGroup(int groupUid)
{
    return CDbFolderFamily(*this).DeleteFolderGroup(groupUid);
}
HRESULT CDbManager::CreateFolder(CDbTreeFolderElem& folder, int parentUid)
{
    return CDbFolderFamily(*this).CreateFolder(folder, parentUid);
}
HRESULT CDbManager::UpdateFolder(int folderUid, const CString& name)
{
    return CDbFolderFamily(*this).UpdateFolder(folderUid, name);
}
HRESULT CDbManager::SetDefaultFolder(const CDbTreeFolderElem& folder)
{
    return CDbFolderFamily(*this).SetDefaultFolder(folder);
}
HRESULT CDbManager::SaveFolderUserSettings(CDbTreeFolderElem& folder)
{
    return CDbFolderFamily(*this).SaveFolderUserSettings(folder);
}
HRESULT CDbManager::MoveFolder(int folderUid, int parentUid)
{
    return CDbFolderFamily(*this).MoveFolder(folderUid, parentUid);
}
HRESULT CDbManager::DeleteFolder(int folderUid, BOOL permanently)
{
    return CDbFolderFamily(*this).DeleteFolder(folderUid, permanently);
}
HRESULT CDbManager::EmptyDeletedItems()
{
    return CDbFolderFamily(*this).EmptyDeletedItems();
}

// ---- categories ----
HRESULT CDbManager::LoadCategory(CCategoryObj& category)
{
    return CDbCategoryFamily(*this).LoadCategory(category);
}
HRESULT CDbManager::SaveCategories(CCategoryObj& category, int secondId)
{
    return CDbCategoryFamily(*this).SaveCategories(category, secondId);
}
HRESULT CDbManager::DeleteCategory(int categoryUid)
{
    return CDbCategoryFamily(*this).DeleteCategory(categoryUid);
}
HRESULT CDbManager::MoveCategory(CCategoryObj& category, int targetUid, int itemKind)
{
    return CDbCategoryFamily(*this).MoveCategory(category, targetUid, itemKind);
}
HRESULT CDbManager::UnhideCategories(int itemKind)
{
    return CDbCategoryFamily(*this).UnhideCategories(itemKind);
}

// ---- enumerations ----
void CDbManager::EnumItemsForReport(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    CDbEnumFamily(*this).EnumItemsForReport(tr, request);
}
void CDbManager::EnumTasksForTaskPad(CDbTransaction& tr, CDbEnumTaskPadParams& request)
{
    // This enumeration does not go through CDbEnumFamily: the procedure is called directly on the
    // manager's connection. A change made in the family to cover all enumerations does not reach
    // this one.
    DbExec_E_TASKS_TASKPAD(&GetConnection(), &tr, &request);
}
void CDbManager::EnumContactCards(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    CDbEnumFamily(*this).EnumContactCards(tr, request);
}
void CDbManager::EnumContactCardsEx(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    CDbEnumFamily(*this).EnumContactCardsEx(tr, request);
}
void CDbManager::EnumItemsForCalendar(CDbTransaction& tr, CDbEnumItemsParams& request)
{
    CDbEnumFamily(*this).EnumItemsForCalendar(tr, request);
}
void CDbManager::EnumItemsForReportGroups(CDbTransaction& tr, CDbEnumItemsReportParams& request)
{
    CDbEnumFamily(*this).EnumItemsForReportGroups(tr, request);
}

// ---- the boundary of the item writes ----
HRESULT CDbManager::RunItemWrite(const std::function<void(CDbTransaction&)>& body, const char* sourceFile,
                                 int sourceLine)
{
    // While a transaction is joined, a write must run inside it rather than open a second one. If
    // two saves run while m_joined is set, both bodies receive that same transaction and nothing
    // is committed between them here. This branch does not roll back either, so whoever owns the
    // joined transaction must check each result before committing.
    if (m_joined != nullptr)
        return RunDbOperation(
            [&]() -> HRESULT {
                // The body returns nothing, so reaching the next line is what counts as success; a
                // body that fails has to throw. S_OK therefore means that the body finished, not
                // that its changes are committed, which is still up to the owner of the joined
                // transaction.
                body(*m_joined);
                return S_OK;
            },
            sourceFile, sourceLine, QRVN_E_UNEXPECTED_EXCEPTION);
    // With nothing joined, the write gets a transaction of its own. The source file and line are
    // the caller's, passed through in both branches so that the place reported is the operation
    // itself and not this helper.
    return RunDbTransaction(GetConnection(), TransactionMode::WriteWait, body, sourceFile, sourceLine,
                            QRVN_E_UNEXPECTED_EXCEPTION);
}
