// DbContactWriters: the writers of contacts (I_CONTACT, U_CONTACT), in the calling frame
// (DbCallFrame.h): the caller's connection and open write transaction first, failures thrown as
// CDbStatus* (logged).
//
// A contact's row holds its typed fields, the first entry of each predefined kind of its phone,
// e-mail, web and messenger lists (by the column's field identifier) and its first work, home and other
// address; later entries of a kind go to the additional values. With a picture the writers also store
// two renderings, 52 and 104 pixels square (a picture that fits stays as it is, a larger one is scaled
// until its shorter side fits and cut to the centred square), in the picture's own format. A picture
// that cannot be decoded or fitted is refused with 0x8000FFFF; a rendering that cannot be encoded is
// logged and left NULL. The notes keep 255 characters of plain text.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "procs/LibraryExport.h"

class CContactObj;

// Inserts the contact; it receives its identifier, its creation and modification time and, with a
// picture, the picture's date (local). A birthday or anniversary outside the stored range is logged as
// a warning with its date ("%m/%d/%Y"), cleared on the contact and stored NULL. A contact without a
// picture colour gets one of the palette first (ContactColors.h), kept on the contact. user, when given
// and not empty, names the creator (the synchronization's "#" user); else the database's current user.
QRVN_PROCS_EXPORT void DbExec_I_CONTACT(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact, const CString* user = nullptr);
// Updates a stored contact when the change words name something its row holds (first word 0xFEFF,
// second 0x2F11); otherwise only touches it (V_UPDATE) when the first word is not 0 or the second names
// anything beside 0x8, and does nothing at all else. The notes are written with the second word's 0x1,
// the picture with the first word's 0x200 (an empty picture removes the stored one); a new picture is
// dated now. An update sets load flag 0x100000. The dates are sent as they are. modifier names the
// modifying user (none: the database's current user).
QRVN_PROCS_EXPORT void DbExec_U_CONTACT(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags,
                      const CString* modifier = nullptr);
