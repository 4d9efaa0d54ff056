// ImportFields: the fields a column of a CSV import can fill (E_IMPORT_FIELDS, kept in the field
// mapping dialog's scope, where the mapping pages name them) and the readers of the import's date and
// time cells. Dates are three numbers of at most four digits separated by ".", "/" or "-", in the
// import's order; times are what the platform's parser reads as a time of day, or three or four digits
// without a colon ("930", "1730").
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

namespace csvdateorder {
constexpr int kMonthDayYear = 0;
constexpr int kDayMonthYear = 1;
constexpr int kYearMonthDay = 2;
} // namespace csvdateorder

class QRVN_EXCHANGE_EXPORT CImportMapCustomFieldsDlg {
public:
    // 0 is a column not imported. 1 the title of an event, task or note; 6 to 85 contact fields; 86 to
    // 89 event dates and times; 90 a note's date; 91 to 93 task dates.
    enum E_IMPORT_FIELDS : int {
        kNotImported = 0,
        kTitle = 1, kLocation, kCategories, kNotes, kPrivate,
        kLastName = 6, kFirstName, kMiddleName, kNamePrefix, kSuffix, kCompany, kJobTitle,
        kPrimaryEmail = 13, kEmail2, kEmail3, kPersonalEmail, kWorkEmail,
        kWebPage = 18, kBlog, kHomePage, kProfile, kWorkPage,
        kFacebook = 23, kLinkedIn, kTwitter, kGoogleTalk, kIcq, kJabber, kQq, kSkype, kYahoo,
        kWorkPhone = 32, kWorkPhone2, kWorkFax, kHomePhone, kHomePhone2, kHomeFax, kOtherPhone, kOtherPhone2,
        kOtherFax, kPrimaryPhone, kCompanyPhone, kMobilePhone, kPager, kCarPhone, kCallback, kRadio, kTelex,
        kIsdn, kTtyTdd,
        kWorkCountry = 51, kWorkZip, kWorkState, kWorkCity, kWorkStreet, kWorkStreet2, kWorkStreet3,
        kHomeCountry = 58, kHomeZip, kHomeState, kHomeCity, kHomeStreet, kHomeStreet2, kHomeStreet3,
        kOtherCountry = 65, kOtherZip, kOtherState, kOtherCity, kOtherStreet, kOtherStreet2, kOtherStreet3,
        kDepartment = 72, kOffice, kProfession, kManagerName, kManagerPhone, kAssistantName, kAssistantPhone,
        kNickname, kSpouse, kChildren, kHobbies, kBirthday, kAnniversary, kGender,
        kEventStartDate = 86, kEventStartTime, kEventEndDate, kEventEndTime,
        kNoteDate = 90,
        kTaskStartDate = 91, kTaskDueDate, kTaskCompletedDate,
        kLastField = kTaskCompletedDate,
    };
};

// 0 and the date at midnight; 0 with the date unchanged for 0/0/0; 0x80040501 for a cell that is
// empty after trimming, 0x80040503 for a text that is no date in the order (or an unknown order). A
// year below 10 counts from 2000, below 100 from 1900; years are held to 1753..9999.
QRVN_EXCHANGE_EXPORT HRESULT ParseImportDate(const CString& cell, int order, COleDateTime& date);
// 0 and the time of day on day 0; 0x80040501 for an empty cell, 0x80040503 for a text that is no
// time. Three or four characters without ":" read as hours and minutes ("930", "1730").
QRVN_EXCHANGE_EXPORT HRESULT ParseImportTime(const CString& cell, COleDateTime& time);
