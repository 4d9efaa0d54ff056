/*
 * Finds the library's own file by asking the loader which module holds a function of this code,
 * and derives folder and version from that path.
 */
#include "legacy/SharedFiles/OwnModule.h"

#include "legacy/SharedFiles/CLogMan.h"
#include "core/log/ModuleVersion.h"

#include <dlfcn.h>

namespace pvra {

std::string OwnModulePath()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&OwnModulePath), &info) || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

std::string OwnModuleFolder()
{
    std::string path = OwnModulePath();
    size_t slash = path.rfind('/');
    // A path without a slash is taken as lying in the current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

DWORD GetModuleFileVersion(const std::string& path)
{
    std::string file = path.empty() ? OwnModulePath() : path;
    if (file.empty())
        return 0;
    return GetModuleVersion(CString(file.c_str()), nullptr);
}

} // namespace pvra
