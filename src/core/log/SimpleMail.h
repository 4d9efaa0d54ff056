// SimpleMail: hands a prepared mail (recipient, subject, body, attachments) to the desktop's mail
// program. The desktop's "xdg-email" opens a new message with the files attached; the program never
// sends anything itself. Results keep the mail interface's codes: 0 handed over, 1 cancelled by the
// user (the desktop never tells), 2 failure, 26 no mail helper, 0xFFFFFFFF no recipient.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

// One attachment: the file's full path and the name to show (may be empty).
struct QRVN_CORE_EXPORT tagEMailAttachmentW {
    tagEMailAttachmentW() = default;
    tagEMailAttachmentW(const char16_t* path, const char16_t* name) : m_path(path), m_name(name) {}
    CString m_path;
    CString m_name;
};

struct QRVN_CORE_EXPORT tagEMailAttachmentA {
    tagEMailAttachmentA() = default;
    tagEMailAttachmentA(const char* path, const char* name) : m_path(path), m_name(name) {}
    CStringA m_path;
    CStringA m_name;
};

constexpr DWORD kMailNoRecipient = 0xFFFFFFFF;
constexpr DWORD kMailHandedOver = 0;
constexpr DWORD kMailCancelled = 1;
constexpr DWORD kMailFailure = 2;
constexpr DWORD kMailNotAvailable = 26;

// Attachments without a path are left out; one without a name is shown as "file<n>" (n counting the
// attachments taken), and that name is written back into the record.
QRVN_CORE_EXPORT DWORD SendEmailW(HWND owner, const CString& address, const CString& displayName, const CString& subject,
                 const CString& body, CArray<tagEMailAttachmentW>& attachments);
QRVN_CORE_EXPORT DWORD SendEmailA(HWND owner, const CStringA& address, const CStringA& displayName, const CStringA& subject,
                 const CStringA& body, CArray<tagEMailAttachmentA>& attachments);

// Whether mails may be handed to the mail program with their attachments at all: the profile's
// Common\MAPI (default 1) is not 0.
QRVN_CORE_EXPORT bool CanUseSimpleMapi();
