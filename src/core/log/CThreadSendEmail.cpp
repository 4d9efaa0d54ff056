/*
 * Delivers a mail request on a worker thread, trying an attached mail first and a link second.
 * Setup stores the request before the thread starts, and DoWork then picks the way, collects the
 * usable files and calls the mail program. If that is not possible or fails, it opens the address
 * from FallbackAddress and the folder of the files. Meanwhile the starting thread may sit in
 * WaitForMailClient until DoWork signals. The two threads share the event m_clientWait, which is
 * touched only under m_waitLock.
 */
#include "core/log/CThreadSendEmail.h"

#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/log/SimpleMail.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/ShellLaunch.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"

#include <sys/utsname.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// The placeholders are filled by position: file names first and folder last, with the support
// address between them in kAttachByHand. Changing their order means changing the Format calls too.
constexpr const char16_t* kAttachHint =
    u"Please *attach* the prepared file %s to the email manually, if your email client did not do that "
    u"automatically.\n\nUse File Explorer that opens to attach the file.\nPath to the file: %s";
constexpr const char16_t* kAttachHintShort =
    u"Please *attach* the prepared file %s to the email manually.\nUse File Explorer that opens to attach the "
    u"file.\nPath to the file: %s";
constexpr const char16_t* kDescribeCrash = u"\n\nPlease describe the situation causes this error.";
constexpr const char16_t* kAttachByHand =
    u"Use File Explorer that opens to attach the prepared file %s to an email, and then send it to %s\n\nPath to "
    u"the file: %s";

// Links are followed, so a link to a file passes. A folder, a missing path or a failed lookup
// gives false.
bool IsUsableFile(const CString& path)
{
    if (path.IsEmpty())
        return false;
    std::error_code error;
    const std::filesystem::path native(WideToUtf8Std(path));
    return std::filesystem::is_regular_file(native, error);
}

// Each prefix ends in a space because Subject appends "for" directly.
const char16_t* SubjectPrefix(int kind)
{
    switch (kind) {
    case mailrequest::kSupport:
        return u"Support Request ";
    case mailrequest::kFeedback:
        return u"Feedback ";
    case mailrequest::kBugReport:
    case mailrequest::kCrashReport:
        return u"Bug Report ";
    default:
        return u"Query/Info Request ";
    }
}

// Whether the attachment can go with the mail: the profile allows it and a mail program is set up.
// Raised rights are only logged: they kept the original system's mail interface from reaching a mail
// program of lower rights, while the desktop's helper starts the mail program either way.
bool ChooseAttachedMail(bool clientFound, const CString& client)
{
    // A missing entry reads as 1, so only a stored 0 turns attached mail off.
    if (GetProfileInt(u"Common", u"MAPI", 1) == 0)
        return false;
    if (!clientFound)
        return false;
    QLOG_LINE(client, 0);
    if (!CanUseSimpleMapi())
        return false;
    bool elevated = false;
    const HRESULT hr = IsProcessElevated(GetCurrentProcess(), &elevated);
    if (FAILED(hr)) {
        QLOG_ERROR(hr, u"The process's elevation cannot be read.");
        return true;
    }
    QLOG_LINE(elevated ? u"1" : u"0", 0);
    return true;
}

} // namespace

CThreadSendEmail::CThreadSendEmail() : CThreadBase(kThreadLetter) {}

CThreadSendEmail::~CThreadSendEmail()
{
    // The job may still run after a wait that timed out: it must end before its fields go.
    Stop(kDestructorStopLimit);
    // Locked only after Stop: the job takes this lock in SignalMailClient and would hang if it
    // were held while Stop waits for it.
    std::lock_guard<std::mutex> lock(m_waitLock);
    if (m_clientWait && !CloseHandle(m_clientWait))
        GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), CString(), CString(), 3, __FILE__, __LINE__);
    m_clientWait = nullptr;
}

// Must run before the thread starts, as DoWork reads these fields without a lock. A null file list
// keeps the earlier files and an empty one clears them, while a null subject or body always clears
// the old text.
void CThreadSendEmail::Setup(DWORD requestingThread, int requestKind, const CStringArray* files,
                             const CString* subject, const CString* body)
{
    m_requestingThread = requestingThread;
    m_requestKind = requestKind;
    m_owner = nullptr;
    if (files) {
        m_files.RemoveAll();
        m_files.Append(*files);
    }
    m_subject = subject ? *subject : CString();
    m_body = body ? *body : CString();
    CreateSyncObjects();
}

// Does nothing when no wait is set up, so DoWork can call it whether or not the starting thread is
// waiting, and more than once.
void CThreadSendEmail::SignalMailClient()
{
    std::lock_guard<std::mutex> lock(m_waitLock);
    if (m_clientWait && !SetEvent(m_clientWait))
        GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), CString(), CString(), 3, __FILE__, __LINE__);
}

void CThreadSendEmail::WaitForMailClient()
{
    HANDLE wait;
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        // An event that already exists belongs to another wait, so this call returns at once and
        // leaves it alone.
        if (m_clientWait) {
            QLOG_ERROR(HRESULT(6), u"The mail wait is already set up.");
            return;
        }
        // Manual reset and initially unset: once signalled it stays so, even if the signal comes
        // before the wait below begins.
        m_clientWait = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!m_clientWait) {
            GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), CString(), CString(), 3, __FILE__, __LINE__);
            QLOG_ERROR(HRESULT(6), u"The mail wait cannot be made.");
            return;
        }
        // The handle is copied so that the wait can run without the lock. Holding the lock would
        // block SignalMailClient, the very call that ends the wait.
        wait = m_clientWait;
    }
    // Waiting on the thread as well frees the caller when the job ends without a signal. Without a
    // thread handle only the event is watched.
    HANDLE handles[2] = {wait, GetThreadHandle()};
    const DWORD count = handles[1] ? 2 : 1;
    if (WaitForMultipleObjects(count, handles, FALSE, kMailClientWaitMs) == WAIT_TIMEOUT)
        QLOG_LINE(u"30000", 2);
    // Closing and clearing happen under one lock, so SignalMailClient sees either a live event or
    // null, never a closed handle.
    std::lock_guard<std::mutex> lock(m_waitLock);
    if (!CloseHandle(m_clientWait))
        GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), CString(), CString(), 3, __FILE__, __LINE__);
    m_clientWait = nullptr;
}

// A subject given by the caller wins. Otherwise one is built: kind kBugReport and version 3.1 give
// "Bug Report for ", the product name and " 3.1".
CString CThreadSendEmail::Subject() const
{
    if (!m_subject.IsEmpty())
        return m_subject;
    CString subject;
    subject.Format(u"%sfor %s %d.%d", SubjectPrefix(m_requestKind), product::kName, int(product::kVersionMajor),
                   int(product::kVersionMinor));
    return subject;
}

CString CThreadSendEmail::FallbackAddress(bool clientFound, const CString& names, const CString& folder) const
{
    if (clientFound) {
        CString body = m_body;
        if (!body.IsEmpty())
            body += u" ";
        // Without usable files there is nothing to attach, so both the hint and the crash request
        // are left out.
        if (!names.IsEmpty()) {
            CString hint;
            hint.Format(kAttachHintShort, names.GetString(), folder.GetString());
            body += hint;
            if (m_requestKind == mailrequest::kCrashReport)
                body += kDescribeCrash;
        }
        // Every value is encoded (line breaks as %0D%0A), so no text can add fields to the link.
        body.Replace(u"\n", u"\r\n");
        CString address = CString(u"mailto:") + product::SupportEmail() + u"?Subject=" + PercentEncode(Subject());
        if (!body.IsEmpty())
            address += CString(u"&body=") + PercentEncode(body);
        return address;
    }
    QLOG_LINE(u"0", 2);
    CString version(product::kVersionText);
    // Drops one trailing "r", so "3.1r" is sent as "3.1".
    if (version.Right(1) == u"r")
        version = version.Left(version.GetLength() - 1);
    struct utsname system {};
    unsigned major = 0, minor = 0, build = 0;
    // Reads just the leading numbers: "6.8.0-45-generic" gives 6, 8 and 0. Parts that cannot be
    // read stay 0, as do all three when uname fails.
    if (::uname(&system) == 0)
        std::sscanf(system.release, "%u.%u.%u", &major, &minor, &build);
    CString os;
    os.Format(u"%u.%u.%u", major, minor, build);
    CString query;
    query.Format(u"/t/%s-support?&version=%s&ins=%s&m=%d&os=%s&pa=x%d", product::kAbbreviation,
                 PercentEncode(version).GetString(), PercentEncode(GetInstallStamp()).GetString(), 0,
                 PercentEncode(os).GetString(), sizeof(void*) == 8 ? 64 : 86);
    // Replaces the dots in the query only, turning "6.8.0" into "6%2E8%2E0". It must happen before
    // the site is put in front, whose own dots have to stay.
    query.Replace(u".", u"%2E");
    return CString(product::kWebSite) + query;
}

HRESULT CThreadSendEmail::DoWork()
{
    CString client;
    const bool clientFound = GetDefaultMailClient(client, true);
    const bool attachedMail = ChooseAttachedMail(clientFound, client);
    CString line;
    line.Format(u"%d %d %d", attachedMail ? 1 : 0, m_requestKind, m_files.GetSize());
    QLOG_LINE(line, 0);

    CArray<tagEMailAttachmentW> attachments;
    // Names gathers all usable files, as in "a.zip, b.dmp", but folder is overwritten on each pass
    // and ends as that of the last one. The texts for the user therefore fit files that share a
    // folder.
    CString names, folder;
    for (int i = 0; i < m_files.GetSize(); ++i) {
        const CString& path = m_files[i];
        if (!IsUsableFile(path)) {
            QLOG_LINE(path, 3);
            continue;
        }
        CString fileName;
        SplitFilePath(path, folder, fileName);
        if (attachedMail) {
            // Only the displayed name is upper-cased; the path keeps its case, which matters on a
            // case-sensitive file system.
            CString shown = fileName;
            shown.MakeUpper();
            attachments.Add(tagEMailAttachmentW(path.GetString(), shown.GetString()));
        }
        if (!names.IsEmpty())
            names += u", ";
        names += fileName;
    }

    if (attachedMail) {
        CString body;
        if (!names.IsEmpty()) {
            body.Format(kAttachHint, names.GetString(), folder.GetString());
            if (m_requestKind == mailrequest::kCrashReport)
                body += kDescribeCrash;
            if (!m_body.IsEmpty())
                body += CString(u"\n\n") + m_body;
        }
        // Signalled before the call, so the starting thread need not wait while SendEmailW runs.
        SignalMailClient();
        const DWORD sent = SendEmailW(m_owner, product::SupportEmail(), product::SupportEmail(), Subject(), body, attachments);
        if (sent == kMailHandedOver) {
            QLOG_LINE(u"0", 0);
            return 0;
        }
        // A cancelled mail ends the job here, so the user who declined is not shown a link as
        // well. Other failures fall through to it.
        if (sent == kMailCancelled) {
            QLOG_LINE(u"abort", 2);
            return 0;
        }
        QLOG_ERROR(HRESULT(sent), u"The mail program did not take the mail; a link is opened instead.");
    }

    const CString address = FallbackAddress(clientFound, names, folder);
    ShellExecuteWithLog(TRUE, address.GetString(), GetActiveOwnerWindow());
    // Cleared only now, because FallbackAddress reads both fields.
    m_subject.Empty();
    m_body.Empty();
    // Needed when no attached mail was tried. After a failed attempt the event is already set or
    // gone, and this changes nothing.
    SignalMailClient();

    if (!names.IsEmpty()) {
        ShellOpen(folder.GetString());
        // Filled before the message is posted, so the requesting thread finds the text when it
        // calls GetMessage.
        m_message.Format(kAttachByHand, names.GetString(), product::SupportEmail().GetString(), folder.GetString());
        // A crash report shows the text from this thread. The other kinds leave it to the
        // requesting thread.
        if (m_requestKind == mailrequest::kCrashReport)
            ShowMessageBox(GetActiveOwnerWindow(), m_message.GetString(), product::kName,
                           MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND);
        else
            PostThreadMessageW(m_requestingThread, WM_APP, kMailMessageReady, 0);
    } else if (m_requestKind == mailrequest::kCrashReport) {
        // The mail program or browser needs a moment before the crashed process goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_crashReportPause));
    }
    return 0;
}
