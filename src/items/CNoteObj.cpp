#include "items/CNoteObj.h"

#include "items/CBaseVisualItem.h"
#include "items/CCalendarVisualItem.h"
#include "items/CCategoryMan.h"
#include "items/CItemChangeRecord.h"
#include "items/CVisualItemRequest.h"
#include "items/FieldIds.h"
#include "items/ItemDates.h"
#include "items/ItemFilterPass.h"
#include "items/OccurrenceConversion.h"
#include "items/VisualItemTexts.h"

#include <memory>
#include <new>

namespace {
// Lengths of the notes cell of a note row: longer in the shortened mode, where the table shows more.
constexpr int kRowNotesLengthShortened = 1023;
constexpr int kRowNotesLength = 255;
constexpr int kCalendarNotesLength = 4096;

} // namespace

CNoteObj::CNoteObj() : CBaseObj(itemkind::kNote), m_noteDate(itemdates::Null()) {}

CNoteObj::CNoteObj(int uid) : CNoteObj() { m_uid = uid; }

CNoteObj::CNoteObj(const CNoteObj& other) : CBaseObj(itemkind::kNote), m_noteDate(other.m_noteDate)
{
    CopyBase(other);
}

CNoteObj::~CNoteObj() = default;

BOOL CNoteObj::ApplyUpdate(const CItemChangeRecord& change)
{
    const CNoteObj* source = change.item ? change.item->AsNote() : nullptr;
    if (!source || !source->HasLoadFlags(itemload::kCarriesChange))
        return TRUE;
    m_folderUid = change.folderUid;
    if (change.changeFlags & changemask::kChangeDeletedState) {
        TakeDeletedState(*source);
        return TRUE;
    }
    if (change.changeFlags & changemask::kChangeFolderOnly)
        return TRUE;
    if (change.fieldMask & changemask::kFieldName)
        m_name = source->m_name;
    if (change.changeFlags & changemask::kChangeNotes)
        m_notesRtf = source->m_notesRtf;
    if (change.changeFlags & changemask::kChangeCategories)
        TakeCategories(*source);
    if (change.changeFlags & changemask::kChangeLocked)
        TakeLockedState(*source);
    if (change.fieldMask & changemask::kFieldStart)
        m_noteDate = source->m_noteDate;
    return TRUE;
}

CBaseObj* CNoteObj::Clone() const { return new CNoteObj(*this); }

BOOL CNoteObj::CopyFrom(const CBaseObj& item)
{
    const CNoteObj* note = item.AsNote();
    if (!note)
        return FALSE;
    CopyBase(*note);
    m_noteDate = note->m_noteDate;
    return TRUE;
}

BOOL CNoteObj::MatchesFilter(CEnumVInstancesInfo& cursor)
{
    return MatchesFilterOnce(cursor, *this, &m_noteDate);
}

BOOL CNoteObj::ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    // A converted note has no title: the text travels in the notes.
    ConvertToTextItem(*this, source, instanceDate, wholeSeries);
    return TRUE;
}

BOOL CNoteObj::CreateVisualItem(CBaseVisualItem** item, const CVisualItemRequest& request)
{
    return HandOutVisualItem(item, [&]() -> CBaseVisualItem* {
        return request.WantsListRow() ? BuildListRow(request) : BuildCalendarEntry(request);
    });
}

CBaseVisualItem* CNoteObj::BuildListRow(const CVisualItemRequest& request) const
{
    auto row = std::make_unique<CBaseVisualItem>();
    row->TakeItemIdentity(*this, request.categories);
    CUIntArray ids = request.GetRowFieldIds();
    bool hasTitle = false;
    for (UINT id : ids) {
        switch (id) {
        case fieldid::kFolder: {
            CString folderName;
            if (request.FindFolderName(m_folderUid, folderName))
                row->AddField(new CTextColumnField(id, folderName));
            break;
        }
        case fieldid::kCreated:
            row->AddField(new CDateTimeColumnField(m_created));
            break;
        case fieldid::kOwner:
            row->AddField(new CTextColumnField(id, m_userOwner));
            break;
        case fieldid::kTitle:
            row->AddField(new CTextColumnField(id, m_name));
            hasTitle = true;
            break;
        case fieldid::kCategories: {
            row->m_categories.Copy(m_categories);
            CString names;
            if (request.categories)
                GetCategoryNames(*request.categories, names);
            row->AddField(new CTextColumnField(id, names));
            break;
        }
        case fieldid::kNotes: {
            int length = request.notesMode == notesmode::kShortened ? kRowNotesLengthShortened : kRowNotesLength;
            row->AddField(new CTextColumnField(id, MakeOneLineNotes(m_notesText, length)));
            break;
        }
        case fieldid::kNoteDate:
            row->AddField(new CDateTimeColumnField(id, m_noteDate, TRUE));
            break;
        default:
            break;
        }
    }
    if (!hasTitle)
        row->AddField(new CTextColumnField(fieldid::kTitle, m_name));
    row->m_flags = GetNoteOrContactRowFlags(*this);
    return row.release();
}

CCalendarVisualItem* CNoteObj::BuildCalendarEntry(const CVisualItemRequest& request) const
{
    auto entry = std::make_unique<CCalendarVisualItem>();
    entry->TakeItemIdentity(*this, request.categories);
    entry->m_begin = m_noteDate;
    entry->m_end = m_noteDate + COleDateTimeSpan(1.0);
    entry->m_flags |= rowflag::kAllDay;
    entry->m_caption = TabsToBlanks(m_name);
    if (request.categories)
        GetCategoryNames(*request.categories, entry->m_categoryNames);

    switch (request.notesMode) {
    case notesmode::kRtf:
        entry->SetNotesRtf(m_notesRtf);
        break;
    case notesmode::kNone:
        break;
    case notesmode::kShortened:
        if (!m_notesText.IsEmpty())
            entry->SetNotesText(CutWithMarker(RemoveTrailingCarriageReturns(m_notesText), kCalendarNotesLength));
        break;
    default:
        if (!m_notesText.IsEmpty())
            entry->SetNotesText(RemoveTrailingCarriageReturns(m_notesText));
        break;
    }

    if (HasStateFlags(itemstate::kLocked))
        entry->m_flags |= rowflag::kLocked;
    if (IsPrivate())
        entry->m_flags |= rowflag::kPrivate;
    if (m_sharing == itemaccess::kSharingSeveralUsers)
        entry->m_flags |= rowflag::kSharedWithSeveral;
    return entry.release();
}
