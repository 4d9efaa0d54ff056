// SyncErrorMessages: the texts a synchronization run's result report shows for its result codes. They
// are the table's texts of the synchronization (core/log/ResultCodes*.inc): it knows the codes a run can end
// with, adds the advice to call the database administrator to several database failures, and names the
// product in the reinstall advice. Unknown codes of the program's and the database's facilities beep
// and give the unexpected-error text with the support address and the advice to attach the logs.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

// text is emptied first and returned; codes 0 and 1 and the silent codes give an empty text.
QRVN_SYNC_EXPORT CString& GetSyncErrorMessageText(HRESULT code, CString& text);
