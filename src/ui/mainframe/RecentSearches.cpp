/*
 * Keeps a most-recently-used list of search texts per item kind in the profile. Loading and adding
 * both turn the view kind into a section through SectionOf, so the views of one item kind share a
 * list and a view kind without a name has none. Adding reads the stored list, reorders it in
 * memory and writes it back from the first slot.
 */
#include "ui/mainframe/RecentSearches.h"

#include "core/paths/Profile.h"
#include "ui/extensions/ICanvasView.h"

namespace {

CString SectionOf(int viewKind)
{
    const CString name = RecentSearchKindName(viewKind);
    return name.IsEmpty() ? name : u"RecentSearch\\" + name;
}

// Slots count from 0 in the code and from 1 in the profile: index 0 is "Item1", index 14 is
// "Item15".
CString EntryName(int index)
{
    CString name;
    name.Format(u"Item%d", index + 1);
    return name;
}

} // namespace

CString RecentSearchKindName(int viewKind)
{
    switch (viewKind) {
    case viewkind::kDays:
    case viewkind::kWorkWeek:
    case viewkind::kFullWeek:
    case viewkind::kMonth:
    case viewkind::kEventList:
    case viewkind::kAgenda:
        return u"Events";
    case viewkind::kContactCards:
    case viewkind::kContactSimple:
    case viewkind::kContactPhone:
    case viewkind::kContactList:
        return u"Contacts";
    case viewkind::kNoteSnippets:
    case viewkind::kNoteSimpleList:
    case viewkind::kNoteDetailedList:
        return u"Notes";
    case viewkind::kTasks:
        return u"Tasks";
    case viewkind::kDeletedItems:
        return u"Deleted";
    default:
        return CString();
    }
}

std::vector<CString> LoadRecentSearches(int viewKind)
{
    std::vector<CString> list;
    const CString section = SectionOf(viewKind);
    if (section.IsEmpty())
        return list;
    // An empty slot is skipped and does not end the list: with only Item1 and Item3 filled, two
    // entries come back.
    for (int i = 0; i < recentsearch::kStored; ++i) {
        const CString entry = GetProfileString(section, EntryName(i));
        if (!entry.IsEmpty())
            list.push_back(entry.Left(recentsearch::kReadLength));
    }
    return list;
}

void AddRecentSearch(int viewKind, const CString& text)
{
    const CString section = SectionOf(viewKind);
    // An empty text (a search by dates alone) is no entry: stored, it would hide the older ones.
    if (section.IsEmpty() || text.IsEmpty())
        return;
    std::vector<CString> list = LoadRecentSearches(viewKind);
    for (size_t i = 0; i < list.size() && i < size_t(recentsearch::kStored); ++i)
        if (list[i].CompareNoCase(text) == 0) {
            list.erase(list.begin() + long(i));
            break;
        }
    list.insert(list.begin(), text);
    WriteProfileString(section, nullptr, nullptr);
    // A full list of 15 has 16 entries after a new text goes in front; the bound drops the oldest.
    for (size_t i = 0; i < list.size() && i < size_t(recentsearch::kStored); ++i)
        WriteProfileString(section, EntryName(int(i)), list[i]);
}
