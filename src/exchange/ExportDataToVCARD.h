// ExportDataToVCARD: the contacts of one folder as one vCard file each in a destination folder on
// disk, named after the contact ("Anna Berg.vcf"; "Untitled.vcf" without a name or company). Unless
// the profile value OFV (section "IE\Export") allows replacing, an existing file keeps its name and the
// new one is numbered ("Anna Berg-2.vcf", "-3" ...). The first failure ends the export; the files
// written before it stay. Failures throw CDbStatus* carrying the code.
#pragma once

#include "exchange/ExportContext.h"
#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"

// The file member of the context is set to each contact's file in turn.
QRVN_EXCHANGE_EXPORT void ExportFolderContactsToVCardFiles(int folderUid, const CString& destination, ExportContext& context);
QRVN_EXCHANGE_EXPORT void ExportContactToVCardFile(int contactUid, const CString& destination, ExportContext& context);

// The file name a contact's card is written under, without folder, suffix or extension: the full
// name, else the company, made a valid file name; "Untitled" when that is empty.
QRVN_EXCHANGE_EXPORT CString GetContactFileName(const CString& fullName, const CString& company);
// The path of the card file in the destination folder: the name, the suffix, ".vcf"; an existing file
// is skipped for the next free suffix ("-2", "-3" ...) unless overwrite is set. False when the
// folder and the name are too long for a path (nothing is built).
QRVN_EXCHANGE_EXPORT bool BuildContactFilePath(const CString& destination, const CString& name, bool overwrite, CString& path);
