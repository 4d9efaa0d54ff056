// CSQLDataGetter: the result columns of a statement (see CSQLDataContainer).
#pragma once

#include "db/CSQLDataContainer.h"

class CSQLDataGetter : public CSQLDataContainer {
public:
    CSQLDataGetter() : CSQLDataContainer(0) {}
};
