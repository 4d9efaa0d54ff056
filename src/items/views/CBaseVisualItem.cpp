/*
 * Implements the drawn record of an item occurrence and its owned cells. TakeItemIdentity fills
 * the record from an item, AddField appends cells, and the text and date getters look those up by
 * field id through FindField. Copying, and so Clone, runs through Copy, which clones the cells so
 * that no two records share one.
 */
#include "items/views/CBaseVisualItem.h"

#include "items/CBaseObj.h"
#include "items/CCategoryMan.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"

#include <cmath>

CBaseVisualItem::CBaseVisualItem(const CBaseVisualItem& other) : RECT{0, 0, 0, 0}
{
    Copy(other);
}

CBaseVisualItem::~CBaseVisualItem() = default;

CBaseVisualItem* CBaseVisualItem::Clone() const
{
    return new CBaseVisualItem(*this);
}

bool CBaseVisualItem::AddField(CBaseColumnField* field)
{
    if (RunUnlessOutOfMemory([&] { m_fields.Add(field); }))
        return true;
    delete field;
    return false;
}

CString CBaseVisualItem::GetDisplayText() const
{
    switch (m_kind) {
    case itemkind::kContact:
        return GetFieldText(fieldid::kFullName);
    case itemkind::kEvent:
    case itemkind::kNote:
    case itemkind::kTask:
        return GetFieldText(fieldid::kTitle);
    default:
        return GetFieldText(fieldid::kTitleName);
    }
}

// The members are listed by hand, so a new one must be added here or copies and clones lose it.
void CBaseVisualItem::Copy(const CBaseVisualItem& other)
{
    // Copying a record onto itself would delete its cells below before they could be cloned.
    if (&other == this)
        return;
    static_cast<RECT&>(*this) = other;
    m_kind = other.m_kind;
    m_spareIndex = other.m_spareIndex;
    m_folderUid = other.m_folderUid;
    m_uid = other.m_uid;
    m_name = other.m_name;
    m_modified = other.m_modified;
    m_categoryFontIndex = other.m_categoryFontIndex;
    m_categoryUid = other.m_categoryUid;
    m_categoryColor = other.m_categoryColor;
    m_date = other.m_date;
    m_flags = other.m_flags;
    m_state = other.m_state;
    m_start = other.m_start;
    m_categories.Copy(other.m_categories);
    // Deletes the old cells, so pointers obtained earlier from FindField or GetFieldAt no longer
    // hold. Null cells are carried over as null, which keeps the cell positions.
    m_fields.DeleteAll();
    for (const CBaseColumnField* field : other.m_fields)
        AddField(field ? static_cast<CBaseColumnField*>(field->Clone()) : nullptr);
}

bool CBaseVisualItem::IsSameOccurrence(int uid, const COleDateTime& start) const
{
    // Once the statuses agree, one switch on this record's status covers both.
    if (m_uid != uid || m_start.GetStatus() != start.GetStatus())
        return false;
    switch (m_start.GetStatus()) {
    case COleDateTime::null:
        return true;
    case COleDateTime::valid:
        // Starts 0.4 seconds apart match and 0.6 seconds apart do not, which absorbs rounding in
        // the fractional-day value.
        return std::fabs(double(m_start) - double(start)) < kSameOccurrenceDays;
    default:
        return false;
    }
}

bool CBaseVisualItem::IsSameOccurrence(const CBaseVisualItem& other) const
{
    return IsSameOccurrence(other.m_uid, other.m_start);
}

COleDateTime CBaseVisualItem::GetFieldDateTime(UINT fieldId, const COleDateTime& defaultDate) const
{
    const CBaseColumnField* field = FindField(fieldId);
    return field ? field->GetDateTime() : defaultDate;
}

CString CBaseVisualItem::GetFieldText(UINT fieldId) const
{
    const CBaseColumnField* field = FindField(fieldId);
    return field ? field->GetText() : CString();
}

CBaseColumnField* CBaseVisualItem::FindField(UINT fieldId) const
{
    for (CBaseColumnField* field : m_fields) {
        // The array may hold null cells, and of several cells with the same id the first wins.
        if (field && field->GetFieldId() == fieldId)
            return field;
    }
    return nullptr;
}

void CBaseVisualItem::TakeItemIdentity(const CBaseObj& item, const CCategoryMan* categories)
{
    m_kind = item.GetKind();
    m_folderUid = item.GetFolderUid();
    m_uid = item.GetUid();
    m_name = item.GetStoredName();
    m_modified = item.GetModified();
    m_start.SetStatus(COleDateTime::null); // the item as a whole; the event builders name the occurrence
    m_categoryUid = item.GetPrimaryCategoryUid();
    // Resets first, so a record filled a second time keeps no colour from its former category.
    m_categoryFontIndex = -1;
    m_categoryColor = kNoCategoryColor;
    if (categories && m_categoryUid != 0) {
        m_categoryFontIndex = categories->FindIndex(m_categoryUid);
        if (const CCategoryObj* category = categories->GetAt(m_categoryFontIndex))
            m_categoryColor = category->m_background;
    }
}

DWORD GetNoteOrContactRowFlags(const CBaseObj& item)
{
    // Starts with the marker bit, so the result is nonzero even for a plain item.
    DWORD flags = rowflag::kNoteOrContact;
    if (item.HasStateFlags(itemstate::kLocked))
        flags |= rowflag::kLocked;
    if (item.HasStateFlags(itemstate::kHasAttachments))
        flags |= rowflag::kHasAttachments;
    if (item.IsPrivate())
        flags |= rowflag::kPrivate;
    if (!item.GetNotesRtf().IsEmpty())
        flags |= rowflag::kHasNotes;
    return flags;
}
