#include "dbtools/SupportDatabaseAdmin.h"

#include "db/CDbService.h"
#include "core/log/CLogMan.h"
#include "db/ConnectionStrings.h"
#include "platform/base/Exceptions.h"
#include "db/LogDbStatus.h"
#include "core/log/ResultCodes.h"
#include "core/text/StringConversions.h"

#include <functional>
#include <ibase.h>
#include <new>
#include <vector>

namespace {

constexpr int kStatisticsAnswerSize = 512;
constexpr int kMaxSpbTextBytes = 0xFFFF; // a text of a service block carries a 2-byte length
constexpr unsigned kHeaderPagesOnly = isc_spb_sts_hdr_pages;
constexpr int kLineHeaderSize = 3;       // the item and the 2-byte length

void AppendLength16(std::vector<char>& block, size_t length)
{
    block.push_back(char(length & 0xFF));
    block.push_back(char((length >> 8) & 0xFF));
}

void AppendNumber32(std::vector<char>& block, unsigned value)
{
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(char((value >> shift) & 0xFF));
}

// The start block of the header statistics; false when the path is too long for it.
bool BuildStatisticsBlock(const CString& databasePath, std::vector<char>& block)
{
    const CStringA path = WideToUtf8(databasePath.GetString());
    if (path.GetLength() > kMaxSpbTextBytes)
        return false;
    block.clear();
    block.push_back(char(isc_action_svc_db_stats));
    block.push_back(char(isc_spb_dbname));
    AppendLength16(block, size_t(path.GetLength()));
    for (int i = 0; i < path.GetLength(); ++i)
        block.push_back(path[i]);
    block.push_back(char(isc_spb_options));
    AppendNumber32(block, kHeaderPagesOnly);
    return true;
}

CString Hex8(BYTE value)
{
    CString text;
    text.Format(u"%#04x", unsigned(value));
    return text;
}

// Reads the output of the started service until it ends. handleLine gets each line and returns true
// when the line failed the run, which ends the loop. Detaches the service at the end. The result: the
// status of a failed query, the code of a bad answer, 0x80040553 for a run a line failed, else 0.
HRESULT RunServiceOutputLoop(CDbService& service, char action, int answerSize,
                             const std::function<bool(const CStringA& line)>& handleLine)
{
    const char sendItems[] = {action};
    const char requestItems[] = {char(isc_info_svc_line)};
    std::vector<char> answer(size_t(answerSize), 0);
    bool failed = false;
    HRESULT result = 0;
    while (!failed) {
        if (service.Query(sizeof sendItems, sendItems, sizeof requestItems, requestItems,
                          static_cast<unsigned short>(answerSize), answer.data()) != 0) {
            failed = true;
            result = service.GetCode();
            break;
        }
        CStringA line;
        bool ended = false;
        result = ReadServiceOutputLine(answer.data(), answerSize, line, ended);
        if (result != 0 || ended)
            break;
        failed = handleLine(line);
    }
    service.Detach();
    if (failed && result == 0)
        result = QLOG_ERROR(QRVN_E_INTERNAL, CString());
    return result;
}

} // namespace

HRESULT ReadServiceOutputLine(const char* answer, int answerSize, CStringA& line, bool& ended)
{
    line.Empty();
    ended = false;
    const BYTE item = answerSize > 0 ? BYTE(answer[0]) : BYTE(isc_info_end);
    if (item == isc_info_end) {
        ended = true;
        return 0;
    }
    if (item != isc_info_svc_line || answerSize < kLineHeaderSize)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"Service answer item " + Hex8(item));
    const int length = int(isc_vax_integer(answer + 1, 2));
    const int endIndex = kLineHeaderSize + length;
    if (endIndex >= answerSize || BYTE(answer[endIndex]) != isc_info_end) {
        const BYTE found = endIndex < answerSize ? BYTE(answer[endIndex]) : BYTE(0);
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"Service answer after the line " + Hex8(found));
    }
    if (length == 0) {
        ended = true;
        return 0;
    }
    line = CStringA(answer + kLineHeaderSize, length);
    return 0;
}

bool IsMaintenanceShutdownLine(const CStringA& line)
{
    return line.Find("multi-user maintenance") >= 0 || line.Find("single-user maintenance") >= 0;
}

HRESULT GetDatabaseShutdownState(int protocol, const CString& server, int port, const CString& databasePath,
                                 const CString& user, const CString& password, int& shutDown)
{
    shutDown = 0;
    if (const HRESULT refused = CheckConnectionProtocol(protocol, server); refused != 0)
        return refused;
    // The original platform passed the file's short name; paths here have only one form.
    std::vector<char> block;
    if (!BuildStatisticsBlock(databasePath, block))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, databasePath);
    try {
        CDbService service;
        if (service.Attach(service.m_status, BuildServiceManagerString(protocol, port, server), user, password) != 0)
            QDB_THROW(service);
        if (service.Start(static_cast<unsigned short>(block.size()), block.data()) != 0)
            QDB_THROW(service);
        return RunServiceOutputLoop(service, char(isc_action_svc_db_stats), kStatisticsAnswerSize,
                                    [&](const CStringA& line) {
                                        CString text = Utf8ToWide(line.GetString());
                                        text.Replace(u'\t', u' ');
                                        QLOG_LINE(text.Trim(), 0);
                                        if (IsMaintenanceShutdownLine(line))
                                            shutDown = 1;
                                        return false;
                                    });
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        delete status;
        return QLOG_ERROR(code, databasePath);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    } catch (...) {
    }
    return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, databasePath);
}
