// CDbUserObj: one user of a shared database as the database manager keeps it: the login name, the
// name shown for it and eight integers whose meaning belongs to the manager's user list. Held by
// value in the manager's user array.
#pragma once

#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

class QRVN_PROCS_EXPORT CDbUserObj {
public:
    static constexpr int kValueCount = 8;

    CDbUserObj() { Clear(); }
    CDbUserObj(const CDbUserObj&) = default;
    CDbUserObj& operator=(const CDbUserObj&) = default;
    virtual ~CDbUserObj() = default;

    // Empty texts; the integers 0, 0 and six times -1.
    virtual void Clear()
    {
        m_userName.Empty();
        m_displayName.Empty();
        for (int i = 0; i < kValueCount; ++i)
            m_values[i] = i < 2 ? 0 : -1;
    }

    CString m_userName;
    CString m_displayName;
    int m_values[kValueCount];
};
