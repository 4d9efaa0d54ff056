// PathHelpers: testing and building paths, turning texts into file names, cleaning imported texts,
// new item identifiers, title case, byte-order marks, category lists, the trash, and the check of
// the files an item is about to store. Paths use "/" as separator; where a path is split, "\" is a
// separator too, so paths written on the original platform still split. Failures are logged (source
// "SupportUtilities"); only VerifyAttachedFiles shows a message.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

class CFile;

// Paths built or tested here have fewer than this many characters.
constexpr int kMaxPathLength = 276;

QRVN_CORE_EXPORT bool FileExists(const CString& path);
// True for an existing folder; one trailing "/" or "\" is ignored; paths of 276 characters or more
// count as not existing.
QRVN_CORE_EXPORT bool DirectoryExists(const CString& path);
// Appends an element with one separator between. When the two lengths plus 3 reach 276, both are
// logged (level 3), the path is left unchanged and the result is false.
QRVN_CORE_EXPORT bool AppendPath(CString& path, const CString& element);
// Splits after the later of the last "\" and the last "/" of the trimmed path: the folder keeps the
// separator. Without a separator the folder is empty; an empty path empties both.
QRVN_CORE_EXPORT void SplitFilePath(const CString& path, CString& folder, CString& fileName);
// Splits at the last "."; the extension excludes the dot (empty without a dot).
QRVN_CORE_EXPORT void SplitFileExtension(const CString& fileName, CString& baseName, CString& extension);
// Sends a file or folder to the trash, without asking. 0 on success, else the operation's result
// (logged); −1 for a path longer than 260 characters.
QRVN_CORE_EXPORT int DeleteToRecycleBin(const CString& path);
// Logs a non-zero code at level 3 and returns it.
QRVN_CORE_EXPORT HRESULT LogErrorCode(HRESULT code);

// A file name made of a text (the default name of "Save As"): tabs become blanks; control characters
// and & * = \ | [ ] , < > / ? . : " are removed; at most 32 characters.
QRVN_CORE_EXPORT CString MakeValidFileName(const CString& text);
// Removes the control characters 0-8, 11, 12, 14-31 (and 10, 13 with removeLineBreaks); tabs stay.
// Returns the number removed.
QRVN_CORE_EXPORT int RemoveControlCharacters(CString& text, bool removeLineBreaks);
// "%d%%".
QRVN_CORE_EXPORT CString FormatPercent(int number);
// The text in title case in the user's locale (unchanged, and logged, when the mapping fails).
QRVN_CORE_EXPORT CString ChangeTextCase(const CString& text);
// The scripts of a text as ISO 15924 codes, each followed by ";" ("Cyrl;Latn;"), in a buffer of 31
// characters. Returns the characters written including the terminator; 0 on failure (logged).
constexpr int kTextScriptsLength = 31;
QRVN_CORE_EXPORT int GetTextScripts(LPCWSTR text, int length, LPWSTR scripts);
// Category names of a list separated by "," or ";": trimmed, at most 63 characters each, without
// empty names and duplicates (case ignored), sorted without regard to case.
QRVN_CORE_EXPORT void SplitCategoryNames(const CString& text, CStringArray& names);

// A new unique identifier for an item: a GUID of 36 characters (upper-case hexadecimal in groups of
// 8-4-4-4-12); when no GUID can be made, the local time, a counter and the computer name.
QRVN_CORE_EXPORT CString GenerateItemUid();

// Encoding codes of DetectFileEncoding.
constexpr int kEncodingNone = 0, kEncodingUtf8 = 1, kEncodingUtf16BE = 2, kEncodingUtf16LE = 3;
// Reads the byte-order mark at the start of an open file and leaves the file after it (at the start
// when there is none).
QRVN_CORE_EXPORT int DetectFileEncoding(CFile* file);

// What VerifyAttachedFiles reads of an item's attachment records.
struct QRVN_CORE_EXPORT AttachedFileCheck {
    int firstNumber = 0;  // must be 0 for a file the save reads
    int pendingState = 0; // 4: a file the save will read
    CString filePath;
};
// True when every file the item's save will read (records in pending state 4) exists and can be
// opened; otherwise shows a warning over the edit window for the first bad file and returns false.
QRVN_CORE_EXPORT bool VerifyAttachedFiles(HWND editWindow, const CArray<AttachedFileCheck>& records);
