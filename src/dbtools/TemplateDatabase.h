// TemplateDatabase: the database of the current schema version whose procedures and triggers are
// complete. A new database is made with empty bodies; creation and the upgrade give each procedure and
// trigger the body the template holds. The template is named by the machine-wide install setting
// "TemplatePath", read on the database server's machine, and is only ever read.
//
// The build makes the template (BuildTemplateDatabase): the schema with its full bodies, no rows but
// the information row, and a pristine identity record (current version, no creator), marked read-only.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The identifier V_INTEGRITY is asked with for a template.
constexpr int kDbTemplateIntegrityId = 0x2FFFF;

// Reads "TemplatePath" through RGETTEXT on the connection (so on the server's machine) into path and
// checks that the file exists as seen from this program. 0; QRVN_E_TEMPLATE_PATH_EMPTY; QRVN_E_MODULE_MISSING
// (logged with the path). A failing procedure call is thrown.
QRVN_DBTOOLS_EXPORT HRESULT ReadTemplatePath(CDbDataBase* db, CDbTransaction* tr, CString& path);

// Attaches the template at path with the given connection mode, port and server as "DBA" in the role
// "PUBLIC". On failure the engine's message is shown in an error box and QRVN_E_DB_ERROR_SHOWN is
// returned.
QRVN_DBTOOLS_EXPORT HRESULT AttachTemplateDatabase(CDbDataBase& templateDb, int protocol, int port, const CString& server,
                               const CString& path);

// Checks an attached template in its read transaction: V_INTEGRITY(0x2FFFF) answers 0 and the identity
// record decodes with the program's schema version as version and closing version and with empty
// creator and reserved texts. 0; QRVN_E_DB_INTEGRITY; QRVN_E_MODULE_MISSING for an older version;
// QRVN_E_DB_VERSION_NEWER or QRVN_E_DB_UPGRADE_UNFINISHED (top four bits set) for a newer one. A failing
// procedure call is thrown.
QRVN_DBTOOLS_EXPORT HRESULT CheckTemplateDatabase(CDbDataBase* templateDb, CDbTransaction* tr);

// Makes the template at path (the file must not exist): the creation list, every procedure and trigger
// given its full body, and the information row with a pristine identity record; then checks it as
// creation will and marks it read-only. 0 or the failing code; a failed build leaves no file behind.
QRVN_DBTOOLS_EXPORT HRESULT BuildTemplateDatabase(const CString& path);

// Marks a local database file read-only, or writable again (no other attachment may be open). An
// installed template lies where users may not write: the engine opens such a file only when the
// database is read-only, and then refuses every change to it. 0 or the engine's code (logged).
QRVN_DBTOOLS_EXPORT HRESULT SetDatabaseReadOnly(const CString& path, bool readOnly);
