/*
 * Builds one large contact and one long daily series from constants alone, with no clock or random
 * input, so two processes that call these functions get equal items to compare. The caller
 * supplies the folder, writes the attachment's bytes to a file and passes its path.
 */
#include "dbman/LargeItems.h"

#include "core/dates/RecurrenceFlags.h"
#include "items/CAttachmentContainer.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/dates/TimeZones.h"

namespace largeitems {

namespace {

// Used for one phone and listed in ContactFieldIds, so a change here reaches both.
constexpr UINT kOwnField = 0x12345678;
const COleDateTime kSeriesStart(2031, 1, 6, 10, 0, 0);
// Must stay above kExceptions: the loop over the exceptions goes up to day 300, and each of those
// days has to be an occurrence of the series.
constexpr int kSeriesDays = 400;
constexpr int kExceptions = 300;

TIME_ZONE_INFORMATION UtcZone()
{
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Etc/UTC", u"UTC", u"UTC", zone);
    return zone;
}

} // namespace

std::vector<UINT> ContactFieldIds()
{
    // Keep this in step with the phones, e-mails and web address in MakeLargeContact; an
    // identifier used there but absent here would not be described in the database.
    return {fieldid::kWorkPhone, fieldid::kWorkPhone2, fieldid::kHomePhone, fieldid::kHomePhone2,
            fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3, fieldid::kWebPage, kOwnField};
}

std::string AttachmentBytes()
{
    std::string bytes(kAttachmentBytes, '\0');
    // The first term alone repeats every 256 bytes. The quotient adds one per 64 KB block, so byte
    // 0 is 0 and byte 65536 is 1, and no two of the 128 blocks are equal. A block stored in the
    // wrong place therefore shows.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 65536) & 0xFF);
    return bytes;
}

void MakeLargeContact(int folderUid, const std::string& attachmentPath, CContactObj& contact)
{
    contact.SetFolderUid(folderUid);
    contact.SetCurrentUser(u"DBA");
    contact.SetGuid(kContactGuid);
    for (int slot = contactslot::kLastName; slot <= contactslot::kHobbies; ++slot) {
        if (slot == contactslot::kFullName)
            continue;
        CString text;
        // Slot 3 gives "Field 3", the two accented letters and forty times "d", so a value that
        // lands in the wrong slot is recognisable. The accented letters take two bytes each in
        // UTF-8, which makes the byte length exceed the character count.
        text.Format(u"Field %d \u00e9\u00e8 %s", slot, std::u16string(40, char16_t(u'a' + slot)).c_str());
        contact.SetFieldText(slot, text);
    }
    // The work phone and the primary e-mail each occur twice, so the contact holds several values
    // under one field identifier.
    const struct {
        UINT fieldId;
        const char16_t* text;
    } phones[] = {{fieldid::kWorkPhone, u"+1 555 0100"}, {fieldid::kWorkPhone2, u"+1 555 0101"},
                  {fieldid::kHomePhone, u"+1 555 0200"}, {fieldid::kHomePhone2, u"+1 555 0201"},
                  {fieldid::kWorkPhone, u"+1 555 0102"}, {kOwnField, u"+1 555 0300"}},
      emails[] = {{fieldid::kPrimaryEmail, u"anna@example.org"}, {fieldid::kEmail2, u"anna@work.example.org"},
                  {fieldid::kEmail3, u"anna@home.example.org"}, {fieldid::kPrimaryEmail, u"a.m@example.org"}};
    for (const auto& phone : phones)
        contact.GetPhones().Add(new CNamedTextField(phone.fieldId, phone.text));
    for (const auto& email : emails)
        contact.GetEmails().Add(new CNamedTextField(email.fieldId, email.text));
    contact.GetWebAddresses().Add(new CNamedTextField(fieldid::kWebPage, u"https://example.org/anna"));
    CAttachmentInfo attachment;
    attachment.m_state = attachstate::kNew;
    attachment.m_name = CString(attachmentPath.c_str());
    contact.GetAttachments().Add(attachment);
}

void MakeLargeEvent(int folderUid, CEventObj& event)
{
    event.SetFolderUid(folderUid);
    event.SetCurrentUser(u"DBA");
    event.SetGuid(kEventGuid);
    event.SetName(u"Daily stand-up");
    event.SetLocation(u"Room 4");
    const TIME_ZONE_INFORMATION zone = UtcZone();
    event.SetTimes(FALSE, kSeriesStart, kSeriesStart + COleDateTimeSpan(0, 0, 30, 0), &zone, &zone, u"", u"", u"",
                   u"");
    // The end lies 400 days after the start, on 2032-02-10.
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | recur::kHasEnd, 1, 1, 0, 0, kSeriesStart,
                        kSeriesStart + COleDateTimeSpan(kSeriesDays, 0, 0, 0));
    // Starting at 1 leaves the first occurrence as the series defines it. Days divisible by 3 are
    // deleted, 100 in all, and the other 200 are moved and renamed.
    for (int day = 1; day <= kExceptions; ++day) {
        const COleDateTime occurrence = kSeriesStart + COleDateTimeSpan(day, 0, 0, 0);
        if (day % 3 == 0) {
            event.DeleteOccurrence(occurrence);
            continue;
        }
        CEventInstance* exception = event.GetException(occurrence, TRUE);
        if (exception == nullptr)
            continue;
        // The shift is 1 to 5 hours: day 1 moves from 10:00 to 12:00, day 4 to 15:00 and day 5 to
        // 11:00. No exception leaves its own day, and its 45 minutes also differ from the series'
        // 30.
        const COleDateTime moved = occurrence + COleDateTimeSpan(0, 1 + day % 5, 0, 0);
        exception->SetTimes(FALSE, moved, moved + COleDateTimeSpan(0, 0, 45, 0), &event.GetStartZone(),
                            &event.GetEndZone(), u"", u"", u"", u"");
        CString name;
        name.Format(u"Stand-up %d", day);
        exception->SetName(TRUE, name);
    }
}

} // namespace largeitems
