// VCardReader: one contact from one parsed vCard (2.1, 3.0 or 4.0): which property fills which field,
// the type words of phones, e-mail, web and postal addresses, the card's text forms (escapes,
// quoted-printable in the property's character set, Base64 pictures), dates, categories, and the
// grouped properties of address books that label a phone or an address with "itemN.X-ABLabel".
//
// The import worker parses the file, cleans each card (RemoveVCardParseErrors) and calls the reader
// once per card; the run's context gives the category list, the custom field definitions, the
// permission to create user-defined fields and the target folder.
#pragma once

#include "exchange/LibraryExport.h"
#include "exchange/vcard/VCard.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

#include <array>

class CContactObj;
class CImportInfoICAL;

namespace vcardmode {
constexpr int kNone = 0;
constexpr int kVersion21 = 21;
constexpr int kVersion30 = 30;
constexpr int kVersion40 = 40;
} // namespace vcardmode

// 0 when the contact was filled; 1 (logged) when the card has neither N nor FN, so it holds no name to
// file the contact under; a storing failure of a category (its code, logged), 14 for lack of memory.
QRVN_EXCHANGE_EXPORT HRESULT ReadContactVCard(CImportInfoICAL& context, vcard::Component* card, CContactObj& contact);

// 8-bit text as UTF-8 when it is valid UTF-8, else in the legacy code page.
QRVN_EXCHANGE_EXPORT CString VCardBytesToWide(const char* text);
// "\n" and "\N" give LF, "\r" CR, "\t" TAB, a backslash before any other character that character; a
// backslash at the end ends the text.
QRVN_EXCHANGE_EXPORT CString UnescapeVCardText(const CString& text);
// The index of the first semicolon not escaped by an odd number of backslashes; -1 when none.
QRVN_EXCHANGE_EXPORT int FindUnescapedSemicolon(const CString& text, int start = 0);
// Family, given, additional names, prefix and suffix into the contact's name fields, then its file-as
// name and its item name.
QRVN_EXCHANGE_EXPORT void ParseVCardName(const CString& value, CContactObj& contact);
// Post-office box, extended address, street, locality, region, postal code and country, unescaped.
QRVN_EXCHANGE_EXPORT std::array<CString, 7> SplitVCardAddress(const CString& value);
QRVN_EXCHANGE_EXPORT void AddVCardAddress(const CString& value, UINT addressKind, CContactObj& contact);

namespace vcardclass {
constexpr int kPhone = 0;
constexpr int kEmail = 1;
constexpr int kWeb = 2;
constexpr int kAddress = 4;
} // namespace vcardclass

struct QRVN_EXCHANGE_EXPORT VCardTypeWords {
    bool fax = false;
    bool preferred = false;
    CString unrecognised;   // the last word the class has no meaning for
};
// The field id the type words of every parameter give for the class (0 when they give none); extra
// words (a grouped property's label) are read after the parameters.
QRVN_EXCHANGE_EXPORT UINT ClassifyVCardTypes(vcard::Property* property, int propertyClass, VCardTypeWords& words,
                        const CString& extraWords = CString());

// A date of the card's version (vcardmode); false when the text is not one.
QRVN_EXCHANGE_EXPORT bool ParseVCardDate(const CString& text, int mode, COleDateTime& date);
