// DbCopyBodies: gives the procedures and triggers of a database the bodies of the template database.
// A database is made (or upgraded) with every procedure and trigger in place but with empty bodies;
// the engine keeps the source of each body, and the template's sources are run here as
// "ALTER PROCEDURE <header> AS <source>" and "ALTER TRIGGER <name> AS <source>". The header is the
// program's own declaration of the routine (CSchemaSource), so parameters, result columns, table,
// event and position stay exactly as created; a template routine the program does not declare, one
// without a source, or one the target does not have (the creation-only procedures after creation) changes
// nothing.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"

// Each reads the template's routines of RDB$SYSTEM_FLAG 0 in the template's transaction and alters their
// namesakes in the target's transaction. A failing read, blob copy or statement is logged and thrown as a
// CDbStatus*.
void DbCopyProcedureBodies(CDbDataBase* target, CDbDataBase* templateDb, CDbTransaction* templateTr,
                           CDbTransaction* targetTr);
void DbCopyTriggerBodies(CDbDataBase* target, CDbDataBase* templateDb, CDbTransaction* templateTr,
                         CDbTransaction* targetTr);
