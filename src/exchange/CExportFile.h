// CExportFile: the file an export writes. The text goes into a new file beside the target (same
// folder, so that putting it in place is a rename on one file system), and only Commit puts it in
// place of the target. Whatever ends an export early (a failure, an exception) leaves the target as it
// was: an older file of that name stays intact, and the destructor removes the new file and nothing
// else.
#pragma once

#include "exchange/csv/CFileCSV.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CExportFile {
public:
    explicit CExportFile(const CString& targetPath);
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    // Creates the new file, exclusively. 0, or the system error of the failure (logged with the path).
    HRESULT Open();
    // The open new file; write failures throw CFileException* as CFile's do.
    CFileCSV& File() { return m_file; }
    const CString& GetTargetPath() const { return m_target; }

    // Writes the file to the disk, closes it and puts it in place of the target. 0, or the system
    // error (logged); on failure the new file is removed and the target stays as it was.
    HRESULT Commit();
    // Closes and removes the new file (a failing removal is logged only).
    void Discard();

private:
    CString m_target;
    CString m_temporary;
    CFileCSV m_file;
    bool m_created = false;
};

// The system error a file exception carries (its cause's error when it has none); frees it.
HRESULT TakeFileExceptionCode(CFileException* error);
