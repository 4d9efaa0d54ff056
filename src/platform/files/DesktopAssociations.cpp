/*
 * Finds and changes which desktop application opens a MIME type, and handles the desktop-entry
 * text around that. MimeAppsList holds a mimeapps.list as plain lines: Load fills them, the
 * setters edit single lines so that comments and unknown groups survive, and nothing reaches the
 * disk until Save hands the text to WriteFileAtomically. Queries go to xdg-mime first, and the
 * default-application query can fall back to reading the lists itself. The remaining functions
 * locate entry files, read their values, and quote or split Exec lines. SHChangeNotify starts a
 * refresh of the desktop database.
 */
#include "platform/files/DesktopAssociations.h"

#include "platform/files/KnownFolders.h"
#include "platform/files/ProcessLauncher.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kDefaultGroup = "Default Applications";
constexpr const char* kAddedGroup = "Added Associations";
constexpr DWORD kQueryTimeoutMs = 10000;

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The group name of a header line ("[Name]"), or "" for other lines.
std::string GroupOfLine(const std::string& line)
{
    std::string t = Trim(line);
    // The size check keeps a lone "[" from counting as both brackets.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
        return t.substr(1, t.size() - 2);
    return std::string();
}

// Splits "key = value"; false for lines that are no key line (comments, headers, blank lines).
bool SplitKeyLine(const std::string& line, std::string& key, std::string& value)
{
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#' || t[0] == '[')
        return false;
    // The first "=" splits the line, so a value may contain more of them: "a=b=c" gives "a" and
    // "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

std::string FolderOf(const std::string& path)
{
    // "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", so the result can always be
    // opened as a folder name.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool ReadWholeFile(const std::string& path, std::string& content, int& err)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = errno ? errno : ENOENT;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

// Runs xdg-mime with the arguments; the first line of its output on success.
DWORD RunXdgMime(const ArgumentVector& argv, std::string& firstLine)
{
    firstLine.clear();
    ProcessResult result;
    // A launch failure keeps the launcher's own code, because QueryDefaultApplication tells
    // ERROR_FILE_NOT_FOUND apart from the rest.
    DWORD err = GetProcessLauncher().Run(argv, kQueryTimeoutMs, result);
    if (err != ERROR_SUCCESS)
        return err;
    if (result.exitCode != 0)
        return ERROR_GEN_FAILURE; // the helper could not tell
    // Without a newline, find gives npos and substr takes the whole output.
    firstLine = Trim(result.output.substr(0, result.output.find('\n')));
    return ERROR_SUCCESS;
}

bool IsFile(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as a file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string GetUserMimeAppsListPath() { return GetUserConfigHome() + "/mimeapps.list"; }

std::string GetUserApplicationsFolder() { return GetUserDataHome() + "/applications"; }

DWORD MimeAppsList::Load(const std::string& path)
{
    m_path = path;
    m_lines.clear();
    std::string content;
    int err = 0;
    // A missing file loads as an empty list and counts as success, so a first Save can create it
    // at m_path.
    if (!ReadWholeFile(path, content, err))
        return err == ENOENT ? ERROR_SUCCESS : Win32ErrorFromErrno(err);
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        // A carriage return is dropped here and Save ends each line with "\n", so a file with CRLF
        // line ends is written back with plain newlines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_lines.push_back(line);
    }
    return ERROR_SUCCESS;
}

DWORD MimeAppsList::Save() const
{
    std::string content;
    for (const std::string& line : m_lines)
        content += line + "\n";
    return WriteFileAtomically(m_path, content, 0644);
}

// Returns the index of the first line that sets the key inside the group, or -1. A group may
// appear more than once: the search covers each occurrence, while *groupLine keeps the first
// header seen. When the key is found, that header lies above it.
int MimeAppsList::FindKey(const std::string& group, const std::string& key, int* groupLine) const
{
    if (groupLine)
        *groupLine = -1;
    bool inGroup = false;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        std::string header = GroupOfLine(m_lines[size_t(i)]);
        if (!header.empty()) {
            inGroup = header == group;
            if (inGroup && groupLine && *groupLine < 0)
                *groupLine = i;
            continue;
        }
        std::string k, v;
        if (inGroup && SplitKeyLine(m_lines[size_t(i)], k, v) && k == key)
            return i;
    }
    return -1;
}

std::string MimeAppsList::GetValue(const std::string& group, const std::string& key) const
{
    int line = FindKey(group, key, nullptr);
    std::string k, v;
    if (line >= 0 && SplitKeyLine(m_lines[size_t(line)], k, v))
        return v;
    return std::string();
}

void MimeAppsList::SetValue(const std::string& group, const std::string& key, const std::string& value)
{
    int groupLine = -1;
    int line = FindKey(group, key, &groupLine);
    std::string text = key + "=" + value;
    if (line >= 0) {
        // The whole line is replaced, including any spaces that stood around the "=".
        m_lines[size_t(line)] = text;
        return;
    }
    if (groupLine < 0) {
        // A blank line sets the new group apart from the text before it; an empty file starts
        // directly with the header.
        if (!m_lines.empty() && !Trim(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + group + "]");
        m_lines.push_back(text);
        return;
    }
    // After the group's last non-blank line, so that a blank line before the next group stays.
    size_t insertAt = size_t(groupLine) + 1;
    // For the lines "[G]", "a=1", "", "[H]" insertAt starts at 1, moves to 2 after "a=1", stays
    // there over the blank line, and the scan stops at "[H]". The new key lands at index 2, before
    // the blank line.
    for (size_t i = insertAt; i < m_lines.size() && GroupOfLine(m_lines[i]).empty(); ++i)
        if (!Trim(m_lines[i]).empty())
            insertAt = i + 1;
    m_lines.insert(m_lines.begin() + long(insertAt), text);
}

void MimeAppsList::RemoveKey(const std::string& group, const std::string& key)
{
    int groupLine = -1;
    int line = FindKey(group, key, &groupLine);
    if (line < 0)
        return;
    // The header stands above the key, so groupLine stays valid after this erase.
    m_lines.erase(m_lines.begin() + line);
    // A group left with nothing in it goes too (at the end of the file with the blank line before it).
    size_t end = size_t(groupLine) + 1;
    while (end < m_lines.size() && GroupOfLine(m_lines[end]).empty()) {
        // A comment counts as content too, so a group that still holds one is kept.
        if (!Trim(m_lines[end]).empty())
            return;
        ++end;
    }
    m_lines.erase(m_lines.begin() + groupLine, m_lines.begin() + long(end));
    // Removing y from "[A]", "x=1", "", "[B]", "y=2" leaves three lines once "[B]" is erased.
    // groupLine is 3, equal to the size, so the blank line at index 2 goes as well.
    if (size_t(groupLine) == m_lines.size() && groupLine > 0 && Trim(m_lines[size_t(groupLine) - 1]).empty())
        m_lines.pop_back();
}

std::string MimeAppsList::GetDefault(const std::string& mimeType) const { return GetValue(kDefaultGroup, mimeType); }

void MimeAppsList::SetDefault(const std::string& mimeType, const std::string& value)
{
    SetValue(kDefaultGroup, mimeType, value);
}

void MimeAppsList::RemoveDefault(const std::string& mimeType) { RemoveKey(kDefaultGroup, mimeType); }

void MimeAppsList::AddAssociation(const std::string& mimeType, const std::string& desktopId)
{
    std::vector<std::string> ids = SplitDesktopIdList(GetValue(kAddedGroup, mimeType));
    // An id already listed leaves the line untouched; a new one goes to the end, so the existing
    // order is kept.
    if (std::find(ids.begin(), ids.end(), desktopId) != ids.end())
        return;
    ids.push_back(desktopId);
    std::string value;
    for (const std::string& id : ids)
        value += id + ";";
    SetValue(kAddedGroup, mimeType, value);
}

void MimeAppsList::RemoveAssociation(const std::string& mimeType, const std::string& desktopId)
{
    std::vector<std::string> ids = SplitDesktopIdList(GetValue(kAddedGroup, mimeType));
    auto it = std::find(ids.begin(), ids.end(), desktopId);
    if (it == ids.end())
        return;
    ids.erase(it);
    if (ids.empty()) {
        // An empty list is not written as "type=": the key goes, and RemoveKey drops the group if
        // nothing else is in it.
        RemoveKey(kAddedGroup, mimeType);
        return;
    }
    std::string value;
    for (const std::string& id : ids)
        value += id + ";";
    SetValue(kAddedGroup, mimeType, value);
}

std::vector<std::string> SplitDesktopIdList(const std::string& value)
{
    std::vector<std::string> ids;
    std::istringstream in(value);
    for (std::string id; std::getline(in, id, ';');) {
        // Empty pieces are dropped, so the closing semicolon adds no id: "a;;b;" gives "a" and
        // "b".
        id = Trim(id);
        if (!id.empty())
            ids.push_back(id);
    }
    return ids;
}

// Writes the content to a temporary file beside the target and renames it over the target, so a
// reader sees either the old file or the complete new one. The first failure is kept in failure
// and skips the later steps; the temporary file is then removed and the target stays as it was.
DWORD WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode)
{
    const std::string folder = FolderOf(path);
    DWORD err = CreateFolderChain(folder, 0700);
    if (err != ERROR_SUCCESS && err != ERROR_ALREADY_EXISTS)
        return err;
    // The temporary file shares the target's folder because rename cannot move a file between file
    // systems.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return Win32ErrorFromErrno(errno);
    int failure = 0;
    size_t written = 0;
    while (written < content.size() && failure == 0) {
        ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno != EINTR)
            failure = errno;
        else if (n > 0)
            written += size_t(n);
    }
    // mkstemp creates the file readable and writable for its owner alone, so the wanted mode is
    // set before the file gets its final name.
    if (failure == 0 && fchmod(fd, mode) != 0)
        failure = errno;
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an incomplete file.
    if (failure == 0 && fsync(fd) != 0)
        failure = errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && rename(temp.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        unlink(temp.c_str());
        return Win32ErrorFromErrno(failure);
    }
    // Syncing the folder makes the rename itself last through a crash. A failure here is not
    // reported, since the new file is already in place.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return ERROR_SUCCESS;
}

// Applies two layers that SplitDesktopExec takes off in reverse order: quoting for the Exec value,
// then the escapes of a desktop-entry string. The argument a$b becomes "a\$b" and then "a\\$b",
// and a single backslash ends up as four. A percent sign is doubled because a single one starts a
// field code in Exec.
std::string QuoteDesktopExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    quoted += '"';
    // The quoting above is read after the general escapes of a desktop-entry string.
    std::string escaped;
    for (char c : quoted) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

DWORD QueryDefaultApplication(const std::string& mimeType, std::string& desktopId)
{
    const DWORD err = RunXdgMime({"xdg-mime", "query", "default", mimeType}, desktopId);
    // Only ERROR_FILE_NOT_FOUND leads to the search below. Every other result is final, including
    // success with an empty answer.
    if (err != ERROR_FILE_NOT_FOUND)
        return err;
    std::vector<std::string> lists{GetUserMimeAppsListPath()};
    const char* configDirs = getenv("XDG_CONFIG_DIRS");
    std::istringstream configs(configDirs && *configDirs ? configDirs : "/etc/xdg");
    for (std::string dir; std::getline(configs, dir, ':');)
        if (!dir.empty())
            lists.push_back(dir + "/mimeapps.list");
    lists.push_back(GetUserApplicationsFolder() + "/mimeapps.list");
    const char* dataDirs = getenv("XDG_DATA_DIRS");
    std::istringstream datas(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(datas, dir, ':');)
        if (!dir.empty())
            lists.push_back(dir + "/applications/mimeapps.list");
    // The lists run from the user's configuration through the system configuration to the user's
    // and the system's data folders. The first id that has an entry file wins, so a default naming
    // an application that is not installed is passed over.
    for (const std::string& path : lists) {
        MimeAppsList list;
        if (list.Load(path) != ERROR_SUCCESS)
            continue;
        for (const std::string& id : SplitDesktopIdList(list.GetDefault(mimeType)))
            if (!FindDesktopEntryFile(id).empty()) {
                desktopId = id;
                return ERROR_SUCCESS;
            }
    }
    // With no match desktopId is still empty, as RunXdgMime cleared it, so callers must check for
    // an empty id as well as the error code.
    return ERROR_SUCCESS;
}

// Splits an Exec value in two passes: the first undoes the string escapes, the second the quoting.
// "a\\$b" in quotes becomes "a\$b" and then the argument a$b. Field codes such as %f are left in
// the arguments as they stand. False means an unclosed quote or no argument, and argv is then
// empty.
bool SplitDesktopExec(const std::string& exec, std::vector<std::string>& argv)
{
    argv.clear();
    std::string text;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '\\' || i + 1 == exec.size()) {
            text += exec[i];
            continue;
        }
        const char next = exec[++i];
        switch (next) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        // An unknown escape keeps its backslash, so that the second pass can still see a sequence
        // such as \" inside quotes.
        default: text += '\\'; text += next; break;
        }
    }
    std::string current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size() && std::strchr("\"`$\\", text[i + 1])) {
                current += text[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument)
                argv.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            // Setting inArgument at the opening quote lets "" yield an empty argument. Quoted and
            // plain text that touch form one argument: a"b c" gives "ab c".
            quoted = inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) {
        argv.clear();
        return false;
    }
    if (inArgument)
        argv.push_back(current);
    return !argv.empty();
}

DWORD QueryFileMimeType(const std::string& path, std::string& mimeType)
{
    return RunXdgMime({"xdg-mime", "query", "filetype", path}, mimeType);
}

std::string FindDesktopEntryFile(const std::string& desktopId)
{
    // An id is a bare file name, so one with a slash or a leading dot is turned down before a path
    // is built from it.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId[0] == '.')
        return std::string();
    // The user's data folder comes first, so an entry there hides a system entry of the same id.
    std::vector<std::string> folders{GetUserDataHome()};
    const char* dataDirs = getenv("XDG_DATA_DIRS");
    std::istringstream in(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(in, dir, ':');)
        if (!dir.empty())
            folders.push_back(dir);
    // "vendor-app.desktop" may also live as vendor/app.desktop.
    std::string nested = desktopId;
    // Only the first dash is replaced: "a-b-c.desktop" is also looked for as "a/b-c.desktop".
    // Without a dash both names are equal and the second check changes nothing.
    size_t dash = nested.find('-');
    if (dash != std::string::npos)
        nested[dash] = '/';
    for (const std::string& folder : folders) {
        for (const std::string& name : {desktopId, nested}) {
            std::string file = folder + "/applications/" + name;
            if (IsFile(file))
                return file;
        }
    }
    return std::string();
}

// Returns the first value of the key in the "Desktop Entry" group; other groups, such as those for
// extra actions, are passed over. The value keeps its escapes, which is the form SplitDesktopExec
// expects. An unreadable file, a missing key and an empty value all give an empty string.
std::string ReadDesktopEntryValue(const std::string& file, const std::string& key)
{
    std::string content;
    int err = 0;
    if (!ReadWholeFile(file, content, err))
        return std::string();
    std::istringstream in(content);
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        std::string header = GroupOfLine(line);
        if (!header.empty()) {
            inEntry = header == "Desktop Entry";
            continue;
        }
        std::string k, v;
        // The key must match in full, so "Name" does not pick up a translated "Name[de]" line.
        if (inEntry && SplitKeyLine(line, k, v) && k == key)
            return v;
    }
    return std::string();
}

std::string FileUriFromPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The unsigned type keeps bytes above 127 positive, so c >> 4 stays within 0 to 15: the byte
    // 0xC3 gives "%C3".
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

} // namespace platform

void SHChangeNotify(LONG eventId, UINT flags, const void* item1, const void* item2)
{
    // Only the association bit matters; an event without it ends here.
    if (!(eventId & SHCNE_ASSOCCHANGED))
        return;
    std::string folder = platform::GetUserApplicationsFolder();
    struct stat st;
    // Without the user's applications folder there is no database to update, so no process is
    // started.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    platform::GetProcessLauncher().Start({"update-desktop-database", folder});
}
