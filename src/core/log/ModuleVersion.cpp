/*
 * Reads the version numbers of a module file, packs them into one DWORD and words them for logs
 * and the About box. File and product version share one reading routine, which a flag tells apart;
 * it logs a failure and returns 0. GetProgramVersionText reads the program's file separately and
 * puts the error code into its text instead.
 */
#include "core/log/ModuleVersion.h"

#include "core/log/CFileVersionReader.h"
#include "core/log/CLogMan.h"
#include "platform/base/Exceptions.h"
#include "platform/kernel/ModuleLoader.h"

namespace {

constexpr const char* kModuleVersionLog = "SupportUtilities";
// Paths handed in are refused from this length on, as the version reader's callers expect.
constexpr size_t kMaxGivenPath = 260;
// The program's own path is whatever the system reports (which may be longer than 260 here).
constexpr DWORD kProgramPathBuffer = 4096;

void LogCode(HRESULT code, const CString& text, int line)
{
    GetAppLog()->LogError(code, text, CString(), 3, kModuleVersionLog, line);
}

// The program's own file; false (last error set) when it cannot be read.
bool ProgramFilePath(CString& path)
{
    std::u16string buffer(kProgramPathBuffer, u'\0');
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), kProgramPathBuffer);
    // A length equal to the buffer size means the path was cut off. The error is set here for that
    // case because callers report GetLastError(); for length 0 the system's own error stands.
    if (length == 0 || length >= kProgramPathBuffer) {
        if (length)
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    path = CString(buffer.c_str(), int(length));
    return true;
}

DWORD ReadPackedVersion(LPCWSTR filePath, bool* beta, bool product)
{
    CString path;
    if (filePath) {
        // The length excludes the terminator, so 259 characters is the longest path taken. The
        // program's own path skips this limit.
        if (std::char_traits<char16_t>::length(filePath) >= kMaxGivenPath) {
            LogCode(HRESULT(ERROR_FILENAME_EXCED_RANGE), CString(filePath), __LINE__);
            return 0;
        }
        path = filePath;
    } else if (!ProgramFilePath(path)) {
        LogCode(HRESULT(GetLastError()), CString(), __LINE__);
        return 0;
    }
    try {
        CFileVersionReader reader(path);
        if (!reader.Load()) {
            LogCode(product ? HRESULT(1) : HRESULT(GetLastError()), path, __LINE__);
            if (beta)
                *beta = false;
            return 0;
        }
        CFileVersionReader::VersionNumbers v;
        if (product)
            reader.GetProductVersion(v);
        else
            reader.GetFileVersion(v);
        if (beta) {
            CString specialBuild;
            reader.GetString(u"SpecialBuild", specialBuild);
            *beta = IsBetaBuild(specialBuild);
        }
        return PackModuleVersion(v.major, v.minor, v.build, v.revision);
    } catch (CException* e) {
        // The exception is caught by pointer, so Delete() must release it. Any CException is
        // logged as out of memory, whatever its kind.
        e->Delete();
        LogCode(HRESULT(ERROR_OUTOFMEMORY), path, __LINE__);
        if (beta)
            *beta = false;
        return 0;
    }
}

} // namespace

DWORD PackModuleVersion(WORD major, WORD minor, WORD build, WORD revision)
{
    return (DWORD(major * 256u + minor) << 16) | DWORD(build * 256u + revision);
}

bool IsBetaBuild(const CString& specialBuild)
{
    return specialBuild.CompareNoCase(u"beta") == 0;
}

CString GetProgramVersionText()
{
    CString text;
    CString path;
    if (!ProgramFilePath(path)) {
        // The width of ten includes the "0x", so error 2 reads "(0x00000002)".
        text.Format(u"(%#010x)", GetLastError());
        return text;
    }
    CFileVersionReader reader(path);
    if (reader.Load()) {
        CFileVersionReader::VersionNumbers v;
        reader.GetFileVersion(v);
        CString specialBuild;
        reader.GetString(u"SpecialBuild", specialBuild);
        text.Format(u"%d.%d.%d.%d %s", int(v.major), int(v.minor), int(v.build), int(v.revision), specialBuild);
    } else {
        text.Format(u"(%#010x)", GetLastError());
    }
    text += u' ';
    text += path;
    return text;
}

DWORD GetModuleVersion(LPCWSTR filePath, bool* beta)
{
    return ReadPackedVersion(filePath, beta, false);
}

DWORD GetModuleProductVersion(LPCWSTR filePath, bool* beta)
{
    return ReadPackedVersion(filePath, beta, true);
}

CString FormatPackedVersion(DWORD packed)
{
    CString text;
    text.Format(u"%d.%d.%d.%d", int(packed >> 24), int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF),
                int(packed & 0xFF));
    return text;
}

namespace {

CString ShortVersionText()
{
    CString text;
    text.Format(u"%d.%d", int(product::kVersionMajor), int(product::kVersionMinor));
    return text;
}

} // namespace

CString FormatAboutVersionLine(const CString& templateText)
{
    CString line = templateText + ShortVersionText();
    // Runs over the joined line, so a ".0.0" within the template text goes too.
    line.Replace(u".0.0", u"");
    return line;
}

CString FormatAboutVersionDetail(DWORD packedFileVersion, bool beta)
{
    // The short version is compiled in from ProductInfo.h while the file version comes from the
    // caller, so the two can differ.
    CString detail = u"Version " + ShortVersionText() + u"  File version " + FormatPackedVersion(packedFileVersion);
    if (beta)
        detail += u" beta";
    return detail;
}

