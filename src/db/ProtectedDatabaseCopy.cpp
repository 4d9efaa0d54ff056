/*
 * Writes a database file into a password-protected container and supplies the naming and password
 * rules for it. WriteProtectedDatabaseCopy derives the container password itself, so it takes the
 * plain database password, while the target path is the caller's choice.
 */
#include "db/ProtectedDatabaseCopy.h"

#include "core/log/CLogMan.h"
#include "core/crypto/CryptoHelpers.h"
#include "core/crypto/EncryptedContainer.h"
#include "platform/files/FileMove.h"

namespace {

// Three printable characters that a typed password is unlikely to end or begin with.
constexpr char16_t kContainerPasswordSeparator[] = u"~#~";

// Where the file name starts and where its extension starts (the length when there is none).
void SplitFileName(const CString& path, int& nameStart, int& extensionStart)
{
    nameStart = 0;
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (path[i] == u'/' || path[i] == u'\\') {
            nameStart = i + 1;
            break;
        }
    extensionStart = path.GetLength();
    // Stops before the first character of the name, so a leading dot starts no extension: for
    // "D/.fdb" nameStart is 2 and extensionStart is 6, the full length. Dots in folder names are
    // not reached either.
    for (int i = path.GetLength() - 1; i > nameStart; --i)
        if (path[i] == u'.') {
            extensionStart = i;
            break;
        }
}

void WipeText(CString& text)
{
    // The size is in bytes, two for each character. The wipe has to come before Empty, which drops
    // the length.
    if (!text.IsEmpty())
        SecureWipe(text.GetBuffer(), size_t(text.GetLength()) * sizeof(char16_t));
    text.Empty();
}

} // namespace

CString MakeProtectedContainerPassword(const CString& password)
{
    CString reversed;
    for (int i = password.GetLength() - 1; i >= 0; --i)
        reversed += password[i];
    // "abc" gives "abc~#~cba". The reversal goes by 16-bit units; changing it would make existing
    // containers unreadable.
    CString result = password + kContainerPasswordSeparator + reversed;
    WipeText(reversed);
    return result;
}

CString FormatProtectedCopyPath(const CString& databasePath, const SYSTEMTIME& localTime)
{
    int nameStart = 0, extensionStart = 0;
    SplitFileName(databasePath, nameStart, extensionStart);
    CString suffix;
    // The time goes down to the minute, so two copies made within the same minute get the same
    // name.
    suffix.Format(u"-(%04d-%02d-%02d-%02d%02d).fde", int(localTime.wYear), int(localTime.wMonth), int(localTime.wDay),
                  int(localTime.wHour), int(localTime.wMinute));
    return databasePath.Left(extensionStart) + suffix;
}

HRESULT WriteProtectedDatabaseCopy(const CString& databaseFile, const CString& copyPath, const CString& password)
{
    CString containerPassword = MakeProtectedContainerPassword(password);
    const HRESULT hr = EncryptFileWithPassword(databaseFile.GetString(), copyPath.GetString(), containerPassword.GetString());
    // Wiped before the result is examined, so that success and failure both pass through here.
    WipeText(containerPassword);
    if (FAILED(hr)) {
        GetAppLog()->LogError(hr, copyPath, databaseFile, 3, __FILE__, __LINE__, TRUE, TRUE);
        DeleteFileW(copyPath.GetString());
        return hr;
    }
    return 0;
}
