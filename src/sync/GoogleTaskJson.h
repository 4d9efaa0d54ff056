// GoogleTaskJson: a task of the Google Tasks API and the program's task inside a synchronization record,
// both ways: title, notes, status with the completion date, due date, update time and the deleted mark.
// Nothing else of a task is sent or changed (start date, priority, reminders, recurrence stay local),
// and nothing else of a task resource is read (subtasks and hidden tasks read like any other).
//
// Google keeps a task's due date as midnight UTC of the day: the day is taken and sent as that
// calendar date in every time zone. Log lines carry the source "Storage_Google_Tasks_JSON".
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncObj.h"
#include "sync/LibraryExport.h"

// Fills the record (Google id, update time, notes checksum, Google-side state) and its task, when it
// has one, from one element of a task list's "items" (a CParserJSON handle). A task deleted on Google
// gets only its times and the deleted mark. 0, or a code above (logged).
QRVN_SYNC_EXPORT HRESULT JsonToTask(CSyncObj& record, const void* task);
// The body of an insert (no Google id yet) or update request for the record's task. Empty notes, or
// notes that cannot be converted, are sent as "" and set the record's notes checksum to 0. The record
// must hold a task.
QRVN_SYNC_EXPORT HRESULT TaskToJson(CSyncObj& record, CStringA& body);
// The notes text as both sides checksum it: CR LF and LF become CR, and a CR ends a text that does not
// end with one (unless it is exactly 131070 characters long).
QRVN_SYNC_EXPORT CString NormalizeTaskNotes(const CString& text);
