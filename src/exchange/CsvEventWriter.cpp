/*
 * Turns calendar events into CSV rows inside one database transaction that the caller supplies.
 * ExportFolderToCSV lists the folder's event uids, writes the header and hands the list to
 * WriteCsvEvents, which loads one event at a time. A recurring event passes through WriteCsvEvent,
 * which may drop it, while a single event goes straight to WriteCsvOccurrences; both end in
 * WriteCsvEventRow. The context carries the file, range, separator and category names through each
 * stage except the row writer, which takes its parts separately.
 */
#include "exchange/CsvEventWriter.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/StringConversions.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "dbman/CDbFolderFamily.h"
#include "exchange/csv/CFileCSV.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CCategoryMan.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "procs/DbFolderContent.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

// The titles of the nine columns.
constexpr const char* kColumnTitles[] = {"Title",    "Location", "Start Date", "Start Time", "End Date",
                                         "End Time", "Private",  "Categories", "Notes"};

void WriteText(const CsvExportContext& context, const std::string& text, bool endOfRecord)
{
    context.file->WriteField(context.separator, text.data(), int(text.size()), endOfRecord ? TRUE : FALSE,
                             context.oem ? TRUE : FALSE);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one matches at every
// position.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Every stored line break (CR LF, a lone CR, a lone LF) becomes one CR LF; a break that ends the
// notes goes whole.
std::string NotesField(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    // For example "a\r\rb\n" gives two breaks after "a", since the second CR is no LF and counts
    // on its own, then "b" and a third break that is cut below.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // Only one closing break is cut: notes ending in two line breaks keep the first.
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
        out.resize(out.size() - 2);
    return out;
}

std::string CategoriesField(CEventObj& occurrence, const CCategoryMan* categories)
{
    // Without a category table the column stays in the row as an empty field, so the notes after
    // it keep their place.
    if (!categories)
        return std::string();
    CString names;
    occurrence.GetCategoryNames(*categories, names);
    std::string field = WideToUtf8Std(names);
    // "Work, Home" becomes "Work;Home", which keeps the list apart from the comma that separates
    // the fields.
    ReplaceAll(field, ", ", ";");
    return field;
}

bool EndsBeforeItStarts(CEventObj& event)
{
    const CBaseRecurrenceImpl* pattern = event.GetRecurrence();
    if (!pattern || !pattern->HasEnd())
        return false;
    // The conversion to int drops the time of day, so whole days are compared: a start of 45000.75
    // and an end of 45000.25 both give 45000 and the series is kept.
    return int(pattern->GetStartDate().m_dt) > int(pattern->GetEndDate().m_dt);
}

} // namespace

HRESULT WriteCsvEventHeader(const CsvExportContext& context)
{
    static const char kMark[] = "\xEF\xBB\xBF";
    // The mark goes out raw, before the first field and outside WriteField, because it must be the
    // very first bytes of the file. The length 3 leaves out the literal's closing zero.
    context.file->Write(kMark, 3);
    const int count = int(std::size(kColumnTitles));
    for (int i = 0; i < count; ++i)
        WriteText(context, kColumnTitles[i], i == count - 1);
    return 0;
}

HRESULT WriteCsvEventRow(CEventObj& occurrence, const CCategoryMan* categories, char separator, int oem,
                         CFileCSV& file)
{
    // This context exists only for WriteText, which reads the file, the separator and the oem
    // flag; its other members stay at their defaults.
    CsvExportContext context;
    context.file = &file;
    context.separator = separator;
    context.oem = oem;
    const COleDateTime start = occurrence.GetStart();
    const COleDateTime end = occurrence.GetEndTime();
    // The order of these nine calls must match kColumnTitles, and only the last one passes true,
    // which closes the record.
    WriteText(context, WideToUtf8Std(occurrence.GetName()), false);
    WriteText(context, WideToUtf8Std(occurrence.GetLocation()), false);
    WriteText(context, WideToUtf8Std(FormatDate(start)), false);
    WriteText(context, WideToUtf8Std(FormatTime(start)), false);
    WriteText(context, WideToUtf8Std(FormatDate(end)), false);
    WriteText(context, WideToUtf8Std(FormatTime(end)), false);
    WriteText(context, occurrence.IsPrivate() ? "True" : "False", false);
    WriteText(context, CategoriesField(occurrence, categories), false);
    WriteText(context, NotesField(WideToUtf8Std(occurrence.GetNotesText())), true);
    return 0;
}

HRESULT WriteCsvOccurrences(const CsvExportContext& context, CEventObj& event)
{
    CEnumVInstancesInfo cursor(nullptr, &event);
    cursor.SetRange(TRUE, context.rangeStart, context.rangeEnd);
    // The cursor holds the position between rounds: each successful match yields one row, and the
    // loop ends when the event has no further match in the range.
    while (event.MatchesFilter(cursor)) {
        if (!event.IsRecurring()) {
            WriteCsvEventRow(event, context.categories, context.separator, context.oem, *context.file);
            continue;
        }
        auto occurrence = std::make_unique<CEventObjInstance>();
        // The row needs the values of this one date, so a separate instance is filled from the
        // series; the series object itself stays unchanged for the next match.
        occurrence->InitFromSeries(event, cursor.m_currentDate);
        WriteCsvEventRow(*occurrence, context.categories, context.separator, context.oem, *context.file);
    }
    return 0;
}

HRESULT WriteCsvEvent(const CsvExportContext& context, CEventObj& event)
{
    // A pattern that ends before it starts is logged and answered with 0, so the remaining events
    // are still exported.
    if (EndsBeforeItStarts(event)) {
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, event.GetOccurrenceName(nullptr), CString(), 3, __FILE__, __LINE__);
        return 0;
    }
    // This has to come before the enumeration, which reads the exceptions of the same event
    // object.
    event.RemoveStaleExceptions();
    return WriteCsvOccurrences(context, event);
}

HRESULT WriteCsvEvents(const CsvExportContext& context, const CUIntArray& eventUids)
{
    for (int i = 0; i < eventUids.GetSize(); ++i) {
        // Each event gets its own container and load request, so nothing loaded for one event
        // carries over to the next.
        CNewObjContainer container;
        CEventObj* event = container.NewEvent();
        if (!event) {
            CString text;
            text.Format(u"%u", eventUids[i]);
            QDB_THROW_CODE(HRESULT(0x8007000E), text);
        }
        // The uid must be set before the load, because the request is left at its defaults and
        // names no item.
        event->SetUid(int(eventUids[i]));
        event->SetCurrentUser(context.dbManager->GetUserName());
        CLoadItemParams request;
        context.dbManager->GetItemForEditIn(*context.transaction, *event, &request);
        // Single events skip the pattern check and the exception cleanup, which concern series
        // only.
        const HRESULT hr = event->IsRecurring() ? WriteCsvEvent(context, *event) : WriteCsvOccurrences(context, *event);
        if (FAILED(hr))
            return hr;
    }
    return 0;
}

HRESULT ExportFolderToCSV(int folderUid, const CsvExportContext& context)
{
    CUIntArray uids;
    CDbFolderFamily(*context.dbManager).ListFolderContentIn(*context.transaction, folderUid, itemkind::kEvent, uids);
    const HRESULT hr = WriteCsvEventHeader(context);
    // The header is already written here, so a folder without events still gives a file with its
    // title row.
    if (hr != 0 || uids.GetSize() == 0)
        return hr;
    return WriteCsvEvents(context, uids);
}
