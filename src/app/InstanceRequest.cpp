/*
 * Turns requests and replies into byte packets and back. Encoding appends fields in a fixed order
 * through Put32 and Put64; decoding reads them at fixed offsets through Get32 and Get64, so both
 * sides must change together. DecodeInstanceRequest first checks that the packet holds together,
 * then copies the fields, and last decides whether the message may pass.
 */
#include "app/InstanceRequest.h"

#include "platform/base/SystemInfo.h" // ERROR_BUFFER_OVERFLOW
#include "platform/window/WindowMessages.h"

#include <cstring>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void Put64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t Get64(const uint8_t* p)
{
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}

} // namespace

std::vector<uint8_t> EncodeInstanceRequest(const CInstanceRequest& request)
{
    std::vector<uint8_t> out;
    // Four 32-bit values fill bytes 0 to 15, three 64-bit ones 16 to 39 and the data length 40 to
    // 43, which makes the 44 of kHeaderSize.
    Put32(out, instance::kMagic);
    Put32(out, uint32_t(request.kind));
    Put32(out, request.message);
    Put32(out, uint32_t(request.name.size()));
    Put64(out, request.wParam);
    Put64(out, uint64_t(request.lParam));
    Put64(out, request.dwData);
    Put32(out, uint32_t(request.data.size()));
    for (char16_t unit : request.name) {
        out.push_back(uint8_t(unit));
        out.push_back(uint8_t(unit >> 8));
    }
    out.insert(out.end(), request.data.begin(), request.data.end());
    return out;
}

DWORD DecodeInstanceRequest(const uint8_t* packet, size_t size, CInstanceRequest& request)
{
    request = CInstanceRequest();
    if (size < instance::kHeaderSize || Get32(packet) != instance::kMagic)
        return ERROR_INVALID_DATA;
    const uint32_t kind = Get32(packet + 4);
    if (kind > uint32_t(InstanceRequestKind::FindWindow))
        return ERROR_INVALID_DATA;
    const uint32_t nameUnits = Get32(packet + 12);
    const uint32_t dataBytes = Get32(packet + 40);
    // Tested before the exact size, so an overlong name or data gives ERROR_BUFFER_OVERFLOW even
    // when the packet's size is wrong too.
    if (nameUnits > instance::kMaxNameUnits || dataBytes > instance::kMaxCopyData)
        return ERROR_BUFFER_OVERFLOW;
    // A 3-unit name with 5 data bytes needs exactly 44 + 6 + 5 = 55 bytes; the reads below rely on
    // this.
    if (size != instance::kHeaderSize + 2 * size_t(nameUnits) + dataBytes)
        return ERROR_INVALID_DATA;
    // From here on a refusal leaves request filled in, so only the return value tells whether it
    // may be used.
    request.kind = InstanceRequestKind(kind);
    request.message = Get32(packet + 8);
    request.wParam = Get64(packet + 16);
    request.lParam = int64_t(Get64(packet + 24));
    request.dwData = Get64(packet + 32);
    const uint8_t* name = packet + instance::kHeaderSize;
    for (uint32_t i = 0; i < nameUnits; ++i)
        request.name.push_back(char16_t(name[2 * i] | name[2 * i + 1] << 8));
    request.data.assign(name + 2 * nameUnits, name + 2 * nameUnits + dataBytes);

    if (request.kind == InstanceRequestKind::FindWindow)
        return request.name.empty() ? ERROR_INVALID_DATA : ERROR_SUCCESS;
    // A name counts only with message 0; a posted WM_COPYDATA or a WM_COMMAND with an lParam fits
    // none of the three forms.
    const bool named = request.message == 0 && !request.name.empty();
    const bool command = request.message == WM_COMMAND && request.lParam == 0;
    const bool copyData = request.message == WM_COPYDATA && request.kind == InstanceRequestKind::Send &&
                          request.lParam == 0;
    if (!named && !command && !copyData)
        return ERROR_NOT_SUPPORTED;
    if (!copyData && !request.data.empty())
        return ERROR_INVALID_DATA;
    return ERROR_SUCCESS;
}

std::vector<uint8_t> EncodeInstanceReply(int64_t result, DWORD error)
{
    std::vector<uint8_t> out;
    Put64(out, uint64_t(result));
    Put32(out, error);
    return out;
}

bool DecodeInstanceReply(const uint8_t* packet, size_t size, int64_t& result, DWORD& error)
{
    // On a wrong size, result and error stay as the caller had them.
    if (size != instance::kReplySize)
        return false;
    result = int64_t(Get64(packet));
    error = Get32(packet + 8);
    return true;
}
