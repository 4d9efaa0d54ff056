// ViewSession: what the views share about the database session they show: which results of a reload
// count as success, which end the session, the access level a view's user works with, and the
// program-wide reaction to a lost or unusable session.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"
#include "ui/views/LibraryExport.h"

class CDbManager;
class CItemObjMan;

// The access level of a user the session does not know: the lowest, so that a view set up for a
// stranger can change nothing.
constexpr int kLowestAccessLevel = 0;
// The reason views give when a reload ends the session.
constexpr int kViewSessionError = 11;

// 0, 1 and the program's quiet codes (IsQuietProgramCode).
QRVN_UIVIEWS_EXPORT bool IsReloadSuccess(HRESULT code);
// Whether a failed reload means the session cannot go on: a status of the database engine or one of
// the program's database codes, except 0x800405A1 (the user declined to reconnect: the item manager
// has closed the session already). Other failures (0x80040550, 0x80040559, 0x8007000E ...) leave the
// session open.
QRVN_UIVIEWS_EXPORT bool ReloadErrorEndsSession(HRESULT code);
// The user's own access level (the inherited one when the own is -1); kLowestAccessLevel for a user
// the session does not know.
QRVN_UIVIEWS_EXPORT int AccessLevelOf(const CDbManager& db, const CString& userName);
// The user a view shows: the given one when the session knows it, else the session's own user.
QRVN_UIVIEWS_EXPORT CString ViewUserOf(const CDbManager& db, const CString& userName);

// Ends the session after an error: the item manager disconnects, the status bar's item count is
// blanked; for reason 3 the main window also saves its placement and rebuilds its navigation pane.
// With showMessage the code's message is shown over the main window.
QRVN_UIVIEWS_EXPORT void CloseSessionOnError(CItemObjMan* items, HRESULT code, int reason, BOOL showMessage);
// What follows a reload: true for a success; a failure that ends the session runs CloseSessionOnError
// (code, 11, show); any other failure but the silent 0x800405A1 is shown over owner and the session,
// and with it what open editors hold, stays.
QRVN_UIVIEWS_EXPORT bool HandleReloadResult(CItemObjMan* items, HRESULT code, HWND owner);
