// ShellLaunch: handing documents, folders and addresses to the desktop, and asking for the name of
// a file to save to. The desktop's own handlers do the opening (ShellExecute.h): xdg-open,
// xdg-email, the file manager; nothing is ever run through a shell.
//
// Links found in item text come from outside (imports, other users), so ShellExecuteWithLog opens
// only web and mail addresses (http, https, mailto) directly; anything else (a file, a folder, a
// program, another scheme) is opened only after the user said Yes to a warning that names it.
//
// Every failure is logged (source "SupportUtilities"); messages are shown only where a function
// says so.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// Opens a file or address with its handler. Addresses other than http, https and mailto are
// opened only when the user confirms (No gives false, logged as cancelled). A failure logs the
// system error and the file (level 3) and, with showMessage, shows the error over the owner.
QRVN_CORE_EXPORT bool ShellExecuteWithLog(BOOL showMessage, LPCWSTR file, HWND owner);
// Opens one of the program's own files or folders (its logs, a prepared archive) with its handler,
// without a message and without the question: never pass it text that came from an item.
QRVN_CORE_EXPORT bool ShellOpen(LPCWSTR file);
// Opens an attachment with its program. When no program is set up for its type and
// allowOpenWith is set, the file is shown in the file manager for the user to choose one ("Open
// With"); true only when a program was started.
QRVN_CORE_EXPORT bool OpenFileWithShell(LPCWSTR file, bool allowOpenWith);
// Opens a text file (a log, a settings file) in the desktop's text editor.
QRVN_CORE_EXPORT void OpenTextFile(LPCWSTR file);
// Shows the file selected in a file-manager window of its folder.
QRVN_CORE_EXPORT void OpenFolderAndSelectFile(LPCWSTR path);
// Whether a mail program is set up: the desktop's handler of mailto: addresses (its desktop entry
// id in client), else a registered "mailto" open command whose program exists (the command in
// client). With log set, what was found is logged (level 0) and a missing program at level 2.
QRVN_CORE_EXPORT bool GetDefaultMailClient(CString& client, bool log);

// Whether a link is opened without asking: an http, https or mailto address.
QRVN_CORE_EXPORT bool IsDirectLink(const CString& link);

// The "Save As" dialog titled "Browse", starting in the user's documents folder, asking before it
// replaces a file. filterId and extensionId are string-table ids, or -1: then the extension is the
// default name's and the filter offers "<EXT> File (*.ext)" and "All Files (*.*)". Returns the full
// path chosen (also in path), or an empty text when the user cancelled (nothing logged or shown);
// a failing dialog is logged and, for a general failure or an invalid name, shown.
QRVN_CORE_EXPORT CString PromptSaveAsFileName(CString& path, HWND parent, int filterId, int extensionId, const CString& defaultName);
// The open dialog for an existing file: the title (empty: the dialog's own), the filter as pairs
// "description|pattern|" ending in "|", the first one chosen, no proposed name or folder, the OFN_ flags.
// The path chosen, or an empty text on a cancel; failures are logged and shown as PromptSaveAsFileName's.
QRVN_CORE_EXPORT CString PromptOpenFileName(HWND parent, const CString& title, const CString& filter,
                                            const CString& defaultExtension, DWORD flags);
