// The save-back of an attachment that the user opened in an outside program and changed there: the
// copy on disk goes back into the database, unless someone removed or changed the stored attachment
// meanwhile and the user chooses otherwise.

#include "dbman/CDbManager.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/MessageBoxes.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageBoxPresenter.h"
#include "procs/DbAttachmentWriters.h"
#include "procs/DbScriptsItemSave.h"

namespace {

// The answers of the check once the user has been asked.
constexpr int kVerifyAnswered = 4;

const char16_t kItemDeletedText[] = u"The item has been deleted. Changes cannot be saved.";
const char16_t kAttachmentRemovedQuestion[] =
    u"The attachment has been deleted from the item.\nDo you want to save modifications as a new attachment?";
const char16_t kAttachmentModifiedQuestion[] =
    u"The attachment has been modified by %s at %s.\nDo you want to overwrite it?\n\nClick Yes to replace the "
    u"existing attachment.\nClick No to save the file as a new attachment.\nClick Cancel to abort the operation.";
const char16_t kCannotSaveText[] = u"Changes cannot be saved.";
const char16_t kTooLargeText[] = u"The attachment size exceeds the allowable limit.";

int Ask(const CString& text, UINT buttons)
{
    return ShowMessageBox(nullptr, text, nullptr, buttons | MB_ICONWARNING);
}

bool IsEarlier(const FILETIME& first, const FILETIME& second)
{
    return platform::FileTimeToTicks(first) < platform::FileTimeToTicks(second);
}

CString UidText(const char16_t* format, int uid)
{
    CString text;
    text.Format(format, uid);
    return text;
}

} // namespace

HRESULT CDbManager::SaveAttachmentFile(CAttachmentInfoOpenFile& record)
{
    // A declined save returns its code from inside the transaction without committing: nothing of the
    // attempt stays in the database.
    return RunDbOperation(
        [&]() -> HRESULT {
            CDbTransaction tr; // rolls back on the way out unless committed
            if (tr.Start(GetConnection().GetHandlePtr(), TransactionMode::WriteWait) != 0)
                ThrowDbStatus(tr, __FILE__, __LINE__);
            const HRESULT result = WriteAttachmentFileIn(tr, record);
            if (result != 0)
                return result;
            if (tr.Commit() != 0)
                ThrowDbStatus(tr, __FILE__, __LINE__);
            return 0;
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbManager::WriteAttachmentFileIn(CDbTransaction& tr, CAttachmentInfoOpenFile& record)
{
    const FILETIME opened = record.m_modified;
    DbExec_V_ATTACHMENT(&GetConnection(), &tr, record);

    if (record.m_verifyResult == 1 || record.m_verifyResult == 2) {
        WarningMessageBox(kItemDeletedText);
        GetAppLog()->WriteLine(UidText(u"The attachment's item %d has been deleted", record.m_itemUid), 3, __FILE__,
                               __LINE__);
        return QRVN_E_CANCELLED;
    }

    // Storing the copy stamps the item; the stamps before and after let its open editor follow.
    DbExec_BASE(&GetConnection(), &tr, record.m_itemUid, record.m_itemModifiedBefore);
    const bool removed = record.m_verifyResult == 3 ||
                         (record.m_verifyResult == 0 && record.m_state == attachstate::kRemoved);
    if (removed) {
        GetAppLog()->WriteLine(UidText(u"The attachment %d has been removed from its item", record.m_uid), 3,
                               __FILE__, __LINE__);
        if (Ask(kAttachmentRemovedQuestion, MB_YESNO) != IDYES) {
            record.m_state = attachstate::kRemoved;
            return QRVN_E_CANCELLED;
        }
        record.m_uid = 0;
        record.m_verifyResult = kVerifyAnswered;
        record.m_state = attachstate::kNew;
        DbExec_I_ATTACHMENT(&GetConnection(), &tr, record);
    } else {
        const FILETIME stored = record.m_storedModified;
        record.m_modified = stored;
        if (IsEarlier(opened, stored)) {
            CString entry;
            entry.Format(u"The attachment %d has been stored by %s since it was opened", record.m_uid,
                         static_cast<const char16_t*>(record.m_user));
            GetAppLog()->WriteLine(entry, 2, __FILE__, __LINE__);
            const CDbUserObj* user = FindUser(record.m_user);
            const CString userText = user ? user->m_displayName : record.m_user;
            CString question;
            question.Format(kAttachmentModifiedQuestion, static_cast<const char16_t*>(userText),
                            static_cast<const char16_t*>(FormatFileTimeDateTime(stored)));
            record.m_verifyResult = kVerifyAnswered;
            switch (Ask(question, MB_YESNOCANCEL)) {
            case IDYES:
                DbExec_U_ATTACHMENT(&GetConnection(), &tr, record);
                break;
            case IDNO:
                record.m_uid = 0;
                DbExec_I_ATTACHMENT(&GetConnection(), &tr, record);
                break;
            default:
                return QRVN_E_CANCELLED;
            }
        } else {
            DbExec_U_ATTACHMENT(&GetConnection(), &tr, record);
        }
    }

    // A file refused for its size leaves a new attachment without a uid too: the user is told the
    // reason rather than only that nothing was saved.
    if (record.m_fileResult == attachfile::kTooLarge) {
        WarningMessageBox(kTooLargeText);
        return QRVN_E_MISSING_ARGUMENT;
    }
    if (record.m_uid == 0 || record.m_state == attachstate::kRemoved) {
        WarningMessageBox(kCannotSaveText);
        return QRVN_E_CANCELLED;
    }
    DbExec_BASE(&GetConnection(), &tr, record.m_itemUid, record.m_itemModifiedAfter);
    return 0;
}
