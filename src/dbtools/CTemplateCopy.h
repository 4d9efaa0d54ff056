// CTemplateCopy: the private copy of the template database that one creation or upgrade attaches.
// The embedded engine opens a database file for one process at a time, so two programs starting at
// once could not both read the installed template: each reads its own copy, made in the temporary
// folder and removed when the object goes. A template on a database server is read where it lies
// (its path is the server's, and the server shares it between attachments).
#pragma once

#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_DBTOOLS_EXPORT CTemplateCopy {
public:
    CTemplateCopy() = default;
    ~CTemplateCopy();
    CTemplateCopy(const CTemplateCopy&) = delete;
    CTemplateCopy& operator=(const CTemplateCopy&) = delete;

    // The path to attach for the template at templatePath: for the embedded engine (kDbProtocolLocal)
    // a fresh copy, else templatePath itself. 0, or QRVN_E_MODULE_MISSING when no copy can be made
    // (logged with the paths; no file is left behind).
    HRESULT Prepare(int protocol, const CString& templatePath, CString& attachPath);

    // Removes the copy (after the template's connection is detached); again and without a copy: nothing.
    void Remove();

private:
    CString m_copy;
};
