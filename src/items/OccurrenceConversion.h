// OccurrenceConversion: what an item made from one occurrence of a recurring event takes of that
// occurrence beyond the series' texts: the notes of its stored exception when the exception has its
// own notes, and the exception's attachments.
#pragma once

#include "COleDateTime.h"

class CBaseObj;

// For a recurring event as the source: looks up the stored exception of the instance date. When it
// overrides the notes, the target takes its RTF and plain notes whole; either way the exception's
// attachment changes are merged into the target's. Any other source, or no exception: nothing.
void TakeOccurrenceNotesAndAttachments(CBaseObj& target, const CBaseObj& source, const COleDateTime& instanceDate);
