// OccurrenceConversion: what an item made from one occurrence of a recurring event takes of that
// occurrence beyond the series' texts: the notes of its stored exception when the exception has its
// own notes, and the exception's attachments. Notes and contacts, which keep only the texts of the
// item they are made from, convert alike.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;

// For a recurring event as the source: looks up the stored exception of the instance date. When it
// overrides the notes, the target takes its RTF and plain notes whole; either way the exception's
// attachment changes are merged into the target's. Any other source, or no exception: nothing.
void TakeOccurrenceNotesAndAttachments(CBaseObj& target, const CBaseObj& source, const COleDateTime& instanceDate);

// ConvertFrom of notes and contacts. From an item of the target's own kind: a full copy made a new
// item (uid 0, no GUID). From an event, contact, note or task of another kind: its name, notes,
// categories, users, attachments and links (CBaseObj::CopyNameAndNotes) without the name; without
// wholeSeries, one occurrence of a recurring event adds its own notes and attachments. Any other
// kind gives nothing. Then the attachment state flag follows the attachments.
void ConvertToTextItem(CBaseObj& target, CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries);
