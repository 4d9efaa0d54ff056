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

} // namespace

const PredefinedPhoneKind* GetPredefinedPhoneKinds(size_t& count)
{
    count = std::size(kPhoneKinds);
    return kPhoneKinds;
}

void DbCreatePredefinedFields(CDbDataBase* db, CDbTransaction* tr)
{
    for (const PredefinedPhoneKind& kind : kPhoneKinds) {
        // The ids are 32-bit checksums, kept bit for bit in the signed column; the names are our own constants.
        const std::string sql =
            "UPDATE OR INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) VALUES (" +
            std::to_string(int32_t(kind.fieldId)) + ", 4, 0, 1, 1, 1, '" + kind.name + "') MATCHING (FID)";
        QDB_CHECK(*db, db->ExecuteImmediate(tr->GetHandlePtr(), sql.c_str()));
    }
}
