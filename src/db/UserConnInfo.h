// tagUserConnInfo: one attachment of the database as the engine's monitoring table lists it, held by
// value in a CArray<tagUserConnInfo> that the caller owns. The attachment reader fills it; the
// database manager counts the list before it opens the database for itself.
#pragma once

#include "db/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"

#include <cstdint>

struct QRVN_DB_EXPORT tagUserConnInfo {
    tagUserConnInfo() { attachedAt.SetStatus(COleDateTime::invalid); }

    int64_t attachmentId = 0;      // MON$ATTACHMENT_ID
    int remoteProcessId = 0;       // MON$REMOTE_PID, 0 when NULL
    COleDateTime attachedAt;        // MON$TIMESTAMP in local time; 0 and invalid when NULL
    CString userName;              // MON$USER
    CString remoteAddress;         // MON$REMOTE_ADDRESS
};

using CUserConnInfoArray = CArray<tagUserConnInfo, const tagUserConnInfo&>;
