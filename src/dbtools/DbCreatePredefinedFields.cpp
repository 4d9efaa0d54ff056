/*
 * Fills the table of field descriptions from a constant list, with one conditional INSERT per
 * field in the caller's transaction. A field whose id is already present is skipped by the
 * statement itself, so the same call suits an empty database and a partly filled one.
 */
#include "dbtools/DbCreatePredefinedFields.h"

#include "db/LogDbStatus.h"
#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace {

using namespace customfieldgroup;

// Each name is placed between single quotes in the SQL text as it stands, so an apostrophe in a
// new name would have to be doubled. Ids must be unique within the list: a second row with the
// same id would insert nothing and raise no error.
constexpr PredefinedField kFields[] = {
    {fieldid::kWorkPhone, kPhone, "Work Phone"},
    {fieldid::kWorkPhone2, kPhone, "Work Phone 2"},
    {fieldid::kWorkFax, kPhone, "Work Fax"},
    {fieldid::kHomePhone, kPhone, "Home Phone"},
    {fieldid::kHomePhone2, kPhone, "Home Phone 2"},
    {fieldid::kHomeFax, kPhone, "Home Fax"},
    {fieldid::kOtherPhone, kPhone, "Other Phone"},
    {fieldid::kOtherPhone2, kPhone, "Other Phone 2"},
    {fieldid::kOtherFax, kPhone, "Other Fax"},
    {fieldid::kPrimaryPhone, kPhone, "Primary Phone"},
    {fieldid::kCompanyPhone, kPhone, "Company Phone"},
    {fieldid::kMobilePhone, kPhone, "Mobile Phone"},
    {fieldid::kPager, kPhone, "Pager"},
    {fieldid::kTelex, kPhone, "Telex"},
    {fieldid::kRadio, kPhone, "Radio"},
    {fieldid::kCallback, kPhone, "Callback"},
    {fieldid::kIsdn, kPhone, "ISDN"},
    {fieldid::kCar, kPhone, "Car"},
    {fieldid::kTtyTdd, kPhone, "TTY/TDD"},
    {fieldid::kPrimaryEmail, kEmail, "Primary Email"},
    {fieldid::kEmail2, kEmail, "Email 2"},
    {fieldid::kEmail3, kEmail, "Email 3"},
    {fieldid::kPersonalEmail, kEmail, "Personal Email"},
    {fieldid::kWorkEmail, kEmail, "Work Email"},
    {fieldid::kWebPage, kWeb, "Web Page"},
    {fieldid::kBlog, kWeb, "Blog"},
    {fieldid::kHomePage, kWeb, "Home Page"},
    {fieldid::kProfile, kWeb, "Profile"},
    {fieldid::kWorkPage, kWeb, "Work Page"},
    {fieldid::kFacebook, kWeb, "Facebook"},
    {fieldid::kLinkedIn, kWeb, "LinkedIn"},
    {fieldid::kTwitter, kWeb, "Twitter"},
    {fieldid::kGoogleTalk, kInstantMessaging, "GoogleTalk"},
    {fieldid::kIcq, kInstantMessaging, "ICQ"},
    {fieldid::kJabber, kInstantMessaging, "Jabber"},
    {fieldid::kQq, kInstantMessaging, "QQ"},
    {fieldid::kSkype, kInstantMessaging, "Skype"},
    {fieldid::kYahoo, kInstantMessaging, "Yahoo"},
    {fieldid::kWorkAddress, kAddress, "Work Address"},
    {fieldid::kHomeAddress, kAddress, "Home Address"},
    {fieldid::kOtherAddress, kAddress, "Other Address"},
};

} // namespace

// Hands out the static table itself, so the caller neither frees nor changes it.
const PredefinedField* GetPredefinedFields(size_t& count)
{
    count = std::size(kFields);
    return kFields;
}

void DbCreatePredefinedFields(CDbDataBase* db, CDbTransaction* tr)
{
    for (const PredefinedField& field : kFields) {
        // The ids are 32-bit checksums, kept bit for bit in the signed column; the names are our own constants.
        const std::string id = std::to_string(int32_t(field.fieldId));
        // RDB$DATABASE holds exactly one row, so the SELECT yields one row of constants, or none
        // when the id is taken. The id appears both as the value and in the check, and both need
        // the same signed form: 0x80000001 is written as -2147483647 in each place.
        const std::string sql =
            "INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) SELECT " + id + ", 4, " +
            std::to_string(field.group) + ", 1, 1, 1, '" + field.name +
            "' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM CUSTOM_FIELD_DESC WHERE FID = " + id + ")";
        QDB_CHECK(*db, db->ExecuteImmediate(tr->GetHandlePtr(), sql.c_str()));
    }
}
