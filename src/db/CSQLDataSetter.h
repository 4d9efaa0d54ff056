// CSQLDataSetter: the input parameters of a statement (see CSQLDataContainer).
#pragma once

#include "db/CSQLDataContainer.h"

class CSQLDataSetter : public CSQLDataContainer {
public:
    CSQLDataSetter() : CSQLDataContainer(1) {}
};
