// InstanceRequest: the packets between a second start and the running copy, over the running copy's
// socket (one packet a request, one a reply). A request asks to send or post one message to the
// running copy's window, or only whether it has a window of some class. Little-endian throughout:
//   0  u32  "QRVI" (0x49565251)
//   4  u32  kind: 0 post, 1 send, 2 find a window (the name is its class)
//   8  u32  message; 0 with a name: the registered message of that name
//  12  u32  length of the name in UTF-16 units (at most kMaxNameUnits)
//  16  u64  wParam
//  24  i64  lParam (0 for WM_COPYDATA: the receiver points it at the data)
//  32  u64  dwData of WM_COPYDATA
//  40  u32  bytes of data (WM_COPYDATA only, at most kMaxCopyData)
//  44       the name (UTF-16LE), then the data
// The reply: i64 the handler's result, u32 0 or the system error of a refusal.
// Messages whose parameters could be pointers are refused: a request names WM_COMMAND (lParam 0),
// WM_COPYDATA (sent, never posted) or a registered message.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace instance {
constexpr uint32_t kMagic = 0x49565251;
constexpr size_t kHeaderSize = 44;
constexpr size_t kReplySize = 12;
constexpr uint32_t kMaxNameUnits = 256;
constexpr uint32_t kMaxCopyData = 4096;
constexpr size_t kMaxRequestSize = kHeaderSize + 2 * kMaxNameUnits + kMaxCopyData;
// How long the running copy waits for a connection's request, and a start for the running copy's answer
// (milliseconds): a connection that sends nothing, or a running copy that does not answer, holds up nobody
// longer. The start waits longer than the running copy, so that it is still answered when it came in behind
// a connection that sent nothing.
constexpr int kRequestTimeoutMs = 1000;
constexpr int kHandOverTimeoutMs = 2000;
} // namespace instance

enum class InstanceRequestKind : uint32_t { Post = 0, Send = 1, FindWindow = 2 };

struct QRVN_APP_EXPORT CInstanceRequest {
    InstanceRequestKind kind = InstanceRequestKind::Send;
    UINT message = 0;
    std::u16string name; // the registered message's name, or the class of FindWindow
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint64_t dwData = 0;
    std::vector<uint8_t> data;
};

QRVN_APP_EXPORT std::vector<uint8_t> EncodeInstanceRequest(const CInstanceRequest& request);
// 0 with the request; ERROR_INVALID_DATA for a packet too short, of another program or with a
// length that does not add up; ERROR_BUFFER_OVERFLOW for a name or data above the limits;
// ERROR_NOT_SUPPORTED for a message the running copy does not take from outside.
QRVN_APP_EXPORT DWORD DecodeInstanceRequest(const uint8_t* packet, size_t size, CInstanceRequest& request);

QRVN_APP_EXPORT std::vector<uint8_t> EncodeInstanceReply(int64_t result, DWORD error);
QRVN_APP_EXPORT bool DecodeInstanceReply(const uint8_t* packet, size_t size, int64_t& result, DWORD& error);
