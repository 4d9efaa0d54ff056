// VCardWriter: the properties of one vCard 3.0 object for a contact, added in a fixed order to an
// empty card that the export drivers made through the vCard library; the library writes the text.
// Values go to the library in UTF-8. Where a value is structured (N, ORG, ADR) or an extension value,
// the writer escapes it itself; other values go as they are and the library makes them valid 3.0.
#pragma once

#include "exchange/LibraryExport.h"
#include "exchange/vcard/VCard.h"
#include "platform/base/CStringT.h"

class CCategoryMan;
class CContactObj;
class CCustomColumnMan;

// The category names come from categories and the names of user-defined messenger fields from
// columns; either may be null (no CATEGORIES names, no X-AIM or X-MSN). Reports nothing: a property
// the library cannot make is missing, the others are written.
QRVN_EXCHANGE_EXPORT void FillContactVCard(vcard::Component* card, const CContactObj& contact, const CCategoryMan* categories,
                      const CCustomColumnMan* columns);

// Puts a backslash before every character of the set in the text, set character by set character
// (the backslash first in the set, so inserted ones are not doubled).
QRVN_EXCHANGE_EXPORT void EscapeVCardText(CString& text, const char16_t* set);
// The same on UTF-8 text with the set "\,;".
QRVN_EXCHANGE_EXPORT void EscapeVCardTextA(CStringA& text);
