#include "items/FieldIds.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace fieldid;

// A named text of contacts with the database column whose value a contact reader stores under it
// (0: reserved, no column). The column ids are those of the database layer's column table, which
// fixes them for good; the items library names them by number so as not to depend on that layer.
struct NamedTextId {
    UINT fieldId;
    int columnId;
};

constexpr NamedTextId kNamedTexts[] = {
    {kPrimaryEmail, 275},  // EMAIL_1
    {kEmail2, 276},        // EMAIL_2
    {kEmail3, 277},        // EMAIL_3
    {kPersonalEmail, 278}, // EMAIL_HOME
    {kWorkEmail, 279},     // EMAIL_WORK
    {kWebPage, 280},       // WEB_1
    {kBlog, 281},          // WEB_BLOG
    {kHomePage, 282},      // WEB_HOME
    {kProfile, 283},       // WEB_PROFILE
    {kWorkPage, 284},      // WEB_WORK
    {kFacebook, 285},      // WEB_FACEBOOK
    {kLinkedIn, 286},      // WEB_LINKEDIN
    {kTwitter, 287},       // WEB_TWITTER
    {kGoogleTalk, 288},    // IM_GTALK
    {kIcq, 289},           // IM_ICQ
    {kJabber, 290},        // IM_JABBER
    {kQq, 291},            // IM_QQ
    {kSkype, 292},         // IM_SKYPE
    {kYahoo, 293},         // IM_YAHOO
    {kWorkPhone, 294},     // PHONE_WORK_1
    {kWorkPhone2, 295},    // PHONE_WORK_2
    {kWorkFax, 296},       // PHONE_WORK_FAX
    {kHomePhone, 297},     // PHONE_HOME_1
    {kHomePhone2, 298},    // PHONE_HOME_2
    {kHomeFax, 299},       // PHONE_HOME_FAX
    {kOtherPhone, 300},    // PHONE_OTHER_1
    {kOtherPhone2, 301},   // PHONE_OTHER_2
    {kOtherFax, 302},      // PHONE_OTHER_FAX
    {kPrimaryPhone, 303},  // PHONE_MAIN
    {kCompanyPhone, 304},  // PHONE_COMPANY
    {kMobilePhone, 305},   // PHONE_MOBILE
    {kPager, 306},         // PHONE_PAGER
    {kWorkAddress, 312},   // ADDR_WORK_FULL
    {kHomeAddress, 318},   // ADDR_HOME_FULL
    {kOtherAddress, 324},  // ADDR_OTHER_FULL
    {kTelex, 0},
    {kRadio, 0},
    {kCallback, 0},
    {kIsdn, 0},
    {kCar, 0},
    {kTtyTdd, 0},
};

const NamedTextId* FindNamedText(UINT id)
{
    auto it = std::find_if(std::begin(kNamedTexts), std::end(kNamedTexts),
                           [id](const NamedTextId& entry) { return entry.fieldId == id; });
    return it == std::end(kNamedTexts) ? nullptr : it;
}

bool InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// Each address block holds five parts and two unused numbers.
bool IsContactDetailId(UINT id)
{
    if (!InRange(id, kWorkAddressCountry, kGender))
        return false;
    UINT offset = id - kWorkAddressCountry;
    return offset >= kDepartment - kWorkAddressCountry || offset % 7 < 5;
}

} // namespace

bool IsPredefinedFieldId(UINT id)
{
    return InRange(id, kIcon, kNotes) || InRange(id, kStart, kUnnamed261) || InRange(id, kLastName, kJobTitle) ||
           id == kNoteDate || InRange(id, kComplete, kPercentComplete) ||
           InRange(id, kReminderScheduleDate, kReminderStatus) ||
           InRange(id, kReminderListScheduleDate, kReminderActiveSound) || FindNamedText(id) != nullptr ||
           IsContactDetailId(id);
}

bool IsPredefinedHashedFieldId(UINT id)
{
    const NamedTextId* entry = FindNamedText(id);
    return entry && entry->columnId != 0;
}

bool IsReservedFieldId(UINT id)
{
    const NamedTextId* entry = FindNamedText(id);
    return entry && entry->columnId == 0;
}

bool IsContactTextFieldId(UINT id)
{
    return InRange(id, kLastName, kJobTitle) || FindNamedText(id) != nullptr ||
           (IsContactDetailId(id) && id <= kHobbies);
}

UINT GetFieldIdOfColumn(int columnId)
{
    if (columnId == 0)
        return 0;
    for (const NamedTextId& entry : kNamedTexts) {
        if (entry.columnId == columnId)
            return entry.fieldId;
    }
    return 0;
}

int CompareDatesByMonthDay(const COleDateTime& first, const COleDateTime& second)
{
    if (first.GetStatus() != COleDateTime::valid || second.GetStatus() != COleDateTime::valid)
        return 0;
    // 2000 is a leap year, so 29 February keeps its place.
    COleDateTime a(2000, first.GetMonth(), first.GetDay(), 0, 0, 0);
    COleDateTime b(2000, second.GetMonth(), second.GetDay(), 0, 0, 0);
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    return 0;
}
