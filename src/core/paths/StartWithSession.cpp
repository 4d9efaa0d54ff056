/*
 * Keeps two records of the autostart choice in step: a quoted path in the user's registry and a
 * desktop entry in the user's configuration folder. Writing goes to the registry first and reaches
 * the desktop file only when that succeeded, while removal attempts both in turn. Both directions
 * take the key and the file path from the same two functions, so they address the same entries.
 * The entry's Exec line has a quoting function of its own, because its escaping goes beyond the
 * plain quotes around the registry value.
 */
#include "core/paths/StartWithSession.h"

#include "core/log/CLogMan.h"
#include "core/paths/RegistryHelpers.h"
#include "core/text/CStringTable.h"
#include "core/text/StringConversions.h"
#include "platform/files/KnownFolders.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr UINT kIdsUserCurrentVersionKey = 61518; // "Software\Microsoft\Windows\CurrentVersion\"
constexpr const char16_t* kStartValueName = u"Quorvane";

std::string DesktopFileText(const CString& programPath)
{
    std::string text = "[Desktop Entry]\nType=Application\nName=Quorvane\n";
    text += "Exec=";
    text += WideToUtf8Std(FormatDesktopExecValue(programPath));
    text += "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    return text;
}

// Written to a temporary name beside it and renamed, so the desktop never reads half a file.
long WriteDesktopFile(const CString& programPath)
{
    const std::filesystem::path path(WideToUtf8Std(GetAutostartDesktopFilePath()));
    std::error_code error;
    // A failure here is not acted on at once: error still carries it to the check after the write.
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".new";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << DesktopFileText(programPath);
        if (!out.flush())
            error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    if (!error)
        std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary);
        QLOG_ERROR(HRESULT(0x80004005), CString(u"autostart ") + Utf8ToWide(path.c_str()) + u": " +
                                          Utf8ToWide(error.message().c_str()));
        return error.value() != 0 ? error.value() : EIO;
    }
    return 0;
}

} // namespace

CString GetStartWithSessionKey()
{
    return LoadResourceString(kIdsUserCurrentVersionKey) + u"Run";
}

CString GetAutostartDesktopFilePath()
{
    return Utf8ToWide((platform::GetUserConfigHome() + "/autostart/quorvane.desktop").c_str());
}

long WriteStartWithSession(const CString& programPath)
{
    const long written = WriteUserRegistryString(GetStartWithSessionKey(), kStartValueName, u"\"" + programPath + u"\"");
    if (written != 0)
        return written;
    return WriteDesktopFile(programPath);
}

void RemoveStartWithSession()
{
    DeleteUserRegistryValue(GetStartWithSessionKey(), kStartValueName);
    std::error_code error;
    // A missing file makes remove return false without setting error, so only real failures are
    // logged.
    std::filesystem::remove(std::filesystem::path(WideToUtf8Std(GetAutostartDesktopFilePath())), error);
    if (error)
        QLOG_ERROR(HRESULT(0x80004005), CString(u"autostart: ") + Utf8ToWide(error.message().c_str()));
}

CString FormatDesktopExecValue(const CString& programPath)
{
    CString quoted = u"\"";
    for (int i = 0; i < programPath.GetLength(); ++i) {
        const char16_t c = programPath[i];
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    CString value;
    // The second pass also doubles the backslashes added by the first: /opt/a$b becomes
    // "/opt/a\$b" and then "/opt/a\\$b", and a backslash in the path ends up as four.
    for (int i = 0; i < quoted.GetLength(); ++i) {
        if (quoted[i] == u'\\')
            value += u'\\';
        value += quoted[i];
    }
    return value;
}
