// FindReplace: the record a find or replace dialog shares with its owner, the message it sends, and
// the ids of its templates and controls.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"

// The name of the registered message the dialog sends its owner (lParam: the FINDREPLACEW record).
constexpr char16_t FINDMSGSTRINGW[] = u"commdlg_FindReplace";

constexpr DWORD FR_DOWN = 0x00000001;
constexpr DWORD FR_WHOLEWORD = 0x00000002;
constexpr DWORD FR_MATCHCASE = 0x00000004;
constexpr DWORD FR_FINDNEXT = 0x00000008;
constexpr DWORD FR_REPLACE = 0x00000010;
constexpr DWORD FR_REPLACEALL = 0x00000020;
constexpr DWORD FR_DIALOGTERM = 0x00000040;
constexpr DWORD FR_NOUPDOWN = 0x00000400;
constexpr DWORD FR_NOMATCHCASE = 0x00000800;
constexpr DWORD FR_NOWHOLEWORD = 0x00001000;
constexpr DWORD FR_HIDEUPDOWN = 0x00004000;
constexpr DWORD FR_HIDEMATCHCASE = 0x00008000;
constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000;

struct QRVN_FRAMEWORK_EXPORT FINDREPLACEW {
    DWORD lStructSize;
    HWND hwndOwner;
    void* hInstance;
    DWORD Flags;
    LPWSTR lpstrFindWhat;
    LPWSTR lpstrReplaceWith;
    WORD wFindWhatLen;
    WORD wReplaceWithLen;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
};

// The framework's templates and their controls.
constexpr unsigned AFX_IDD_FIND = 30720;
constexpr unsigned AFX_IDD_REPLACE = 30721;
constexpr int AFX_IDC_FIND_WHAT = 1152;    // edt1
constexpr int AFX_IDC_REPLACE_WITH = 1153; // edt2
constexpr int AFX_IDC_WHOLE_WORD = 1040;   // chx1
constexpr int AFX_IDC_MATCH_CASE = 1041;   // chx2
constexpr int AFX_IDC_UP = 1056;           // rad1
constexpr int AFX_IDC_DOWN = 1057;         // rad2
constexpr int AFX_IDC_DIRECTION = 1072;    // grp1
constexpr int AFX_IDC_REPLACE = 1024;      // psh1
constexpr int AFX_IDC_REPLACE_ALL = 1025;  // psh2
