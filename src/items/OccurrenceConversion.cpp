#include "items/OccurrenceConversion.h"

#include "items/CEventObj.h"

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

void ConvertToTextItem(CBaseObj& target, CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    const int kind = source.GetKind();
    if (kind == target.GetKind()) {
        target.CopyFrom(source);
        target.SetUid(0);
        target.SetGuid(CString());
    } else if (kind == itemkind::kEvent || kind == itemkind::kContact || kind == itemkind::kNote ||
               kind == itemkind::kTask) {
        target.CopyNameAndNotes(source);
        target.SetName(CString()); // the texts travel in the notes
        if (!wholeSeries)
            TakeOccurrenceNotesAndAttachments(target, source, instanceDate);
    }
    target.UpdateAttachmentStateFlag();
}
