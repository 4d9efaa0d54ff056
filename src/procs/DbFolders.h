// DbFolders: the statement functions that create a folder and store the signed-on user's settings of
// one (I_FOLDER, IU_FOLDERU), in the calling frame (DbCallFrame.h): the caller's connection and open
// write transaction first, failures thrown as CDbStatus* with the source position. The caller commits.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbTreeFolderElem.h"
#include "platform/base/CStringT.h"

// The procedure's refusal of a name that another folder or group has (its exception DUPLICATE_NAME).
constexpr HRESULT kDbDuplicateName = static_cast<HRESULT>(0x80040606);
// FLAGS of I_FOLDER: the folder mirrors a remote calendar (internet calendar, holidays, synchronization).
constexpr int kFolderCreateRemote = 16;

// Creates the folder described by the element under the parent (0: a top-level folder, sent as NULL),
// as the connection's user. A name that is taken is tried again as "Name (2)", "Name (3)" ... until the
// procedure takes it; the final name is then logged as a warning and becomes the element's name. The
// element's uid becomes the new folder's (0 when the procedure gives none).
void DbExec_I_FOLDER(CDbDataBase* db, CDbTransaction* tr, int parentUid, CDbTreeFolderElem& folder, bool remote);

// Stores the connection user's settings of the element's folder: expanded state, display switches,
// default duration (whole minutes; NULL when there is none), colours (NULL for -1) and, for a calendar
// folder, the default reminder spans as whole minutes joined by "," ("15,1440"). A calendar folder
// without a background colour first takes the palette entry of the folder colour index (black with white
// text when the index names none) with the derived shades, kept in the element even when the statement
// fails; only after the statement succeeded does the index move on (and is written to the profile).
void DbExec_IU_FOLDERU(CDbDataBase* db, CDbTransaction* tr, CDbTreeFolderElem& folder);

// SZ_STR of IU_FOLDERU: each valid span as whole minutes, joined by ",". A span of d days counts
// d * 1440 minutes after half a second is added away from zero, cut towards zero.
CString FormatReminderMinutes(const ReminderSpanArray& spans);
// The whole minutes of a span by the same rule.
int SpanToWholeMinutes(double days);
