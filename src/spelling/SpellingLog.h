// SpellingLog: the spelling files' entries in the application log, each with its source name.
#pragma once

#include "core/log/CLogMan.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

inline void LogSpelling(const char* source, const CString& text, int level, int line)
{
    GetAppLog()->WriteLine(text, level, source, line);
}

// Logs at error level and returns the code.
inline HRESULT LogSpellingError(const char* source, HRESULT code, const CString& text, int line)
{
    return GetAppLog()->LogError(code, text, CString(), 3, source, line);
}
