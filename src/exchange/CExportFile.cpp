#include "exchange/CExportFile.h"

#include "core/log/CLogMan.h"
#include "platform/base/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

constexpr HRESULT kAlreadyExists = 183; // ERROR_ALREADY_EXISTS

HRESULT LogFileFailure(HRESULT code, const CString& path, int line)
{
    return GetAppLog()->LogError(code, path, CString(), 3, __FILE__, line);
}

CString CandidateName(const CString& target, std::mt19937& random)
{
    CString name;
    name.Format(u"%s.~%08x.tmp", target.GetString(), unsigned(random()));
    return name;
}

} // namespace

HRESULT TakeFileExceptionCode(CFileException* error)
{
    HRESULT code = error->m_lOsError > 0 ? HRESULT(error->m_lOsError) : HRESULT(error->m_cause);
    if (code == 0)
        code = 29; // ERROR_WRITE_FAULT: a file failure without a cause of its own
    error->Delete();
    return code;
}

CExportFile::CExportFile(const CString& targetPath) : m_target(targetPath) {}

CExportFile::~CExportFile()
{
    Discard();
}

HRESULT CExportFile::Open()
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const CString candidate = CandidateName(m_target, random);
        // O_EXCL: a file of that name (somebody else's) is never taken over.
        const int fd = ::open(CStringA(candidate).GetString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_file.Attach(fd, candidate);
            m_temporary = candidate;
            m_created = true;
            return 0;
        }
        if (errno != EEXIST) {
            const HRESULT code = HRESULT(Win32ErrorFromErrno(errno));
            return LogFileFailure(code, m_target, __LINE__);
        }
    }
    return LogFileFailure(kAlreadyExists, m_target, __LINE__);
}

HRESULT CExportFile::Commit()
{
    if (!m_created)
        return LogFileFailure(6, m_target, __LINE__); // ERROR_INVALID_HANDLE: never opened
    HRESULT code = 0;
    try {
        m_file.Flush();
        // On the disk before it replaces the target: a crash must not leave an empty file there.
        if (::fsync(m_file.GetDescriptor()) != 0)
            code = HRESULT(Win32ErrorFromErrno(errno));
        m_file.Close();
        // rename replaces an older file of the target's name in one step.
        if (code == 0 && ::rename(CStringA(m_temporary).GetString(), CStringA(m_target).GetString()) != 0)
            code = HRESULT(Win32ErrorFromErrno(errno));
    } catch (CFileException* error) {
        code = TakeFileExceptionCode(error);
    }
    if (code != 0) {
        LogFileFailure(code, m_target, __LINE__);
        Discard();
        return code;
    }
    m_created = false;
    return 0;
}

void CExportFile::Discard()
{
    if (!m_created)
        return;
    m_created = false;
    m_file.Abort();
    if (::unlink(CStringA(m_temporary).GetString()) != 0)
        LogFileFailure(HRESULT(Win32ErrorFromErrno(errno)), m_temporary, __LINE__);
}
