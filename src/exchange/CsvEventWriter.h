// CsvEventWriter: the events of a calendar folder as a CSV file: the UTF-8 mark, a row of nine
// titles, then one row per occurrence in the chosen range. Recurring events are expanded into their
// occurrences; every field is UTF-8, quoted (the separator is a comma), each row ends in CR LF.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

class CCategoryMan;
class CDbManager;
class CDbTransaction;
class CEventObj;
class CFileCSV;

struct QRVN_EXCHANGE_EXPORT CsvExportContext {
    CDbManager* dbManager = nullptr;
    CDbTransaction* transaction = nullptr;
    COleDateTime rangeStart; // the first moment of the range (a date at 00:00)
    COleDateTime rangeEnd;   // the moment after it
    CFileCSV* file = nullptr;
    char separator = ',';
    int oem = 0;
    const CCategoryMan* categories = nullptr; // names of the occurrences' categories; null writes none
};

// The whole file of one folder: the mark, the header row, then the rows of its events, each event
// loaded in the context's transaction. Database failures throw CDbStatus* (0x8007000E when no event
// object can be made), write failures CFileException*.
QRVN_EXCHANGE_EXPORT HRESULT ExportFolderToCSV(int folderUid, const CsvExportContext& context);
// Loads and writes each listed event in turn.
QRVN_EXCHANGE_EXPORT HRESULT WriteCsvEvents(const CsvExportContext& context, const CUIntArray& eventUids);
// The mark and the header row. Write failures throw CFileException* (as CFileCSV does).
QRVN_EXCHANGE_EXPORT HRESULT WriteCsvEventHeader(const CsvExportContext& context);
// A recurring event: its occurrences in the range, unless its pattern ends before it starts (logged).
QRVN_EXCHANGE_EXPORT HRESULT WriteCsvEvent(const CsvExportContext& context, CEventObj& event);
// One row for each occurrence of the event in the range (one for a single event inside it). The row
// does not depend on the event's user list: a shared occurrence is one occurrence.
QRVN_EXCHANGE_EXPORT HRESULT WriteCsvOccurrences(const CsvExportContext& context, CEventObj& event);
// One row: the occurrence's nine values.
QRVN_EXCHANGE_EXPORT HRESULT WriteCsvEventRow(CEventObj& occurrence, const CCategoryMan* categories, char separator, int oem,
                         CFileCSV& file);
