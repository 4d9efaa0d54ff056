// CAddDictionariesDlg: "Download New Dictionaries" (30966) shows the dictionaries the maker's web
// service offers with check boxes, the installed ones checked, greyed and locked, and downloads the
// checked new ones on a worker behind the progress window (the list request, the address, file-name,
// size and temporary-file rules are CDictionaryDownload's). After it closes, a set downloaded flag
// makes the opener rescan the installed dictionaries under the spell checker's lock.
#pragma once

#include "controls/CListCtrl.h"
#include "framework/CDialog.h"
#include "framework/MessageMap.h"
#include "spelling/CDictionaryDownload.h"
#include "ui/richedit/LibraryExport.h"

#include <functional>
#include <memory>

class CSpellChecker;
class IHttpGetService;

class QRVN_UIRICHEDIT_EXPORT CAddDictionariesDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30966;
    static constexpr UINT kList = 1162;

    CAddDictionariesDlg(IHttpGetService& service, CSpellChecker* checker, CWnd* parent,
                        const CString& serviceAddress = CString(product::kWebSite));
    ~CAddDictionariesDlg() override;

    // Requests and parses the list (see CDictionaryDownload::LoadDictionaryList).
    HRESULT LoadDictionaryList(DWORD& status);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Downloads the checked offers that are not installed; 0, or 0x8007000E when memory ran out.
    HRESULT DownloadCheckedDictionaries();
    bool IsDownloaded() const { return m_download.IsDownloaded(); }
    CDictionaryDownload& GetDownload() { return m_download; }
    CListCtrl& GetList() { return m_list; }
    int GetCheckBoxSize() const { return m_checkBoxSize; }

    // How the program makes its HTTP service for the download (the application installs it), and
    // where the maker's web service is (tests: a local server, with plain http to it allowed).
    using HttpServiceFactory = std::function<std::unique_ptr<IHttpGetService>()>;
    static void SetHttpServiceFactory(HttpServiceFactory factory);
    static void SetServiceAddress(const CString& address, bool allowLoopbackHttp);
    // The opening command of the editors (fromOptions false) and of the options dialog: under the
    // wait cursor and the modal state, the list, the warning instead of the dialog when it cannot be
    // had, the dialog, and the rescan after a download. TRUE when the installed list was rescanned.
    static BOOL OpenFrom(CWnd& owner, bool fromOptions);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // A check-box change of an installed offer is refused.
    LRESULT OnItemChangingList(NMHDR* header);
    // Installed offers in grey with a checked, disabled box; 0 lets the list draw.
    LRESULT OnCustomDrawList(NMHDR* header);

private:
    bool IsInstalledItem(int item) const;

    CDictionaryDownload m_download;
    CSpellChecker* m_checker;
    CListCtrl m_list;
    int m_checkBoxSize = 0;
    bool m_filling = false;
};
