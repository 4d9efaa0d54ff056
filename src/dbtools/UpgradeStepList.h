// CUpgradeStepList: the statements that bring a database of an older schema version to the current one,
// one entry per schema version, in ascending order (4.0.0.0 has two entries; both run for every
// database that is upgraded). An entry runs for a database whose version is below the entry's.
//
// Only the data of the list is kept by hand (UpgradeStepTable.inc): the texts that change tables,
// functions and grants, which procedures an entry frees, creates and declares, and how the entry changed
// their parameter and result lists. The declarations themselves are generated: starting from the
// current schema (CSchemaSource) the list is walked backwards, undoing each entry's changes, which gives
// every procedure's lists before and after each entry that declares it (the signature history). A
// declaration has an empty body ("BEGIN SUSPEND; END" for a procedure that returns rows, else
// "BEGIN END"); the bodies come from the template database afterwards.
#pragma once

#include "dbtools/CSchemaSource.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

// The marker text of the list: no statement; the upgrade commits, detaches and attaches again.
inline constexpr const char* kUpgradeReconnect = "RECONNECT";

struct QRVN_DBTOOLS_EXPORT ProcedureColumn {
    std::string name;
    std::string type; // as written, a domain or a type ("SYSNAME31", "DOUBLE PRECISION")
    bool operator==(const ProcedureColumn& other) const = default;
};

struct QRVN_DBTOOLS_EXPORT ProcedureSignature {
    std::vector<ProcedureColumn> parameters;
    std::vector<ProcedureColumn> results;
    bool operator==(const ProcedureSignature& other) const = default;
};

// The lists of a procedure header ("CREATE PROCEDURE NAME (A T, ...) RETURNS (B T, ...)"); false when
// the header cannot be read.
QRVN_DBTOOLS_EXPORT bool ParseProcedureSignature(const std::string& header, ProcedureSignature& signature);

struct QRVN_DBTOOLS_EXPORT UpgradeEntry {
    DWORD version = 0;
    std::vector<std::string> texts;                 // in order, without the empty text that ends an entry
    std::vector<std::string> statements;            // the texts that are statements of their own (no declaration)
    std::vector<std::string> created;               // procedures the entry creates
    std::vector<std::string> declared;              // procedures it frees or declares (created ones excluded)
    std::map<std::string, ProcedureSignature> before; // lists before the entry, of the declared ones
    std::map<std::string, ProcedureSignature> after;  // lists after the entry, of the created and declared ones
};

class QRVN_DBTOOLS_EXPORT CUpgradeStepList {
public:
    // The list of the built-in schema, made once (safe from any thread); a fault is logged and leaves
    // the list empty, which the tests keep from ever reaching a build.
    static const CUpgradeStepList& GetBuiltIn();

    // Makes the list against a schema. 0, or E_INVALIDARG with error saying what does not fit (an
    // unknown procedure, a column that is not there to remove, a header that cannot be read).
    HRESULT Build(const CSchemaSource& schema, std::string* error = nullptr);

    const std::vector<UpgradeEntry>& GetEntries() const { return m_entries; }
    // The indices of the entries that run for a database of the version (compared without sign).
    std::vector<size_t> EntriesFor(DWORD version) const;

private:
    std::vector<UpgradeEntry> m_entries;
};
