// CConvApp: the conversion library's application state for one call: the caller's application tag
// (which names the product and the log folder), the texts of the library, its message boxes, its
// log and the profile switch of the reminder clean-up.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CConvApp {
public:
    static CConvApp& Instance();
    void SetTag(const char16_t* tag) { m_tag = tag ? CString(tag) : CString(); }
    const CString& Tag() const { return m_tag; }

private:
    CString m_tag;
};

// The library's fixed texts by number: 0 registry company, 2 box caption, 10 log company folder,
// 128 product name.
CString GetAppString(int id);
// Log folder of a tag: "pvra_logs" for "pv", "pvp_logs", "pvnet_logs" for "pvn", "qrvn_logs", else "vl_logs".
CString LogFolderOfTag(const CString& tag);
HRESULT StartConversionLog(char letter, bool append);
void WriteConversionBanner();
// Profile value "FO" of section "Common" of the older product (0 when missing).
bool ReadReminderCleanUpSwitch();
void ShowErrorBox(HWND parent, const CString& text);
CString GetErrorText(HRESULT code);
