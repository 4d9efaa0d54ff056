/*
 * Turns a stored attachment name into a new private file and decides whether opening a file needs
 * a question first. The name is reduced to a plain file name, then numbered until a free one is
 * found, and the caller receives an open descriptor that it must close. The opening check looks at
 * the file itself and leads to a Yes/No question when the file could run.
 */
#include "ui/details/AttachmentCopyFiles.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxCopyNumber = 999;
constexpr int kMaxPath = 260;

// "<base>" or "<base>.<ext>" with the number before the dot (none for 0).
CString NumberedName(const CString& base, const CString& extension, bool hasDot, int number)
{
    CString name = base;
    if (number > 0) {
        CString suffix;
        suffix.Format(u"-%d", number);
        name += suffix;
    }
    // The dot is written even when the extension is empty, so a name that ends in a dot keeps it.
    if (hasDot)
        name += u"." + extension;
    return name;
}

} // namespace

CString SafeAttachmentFileName(const CString& storedName)
{
    CString folder;
    CString fileName;
    SplitFilePath(storedName, folder, fileName);
    CString safe;
    for (int i = 0; i < fileName.GetLength(); ++i) {
        const char16_t c = fileName[i];
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\')
            continue;
        safe += c;
    }
    // "." and ".." would name folders, not a file.
    if (safe.IsEmpty() || safe == u"." || safe == u"..")
        return CString(u"attachment");
    return safe;
}

int CreateAttachmentCopy(const CString& folder, const CString& storedName, CString& path)
{
    path.Empty();
    if (folder.IsEmpty())
        return -1;
    const CString fileName = SafeAttachmentFileName(storedName);
    CString base;
    CString extension;
    SplitFileExtension(fileName, base, extension);
    const bool hasDot = fileName.Find(u'.') >= 0;
    for (int number = 0; number <= kMaxCopyNumber; ++number) {
        CString candidate = folder;
        if (!AppendPath(candidate, NumberedName(base, extension, hasDot, number)) || candidate.GetLength() >= kMaxPath)
            return -1;
        const std::string utf8 = WideToUtf8Std(candidate);
        struct stat status {};
        // lstat does not follow links, so a link whose target is gone still counts as a taken
        // name.
        if (lstat(utf8.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
            continue; // a file or a link holds the name
        // O_EXCL makes the check and the creation one step: if the name appeared after the lstat,
        // open fails instead of reusing that file.
        const int fd = open(utf8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        // Saved at once, because the lstat below may overwrite errno.
        const int error = errno;
        if (error == EEXIST && lstat(utf8.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
            continue; // made by someone else meanwhile
        QLOG_ERROR_DETAILS(HRESULT_FROM_WIN32(DWORD(error)), CString(u"The copy cannot be created"), candidate);
        return -1;
    }
    QLOG_ERROR_DETAILS(E_FAIL, CString(u"Every copy name is taken"), fileName);
    return -1;
}

bool MayRunWhenOpened(const CString& path)
{
    const std::string utf8 = WideToUtf8Std(path);
    struct stat status {};
    // stat follows links, so the target is judged. A missing file or a folder gives false.
    if (stat(utf8.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return true;
    if (path.GetLength() >= 8 && path.Right(8).CompareNoCase(u".desktop") == 0)
        return true;
    const int fd = open(utf8.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char start[2] = {};
    const bool script = read(fd, start, 2) == 2 && start[0] == '#' && start[1] == '!';
    close(fd);
    return script;
}

bool ConfirmOpenFile(const CString& path, HWND owner)
{
    if (!MayRunWhenOpened(path))
        return true;
    CString folder;
    CString name;
    SplitFilePath(path, folder, name);
    CString question;
    question.Format(u"\"%s\" is a program or a script: opening it may run it.\nDo you want to open it?",
                    name.GetString());
    // No is the default button, so pressing Enter at once does not open the file.
    return ShowMessageBox(owner, question, nullptr, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
