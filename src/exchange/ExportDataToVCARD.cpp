/*
 * Writes each contact of a folder into a card file of its own. A contact is loaded, its file name
 * is made from its texts, a path is chosen in the destination, and the card is written and
 * committed before the next contact is loaded. The context's file pointer is lent to one local
 * file after another. A failure is thrown with its code and a path, which ends the loop.
 */
#include "exchange/ExportDataToVCARD.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "dbman/CDbFolderFamily.h"
#include "exchange/CExportFile.h"
#include "exchange/ExportWriters.h"
#include "items/CContactObj.h"
#include "items/ItemFlags.h"
#include "procs/DbFolderContent.h"

#include <memory>

namespace {

// A plain system error number without the failure bit of an HRESULT: FAILED() would take it for
// success, so results must be compared with 0.
constexpr HRESULT kPathTooLong = 206; // ERROR_FILENAME_EXCED_RANGE

} // namespace

CString GetContactFileName(const CString& fullName, const CString& company)
{
    CString name = fullName.IsEmpty() ? company : fullName;
    if (!name.IsEmpty())
        name = MakeValidFileName(name);
    // Tested after the cleaning, so this covers both a contact without either text and a name of
    // which the cleaning left nothing.
    if (name.IsEmpty())
        name = u"Untitled";
    return name;
}

bool BuildContactFilePath(const CString& destination, const CString& name, bool overwrite, CString& path)
{
    CString base = destination;
    // A name too long for the folder must not turn into a file beside the folder.
    if (!AppendPath(base, name))
        return false;
    path = base + u".vcf";
    // Each number is added to base, not to the last path tried, so suffixes do not pile up: with
    // "Anna Berg.vcf" and "Anna Berg-2.vcf" present the result is "Anna Berg-3.vcf".
    for (int suffix = 2; !overwrite && FileExists(path); ++suffix) {
        CString numbered;
        numbered.Format(u"-%d.vcf", suffix);
        path = base + numbered;
    }
    return true;
}

void ExportFolderContactsToVCardFiles(int folderUid, const CString& destination, ExportContext& context)
{
    QLOG_LINE(u"<src>", 1);
    CUIntArray uids;
    CDbFolderFamily(*context.dbManager).ListFolderContentIn(*context.transaction, folderUid, itemkind::kContact, uids);
    for (int i = 0; i < uids.GetSize(); ++i)
        ExportContactToVCardFile(int(uids[i]), destination, context);
}

void ExportContactToVCardFile(int contactUid, const CString& destination, ExportContext& context)
{
    const std::unique_ptr<CBaseObj> item = LoadExportItem(context, itemkind::kContact, contactUid);
    const CContactObj& contact = *item->AsContact();
    const CString name = GetContactFileName(contact.BuildFullName(), contact.GetFieldText(contactslot::kCompany));
    const bool overwrite = GetProfileInt(u"IE\\Export", u"OFV", 0) != 0;
    CString path;
    if (!BuildContactFilePath(destination, name, overwrite, path))
        QDB_THROW_CODE(kPathTooLong, destination);

    CExportFile file(path);
    const HRESULT opened = file.Open();
    if (opened != 0)
        QDB_THROW_CODE(opened, path);
    context.file = &file.File();
    try {
        WriteContactVCard(context, contact);
    } catch (CFileException* error) {
        context.file = nullptr;
        QDB_THROW_CODE(TakeFileExceptionCode(error), path);
    }
    // The file object is local to this call, so the pointer must not stay in the caller's context.
    context.file = nullptr;
    // The card has to be in place before the next name is looked up; that is how a second Anna
    // Berg in the same folder finds the first file and gets "-2".
    const HRESULT committed = file.Commit();
    if (committed != 0)
        QDB_THROW_CODE(committed, path);
}
