#include "controls/CommonControls.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/DateTimeControl.h"
#include "controls/EditControl.h"
#include "controls/ListBoxControl.h"
#include "controls/StaticControl.h"
#include "controls/TabControl.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterTabClass();
    RegisterDateTimeClass();
    return TRUE;
}
