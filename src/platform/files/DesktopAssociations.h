// DesktopAssociations: which program opens which kind of file or address on a freedesktop.org desktop,
// the platform's counterpart of the shell's file associations.
//
// - The user's own choices live in $XDG_CONFIG_HOME/mimeapps.list: group [Default Applications] maps
//   a MIME type ("text/calendar", "x-scheme-handler/webcal") to desktop entries ("app.desktop;");
//   group [Added Associations] lists further programs offered for a type ("Open With").
// - A program describes itself in a desktop entry, $XDG_DATA_HOME/applications/<id>.desktop.
// - The desktop's effective choice, which also counts the system's defaults, is asked of xdg-mime.
//
// The helper programs run through the process launcher (ProcessLauncher.h), so tests see what would
// run; the files are written atomically (a temporary file in the same folder, then a rename).
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <string>
#include <vector>

namespace platform {

// $XDG_CONFIG_HOME/mimeapps.list and $XDG_DATA_HOME/applications.
QRVN_PLATFORM_EXPORT std::string GetUserMimeAppsListPath();
QRVN_PLATFORM_EXPORT std::string GetUserApplicationsFolder();

// A mimeapps.list file, edited in place: lines, groups and comments the program does not touch stay
// as they were.
class QRVN_PLATFORM_EXPORT MimeAppsList {
public:
    // Reads the file; a missing file is an empty list. 0 or the system error number.
    DWORD Load(const std::string& path);
    // Writes the file (creating its folder); 0 or the system error number.
    DWORD Save() const;

    // The value of a type in [Default Applications] ("a.desktop;b.desktop;"), "" when none.
    std::string GetDefault(const std::string& mimeType) const;
    void SetDefault(const std::string& mimeType, const std::string& value);
    void RemoveDefault(const std::string& mimeType);
    // Adds a desktop entry to a type's list in [Added Associations] (once), or removes it (the key
    // goes when its list becomes empty).
    void AddAssociation(const std::string& mimeType, const std::string& desktopId);
    void RemoveAssociation(const std::string& mimeType, const std::string& desktopId);

    const std::string& Path() const { return m_path; }

private:
    // The line of a key in a group, or -1; the group's header line in *groupLine (-1 when absent).
    int FindKey(const std::string& group, const std::string& key, int* groupLine) const;
    std::string GetValue(const std::string& group, const std::string& key) const;
    void SetValue(const std::string& group, const std::string& key, const std::string& value);
    void RemoveKey(const std::string& group, const std::string& key);

    std::string m_path;
    std::vector<std::string> m_lines;
};

// The entries of a desktop-entry list value ("a.desktop;b.desktop;" gives a.desktop and b.desktop).
QRVN_PLATFORM_EXPORT std::vector<std::string> SplitDesktopIdList(const std::string& value);

// Writes a file atomically with the given mode, creating its folder; 0 or the system error number.
QRVN_PLATFORM_EXPORT DWORD WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode);

// Quotes one argument for the Exec key of a desktop entry (the entry's string escaping included).
QRVN_PLATFORM_EXPORT std::string QuoteDesktopExecArgument(const std::string& argument);

// The desktop's choice for a MIME type (xdg-mime query default): the desktop entry's id, "" when
// there is none. 0 or the system error number of running xdg-mime. Where xdg-mime is not installed,
// the choice is read from the mimeapps.list files themselves (the user's, then the system's): the
// first listed entry whose desktop file exists.
QRVN_PLATFORM_EXPORT DWORD QueryDefaultApplication(const std::string& mimeType, std::string& desktopId);
// The MIME type of a file (xdg-mime query filetype); 0 or the system error number.
QRVN_PLATFORM_EXPORT DWORD QueryFileMimeType(const std::string& path, std::string& mimeType);
// The file of a desktop entry id in $XDG_DATA_HOME/applications or the applications folders of
// $XDG_DATA_DIRS ("" when none is found).
QRVN_PLATFORM_EXPORT std::string FindDesktopEntryFile(const std::string& desktopId);
// A key's value in the [Desktop Entry] group of a desktop entry file ("" when absent).
QRVN_PLATFORM_EXPORT std::string ReadDesktopEntryValue(const std::string& file, const std::string& key);

// Splits the Exec value of a desktop entry into its arguments: the entry's string escapes (\s \n \t
// \r \\) undone, blanks separating, double-quoted arguments with \" \` \$ \\ inside. Field codes
// ("%u", "%%" ...) stay as they are written, for the caller to expand. False for an unterminated
// quote or an empty value.
QRVN_PLATFORM_EXPORT bool SplitDesktopExec(const std::string& exec, std::vector<std::string>& argv);

// A local path as a file: address, every byte outside the unreserved characters and "/" escaped.
QRVN_PLATFORM_EXPORT std::string FileUriFromPath(const std::string& path);

} // namespace platform

// Shell change notifications. SHCNE_ASSOCCHANGED refreshes the desktop's cache of which programs
// handle which types (update-desktop-database on the user's applications folder, started without
// waiting); other events have nothing to refresh here.
constexpr LONG SHCNE_ASSOCCHANGED = 0x08000000;
constexpr UINT SHCNF_IDLIST = 0x0000;
constexpr UINT SHCNF_FLUSH = 0x1000;
constexpr UINT SHCNF_FLUSHNOWAIT = 0x3000;
QRVN_PLATFORM_EXPORT void SHChangeNotify(LONG eventId, UINT flags, const void* item1, const void* item2);
