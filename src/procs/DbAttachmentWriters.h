// DbAttachmentWriters: the writers of item attachments (I_ATTACHMENT, U_ATTACHMENT, C_ATTACHMENT,
// D_ATTACHMENT, V_ATTACHMENT) and the copy of a stored attachment's content into a file, in the calling
// frame (DbCallFrame.h): the caller's connection and open write transaction first, failures thrown as
// CDbStatus* (logged). The attachment list is read by DbExec_E_ATTACHMENTS (DbItemAttachments.h).
//
// Attachment records carry a pending state (attachstate in CAttachmentContainer.h); DbSaveAttachments
// carries the states out after the item's own writer ran. Every modification time read back is the
// database's UTC time in local time; the user is the connection's.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/PlatformTypes.h"
#include "procs/LibraryExport.h"

class CAttachmentInfo;
class CAttachmentInfoOpenFile;
class CBaseObj;
class CEventInstance;
class CFile;

// Stores the pending changes of the attachment list of the stored exception when one is given, else
// of the item; nothing unless changeFlags has 0x2000 (the attachments changed). Copies (states 1 to 3)
// and new records (state 4, the name a file's path) are stored, removed records (state 5) deleted; a
// record that ends without an identifier (its file missing, unreadable or too large, or its copy
// refused) leaves the list. Removed and hidden records (5, 6) stay for the caller.
QRVN_PROCS_EXPORT void DbSaveAttachments(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                       DWORD fieldMask, DWORD changeFlags);

// Stores the file at the record's path as a new attachment of the record's item (of its occurrence
// when the record's occurrence flag is set); with type 0 only its name and size. The record receives
// the identifier, time and user. A missing file, one that cannot be opened, or one larger than the
// options' limit is no failure: the record's file result says which and its identifier stays 0.
QRVN_PROCS_EXPORT void DbExec_I_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record);
// Stores the bytes of data, from its start, as a new attachment of the record's item (of its
// occurrence when the record's occurrence flag is set): content that comes from another store rather
// than from a file on disk, so no size limit applies. The record receives the identifier and time.
QRVN_PROCS_EXPORT void DbExec_I_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record, CFile& data);
// Replaces the stored content of the record's attachment by the file at its path. A missing or
// unreadable file throws code 1 (nothing done); a file larger than the limit returns with file result
// 2 and leaves the attachment as it was. The record then carries the identifier the content is stored
// under now (the former one as the previous identifier) and the new time, or state 5 when the item no
// longer holds the attachment.
QRVN_PROCS_EXPORT void DbExec_U_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record);
// Gives the item (the stored exception's occurrence, when one is given) a copy of the stored
// attachment the record names; the copy mode is the record's state (1 to 3). A series attachment is
// not copied into an occurrence (the record stays as it is). The record receives the copy's
// identifier, 0 when none was made; a recurring event's exceptions follow the new identifier.
QRVN_PROCS_EXPORT void DbExec_C_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                         CAttachmentInfo& entry);
// Takes the attachment from the item or from the exception's occurrence. When the procedure keeps a
// mark that hides a series attachment in the occurrence, the record becomes hidden (state 6,
// occurrence flag 1).
QRVN_PROCS_EXPORT void DbExec_D_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                         CAttachmentInfo& entry);
// Checks the record's attachment before an opened copy is saved back: present (the stored time and
// user go into the record), the item gone or deleted (verification result 1, 2), the attachment
// removed from the item (state 5) or gone (verification result 3). Any other answer is thrown as
// 0x80040559.
QRVN_PROCS_EXPORT void DbExec_V_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, CAttachmentInfoOpenFile& record);
// Writes the stored content of attachment attachmentUid into the open file from its start (G_ATTACHMENT,
// which hands it out only when an item the user may read holds it); no such attachment, or one of another
// user's private item, is a failure.
QRVN_PROCS_EXPORT void DbExec_G_ATTACHMENT(CDbDataBase* db, CDbTransaction* tr, int attachmentUid, CFile& file);
