/*
 * Imports the folders of a PST file, with their items and category list, into the program's
 * database. ImportDataFile checks the path, opens the file and turns reader failures into run
 * codes; ImportOpenFile then finds the store's special folders, reads the category list and walks
 * the folder tree. Folder creation and category saving go through the caller's transaction.
 * m_source, m_file and the two node ids are state shared by these steps, so the walks rely on
 * ImportDataFile and ImportOpenFile having set them.
 */
#include "core/log/ResultCodesProgram.h"
#include "exchange/CImportDataFromPST.h"
#include "exchange/ImportPstShared.h"

#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "core/windowing/ColorShades.h"
#include "db/CDbStatus.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "exchange/CThreadImportBase.h"
#include "exchange/ImportFolders.h"
#include "exchange/pst/CategoryList.h"
#include "exchange/pst/FolderKinds.h"
#include "items/CCategoryMan.h"
#include "items/CBaseObj.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CFolderInfo.h"
#include "exchange/ImportConstants.h"

#include <algorithm>

using namespace importvalue;
using namespace pstimport;

namespace {

constexpr uint16_t kRoamingXmlStream = 0x7C08;
constexpr uint16_t kSubfolders = 0x360A;
constexpr HRESULT kNoSuchFile = 2;
constexpr int kErrorLevel = 3;

CString Wide(const std::u16string& text) { return CString(text.c_str(), int(text.size())); }
CString WideFromAnsi(const char* text) { return Utf8ToWide(text); }

[[noreturn]] void ThrowRunCode(HRESULT code, const CString& text)
{
    ThrowDbCode(code, text, CString(), __FILE__, __LINE__);
}

} // namespace

CImportDataFromPST::CImportDataFromPST(CDbManager& manager, CCategoryMan& categories, CDbTransaction& transaction,
                                       int topParentUid)
    : m_manager(manager), m_writer(manager), m_categories(categories), m_transaction(transaction), m_topParentUid(topParentUid)
{
}

CImportDataFromPST::~CImportDataFromPST() = default;

HRESULT CImportDataFromPST::InitializeMapi()
{
    return S_OK;
}

// The result is S_OK whenever this returns; failures leave as exceptions.
HRESULT CImportDataFromPST::ImportSource(const CImportInfoPST& source)
{
    ImportDataFile(source);
    return S_OK;
}

void CImportDataFromPST::ImportDataFile(const CImportInfoPST& source)
{
    LogImportFileStatus(source.m_path);
    // IsFolderChosen reads the chosen folders through this pointer, so the caller's object must
    // live as long as the import runs.
    m_source = &source;
    if (source.m_path.IsEmpty() || !FileExists(source.m_path)) {
        QLOG_ERROR(kNoSuchFile, source.m_path);
        ThrowRunCode(kNoSuchFile, source.m_path);
    }
    // Without the root entry of the program's folders there is nowhere to put the file's folders.
    if (m_topParentUid == 0)
        ThrowRunCode(QRVN_E_INVALID_DATA, CString(u"no folder root for ") + source.m_path);

    // Translated failures are only noted in the handlers and thrown after the try block, when
    // m_file is already cleared.
    HRESULT failure = S_OK;
    try {
        // An opener set in m_openFile takes the place of the built-in reader.
        std::unique_ptr<pst::IPstFile> file = m_openFile ? m_openFile(source.m_path) : pst::OpenPstFile(source.m_path);
        ImportOpenFile(source, *file);
    } catch (const pst::CPstOpenFileError& error) {
        CString text;
        text.Format(u"%s %s %d %s", WideFromAnsi(error.Kind()).GetString(), WideFromAnsi(error.what()).GetString(),
                    error.ErrorNumber(), source.m_path.GetString());
        // Error numbers 2 and 13 are the C library's "no such file" and "permission denied". A
        // module that cannot be found keeps its own code, and other numbers become the general
        // one.
        failure = error.ErrorNumber() == 2                         ? kNoSuchFile
                  : error.ErrorNumber() == 13                      ? E_ACCESSDENIED
                  : error.ErrorNumber() == int(ERROR_MOD_NOT_FOUND) ? HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)
                                                                   : QRVN_E_UNEXPECTED_EXCEPTION;
        QLOG_ERROR(failure, text);
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on unchanged instead of becoming a run code. The file
        // object is gone once the handler runs, so the pointer to it must not stay.
        m_file = nullptr;
        throw;
    } catch (const std::exception& error) {
        // The reader's own errors name their kind; other standard exceptions are logged under a
        // general word.
        const pst::CPstError* readerError = dynamic_cast<const pst::CPstError*>(&error);
        CString text;
        text.Format(u"%s %s %s", WideFromAnsi(readerError ? readerError->Kind() : "exception").GetString(),
                    WideFromAnsi(error.what()).GetString(), source.m_path.GetString());
        failure = QRVN_E_UNEXPECTED_EXCEPTION;
        QLOG_ERROR(failure, text);
    } catch (...) {
        // Exceptions not derived from std::exception keep their type on the way to the caller.
        m_file = nullptr;
        throw;
    }
    // The unique_ptr that owned the file ended with the try block.
    m_file = nullptr;
    if (failure != S_OK)
        ThrowRunCode(failure, source.m_path);
}

void CImportDataFromPST::ImportOpenFile(const CImportInfoPST& source, const pst::IPstFile& file)
{
    m_file = &file;
    const CString displayName = Wide(file.StoreName());
    QLOG_LINE(source.m_path + u" " + displayName, 0);
    // The two ids must be known before the walks below, which use them to find the subtree and
    // leave out the wastebasket.
    pst::ReadStoreFolderIds(file, m_subtreeNodeId, m_wastebasketNodeId);

    // A store without a name takes the file's name without extension, so archive.pst becomes
    // archive.
    CString storeName = displayName;
    if (storeName.IsEmpty()) {
        CString folder, fileName, extension;
        SplitFilePath(source.m_path, folder, fileName);
        SplitFileExtension(fileName, storeName, extension);
    }
    std::unique_ptr<pst::IPstFolder> root = file.RootFolder();
    // The categories are saved before any folder or item is imported.
    ImportCategoryList(*root);
    ImportFolders(*root, storeName);
}

void CImportDataFromPST::ImportCategoryList(const pst::IPstFolder& root)
{
    // Only the folders below the store's main subtree are searched. m_categoryListRead stops the
    // loops at each depth once a list is found.
    for (size_t i = 0; i < root.SubfolderCount() && !m_categoryListRead; ++i) {
        std::unique_ptr<pst::IPstFolder> subtree = root.Subfolder(i);
        if (subtree->NodeId() != m_subtreeNodeId)
            continue;
        for (size_t j = 0; j < subtree->SubfolderCount() && !m_categoryListRead; ++j)
            WalkCategoryFolder(*subtree->Subfolder(j));
        return;
    }
}

// Searches depth first, looking at a folder's associated messages before its subfolders. The
// wastebasket is left out with everything below it.
void CImportDataFromPST::WalkCategoryFolder(const pst::IPstFolder& folder)
{
    if (folder.NodeId() == m_wastebasketNodeId)
        return;
    for (size_t i = 0; i < folder.AssociatedMessageCount() && !m_categoryListRead; ++i) {
        // An unreadable message costs only itself; the search goes on with the next one.
        try {
            ReadCategoryList(*folder.AssociatedMessage(i));
        } catch (const pst::CPstError& error) {
            QLOG_ERROR(1, WideFromAnsi(error.what()));
        }
    }
    // The folder's own property says whether it has subfolders; without it the folder is not
    // descended into.
    if (m_categoryListRead || !folder.Properties().ReadBool(kSubfolders))
        return;
    for (size_t i = 0; i < folder.SubfolderCount() && !m_categoryListRead; ++i)
        WalkCategoryFolder(*folder.Subfolder(i));
}

void CImportDataFromPST::ReadCategoryList(const pst::IPstMessage& message)
{
    const pst::IPstPropertyBag& properties = message.Properties();
    if (!properties.Has(kMessageClass) || properties.ReadString(kMessageClass) != u"IPM.Configuration.CategoryList")
        return;
    if (!properties.Has(kRoamingXmlStream)) {
        QLOG_ERROR(HRESULT(0x7C080102), CString());
        return;
    }
    // Set before the list is read, so a list that fails to read or parse also ends the search.
    m_categoryListRead = true;
    const std::vector<uint8_t> bytes = properties.ReadBytes(kRoamingXmlStream);
    const std::string xml(bytes.begin(), bytes.end());
    bool malformed = false;
    for (const pst::ListedCategory& listed : pst::ParseCategoryList(xml, malformed)) {
        const CString name = Wide(listed.name);
        // A category that already exists keeps its colours and flags. This also covers a name
        // listed twice, because AddOrUpdate below adds the first one to the collection searched
        // here.
        if (m_categories.FindIndexByName(name) >= 0) {
            GetAppLog()->LogError(0, name, CString(), kWarningLevel, __FILE__, __LINE__);
            continue;
        }
        CCategoryObj category;
        category.SetName(name);
        category.m_flags = categoryflag::kForContacts | categoryflag::kForEvents | categoryflag::kForNotes |
                           categoryflag::kForTasks;
        // Without a listed colour the kColor flag stays off and the colour fields keep their
        // initial values. The shades are derived from the background, so it must be set first.
        if (listed.hasColor) {
            category.m_flags |= categoryflag::kColor;
            category.m_background = listed.color.background;
            category.m_text = listed.color.whiteText ? COLORREF(0xFFFFFF) : COLORREF(0);
            category.m_darkBackground = GetDarkShade(category.m_background);
            GetColorShades(category.m_background, category.m_lightShade, category.m_darkShade);
        }
        // Saving comes first, so that a save that throws leaves the category out of m_categories.
        m_manager.SaveCategoryIn(m_transaction, category, 0);
        m_categories.AddOrUpdate(category);
    }
    // The categories that could be parsed are kept; the whole text goes into the log.
    if (malformed)
        QLOG_ERROR(1, Utf8ToWide(xml.c_str()));
}

void CImportDataFromPST::ImportFolders(const pst::IPstFolder& root, const CString& storeName)
{
    QLOG_LINE(storeName, 0);
    // The store's folder holds no items itself and is created even if no subtree is found.
    const int topUid = CreateFolder(storeName, kFolderTakesNoItems, m_topParentUid);
    if (std::unique_ptr<pst::IPstFolder> subtree = pst::FindIpmSubtree(root, m_subtreeNodeId))
        for (size_t j = 0; j < subtree->SubfolderCount(); ++j)
            ImportFolder(*subtree->Subfolder(j), topUid);
}

// With no source set or an empty list, no folder counts as chosen.
bool CImportDataFromPST::IsFolderChosen(uint32_t nodeId) const
{
    for (int i = 0; m_source && i < m_source->m_folderIds.GetSize(); ++i)
        if (m_source->m_folderIds[i] == nodeId)
            return true;
    return false;
}

int CImportDataFromPST::CreateFolder(const CString& name, int folderType, int parentUid)
{
    return CreateImportFolder(m_manager, m_transaction, parentUid, name, folderType, 0);
}

// Walks the tree from the top down, creating the chosen folders. A folder that is not chosen is
// passed through, and its children go to the nearest created ancestor: with A chosen, B below it
// not chosen and C below B chosen, C is created directly under A. The wastebasket is skipped with
// its whole subtree, even when chosen.
void CImportDataFromPST::ImportFolder(const pst::IPstFolder& folder, int parentUid)
{
    if (folder.NodeId() == m_wastebasketNodeId)
        return;
    int childParent = parentUid;
    if (IsFolderChosen(folder.NodeId())) {
        const CString name = Wide(folder.Name());
        QLOG_LINE(name, 0);
        const int kind = pst::ReadFolderItemKind(folder);
        // A folder whose kind has no counterpart is still created, as a parent for its subfolders,
        // but its messages are not read.
        childParent = CreateFolder(name, kind == pst::kFolderKindOther ? kFolderTakesNoItems : kind, parentUid);
        if (kind != pst::kFolderKindOther)
            ImportMessages(folder, kind, childParent);
    }
    if (!folder.Properties().ReadBool(kSubfolders))
        return;
    for (size_t i = 0; i < folder.SubfolderCount(); ++i)
        ImportFolder(*folder.Subfolder(i), childParent);
}

void CImportDataFromPST::ImportMessages(const pst::IPstFolder& folder, int kind, int folderUid)
{
    for (size_t i = 0; i < folder.MessageCount(); ++i) {
        std::unique_ptr<pst::IPstMessage> message;
        // The try covers only the loading of a message, so an unreadable one is logged and
        // skipped; an exception that leaves one of the item importers ends the loop.
        try {
            message = folder.Message(i);
        } catch (const pst::CPstError& error) {
            QLOG_ERROR(1, WideFromAnsi(error.what()));
            continue;
        }
        switch (kind) {
        case pst::kFolderKindEvents:
            ImportAppointment(*message, folderUid);
            break;
        case pst::kFolderKindContacts:
            ImportContact(*message, folderUid);
            break;
        case pst::kFolderKindNotes:
            ImportNote(*message, folderUid);
            break;
        case pst::kFolderKindTasks:
            ImportTask(*message, folderUid);
            break;
        default:
            break;
        }
    }
}

// The database manager's user becomes owner, assigned user and current user alike, whoever the
// item belonged to in the file.
void CImportDataFromPST::SetItemUsers(CBaseObj& item, int folderUid)
{
    const CString user = m_manager.GetUserName();
    item.SetUserOwner(user);
    item.AddUser(user);
    item.SetCurrentUser(user);
    item.SetFolderUid(folderUid);
}

// The caller passes its own file and line, so the log entry points to the place that skipped the
// message. The node id comes first, as in "2097188 Meeting", which identifies the message even
// when the name is empty.
void CImportDataFromPST::LogSkipped(const pst::IPstMessage& message, const CString& name, const char* file, int line)
{
    CString text;
    text.Format(u"%u %s", message.NodeId(), name.GetString());
    GetAppLog()->WriteLine(text, kErrorLevel, file, line, TRUE, TRUE);
}
