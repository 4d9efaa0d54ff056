/*
 * Reads separated-text records and stores each as an event, contact, note or task in the import's
 * transaction. Import determines the encoding and picks the reader for the item kind;
 * RecordImport::Run then takes one record at a time through Begin, a call per mapped column, and
 * Finish, which saves the item. Settings, open file, column mapping and counters are shared
 * through CImportInfoCSV. A record the reader cannot use is passed over, while a database or
 * memory failure ends the run with its code. Fields and records are bounded in size, and what the
 * bounds cost is reported.
 */
#include "exchange/CImportInfoCSV.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "db/CDbStatus.h"
#include "dbman/CDbManager.h"
#include "dbman/CDbCategoryFamily.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ImportFields.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/IImportItemStore.h"
#include "exchange/VCardReader.h"
#include "exchange/csv/CFileCSV.h"
#include "items/CAddressParser.h"
#include "items/CCategoryObj.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/base/Exceptions.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/dates/TimeZones.h"
#include "procs/DbCategories.h"
#include "exchange/ImportConstants.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

using namespace importvalue;

namespace {

constexpr HRESULT kCsvImportNoMemory = 14; // ERROR_OUTOFMEMORY

// New categories go straight into the import's transaction.
class CsvCategoryStore : public IImportItemStore {
public:
    explicit CsvCategoryStore(CImportInfoCSV& info) : m_info(info) {}
    HRESULT WriteCategory(CCategoryObj& category) override
    {
        // The answer is 0 in every case that returns; a failure can leave here only as an
        // exception.
        CDbCategoryFamily(*m_info.m_dbManager).WriteImportedCategoryIn(*m_info.m_transaction, category, 0);
        return 0;
    }
    // Items do not come through this store: the Finish of each kind writes them through m_writer.
    void SaveImportedItem(CBaseObj&, const COleDateTime&, int, DWORD) override {}

private:
    CImportInfoCSV& m_info;
};

// The most fields a record keeps, and the most units its kept fields hold together: records are read
// into memory one at a time, and one record of a million fields would cost that much.
constexpr size_t kMaxCsvFields = 4096;
// 16 << 20 is 16,777,216 units of two bytes, so the kept text of one record takes about 32 MB at
// most.
constexpr size_t kMaxCsvRecordUnits = size_t(16) << 20;

// What a record lost to the bounds.
struct RecordCuts {
    int cutFields = 0;          // fields over CFileCSV::kMaxFieldUnits, read as empty
    bool droppedFields = false; // fields past kMaxCsvFields or kMaxCsvRecordUnits
};

// One field of the record: kept, read as empty when it was cut, or dropped past the record's bounds.
void KeepField(CString&& text, bool cut, std::vector<CString>& fields, size_t& units, RecordCuts& cuts)
{
    // A cut field stays in the record as an empty one, so that the columns after it keep their
    // places in the mapping.
    if (cut) {
        ++cuts.cutFields;
        text.Empty();
    }
    // The sum also grows for fields that are then dropped, so once it is over the limit all later
    // fields are dropped too, however short. What is kept is therefore an unbroken run from the
    // first column, and no column shifts.
    units += size_t(text.GetLength());
    if (fields.size() >= kMaxCsvFields || units > kMaxCsvRecordUnits) {
        cuts.droppedFields = true;
        return;
    }
    fields.push_back(std::move(text));
}

// One record's fields, decoded. 0, or 14 when a field could not be held.
HRESULT ReadRecord(CImportInfoCSV& info, int encoding, std::vector<CString>& fields, bool& endOfFile,
                   RecordCuts& cuts)
{
    fields.clear();
    cuts = RecordCuts();
    size_t units = 0;
    for (;;) {
        int endOfRecord = 0;
        int atEnd = 0;
        if (encoding == kEncodingUtf16BE || encoding == kEncodingUtf16LE) {
            char16_t buffer[CFileCSV::kFieldBufferUnits];
            // The separator passes through BYTE so that a char above 127 is not sign-extended:
            // 0xA7 has to become 0x00A7, not 0xFFA7.
            char16_t* text = info.m_file->ReadFieldW(char16_t(BYTE(info.m_separator)), buffer, endOfRecord, atEnd,
                                                     encoding);
            if (!text)
                return kCsvImportNoMemory;
            // The CString copies the text before FreeText gives it up, and WasCut is asked before
            // the next read because it speaks of the field just read.
            KeepField(CString(text), info.m_file->WasCut(), fields, units, cuts);
            CFileCSV::FreeText(text, static_cast<const char16_t*>(buffer));
        } else {
            char buffer[CFileCSV::kFieldBufferChars];
            char* text = info.m_file->ReadField(info.m_separator, buffer, endOfRecord, atEnd, info.m_oem ? TRUE : FALSE);
            if (!text)
                return kCsvImportNoMemory;
            // Decided field by field: a file without a mark may mix UTF-8 and the legacy page.
            KeepField(VCardBytesToWide(text), info.m_file->WasCut(), fields, units, cuts);
            CFileCSV::FreeText(text, static_cast<const char*>(buffer));
        }
        endOfFile = atEnd != 0;
        // The end of the file closes the record as well, so a last line without a line break is
        // still returned.
        if (endOfRecord || atEnd)
            return 0;
    }
}

// The report's line for a record that lost something to the bounds; empty when it lost nothing.
CString DescribeCuts(int record, const RecordCuts& cuts)
{
    CString parts;
    if (cuts.cutFields > 0)
        parts.Format(u"%d %s longer than %d MB left out", cuts.cutFields,
                     cuts.cutFields == 1 ? u"field was" : u"fields were", CFileCSV::kMaxFieldUnits >> 20);
    if (cuts.droppedFields) {
        CString dropped;
        dropped.Format(u"the fields past the first %d or %d MB were left out", int(kMaxCsvFields),
                       int(kMaxCsvRecordUnits >> 20));
        // Both losses can hit one record; they then share its line, parted by a semicolon.
        parts += parts.IsEmpty() ? dropped : u"; " + dropped;
    }
    if (parts.IsEmpty())
        return parts;
    CString text;
    text.Format(u"record %d: %s", record, parts.GetString());
    return text;
}

// Takes the text by value, so the caller's stays unchanged and calls can be nested.
CString Replaced(CString text, const char16_t* from, const char16_t* to)
{
    text.Replace(from, to);
    return text;
}

// CR LF, CR and LF each become the text given.
CString ReplaceLineBreaks(const CString& text, const char16_t* with)
{
    // The pair has to go first: "a", CR LF, "b" becomes one LF and then one replacement. With the
    // lone CR replaced first, the same break would count twice.
    return Replaced(Replaced(Replaced(text, u"\r\n", u"\n"), u"\r", u"\n"), u"\n", with);
}

// CR LF and LF become CR: several lines stay.
CString KeepLinesAsCr(const CString& text)
{
    // Here too the pair goes first; otherwise CR LF would end as two CRs, with an empty line
    // between the two texts.
    return Replaced(Replaced(text, u"\r\n", u"\r"), u"\n", u"\r");
}

bool IsTrueText(const CString& text)
{
    // The whole text is compared without regard to case: "yes" counts, "yes" with a trailing space
    // does not.
    for (const char16_t* word : {u"True", u"Yes", u"Y", u"1"})
        if (text.CompareNoCase(word) == 0)
            return true;
    return false;
}

bool IsEarlier(const COleDateTime& a, const COleDateTime& b)
{
    // Dates are day counts held as doubles, and adding a time to a day leaves rounding errors.
    // Only a lead of more than kHalfSecond counts, so two equal moments are never earlier than
    // each other.
    return double(b) - double(a) > kHalfSecond;
}

COleDateTime DatePart(const COleDateTime& value)
{
    // The whole part of the value is the day and the fraction its time: 45000.75 gives 45000,
    // midnight of the same day.
    return COleDateTime(std::floor(double(value)));
}

// What every kind shares: the record loop, categories, notes, private, users and folder.
class RecordImport {
public:
    // ApplyCategoryNames works on an iCalendar context, so a private one is given the category
    // store and the caller's categories. It points at m_store inside this same object, which
    // therefore must not be copied or moved.
    RecordImport(CImportInfoCSV& info, DWORD categoryFlag)
        : m_info(info), m_writer(info.m_dbManager), m_store(info), m_categoryFlag(categoryFlag)
    {
        m_context.m_store = &m_store;
        m_context.m_categories = info.m_categories;
    }
    virtual ~RecordImport() = default;

    HRESULT Run(int encoding)
    {
        m_info.m_importedCount = 0;
        bool headerPending = m_info.m_headerRow != 0;
        std::vector<CString> fields;
        bool endOfFile = false;
        RecordCuts cuts;
        // endOfFile is set together with the last record, which is still imported before the loop
        // tests it. The number counts header and empty lines too: with a header as record 1, the
        // first data record is reported as 2.
        for (int record = 1; !endOfFile; ++record) {
            const HRESULT read = ReadRecord(m_info, encoding, fields, endOfFile, cuts);
            if (read != 0)
                return QLOG_ERROR(read, CString());
            if (const CString lost = DescribeCuts(record, cuts); !lost.IsEmpty()) {
                QLOG_LINE(lost, 2);
                // The record is still imported with the fields it has left. m_context gathers the
                // notes of the whole run, so the caller's list is emptied and filled anew;
                // appending alone would repeat the earlier reasons.
                m_context.NoteSkippedItem(lost);
                m_info.m_skippedItemCount = m_context.m_skippedItemCount;
                m_info.m_skipReasons.RemoveAll();
                m_info.m_skipReasons.Append(m_context.m_skipReasons);
            }
            // An empty line arrives as a single empty field. A line holding only separators has
            // several fields and goes on to the reader of the kind.
            const bool emptyLine = fields.size() == 1 && fields[0].IsEmpty();
            if (emptyLine || headerPending) {
                headerPending = false;
                continue;
            }
            const HRESULT hr = ImportRecord(fields);
            if (hr != 0)
                return hr;
        }
        return 0;
    }

protected:
    // A new empty item of the kind (null when none can be made).
    virtual CBaseObj* Begin() = 0;
    // Called in column order and for empty texts too. When two columns are mapped to the same
    // field, both are applied, and for a single-valued field the later one stands.
    virtual void Apply(int field, const CString& text) = 0;
    // Completes and saves the item; false when the record is dropped. Throws CDbStatus* on failure.
    virtual bool Finish() = 0;
    // The notes column's text once more, for a kind that takes more from it.
    virtual void OnNotesText(CBaseObj&, const CString&) {}

    // Finish calls this just before saving, so that owner, user and folder come from the run's
    // settings.
    void Prepare(CBaseObj& item)
    {
        CStringArray users;
        users.Add(m_info.m_ownerUser);
        item.SetUsers(FALSE, *m_info.m_dbManager, m_info.m_ownerUser, m_info.m_currentUser, users);
        item.SetFolderUid(int(m_info.m_targetFolder));
    }

    HRESULT ApplyCommon(CBaseObj& item, int field, const CString& text)
    {
        switch (field) {
        case IMPORT_CATEGORIES:
            return ApplyCategoryNames(m_context, item, text, m_categoryFlag);
        case IMPORT_NOTES:
            // Notes keep their lines, parted by CR. The hook gets the text as it was read, because
            // a note also takes its name from it.
            SetNotesFromText(item, KeepLinesAsCr(text));
            OnNotesText(item, text);
            return 0;
        case IMPORT_PRIVATE:
            // Other texts leave the access of the new item as it is.
            if (IsTrueText(text))
                item.SetAccess(itemaccess::kPrivate);
            return 0;
        default:
            return 0;
        }
    }

    CImportInfoCSV& m_info;
    // The items go into the database through the session's item writer.
    IItemWriter* m_writer;
    // Set when the categories of a record could not be applied. It stops the column loop and, as
    // the result of ImportRecord, the whole run, which is why nothing resets it.
    HRESULT m_failure = 0;

private:
    HRESULT ImportRecord(const std::vector<CString>& fields)
    {
        try {
            // The derived reader owns the item and replaces it at its next Begin, so this pointer
            // must be neither deleted nor kept.
            CBaseObj* item = Begin();
            if (!item)
                return QLOG_ERROR(kCsvImportNoMemory, CString());
            for (size_t column = 0; column < fields.size() && m_failure == 0; ++column) {
                // A record may have more columns than the mapping; those get 0 instead of a read
                // past its end.
                const int field = int(column) < m_info.m_mapping.GetSize() ? m_info.m_mapping[int(column)] : 0;
                if (field == IMPORT_CATEGORIES || field == IMPORT_NOTES || field == IMPORT_PRIVATE)
                    m_failure = ApplyCommon(*item, field, fields[column]);
                else if (field != IMPORT_NONE)
                    Apply(field, fields[column]);
            }
            if (m_failure != 0)
                return m_failure;
            // A dropped record is no failure: it is left out of the count and the run goes on.
            if (Finish())
                ++m_info.m_importedCount;
            return 0;
        } catch (CDbStatus* status) {
            // A record that cannot be stored ends the import: what was stored before goes with it.
            const HRESULT code = status->GetCode();
            delete status;
            // Run takes 0 for success and would carry on after the failure, so a status without a
            // code gets one here.
            return code != 0 ? code : QRVN_E_UNEXPECTED_EXCEPTION;
        } catch (const std::bad_alloc&) {
            return QLOG_ERROR(kCsvImportNoMemory, CString());
        } catch (CMemoryException* error) {
            error->Delete();
            return QLOG_ERROR(kCsvImportNoMemory, CString());
        }
    }

    CsvCategoryStore m_store;
    CImportInfoICAL m_context;
    DWORD m_categoryFlag;
};

// Date and time columns may come in any order, so Apply only collects them and Finish puts them
// together. A record without a readable start date is dropped.
class EventImport : public RecordImport {
public:
    explicit EventImport(CImportInfoCSV& info) : RecordImport(info, categoryflag::kForEvents) {}

protected:
    CBaseObj* Begin() override
    {
        m_event = std::make_unique<CEventObj>();
        // Only the flags are reset. The four values may still hold those of an earlier record, so
        // they must not be used without their flag.
        m_has = {};
        return m_event.get();
    }
    void Apply(int field, const CString& text) override
    {
        switch (field) {
        case IMPORT_TITLE:
            m_event->SetName(ReplaceLineBreaks(text, u" "));
            break;
        case IMPORT_LOCATION:
            m_event->SetLocation(ReplaceLineBreaks(text, u" "));
            break;
        case IMPORT_EVENT_START_DATE:
            // A text that cannot be read leaves the flag false, so an unreadable date is treated
            // like a missing column.
            m_has.startDate = ParseImportDate(text, m_info.m_dateOrder, m_startDate) == 0;
            break;
        case IMPORT_EVENT_START_TIME:
            m_has.startTime = ParseImportTime(text, m_startTime) == 0;
            break;
        case IMPORT_EVENT_END_DATE:
            m_has.endDate = ParseImportDate(text, m_info.m_dateOrder, m_endDate) == 0;
            break;
        case IMPORT_EVENT_END_TIME:
            m_has.endTime = ParseImportTime(text, m_endTime) == 0;
            break;
        default:
            break;
        }
    }
    bool Finish() override
    {
        if (!m_has.startDate)
            return false;
        // Only the fraction of the parsed time is used, whatever day it carries. Without a start
        // time the event starts at midnight.
        const double startTime = m_has.startTime ? double(m_startTime) - std::floor(double(m_startTime)) : 0;
        const COleDateTime start(double(DatePart(m_startDate)) + startTime);
        // An end time without an end date falls on the start's day: a start on 5 May at 10:00 with
        // the end time 11:30 ends on 5 May at 11:30. An end date without a time means midnight of
        // that date.
        COleDateTime end = m_has.endDate ? m_endDate : start;
        if (m_has.endTime)
            end = COleDateTime(double(DatePart(end)) + double(m_endTime) - std::floor(double(m_endTime)));
        else
            end = DatePart(end);
        if (IsEarlier(end, start))
            return false;
        const double days = double(end) - double(start);
        // Half a second is added before cutting to whole minutes, so that a rounding error cannot
        // lose one: 0.0208333 days is 29.99995 minutes, with the half second about 30.008, and is
        // cut to 30.
        const long minutes = long((days + (days < 0 ? -0.5 : 0.5) / 86400.0) * 1440.0);
        // An all-day event starts at midnight and lasts whole days. 5 May to 7 May is 2880 minutes
        // and qualifies; 5 May 08:00 to 6 May 08:00 is 1440 minutes but stays a timed event.
        const bool allDay = minutes >= 1440 && minutes % 1440 == 0 && double(start) == std::floor(double(start));
        TIME_ZONE_INFO_EX zone;
        ComputerZone(zone);
        // No column carries a time zone, so the computer's zone serves for both the start and the
        // end.
        if (!m_event->SetTimes(allDay ? TRUE : FALSE, start, end, &zone.tzi, &zone.tzi, zone.id, zone.id,
                               zone.displayName, zone.displayName))
            return false;
        Prepare(*m_event);
        m_writer->UpdateEvent(m_info.m_transaction, m_event.get(), nullptr);
        return true;
    }

private:
    static void ComputerZone(TIME_ZONE_INFO_EX& zone)
    {
        // The system supplies the zone's rules and name. If the program's zone list has a record
        // of that name, it replaces the whole structure and brings the id and display name that
        // Finish passes on.
        GetTimeZoneInformation(&zone.tzi);
        const CTimeZoneInfoStorage* zones = GetCoreOptions()->timeZones.get();
        const CString name(std::u16string(platform::ZoneRecordName(zone.tzi.StandardName)).c_str());
        if (const CTimeZoneInfoItem* system = zones ? zones->FindByName(name) : nullptr)
            zone = *system;
    }

    std::unique_ptr<CEventObj> m_event;
    struct {
        bool startDate = false, startTime = false, endDate = false, endTime = false;
    } m_has;
    COleDateTime m_startDate, m_startTime, m_endDate, m_endTime;
};

// A note is named after its notes column, through OnNotesText; a title column is not read for this
// kind.
class NoteImport : public RecordImport {
public:
    explicit NoteImport(CImportInfoCSV& info) : RecordImport(info, categoryflag::kForNotes) {}

protected:
    CBaseObj* Begin() override
    {
        m_note = std::make_unique<CNoteObj>();
        m_hasDate = false;
        return m_note.get();
    }
    void Apply(int field, const CString& text) override
    {
        if (field == IMPORT_NOTE_DATE)
            m_hasDate = ParseImportDate(text, m_info.m_dateOrder, m_date) == 0;
    }
    void OnNotesText(CBaseObj& item, const CString& text) override { item.SetName(NameOfText(text)); }
    bool Finish() override
    {
        // Without a readable date the note keeps whatever a new CNoteObj starts with.
        if (m_hasDate)
            m_note->SetNoteDate(DatePart(m_date));
        Prepare(*m_note);
        m_writer->InsertNote(m_info.m_transaction, m_note.get());
        return true;
    }

private:
    // The note's name is the first line of its text.
    static CString NameOfText(const CString& text)
    {
        CString name = KeepLinesAsCr(text);
        // Leading blank lines go first, or the name could come out empty. An empty line, then "Buy
        // milk", a tab, "now" and a second line give "Buy milk now"; the result is cut to 255
        // characters.
        name.TrimLeft(u"\r\n\t ");
        const int lineEnd = name.Find(u'\r');
        if (lineEnd >= 0)
            name = name.Left(lineEnd);
        name.TrimRight(u"\r\n\t ");
        name.Replace(u"\t", u" ");
        return name.Left(255);
    }

private:
    std::unique_ptr<CNoteObj> m_note;
    bool m_hasDate = false;
    COleDateTime m_date;
};

// Tasks work in whole days: each date loses its time of day before it is set.
class TaskImport : public RecordImport {
public:
    explicit TaskImport(CImportInfoCSV& info) : RecordImport(info, categoryflag::kForTasks) {}

protected:
    CBaseObj* Begin() override
    {
        m_task = std::make_unique<CTaskObj>();
        m_hasStart = m_hasDue = m_hasCompleted = false;
        return m_task.get();
    }
    void Apply(int field, const CString& text) override
    {
        switch (field) {
        case IMPORT_TITLE:
            m_task->SetName(ReplaceLineBreaks(text, u" "));
            break;
        case IMPORT_LOCATION:
            m_task->SetLocation(ReplaceLineBreaks(text, u" "));
            break;
        case IMPORT_TASK_START_DATE:
            m_hasStart = ParseImportDate(text, m_info.m_dateOrder, m_start) == 0;
            break;
        case IMPORT_TASK_DUE_DATE:
            m_hasDue = ParseImportDate(text, m_info.m_dateOrder, m_due) == 0;
            break;
        case IMPORT_TASK_COMPLETED:
            m_hasCompleted = ParseImportDate(text, m_info.m_dateOrder, m_completed) == 0;
            break;
        default:
            break;
        }
    }
    bool Finish() override
    {
        // The start date counts only beside a due date; a record with a start alone gives a task
        // without either.
        if (m_hasDue) {
            m_task->SetDueDate(DatePart(m_due));
            // A start after the due date would make the task end before it begins.
            if (m_hasStart && !IsEarlier(DatePart(m_due), DatePart(m_start)))
                m_task->SetStartDate(DatePart(m_start));
        }
        // A readable completion date is all it takes to mark the task completed; no status column
        // is read.
        if (m_hasCompleted)
            m_task->MarkCompleted(DatePart(m_completed));
        Prepare(*m_task);
        m_writer->InsertTask(m_info.m_transaction, m_task.get());
        return true;
    }

private:
    std::unique_ptr<CTaskObj> m_task;
    bool m_hasStart = false, m_hasDue = false, m_hasCompleted = false;
    COleDateTime m_start, m_due, m_completed;
};

// The address parts of one kind as the columns give them.
struct CsvAddress {
    CString country, zip, state, city, street, street2, street3;
    bool IsEmpty() const
    {
        // Finish asks this to leave out an address kind for which the record has no text at all.
        return street.IsEmpty() && street2.IsEmpty() && street3.IsEmpty() && city.IsEmpty() && state.IsEmpty() &&
               zip.IsEmpty() && country.IsEmpty();
    }
};

class ContactImport : public RecordImport {
public:
    explicit ContactImport(CImportInfoCSV& info) : RecordImport(info, categoryflag::kForContacts) {}

protected:
    CBaseObj* Begin() override
    {
        m_contact = std::make_unique<CContactObj>();
        // Address parts are gathered over many columns. Without this reset, a contact lacking an
        // address would take over the one of the record before.
        for (CsvAddress& address : m_addresses)
            address = CsvAddress();
        return m_contact.get();
    }
    void Apply(int field, const CString& text) override
    {
        // Each table is indexed by the field's distance from the first IMPORT_ value of its range,
        // so its order and length have to follow that enumeration; a value inserted there needs an
        // entry here.
        static const int kNameSlots[] = {contactslot::kLastName,  contactslot::kFirstName, contactslot::kMiddleName,
                                         contactslot::kPrefix,    contactslot::kSuffix,    contactslot::kCompany,
                                         contactslot::kJobTitle};
        static const UINT kEmails[] = {fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3,
                                       fieldid::kPersonalEmail, fieldid::kWorkEmail};
        static const UINT kWebs[] = {fieldid::kWebPage, fieldid::kBlog,     fieldid::kHomePage, fieldid::kProfile,
                                     fieldid::kWorkPage, fieldid::kFacebook, fieldid::kLinkedIn, fieldid::kTwitter};
        static const UINT kMessengers[] = {fieldid::kGoogleTalk, fieldid::kIcq,   fieldid::kJabber,
                                           fieldid::kQq,         fieldid::kSkype, fieldid::kYahoo};
        static const UINT kPhones[] = {
            fieldid::kWorkPhone,  fieldid::kWorkPhone2, fieldid::kWorkFax,     fieldid::kHomePhone,
            fieldid::kHomePhone2, fieldid::kHomeFax,    fieldid::kOtherPhone,  fieldid::kOtherPhone2,
            fieldid::kOtherFax,   fieldid::kPrimaryPhone, fieldid::kCompanyPhone, fieldid::kMobilePhone,
            fieldid::kPager,      fieldid::kCar,        fieldid::kCallback,    fieldid::kRadio,
            fieldid::kTelex,      fieldid::kIsdn,       fieldid::kTtyTdd};
        // The one-line form for most fields. Addresses, children and hobbies start from the raw
        // text, as they treat line breaks in their own way: children keep their lines, hobbies are
        // joined with commas.
        const CString flat = ReplaceLineBreaks(text, u" ");
        // The range from department to spouse has no table: its offset is added to
        // contactslot::kDepartment, so those slots must run in the same order as the IMPORT_
        // values.
        if (field >= IMPORT_LAST_NAME && field <= IMPORT_JOB_TITLE)
            m_contact->SetFieldText(kNameSlots[field - IMPORT_LAST_NAME], flat);
        else if (field >= IMPORT_PRIMARY_EMAIL && field <= IMPORT_WORK_EMAIL)
            m_contact->GetEmails().Add(new CNamedTextField(kEmails[field - IMPORT_PRIMARY_EMAIL], flat));
        else if (field >= IMPORT_WEB_PAGE && field <= IMPORT_TWITTER)
            m_contact->GetWebAddresses().Add(new CNamedTextField(kWebs[field - IMPORT_WEB_PAGE], flat));
        else if (field >= IMPORT_GOOGLE_TALK && field <= IMPORT_YAHOO)
            m_contact->GetMessengers().Add(new CNamedTextField(kMessengers[field - IMPORT_GOOGLE_TALK], flat));
        else if (field >= IMPORT_WORK_PHONE && field <= IMPORT_TTY_TDD)
            m_contact->GetPhones().Add(new CNamedTextField(kPhones[field - IMPORT_WORK_PHONE], flat));
        else if (field >= IMPORT_WORK_COUNTRY && field <= IMPORT_OTHER_STREET3)
            ApplyAddressPart(field - IMPORT_WORK_COUNTRY, text);
        else if (field >= IMPORT_DEPARTMENT && field <= IMPORT_SPOUSE)
            m_contact->SetFieldText(contactslot::kDepartment + (field - IMPORT_DEPARTMENT), flat);
        else if (field == IMPORT_CHILDREN)
            m_contact->SetFieldText(contactslot::kChildren, KeepLinesAsCr(text));
        else if (field == IMPORT_HOBBIES)
            m_contact->SetFieldText(contactslot::kHobbies, ReplaceLineBreaks(text, u","));
        else if (field == IMPORT_BIRTHDAY || field == IMPORT_ANNIVERSARY)
            ApplyDate(field == IMPORT_BIRTHDAY ? contactslot::kBirthday : contactslot::kAnniversary, text);
        else if (field == IMPORT_GENDER)
            ApplyGender(text);
    }
    bool Finish() override
    {
        // In the order of m_addresses: 0 is work, 1 home, 2 other.
        static const UINT kKinds[] = {fieldid::kWorkAddress, fieldid::kHomeAddress, fieldid::kOtherAddress};
        for (int i = 0; i < 3; ++i) {
            CsvAddress& parts = m_addresses[i];
            if (parts.IsEmpty())
                continue;
            auto address = std::make_unique<CPostalAddress>(kKinds[i]);
            address->m_street = parts.street;
            // Each further street part with text gets a line of its own: "1 Main St", a blank
            // second part and "Floor 2" give two lines, not three.
            for (CString line : {parts.street2, parts.street3}) {
                line.Trim();
                if (!line.IsEmpty())
                    address->m_street += u"\r" + line;
            }
            address->m_city = parts.city;
            address->m_state = parts.state;
            address->m_postalCode = parts.zip;
            address->m_country = parts.country;
            // Built from the parts set above, so it has to follow them.
            address->m_fullText = CAddressParser::FormatAddress(address->m_street, address->m_city, address->m_state,
                                                                address->m_postalCode, address->m_country);
            // release hands the address to the contact's list; up to here the unique_ptr frees it
            // if something throws.
            m_contact->GetPostalAddresses().Add(address.release());
        }
        // Comes after all columns have been applied, so the name parts are complete whatever their
        // order in the file.
        m_contact->SetFieldText(contactslot::kFileAs, m_contact->BuildFileAsName(TRUE));
        Prepare(*m_contact);
        m_writer->InsertContact(m_info.m_transaction, m_contact.get());
        return true;
    }

private:
    void ApplyAddressPart(int index, const CString& text)
    {
        // Seven fields per address kind, in the order of the cases below: index 11 gives 11 / 7 =
        // 1, the home address, and 11 % 7 = 4, its street. The IMPORT_ values must keep this order
        // for all three kinds.
        CsvAddress& address = m_addresses[index / 7];
        const CString flat = ReplaceLineBreaks(text, u" ");
        switch (index % 7) {
        case 0: address.country = flat; break;
        case 1: address.zip = flat; break;
        case 2: address.state = flat; break;
        case 3: address.city = flat; break;
        case 4: address.street = KeepLinesAsCr(text); break;
        case 5: address.street2 = KeepLinesAsCr(text); break;
        default: address.street3 = KeepLinesAsCr(text); break;
        }
    }
    void ApplyDate(int slot, const CString& text)
    {
        COleDateTime date;
        if (ParseImportDate(text, m_info.m_dateOrder, date) != 0)
            return;
        // Dates outside 1 January 1601 to 1 January 4001 are left out like unreadable ones. The
        // half second on either side keeps the limits themselves from failing through rounding.
        const double lowest = double(COleDateTime(1601, 1, 1, 0, 0, 0)) - kHalfSecond;
        const double highest = double(COleDateTime(4001, 1, 1, 0, 0, 0)) + kHalfSecond;
        if (double(date) >= lowest && double(date) <= highest)
            m_contact->SetFieldDateTime(slot, date);
    }
    void ApplyGender(const CString& text)
    {
        // Only these two words are known, in any case; another text leaves the gender unset.
        if (text.CompareNoCase(u"Female") == 0)
            m_contact->SetFieldInteger(contactslot::kGender, 1);
        else if (text.CompareNoCase(u"Male") == 0)
            m_contact->SetFieldInteger(contactslot::kGender, 2);
    }

    std::unique_ptr<CContactObj> m_contact;
    CsvAddress m_addresses[3];
};

} // namespace

HRESULT CImportInfoCSV::Import()
{
    // Determined once, ahead of the first record, and then used for the whole file.
    const int encoding = DetectFileEncoding(m_file);
    switch (m_itemKind) {
    case itemkind::kEvent:
        return ImportEventsFromCSV(*this, encoding);
    case itemkind::kContact:
        return ImportContactsFromCSV(*this, encoding);
    case itemkind::kNote:
        return ImportNotesFromCSV(*this, encoding);
    case itemkind::kTask:
        return ImportTasksFromCSV(*this, encoding);
    default:
        // Other kinds are refused before any record is read.
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString());
    }
}

HRESULT ImportEventsFromCSV(CImportInfoCSV& info, int encoding)
{
    // One reader object serves the whole file; its Begin resets what must not carry over from
    // record to record.
    EventImport reader(info);
    return reader.Run(encoding);
}

HRESULT ImportContactsFromCSV(CImportInfoCSV& info, int encoding)
{
    ContactImport reader(info);
    return reader.Run(encoding);
}

HRESULT ImportNotesFromCSV(CImportInfoCSV& info, int encoding)
{
    NoteImport reader(info);
    return reader.Run(encoding);
}

HRESULT ImportTasksFromCSV(CImportInfoCSV& info, int encoding)
{
    TaskImport reader(info);
    return reader.Run(encoding);
}
