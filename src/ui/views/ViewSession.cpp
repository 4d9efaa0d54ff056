/*
 * Sorts the result of a reload into success, a failure to report, or the end of the session, and
 * carries out the last two. HandleReloadResult drives this: it asks the predicates and then calls
 * CloseSessionOnError or shows a message. The user lookups stand apart and only read from the
 * database manager.
 */
#include "ui/views/ViewSession.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "ui/extensions/IMainFrame.h"

#include <cstring>

namespace {

bool IsEngineStatus(HRESULT code)
{
    return (DWORD(code) & 0xFF000000u) == DWORD(QRVN_DB_STATUS_BASE);
}

bool IsProgramDatabaseCode(HRESULT code)
{
    const ResultCodeRow* row = FindResultCode(code);
    // The family is recognised by the first 10 characters of the row's name, so renaming a row in
    // the result table can change which errors end the session. A code without a row does not
    // belong to it.
    return row && IsProgramCode(code) && std::strncmp(row->name, "QRVN_E_DB_", 10) == 0;
}

} // namespace

bool IsReloadSuccess(HRESULT code)
{
    return code == 0 || code == 1 || IsQuietProgramCode(code);
}

bool ReloadErrorEndsSession(HRESULT code)
{
    // Ruled out before the two family tests, either of which could otherwise claim the code.
    if (IsReloadSuccess(code) || code == QRVN_E_DB_ERROR_SHOWN)
        return false;
    return IsEngineStatus(code) || IsProgramDatabaseCode(code);
}

int AccessLevelOf(const CDbManager& db, const CString& userName)
{
    DbUserLevels levels;
    if (!db.FindUserLevels(userName, levels))
        return kLowestAccessLevel;
    const int level = levels.EffectiveRights();
    // A level still negative after inheritance is treated like an unknown user's.
    return level < 0 ? kLowestAccessLevel : level;
}

CString ViewUserOf(const CDbManager& db, const CString& userName)
{
    DbUserLevels levels;
    if (!userName.IsEmpty() && db.FindUserLevels(userName, levels))
        return userName;
    return db.GetSessionUserName();
}

void CloseSessionOnError(CItemObjMan* items, HRESULT code, int reason, BOOL showMessage)
{
    // No item editor window exists in the program yet: none has input to lose here.
    if (items)
        items->Disconnect();
    if (IMainFrame* frame = GetMainFrame()) {
        if (reason == 3) {
            frame->SaveWindowState();
            frame->UpdateNavigationPane(FALSE, reason);
            frame->UpdateTitle();
        }
        // Asked after Disconnect, so the count is blanked when no connection is left, and also
        // when there is no item manager at all.
        if (!items || !items->IsConnected())
            frame->SetStatusItemCount(-1);
    }
    if (showMessage)
        ShowErrorCodeMessage(code, GetMainFrameHwnd());
}

bool HandleReloadResult(CItemObjMan* items, HRESULT code, HWND owner)
{
    if (IsReloadSuccess(code))
        return true;
    // The user has already seen this error, so it fails without a second message.
    if (code == QRVN_E_DB_ERROR_SHOWN)
        return false;
    if (ReloadErrorEndsSession(code)) {
        CloseSessionOnError(items, code, kViewSessionError, TRUE);
        return false;
    }
    ShowErrorCodeMessage(code, owner ? owner : GetMainFrameHwnd());
    return false;
}
