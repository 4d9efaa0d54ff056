/*
 * Copies notes, converts other items into notes and merges edits made elsewhere. CopyBase carries
 * the members shared by all items, and the note date is copied next to it in both the copy
 * constructor and CopyFrom. A new member of the note has to be added in those two places, and in
 * ApplyUpdate if it can be edited.
 */
#include "items/CNoteObj.h"

#include "items/CItemChangeRecord.h"
#include "items/ItemDates.h"
#include "items/OccurrenceConversion.h"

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
    // Set before the early returns below, so a move has nothing left to do after this line.
    m_folderUid = change.folderUid;
    if (change.changeFlags & changemask::kChangeDeletedState) {
        TakeDeletedState(*source);
        return TRUE;
    }
    if (change.changeFlags & changemask::kChangeFolderOnly)
        return TRUE;
    // The name and the date are looked up in fieldMask, the other parts in changeFlags; a constant
    // must be tested against its own mask.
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

// Plain new throws when memory runs out, so this does not return null.
CBaseObj* CNoteObj::Clone() const { return new CNoteObj(*this); }

BOOL CNoteObj::CopyFrom(const CBaseObj& item)
{
    // Checked before anything is written, so a refused copy leaves this note unchanged.
    const CNoteObj* note = item.AsNote();
    if (!note)
        return FALSE;
    CopyBase(*note);
    m_noteDate = note->m_noteDate;
    return TRUE;
}

BOOL CNoteObj::ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    // A converted note has no title: the text travels in the notes.
    ConvertToTextItem(*this, source, instanceDate, wholeSeries);
    return TRUE;
}
