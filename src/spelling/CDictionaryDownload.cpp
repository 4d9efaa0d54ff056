/*
 * Fetches a JSON list of dictionaries and downloads the chosen ones as pairs of .dic and .aff
 * files. The steps share m_offers, so their order matters: the list is loaded, marked against the
 * installed dictionaries, narrowed to the choice and then worked through by a job behind a
 * progress window. A file is first written under a temporary name and then moved into place, and
 * when the second file of a pair fails, the first is removed. Addresses are checked before each
 * request.
 */
#include "spelling/CDictionaryDownload.h"

#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "spelling/SupportSpellchecking.h"
#include "spelling/SpellingLog.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "platform/files/CFile.h"
#include "platform/files/FileMove.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"

#include <new>
#include <string>

namespace {

constexpr const char* kDownloadSource = "ANew/AddDictionariesDlg";


// The part of an address after its last "/"; empty when there is none.
CString LastSegment(const CString& address)
{
    int slash = address.ReverseFind(u'/');
    return slash < 0 ? CString() : address.Mid(slash + 1);
}

bool IsNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

// "base.dic" or "base.aff" with a base of name characters: the base name, else empty.
CString DictionaryFileBase(const CString& fileName, const char16_t* extension)
{
    // Both extensions have four characters, so this is where one must begin; below 1 there would
    // be no base name. "en_US.dic" has 9 characters, so dot is 5 and the base is "en_US".
    int dot = fileName.GetLength() - 4;
    if (dot < 1 || fileName.Mid(dot) != extension)
        return CString();
    // This also keeps path separators and further dots out of a name that is later appended to a
    // folder.
    for (int i = 0; i < dot; ++i)
        if (!IsNameCharacter(fileName[i]))
            return CString();
    return fileName.Left(dot);
}

bool StartsWithNoCase(const CString& text, const char16_t* prefix)
{
    CString head = text.Left(int(std::char_traits<char16_t>::length(prefix)));
    // A text shorter than the prefix gives a shorter head and so does not match.
    return head.CompareNoCase(prefix) == 0;
}

} // namespace

CDictionaryDownload::CDictionaryDownload(IHttpGetService& service, const CString& serviceAddress)
    : m_service(service), m_serviceAddress(serviceAddress),
      m_targetFolder(CSpellChecker::GetDictionaryFolder(CSpellChecker::kFolderDownloads))
{
}

bool CDictionaryDownload::IsAllowedAddress(const CString& address) const
{
    if (StartsWithNoCase(address, u"https://"))
        return true;
    // The prefixes end in a colon or slash, so a longer host name that merely begins with the
    // loopback address does not match.
    return m_allowLoopbackHttp &&
           (StartsWithNoCase(address, u"http://127.0.0.1:") || StartsWithNoCase(address, u"http://127.0.0.1/"));
}

bool CDictionaryDownload::IsValidFilePair(const CString& firstName, const CString& secondName)
{
    CString dic = DictionaryFileBase(firstName, u".dic"), aff = DictionaryFileBase(secondName, u".aff");
    // The names may come in either order, so they are swapped when the first reading fails. The
    // bases must then agree, including case: "de.dic" goes with "de.aff" but not with "at.aff".
    if (dic.IsEmpty() || aff.IsEmpty()) {
        dic = DictionaryFileBase(secondName, u".dic");
        aff = DictionaryFileBase(firstName, u".aff");
    }
    return !dic.IsEmpty() && dic == aff;
}

HRESULT CDictionaryDownload::FailedRequestCode(DWORD status) const
{
    DWORD transfer = TransferCodeOf(status);
    // Transfer codes 6 and 7 alone are reported as a missing connection; other failures, an HTTP
    // error status among them, get the transport code.
    HRESULT code = transfer == 6 || transfer == 7 ? QRVN_E_NO_CONNECTION : QRVN_E_HTTP_TRANSPORT;
    CString text;
    text.Format(u"Request failed, status word %#010x", status);
    return LogSpellingError(kDownloadSource, code, text, __LINE__);
}

HRESULT CDictionaryDownload::LoadDictionaryList(DWORD& status)
{
    status = 0;
    // Cleared before the request, so a failure does not leave the offers of an earlier list
    // behind.
    m_offers.clear();
    const CString address = m_serviceAddress + kListPath;
    if (!IsAllowedAddress(address))
        return LogSpellingError(kDownloadSource, QRVN_E_HTTP_TRANSPORT, u"Refused address " + address, __LINE__);
    const CStringA url = WideToUtf8(address);
    // The header value is computed from the very bytes sent as the address, so any change to url
    // has to come before this line.
    std::vector<CStringA> headers{CStringA("VL-VAL: ") + MakeRequestValidationValue(url)};
    std::string body;
    HRESULT hr = m_service.Get(url, headers, kMaxBody, status, body);
    if (FAILED(hr)) {
        CString text;
        text.Format(u"The dictionary list request failed (%#010x, status word %#010x): %s", hr, status,
                    Utf8ToWideN(body.c_str(), 1024).GetString());
        // The service's own code goes to the log, while the caller gets the coarser one from
        // FailedRequestCode, which logs as well.
        LogSpellingError(kDownloadSource, hr, text, __LINE__);
        return FailedRequestCode(status);
    }
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(body.c_str(), &root)) {
        return LogSpellingError(kDownloadSource, QRVN_E_INVALID_DATA,
                          u"The dictionary list is not JSON: " + Utf8ToWideN(body.c_str(), 1024), __LINE__);
    }
    const void* items = CParserJSON::GetSubObject(root, "items");
    // Valid JSON without an "items" array counts as an empty list, not as an error.
    if (!CParserJSON::IsObject(root) || !CParserJSON::IsArray(items))
        return S_OK;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(items); ++i) {
        const void* item = CParserJSON::GetArrayObject(items, i);
        // Entries are taken as they come; their addresses and file names are tested only when they
        // are downloaded.
        CDictionaryInfo offer;
        offer.url1 = CParserJSON::GetStringW(item, "url1");
        offer.url2 = CParserJSON::GetStringW(item, "url2");
        offer.name = CParserJSON::GetStringW(item, "name");
        m_offers.push_back(offer);
    }
    return S_OK;
}

void CDictionaryDownload::MarkInstalled(const CArray<CSpellChecker::tagDictFileInfo>& installed)
{
    for (CDictionaryInfo& offer : m_offers) {
        // Names are normalized on copies, so the offer keeps the spelling it came with.
        CString name = offer.name;
        NormalizeLocaleName(name);
        offer.installed = 0;
        for (const CSpellChecker::tagDictFileInfo& info : installed.Std()) {
            CString installedName = info.localeName;
            NormalizeLocaleName(installedName);
            // Without the empty test, an offer that has no name would match an installed entry
            // whose name is empty too.
            if (!name.IsEmpty() && name == installedName)
                offer.installed = 1;
        }
    }
}

bool CDictionaryDownload::HasNewChecked(const std::vector<int>& checked) const
{
    // The same test as in DownloadCheckedDictionaries, so that true here means something would be
    // chosen there. Indexes outside the list are passed over.
    for (int index : checked)
        if (index >= 0 && index < int(m_offers.size()) && !m_offers[size_t(index)].installed)
            return true;
    return false;
}

HRESULT CDictionaryDownload::DownloadCheckedDictionaries(HWND owner, const std::vector<int>& checked, CString& warning)
{
    warning.Empty();
    try {
        std::vector<CDictionaryInfo> chosen;
        for (int index : checked)
            if (index >= 0 && index < int(m_offers.size()) && !m_offers[size_t(index)].installed)
                chosen.push_back(m_offers[size_t(index)]);
        // The job reads m_offers, so the choice replaces the full list. Indexes into the earlier
        // list are invalid from here on, and it has to be loaded again before another choice.
        m_offers = std::move(chosen);
        if (m_offers.empty())
            return S_OK;
        HRESULT result = RunWorkerWithProgress(owner, CString(u"Downloading dictionaries..."), DownloadDictionariesJob,
                                               this, 0, TRUE);
        // Failed downloads reach the caller as a warning, not as an error code. DownloadSelected
        // sets m_downloaded once a whole pair is in place, which decides between the two texts.
        if (result != S_OK)
            warning = m_downloaded ? kSomeFailedText : kAllFailedText;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return LogSpellingError(kDownloadSource, E_OUTOFMEMORY, u"Downloading dictionaries", __LINE__);
    }
}

int CDictionaryDownload::DownloadSelected()
{
    const CString& folder = m_targetFolder;
    int created = SHCreateDirectoryExW(nullptr, folder, nullptr);
    // An existing folder is the normal case. Another failure is only logged, and the loop below
    // still runs, so each pair reports its own outcome.
    if (created != 0 && created != int(ERROR_ALREADY_EXISTS))
        LogSpellingError(kDownloadSource, HRESULT_FROM_WIN32(DWORD(created)), u"Cannot create the folder " + folder, __LINE__);
    int failed = 0;
    for (const CDictionaryInfo& offer : m_offers) {
        const CString firstName = LastSegment(offer.url1), secondName = LastSegment(offer.url2);
        CString firstPath = folder, secondPath = folder;
        // The names come from the downloaded list, so they are validated before they become part
        // of a path.
        bool ok = IsValidFilePair(firstName, secondName) && AppendPath(firstPath, firstName) &&
                  AppendPath(secondPath, secondName);
        // Compared with S_OK because DownloadFile returns 1 when a file cannot be written, and
        // FAILED would take that for success.
        if (ok && DownloadFile(offer.url1, firstPath) != S_OK)
            ok = false;
        else if (ok && DownloadFile(offer.url2, secondPath) != S_OK) {
            // Half a pair must not stay in the folder.
            DeleteFileW(firstPath);
            ok = false;
        }
        if (!ok) {
            LogSpellingError(kDownloadSource, QRVN_E_HTTP_TRANSPORT, u"The dictionary was not downloaded: " + offer.url1 + u" " + offer.url2,
                       __LINE__);
            // One failed pair does not stop the others, but it makes the final result 1.
            failed = 1;
            continue;
        }
        m_downloaded = 1;
    }
    return failed;
}

HRESULT CDictionaryDownload::DownloadFile(const CString& address, const CString& path)
{
    if (!IsAllowedAddress(address))
        return LogSpellingError(kDownloadSource, QRVN_E_HTTP_TRANSPORT, u"Refused address " + address, __LINE__);
    DWORD status = 0;
    std::string body;
    HRESULT hr = m_service.Get(WideToUtf8(address), {}, kMaxBody, status, body);
    if (FAILED(hr)) {
        CString text;
        text.Format(u"The download of %s failed (%#010x, status word %#010x)", address.GetString(), hr, status);
        LogSpellingError(kDownloadSource, hr, text, __LINE__);
        return FailedRequestCode(status);
    }
    CString folder, fileName;
    SplitFilePath(path, folder, fileName);
    WCHAR tempPath[MAX_PATH + 1] = {};
    // The temporary file is made in the target folder, so the later move stays on one volume. With
    // 0 as its number the system picks a free name and creates the file, which is why the failure
    // paths below delete it.
    if (GetTempFileNameW(folder.IsEmpty() ? u"." : folder.GetString(), u"dld", 0, tempPath) == 0) {
        LogSpellingError(kDownloadSource, HRESULT_FROM_WIN32(GetLastError()), u"No temporary file for " + path, __LINE__);
        return 1;
    }
    try {
        CFile file(CString(tempPath), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary);
        file.Write(body.data(), UINT(body.size()));
        file.Flush();
        // Closed before the move, since the file is open without sharing. Closing inside the try
        // block also brings a late write error to the handler.
        file.Close();
    } catch (CFileException* e) {
        CString text;
        text.Format(u"Cannot write %s (cause %d)", path.GetString(), e->m_cause);
        // A negative m_lOsError holds no system error, so a general write fault stands in for it.
        LogSpellingError(kDownloadSource, HRESULT_FROM_WIN32(DWORD(e->m_lOsError < 0 ? ERROR_WRITE_FAULT : e->m_lOsError)), text, __LINE__);
        // The exception is caught by pointer and must be released here, after its fields were
        // read.
        e->Delete();
        DeleteFileW(tempPath);
        return 1;
    }
    // An older copy stays untouched until this move replaces it, so a failed transfer or write
    // does not damage it.
    if (!MoveFileExW(tempPath, path, MOVEFILE_REPLACE_EXISTING)) {
        LogSpellingError(kDownloadSource, HRESULT_FROM_WIN32(GetLastError()), u"Cannot put the download in place: " + path, __LINE__);
        DeleteFileW(tempPath);
        return 1;
    }
    return S_OK;
}

HRESULT DownloadDictionariesJob(CThreadBase* worker, void* userData)
{
    // userData has to be passed as a CDictionaryDownload pointer, as DownloadCheckedDictionaries
    // does, because a cast from void* cannot check or adjust it.
    auto* download = static_cast<CDictionaryDownload*>(userData);
    if (!download)
        return LogSpellingError(kDownloadSource, QRVN_E_INVALID_DATA, u"No dictionary download", __LINE__);
    return download->DownloadSelected();
}

int CheckBoxSizeForDpi(int dpi)
{
    // Matches exact values without rounding: 168 shares the 20 of 144, while 100 gives 0, which a
    // caller must be ready for.
    switch (dpi) {
    case 96: return 13;
    case 120: return 16;
    case 144: case 168: return 20;
    case 192: case 216: return 26;
    case 240: case 264: return 32;
    case 288: return 40;
    default: return 0;
    }
}
