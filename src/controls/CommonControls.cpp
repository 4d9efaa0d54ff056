#include "controls/CommonControls.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/EditControl.h"
#include "controls/HeaderControl.h"
#include "controls/ListBoxControl.h"
#include "controls/ListViewControl.h"
#include "controls/StaticControl.h"
#include "controls/TreeViewControl.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterHeaderClass();
    RegisterTreeViewClass();
    RegisterListViewClass();
    return TRUE;
}
