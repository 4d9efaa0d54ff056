// CreateDatabase: makes a new, empty database file of the current schema version, ready for the first
// connection. In four layers: the file (CREATE DATABASE); every schema object with empty procedure and
// trigger bodies (the creation list of CSchemaSource); the bodies, from the template database
// (TemplateDatabase.h, DbCopyBodies.h); the initial rows (the users, the default categories, the
// folders GENERATE_DATA makes, and the information row with the identity record). The procedures that
// exist only for creation, GENERATE_DATA and I_USER, are dropped at the end.
//
// Creation is all or nothing: a failure at any step drops the half-made file, and the profile's
// database path is written only after success. It runs on the caller's thread with connections of its
// own and shows no window, except the engine's message when the file or the template cannot be opened.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <string>

// The user every new database is made by (its owner, and the creator its identity record names).
inline constexpr const char16_t* kDbCreatingUser = u"DBA";

// The entry point: creates the database at path with the connection protocol and port of the global
// options as the user "DBA" (character set UTF8). On the embedded engine it is a copy of the blank
// database beside the template when that copy checks out (BlankDatabase.h), else made step by step. On success the path becomes the profile value
// "Database"/"R3" and a line "<account> <path>" goes into the creation log "qrvn_log_dba_info.txt".
// 0, or the failing step's code (logged; the file no longer exists).
QRVN_DBTOOLS_EXPORT HRESULT CreateDatabase(const CString& path);

// Creates the file on a connection of its own, makes the schema and the initial rows
// (DbCreateSchema), turns on the file's forced writes (off while it is made) and detaches. A failure
// after the file exists drops it; 0 or the code.
QRVN_DBTOOLS_EXPORT HRESULT DbCreateDatabase(int protocol, int port, const CString& server, const CString& path, const CString& user,
                         const CString& password, const CString& role, const CString& characterSet);

// The same on the embedded engine (UTF8, no password or role) from the template at templatePath instead
// of the one the install setting names: the build makes the blank database (BlankDatabase.h) this way.
QRVN_DBTOOLS_EXPORT HRESULT DbCreateLocalDatabase(const CString& path, const CString& user, const CString& templatePath);

// Everything after the file: schema, bodies from the template (attached with the same protocol, port
// and server), initial rows, and the drop of the creation-only procedures. Every exception becomes the
// code (a CDbStatus* its code, a memory exception 0x8007000E, anything else 0x80040559); the
// transactions are rolled back and the template detached on every path. 0 or the code.
QRVN_DBTOOLS_EXPORT HRESULT DbCreateSchema(CDbDataBase* db, int protocol, int port, const CString& server, const CString& user,
                       const CString& password, const CString& characterSet);

// GENERATE_DATA with its flags (creation passes 0). Throws on failure.
QRVN_DBTOOLS_EXPORT void DbExec_GENERATE_DATA(CDbDataBase* db, CDbTransaction* tr, int flags);

// The position of the first blank or opening parenthesis in the text, or -1 when there is none: the end
// of a procedure name after its keyword.
QRVN_DBTOOLS_EXPORT int FindNameEnd(const char* text);
// Whether a text of the creation or upgrade list creates a procedure ("CREATE PROCEDURE " at its start).
QRVN_DBTOOLS_EXPORT bool CreatesProcedure(const std::string& text);
// The name after "CREATE PROCEDURE " in such a text; empty when the text creates no procedure or names none.
QRVN_DBTOOLS_EXPORT std::string CreatedProcedureName(const std::string& text);
