// BlankDatabase: a new database as the creation code makes it, made once by the build beside the
// template ("qrvn_blank.fdb") and copied at a first start. Creation compiles every procedure and
// trigger twice (declared, then given the template's body) and grants what each body uses: several
// seconds of processor time that would be the same for every account. A database made by the embedded
// engine is a file like any other, so a copy of the blank is that database.
//
// The copy is the blank's file as it is: the identity record names its creator and the creation time of
// the blank's file, which the engine reports for the copy too (the check at every connection compares
// the two, and they agree); the initial folders, categories and users carry the moment the blank was
// made as their creation stamps. A copy that does not pass that check, or any failure on the way, leaves no
// file behind, and creation goes the long way.
#pragma once

#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The file name of the blank beside the template.
inline constexpr const char16_t* kBlankDatabaseName = u"qrvn_blank.fdb";

// The blank that belongs to the template at templatePath (its folder and kBlankDatabaseName); empty for
// an empty path.
QRVN_DBTOOLS_EXPORT CString BlankDatabasePathFor(const CString& templatePath);

// Makes the blank at path (the file must not exist) with the creation code and the template at
// templatePath, on the embedded engine, as the creating user of every new database. 0 or the failing
// step's code; a failure leaves no file.
QRVN_DBTOOLS_EXPORT HRESULT BuildBlankDatabase(const CString& path, const CString& templatePath);

// Copies the blank at blankPath to path (which must not exist) and checks the copy as a connection
// would: its integrity answer, an identity record of the program's schema version whose creation time
// is the file's, made by the creating user. 0; QRVN_E_MODULE_MISSING when there is no blank (a line in
// the log: the tests' templates, a server's databases); else the failing step's code, logged. The copy
// is checked under a name of its own beside path and moved there only when it passed, never over a
// file: a failure leaves nothing at path.
QRVN_DBTOOLS_EXPORT HRESULT CopyBlankDatabase(const CString& blankPath, const CString& path);
