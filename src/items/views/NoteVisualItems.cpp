/*
 * Turns a note into either a list row or an all-day calendar entry, as request.WantsListRow()
 * decides. Both builders start from the note's identity, fill the object from the note and the
 * request, and release it at the end through HandOutVisualItem. Until then a unique_ptr holds it,
 * so an exception on the way frees the half-built object. The requested column ids drive the row,
 * the notes mode the text of the calendar entry.
 */
#include "items/views/NoteVisualItems.h"

#include "items/CCategoryMan.h"
#include "items/CNoteObj.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/VisualItemTexts.h"

#include <memory>

namespace {
// Lengths of the notes cell of a note row: longer in the shortened mode, where the table shows more.
constexpr int kRowNotesLengthShortened = 1023;
constexpr int kRowNotesLength = 255;
constexpr int kCalendarNotesLength = 4096;

// Cells are added in the order of the requested ids; an id without a case here is skipped and adds
// no cell.
CBaseVisualItem* BuildListRow(const CNoteObj& note, const CVisualItemRequest& request)
{
    auto row = std::make_unique<CBaseVisualItem>();
    row->TakeItemIdentity(note, request.categories);
    CUIntArray ids = request.GetRowFieldIds();
    bool hasTitle = false;
    for (UINT id : ids) {
        switch (id) {
        case fieldid::kFolder: {
            // A folder whose name is not found gets no cell at all, while a request without
            // categories still gets a categories cell with empty text.
            CString folderName;
            if (request.FindFolderName(note.GetFolderUid(), folderName))
                row->AddField(new CTextColumnField(id, folderName));
            break;
        }
        case fieldid::kCreated:
            row->AddField(new CDateTimeColumnField(note.GetCreated()));
            break;
        case fieldid::kOwner:
            row->AddField(new CTextColumnField(id, note.GetUserOwner()));
            break;
        case fieldid::kTitle:
            row->AddField(new CTextColumnField(id, note.GetStoredName()));
            hasTitle = true;
            break;
        case fieldid::kCategories: {
            row->m_categories.Copy(note.GetCategories());
            CString names;
            if (request.categories)
                note.GetCategoryNames(*request.categories, names);
            row->AddField(new CTextColumnField(id, names));
            break;
        }
        case fieldid::kNotes: {
            int length = request.notesMode == notesmode::kShortened ? kRowNotesLengthShortened : kRowNotesLength;
            row->AddField(new CTextColumnField(id, MakeOneLineNotes(note.GetNotesText(), length)));
            break;
        }
        case fieldid::kNoteDate:
            row->AddField(new CDateTimeColumnField(id, note.GetNoteDate(), TRUE));
            break;
        default:
            break;
        }
    }
    // A title that was not among the requested ids is appended after the other cells; hasTitle
    // keeps a requested one from being added twice.
    if (!hasTitle)
        row->AddField(new CTextColumnField(fieldid::kTitle, note.GetStoredName()));
    // Assigned rather than or-ed, so flags put on the row before this line are replaced; further
    // flags belong after it.
    row->m_flags = GetNoteOrContactRowFlags(note);
    return row.release();
}

// kRtf passes on the formatted notes and kNone leaves the entry without notes. The other modes
// take the plain text, cut in kShortened and whole otherwise.
void SetEntryNotes(CCalendarVisualItem& entry, const CNoteObj& note, int notesMode)
{
    const CString text = note.GetNotesText();
    switch (notesMode) {
    case notesmode::kRtf:
        entry.SetNotesRtf(note.GetNotesRtf());
        break;
    case notesmode::kNone:
        break;
    case notesmode::kShortened:
        // Trailing carriage returns go first, so they neither use up the 4096 characters nor cause
        // a cut marker by themselves. A longer text ends up with 4096 characters plus the 6 of the
        // marker, 4102 in all.
        if (!text.IsEmpty())
            entry.SetNotesText(CutWithMarker(RemoveTrailingCarriageReturns(text), kCalendarNotesLength));
        break;
    default:
        if (!text.IsEmpty())
            entry.SetNotesText(RemoveTrailingCarriageReturns(text));
        break;
    }
}

CCalendarVisualItem* BuildCalendarEntry(const CNoteObj& note, const CVisualItemRequest& request)
{
    auto entry = std::make_unique<CCalendarVisualItem>();
    entry->TakeItemIdentity(note, request.categories);
    entry->m_begin = note.GetNoteDate();
    // The end lies one day after the begin: a note dated 12 June ends on 13 June, not on the day
    // itself.
    entry->m_end = note.GetNoteDate() + COleDateTimeSpan(1.0);
    entry->m_flags |= rowflag::kAllDay;
    entry->m_caption = TabsToBlanks(note.GetStoredName());
    if (request.categories)
        note.GetCategoryNames(*request.categories, entry->m_categoryNames);
    SetEntryNotes(*entry, note, request.notesMode);

    if (note.HasStateFlags(itemstate::kLocked))
        entry->m_flags |= rowflag::kLocked;
    if (note.IsPrivate())
        entry->m_flags |= rowflag::kPrivate;
    if (note.GetSharing() == itemaccess::kSharingSeveralUsers)
        entry->m_flags |= rowflag::kSharedWithSeveral;
    return entry.release();
}
} // namespace

BOOL CreateNoteVisualItem(const CNoteObj& note, CBaseVisualItem** item, const CVisualItemRequest& request)
{
    return HandOutVisualItem(item, [&]() -> CBaseVisualItem* {
        return request.WantsListRow() ? BuildListRow(note, request) : BuildCalendarEntry(note, request);
    });
}
