// CImportInfoPST: one Outlook data file or store the user chose in the import wizard: the ids of the
// chosen folders, its display name and the data file's path.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"

class QRVN_EXCHANGE_EXPORT CImportInfoPST {
public:
    CImportInfoPST() = default;
    virtual ~CImportInfoPST() = default;
    CImportInfoPST(const CImportInfoPST& other) { *this = other; }
    CImportInfoPST& operator=(const CImportInfoPST& other)
    {
        if (this == &other)
            return *this;
        m_displayName = other.m_displayName;
        m_path = other.m_path;
        m_folderIds.RemoveAll();
        for (int i = 0; i < other.m_folderIds.GetSize(); ++i)
            m_folderIds.Add(other.m_folderIds[i]);
        return *this;
    }

    CDWordArray m_folderIds;
    CString m_displayName;
    CString m_path;
};
