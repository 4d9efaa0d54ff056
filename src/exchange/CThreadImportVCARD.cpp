/*
 * Imports vCard files, or a folder of them, as contacts. DoImportVCARD starts a worker whose
 * DoWork loads the library and opens one transaction; Run then finds the target folder, builds the
 * context and passes the paths to ImportVCardFile or the recursive ImportVCardFolder. Each file is
 * fed line by line to a parser, and a finished card goes to ImportCard, which reads and stores it.
 * The context travels through all these calls with the transaction, store, current target folder
 * and counts. Its m_storedItemCount is also a state: below 0 means nothing recognised yet, 0 means
 * something was examined but nothing stored, and Run picks its closing code from that.
 */
#include "exchange/CThreadImportVCARD.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/text/ICalReadLine.h"
#include "core/text/ImportFile.h"
#include "db/CDbStatementCache.h"
#include "dbman/CImportChangeLog.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "dbman/CDbFolderFamily.h"
#include "exchange/CImportDbStore.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/ImportFolders.h"
#include "exchange/IImportItemStore.h"
#include "exchange/VCardReader.h"
#include "exchange/vcard/VCardLibrary.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "items/ICustomFieldStore.h"
#include "platform/base/Exceptions.h"
#include "procs/DbFieldDescriptions.h"
#include "procs/DbFolders.h"
#include "procs/DbScriptsItemSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr HRESULT kVCardRunNoMemory = 14;        // ERROR_OUTOFMEMORY
constexpr HRESULT kVCardNoName = 1;              // the reader's code for a card without any name

// A card's values are left out by the bound the calendar readers keep.
static_assert(vcard::kMaxLineBytes == kMaxICalPropertyBytes);

// New custom field definitions go into the run's transaction.
class CRunFieldDescWriter : public IFieldDescWriter {
public:
    explicit CRunFieldDescWriter(CVCardImportContext& context) : m_context(context) {}
    void WriteFieldDesc(const CCustomColumnMan::CCustomColumn& column) override
    {
        DbExec_I_FIELDDESC(&m_context.m_dbManager->GetConnection(), m_context.m_transaction, column.m_fieldId,
                           column.m_objectKind, column.m_group, column.m_fieldType, column.m_inUse, column.m_name);
    }

private:
    // Borrowed; the writer lives for one SaveChanged call in ImportCard, well inside the context's
    // life.
    CVCardImportContext& m_context;
};

// Holds one load of the vCard library for the length of a run.
struct VCardLibraryHold {
    // The constructor has no way to report a failed load, so DoWork asks IsVCardLibraryLoaded
    // afterwards. The release runs in either case.
    VCardLibraryHold() { LoadVCardLibrary(); }
    ~VCardLibraryHold() { ReleaseVCardLibrary(); }
};

// Frees the parser on each way out, exceptions included. The pointer is null when parser_new
// fails, which ImportVCardFile turns into bad_alloc. A copy would free the same parser twice, so
// it must not be copied.
struct ParserHold {
    ParserHold() : parser(vcard::parser_new()) {}
    ~ParserHold()
    {
        if (parser)
            vcard::parser_free(parser);
    }
    vcard::Parser* parser;
};

// Owns what parser_add_line returns. That is null for a line that completes no component, so null
// is an ordinary value here. Like ParserHold, it must not be copied.
struct ComponentHold {
    explicit ComponentHold(vcard::Component* c) : component(c) {}
    ~ComponentHold()
    {
        if (component)
            vcard::component_free(component);
    }
    vcard::Component* component;
};

// The comparison ignores case and the extension comes without its dot, so "a.VCF" passes and
// "a.txt" does not.
bool HasVCardExtension(const CString& name)
{
    CString base;
    CString extension;
    SplitFileExtension(name, base, extension);
    return extension.CompareNoCase(u"vcf") == 0;
}

// An empty result stands for a path that could not be joined; ImportVCardFolder reports it as a
// name that is too long.
CString JoinPath(const CString& folder, const CString& name)
{
    CString path = folder;
    if (!AppendPath(path, name))
        return CString();
    return path;
}

// The complete components the parser yields from the rest of the file; each is freed at once.
int CountComponents(vcard::Parser* parser)
{
    int count = 0;
    for (;;) {
        const char* line = vcard::parser_get_line(parser, ICalReadLine);
        // The null line at the end of the file is passed on too, and the loop ends after that, so
        // a component the parser completes at the very end is still counted.
        ComponentHold done(vcard::parser_add_line(parser, line));
        // Components with parse errors do not count. With the check on, a file whose cards all
        // have such errors is passed over; with it off, ImportVCardComponents removes the errors
        // and reads the cards.
        if (done.component && vcard::component_count_errors(done.component) == 0)
            ++count;
        if (!line)
            return count;
    }
}

// Logs the text once per file. The caller's flag is set when the property is found, so if the
// first card lacks it, the next card is tried.
void LogFirstText(vcard::Component* card, int kind, bool& logged)
{
    if (logged)
        return;
    vcard::Property* property = vcard::component_get_first_property(card, kind);
    if (!property)
        return;
    const char* text = kind == vcard::kProdIdProperty ? vcard::property_get_prodid(property)
                                                      : vcard::property_get_version(property);
    QLOG_LINE(VCardBytesToWide(text ? text : ""), 0);
    logged = true;
}

// One card into one stored contact. 0, or a code that ends the run.
HRESULT ImportCard(CVCardImportContext& context, vcard::Component* card)
{
    // A cut card is incomplete, so it is left out whole and noted as skipped. Returning 0 lets the
    // rest of the file go on.
    if (vcard::component_was_cut(card)) {
        CString reason;
        // The shift by 20 turns bytes into megabytes: 8388608 bytes would be shown as 8.
        reason.Format(u"a contact of more than %d lines or %d MB was left out", int(vcard::kMaxCardLines),
                      int(vcard::kMaxCardBytes >> 20));
        QLOG_LINE(reason, 2);
        context.NoteSkippedItem(reason);
        return 0;
    }
    auto contact = std::make_unique<CContactObj>();
    const HRESULT read = ReadContactVCard(context, card, *contact);
    if (read == QRVN_E_VCARD_NOT_FORMATTED || read == QRVN_E_VCARD_BAD_FORMAT || read == kVCardNoName)
        return 0; // the reader logged why; the file goes on
    // Other codes end the run: they travel up through the file and folder calls to Run, which
    // rolls back.
    if (read != 0)
        return QLOG_ERROR(read, CString());
    // Reading the card may have added custom field definitions, so these are saved before the
    // contact that uses them.
    if (context.m_columns) {
        CRunFieldDescWriter writer(context);
        context.m_newCustomFieldCount += context.m_columns->SaveChanged(writer);
    }
    // An identifier that came out of the reading is kept; a new one is made just for a contact
    // without one.
    if (contact->GetGuid().IsEmpty())
        contact->SetGuid(GenerateItemUid());
    context.m_store->SaveImportedItem(*contact, COleDateTime(), importexception::kNone, 0);
    return 0;
}

struct FolderEntry {
    // The name stays in the file system's own bytes and becomes a CString in the walk.
    std::string name;
    bool directory = false;
    unsigned long long size = 0;
};

// The entries of the folder sorted by name; links to folders are left out (a link could lead back
// into the folder and the walk would not end).
bool ListFolder(const CString& path, std::vector<FolderEntry>& entries, HRESULT& error)
{
    std::error_code code;
    // Opened with an error code, so a missing or unreadable folder comes back as false with error
    // set, instead of as an exception.
    std::filesystem::directory_iterator it(std::string(CStringA(path).GetString()), code);
    if (code) {
        error = HRESULT(Win32ErrorFromErrno(code.value()));
        return false;
    }
    for (const auto& entry : it) {
        std::error_code ignored;
        FolderEntry item;
        item.name = entry.path().filename().string();
        // is_symlink looks at the link itself and is_directory at what it points to, so both hold
        // for a link to a folder. Links to files get past this test.
        if (entry.is_symlink(ignored) && entry.is_directory(ignored)) {
            QLOG_LINE(CString(u"link ") + CString(item.name.c_str()), 2);
            continue;
        }
        item.directory = entry.is_directory(ignored);
        // Drops what is neither folder nor regular file, such as pipes, sockets and links whose
        // target is gone.
        if (!item.directory && !entry.is_regular_file(ignored))
            continue;
        // Needed just for the log line that ImportVCardFolder writes.
        item.size = item.directory ? 0 : entry.file_size(ignored);
        entries.push_back(item);
    }
    // The order is by bytes, so "B.vcf" comes before "a.vcf". It makes the import order
    // independent of the order in which the file system lists the entries.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

} // namespace

HRESULT CThreadImportVCARD::DoWork()
{
    // Declared outside the database operation, so the library stays loaded until the transaction
    // object inside has gone.
    VCardLibraryHold library;
    if (!IsVCardLibraryLoaded())
        return QLOG_ERROR(QRVN_E_VCARD_LIBRARY_MISSING, u"vCard library");
    return RunDbOperation(
        [&]() -> HRESULT {
            CDbTransaction tr; // rolls back on the way out unless committed
            QLOG_LINE(u"start", 0);
            // Not used by name again: Run writes the gathered changes through the static
            // WriteGathered, so this object has to live until Run returns.
            CImportChangeLog changeLog(*m_dbManager);
            if (tr.Start(m_dbManager->GetConnection().GetHandlePtr(), TransactionMode::WriteWait) != 0)
                QDB_THROW(tr);
            // Every card goes through the same few procedure calls: each is prepared once for the run.
            CDbStatementCache statements(m_dbManager->GetConnection());
            return Run(tr);
        },
        __FILE__, __LINE__, kVCardRunNoMemory);
}

// Returns 0 when there is no fitting folder. A chosen folder that is gone, is no real folder or
// does not hold contacts also gives 0: it does not fall back to the default, so contacts do not
// land where the user did not ask for them.
int CThreadImportVCARD::FindTargetFolder() const
{
    if (!m_folderStorage)
        return 0;
    if (m_targetFolderUid != 0) {
        const CDbTreeFolderElem* folder = m_folderStorage->FindByUid(m_targetFolderUid);
        return folder && folder->m_kind == folderkind::kFolder && folder->m_folderType == foldertype::kContacts
                   ? m_targetFolderUid
                   : 0;
    }
    const CDbTreeFolderElem* folder = m_folderStorage->GetDefaultFolder(foldertype::kContacts, true);
    return folder ? folder->m_uid : 0;
}

// Expects the transaction to be started already. It ends it on each normal return, by commit or
// rollback; an exception leaves that to the destructor of tr in DoWork.
HRESULT CThreadImportVCARD::Run(CDbTransaction& tr)
{
    if (m_sourcePaths.GetSize() == 0) {
        tr.Rollback();
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString());
    }
    const int target = FindTargetFolder();
    if (target == 0) {
        tr.Rollback();
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, CString());
    }
    CVCardImportContext context;
    // The store and the context refer to each other, so both must live to the end of the run. The
    // store is built first and the context's fields follow, all before the first card is read.
    CImportDbStore store(context, *m_dbManager, *m_dbManager, tr, m_userName);
    context.m_store = &store;
    context.m_dbManager = m_dbManager;
    context.m_transaction = &tr;
    context.m_categories = &m_categories;
    context.m_columns = &m_customFields;
    context.m_folderTree = &m_folderTree;
    // The folder new contacts go to at the moment. ImportVCardFolder changes it while it is inside
    // a subfolder and puts it back afterwards.
    context.m_targetFolders[0] = UINT(target);
    context.m_checkFilesFirst = m_checkFilesFirst;

    HRESULT hr = 0;
    // Folder mode uses the first path alone. File mode takes the paths in order and stops at the
    // first failure; a file that cannot be opened is no failure, as ImportVCardFile returns 0 for
    // it.
    if (m_folderMode) {
        hr = ImportVCardFolder(context, m_includeSubfolders, m_keepFolderStructure, m_sourcePaths[0]);
        if (hr != 0)
            QLOG_ERROR_DETAILS(hr, CString(), m_sourcePaths[0]);
    } else {
        for (int i = 0; i < m_sourcePaths.GetSize() && hr == 0; ++i) {
            hr = ImportVCardFile(context, m_sourcePaths[i]);
            if (hr != 0)
                QLOG_ERROR_DETAILS(hr, CString(), m_sourcePaths[i]);
        }
    }
    // The closing code depends on how far the run got. With a count of -1 no component turned up,
    // so the input is not vCard or the folder has no contacts. With 0 stored and 2 skipped, the
    // reasons for skipping are reported. With 0 stored and 0 skipped, the plain "no items" code is
    // returned.
    if (hr == 0 && context.m_storedItemCount < 0)
        hr = QLOG_ERROR(m_folderMode ? QRVN_E_NO_CONTACTS_IN_FOLDER : QRVN_E_VCARD_NOT_FORMATTED, CString());
    // Filled before the outcome is settled: DescribeSkippedItems reads m_results just below, and a
    // failed run can still tell what it left out.
    m_results.skippedItemCount = context.m_skippedItemCount;
    m_results.skipReasons.RemoveAll();
    m_results.skipReasons.Append(context.m_skipReasons);
    if (hr == 0 && context.m_storedItemCount == 0 && context.m_skippedItemCount > 0)
        hr = QLOG_ERROR(QRVN_E_NO_ITEM_IMPORTED, DescribeSkippedItems(m_results));
    if (hr == 0 && context.m_storedItemCount == 0)
        hr = QLOG_ERROR(QRVN_E_VCARD_NO_ITEMS, CString());
    // Drops new folders and custom fields along with the contacts, since they were written in the
    // same transaction.
    if (hr != 0) {
        tr.Rollback();
        return hr;
    }
    CImportChangeLog::WriteGathered(*m_dbManager, tr);
    QLOG_LINE(u"opt", 0);
    DbExec_V_OPTIMIZE_AfterImport(&m_dbManager->GetConnection(), &tr);
    if (tr.Commit() != 0)
        QDB_THROW(tr);
    // Copied after the commit, so a run that was rolled back does not report stored items or new
    // folders.
    m_results.categoryWriteCount = context.m_categoryWriteCount;
    m_results.newCustomFieldCount = context.m_newCustomFieldCount;
    m_results.newFolderCount = context.m_newFolderCount;
    m_results.storedItemCount = context.m_storedItemCount;
    m_results.firstItemKind = context.m_firstItemKind;
    m_results.firstItemFolder = context.m_firstItemFolder;
    m_results.firstItemUid = context.m_firstItemUid;
    QLOG_LINE(u"end", 0);
    return 0;
}

HRESULT DoImportVCARD(const VCardImportRequest& request)
{
    // With an empty request path the array stays empty, and Run answers that with the invalid-data
    // code.
    CStringArray paths;
    if (!request.path.IsEmpty())
        paths.Add(request.path);
    CThreadImportBase::CInputParams block;
    block.folderStorage = request.folderTree;
    block.dbManager = request.dbManager;
    block.categories = request.categories;
    block.rootFolder = request.folderTree;
    block.customFields = request.customFields;
    block.checkFilesFirst = request.checkFilesFirst;
    block.folderMode = request.folderMode;
    block.includeSubfolders = request.includeSubfolders;
    block.keepFolderStructure = request.keepFolderStructure;
    block.targetFolderUid = request.targetFolderUid;
    block.userName = request.userName;
    block.sourcePaths = &paths;
    CThreadImportVCARD worker;
    if (!worker.Start(block))
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"import worker");
    return RunImportWorker(worker, request.owner, ImportRunKind::Wizard);
}

// Walks the folder in name order and calls itself for subfolders. A nonzero code stops the whole
// walk and is logged at each level on the way up, which shows the path that led to the file.
HRESULT ImportVCardFolder(CVCardImportContext& context, BOOL includeSubfolders, BOOL keepStructure, const CString& path)
{
    std::vector<FolderEntry> entries;
    HRESULT hr = 0;
    if (!ListFolder(path, entries, hr))
        return QLOG_ERROR_DETAILS(hr, CString(), path);
    for (const FolderEntry& entry : entries) {
        const CString name(entry.name.c_str());
        const CString child = JoinPath(path, name);
        if (child.IsEmpty())
            return QLOG_ERROR_DETAILS(206, name, path); // ERROR_FILENAME_EXCED_RANGE
        if (!entry.directory) {
            if (!HasVCardExtension(name))
                continue;
            CString line;
            // The low 32 bits of the size are logged, so a file of 4294967301 bytes shows as 5.
            line.Format(u"%s %u", name.GetString(), unsigned(entry.size & 0xFFFFFFFFu));
            QLOG_LINE(line, 0);
            hr = ImportVCardFile(context, child);
            if (hr != 0)
                return QLOG_ERROR_DETAILS(hr, CString(), child);
            continue;
        }
        if (!includeSubfolders)
            continue;
        // Remembered because the nested walk works with whatever stands in m_targetFolders[0].
        const UINT parent = context.m_targetFolders[0];
        if (keepStructure) {
            CString trimmed = name;
            // The folder "Work " becomes "Work". A name of nothing but blanks gets no folder of
            // its own, and its cards go to the parent's.
            trimmed.Trim(u" \t");
            if (trimmed.IsEmpty())
                QLOG_LINE(name, 2);
            else
                context.m_targetFolders[0] = UINT(GetOrCreateContactSubfolder(context, int(parent), trimmed));
        }
        hr = ImportVCardFolder(context, includeSubfolders, keepStructure, child);
        // Restored before the code is looked at, so the files that follow in this folder go to the
        // right place again.
        context.m_targetFolders[0] = parent;
        if (hr != 0)
            return QLOG_ERROR_DETAILS(hr, CString(), child);
    }
    return 0;
}

// A file that cannot be opened, or is no regular file, is logged and answered with 0, so one bad
// entry does not undo the import of the others. A nonzero code ends the run.
HRESULT ImportVCardFile(CVCardImportContext& context, const CString& path)
{
    int error = 0;
    FILE* file = OpenImportFile(path, error);
    if (!file) {
        if (error == kNotARegularFile) {
            QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION), NotARegularFileText(path));
            return 0;
        }
        CString line;
        line.Format(u"2 %d %s", error, path.GetString());
        QLOG_LINE(line, 3);
        return 0;
    }
    HRESULT hr = 0;
    // Memory and database failures are caught here and turned into codes, so that the file is
    // still closed below.
    try {
        ParserHold hold;
        if (!hold.parser)
            throw std::bad_alloc();
        vcard::parser_set_gen_data(hold.parser, file);
        bool skip = false;
        if (context.m_checkFilesFirst) {
            if (CountComponents(hold.parser) == 0) {
                // Raising the count to 0 marks that a file was examined, so Run reports "no items"
                // instead of "not formatted".
                if (context.m_storedItemCount < 0)
                    context.m_storedItemCount = 0;
                CString line;
                line.Format(u"%d", int(QRVN_E_NO_ITEMS_IN_FILE));
                QLOG_LINE(line, 2);
                skip = true;
            }
            // Counting has read to the end of the file, so the reading has to start again from the
            // top.
            std::rewind(file);
        }
        if (!skip) {
            // A fresh parser, because the first one has already been fed the end of the input.
            ParserHold reading;
            if (!reading.parser)
                throw std::bad_alloc();
            vcard::parser_set_gen_data(reading.parser, file);
            QLOG_LINE(u"VCARD " + path, 0);
            hr = ImportVCardComponents(context, reading.parser);
            QLOG_LINE(u"VCARD", 0);
        }
    } catch (const std::bad_alloc&) {
        hr = QLOG_ERROR(kVCardRunNoMemory, path);
    } catch (CMemoryException* error) {
        error->Delete();
        hr = QLOG_ERROR(kVCardRunNoMemory, path);
    } catch (CDbStatus* status) {
        hr = status->GetCode();
        delete status;
        // A status without a code must still count as a failure; with 0 Run would go on and
        // commit.
        if (hr == 0)
            hr = QRVN_E_UNEXPECTED_EXCEPTION;
    }
    // Asked just when the reading went through, so that an earlier code is not replaced. It fails
    // the file, and with it the run.
    if (hr == 0 && ICalLineTooLong())
        hr = QLOG_ERROR(QRVN_E_VCARD_BAD_FORMAT, LineTooLongText(path));
    // A failed close is logged but does not change the result: the cards have been read by then.
    if (std::fclose(file) != 0)
        QLOG_ERROR(QRVN_E_INTERNAL, path);
    return hr;
}

HRESULT ImportVCardComponents(CVCardImportContext& context, vcard::Parser* parser)
{
    QLOG_LINE(u"<src>", 1);
    bool seen = false;
    bool prodIdLogged = false;
    bool versionLogged = false;
    HRESULT hr = 0;
    while (hr == 0) {
        const char* line = vcard::parser_get_line(parser, ICalReadLine);
        // A line left out here does not reach the parser, so its card goes on without that value.
        if (LeaveOutOversizedLine(line, vcard::parser_get_line_length(parser), &context))
            continue;
        ComponentHold card(vcard::parser_add_line(parser, line));
        // Null until a line completes a component, so this block runs once per component and not
        // once per line.
        if (card.component) {
            seen = true;
            if (context.m_storedItemCount < 0)
                context.m_storedItemCount = 0;
            LogFirstText(card.component, vcard::kProdIdProperty, prodIdLogged);
            LogFirstText(card.component, vcard::kVersionProperty, versionLogged);
            // Done before the reading, so a card with a broken property is still imported from its
            // remaining ones.
            RemoveVCardParseErrors(card.component);
            // A component of another kind is logged and passed over. It has already raised the
            // count to 0, so a file with nothing else ends as "no items".
            if (vcard::component_isa(card.component) != vcard::kVCardComponent)
                QLOG_LINE(u"0", 2);
            else
                hr = ImportCard(context, card.component);
        }
        // Tested after the line was fed, for the same reason as in CountComponents.
        if (!line)
            break;
    }
    if (!seen)
        QLOG_LINE(u"0", 2);
    if (hr != 0)
        QLOG_ERROR(hr, CString());
    return hr;
}

// Returns the uid of the folder the cards go to. When the parent is not in the tree copy, that is
// the parent itself, so the contacts still have a place.
int GetOrCreateContactSubfolder(CVCardImportContext& context, int parentUid, const CString& name)
{
    CDbTreeFolderElem* parent = context.m_folderTree ? context.m_folderTree->FindByUid(parentUid) : nullptr;
    if (!parent)
        return parentUid;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        const CDbTreeFolderElem* child = parent->GetChildAt(i);
        // Case is ignored, so "Work" and "work" on disk share one contact folder. A folder made
        // earlier in the run is found here as well, because it was entered into the copy.
        if (child && child->GetName().CompareNoCase(name) == 0)
            return child->m_uid;
    }
    QLOG_LINE(name, 0);
    CDbTreeFolderElem::Row row;
    row.rootType = folderroot::kAllFolders;
    row.kind = folderkind::kFolder;
    row.folderType = foldertype::kContacts;
    row.textColor = kNoColor;
    row.backgroundColor = kNoColor;
    row.name = name;
    row.expanded = 1;
    CDbTreeFolderElem folder(row);
    folder.SetReminderSpans(ReminderSpanArray());
    // Comes before the entry into the tree: the row above carries no uid, and the uid returned at
    // the end is the one this creation gives the folder.
    context.m_dbManager->CreateFolderWithSettings(context.m_transaction, parentUid, folder);
    const HRESULT added = AddFolderToImportTree(context, parentUid, folder);
    // Logged and no more: the folder exists in the transaction all the same, and its uid can take
    // the contacts.
    if (added != 0)
        QLOG_ERROR(added, name);
    // Opens the parent so that the new folder shows in the tree. Setting the flag in the copy as
    // well saves a second write when the same parent gets another subfolder.
    if (!parent->m_expanded) {
        parent->m_expanded = 1;
        CDbFolderFamily(*context.m_dbManager).SetFolderExpandedIn(*context.m_transaction, parentUid, 1);
    }
    return folder.m_uid;
}

HRESULT AddFolderToImportTree(CVCardImportContext& context, int parentUid, const CDbTreeFolderElem& folder)
{
    return AddFolderToTreeCopy(context.m_folderTree, parentUid, folder);
}
