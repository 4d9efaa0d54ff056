// TextMapping: the platform's locale-aware case mapping (LCMapStringW for upper, lower and title
// case) and the scripts a text is written in (GetStringScripts), both from ICU.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

using LCID = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
constexpr DWORD LCMAP_UPPERCASE = 0x00000200;
constexpr DWORD LCMAP_TITLECASE = 0x00000300;
constexpr DWORD GSS_ALLOW_INHERITED_COMMON = 0x0001;

// Maps sourceLength characters of source (-1: up to and including the terminator) into destination.
// With destinationLength 0 only the size needed is returned. Locale 0 or LOCALE_USER_DEFAULT is the
// user's locale (ICU's default). Returns the characters written (or needed); 0 with last error 122
// when the buffer is too small, 87 for a flag other than the three case mappings.
QRVN_PLATFORM_EXPORT int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int sourceLength, LPWSTR destination, int destinationLength);

// The ISO 15924 codes of the scripts used in the text ("Cyrl;Latn;"): four letters each, each
// followed by ";", in alphabetical order. Without GSS_ALLOW_INHERITED_COMMON the common and inherited
// scripts (Zyyy, Zinh) are left out. Length -1: up to the terminator. Returns the characters written
// including the terminator; 0 with last error 122 when the buffer is too small.
QRVN_PLATFORM_EXPORT int GetStringScripts(DWORD flags, LPCWSTR text, int length, LPWSTR scripts, int scriptsLength);
