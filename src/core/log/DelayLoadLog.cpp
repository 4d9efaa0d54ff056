// The log line of a system library that could not be opened at its first use (CDelayLoadLibrary): the
// platform layer returns the code; the line, written once per library, names the file and the loader's
// explanation, so that a feature failing for a missing package says which package.
#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"
#include "platform/kernel/CDelayLoadLibrary.h"

namespace {

void LogDelayLoadFailure(const char* fileName, const std::string& explanation, HRESULT code)
{
    CString text;
    text.Format(u"The system library %s could not be loaded: the features that need it are unavailable",
                Utf8ToWide(fileName).GetString());
    GetAppLog()->LogError(code, text, Utf8ToWide(explanation.c_str()), 3, __FILE__, __LINE__, TRUE, TRUE);
}

// Installed when the library loads, before any code of the program can open a system library.
[[maybe_unused]] const bool g_delayLoadFailuresLogged = [] {
    platform::SetDelayLoadFailureHandler(&LogDelayLoadFailure);
    return true;
}();

} // namespace
