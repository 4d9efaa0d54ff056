/*
 * Supplies the run-time class information declared by the class's DECLARE_DYNAMIC.
 */
#include "ui/controls/CCustomComboBoxTimeZonesCtrl.h"

IMPLEMENT_DYNAMIC(CCustomComboBoxTimeZonesCtrl, CCustomComboBox)
