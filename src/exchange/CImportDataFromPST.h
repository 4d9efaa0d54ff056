// CImportDataFromPST: one import run of Outlook data files (.pst) into the database, inside the one
// write transaction of the Outlook import worker. For each chosen file it opens the store through the
// reader interface, creates the categories of the store's category list, makes a top folder named
// after the store and under it a folder per chosen Outlook folder (never the wastebasket), and hands
// every message of a chosen folder to the converter of its kind: appointments, contacts, notes and
// tasks. The converters share the readers of texts, bodies, categories and attachments.
//
// A converter skips a message it cannot turn into a usable item with one error line (node id and
// name); reader errors of one message are caught at its edge. Everything else ends the whole run:
// ImportSource throws a CDbStatus* carrying the code (2 missing file, 0x80070005 access denied,
// 0x80040559 any other reader failure, the database's code), and the worker rolls the run back.
#pragma once

#include "exchange/CImportInfoPST.h"
#include "exchange/CThreadImportPST.h"
#include "exchange/LibraryExport.h"
#include "exchange/pst/PstReader.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

#include <functional>
#include <map>
#include <memory>

class CBaseObj;
class CCategoryMan;
class CDbManager;
class CDbTransaction;
class CEventInstance;
class CEventObj;
class IItemWriter;

class QRVN_EXCHANGE_EXPORT CImportDataFromPST : public IOutlookImporter {
public:
    using FileOpener = std::function<std::unique_ptr<pst::IPstFile>(const CString& path)>;

    // topParentUid: the folder under which each file's top folder is made (the root entry of the
    // program's own folders); 0 refuses every file.
    CImportDataFromPST(CDbManager& manager, CCategoryMan& categories, CDbTransaction& transaction, int topParentUid);
    ~CImportDataFromPST() override;
    CImportDataFromPST(const CImportDataFromPST&) = delete;
    CImportDataFromPST& operator=(const CImportDataFromPST&) = delete;

    // Compressed RTF bodies are decompressed by our own reader, so nothing needs loading; 0.
    HRESULT InitializeMapi() override;
    // Imports one data file (ImportDataFile); 0, or throws CDbStatus* as above.
    HRESULT ImportSource(const CImportInfoPST& source) override;

    // Where files come from: libpff by default; tests hand in stores held in memory.
    void SetFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    // Without decompression every body is taken from the plain-text body.
    void SetRtfDecompression(bool on) { m_decompressRtf = on; }
    int GetFirstEventUid() const { return m_firstEventUid; }

    // The converters, over the file that SetCurrentFile names (ImportSource sets it; tests may too).
    // A database failure throws CDbStatus*; anything else skips the message with a log line.
    void SetCurrentFile(const pst::IPstFile* file) { m_file = file; }
    void ImportAppointment(const pst::IPstMessage& message, int folderUid);
    void ImportContact(const pst::IPstMessage& message, int folderUid);
    void ImportNote(const pst::IPstMessage& message, int folderUid);
    void ImportTask(const pst::IPstMessage& message, int folderUid);

    // The shared readers. ReadBodyRtf: the body as 8-bit RTF (pure ASCII); false without a body.
    bool ReadBodyRtf(CStringA& rtf, const pst::IPstPropertyBag& properties);
    // Attaches the categories a multi-valued text names, creating missing ones.
    void ImportCategories(CBaseObj& item, const pst::IPstPropertyBag& properties, uint16_t id);
    // Stores the message's attachments (and those of its exception messages) for the stored item.
    void ImportAttachments(CBaseObj& item, const pst::IPstMessage& message);
    // Applies the bodies and importance of the exception messages a series carries.
    void ImportExceptionMessages(CBaseObj& item, const pst::IPstMessage& message);

    // The named properties of one message with numeric ids: LID -> the id the message holds it under.
    using LidMap = std::map<uint16_t, uint16_t>;

private:
    struct AppointmentWork;

    void ImportDataFile(const CImportInfoPST& source);
    void ImportOpenFile(const CImportInfoPST& source, const pst::IPstFile& file);
    // Category pass.
    void ImportCategoryList(const pst::IPstFolder& root);
    void WalkCategoryFolder(const pst::IPstFolder& folder);
    void ReadCategoryList(const pst::IPstMessage& message);
    // Folder pass.
    void ImportFolders(const pst::IPstFolder& root, const CString& storeName);
    void ImportFolder(const pst::IPstFolder& folder, int parentUid);
    bool IsFolderChosen(uint32_t nodeId) const;
    int CreateFolder(const CString& name, int folderType, int parentUid);
    void ImportMessages(const pst::IPstFolder& folder, int kind, int folderUid);

    // Builds the message's LID map; the first string-named "Keywords" becomes the item's categories.
    LidMap ReadNamedProperties(CBaseObj& item, const pst::IPstPropertyBag& properties);

    // Appointment steps; false skips the message (the caller logs it).
    bool ConvertAppointment(CEventObj& event, const pst::IPstMessage& message, const LidMap& lids);
    bool ResolveZones(AppointmentWork& work, const pst::IPstPropertyBag& properties, const LidMap& lids, bool allDay);
    bool ComputeMissingZoneTimes(AppointmentWork& work, bool allDay);
    bool ReadAppointmentRecurrence(CEventObj& event, AppointmentWork& work, const std::vector<uint8_t>& bytes);
    bool ReadTaskRecurrence(CBaseObj& task, const std::vector<uint8_t>& bytes, const COleDateTime& start);
    void ApplyExceptionMessage(CEventObj& event, const pst::IPstMessage& embedded);

    // Attachment steps.
    void ImportAttachment(CBaseObj& item, const pst::IPstPropertyBag& attachment);
    void ImportExceptionAttachments(CBaseObj& item, const pst::IPstMessage& embedded);
    void StoreAttachment(CBaseObj& item, const CEventInstance* exception, const pst::IPstPropertyBag& attachment);

    // Owner, users and folder of a converted item.
    void SetItemUsers(CBaseObj& item, int folderUid);
    void LogSkipped(const pst::IPstMessage& message, const CString& name, const char* file, int line);

    CDbManager& m_manager; // folders, categories, attachments
    IItemWriter& m_writer; // the items: the manager's item writer
    CCategoryMan& m_categories;
    CDbTransaction& m_transaction;
    int m_topParentUid;
    FileOpener m_openFile;
    bool m_decompressRtf = true;
    int m_firstEventUid = 0;
    bool m_categoryListRead = false;

    // Per file.
    const CImportInfoPST* m_source = nullptr;
    const pst::IPstFile* m_file = nullptr;
    uint32_t m_subtreeNodeId = 0;
    uint32_t m_wastebasketNodeId = 0;
};

// The exception of a series whose occurrence starts at the UTC time, or null.
QRVN_EXCHANGE_EXPORT CEventInstance* FindExceptionByUtcTime(const COleDateTime& utc, CEventObj& event);
