// DatabaseIdentity: the database identity record kept in DATA1 of the DBINFO row: which schema
// version the database has, who created it and when its file was created. Creation builds it, every
// connection checks it, the upgrade rewrites it and a restore re-stamps its creation time.
//
// Bytes, integers little-endian: tag, format, version, creation time (low, high), creator, first
// reserved text, two reserved dates (8-byte days since 1899-12-30), second reserved text, closing
// version, 256 zero bytes, zeros up to a multiple of 16. A text is its UTF-8 bytes after their count
// (one byte below 255; else 0xFF and 16 bits below 0xFFFE; else 0xFF, 0xFFFF and 32 bits); the reader
// also takes the Unicode-tagged form (0xFF, 0xFFFE, a count of 16-bit units in the same scheme, the
// units). The record is enciphered with Twofish (128-bit key, each 16-byte block on its own) and
// written as Base64 of 1 to 1022 characters.
//
// The record is an integrity mark, not a secret: its key is part of the stored format (every database
// ever written must stay readable), the MD5 digest of a text of the program's settings
// (CCoreOptions::databaseIdentityKeyText) whose default is the program's own fixed text.
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

#include <vector>

constexpr DWORD kDbIdentityFormat = 0x00010000;
// The schema version of this program: one byte each for major, minor, build and revision (4.0.0.19).
constexpr DWORD kDbSchemaVersion = 0x04000013;
// Set in the version of a database whose upgrade began and did not finish.
constexpr DWORD kDbUpgradeMark = 0xF0000000;
// Longest creator and second reserved text kept (UTF-16 units).
constexpr int kDbIdentityCreatorLength = 32;
constexpr int kDbIdentityReservedTextLength = 64;
// Longest text form (DATA1 holds 1023 characters).
constexpr int kDbIdentityMaxTextLength = 1022;

struct QRVN_DB_EXPORT DbIdentityRecord {
    DWORD format = kDbIdentityFormat;
    DWORD version = kDbSchemaVersion;
    FILETIME created{};          // MON$CREATION_DATE of the database file, as the engine reports it
    CString creator;             // cut to 32 units when written
    CString reservedText1;
    DATE reservedDate1 = 0;
    DATE reservedDate2 = 0;
    CString reservedText2;       // cut to 64 units when written
    DWORD closingVersion = kDbSchemaVersion;
};

// The text form of the record. text is written only on success. Codes: QRVN_E_ENCIPHER_FAILED,
// QRVN_E_OUT_OF_RESOURCES, 0x8007000E; each logged.
QRVN_DB_EXPORT HRESULT BuildDatabaseIdentityText(const DbIdentityRecord& record, CString& text);
// Reads a text form. record is meaningful only on 0. Codes: QRVN_E_INTERNAL (not Base64, short,
// wrong tag or format: a text made with another key fails on the tag), QRVN_E_DECIPHER_FAILED,
// 0x8007000E; each logged.
QRVN_DB_EXPORT HRESULT ParseDatabaseIdentityText(const CString& text, DbIdentityRecord& record);
// Replaces the creation time of the record in text and nothing else. On failure text is left as it
// was (the caller's stored record must never be lost to a failed re-stamp).
QRVN_DB_EXPORT HRESULT RestampDatabaseIdentityText(CString& text, DWORD createdLow, DWORD createdHigh);

// The record's bytes before enciphering (padded to a multiple of 16), and the reading of such bytes:
// 0, or QRVN_E_INTERNAL (logged) for a wrong tag or format or bytes that end too early.
QRVN_DB_EXPORT std::vector<BYTE> WriteDatabaseIdentityBytes(const DbIdentityRecord& record);
QRVN_DB_EXPORT HRESULT ReadDatabaseIdentityBytes(const std::vector<BYTE>& bytes, DbIdentityRecord& record);

// The connection's version check of a decoded record against the database file's creation time:
// 0; QRVN_E_DB_VERSION_OLDER for an older schema, QRVN_E_DB_UPGRADE_UNFINISHED for a version with the top four
// bits set, QRVN_E_DB_VERSION_NEWER for any other newer one (the detail "found,expected" is logged with each);
// QRVN_E_DB_INTEGRITY when the closing version or the creation time do not match.
QRVN_DB_EXPORT HRESULT CheckDatabaseIdentity(const DbIdentityRecord& record, const FILETIME& fileCreated);
