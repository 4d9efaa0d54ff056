// DbItemNotes: the notes of an item as the item writers store them: the RTF bytes in NOTES_RB and the
// plain text in UTF-8 in NOTES_TB, each written as a blob of the caller's transaction before the
// statement and bound by its id, each NULL when its text is empty. The plain text is what the rich-text
// engine makes of the RTF (line breaks as CR LF), so that search and lists read the same words the
// editor shows.
#pragma once

#include "db/CSQLDataSetter.h"
#include "db/DbCallFrame.h"

class CBaseObj;

struct DbNotesBlobs {
    DbBlobId rtf{};
    DbBlobId text{};
    bool rtfNull = true;
    bool textNull = true;
};

// The plain text of RTF notes in UTF-8; RTF that cannot be converted is logged as 0x80070057 at the
// writer's position and thrown with that code.
CStringA ConvertNotesToText(const CStringA& rtf, DbCallSite site);
// Writes the two blobs; an empty text writes none and leaves its parameter NULL.
DbNotesBlobs WriteNotesBlobs(CDbDataBase* db, CDbTransaction* tr, const CStringA& rtf, const CStringA& textUtf8,
                             DbCallSite site);
// The common case of the item writers: RTF that is not empty replaces the item's plain-text notes by
// its conversion (kept to keptChars characters); then the RTF and the plain text are written. Notes
// that are empty leave the plain-text notes as they are.
DbNotesBlobs WriteItemNotes(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, int keptChars, DbCallSite site);
// Adds NOTES_RB and NOTES_TB, in this order.
void AddNotesBlobs(CSQLDataSetter& parameters, const DbNotesBlobs& blobs);
