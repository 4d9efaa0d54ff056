// ServerInfo: what the program tells about the database engine before it attaches: the versions a
// server's service manager reports, and the version of the client library the program runs with.
// The connection routines compare the two and log them beside the connection mode.
//
// The client library is the system's Firebird client: its version comes from the library itself (its
// version text and the util interface's client version), its size from the file it was loaded from.
// A program that shipped its own build of the library would mark that build; here the marker is a
// value of the program's configuration (SetClientLibraryMarker), reported as the private-build text.
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The marker the program expects of its client library unless configured otherwise.
inline constexpr const char16_t* kDefaultClientLibraryMarker = u"QRVN-FB3";

// Asks the service manager of the server named by protocol, port and server (BuildServiceManagerString)
// for its service-manager version, server version text and implementation text. 0; the client's
// status code with the engine's message in errorText when a call fails (335544721, "Unable to complete
// network request.", when no server runs there); 0x80040501 for an item the answer should not hold;
// 0x80040559 (logged) for any other exception. The out-values stay as they are on failure.
QRVN_DB_EXPORT HRESULT QueryServerInfo(int protocol, int port, const CString& server, const CString& user, const CString& password,
                        int& serviceVersion, CString& serverVersion, CString& implementation, CString& errorText);

// The client library's version as "%d.%d.%d.%d", an empty special-build text and the configured
// marker as private-build text; "None" and two empty texts (logged) when the library gives no version
// this function can read. fileSize: the low 32 bits of the library file's size, 0 (logged) when the
// file cannot be examined.
QRVN_DB_EXPORT void GetClientLibraryInfo(CString& version, CString& specialBuild, CString& privateBuild, DWORD& fileSize);
// The version of the client library from what the library says of itself: its version text
// ("LI-V6.3.11.33637 Firebird 3.0": a platform prefix, then four numbers of which the first two are an
// older product's numbering kept for compatibility) and its own major and minor version (the high and
// low byte of clientVersion, 0x0300 for 3.0). The example gives "3.0.11.33637". False when the text
// holds no four numbers after the "V".
QRVN_DB_EXPORT bool ParseClientVersionText(const char* text, unsigned clientVersion, CString& version);

// The marker reported as the client library's private build. An empty text restores the default.
QRVN_DB_EXPORT void SetClientLibraryMarker(const CString& marker);
QRVN_DB_EXPORT CString GetClientLibraryMarker();

// The folder of the program's own file (with its trailing separator); empty (logged) when unknown.
QRVN_DB_EXPORT CString GetProgramFolder();
