// ICalReaderSupport: what the event and task readers share: decoding of the library's texts (UTF-8
// when valid, else windows-1252), the cleaning of single- and multi-line texts, the refusal of a
// component with its text in the log, numbers of extension properties, notes as rich text, and the
// enabling or creation of categories by name in the run's category list.
#pragma once

#include "core/text/ICalReadLine.h"
#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include "core/libraries/LibicalLibrary.h"

#include <functional>

class CBaseObj;
class CImportInfoICAL;
class ICalPropertyIndex;

QRVN_EXCHANGE_EXPORT CString DecodeICalText(const char* text);
// Control characters removed; TAB stays (and CR, LF with multi-line).
CString DecodeSingleLine(const char* text);
CString DecodeMultiLine(const char* text);
// Logs the component's text at warning level; returns 0x80040585.
HRESULT WarnAndRefuse(icalcomponent* component);
// A property (an unfolded line) longer than this is not handed to the parser: a description of a
// hundred megabytes cost seventeen times its size on its way into a note. The line reader cuts the
// unfolded line there already (ICalReadLine.h), so the parser gathers no more than that.
constexpr size_t kMaxICalPropertyBytes = kMaxICalUnfoldedBytes;
// Whether the parser's next line is longer than kMaxICalPropertyBytes; such a line is logged with its
// property's name and size and, with a context, noted in the import's report as left out. A parser
// that kept only the start of a long line gives its whole length; the line reader's cut is taken too.
QRVN_EXCHANGE_EXPORT bool LeaveOutOversizedLine(const char* line, CImportInfoICAL* context);
QRVN_EXCHANGE_EXPORT bool LeaveOutOversizedLine(const char* line, size_t length, CImportInfoICAL* context);
// Decimal integer from the start of the library's text (its digits are ASCII in every encoding the
// texts are decoded from); 0 without digits.
QRVN_EXCHANGE_EXPORT int ReadICalNumber(const char* text);
// Sets the notes as rich text (and their plain text); a text that cannot be converted leaves both empty.
void SetNotesFromText(CBaseObj& item, const CString& text);

// Labels the item with the categories of the names: an existing visible one is enabled for the kind
// (kindFlag: categoryflag::kForEvents, kForTasks or kForContacts) when it is not yet, a missing one is
// created; with hiddenOnly (contacts of the synchronized account's folders) only existing hidden
// categories are taken and other names are logged. Then the first category becomes the primary one.
// Does nothing without a category list. A failure while handling a name is logged, ends the loop and
// is returned: the store's code, 14 for lack of memory, 0x80040559 for anything else.
HRESULT ApplyCategoryNames(CImportInfoICAL& context, CBaseObj& item, const CString& names, DWORD kindFlag,
                           bool hiddenOnly = false);
// The category of one X-VELMOORSOFT-ITEMTYPE value, added when the item lacks it.
void ApplyItemTypeCategory(CImportInfoICAL& context, CBaseObj& item, const CString& value, DWORD kindFlag);

// Calls visit(code, value, number) for every X property of the component with a value whose name is one
// of icalx (FindXPropertyCode): its code, the value decoded, and the value read as a decimal number.
void ForEachExtension(icalcomponent* component,
                      const std::function<void(int code, const CString& value, int number)>& visit);
// The same over the properties of an index already made of the component.
void ForEachExtension(const ICalPropertyIndex& properties,
                      const std::function<void(int code, const CString& value, int number)>& visit);

// The first property of the kind in the component's inner component; null when there is none.
icalproperty* FirstProperty(icalcomponent* component, icalproperty_kind kind);
