// VCardKinds: the identifiers of the vCard library's model, the values that callers pass and test.
// The numbers follow the component model the program was first written against, so a kind stored or
// logged by an older version means the same here.
#pragma once

namespace vcard {

enum ComponentKind : int {
    kNoComponent = 0,
    kAnyComponent = 1,      // enumeration of inner components of every kind
    kVCardComponent = 22,
    kOtherComponent = 23,   // BEGIN of any other name: kept, never read as a card
};

enum PropertyKind : int {
    kAnyProperty = 0,
    kCategoriesProperty = 9,
    kClassProperty = 10,
    kProdIdProperty = 39,
    kUrlProperty = 63,
    kVersionProperty = 64,
    kXProperty = 65,          // X- names, grouped names ("item1.TEL") and names the library does not know
    kErrorProperty = 68,      // a line the parser could not take as it stands
    kAdrProperty = 76,
    kBdayProperty = 77,
    kEmailProperty = 78,
    kFnProperty = 79,
    kNProperty = 80,
    kNicknameProperty = 81,
    kNoteProperty = 82,
    kOrgProperty = 83,
    kPhotoProperty = 84,
    kRoleProperty = 85,
    kTelProperty = 86,
    kTitleProperty = 87,
    kNoProperty = 99,
};

enum ParameterKind : int {
    kAnyParameter = 0,
    kCharsetParameter = 3,
    kEncodingParameter = 7,
    kLanguageParameter = 14,
    kErrorTypeParameter = 23,
    kTypeParameter = 30,      // also the bare type words of version 2.1 ("TEL;HOME;FAX")
    kValueParameter = 33,
    kXParameter = 34,         // every other name, kept with its name
    kNoParameter = 99,
};

enum EncodingValue : int {
    kNoEncoding = 0,          // a text the library has no value for
    kEncoding8Bit = 20008,
    kEncodingBase64 = 20009,  // "B" (3.0) and "BASE64" (2.1)
    kEncodingQuotedPrintable = 20010,
    kEncoding7Bit = 20011,
};

enum ClassValue : int {
    kClassPublic = 10007,
    kClassPrivate = 10008,
    kClassConfidential = 10009,
    kClassOther = 10010,
    kClassNone = 10011,       // not a CLASS property
};

// What the parser could not take. Component, property-name and parameter errors lose only the
// broken piece; a value error keeps the property and marks it, so the import logs it.
enum ErrorType : int {
    kComponentParseError = 20078,       // END without its BEGIN, a card never ended, nesting too deep
    kPropertyParseError = 20079,        // a line without ":" or with a name that is not one
    kValueParseError = 20080,           // a Base64 value that does not decode
    kParameterNameParseError = 20081,   // a parameter without a usable name: dropped
    kParameterValueParseError = 20082,  // an unterminated quoted parameter value: taken to the line's end
};

// The library's error number (set_errno, get_errno).
enum ErrorNumber : int {
    kNoError = 0,
    kBadArgument = 1,
    kMalformedData = 4,
};

constexpr int kParserVersion = 0x1000001;

} // namespace vcard
