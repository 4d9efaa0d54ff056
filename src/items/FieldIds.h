// FieldIds: the 32-bit identifiers of every value a table can show as a column and of every named
// text of a contact. The program's own fields have fixed numbers, in four groups: small numbers
// (columns of all items, events, contacts, notes, tasks and reminders), fixed 32-bit numbers of the
// contact's named texts (hashed: the regular ones with a database column; reserved: kept free with
// no column), and the contact details from 0xF0000000 up. Any other value is a user-defined field,
// computed from its key text. The numbers are stored in column layouts and keep user-defined
// fields from taking a program field's place, so they never change.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/PlatformTypes.h"

namespace fieldid {
// All items.
constexpr UINT kIcon = 1;
constexpr UINT kRecurring = 2;
constexpr UINT kReminder = 3;
constexpr UINT kNotesIcon = 4;
constexpr UINT kLocked = 5;
constexpr UINT kPriority = 6;
constexpr UINT kAttachment = 7;
constexpr UINT kUnnamed8 = 8; // no caption
constexpr UINT kFolder = 9;
constexpr UINT kCreated = 10;
constexpr UINT kModified = 11;
constexpr UINT kDeleted = 12;
constexpr UINT kOwner = 13;
constexpr UINT kTitleName = 14; // "Title (Name)"
constexpr UINT kTitle = 15;
constexpr UINT kLocation = 16;
constexpr UINT kReminderTime = 17;
constexpr UINT kCategories = 18;
constexpr UINT kNotes = 19;
// Events.
constexpr UINT kStart = 256;
constexpr UINT kEnd = 257;
constexpr UINT kDuration = 258;
constexpr UINT kAvailability = 259;
constexpr UINT kStartDay = 260;
constexpr UINT kUnnamed261 = 261; // no caption
// Contacts.
constexpr UINT kLastName = 512;
constexpr UINT kFirstName = 513;
constexpr UINT kMiddleName = 514;
constexpr UINT kContactTitle = 515;
constexpr UINT kSuffix = 516;
constexpr UINT kFileAs = 517;
constexpr UINT kFullName = 518;
constexpr UINT kCompany = 519;
constexpr UINT kJobTitle = 520;
// Notes.
constexpr UINT kNoteDate = 768;
// Tasks.
constexpr UINT kComplete = 1024;
constexpr UINT kStartDate = 1025;
constexpr UINT kDueDate = 1026;
constexpr UINT kDateCompleted = 1027;
constexpr UINT kTaskStatus = 1028;
constexpr UINT kPercentComplete = 1029;
// Reminders.
constexpr UINT kReminderScheduleDate = 1280;
constexpr UINT kReminderStatus = 1281;
constexpr UINT kReminderListScheduleDate = 1536;
constexpr UINT kReminderDueIn = 1537;
constexpr UINT kReminderNotified = 1538;
constexpr UINT kReminderSnooze = 1539;
constexpr UINT kReminderActiveSound = 1540;

// Named texts of contacts (hashed).
constexpr UINT kPrimaryEmail = 0x4220E77F;
constexpr UINT kEmail2 = 0xDFE589BE;
constexpr UINT kEmail3 = 0xC6FEB8FF;
constexpr UINT kPersonalEmail = 0x9D33F6CE;
constexpr UINT kWorkEmail = 0xAE51BF0E;
constexpr UINT kWebPage = 0x13D9F48A;
constexpr UINT kBlog = 0xABCAEEBF;
constexpr UINT kHomePage = 0x72730158;
constexpr UINT kProfile = 0x587B2B8B;
constexpr UINT kWorkPage = 0x17C36310;
constexpr UINT kFacebook = 0x07D96404;
constexpr UINT kLinkedIn = 0xD8790C3E;
constexpr UINT kTwitter = 0x2D374FC8;
constexpr UINT kGoogleTalk = 0x09C82EEF;
constexpr UINT kIcq = 0x049DE02D;
constexpr UINT kJabber = 0xB87CA705;
constexpr UINT kQq = 0x42DFF05D;
constexpr UINT kSkype = 0xBA6D47EA;
constexpr UINT kYahoo = 0x0690B596;
constexpr UINT kWorkPhone = 0x48578B25;
constexpr UINT kWorkPhone2 = 0xBA335213;
constexpr UINT kWorkFax = 0xD93EC67E;
constexpr UINT kHomePhone = 0x77585C05;
constexpr UINT kHomePhone2 = 0xA339EF6A;
constexpr UINT kHomeFax = 0xD1B6DDE4;
constexpr UINT kOtherPhone = 0xDB247F6F;
constexpr UINT kOtherPhone2 = 0x9067C903;
constexpr UINT kOtherFax = 0x603A1931;
constexpr UINT kPrimaryPhone = 0x2289096F;
constexpr UINT kCompanyPhone = 0x74FAD4CA;
constexpr UINT kMobilePhone = 0xCB07C415;
constexpr UINT kPager = 0x4FD401BE;
constexpr UINT kWorkAddress = 0x91FF7B5E;
constexpr UINT kHomeAddress = 0x88F5C627;
constexpr UINT kOtherAddress = 0x0CB7742E;
// Named texts of contacts (reserved: no database column).
constexpr UINT kTelex = 0x525DB777;
constexpr UINT kRadio = 0x780F7089;
constexpr UINT kCallback = 0x9DB1BD7B;
constexpr UINT kIsdn = 0xC682F3A2;
constexpr UINT kCar = 0xE65A41EA;
constexpr UINT kTtyTdd = 0xF58F0E65;

// Contact details: three blocks of seven for the work, home and other address (country, postal code,
// state, city, street; the last two of each block unused), then the further contact fields.
constexpr UINT kWorkAddressCountry = 0xF0000000;
constexpr UINT kWorkAddressZip = 0xF0000001;
constexpr UINT kWorkAddressState = 0xF0000002;
constexpr UINT kWorkAddressCity = 0xF0000003;
constexpr UINT kWorkAddressStreet = 0xF0000004;
constexpr UINT kHomeAddressCountry = 0xF0000007;
constexpr UINT kHomeAddressZip = 0xF0000008;
constexpr UINT kHomeAddressState = 0xF0000009;
constexpr UINT kHomeAddressCity = 0xF000000A;
constexpr UINT kHomeAddressStreet = 0xF000000B;
constexpr UINT kOtherAddressCountry = 0xF000000E;
constexpr UINT kOtherAddressZip = 0xF000000F;
constexpr UINT kOtherAddressState = 0xF0000010;
constexpr UINT kOtherAddressCity = 0xF0000011;
constexpr UINT kOtherAddressStreet = 0xF0000012;
constexpr UINT kDepartment = 0xF0000015;
constexpr UINT kOffice = 0xF0000016;
constexpr UINT kProfession = 0xF0000017;
constexpr UINT kManagerName = 0xF0000018;
constexpr UINT kManagerPhone = 0xF0000019;
constexpr UINT kAssistantName = 0xF000001A;
constexpr UINT kAssistantPhone = 0xF000001B;
constexpr UINT kNickname = 0xF000001C;
constexpr UINT kSpouse = 0xF000001D;
constexpr UINT kChildren = 0xF000001E;
constexpr UINT kHobbies = 0xF000001F;
constexpr UINT kBirthday = 0xF0000020;
constexpr UINT kAnniversary = 0xF0000021;
constexpr UINT kGender = 0xF0000022;
} // namespace fieldid

// True for every identifier of the program's own fields (the four groups above), captioned or not.
QRVN_ITEMS_EXPORT bool IsPredefinedFieldId(UINT id);
// True for the 35 regular named texts of contacts (those with a database column).
QRVN_ITEMS_EXPORT bool IsPredefinedHashedFieldId(UINT id);
// True for the 6 named texts kept free for the program (telex, radio, callback, ISDN, car, TTY/TDD).
QRVN_ITEMS_EXPORT bool IsReservedFieldId(UINT id);
// True for the contact fields whose value is a text: the name fields 512-520, every named text and
// the details up to Hobbies (not Birthday, Anniversary or Gender).
QRVN_ITEMS_EXPORT bool IsContactTextFieldId(UINT id);
// The identifier under which a contact reader keeps the value of a database column (by its column
// id): the e-mail, web, messenger and phone columns and the three full-address columns; 0 for any
// other column.
QRVN_ITEMS_EXPORT UINT GetFieldIdOfColumn(int columnId);
// Orders two dates by month and day alone (the year and the time of day do not count; 29 February
// is kept): -1 when the first comes earlier in the year, 1 when later, 0 when on the same day or
// when either date is not valid.
QRVN_ITEMS_EXPORT int CompareDatesByMonthDay(const COleDateTime& first, const COleDateTime& second);
