/*
 * Lists the ids of one folder's events or tasks, then loads the items one by one and appends their
 * iCalendar text to the context's open file. Both folder entry points go through the same routine
 * and differ only in the item kind they pass. The list and the loads use the same transaction.
 * Events are walked twice, tasks once.
 */
#include "exchange/ExportDataToICAL.h"

#include "core/log/CLogMan.h"
#include "dbman/CDbManager.h"
#include "dbman/CDbFolderFamily.h"
#include "exchange/CICalContext.h"
#include "exchange/ExportWriters.h"
#include "exchange/ICalDocument.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "procs/DbFolderContent.h"

#include <memory>

namespace {

CUIntArray ListFolderItems(const ExportContext& context, int folderUid, int kind)
{
    CUIntArray uids;
    CDbFolderFamily(*context.dbManager).ListFolderContentIn(*context.transaction, folderUid, kind, uids);
    return uids;
}

void ExportFolderToICalendar(int folderUid, const ExportContext& context, int kind)
{
    QLOG_LINE(u"<src>", 1);
    const CUIntArray uids = ListFolderItems(context, folderUid, kind);
    WriteExportText(context, BuildCalendarHeader());
    // With no ids the footer follows the header directly, so an empty folder still gives a
    // calendar, only without components.
    if (uids.GetSize() > 0) {
        if (kind == itemkind::kEvent) {
            // The zones take a pass of their own so that every VTIMEZONE stands ahead of the first
            // VEVENT; the price is that each event is loaded twice.
            WriteFolderEventTimeZones(context, uids);
            WriteFolderEvents(context, uids);
        } else {
            WriteFolderTasks(context, uids);
        }
    }
    WriteExportText(context, BuildCalendarFooter());
}

} // namespace

void ExportFolderEventsToICalendar(int folderUid, const ExportContext& context)
{
    ExportFolderToICalendar(folderUid, context, itemkind::kEvent);
}

void ExportFolderTasksToICalendar(int folderUid, const ExportContext& context)
{
    ExportFolderToICalendar(folderUid, context, itemkind::kTask);
}

void WriteFolderEventTimeZones(const ExportContext& context, const CUIntArray& eventUids)
{
    for (int i = 0; i < eventUids.GetSize(); ++i) {
        const std::unique_ptr<CBaseObj> item = LoadExportItem(context, itemkind::kEvent, int(eventUids[i]));
        // Starts empty for each event, so nothing is written twice; if the event adds no zone,
        // WriteExportText skips the empty text.
        CStringA zones;
        WriteEventTimeZones(*context.ical, *item->AsEvent(), nullptr, zones);
        WriteExportText(context, zones);
    }
}

void WriteFolderEvents(const ExportContext& context, const CUIntArray& eventUids)
{
    for (int i = 0; i < eventUids.GetSize(); ++i) {
        // Logged before the load, so if it throws, the log already names the event: the third one
        // with id 512 gives "2 512".
        CString line;
        line.Format(u"%d %u", i, eventUids[i]);
        QLOG_LINE(line, 0);
        const std::unique_ptr<CBaseObj> item = LoadExportItem(context, itemkind::kEvent, int(eventUids[i]));
        WriteEventVEvents(context, *item->AsEvent(), nullptr);
    }
}

void WriteFolderTasks(const ExportContext& context, const CUIntArray& taskUids)
{
    for (int i = 0; i < taskUids.GetSize(); ++i) {
        const std::unique_ptr<CBaseObj> item = LoadExportItem(context, itemkind::kTask, int(taskUids[i]));
        WriteTaskVTodo(context, *item->AsTask());
    }
}
