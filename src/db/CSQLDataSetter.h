// CSQLDataSetter: the input parameters of a statement (see CSQLDataContainer).
#pragma once

#include "db/CSQLDataContainer.h"
#include "db/LibraryExport.h"

class QRVN_DB_EXPORT CSQLDataSetter : public CSQLDataContainer {
public:
    CSQLDataSetter() : CSQLDataContainer(1) {}
};
