// FileAssociations: makes the program the handler of iCalendar files (".ics"), vCard files (".vcf")
// and internet-calendar subscriptions ("webcal", "webcals"), and puts the user's earlier choices
// back.
//
// The program registers itself the freedesktop.org way: a desktop entry,
// $XDG_DATA_HOME/applications/quorvane.desktop, that lists the four types, and the user's own
// default for each type in $XDG_CONFIG_HOME/mimeapps.list ([Default Applications], plus the entry
// in [Added Associations] so that it is offered under "Open With"). The ProgIDs name the program's
// handlers; all three are served by the one desktop entry.
//
// The user's choice that was there before the take-over is kept in the profile (section "System",
// the extension or protocol as entry), so that a restore can put it back; a restore changes only
// choices that still point at the program, so a choice the user made in the meantime stays.
// Failures are logged with the source "SupportFileTypes"; nothing is shown.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <span>

struct QRVN_CORE_EXPORT FileTypeAssociation {
    const char16_t* extension; // or protocol: ".ics", ".vcf", "webcal", "webcals"
    const char16_t* progId;    // "Quorvane.File.ics", "Quorvane.File.vcf", "Quorvane.Url.webcal"
    const char* mimeType;      // "text/calendar", "text/vcard", "x-scheme-handler/webcal", ...
};

// The four rows, in the order they are associated and restored.
QRVN_CORE_EXPORT std::span<const FileTypeAssociation> GetFileTypeAssociations();

// The desktop entry id of the program's handlers.
inline constexpr const char* kProgramDesktopEntryId = "quorvane.desktop";

// Take-over (takeOver true): when the user's choice for the extension is not the ProgID, saves it in
// the profile and makes the ProgID the choice; true only when the choice was written in this call.
// Restore (takeOver false): when the choice is still the ProgID, puts the saved one back (or
// removes the choice when none was saved); with cleanUp the ProgID also leaves the "Open With" list,
// whoever holds the choice. An extension outside the table gives false.
QRVN_CORE_EXPORT bool SetFileExtProgId(LPCWSTR progId, LPCWSTR extension, bool takeOver, bool cleanUp);

// Writes the program's desktop entry and takes over the four types; true when all four were taken
// over in this call (false when some already pointed at the program).
QRVN_CORE_EXPORT bool AssociateFileTypes(LPCWSTR applicationName);
// Puts the earlier choices back for the four types; cleanUp (at uninstall) also takes the program
// off the "Open With" lists and removes its desktop entry.
QRVN_CORE_EXPORT void RestoreFileTypes(bool cleanUp);

// The path of the program's desktop entry, and writing it (Name = the application name, Exec = this
// program with the file or address as its one argument). 0 or the system error number.
QRVN_CORE_EXPORT CString GetProgramDesktopEntryPath();
QRVN_CORE_EXPORT DWORD WriteProgramDesktopEntry(LPCWSTR applicationName);
