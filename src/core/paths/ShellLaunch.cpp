/*
 * Builds requests for the shell and turns their outcome into log lines and return values. Link
 * text enters through ShellExecuteWithLog, where IsDirectLink decides whether the user is asked
 * before ExecuteWithLog opens it; ShellOpen goes to ExecuteWithLog without that step.
 * OpenFileWithShell and OpenTextFile send their own requests, because they also judge the returned
 * instance value and may make a second attempt. Folder selection works on an item list, and the
 * mail lookup opens nothing: it asks the desktop and then the registry.
 */
#include "core/paths/ShellLaunch.h"

#include "platform/base/HexDigits.h"
#include "core/log/CLogMan.h"
#include "core/text/CStringTable.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/windowing/MessageBoxes.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/RegistryHelpers.h"
#include "platform/files/ShellExecute.h"
#include "core/windowing/CWindowManager.h"
#include "core/log/WindowsVersion.h"

namespace {

// Support tools search the log for shell failures under this name.
constexpr char kShellLaunchLog[] = "SupportUtilities";

constexpr UINT kIdsUntrustedLinkQuestion = 58900;
constexpr UINT kIdsCurrentVersionKey = 61518; // "Software\Microsoft\Windows\CurrentVersion\"
constexpr UINT kIdsFileExtsKey = 61519;       // "Explorer\FileExts\"
constexpr UINT kIdsProgIdValue = 61520;       // "Progid"
constexpr UINT kIdsUserChoiceKey = 61521;     // "UserChoice"

// Takes system error numbers, HRESULTs and shell instance values alike, so the meaning of a logged
// code depends on the calling line.
void LogLaunchCode(HRESULT code, const CString& text, int level, int line)
{
    GetAppLog()->LogError(code, text, CString(), level, kShellLaunchLog, line);
}

void LogLaunchText(const CString& text, int level, int line) { GetAppLog()->WriteLine(text, level, kShellLaunchLog, line); }

// The request keeps the pointers it is given and copies no text, so the strings behind them must
// live until ShellExecuteExW has returned. Fields not set here are zero, the mask included.
SHELLEXECUTEINFOW ShellRequest(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, HWND owner)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = 1; // SW_SHOWNORMAL
    return info;
}

// A file name with a blank or a tab goes in double quotes when it is passed as a parameter.
CString QuotedIfNeeded(const CString& file)
{
    CString trimmed(file);
    trimmed.Trim();
    // The trimmed copy only serves the test: blanks at the ends alone do not lead to quoting, and
    // a name that already starts with a quote is left as it is. What gets wrapped is the untrimmed
    // name, so /tmp/a b.txt becomes "/tmp/a b.txt".
    if ((trimmed.Find(u' ') >= 0 || trimmed.Find(u'\t') >= 0) && !(!trimmed.IsEmpty() && trimmed[0] == u'"'))
        return u"\"" + file + u"\"";
    return file;
}

bool UserConfirmsLink(LPCWSTR link, HWND owner)
{
    CString question;
    question.Format(LoadResourceString(kIdsUntrustedLinkQuestion), link);
    // Lives until the function returns and so spans the whole time the question is open.
    EnterModalState modal(owner);
    // No is the default button, so a stray Enter does not open the link, and any answer but Yes
    // counts as a refusal.
    return ShowMessageBox(owner, question, nullptr, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

bool ExecuteWithLog(BOOL showMessage, LPCWSTR file, HWND owner)
{
    SHELLEXECUTEINFOW info = ShellRequest(nullptr, file, nullptr, owner);
    // Allows the launch to go on in the background. A true result therefore means that the request
    // was accepted, not that a program has finished opening the file.
    info.fMask = SEE_MASK_ASYNCOK;
    if (ShellExecuteExW(&info))
        return true;
    // Fetched before anything else is called, since logging or a message box could replace the
    // thread's last error.
    DWORD error = GetLastError();
    LogLaunchCode(static_cast<HRESULT>(error), file, 3, __LINE__);
    if (showMessage)
        ShowWarningCodeMessage(static_cast<HRESULT>(error), owner);
    return false;
}

// Decodes the %XX escapes of an address part ("%61ttach" is "attach"); other text stays as it is.
CString PercentDecoded(const CString& text)
{
    CString decoded;
    for (int i = 0; i < text.GetLength(); ++i) {
        int high = -1, low = -1;
        // Both digits must lie inside the text, so a cut-off escape such as "%4" at the end is
        // copied unchanged.
        if (text[i] == u'%' && i + 2 < text.GetLength()) {
            high = HexDigitValue(text[i + 1]);
            low = HexDigitValue(text[i + 2]);
        }
        if (high >= 0 && low >= 0) {
            // "%61" gives 6 * 16 + 1 = 97, the letter a. The step of 2 here and the loop's own
            // step together pass the three characters of the escape.
            decoded += char16_t(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Whether a mailto address asks the mail program to attach files ("?attach=/home/u/.ssh/id_rsa").
// xdg-email and several mail programs honour such a field, so an address from item text could make
// a draft that carries the user's files: it is not a plain mail address.
bool MailtoAsksForAttachments(const CString& address)
{
    int query = address.Find(u'?');
    if (query < 0)
        return false;
    const CString fields = address.Mid(query + 1);
    int start = 0;
    // Walks the fields between & and ; signs. For "subject=a&attach=/x" the first field ends at 9,
    // the next starts at 10 and its name "attach" gives true. Without a match the start moves past
    // the length and ends the loop; an empty field has an empty name and matches nothing.
    while (start <= fields.GetLength()) {
        int end = start;
        while (end < fields.GetLength() && fields[end] != u'&' && fields[end] != u';')
            ++end;
        CString name = fields.Mid(start, end - start);
        int equals = name.Find(u'=');
        if (equals >= 0)
            name = name.Left(equals);
        // Decoding comes after the splitting, so an escaped & or = stays part of its name. Lower
        // case comes after the decoding, because an escape can bring in a capital: "%41ttach"
        // decodes to "Attach".
        name = PercentDecoded(name);
        name.Trim();
        name.MakeLower();
        if (name == u"attach" || name == u"attachment")
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool IsDirectLink(const CString& link)
{
    CString text(link);
    text.Trim();
    text.MakeLower();
    for (const char16_t* scheme : {u"http:", u"https:"})
        if (text.Left(CString(scheme).GetLength()) == scheme)
            return true;
    // 7 is the length of "mailto:". A mail address that asks for attachments is not direct and so
    // leads to the question in ShellExecuteWithLog.
    return text.Left(7) == u"mailto:" && !MailtoAsksForAttachments(text);
}

bool ShellExecuteWithLog(BOOL showMessage, LPCWSTR file, HWND owner)
{
    CString target(file);
    // A direct link is opened exactly as it was judged: without the blanks around it, which
    // would make the address read as a file name.
    CString trimmed(target);
    trimmed.Trim();
    if (IsDirectLink(trimmed))
        return ExecuteWithLog(showMessage, trimmed, owner);
    // The question shows the same untrimmed text that is opened after a Yes, so the user agrees to
    // exactly what is run.
    if (!UserConfirmsLink(target, owner)) {
        LogLaunchCode(static_cast<HRESULT>(ERROR_CANCELLED), target, 2, __LINE__);
        return false;
    }
    return ExecuteWithLog(showMessage, target, owner);
}

bool ShellOpen(LPCWSTR file)
{
    if (ExecuteWithLog(FALSE, file, nullptr))
        return true;
    LogLaunchText(CString(file), 3, __LINE__);
    return false;
}

bool OpenFileWithShell(LPCWSTR file, bool allowOpenWith)
{
    const CString name(file);
    const CString parameters = QuotedIfNeeded(name);
    // The parameter is sent only when quoting changed the name: "a b.pdf" goes along a second time
    // in quotes, while "a.pdf" goes as the file alone.
    SHELLEXECUTEINFOW info = ShellRequest(u"open", name, parameters != name ? parameters.GetString() : nullptr, nullptr);
    BOOL started = ShellExecuteExW(&info);
    DWORD error = started ? ERROR_SUCCESS : GetLastError();
    INT_PTR instance = ShellInstanceValue(info.hInstApp);
    // By the shell's convention an instance value above 32 means success and a lower one is an
    // error code, so both the call and this value have to agree.
    if (started && instance > 32)
        return true;

    // A missing association is logged at level 2 and not 3, because the "openas" request may still
    // succeed.
    if (instance == SE_ERR_NOASSOC && allowOpenWith) {
        LogLaunchCode(1, CString(), 2, __LINE__);
        SHELLEXECUTEINFOW choose = ShellRequest(u"openas", name, nullptr, nullptr);
        BOOL chosen = ShellExecuteExW(&choose);
        INT_PTR chooseInstance = ShellInstanceValue(choose.hInstApp);
        if (chosen && chooseInstance > 32)
            return true;
        // When the call itself succeeded, the reason for the failure is in the instance value,
        // otherwise in the last error.
        HRESULT code = chosen ? static_cast<HRESULT>(chooseInstance) : static_cast<HRESULT>(GetLastError());
        LogLaunchCode(code, name, 3, __LINE__);
        return false;
    }
    LogLaunchCode(started ? static_cast<HRESULT>(instance) : static_cast<HRESULT>(error), name, 3, __LINE__);
    return false;
}

void OpenTextFile(LPCWSTR file)
{
    const CString name(file);
    const CString quoted = QuotedIfNeeded(name);
    // The ordinary plan hands the file to notepad as a parameter, hence the quotes; it is replaced
    // below only when the user's own choice for .txt files matches.
    SHELLEXECUTEINFOW plan = ShellRequest(u"open", u"notepad", quoted, nullptr);

    CString baseName, extension;
    SplitFileExtension(name, baseName, extension);
    if (extension.CompareNoCase(u"txt") == 0 && GetWindowsVersionClass() >= 3) {
        // An editor that users pick on purpose for text files keeps that role for our files too.
        CString key = LoadResourceString(kIdsCurrentVersionKey) + LoadResourceString(kIdsFileExtsKey) + u".txt\\" +
                      LoadResourceString(kIdsUserChoiceKey);
        // Without a recorded choice this is empty and the notepad plan stays. The name is lowered
        // because Find distinguishes case.
        CString progId = RegReadString(HKEY_CURRENT_USER, key, LoadResourceString(kIdsProgIdValue), u"");
        progId.MakeLower();
        if (progId.Find(u"editplus") >= 0)
            plan = ShellRequest(nullptr, name, nullptr, nullptr);
    }

    bool failed = false;
    if (!ShellExecuteExW(&plan)) {
        LogLaunchCode(static_cast<HRESULT>(GetLastError()), CString(), 3, __LINE__);
        failed = true;
    } else if (ShellInstanceValue(plan.hInstApp) <= 32) {
        LogLaunchCode(static_cast<HRESULT>(ShellInstanceValue(plan.hInstApp)), CString(), 3, __LINE__);
        failed = true;
        // Only the notepad plan has a verb. The other plan already opened the file by its
        // association, so the fallback would merely repeat the same request.
        if (plan.lpVerb) {
            SHELLEXECUTEINFOW fallback = ShellRequest(nullptr, name, nullptr, nullptr);
            if (!ShellExecuteExW(&fallback))
                LogLaunchCode(static_cast<HRESULT>(GetLastError()), CString(), 3, __LINE__);
            else if (ShellInstanceValue(fallback.hInstApp) <= 32)
                LogLaunchCode(static_cast<HRESULT>(ShellInstanceValue(fallback.hInstApp)), CString(), 3, __LINE__);
        }
    }
    // The lines above log codes without the file, so its name follows here once. The flag stays
    // set even when the fallback worked, because the first attempt did fail.
    if (failed)
        LogLaunchText(name, 3, __LINE__);
}

void OpenFolderAndSelectFile(LPCWSTR path)
{
    PIDLIST_ABSOLUTE list = ILCreateFromPathW(path);
    if (!list) {
        LogLaunchCode(1, CString(path), 3, __LINE__);
        return;
    }
    // With a count of 0 the list itself names the item to select, and the shell opens the folder
    // that contains it.
    HRESULT hr = SHOpenFolderAndSelectItems(list, 0, nullptr, 0);
    if (hr != S_OK)
        LogLaunchCode(hr, CString(path), 3, __LINE__);
    // The list belongs to this function and is freed whether or not the folder opened; the early
    // return above has nothing to free.
    ILFree(list);
}

bool GetDefaultMailClient(CString& client, bool log)
{
    client.Empty();
    if (GetWindowsVersionClass() >= 4) {
        // The desktop's handler of mailto: addresses is the user's choice of mail program.
        std::string desktopId;
        platform::QueryDefaultApplication("x-scheme-handler/mailto", desktopId);
        // An empty id is the sign that no handler is set, and the search then goes on in the
        // registry. The desktop entry itself is looked up only for the log.
        if (!desktopId.empty()) {
            client = CString(desktopId.c_str());
            if (log) {
                LogLaunchText(client, 0, __LINE__);
                std::string entry = platform::FindDesktopEntryFile(desktopId);
                LogLaunchText(CString(platform::ReadDesktopEntryValue(entry, "Exec").c_str()), 0, __LINE__);
            }
            return true;
        }
    }

    // A null value name reads the key's default value, which is where the open command is stored.
    CString command = RegReadString(HKEY_CLASSES_ROOT, u"mailto\\shell\\open\\command", nullptr, u"");
    command.Trim();
    if (command.IsEmpty()) {
        if (log)
            LogLaunchText(u"No mail program is registered for mailto", 2, __LINE__);
        return false;
    }
    if (log)
        LogLaunchText(command, 0, __LINE__);
    CString program;
    // Cuts the program out of the command line for the existence test: "C:\M\m.exe" %1 has its
    // closing quote at index 11, so the 10 characters from index 1 are taken. Without a closing
    // quote the program stays empty and the answer is false.
    if (command[0] == u'"') {
        int close = command.Find(u'"', 1);
        if (close > 0)
            program = command.Mid(1, close - 1);
    } else {
        int blank = command.Find(u' ');
        if (blank > 0)
            program = command.Left(blank);
    }
    program.Trim();
    if (!program.IsEmpty() && FileExists(program)) {
        // The caller gets the whole command with its arguments, although only the program part was
        // checked.
        client = command;
        return true;
    }
    if (log)
        LogLaunchText(program, 2, __LINE__);
    return false;
}
