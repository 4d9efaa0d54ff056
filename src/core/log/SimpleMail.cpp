/*
 * Builds the argument list for xdg-email from the mail's parts, runs it and maps the outcome to
 * the mail codes. SendEmailA converts its texts and calls SendEmailW, so both share one path.
 * CanUseSimpleMapi is a separate check of the profile that neither send function makes itself.
 */
#include "core/log/SimpleMail.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "platform/files/ProcessLauncher.h"

#include <string>

namespace {

// xdg-email returns once the mail program has the message.
constexpr DWORD kMailHelperTimeoutMs = 30000;

} // namespace

DWORD SendEmailW(HWND, const CString& address, const CString& displayName, const CString& subject,
                 const CString& body, CArray<tagEMailAttachmentW>& attachments)
{
    if (address.IsEmpty()) {
        QLOG_LINE(u"0", 3);
        return kMailNoRecipient;
    }
    // An option and its value are separate elements of the list. Empty subjects and bodies are
    // left out together with their option.
    platform::ArgumentVector argv{"xdg-email", "--utf8"};
    if (!subject.IsEmpty()) {
        argv.push_back("--subject");
        argv.push_back(WideToUtf8Std(subject));
    }
    if (!body.IsEmpty()) {
        argv.push_back("--body");
        argv.push_back(WideToUtf8Std(body));
    }
    // Counts the attachments with a path, not the loop index: for three unnamed records of which
    // the second has no path, the names become file1 and file2.
    int taken = 0;
    for (int i = 0; i < attachments.GetSize(); ++i) {
        tagEMailAttachmentW& attachment = attachments[i];
        if (attachment.m_path.IsEmpty())
            continue;
        ++taken;
        // The name goes into the caller's record only; the command line carries just the path.
        if (attachment.m_name.IsEmpty())
            attachment.m_name.Format(u"file%d", taken);
        argv.push_back("--attach");
        argv.push_back(WideToUtf8Std(attachment.m_path));
    }
    // The display name has no place on xdg-email's command line: the address alone is the recipient.
    (void)displayName;
    argv.push_back(WideToUtf8Std(address));
    platform::ProcessResult result;
    const DWORD error = platform::GetProcessLauncher().Run(argv, kMailHelperTimeoutMs, result);
    // A missing helper has its own code, apart from a helper that ran and failed.
    if (error == ERROR_FILE_NOT_FOUND)
        return static_cast<DWORD>(QLOG_ERROR(HRESULT(kMailNotAvailable), u"xdg-email"));
    // Either the launcher reports an error or the helper ends with a non-zero exit code; the log
    // text holds both numbers.
    if (error != 0 || result.exitCode != 0) {
        CString text;
        text.Format(u"The mail program did not take the message (%u, exit %d).", static_cast<unsigned>(error),
                    result.exitCode);
        QLOG_ERROR(HRESULT(kMailFailure), text);
        return kMailFailure;
    }
    return kMailHandedOver;
}

// Treats the narrow texts as UTF-8 and works on wide copies of the attachments.
DWORD SendEmailA(HWND owner, const CStringA& address, const CStringA& displayName, const CStringA& subject,
                 const CStringA& body, CArray<tagEMailAttachmentA>& attachments)
{
    CArray<tagEMailAttachmentW> wide;
    for (int i = 0; i < attachments.GetSize(); ++i)
        wide.Add(tagEMailAttachmentW(Utf8ToWide(attachments[i].m_path.GetString()).GetString(),
                                     Utf8ToWide(attachments[i].m_name.GetString()).GetString()));
    const DWORD result = SendEmailW(owner, CString(Utf8ToWide(address.GetString())),
                                    CString(Utf8ToWide(displayName.GetString())),
                                    CString(Utf8ToWide(subject.GetString())), CString(Utf8ToWide(body.GetString())),
                                    wide);
    // The copies were added one for one, those without a path included, so the same index finds
    // the record whose name may have been filled in.
    for (int i = 0; i < attachments.GetSize() && i < wide.GetSize(); ++i)
        attachments[i].m_name = WideToUtf8(wide[i].m_name.GetString());
    return result;
}

bool CanUseSimpleMapi()
{
    // A missing value reads as 1, so only an explicit 0 turns this off.
    if (GetProfileInt(u"Common", u"MAPI", 1) == 0) {
        QLOG_LINE(u"0", 2);
        return false;
    }
    return true;
}
