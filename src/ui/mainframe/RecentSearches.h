// RecentSearches: the texts searched lately, one list per item kind in the profile section
// "RecentSearch\<kind's name>" as "Item1" to "Item15", newest first.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/mainframe/LibraryExport.h"

#include <vector>

namespace recentsearch {
constexpr int kStored = 15;
constexpr int kShown = 10;
// A stored entry is read back with at most this many characters.
constexpr int kReadLength = 64;
} // namespace recentsearch

// "Events", "Contacts", "Notes", "Tasks" or "Deleted" for the view kind; empty for others.
QRVN_UIMAINFRAME_EXPORT CString RecentSearchKindName(int viewKind);
// The list of the view kind's item kind: empty entries skipped, each cut to 64 characters.
QRVN_UIMAINFRAME_EXPORT std::vector<CString> LoadRecentSearches(int viewKind);
// Puts the text first (an entry equal but for case goes) and stores the first 15 again, without
// gaps; an empty text changes nothing.
QRVN_UIMAINFRAME_EXPORT void AddRecentSearch(int viewKind, const CString& text);
