// FileDialogs: the common "Save As" and open dialogs (GetSaveFileNameW, GetOpenFileNameW) and their
// error (CommDlgExtendedError).
// The dialog itself is drawn by the installed file-dialog presenter, the same way message boxes go
// through their presenter: a display backend installs one that shows a real dialog; the default
// presenter has no display and answers as a cancelled dialog; tests install
// CScriptedFileDialogPresenter, which records each request and answers from a script.
//
// GetSaveFileNameW turns the structure into a request (filter pairs split at their NULs), asks the
// presenter, and on OK writes the chosen path into the caller's buffer, adding the default
// extension when the chosen name has none.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

struct QRVN_PLATFORM_EXPORT OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;      // pairs "description\0pattern\0", ending with an extra NUL
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;       // 1-based; in and out
    LPWSTR lpstrFile;         // in: the proposed name; out: the chosen path
    DWORD nMaxFile;           // characters of lpstrFile, terminator included
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;      // without the dot
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
// Open dialog: several files may be chosen. With more than one, lpstrFile holds the folder, then each
// file's name, each ended by a NUL, and one more NUL (nFileOffset is the first name's start).
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// Dialog errors (CommDlgExtendedError); 0 is a cancel.
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE with the path in lpstrFile when the user chose one; FALSE on cancel or error (see
// CommDlgExtendedError, which this thread keeps until the next dialog).
QRVN_PLATFORM_EXPORT BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
// The same for an existing file: no default extension is added, and with OFN_FILEMUSTEXIST a path that
// names no file fails with FNERR_INVALIDFILENAME.
QRVN_PLATFORM_EXPORT BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
QRVN_PLATFORM_EXPORT DWORD CommDlgExtendedError();
// The folder browser: the presenter asked for an existing folder (selectFolder), starting in the
// initial folder when it is not empty. TRUE with the chosen folder's path; FALSE on cancel or error
// (CommDlgExtendedError).
QRVN_PLATFORM_EXPORT BOOL BrowseForFolderW(HWND owner, LPCWSTR title, LPCWSTR initialFolder, CString& chosen);

struct QRVN_PLATFORM_EXPORT FileDialogFilter {
    CString description; // "vCard File (*.vcf)"
    CString pattern;     // "*.vcf"
};

struct QRVN_PLATFORM_EXPORT FileDialogRequest {
    HWND owner = nullptr;
    CString title;
    std::vector<FileDialogFilter> filters;
    int filterIndex = 1;      // 1-based
    CString fileName;         // the proposed name
    CString initialFolder;    // empty: the presenter's choice
    CString defaultExtension; // without the dot
    DWORD flags = 0;          // OFN_ flags
    bool open = false;        // choose an existing file rather than a name to save under
    bool selectFolder = false; // choose an existing folder (the filters and the name unused)
};

struct QRVN_PLATFORM_EXPORT FileDialogAnswer {
    bool accepted = false; // OK with a path
    CString path;          // the full path chosen
    std::vector<CString> morePaths; // with OFN_ALLOWMULTISELECT: the other files chosen, in the same folder
    int filterIndex = 0;   // the filter chosen (0: unchanged)
    DWORD error = 0;       // when not accepted: 0 cancel, else a CDERR_/FNERR_ code
};

class QRVN_PLATFORM_EXPORT IFileDialogPresenter {
public:
    virtual ~IFileDialogPresenter() = default;
    // Shows the "Save As" dialog (the open dialog when request.open) modally and returns the user's answer.
    virtual FileDialogAnswer ShowSaveDialog(const FileDialogRequest& request) = 0;
};

// Installs a presenter for the whole process and returns the one it replaces (null for the default
// one); null puts the default back. The caller keeps the presenter alive while it is installed.
QRVN_PLATFORM_EXPORT IFileDialogPresenter* SetFileDialogPresenter(IFileDialogPresenter* presenter);
QRVN_PLATFORM_EXPORT IFileDialogPresenter& GetFileDialogPresenter();

// For tests: records every request; answers with the queued answers in order, then as cancelled.
class QRVN_PLATFORM_EXPORT CScriptedFileDialogPresenter : public IFileDialogPresenter {
public:
    FileDialogAnswer ShowSaveDialog(const FileDialogRequest& request) override;

    void QueuePath(const CString& path);
    void QueueAnswer(const FileDialogAnswer& answer);
    std::vector<FileDialogRequest> Requests() const;

private:
    mutable std::mutex m_lock;
    std::deque<FileDialogAnswer> m_answers;
    std::vector<FileDialogRequest> m_requests;
};

class QRVN_PLATFORM_EXPORT CScopedFileDialogPresenter {
public:
    explicit CScopedFileDialogPresenter(IFileDialogPresenter& presenter)
        : m_previous(SetFileDialogPresenter(&presenter)) {}
    ~CScopedFileDialogPresenter() { SetFileDialogPresenter(m_previous); }
    CScopedFileDialogPresenter(const CScopedFileDialogPresenter&) = delete;
    CScopedFileDialogPresenter& operator=(const CScopedFileDialogPresenter&) = delete;

private:
    IFileDialogPresenter* m_previous;
};
