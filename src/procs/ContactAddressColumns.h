// The columns of a contact's postal addresses (work, home, other) in the rows that the contact's
// reader for editing and its writers bind: the parts in addresspart order (country, postal code,
// state, city, street), then the full text.
#pragma once

#include "db/ColumnIds.h"
#include "items/CPostalAddress.h"

struct AddressColumns {
    int parts[addresspart::kCount];
    int fullText;
};

inline constexpr AddressColumns kAddressColumns[] = {
    {{COLID_ADDR_WORK_COUNTRY, COLID_ADDR_WORK_ZIP, COLID_ADDR_WORK_STATE, COLID_ADDR_WORK_CITY,
      COLID_ADDR_WORK_STREET},
     COLID_ADDR_WORK_FULL},
    {{COLID_ADDR_HOME_COUNTRY, COLID_ADDR_HOME_ZIP, COLID_ADDR_HOME_STATE, COLID_ADDR_HOME_CITY,
      COLID_ADDR_HOME_STREET},
     COLID_ADDR_HOME_FULL},
    {{COLID_ADDR_OTHER_COUNTRY, COLID_ADDR_OTHER_ZIP, COLID_ADDR_OTHER_STATE, COLID_ADDR_OTHER_CITY,
      COLID_ADDR_OTHER_STREET},
     COLID_ADDR_OTHER_FULL},
};
