#include "OccurrenceConversion.h"

#include "CEventObj.h"

#include <climits>

void TakeOccurrenceNotesAndAttachments(CBaseObj& target, const CBaseObj& source, const COleDateTime& instanceDate)
{
    if (source.GetKind() != itemkind::kEvent || !source.IsRecurring())
        return;
    const CEventObj* event = source.AsEvent();
    const CEventInstance* exception = event ? event->FindException(instanceDate) : nullptr;
    if (!exception)
        return;
    if (exception->Overrides(occurrenceoverride::kNotes)) {
        target.SetNotesRtf(exception->GetNotesRtf());
        target.SetNotesText(exception->GetNotesText(), INT_MAX);
    }
    target.GetAttachments().MergeFrom(exception->GetAttachments());
}
