// CThreadSendEmail: hands a support request, feedback, bug or crash report to the user's mail program:
// with the prepared archive attached when the mail program takes attachments, else as a "mailto:"
// link (or, without any mail program, the maker's support page) and the archive's folder opened with
// the user told to attach the file by hand. Every path ends with 0.
#pragma once

#include "core/LibraryExport.h"
#include "core/windowing/CThreadBase.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"

#include <mutex>

// What the user asks for.
namespace mailrequest {
constexpr int kSupport = 0;
constexpr int kFeedback = 1;
constexpr int kBugReport = 2;
constexpr int kCrashReport = 3;
} // namespace mailrequest

// The requesting thread gets WM_APP with this wParam when the job has a text for the user
// (GetMessage).
constexpr WPARAM kMailMessageReady = 9;

class QRVN_CORE_EXPORT CThreadSendEmail : public CThreadBase {
public:
    static constexpr BYTE kThreadLetter = 'E';
    static constexpr DWORD kMailClientWaitMs = 30000;
    static constexpr DWORD kCrashReportPauseMs = 5000;

    CThreadSendEmail();
    ~CThreadSendEmail() override;

    // Stores the request (files replaced only when given) and makes the worker's objects.
    void Setup(DWORD requestingThread, int requestKind, const CStringArray* files, const CString* subject,
               const CString* body);
    // On the starting thread, right after Start: returns when the job ended, when the mail program
    // is about to be called, or after 30 s.
    void WaitForMailClient();

    // The text for the user about attaching the file by hand (empty when none).
    const CString& GetMessage() const { return m_message; }
    // The pause of a crash report without a file (5 s); tests shorten it.
    void SetCrashReportPause(DWORD milliseconds) { m_crashReportPause = milliseconds; }

    HRESULT DoWork() override;

private:
    void SignalMailClient();
    CString Subject() const;
    // The address to open when the mail program cannot take the attachment.
    CString FallbackAddress(bool clientFound, const CString& names, const CString& folder) const;

    std::mutex m_waitLock; // the wait event is tested, signalled and closed under it
    HANDLE m_clientWait = nullptr;
    HWND m_owner = nullptr;
    DWORD m_requestingThread = 0;
    int m_requestKind = mailrequest::kSupport;
    CStringArray m_files;
    CString m_subject;
    CString m_body;
    CString m_message;
    DWORD m_crashReportPause = kCrashReportPauseMs;
};
