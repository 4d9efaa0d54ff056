#include "legacy/conv/CConvApp.h"

#include "legacy/SharedFiles/CLogMan.h"
#include "core/log/WindowsVersion.h"
#include "platform/base/SystemErrorText.h"
#include "platform/base/SystemInfo.h"
#include "platform/dates/Clock.h"
#include "platform/files/KnownFolders.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageBoxPresenter.h"

#include <unistd.h>

using namespace pvra;

CConvApp& CConvApp::Instance()
{
    static CConvApp app;
    return app;
}

CString GetAppString(int id)
{
    switch (id) {
    case 0:
    case 10: return CString(u"Velmoor Software");
    case 2:
    case 128: return CString(u"Plovander");
    default: return CString();
    }
}

CString LogFolderOfTag(const CString& tag)
{
    if (tag == CString(u"pv"))
        return CString(u"pvra_logs");
    if (tag == CString(u"pvp"))
        return CString(u"pvp_logs");
    if (tag == CString(u"pvn"))
        return CString(u"pvnet_logs");
    if (tag == CString(u"qrvn"))
        return CString(u"qrvn_logs");
    return CString(u"vl_logs");
}

HRESULT StartConversionLog(char letter, bool append)
{
    if (AppLog().IsOpen()) {
        AppLog().RegisterThread(letter);
        return 0;
    }
    char16_t base[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base)))
        return 1;
    CString folder = CString(base) + u"/" + GetAppString(10) + u"/Logs/" + LogFolderOfTag(CConvApp::Instance().Tag()) +
                     u"/exec";
    platform::CreateFolderChain(platform::Utf16ToUtf8(std::u16string_view(folder.GetString(), size_t(folder.GetLength()))),
                                0700);
    // One rotated copy keeps the log from growing without end over many conversions.
    return AppLog().OpenLogFile(folder + u"/conv_log_exec.txt", letter, append, 1, 102400);
}

void WriteConversionBanner()
{
    if (!AppLog().IsOpen())
        return;
    PV_LOG_TEXT(CString(std::u16string(79, u'*').c_str()), 0);
    char16_t version[512] = {};
    GetWindowsVersionText(version);
    PV_LOG_TEXT(CString(version), 0);
    PV_LOG_TEXT(FormatCode(0x01000000), 0);
    CString ticks;
    ticks.Format(u"%u %s", unsigned(GetTickCount()), AppLog().GetPath().GetString());
    PV_LOG_TEXT(ticks, 0);
    char16_t computer[256] = {}, user[256] = {};
    DWORD computerSize = 256, userSize = 256;
    CString computerText = GetComputerNameW(computer, &computerSize) ? CString(computer) : CString(u"<null>");
    CString userText = GetUserNameW(user, &userSize) ? CString(user) : CString(u"<null>");
    PV_LOG_TEXT(computerText + u" [" + userText + u"] " + (::geteuid() == 0 ? u"1" : u"0"), 0);
}

bool ReadReminderCleanUpSwitch()
{
    HKEY key = nullptr;
    CString path = CString(u"Software\\") + GetAppString(0) + u"\\" + GetAppString(128) + u"\\Common";
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0, size = sizeof value, type = 0;
    LSTATUS status = RegQueryValueExW(key, u"FO", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

void ShowErrorBox(HWND parent, const CString& text)
{
    MessageBoxW(parent, text, GetAppString(128), MB_ICONERROR | MB_OK);
}

CString GetErrorText(HRESULT code)
{
    return GetSystemErrorText(DWORD(code));
}
