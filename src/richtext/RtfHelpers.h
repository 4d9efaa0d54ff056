// RtfHelpers: the small RTF functions the rich-text controls, the conversions and the dialogs share:
// escaping text for RTF, writing plain text as RTF (e-mail addresses as mailto link fields on systems
// whose control does not find them itself), recognising e-mail addresses, normalising and opening
// link addresses, answering a control's link notification, measuring RTF groups, and simplifying a
// document before its text is taken.
//
// The RTF is 8-bit text; input text is UTF-16. The writers append to a CByteStream and cannot fail
// except by running out of memory (CMemoryException*, as the stream throws it).
//
// versionClass arguments: the Windows version class the behaviour follows (WindowsVersion.h); -1, the
// default, is the running system's.
#pragma once

#include "core/text/CByteStream.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/WindowTypes.h"
#include "richtext/LibraryExport.h"

// Characters from 0x7F to 0xFF become "\'hh" (two lower-case digits), those above 0xFF "\uN?" with N
// the signed 16-bit code; backslashes and braces are left as they are.
QRVN_RICHTEXT_EXPORT CString EscapeNonAsciiForRtf(const CString& text);
QRVN_RICHTEXT_EXPORT bool IsEmailAddress(const CString& text);
// Writes the RTF of the white-space character text[index]: "\tab ", "\par " or " "; nothing for a
// line feed or any other character.
QRVN_RICHTEXT_EXPORT void WriteRtfSeparator(const CString& text, int index, CByteStream& stream);
// Writes text[first..last] (last included): "\", "{", "}" escaped, characters above 0xFF as "\uN?"
// with N the signed 16-bit unit (a character beyond U+FFFF is its two surrogate units), those from
// 0x7F to 0xFF as "\'h" (lower-case, no leading zero).
QRVN_RICHTEXT_EXPORT void WriteRtfEscapedText(const CString& text, int first, int last, CByteStream& stream);
// As WriteRtfEscapedText from index 0, except that a CR becomes "\line\tab ".
QRVN_RICHTEXT_EXPORT void WriteRtfTextWithLineTabs(const CString& text, int last, CByteStream& stream);
// Writes text[first..last] as a mailto link field in the colour when the system's control does not
// link addresses itself (before Windows 8) and the word is an e-mail address (true), otherwise as
// escaped text (false).
QRVN_RICHTEXT_EXPORT bool WriteRtfWordOrMailLink(const CString& text, int first, int last, int colorIndex, CByteStream& stream,
                            int versionClass = -1);
// Writes the words and separators of the text; sizeHalfPoints restores the font after each link.
// The caller writes the document's header and closing brace.
QRVN_RICHTEXT_EXPORT void WritePlainTextAsRtf(const CString& text, int sizeHalfPoints, int colorIndex, CByteStream& stream,
                         int versionClass = -1);
// Trims the address and normalises its scheme; with guess, a path or an e-mail address without a
// scheme gets "file://" or "mailto:".
QRVN_RICHTEXT_EXPORT CString NormalizeLinkAddress(const CString& address, bool guess);
// Opens the address with the shell (web and mail addresses directly, anything else after the user's
// consent); failures are logged and shown over the parent. Always 1.
QRVN_RICHTEXT_EXPORT int OpenLink(HWND parent, const CString& address, int versionClass = -1);
// Reads the link's text (at most 2047 characters) from the control that sent the notification and
// opens it. The answer of OpenLink.
QRVN_RICHTEXT_EXPORT int OnRichEditLinkNotify(HWND parent, const ENLINK* notification);
// text begins with "{": the index just after the brace that closes that group, or -1.
QRVN_RICHTEXT_EXPORT int GetRtfGroupEnd(const char* text);
// text lies inside an open group: the index just after the brace that closes it, or -1.
QRVN_RICHTEXT_EXPORT int GetRtfGroupRestEnd(const char* text);
// A copy of the RTF with each field replaced by the content of its result group and each picture and
// object group removed: 0 when made, 1 when the document has none of them (out is then empty), else
// the logged code 0x80040552 of a damaged field or group.
QRVN_RICHTEXT_EXPORT HRESULT SimplifyRtfForText(const char* rtf, CStringA& out);
