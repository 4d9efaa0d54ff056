/*
 * Converts an item's RTF notes to plain text, writes both forms as blobs and binds their ids as
 * statement parameters.
 */
#include "procs/DbItemNotes.h"

#include "core/text/StringConversions.h"
#include "db/ColumnIds.h"
#include "db/LogDbStatus.h"
#include "items/CBaseObj.h"
#include "richtext/RichTextConversion.h"

CStringA ConvertNotesToText(const CStringA& rtf, DbCallSite site)
{
    CStringA text;
    if (!RtfToPlainText(rtf.GetString(), text, false))
        ThrowDbCode(E_INVALIDARG, u"Notes cannot be converted", CString(), site.file, site.line);
    return text;
}

DbNotesBlobs WriteNotesBlobs(CDbDataBase* db, CDbTransaction* tr, const CStringA& rtf, const CStringA& textUtf8,
                             DbCallSite site)
{
    DbNotesBlobs blobs;
    // A skipped text keeps the null flag that DbNotesBlobs starts with, which AddNotesBlobs later
    // passes on as 1.
    if (!rtf.IsEmpty()) {
        blobs.rtf = DbWriteBlob(db, tr, rtf.GetString(), size_t(rtf.GetLength()), site);
        blobs.rtfNull = false;
    }
    if (!textUtf8.IsEmpty()) {
        blobs.text = DbWriteBlob(db, tr, textUtf8.GetString(), size_t(textUtf8.GetLength()), site);
        blobs.textNull = false;
    }
    return blobs;
}

DbNotesBlobs WriteItemNotes(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, int keptChars, DbCallSite site)
{
    const CStringA& rtf = item.GetNotesRtf();
    // Without RTF the item's own plain text is the only source, so it is stored as it stands and
    // the item isn't changed.
    if (rtf.IsEmpty())
        return WriteNotesBlobs(db, tr, rtf, WideToUtf8(item.GetNotesText().GetString()), site);
    const CStringA text = ConvertNotesToText(rtf, site);
    item.SetNotesText(Utf8ToWide(text.GetString()), keptChars);
    // The blob takes the whole conversion, while the item's copy is subject to keptChars.
    return WriteNotesBlobs(db, tr, rtf, text, site);
}

void AddNotesBlobs(CSQLDataSetter& parameters, const DbNotesBlobs& blobs)
{
    parameters.AddBlobId(COLID_NOTES_RB, &blobs.rtf, blobs.rtfNull ? 1 : 0);
    parameters.AddBlobId(COLID_NOTES_TB, &blobs.text, blobs.textNull ? 1 : 0);
}
