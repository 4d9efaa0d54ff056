/*
 * Checks the caller's structure and then registers the whole set of control classes in one pass,
 * so that windows can be created by class name afterwards. Each control's own function does the
 * registering.
 */
#include "controls/CommonControls.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/DateTimeControl.h"
#include "controls/EditControl.h"
#include "controls/HeaderControl.h"
#include "controls/HotKeyControl.h"
#include "controls/LinkControl.h"
#include "controls/ListBoxControl.h"
#include "controls/ListViewControl.h"
#include "controls/ProgressControl.h"
#include "controls/RichEditControl.h"
#include "controls/ScrollBarControl.h"
#include "controls/StaticControl.h"
#include "controls/ToolTipControl.h"
#include "controls/TreeViewControl.h"
#include "controls/UpDownControl.h"
#include "controls/TabControl.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // The caller must set dwSize beforehand; on a mismatch nothing is registered.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    // Registers the list box and edit classes again for its own parts, so those two functions must
    // bear repeated calls.
    RegisterComboBoxClass();
    RegisterScrollBarClass();
    RegisterProgressClass();
    RegisterUpDownClass();
    RegisterToolTipClass();
    RegisterHotKeyClass();
    RegisterLinkClass();
    RegisterTabClass();
    RegisterDateTimeClass();
    RegisterHeaderClass();
    RegisterTreeViewClass();
    RegisterListViewClass();
    RegisterRichEditClass(); // loaded with the controls here, not from a library of its own
    return TRUE;
}
