// CDictionaryDownload: what the "Download New Dictionaries" dialog does besides showing itself: it
// asks the maker's web service for the list of dictionaries on offer, marks those already installed,
// and downloads the ".dic" and ".aff" files of the chosen ones into the data folder's dictionaries
// folder on a worker thread while a progress window shows.
//
// What comes from the network is checked before anything is written: addresses must be https (plain
// http only to 127.0.0.1, and only when allowed, for tests); the two files of an offer must be named
// like "de_AT.dic" and "de_AT.aff" (letters, digits, "_" and "-", one base name, one of each kind);
// a body above kMaxBody bytes is refused. Each file goes into a temporary file of the target folder
// and is renamed into place only when whole.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "spelling/CSpellChecker.h"
#include "spelling/IHttpGetService.h"
#include "spelling/LibraryExport.h"

#include "core/log/ProductInfo.h"
#include "core/windowing/CThreadBase.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/window/WindowTypes.h"

#include <atomic>
#include <vector>

class QRVN_SPELLING_EXPORT CDictionaryDownload {
public:
    // One dictionary on offer.
    class CDictionaryInfo {
    public:
        virtual ~CDictionaryInfo() = default;
        int installed = 0;  // the name is an installed dictionary's locale name
        CString url1;       // the addresses of its two files, in either order
        CString url2;
        CString name;       // its locale name
    };

    static constexpr size_t kMaxBody = 64u * 1024u * 1024u;
    static constexpr const char16_t* kListPath = u"/download/dictionaries/list";
    static constexpr const char16_t* kSomeFailedText = u"Unable to download some of the selected dictionaries.";
    static constexpr const char16_t* kAllFailedText = u"Unable to download dictionaries.";
    static constexpr const char16_t* kNothingNewText = u"There are no new dictionaries selected.";

    // serviceAddress: the maker's web service ("https://host"); the list path is appended.
    CDictionaryDownload(IHttpGetService& service, const CString& serviceAddress = CString(product::kWebSite));

    // Plain http to 127.0.0.1 (a local test server).
    void AllowLoopbackHttp(bool allow) { m_allowLoopbackHttp = allow; }
    // The folder downloads go to (the data folder's dictionaries folder by default).
    void SetTargetFolder(const CString& folder) { m_targetFolder = folder; }

    // Requests and parses the list: 0 with the offers filled (in the answer's order), QRVN_E_NO_CONNECTION
    // when the server could not be reached (transfer code 6 or 7), QRVN_E_HTTP_TRANSPORT for any other failed
    // request, 0x80040552 when the answer is not JSON. status receives the status word.
    HRESULT LoadDictionaryList(DWORD& status);
    // Marks the offers whose name is an installed dictionary's locale name (both normalized).
    void MarkInstalled(const CArray<CSpellChecker::tagDictFileInfo>& installed);
    // Whether any of the checked offers (indexes) is not installed.
    bool HasNewChecked(const std::vector<int>& checked) const;
    // Keeps only the checked offers that are not installed and downloads them on a worker thread with
    // the progress window over owner. warning receives the text to show (empty when all went well).
    // 0, or 0x8007000E when memory ran out.
    HRESULT DownloadCheckedDictionaries(HWND owner, const std::vector<int>& checked, CString& warning);
    // The worker's job: downloads every offer; 1 when any failed, else 0. A failed offer leaves no file.
    int DownloadSelected();
    // Downloads one address into a file (replaced when it exists): 0, QRVN_E_NO_CONNECTION or QRVN_E_HTTP_TRANSPORT
    // for a failed or refused request, 1 when the file cannot be written.
    HRESULT DownloadFile(const CString& address, const CString& path);

    // Whether an address may be requested (see the header comment).
    bool IsAllowedAddress(const CString& address) const;
    // Whether the last path segments of an offer's addresses name its two files.
    static bool IsValidFilePair(const CString& firstName, const CString& secondName);

    const std::vector<CDictionaryInfo>& GetOffers() const { return m_offers; }
    // At least one dictionary was downloaded whole; the opener then rescans the installed list.
    bool IsDownloaded() const { return m_downloaded != 0; }

private:
    HRESULT FailedRequestCode(DWORD status) const;

    IHttpGetService& m_service;
    CString m_serviceAddress;
    CString m_targetFolder;
    bool m_allowLoopbackHttp = false;
    std::vector<CDictionaryInfo> m_offers;
    std::atomic<int> m_downloaded{0};
};

// The progress runner's job: the download of the dialog's offers (userData: the CDictionaryDownload).
// Without one it logs 0x80040552 and answers it.
QRVN_SPELLING_EXPORT HRESULT DownloadDictionariesJob(CThreadBase* worker, void* userData);

// The size of the drawn check box of an installed offer at a vertical resolution: 96 gives 13, 120
// 16, 144 and 168 20, 192 and 216 26, 240 and 264 32, 288 40; any other 0 (none drawn).
QRVN_SPELLING_EXPORT int CheckBoxSizeForDpi(int dpi);
