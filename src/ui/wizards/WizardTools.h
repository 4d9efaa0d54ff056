// WizardTools: what the pages of the import and export wizards share: the profile sections, trimming
// of typed paths, the probe that a file can be read by the import alone, the open-file chooser of the
// import pages, the desktop's folder browser and the folder picker over the application's folder tree.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/wizards/LibraryExport.h"

class CDbTreeFolderElem;
class CItemObjMan;
class CWnd;

namespace wizard {

constexpr const char16_t* kImportSection = u"IE\\Import";
constexpr const char16_t* kExportSection = u"IE\\Export";

// The control classes the wizards' templates name (the program registers none up front).
QRVN_UIWIZARDS_EXPORT void RegisterControlClasses();

// Without spaces, tabs and line breaks at both ends.
QRVN_UIWIZARDS_EXPORT CString TrimBlanks(const CString& text);
// TrimBlanks, then without double quotes at both ends.
QRVN_UIWIZARDS_EXPORT CString TrimBlanksAndQuotes(const CString& text);

// Opens the file for reading with no other opener allowed and closes it again: 0, or the system's
// error code (32 while another program holds it, 2 when it is missing ...), logged with the path.
QRVN_UIWIZARDS_EXPORT DWORD ProbeFileForImport(const CString& path);

// The open-file chooser of the import pages: the edit's text (trimmed) is the proposed name, or, when it
// ends with a separator or names a folder, the folder to start in. On OK the chosen path goes into
// text and true comes back; a failing dialog is logged and told over the sheet (14 or 123).
QRVN_UIWIZARDS_EXPORT bool BrowseForImportFile(HWND page, HWND sheet, const CString& filter, const CString& extension,
                                               CString& text);

// The desktop's folder browser titled "Select Folder", starting at the text's folder when it is not
// empty; true with the chosen folder's path in text.
QRVN_UIWIZARDS_EXPORT bool BrowseForFolder(HWND owner, CString& text);

// The program's folder picker ("Select Folder") over the item manager's tree for folders of the type
// (3 to 6), preselecting the folder of the uid. True with the chosen folder's uid; false without an item
// manager.
QRVN_UIWIZARDS_EXPORT bool PickFolder(CWnd* parent, CItemObjMan* items, int folderType, int& uid);

// The user's documents folder, made when missing.
QRVN_UIWIZARDS_EXPORT CString DocumentsFolder();

} // namespace wizard
