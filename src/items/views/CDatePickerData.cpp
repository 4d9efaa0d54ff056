/*
 * Defines the month block's destructor out of line, with default behaviour.
 */
#include "items/views/CDatePickerData.h"

CDatePickerData::~CDatePickerData() = default;
