/*
 * Defines the defaulted destructor of CDatePickerData outside the class definition.
 */
#include "items/CDatePickerData.h"

CDatePickerData::~CDatePickerData() = default;
