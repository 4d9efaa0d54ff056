/*
 * Supplies the runtime class information of CTimeZonesComboBox, with CComboBox as its base.
 */
#include "ui/controls/CTimeZonesComboBox.h"

IMPLEMENT_DYNAMIC(CTimeZonesComboBox, CComboBox)
