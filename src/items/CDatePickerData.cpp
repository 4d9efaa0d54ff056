#include "CDatePickerData.h"

CDatePickerData::~CDatePickerData() = default;
