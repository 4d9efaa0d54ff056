/*
 * Switches the user's default handlers between the program and the choices that stood before.
 * AssociateFileTypes writes the desktop entry, then passes each table row to SetFileExtProgId;
 * RestoreFileTypes runs the same rows the other way and, on clean-up, removes the entry last.
 * SetFileExtProgId loads the user's MIME list afresh for each row, compares the current default
 * with the program's entry, and saves its change at once, so the rows succeed or fail
 * independently. What lasts between calls lies in that list and in the profile.
 */
#include "core/paths/FileAssociations.h"

#include "core/log/CLogMan.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/kernel/ModuleLoader.h"
#include "core/paths/Profile.h"

#include <cerrno>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

constexpr char kFileAssociationsLog[] = "SupportFileTypes";
constexpr const char16_t* kSavedChoiceSection = u"System";

// The extension is the lookup key and also the profile entry's name, so it must differ in every
// row. The two web protocols share a ProgID but keep separate MIME types and saved choices.
const FileTypeAssociation kAssociations[] = {
    {u".ics", u"Quorvane.File.ics", "text/calendar"},
    {u".vcf", u"Quorvane.File.vcf", "text/vcard"},
    {u"webcal", u"Quorvane.Url.webcal", "x-scheme-handler/webcal"},
    {u"webcals", u"Quorvane.Url.webcal", "x-scheme-handler/webcals"},
};

// Success is logged too, at level 0; a nonzero result is logged at level 3.
void LogResult(DWORD result, const CString& text, int line)
{
    GetAppLog()->LogError(static_cast<HRESULT>(result), text, CString(), result ? 3 : 0, kFileAssociationsLog, line);
}

const FileTypeAssociation* FindAssociation(const CString& extension)
{
    for (const auto& row : kAssociations)
        if (extension == row.extension)
            return &row;
    return nullptr;
}

bool IsProgramProgId(const CString& progId)
{
    for (const auto& row : kAssociations)
        if (progId == row.progId)
            return true;
    return false;
}

// The desktop entry that stands for a ProgID: the program's own entry for its ProgIDs; a choice
// saved from the desktop (desktop entry ids) stands for itself.
std::string DesktopIdOf(const CString& progId)
{
    return IsProgramProgId(progId) ? std::string(kProgramDesktopEntryId) : platform::Utf16ToUtf8(progId.GetView());
}

// A default may list several desktop ids, and only the first decides:
// "quorvane.desktop;other.desktop" points at the program, the reverse order does not, and an empty
// choice points at nothing.
bool ChoicePointsAt(const std::string& choice, const std::string& desktopId)
{
    std::vector<std::string> ids = platform::SplitDesktopIdList(choice);
    return !ids.empty() && ids.front() == desktopId;
}

CString ProgramPath()
{
    char16_t path[4096] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    // A length equal to the buffer size means the path was cut off, so it counts as no path; 4095
    // characters still fit.
    return length > 0 && length < std::size(path) ? CString(path) : CString();
}

// A desktop-entry string value: no line breaks or other control characters.
std::string EntryText(LPCWSTR text)
{
    // A line break in the name would start a new key in the entry: "A\nB" becomes "AB". The
    // unsigned comparison below keeps the bytes of non-ASCII UTF-8 letters.
    std::string value = platform::Utf16ToUtf8(text ? text : u"");
    std::string clean;
    for (char c : value)
        if (static_cast<unsigned char>(c) >= 0x20)
            clean += c;
    return clean;
}

} // namespace

std::span<const FileTypeAssociation> GetFileTypeAssociations() { return kAssociations; }

bool SetFileExtProgId(LPCWSTR progId, LPCWSTR extension, bool takeOver, bool cleanUp)
{
    const CString ext(extension);
    const CString ours(progId);
    const FileTypeAssociation* row = FindAssociation(ext);
    if (!row) {
        LogResult(ERROR_INVALID_PARAMETER, ext, __LINE__);
        return false;
    }
    platform::MimeAppsList list;
    if (DWORD error = list.Load(platform::GetUserMimeAppsListPath())) {
        LogResult(error, CString(list.Path().c_str()), __LINE__);
        return false;
    }
    const std::string desktopId = DesktopIdOf(ours);
    const std::string current = list.GetDefault(row->mimeType);

    if (!ChoicePointsAt(current, desktopId)) {
        if (takeOver) {
            // The earlier choice is saved before it is replaced, so that a restore can find it.
            // With no default before, the saved text is empty, and the restore then removes the
            // default.
            WriteProfileString(kSavedChoiceSection, ext, CString(current.c_str()));
            list.SetDefault(row->mimeType, desktopId);
            DWORD error = list.Save();
            LogResult(error, ext, __LINE__);
            if (error != ERROR_SUCCESS)
                return false;
            // Added and saved separately after the default; a failure here is logged but does not
            // change the result, as the default is already the program's.
            list.AddAssociation(row->mimeType, desktopId);
            LogResult(list.Save(), ext, __LINE__);
            return true;
        }
        if (cleanUp) {
            list.RemoveAssociation(row->mimeType, desktopId);
            LogResult(list.Save(), ext, __LINE__);
        }
        return false;
    }

    // Returning before the profile is written matters: saving now would replace the user's earlier
    // choice with the program's own id.
    if (takeOver)
        return false; // already the program's
    const CString saved = GetProfileString(kSavedChoiceSection, ext, u"");
    if (!saved.IsEmpty())
        list.SetDefault(row->mimeType, platform::Utf16ToUtf8(saved.GetView()));
    else
        list.RemoveDefault(row->mimeType);
    if (cleanUp)
        list.RemoveAssociation(row->mimeType, desktopId);
    DWORD error = list.Save();
    LogResult(error, ext, __LINE__);
    return error == ERROR_SUCCESS;
}

bool AssociateFileTypes(LPCWSTR applicationName)
{
    // The entry comes first, so that no default names a desktop entry that has not been written.
    if (DWORD error = WriteProgramDesktopEntry(applicationName)) {
        LogResult(error, GetProgramDesktopEntryPath(), __LINE__);
        return false;
    }
    bool all = true;
    for (const auto& row : kAssociations) {
        bool taken = SetFileExtProgId(row.progId, row.extension, true, false);
        GetAppLog()->WriteLine(taken ? u"1" : u"0", 0, kFileAssociationsLog, __LINE__);
        // The row is handled before the results are joined, so one failure does not keep the later
        // rows from being tried.
        all = all && taken;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    return all;
}

void RestoreFileTypes(bool cleanUp)
{
    for (const auto& row : kAssociations) {
        bool restored = SetFileExtProgId(row.progId, row.extension, false, cleanUp);
        GetAppLog()->WriteLine(restored ? u"1" : u"0", 0, kFileAssociationsLog, __LINE__);
    }
    if (cleanUp) {
        const std::string entry = platform::Utf16ToUtf8(GetProgramDesktopEntryPath().GetView());
        // The defaults were handled above, before the entry they may name goes; an entry already
        // missing is no failure.
        if (unlink(entry.c_str()) != 0 && errno != ENOENT)
            LogResult(Win32ErrorFromErrno(errno), GetProgramDesktopEntryPath(), __LINE__);
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
}

CString GetProgramDesktopEntryPath()
{
    return CString((platform::GetUserApplicationsFolder() + "/" + kProgramDesktopEntryId).c_str());
}

DWORD WriteProgramDesktopEntry(LPCWSTR applicationName)
{
    const CString program = ProgramPath();
    // Callers read 0 as success, so an empty path without a system error, such as one too long for
    // the buffer, still gives an error number.
    if (program.IsEmpty())
        return GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND;
    std::string mimeTypes;
    for (const auto& row : kAssociations)
        mimeTypes += std::string(row.mimeType) + ";";
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Version=1.0\n"
                        "Name=" + EntryText(applicationName) + "\n"
                        "Comment=Calendar, tasks, contacts and notes\n"
                        "Exec=" + platform::QuoteDesktopExecArgument(platform::Utf16ToUtf8(program.GetView())) + " %u\n"
                        "Terminal=false\n"
                        // Only a handler: the program's menu entry is the installation's business.
                        "NoDisplay=true\n"
                        "MimeType=" + mimeTypes + "\n"
                        "Categories=Office;Calendar;ContactManagement;\n";
    return platform::WriteFileAtomically(platform::Utf16ToUtf8(GetProgramDesktopEntryPath().GetView()), entry, 0644);
}
