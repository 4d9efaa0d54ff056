/*
 * Keeps the program's autostart setting in a desktop entry file, with no other record of it. Write
 * puts the quoted program path on the Exec line, and IsSet reads that line back and compares it
 * with the same quoting. Both go through Quoted, so a change to the quoting there makes entries
 * written earlier count as not set.
 */
#include "ui/options/AutostartEntry.h"

#include "platform/base/PlatformTypes.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/files/KnownFolders.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace autostart {
namespace {

CString Quoted(const CString& path)
{
    return u"\"" + path + u"\"";
}

// The Exec value of the entry as written ("" when the file or the key is missing).
std::string StoredExec(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    // Searching backwards from position 0 tests only the start of the line, so "TryExec=" does not
    // match. The first match wins.
    while (std::getline(in, line))
        if (line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    return {};
}

} // namespace

std::string EntryPath()
{
    return platform::GetUserConfigHome() + "/autostart/qrvn.desktop";
}

bool IsSet(const CString& programPath)
{
    // Without this test an empty path would match an entry whose Exec value is just two quotes.
    if (programPath.IsEmpty())
        return false;
    const CString stored(platform::Utf8ToUtf16(StoredExec(EntryPath())).c_str());
    return stored.CompareNoCase(Quoted(programPath)) == 0;
}

HRESULT Write(const CString& programPath)
{
    std::ostringstream entry;
    entry << "[Desktop Entry]\nType=Application\nName=Quorvane\nExec="
          << platform::Utf16ToUtf8(std::u16string_view(Quoted(programPath).GetString())) << "\nX-GNOME-Autostart-enabled=true\n";
    const DWORD error = platform::WriteFileAtomically(EntryPath(), entry.str(), 0644);
    return error == 0 ? S_OK : HRESULT_FROM_WIN32(error);
}

HRESULT Remove()
{
    if (std::remove(EntryPath().c_str()) == 0 || errno == ENOENT)
        return S_OK;
    return HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno));
}

} // namespace autostart
