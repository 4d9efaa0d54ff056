/*
 * Turns a path into a stdio stream or a refusal. OpenImportFile and IsRegularImportFile both go
 * through OpenRegular, so the early check and the real open apply the same test. An open
 * descriptor passes from OpenRegular to its caller, which closes it or hands it to the stream.
 */
#include "core/text/ImportFile.h"

#include "core/text/ICalReadLine.h"
#include "core/text/StringConversions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor of a regular file opened for reading and set back to blocking reads; -1 with error set.
int OpenRegular(const CString& path, int& error)
{
    const std::string native = WideToUtf8Std(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    // Testing the open descriptor rather than the path means the file judged is the file read. A
    // failing fstat is reported as kNotARegularFile too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = kNotARegularFile;
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    error = 0;
    return fd;
}

} // namespace

std::FILE* OpenImportFile(const CString& path, int& error)
{
    const int fd = OpenRegular(path, error);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "r");
    // A tooLong flag left by an earlier stream at the same address would make ICalReadLine return
    // null at once.
    ICalReadLineReset();
    if (!file) {
        error = errno;
        ::close(fd);
    }
    return file;
}

bool IsRegularImportFile(const CString& path)
{
    int error = 0;
    const int fd = OpenRegular(path, error);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

CString LineTooLongText(const CString& path)
{
    CString text;
    // The shift turns bytes into MB: 16 << 20 prints as 16.
    text.Format(u"A line of \"%s\" is longer than %u MB: the file is not read further.", path.GetString(),
                unsigned(kMaxICalLineBytes >> 20));
    return text;
}

CString NotARegularFileText(const CString& path)
{
    return u"\"" + path + u"\" is not a regular file (a pipe, device or folder): only files can be imported.";
}
