// GooglePersonLog: what the three files of the person JSON (GooglePersonJson, GoogleContactLists,
// GoogleContactMemberships) write to the run log and into a person, once for all three: the run log
// shows their lines under one source, and a text member is written the same way wherever it stands.
#pragma once

#include "core/text/CWriterJSON.h"
#include "core/text/StringConversions.h"
#include "platform/base/CStringT.h"
#include "sync/SyncLog.h"

#include <string>

namespace personjson {

inline constexpr const char* kLogSource = "Storage_Google_Contacts_JSON";

inline void Info(const CString& text, int line) { SyncLogLine(text, 0, kLogSource, line); }
inline void Warn(const CString& text, int line) { SyncLogLine(text, 2, kLogSource, line); }
inline void Error(const CString& text, int line) { SyncLogLine(text, 3, kLogSource, line); }
inline HRESULT Fail(HRESULT code, const CString& text, int line) { return SyncLogError(code, text, kLogSource, line); }

// name: the text as UTF-8, whole (a text with a NUL in it keeps what follows the NUL).
inline void WriteText(CWriterJSON& writer, const char* name, const CString& text)
{
    const std::string bytes = WideToUtf8Std(text);
    writer.Name(name);
    writer.String(bytes.c_str(), unsigned(bytes.size()));
}

} // namespace personjson
