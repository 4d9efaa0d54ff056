// CZipHelper: writes the zip archives that carry log files, settings and crash dumps to support. It
// owns one archive being written; single files or whole folder trees become deflated entries, limited
// to ".txt" and ".dmp" files when asked, and a source file can be deleted once its entry is safely
// closed. A failing entry never ends the archive: it holds the entries that closed properly.
//
// Entry names use '/' and UTF-8, as the format requires, so any unzip tool shows the folders and
// non-ASCII names as they were. Links to folders are not followed.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

class QRVN_CORE_EXPORT CZipHelper {
public:
    CZipHelper() = default;
    virtual ~CZipHelper(); // closes an open archive
    CZipHelper(const CZipHelper&) = delete;
    CZipHelper& operator=(const CZipHelper&) = delete;

    // Creates the archive (an existing file of that name is replaced); false while one is open.
    bool Open(const CString& archivePath);
    // Adds the file as one entry under the folder inside the archive (may be empty): true when the
    // entry closed properly. With onlyTextAndDumps anything but ".txt" and ".dmp" is skipped
    // (false, not logged); with deleteAfter the file goes once it is in the archive.
    bool AddFile(const CString& folderInArchive, const CString& path, bool onlyTextAndDumps, bool deleteAfter);
    // A file, or a folder with everything below it (sub-folder names join the entry names): the
    // number of files added.
    int AddPath(const CString& folderInArchive, const CString& path, bool onlyTextAndDumps, bool deleteAfter);
    // Writes the archive's directory and closes it: 0, or minizip's error code.
    int Close();

    bool IsOpen() const { return m_archive != nullptr; }
    const CString& GetPath() const { return m_path; }

private:
    void* m_archive = nullptr;
    CString m_path;
};
