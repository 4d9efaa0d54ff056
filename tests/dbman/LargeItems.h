// The large items of the crash-safety tests, built the same way by the test and by the program it
// starts and kills: a contact with many values and an 8 MB attachment, and a daily series with hundreds
// of exceptions.
#pragma once

#include "items/CContactObj.h"
#include "items/CEventObj.h"

#include <string>
#include <vector>

namespace largeitems {

inline constexpr const char16_t* kContactGuid = u"crash-safety-contact";
inline constexpr const char16_t* kEventGuid = u"crash-safety-event";
inline constexpr size_t kAttachmentBytes = 8u << 20;

// The field identifiers the contact's values use: a database must describe them before it stores it.
std::vector<UINT> ContactFieldIds();
// The attachment's bytes: every position tells itself.
std::string AttachmentBytes();

// The contact in the folder; its attachment is the file at the path (written with AttachmentBytes).
void MakeLargeContact(int folderUid, const std::string& attachmentPath, CContactObj& contact);
// The series in the folder: daily for 400 days from 2031-01-06, 300 of its occurrences moved and
// renamed or deleted.
void MakeLargeEvent(int folderUid, CEventObj& event);

} // namespace largeitems
