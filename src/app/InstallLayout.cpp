/*
 * Finds out how the program lies on disk and gets the database engine's folder ready for it.
 * FindInstallLayout recognises two arrangements by the files they contain and fills the layout;
 * RecordInstallLayout must be given that result and writes it to the install key. An empty
 * engineRoot is the message between them: it tells the second step to build a private engine root
 * in the user's cache. ChooseMachineFolders works apart from both and hands on its choice through
 * environment variables.
 */
#include "app/InstallLayout.h"

#include "core/log/CLogMan.h"
#include "platform/files/KnownFolders.h"
#include "platform/registry/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#ifndef QRVN_FIREBIRD_SYSTEM_ROOT
// Used unless the build defines another folder. The engine root links to plugins, intl, lib and
// firebird.msg in it and starts its plug-in list from its plugins.conf.
#define QRVN_FIREBIRD_SYSTEM_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemplateName = "qrvn_template.fdb";
constexpr const char* kCryptModule = "libVLCryptEngine_AES.so";
constexpr const char16_t* kInstallKey = u"SOFTWARE\\Velmoor Software\\Quorvane\\Install";

// The error-code form turns a missing or unreachable path into false where the plain form could
// throw.
bool IsFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A machine folder is the system's when it exists and this user may write it.
void ChooseMachineFolder(const char* variable, const std::string& systemFolder, const std::string& userFolder)
{
    const char* named = std::getenv(variable);
    // A variable that is set and not empty wins over both folders.
    if (named && *named)
        return;
    // Creating files in a folder takes write and search permission, so both are asked for. When
    // they are granted the variable is left as it was, and only the fallback to the user's folder
    // sets it.
    if (::access(systemFolder.c_str(), W_OK | X_OK) == 0)
        return;
    ::setenv(variable, userFolder.c_str(), 1);
}

bool WriteTextFile(const fs::path& path, const std::string& text)
{
    // The text goes to a neighbouring file that is then renamed over the target, so a reader finds
    // the old file or the whole new one, never half of it. The inner block closes the stream
    // before the rename.
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

// A file that cannot be opened gives empty text, not an error.
std::string ReadTextFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The engine root of an installed program: links to the system's engine, the system's plug-in list
// with our page-encryption plug-in, and a configuration that allows functions from our folder only.
// Rewritten at every start, as the installation may have moved.
DWORD PrepareInstalledEngineRoot(const std::string& programFolder, std::string& root)
{
    root = platform::GetUserCacheHome() + "/quorvane/firebird";
    // Creating tmp brings the root above it into being as well, which the links and files below
    // need.
    if (DWORD error = platform::CreateFolderChain(root + "/tmp", 0700))
        return error;
    const fs::path system(QRVN_FIREBIRD_SYSTEM_ROOT);
    for (const char* entry : {"plugins", "intl", "lib", "firebird.msg"}) {
        const fs::path link = fs::path(root) / entry;
        std::error_code ec;
        // A link cannot be created over an existing name, so the one from the last start goes
        // first; remove takes the link itself and not its target. The next call overwrites ec, so
        // only a failure to create the link counts.
        fs::remove(link, ec);
        fs::create_symlink(system / entry, link, ec);
        if (ec)
            return DWORD(ec.value());
    }
    // One module file serves both plug-in entries, and its full path follows the program's folder.
    const std::string module = programFolder + "/" + kCryptModule;
    const std::string plugins = ReadTextFile(system / "plugins.conf") +
                                "\nPlugin = VLCRYPTENGINE {\n\tModule = " + module +
                                "\n\tRegisterName = VLCryptEngine\n\tConfig = VLCryptEngine_config\n}\n\n"
                                "Plugin = VLKeyHolder {\n\tModule = " + module + "\n}\n\n"
                                "Config = VLCryptEngine_config {\n\tAuto = false\n}\n";
    const std::string config = "# Written by the program at start: its private engine configuration.\n"
                               "UdfAccess = Restrict " + programFolder + "/udf\n"
                               "KeyHolderPlugin = VLKeyHolder\n"
                               "RemoteBindAddress = localhost\n"
                               "RemoteServicePort = 16040\n";
    if (!WriteTextFile(fs::path(root) / "plugins.conf", plugins) || !WriteTextFile(fs::path(root) / "firebird.conf", config))
        return DWORD(errno ? errno : EIO);
    return 0;
}

// The registry wants the size in bytes with the terminator included: "/opt" has 4 units, so (4 +
// 1) * 2 = 10.
LONG WriteInstallText(HKEY key, const char16_t* name, const std::string& value)
{
    const std::u16string text = platform::Utf8ToUtf16(value);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(char16_t)));
}

} // namespace

bool FindInstallLayout(const std::string& programPath, CInstallLayout& layout)
{
    // Cleared first, so a false result leaves an empty layout and nothing from an earlier call.
    layout = CInstallLayout();
    std::error_code ec;
    // Links are resolved, so a program started through one is looked for in its real folder.
    const fs::path program = fs::weakly_canonical(fs::path(programPath), ec);
    if (ec || program.empty())
        return false;
    const fs::path folder = program.parent_path();
    // The template beside the program marks the flat arrangement; engineRoot stays empty on
    // purpose for RecordInstallLayout to fill.
    if (IsFile(folder / kTemplateName)) {
        layout.programFolder = folder.string();
        layout.templatePath = (folder / kTemplateName).string();
        return true;
    }
    // For /x/bin/program the tree is /x, the template lies in /x/template and the engine root is
    // /x/firebird. Both files must be there for the arrangement to count.
    const fs::path tree = folder.parent_path();
    if (IsFile(tree / "template" / kTemplateName) && IsFile(tree / "firebird" / "firebird.conf")) {
        layout.programFolder = folder.string();
        layout.templatePath = (tree / "template" / kTemplateName).string();
        layout.engineRoot = (tree / "firebird").string();
        return true;
    }
    return false;
}

void ChooseMachineFolders()
{
    ChooseMachineFolder("QRVN_MACHINE_CONFIG_DIR", "/etc/quorvane", platform::GetUserConfigHome() + "/quorvane/machine");
    ChooseMachineFolder("QRVN_MACHINE_DATA_DIR", "/var/lib/quorvane", platform::GetUserDataHome() + "/quorvane/machine");
}

DWORD RecordInstallLayout(CInstallLayout& layout)
{
    // The new root is stored in the caller's layout. If it cannot be prepared, the install key is
    // not touched.
    if (layout.engineRoot.empty())
        if (DWORD error = PrepareInstalledEngineRoot(layout.programFolder, layout.engineRoot)) {
            QLOG_ERROR(HRESULT_FROM_WIN32(error), CString(u"The engine's folder"));
            return error;
        }
    HKEY key = nullptr;
    LONG error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
        error = WriteInstallText(key, u"Path", layout.programFolder);
        // The first failure skips the second value and is the error returned; the key is closed
        // either way.
        if (error == ERROR_SUCCESS)
            error = WriteInstallText(key, u"TemplatePath", layout.templatePath);
        RegCloseKey(key);
    }
    if (error != ERROR_SUCCESS)
        QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(error)), CString(u"The install settings"));
    return DWORD(error);
}
