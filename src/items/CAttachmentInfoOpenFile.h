// CAttachmentInfoOpenFile: an attachment as the save-back of an opened copy and the attachment writers
// see it: the attachment record, the item (and occurrence) it belongs to, the file on disk that holds
// its content, and what the writers found (the check's answer, a refused file). Every field of its own
// starts at zero or empty; the attachment record starts as a new one (type 1: the content is stored).
#pragma once

#include "items/CAttachmentContainer.h"
#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

// How a writer refused the file on disk.
namespace attachfile {
constexpr int kAccepted = 0;
constexpr int kMissing = 1;
constexpr int kTooLarge = 2;
constexpr int kUnreadable = 3;
} // namespace attachfile

class QRVN_ITEMS_EXPORT CAttachmentInfoOpenFile : public CAttachmentInfo {
public:
    int m_itemUid = 0;
    int m_itemKind = 0;            // OBJ
    int m_itemOccurrenceFlags = 0; // bit 0: opened from one occurrence (DT_INSTANCE is sent)
    COleDateTime m_instanceDate;   // the occurrence's instance date
    FILETIME m_storedModified{};   // the stored modification time the check found (local)
    FILETIME m_newModified{};      // the modification time the replacement got (local)
    CString m_path;                // the file whose content is stored
    FILETIME m_copyWritten{};      // last-write time of the opened copy, as the watcher last saw it
    int m_verifyResult = 0;        // 1 or 2: the item is gone or deleted; 3: the attachment is gone
    int m_fileResult = attachfile::kAccepted;
    int m_previousUid = 0;         // the identifier before a replacement gave a new one
    // The item's stored modification time just before and after the save-back stamped it (local; 0 until
    // a save-back stored the copy): an open editor that held the first takes the second.
    FILETIME m_itemModifiedBefore{};
    FILETIME m_itemModifiedAfter{};
};
