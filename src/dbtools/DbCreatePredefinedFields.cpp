#include "dbtools/DbCreatePredefinedFields.h"

#include "db/LogDbStatus.h"
#include "items/FieldIds.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace {

constexpr PredefinedPhoneKind kPhoneKinds[] = {
    {fieldid::kWorkPhone, "Work Phone"},
    {fieldid::kWorkPhone2, "Work Phone 2"},
    {fieldid::kWorkFax, "Work Fax"},
    {fieldid::kHomePhone, "Home Phone"},
    {fieldid::kHomePhone2, "Home Phone 2"},
    {fieldid::kHomeFax, "Home Fax"},
    {fieldid::kOtherPhone, "Other Phone"},
    {fieldid::kOtherPhone2, "Other Phone 2"},
    {fieldid::kOtherFax, "Other Fax"},
    {fieldid::kPrimaryPhone, "Primary Phone"},
    {fieldid::kCompanyPhone, "Company Phone"},
    {fieldid::kMobilePhone, "Mobile Phone"},
    {fieldid::kPager, "Pager"},
    {fieldid::kTelex, "Telex"},
    {fieldid::kRadio, "Radio"},
    {fieldid::kCallback, "Callback"},
    {fieldid::kIsdn, "ISDN"},
    {fieldid::kCar, "Car"},
    {fieldid::kTtyTdd, "TTY/TDD"},
};

constexpr PredefinedFieldKind kNamedKinds[] = {
    {fieldid::kPrimaryEmail, 1, "Primary Email"},
    {fieldid::kEmail2, 1, "Email 2"},
    {fieldid::kEmail3, 1, "Email 3"},
    {fieldid::kPersonalEmail, 1, "Personal Email"},
    {fieldid::kWorkEmail, 1, "Work Email"},
    {fieldid::kWebPage, 2, "Web Page"},
    {fieldid::kBlog, 2, "Blog"},
    {fieldid::kHomePage, 2, "Home Page"},
    {fieldid::kProfile, 2, "Profile"},
    {fieldid::kWorkPage, 2, "Work Page"},
    {fieldid::kFacebook, 2, "Facebook"},
    {fieldid::kLinkedIn, 2, "LinkedIn"},
    {fieldid::kTwitter, 2, "Twitter"},
    {fieldid::kGoogleTalk, 3, "GoogleTalk"},
    {fieldid::kIcq, 3, "ICQ"},
    {fieldid::kJabber, 3, "Jabber"},
    {fieldid::kQq, 3, "QQ"},
    {fieldid::kSkype, 3, "Skype"},
    {fieldid::kYahoo, 3, "Yahoo"},
    {fieldid::kWorkAddress, 4, "Work Address"},
    {fieldid::kHomeAddress, 4, "Home Address"},
    {fieldid::kOtherAddress, 4, "Other Address"},
};

void DescribeField(CDbDataBase* db, CDbTransaction* tr, UINT fieldId, int group, const char* name)
{
    // The ids are 32-bit checksums, kept bit for bit in the signed column; the names are our own constants.
    const std::string sql =
        "UPDATE OR INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) VALUES (" +
        std::to_string(int32_t(fieldId)) + ", 4, " + std::to_string(group) + ", 1, 1, 1, '" + name + "') MATCHING (FID)";
    QDB_CHECK(*db, db->ExecuteImmediate(tr->GetHandlePtr(), sql.c_str()));
}

} // namespace

const PredefinedFieldKind* GetPredefinedNamedKinds(size_t& count)
{
    count = std::size(kNamedKinds);
    return kNamedKinds;
}

const PredefinedPhoneKind* GetPredefinedPhoneKinds(size_t& count)
{
    count = std::size(kPhoneKinds);
    return kPhoneKinds;
}

void DbCreatePredefinedFields(CDbDataBase* db, CDbTransaction* tr)
{
    for (const PredefinedPhoneKind& kind : kPhoneKinds)
        DescribeField(db, tr, kind.fieldId, 0, kind.name);
    for (const PredefinedFieldKind& kind : kNamedKinds)
        DescribeField(db, tr, kind.fieldId, kind.group, kind.name);
}
