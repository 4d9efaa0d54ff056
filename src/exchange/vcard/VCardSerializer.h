// VCardSerializer: the text of a component tree: CR LF line ends, properties in the order they were
// added (the parser's error properties left out), lines folded at 75 octets without splitting a UTF-8
// sequence.
//
// Values go out as valid 3.0 text without touching what a writer escaped already: a backslash that
// begins an escape ("\\", "\,", "\;", "\n") is kept, any other is doubled, line breaks become "\n",
// and in single text values a bare "," or ";" is escaped. Structured values (N, ADR, ORG and their
// grouped forms) keep their separators, lists (CATEGORIES, NICKNAME) their commas, and values the
// library does not know the structure of keep both. Encoded values (Base64, quoted-printable) and the
// values of a 2.1 card go out as they are, so reading the text again gives the same properties.
#pragma once

#include "exchange/vcard/VCardModel.h"

#include <string>

namespace vcard {

std::string SerializeComponent(const Component& component);
std::string SerializeParameter(const Parameter& parameter);

} // namespace vcard
