/*
 * Changes settings in a database file's header through the engine's service manager and returns a
 * failure as text, with an empty string for success. ChangeDatabaseProperties attaches, starts the
 * action, queries until it ends and detaches, keeping the first error it meets.
 * WriteWithoutWaitingForTheDisk leaves the work to SetDatabaseForcedWrites and only formats its
 * code.
 */
#include "support/db/DatabaseProperties.h"

#include "db/CDbService.h"
#include "db/ConnectionStrings.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "support/db/DbQueries.h"

#include <cstdio>
#include <ibase.h>

namespace dbtest {

namespace {

std::string ServiceError(CDbService& service, const char* step)
{
    return std::string(step) + ": " + CStringA(service.GetErrorText()).GetString();
}

} // namespace

std::string ChangeDatabaseProperties(const std::string& path, const std::vector<char>& options)
{
    // The path's length goes before it as two bytes, low byte first: 300 bytes give 0x2C, 0x01. A
    // path must therefore stay below 65,536 bytes.
    std::vector<char> block = {char(isc_action_svc_properties), char(isc_spb_dbname), char(path.size() & 0xFF),
                               char(path.size() >> 8)};
    block.insert(block.end(), path.begin(), path.end());
    block.insert(block.end(), options.begin(), options.end());
    CDbService service;
    if (service.Attach(service.m_status, kServiceManagerName, kSysdba, CString()) != 0)
        return ServiceError(service, "attaching the service manager");
    std::string error;
    if (service.Start(static_cast<unsigned short>(block.size()), block.data()) != 0)
        error = ServiceError(service, "starting the properties action");
    const char request[] = {char(isc_info_svc_line)};
    for (bool ended = !error.empty(); !ended;) {
        char answer[512] = {};
        CStringA line;
        if (service.Query(0, nullptr, sizeof request, request, sizeof answer, answer) != 0)
            error = ServiceError(service, "querying the action");
        else if (ReadServiceOutputLine(answer, sizeof answer, line, ended) != 0)
            error = "unreadable service answer";
        // A failed query never reaches the call that sets ended, so the error itself must stop the
        // loop.
        ended = ended || !error.empty();
    }
    // The detach runs after a failed action too; its own error counts only when nothing failed
    // earlier.
    if (service.Detach() != 0 && error.empty())
        error = ServiceError(service, "detaching the service manager");
    return error;
}

std::string WriteWithoutWaitingForTheDisk(const std::string& path)
{
    const HRESULT hr =
        SetDatabaseForcedWrites(kDbProtocolLocal, CString(), 0, CString(path.c_str()), kSysdba, CString(), false);
    if (hr == 0)
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "forced writes stayed on: %#010x", unsigned(hr));
    return text;
}

} // namespace dbtest
