/*
 * Holds the application tag of the current call and derives from it the texts, log folder and box
 * caption that the conversion uses. The tag sits in one shared instance, so it must be set before
 * the log is started or a box is shown; an unknown tag falls back to default names. The log
 * functions build the path from GetAppString, and the same numbered texts name the registry value
 * of the reminder switch.
 */
#include "legacy/conv/CConvApp.h"

#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/OldProfile.h"
#include "legacy/SharedFiles/OwnModule.h"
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

namespace {

struct TagNames {
    const char16_t* tag;
    const char16_t* product;
    const char16_t* logFolder;
};

const TagNames kTags[] = {
    {u"pv", u"Plovander", u"pvra_logs"},
    {u"pvp", u"Plovander Portable Edition", u"pvp_logs"},
    {u"pvn", u"Plovander Network Edition", u"pvnet_logs"},
    {u"qrvn", u"Quorvane", u"qrvn_logs"},
};

// The comparison ignores case. Null means an unknown tag, and each caller then supplies its own
// default.
const TagNames* FindTag(const CString& tag)
{
    for (const auto& names : kTags)
        if (tag.CompareNoCase(names.tag) == 0)
            return &names;
    return nullptr;
}

} // namespace

CString GetAppString(int id)
{
    const TagNames* names = FindTag(CConvApp::Instance().Tag());
    switch (id) {
    case 0: return CString(u"Velmoor Software");
    case 2: return CString(names ? names->product : u"Plovander");
    case 4: return CConvApp::Instance().Tag();
    case 7: return CString(u"FO");
    case 10: return CString(names ? names->logFolder : u"vl_logs");
    // A format, filled with text 12 when the log's file name is built.
    case 11: return CString(u"conv_log_%s");
    case 12: return CString(u"exec");
    case 87: return CString(u"Common");
    case 128: return CString(u"Plovander");
    default: return CString();
    }
}

// Works on the tag passed in, not on the one held by the instance.
CString LogFolderOfTag(const CString& tag)
{
    const TagNames* names = FindTag(tag);
    return CString(names ? names->logFolder : u"vl_logs");
}

HRESULT StartConversionLog(char letter, bool append)
{
    // An open log is kept, and the calling thread is only registered under its letter.
    if (AppLog().IsOpen()) {
        AppLog().RegisterThread(letter);
        return 0;
    }
    char16_t base[MAX_PATH] = {};
    // The 1 returned here is not a FAILED code, so callers must compare the result with 0.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base)))
        return 1;
    // For the tag "pv" this gives Velmoor Software/Logs/pvra_logs/exec under the local data
    // folder, and the file is conv_log_exec.txt.
    CString folder = CString(base) + u"/" + GetAppString(0) + u"/Logs/" + GetAppString(10) + u"/" + GetAppString(12);
    platform::CreateFolderChain(platform::Utf16ToUtf8(std::u16string_view(folder.GetString(), size_t(folder.GetLength()))),
                                0700);
    // One rotated copy keeps the log from growing without end over many conversions.
    CString name;
    name.Format(GetAppString(11).GetString(), GetAppString(12).GetString());
    return AppLog().OpenLogFile(folder + u"/" + name + u".txt", letter, append, 1, 102400);
}

void WriteConversionBanner()
{
    if (!AppLog().IsOpen())
        return;
    PV_LOG_TEXT(CString(std::u16string(79, u'*').c_str()), 0);
    char16_t version[512] = {};
    GetWindowsVersionText(version);
    PV_LOG_TEXT(CString(version), 0);
    // Without a path the version is that of this library itself; the packed number is written like
    // a result code.
    PV_LOG_TEXT(FormatCode(HRESULT(GetModuleFileVersion())), 0);
    CString ticks;
    ticks.Format(u"%u %s", unsigned(GetTickCount()), AppLog().GetPath().GetString());
    PV_LOG_TEXT(ticks, 0);
    char16_t computer[256] = {}, user[256] = {};
    DWORD computerSize = 256, userSize = 256;
    CString computerText = GetComputerNameW(computer, &computerSize) ? CString(computer) : CString(u"<null>");
    CString userText = GetUserNameW(user, &userSize) ? CString(user) : CString(u"<null>");
    // The last mark is 1 when the process runs as root.
    PV_LOG_TEXT(computerText + u" [" + userText + u"] " + (::geteuid() == 0 ? u"1" : u"0"), 0);
}

bool ReadReminderCleanUpSwitch()
{
    // A missing section or value reads as 0, so the clean-up is off by default.
    return pvra::GetProfileInt(GetAppString(87).GetString(), GetAppString(7).GetString(), 0) != 0;
}

void ShowErrorBox(HWND parent, const CString& text)
{
    MessageBoxW(parent, text, GetAppString(2), MB_ICONERROR | MB_OK);
}

CString GetErrorText(HRESULT code)
{
    if (code == 0 || code == 1)
        return CString();
    // Takes bits 16 to 28: 0x80070005 gives 7 and is looked up as a system error, while 0x80040503
    // gives 4, the facility for an interface's own codes, which have no system text.
    const DWORD facility = (DWORD(code) >> 16) & 0x1FFF;
    CString text;
    if (facility != 4 && facility != 0x1400)
        text = GetSystemErrorText(DWORD(code));
    // Also reached when the system knows no text for the code, so every code but 0 and 1 gives a
    // message.
    if (text.IsEmpty())
        text.Format(u"Unknown error has occurred: %#08x.\nPlease send this information to support@velmoor.example.",
                    unsigned(code));
    return text;
}
