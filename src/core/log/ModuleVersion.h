// ModuleVersion: the version numbers of the program and of its libraries in the forms the rest of
// the system compares and prints.
//
// Packed version: (major * 256 + minor) << 16 | (build * 256 + revision), exact while every part is
// below 256 (4.1.0.0 is 0x04010000). A module whose "SpecialBuild" text is "beta" (case ignored) is
// a beta build; anything else, or no text, is a release build. Version texts carry the build letter
// 'b' or 'r' after the four numbers ("4.1.0.0r").
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/kernel/ModuleVersionRecord.h"
#include "platform/base/PlatformTypes.h"
#include "core/log/ProductInfo.h"

// Defines the version record of one of the product's own programs or loadable libraries with this
// release's numbers and build kind (ProductInfo.h). Use it once, in a source file of that program or
// library itself, never in a static library.
#define QRVN_DEFINE_PRODUCT_VERSION(description)                                                       \
    QRVN_DEFINE_MODULE_VERSION(                                                                        \
        {product::kVersionMajor, product::kVersionMinor, product::kVersionBuild, product::kVersionRevision}, \
        {product::kVersionMajor, product::kVersionMinor, product::kVersionBuild, product::kVersionRevision}, \
        product::kSpecialBuild, "Velmoor Software", description, "Quorvane")

QRVN_CORE_EXPORT DWORD PackModuleVersion(WORD major, WORD minor, WORD build, WORD revision);
QRVN_CORE_EXPORT bool IsBetaBuild(const CString& specialBuild);

// "4.1.0.0 release /usr/bin/qrvn": the program file's version, its "SpecialBuild" text and its path.
// When the version cannot be read, "(0x...)" with the system error stands for the version part; when
// even the path is unknown the text is only that.
QRVN_CORE_EXPORT CString GetProgramVersionText();
// The packed file version of a file (null: the program itself); 0 when it cannot be read (logged),
// with *beta then false. beta may be null.
QRVN_CORE_EXPORT DWORD GetModuleVersion(LPCWSTR filePath, bool* beta);
// The same for the product version.
QRVN_CORE_EXPORT DWORD GetModuleProductVersion(LPCWSTR filePath, bool* beta);

// "4.1.0.0" of a packed version (one byte a part, major first).
QRVN_CORE_EXPORT CString FormatPackedVersion(DWORD packed);
// The About box's version line: its template text ("Version ") and the short version ("4.1"), with
// every ".0.0" removed.
QRVN_CORE_EXPORT CString FormatAboutVersionLine(const CString& templateText);
// The About box's version detail: "Version 4.1", two blanks, "File version 4.1.0.0" of the packed
// file version, and " beta" for a beta build.
QRVN_CORE_EXPORT CString FormatAboutVersionDetail(DWORD packedFileVersion, bool beta);

