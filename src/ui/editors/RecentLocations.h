// RecentLocations: the location boxes of the item editors and the database's list of recent locations
// (CLocationMan): the box offers the list (sorted by the option "SLN", else newest first), and a saved
// item's location that the list does not know yet joins it (while the option "ANL" is on), in the box at
// once and in the profile.
#pragma once

#include "ui/editors/LibraryExport.h"

class CComboBox;
class CItemObjMan;

// Refills the box with the session's recent locations; nothing without a session.
QRVN_UIEDITORS_EXPORT void FillRecentLocations(CComboBox& box, CItemObjMan* items);
// After a save: the box's text (blanks trimmed) joins the recent locations when it is not empty and not
// known yet; the list is saved for the database. True when the list changed.
QRVN_UIEDITORS_EXPORT bool RememberRecentLocation(CComboBox& box, CItemObjMan* items);
