/*
 * Turns a file name into a symbolic icon name in two steps: the extension gives a MIME type, and
 * the type gives icon names that are tried against the theme in order. Both steps read the tables
 * that Tables() fills from the XDG mime folders on first use. A name without a known type, or a
 * type without an icon in the theme, ends at the fallback icon.
 */
#include "ui/details/FileTypeIcons.h"

#include "core/text/StringConversions.h"
#include "ui/common/CSymbolicIcons.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kFallbackIcon[] = "text-x-generic-symbolic";

// The user's folder comes first and the system ones follow in their listed order, which decides
// ties in Tables(). A variable set to nothing counts as unset, and empty entries are skipped:
// "/a::/b" gives /a/mime and /b/mime.
std::vector<std::string> MimeFolders()
{
    std::vector<std::string> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        folders.push_back(std::string(home) + "/mime");
    else if (const char* user = std::getenv("HOME"); user && *user)
        folders.push_back(std::string(user) + "/.local/share/mime");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty())
            folders.push_back(folder + "/mime");
    return folders;
}

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay intact. Table keys and
// looked-up extensions both pass through here, or "PDF" would miss "pdf".
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The extension patterns ("*.pdf") and generic icons of every folder, read once; the earlier folder's
// entry and the heavier weight win.
struct MimeTables {
    std::map<std::string, std::pair<int, std::string>> extensions; // "pdf" -> weight, type
    std::map<std::string, std::string> genericIcons;               // type -> icon
};

const MimeTables& Tables()
{
    static MimeTables tables;
    static std::once_flag once;
    // Threads that arrive together wait for the one filling the tables; afterwards they are only
    // read, so no lock is needed.
    std::call_once(once, [] {
        for (const std::string& folder : MimeFolders()) {
            std::ifstream globs(folder + "/globs2");
            for (std::string line; std::getline(globs, line);) {
                if (line.empty() || line[0] == '#')
                    continue;
                const size_t first = line.find(':');
                const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
                if (second == std::string::npos)
                    continue;
                // "50:application/pdf:*.pdf" gives the type application/pdf, the weight 50 and the
                // extension "pdf"; a further field after the pattern is cut off.
                const std::string type = line.substr(first + 1, second - first - 1);
                std::string pattern = line.substr(second + 1);
                pattern = pattern.substr(0, pattern.find(':'));
                if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 ||
                    pattern.find_first_of("*?[", 2) != std::string::npos)
                    continue;
                const int weight = std::atoi(line.c_str());
                const std::string extension = Lower(pattern.substr(2));
                auto known = tables.extensions.find(extension);
                // The strict comparison keeps the entry read first on equal weights, while a
                // weight of 60 replaces an earlier 50 even from a later folder.
                if (known == tables.extensions.end() || known->second.first < weight)
                    tables.extensions[extension] = {weight, type};
            }
            std::ifstream generic(folder + "/generic-icons");
            for (std::string line; std::getline(generic, line);) {
                const size_t colon = line.find(':');
                if (colon != std::string::npos)
                    tables.genericIcons.emplace(line.substr(0, colon), line.substr(colon + 1));
            }
        }
    });
    return tables;
}

bool HasIcon(const std::string& name)
{
    return !CSymbolicIcons::Instance().FindIconFile(Utf8ToWide(name.c_str())).empty();
}

} // namespace

CString MimeTypeOfFileName(const CString& fileName)
{
    // Only the part after the last dot counts: "a.tar.gz" is looked up as "gz", while "README" and
    // "name." give an empty type.
    const int dot = fileName.ReverseFind(u'.');
    if (dot < 0 || dot + 1 >= fileName.GetLength())
        return CString();
    const std::string extension = Lower(WideToUtf8Std(fileName.Mid(dot + 1)));
    const MimeTables& tables = Tables();
    const auto found = tables.extensions.find(extension);
    return found == tables.extensions.end() ? CString() : Utf8ToWide(found->second.second.c_str());
}

CString FileTypeIconName(const CString& fileName)
{
    const std::string type = WideToUtf8Std(MimeTypeOfFileName(fileName));
    // The order is the preference, as the first name the theme has is returned. For
    // application/pdf that is application-pdf-symbolic, then any generic icon, then
    // application-x-generic-symbolic, then x-office-document-symbolic.
    std::vector<std::string> candidates;
    if (!type.empty()) {
        std::string own = type;
        for (char& c : own)
            if (c == '/')
                c = '-';
        candidates.push_back(own + "-symbolic");
        const MimeTables& tables = Tables();
        if (const auto generic = tables.genericIcons.find(type); generic != tables.genericIcons.end())
            candidates.push_back(generic->second + "-symbolic");
        candidates.push_back(type.substr(0, type.find('/')) + "-x-generic-symbolic");
        // Office documents, sheets and slides are named by their kind in the desktop's theme.
        if (type.find("spreadsheet") != std::string::npos || type.find("excel") != std::string::npos)
            candidates.push_back("x-office-spreadsheet-symbolic");
        if (type.find("presentation") != std::string::npos || type.find("powerpoint") != std::string::npos)
            candidates.push_back("x-office-presentation-symbolic");
        // Types with "officedocument" in them pass this test even for sheets and slides, so it has
        // to follow the two above to leave their own icons preferred.
        if (type.find("document") != std::string::npos || type.find("word") != std::string::npos ||
            type == "application/pdf" || type == "application/rtf")
            candidates.push_back("x-office-document-symbolic");
    }
    for (const std::string& name : candidates)
        if (HasIcon(name))
            return Utf8ToWide(name.c_str());
    return CString(Utf8ToWide(kFallbackIcon));
}
