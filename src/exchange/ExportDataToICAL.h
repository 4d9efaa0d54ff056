// ExportDataToICAL: the events or the tasks of one folder as one iCalendar document, written into the
// context's open file: header, the VTIMEZONEs the events need (none for tasks), the components, the
// footer. Every item is loaded in the context's transaction, one at a time. Failures throw CDbStatus*
// (the export thread turns them into its result and removes the file).
#pragma once

#include "exchange/ExportContext.h"
#include "platform/base/Containers.h"

void ExportFolderEventsToICalendar(int folderUid, const ExportContext& context);
void ExportFolderTasksToICalendar(int folderUid, const ExportContext& context);

// The zones the listed events use (timed series and their undeleted timed exceptions), each
// VTIMEZONE once in the file.
void WriteFolderEventTimeZones(const ExportContext& context, const CUIntArray& eventUids);
// Each listed event whole: its VEVENT and one per stored exception not marked deleted.
void WriteFolderEvents(const ExportContext& context, const CUIntArray& eventUids);
void WriteFolderTasks(const ExportContext& context, const CUIntArray& taskUids);
