// SectionsOrder: the order of the five sections the user chose for the section buttons and the
// navigation pane's sections ("Sections"/"Order"): four bytes, lowest first, name the kinds (1
// Calendar, 2 Contacts, 3 Notes, 4 Tasks, 5 Folders) at the first four places; the fifth place holds
// what is left (15 less their sum). A stored value whose bytes sum to less than 10 or more than 14,
// or that names a kind twice, gives the standard order.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/extensions/LibraryExport.h"

#include <array>

constexpr UINT kDefaultSectionsOrder = 0x04030201;

// The kinds at the five places (a kind outside 1..5 may stand where the value names one).
QRVN_UIEXTENSIONS_EXPORT std::array<int, 5> DecodeSectionsOrder(UINT stored);
// The kinds of the stored order (the standard one when none is stored).
QRVN_UIEXTENSIONS_EXPORT std::array<int, 5> ReadSectionsOrder();
// The section of a kind: 3 calendar, 4 contacts, 5 notes, 6 tasks, 2 folders; 0 for no kind.
QRVN_UIEXTENSIONS_EXPORT int SectionOfKind(int kind);
