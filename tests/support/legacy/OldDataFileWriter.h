// OldDataFileWriter: makes data files of the older product in every format version for tests, fuzz
// seeds and the pvfixture tool. Files of the current format (0xB0000) are written by the production
// code alone; older versions take the container from the production code and their records from
// test-only writers that follow the readers' layouts field by field.
#pragma once

#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLocationMan.h"
#include "legacy/SharedFiles/CTaskObj.h"

#include <string>
#include <vector>

namespace pvra::testing {

struct OldFileContent {
    DWORD version = 0xB0000;
    CString password;       // empty: no password
    CString title = u"Fixture";
    std::vector<CEventObj> events;
    std::vector<CTaskObj> tasks;   // deleted ones are stored with the deleted mark
    bool writeCategories = false;  // a categories record with categoryNames below
    std::vector<CString> categoryNames;
    // Item types (with 16- and 32-pixel icons), locations, print styles and web settings in the
    // version's forms, as far as the version stores them.
    bool writeSettings = false;
    std::vector<CTypeObj> itemTypes;
    std::vector<CLocationObj> locations;
    std::vector<CString> printHeaders; // header-left text of each style; its size is the stored count
    CString webFontName = u"Verdana";
};

// Writes a new file (the path must not exist); 0 or the failing code.
HRESULT WriteOldDataFile(const CString& path, const OldFileContent& content);

// One record of an older version, as the readers expect it (envelope words included, padded to
// whole cipher blocks after its plain head).
std::vector<BYTE> EventRecordOfVersion(const CEventObj& event, DWORD version);
std::vector<BYTE> TaskRecordOfVersion(const CTaskObj& task, DWORD version);
// The categories record in the form of a version.
std::vector<BYTE> CategoriesRecordOfVersion(const std::vector<CString>& names, DWORD version);

std::vector<BYTE> ItemTypesRecordOfVersion(const std::vector<CTypeObj>& types, DWORD version, int iconsMissing = 0);
std::vector<BYTE> LocationsRecordOfVersion(const std::vector<CLocationObj>& entries, DWORD version);
std::vector<BYTE> PrintStylesRecordOfVersion(const std::vector<CString>& headers, DWORD version);

// A plain event and task with a few fields set, for tables of cases.
CEventObj SampleEvent(const CString& name, int day);
CTaskObj SampleTask(const CString& name, int day);

} // namespace pvra::testing
