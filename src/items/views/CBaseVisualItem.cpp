#include "items/views/CBaseVisualItem.h"

#include "items/CBaseObj.h"
#include "items/CCategoryMan.h"

CBaseVisualItem::~CBaseVisualItem() = default;

CBaseColumnField* CBaseVisualItem::FindField(UINT fieldId) const
{
    for (CBaseColumnField* field : m_fields) {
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
    m_categoryUid = item.GetPrimaryCategoryUid();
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
