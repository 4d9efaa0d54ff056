// ShellExecute: the shell's launching calls, carried out by the desktop's own handlers.
//
// ShellExecuteExW, by verb:
// - default verb or "open":
//   - "mailto:" addresses go to the mail program (xdg-email);
//   - other addresses with a scheme ("https:", "file:", "webcal:") go to xdg-open;
//   - a folder opens in the file manager (xdg-open);
//   - a file must exist and have a program for its type (xdg-mime), then it goes to xdg-open;
//     without one the call fails with ERROR_NO_ASSOCIATION and hInstApp SE_ERR_NOASSOC.
//   - lpFile "notepad" opens the file named by lpParameters (one path, optionally in double quotes)
//     in the desktop's text editor (the program for text/plain), or with the file's own program
//     when no text editor is set up.
// - "openas": the desktop has no program chooser of its own to call, so the file is shown selected
//   in the file manager, whose "Open With" offers the choice.
// Programs are started without waiting (as with SEE_MASK_ASYNCOK) and never through a shell; the
// parameters of a document are ignored, as the shell ignores them. On success hInstApp is above 32;
// on failure the result is FALSE, the last error is set and hInstApp holds the SE_ERR_ code.
//
// SHOpenFolderAndSelectItems shows an item selected in its folder through the freedesktop.org file
// manager interface (org.freedesktop.FileManager1.ShowItems over D-Bus, waiting at most 5 seconds
// for the answer), else opens the folder with xdg-open.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"

struct QRVN_PLATFORM_EXPORT SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;       // null: the default verb
    LPCWSTR lpFile;       // a path or an address
    LPCWSTR lpParameters; // for programs only
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;   // out: above 32 on success, else an SE_ERR_ code
    void* lpIDList;
    LPCWSTR lpClass;
    void* hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;      // never filled: the started helper is not the program that opens the file
};

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr ULONG SEE_MASK_ASYNCOK = 0x00100000;

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;
// hInstApp of a call that started its handler.
constexpr int SE_STARTED = 42;

constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

QRVN_PLATFORM_EXPORT BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
// The number hInstApp carries.
inline INT_PTR ShellInstanceValue(HINSTANCE instance) { return reinterpret_cast<INT_PTR>(instance); }

// Item lists: here an item list holds the absolute path of one existing file or folder.
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const ITEMIDLIST* const*;

// Null when the path is empty or names nothing that exists. Free the list with ILFree.
QRVN_PLATFORM_EXPORT PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
QRVN_PLATFORM_EXPORT void ILFree(PIDLIST_ABSOLUTE list);
// With no items, shows the item of the list selected in its folder. S_OK, or HRESULT_FROM_WIN32 of
// the error of the last way tried; E_INVALIDARG for a null list. Items and flags are not supported
// (E_NOTIMPL when given).
QRVN_PLATFORM_EXPORT HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD flags);
