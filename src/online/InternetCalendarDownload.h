// InternetCalendarDownload: one download of a subscribed internet calendar: a conditional GET with the
// subscription's entity tag or the time of its last download, the answer read into a libical
// VCALENDAR component, and the subscription's validators taken from the answer. RefreshInternetCalendar
// does the same with a service of its own and tells the user the outcome.
//
// The validators change only after an answer that is a calendar: a broken answer (an error page sent
// with 200) must not leave an entity tag behind that turns every later request into "not modified".
// An answer larger than kMaxInternetCalendarBytes is refused and leaves the subscription unchanged.
// The address is what the database or a link gave: only http and https (webcal and webcals stand for
// them) are ever requested.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

class CInternetCalendarFolderInfo;
class CServiceBase;
struct icalcomponent_impl;
typedef struct icalcomponent_impl icalcomponent;

namespace icaldownload {
constexpr HRESULT kTooLarge = HRESULT(0x800700DF);   // ERROR_FILE_TOO_LARGE
} // namespace icaldownload

constexpr size_t kMaxInternetCalendarBytes = size_t(64) << 20;

// The address to request for a subscription's stored one: webcal(s) as http(s), http and https as they
// are; empty for any other scheme (file:, ftp:, none).
QRVN_ONLINE_EXPORT CString InternetCalendarRequestAddress(const CString& address);

// The service must be ready (settings loaded, handle made, user agent built). 0 with *calendar a
// VCALENDAR component the caller frees with icalcomponent_free, the record's entity tag (when the
// answer has one) and last download (the answer's Date, else the local time of the request) updated
// in memory; 0x800407B2 when not modified; 0x80040712 when the server asks for authorization;
// 0x800407A1 when the host cannot be reached, 0x800407A0 for other failures (status tells which);
// 0x800407B3 when the answer is no calendar; 0x800700DF when it has more than maxBytes; 0x80040552
// (nothing sent) when the address is not one InternetCalendarRequestAddress takes.
QRVN_ONLINE_EXPORT HRESULT DownloadInternetCalendar(CInternetCalendarFolderInfo& record, CServiceBase& service,
                                 icalcomponent** calendar, DWORD& status,
                                 size_t maxBytes = kMaxInternetCalendarBytes);
// Downloads with a service of its own. False: *calendar holds the calendar to import. True: a message
// over owner told the outcome (up to date, or a failure) and there is nothing to import.
QRVN_ONLINE_EXPORT bool RefreshInternetCalendar(icalcomponent** calendar, CInternetCalendarFolderInfo& record, HWND owner);
