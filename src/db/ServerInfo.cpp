/*
 * Asks a server's service manager for its versions and reads the version, file size and marker of
 * the client library in use. QueryServerInfo checks the protocol, attaches a CDbService, sends a
 * single query and has the tagged answer walked item by item; GetClientLibraryInfo needs no
 * server. The marker is the only state shared between calls, and g_markerLock guards it.
 */
#include "db/ServerInfo.h"

#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbService.h"
#include "core/log/CLogMan.h"
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "platform/kernel/ModuleLoader.h"
#include "core/paths/PathHelpers.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <firebird/Interface.h>
#include <ibase.h>
#include <mutex>
#include <sys/stat.h>

namespace {

constexpr int kServiceQueryTimeoutSeconds = 60;
constexpr int kServiceAnswerSize = 1024;
constexpr int kModulePathLength = 261;

std::mutex g_markerLock;
CString g_marker(kDefaultClientLibraryMarker);

// One answer of isc_service_query, walked item by item within its buffer.
class ServiceAnswerReader {
public:
    // Keeps pointers into the caller's buffer, which must outlive the reader.
    ServiceAnswerReader(const char* answer, int size) : m_next(answer), m_end(answer + size) {}

    bool AtEnd() const { return m_next >= m_end; }
    // Does no bounds check; call it only after AtEnd has returned false.
    char NextItem() { return *m_next++; }
    bool ReadInteger(int& value)
    {
        // The value follows its item directly, with no length before it, low byte first: 02 00 00
        // 00 reads as 2. With fewer than four bytes left, neither value nor position changes.
        if (m_end - m_next < 4)
            return false;
        value = int(isc_vax_integer(m_next, 4));
        m_next += 4;
        return true;
    }
    // A text of a 2-byte length; false when the length runs past the answer.
    bool ReadText(CString& text)
    {
        if (m_end - m_next < 2)
            return false;
        const int length = int(isc_vax_integer(m_next, 2));
        m_next += 2;
        // Checked before the text is built, so a length of 5 with 3 bytes left is refused and
        // nothing is read past the end.
        if (length < 0 || length > m_end - m_next)
            return false;
        text = CString(CStringA(m_next, length));
        m_next += length;
        return true;
    }

private:
    const char* m_next;
    const char* m_end;
};

HRESULT WalkServiceAnswer(const char* answer, int& serviceVersion, CString& serverVersion, CString& implementation)
{
    // The reader spans the whole buffer, not just the part that was filled. The caller zeroes the
    // buffer beforehand, so an item of 0 marks the unused rest and ends the walk.
    ServiceAnswerReader reader(answer, kServiceAnswerSize);
    while (!reader.AtEnd()) {
        const char item = reader.NextItem();
        bool complete = true;
        switch (item) {
        case 0:
        case isc_info_end:
            return 0;
        case isc_info_truncated:
            // Truncation is logged but is no failure by itself; the walk goes on with the next
            // byte.
            QLOG_ERROR(QRVN_E_INVALID_DATA, u"Service answer truncated");
            continue;
        case isc_info_svc_version:
            complete = reader.ReadInteger(serviceVersion);
            break;
        case isc_info_svc_server_version:
            complete = reader.ReadText(serverVersion);
            break;
        case isc_info_svc_implementation:
            complete = reader.ReadText(implementation);
            break;
        default:
            // The length of an unknown item is not known either, so it cannot be skipped and the
            // walk has to stop.
            return QLOG_ERROR(QRVN_E_MISSING_ARGUMENT,
                              CString(u"Unexpected service item ") + FormatHex32(BYTE(item)).c_str());
        }
        if (!complete)
            return QLOG_ERROR(QRVN_E_INVALID_DATA, u"Service answer cut short");
    }
    return 0;
}

HRESULT QueryAttachedService(CDbService& service, int& serviceVersion, CString& serverVersion, CString& implementation)
{
    // The time-out item and its 4-byte value, as the client's published SPB macros write it.
    char sendItems[5] = {char(isc_info_svc_timeout)};
    char* next = sendItems + 1;
    // Writes four bytes, low byte first, and moves next along: 60 becomes 3C 00 00 00. With the
    // item byte before them they fill sendItems exactly.
    ADD_SPB_NUMERIC(next, kServiceQueryTimeoutSeconds);
    const char request[] = {char(isc_info_svc_version), char(isc_info_svc_server_version),
                            char(isc_info_svc_implementation)};
    char answer[kServiceAnswerSize] = {};
    if (service.Query(sizeof sendItems, sendItems, sizeof request, request, sizeof answer, answer) != 0)
        return service.GetCode();
    return WalkServiceAnswer(answer, serviceVersion, serverVersion, implementation);
}

} // namespace

HRESULT QueryServerInfo(int protocol, int port, const CString& server, const CString& user, const CString& password,
                        int& serviceVersion, CString& serverVersion, CString& implementation, CString& errorText)
{
    // A refused protocol ends the call before any connection is tried.
    if (const HRESULT refused = CheckConnectionProtocol(protocol, server); refused != 0) {
        errorText = GetErrorMessageText(refused);
        return refused;
    }
    try {
        CDbService service;
        if (service.Attach(service.m_status, BuildServiceManagerString(protocol, port, server), user, password) != 0) {
            errorText = service.GetErrorText();
            return service.GetCode();
        }
        const HRESULT hr = QueryAttachedService(service, serviceVersion, serverVersion, implementation);
        // A failure found while walking the answer has no engine message behind it; errorText is
        // then left as it was.
        if (FAILED(hr) && service.m_code != 0)
            errorText = service.GetErrorText();
        service.Detach();
        return hr;
    } catch (CException* e) {
        // The exception arrives as a pointer and is released here. Both handlers then fall through
        // to the shared return below.
        e->Delete();
    } catch (...) {
    }
    return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"QueryServerInfo");
}

bool ParseClientVersionText(const char* text, unsigned clientVersion, CString& version)
{
    if (text == nullptr)
        return false;
    const char* v = std::strchr(text, 'V');
    if (v == nullptr)
        return false;
    unsigned parts[4] = {};
    // All four numbers must be present, though the first two are only parsed and then dropped in
    // favour of clientVersion. version is left alone on every false return.
    if (std::sscanf(v + 1, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
        return false;
    // The last two numbers are cut to 16 bits, so 70000 would show as 4464.
    version.Format(u"%d.%d.%d.%d", int((clientVersion >> 8) & 0xFF), int(clientVersion & 0xFF),
                   int(parts[2] & 0xFFFF), int(parts[3] & 0xFFFF));
    return true;
}

void GetClientLibraryInfo(CString& version, CString& specialBuild, CString& privateBuild, DWORD& fileSize)
{
    fileSize = 0;
    EnsureFirebirdRoot();
    char text[256] = {};
    isc_get_client_version(text);
    const unsigned clientVersion = Firebird::fb_get_master_interface()->getUtilInterface()->getClientVersion();
    specialBuild.Empty();
    if (ParseClientVersionText(text, clientVersion, version)) {
        privateBuild = GetClientLibraryMarker();
    } else {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"Client library version: ") + CString(text));
        version = u"None";
        privateBuild.Empty();
    }
    Dl_info info{};
    struct stat status {};
    // dladdr names the file that holds the address of a client function, so the size is that of
    // the library really loaded, not of one found by searching for a name.
    if (dladdr(reinterpret_cast<void*>(&isc_get_client_version), &info) == 0 || info.dli_fname == nullptr ||
        stat(info.dli_fname, &status) != 0) {
        QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(errno)), u"Client library file");
        return;
    }
    // Sizes from 4 GiB up wrap: a 5 GiB file is reported as 1 GiB.
    fileSize = DWORD(uint64_t(status.st_size) & 0xFFFFFFFF);
}

void SetClientLibraryMarker(const CString& marker)
{
    std::lock_guard<std::mutex> lock(g_markerLock);
    g_marker = marker.IsEmpty() ? CString(kDefaultClientLibraryMarker) : marker;
}

CString GetClientLibraryMarker()
{
    // Returns its own CString, made while the lock is held, so the caller does not read g_marker
    // after a later change.
    std::lock_guard<std::mutex> lock(g_markerLock);
    return g_marker;
}

CString GetProgramFolder()
{
    WCHAR path[kModulePathLength] = {};
    // A null module handle stands for the program's own executable.
    if (GetModuleFileNameW(nullptr, path, kModulePathLength) == 0) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), u"GetModuleFileNameW");
        return CString();
    }
    CString folder, name;
    SplitFilePath(CString(path), folder, name);
    return folder;
}
