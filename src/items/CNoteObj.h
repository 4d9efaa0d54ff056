// CNoteObj: the note item (kind 5): its name is the note's title and its notes hold the text. A note
// has one date of its own, the note date (NOTES.DT_START), by which it appears in calendar views;
// a note without one (null status) appears in lists only.
#pragma once

#include "items/CBaseObj.h"
#include "items/LibraryExport.h"

class QRVN_ITEMS_EXPORT CNoteObj : public CBaseObj {
public:
    // A note with a null note date.
    CNoteObj();
    explicit CNoteObj(int uid);
    // The base members (kind aside) and the note date.
    CNoteObj(const CNoteObj& other);
    ~CNoteObj() override;

    const COleDateTime& GetNoteDate() const { return m_noteDate; }
    void SetNoteDate(const COleDateTime& date) { m_noteDate = date; }

    // Takes the folder, and what the change says was edited: the deleted state alone (nothing more),
    // nothing more for a move, else the name, RTF notes, categories, locked state and note date.
    // Nothing without a changed copy. Always 1.
    BOOL ApplyUpdate(const CItemChangeRecord& change) override;
    CNoteObj* AsNote() override { return this; }
    using CBaseObj::AsNote;
    CBaseRecurrenceImpl* GetRecurrence() override { return nullptr; }
    CBaseAlarmImpl* GetAlarm() override { return nullptr; }
    CBaseObj* Clone() const override;
    // 0 when the item is not a note.
    BOOL CopyFrom(const CBaseObj& item) override;
    // A note of the same content from a note (as a new note), else the name-less note of another
    // item's texts; one occurrence of a recurring event gives its own notes and attachments.
    BOOL ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries) override;

private:
    COleDateTime m_noteDate;
};
