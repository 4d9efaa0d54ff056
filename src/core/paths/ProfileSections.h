// Sections of the profile that move: where the windows keep their framework states, and the moving of a
// section that earlier versions wrote elsewhere.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// "Workspace" or "Workspace\<add>": the section under which the windows keep their framework states (the
// ribbons' quick access commands and collapsed state), relative to the profile like every section.
QRVN_CORE_EXPORT CString GetWorkspaceSection(LPCWSTR add = nullptr);
// Moves the entries of the section `from` into `to` (an entry `to` already holds stays) and removes `from`
// with the levels above it that it leaves empty; true when there was something to move.
QRVN_CORE_EXPORT bool MoveProfileSection(LPCWSTR from, LPCWSTR to);
