// CSQLDataGetter: the result columns of a statement (see CSQLDataContainer).
#pragma once

#include "db/CSQLDataContainer.h"
#include "db/LibraryExport.h"

class QRVN_DB_EXPORT CSQLDataGetter : public CSQLDataContainer {
public:
    CSQLDataGetter() : CSQLDataContainer(0) {}
};
