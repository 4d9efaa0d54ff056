// ExportWriters: the components of one item written into an export's open file, and the loading of
// the items an export writes. Every selection, folder and single-item export goes through these.
// Failures throw a database status (CDbStatus*) carrying the code, logged where they happen; file
// failures throw CFileException* as the file does.
#pragma once

#include "exchange/ExportContext.h"
#include "platform/base/CStringT.h"

#include <functional>
#include <memory>

class CBaseObj;
class CContactObj;
class CDbManager;
class CDbTransaction;
class CEventInstance;
class CEventObj;
class CLoadItemParams;
class CTaskObj;

// Appends the bytes of the text to the context's file.
void WriteExportText(const ExportContext& context, const CStringA& text);

// One VEVENT for the occurrence given, or for the series (or single event) followed by one per stored
// exception that does not mark a deleted occurrence. An item the component writer declines is left
// out. 0x8000FFFF when the library cannot make a component.
void WriteEventVEvents(const ExportContext& context, const CEventObj& event, const CEventInstance* occurrence);
// One VTODO.
void WriteTaskVTodo(const ExportContext& context, const CTaskObj& task);
// One vCard.
void WriteContactVCard(const ExportContext& context, const CContactObj& contact);

// A new item of the kind with the uid and the context's user, loaded completely in the context's
// transaction with the request (null: a default one). 0x8007000E when no item of the kind can be
// made. The load's own failures throw their database status.
std::unique_ptr<CBaseObj> LoadExportItem(const ExportContext& context, int kind, int uid,
                                         CLoadItemParams* request = nullptr);

// Runs an export's body in one read-only snapshot transaction of the manager's connection that does
// not wait on locks, committed at the end. What the body throws becomes the result, logged at the
// position given: a file failure its system error, lack of memory 14, a database status its code,
// anything else 0x80040559.
HRESULT RunExportTransaction(CDbManager& manager, const std::function<void(CDbTransaction&)>& body,
                             const char* sourceFile, int sourceLine);
// The same boundary for a body that writes without the database (Save As).
HRESULT RunExportWrite(const std::function<void()>& body, const char* sourceFile, int sourceLine);
