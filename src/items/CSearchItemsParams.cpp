/*
 * Loads and saves the search options in a profile section chosen by the item kind, and filters
 * items by category. The view and the dialog share the stored field mask but keep separate
 * search-in choices. Loading and saving both clear m_changed, so it marks only edits made since.
 * m_kind must be set before either call, as it picks the section and the permitted fields.
 */
#include "items/CSearchItemsParams.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"

namespace {
constexpr const char16_t* kFieldMaskKey = u"SM";
constexpr const char16_t* kSearchInKey = u"FS";
constexpr const char16_t* kDialogSearchInKey = u"FT";

bool IsKnownSearchIn(int choice) { return choice == 0 || choice == 1 || choice == 3; }

int ReadProfileInt(const CString& section, const char16_t* key, int defaultValue)
{
    return int(GetProfileInt(section, key, defaultValue));
}
} // namespace

CString GetSearchSectionName(int kind)
{
    static const char16_t* const names[] = {u"All", u"Deleted", u"Events", u"Contacts", u"Notes", u"Tasks"};
    CString section(u"Search\\");
    // The kind's distance from kAll is the index, so the names must stay in the order of the
    // searchkind values. A kind outside the range gets the bare "Search\" section.
    if (kind >= searchkind::kAll && kind <= searchkind::kTasks)
        section += names[kind - searchkind::kAll];
    return section;
}

CSearchItemsParams::CSearchItemsParams()
{
    m_rangeStart.SetStatus(COleDateTime::null);
    m_rangeEnd.SetStatus(COleDateTime::null);
}

CSearchItemsParams::~CSearchItemsParams() = default;

// The mask of fields that can be searched for a kind; LoadSearchFields uses it to cut down a
// stored mask.
int CSearchItemsParams::GetFieldMaskOfKind(int kind)
{
    switch (kind) {
    case searchkind::kDeleted:
        return 0x404;
    case searchkind::kEvents:
    case searchkind::kTasks:
        return 0x7;
    case searchkind::kContacts:
        return 0x3F4;
    case searchkind::kNotes:
        return 0x5;
    default:
        return 0x4;
    }
}

void CSearchItemsParams::LoadSearchFields(int dialogMode)
{
    CString section = GetSearchSectionName(m_kind);
    // Without a stored value the current mask is the default. Bits that the kind lacks are
    // dropped: a stored 0x7 for notes becomes 0x7 & 0x5 = 0x5.
    m_fieldMask = ReadProfileInt(section, kFieldMaskKey, m_fieldMask) & GetFieldMaskOfKind(m_kind);

    int choice;
    if (dialogMode == kDialogMode) {
        // -1 is not a known choice, so as a default it shows that nothing was stored.
        choice = ReadProfileInt(section, kDialogSearchInKey, -1);
        if (choice == -1) {
            // Older settings kept the dialog's choice with the view's; only "everywhere" carries over.
            int viewChoice = ReadProfileInt(section, kSearchInKey, -1);
            choice = viewChoice == kDefaultSearchIn ? viewChoice : m_searchIn;
        }
    } else {
        choice = ReadProfileInt(section, kSearchInKey, m_searchIn);
    }
    // Also covers a fallback to m_searchIn, so the member ends up with a known choice whatever the
    // source.
    if (!IsKnownSearchIn(choice)) {
        CString text;
        text.Format(u"Unknown search-in choice %d in %s; searching everywhere.", choice, section.GetString());
        QLOG_ERROR(E_INVALIDARG, text);
        choice = kDefaultSearchIn;
    }
    m_searchIn = choice;
    m_changed = 0;
}

void CSearchItemsParams::SaveSearchFields(int dialogMode)
{
    CString section = GetSearchSectionName(m_kind);
    WriteProfileInt(section, kFieldMaskKey, m_fieldMask);
    WriteProfileInt(section, dialogMode == kDialogMode ? kDialogSearchInKey : kSearchInKey, m_searchIn);
    m_changed = 0;
}

void CSearchItemsParams::SetCategories(const CCategoryContainer& ids)
{
    // The text is rebuilt with the list so that the two agree; identifiers 3 and 7 give "3,7,",
    // with a trailing comma.
    m_categoryIds.Copy(ids);
    m_categoryIdText.Empty();
    for (UINT id : m_categoryIds)
        m_categoryIdText.AppendFormat(u"%d,", int(id));
}

bool CSearchItemsParams::MatchesCategories(const CCategoryContainer& itemCategories) const
{
    // An empty filter lets every item through. Otherwise one shared category is enough, and an
    // item without categories does not match.
    if (m_categoryIds.IsEmpty())
        return true;
    for (UINT id : itemCategories) {
        if (m_categoryIds.Find(id) >= 0)
            return true;
    }
    return false;
}
