// RtfCodePages: the 8-bit code pages of RTF text. A \'hh byte is read in the code page of its font's
// character set, or in the document's page (\ansicpg) when the font names none; windows-1252, by far
// the most common page, is decoded and encoded here without a converter.
#pragma once

#include <string>
#include <string_view>

namespace richtext {

// The Windows code page of a font character set (\fcharset); 0 for the default set (1), which means
// "the document's page".
int CodePageOfCharset(int charset);
// Whether bytes of the page come as lead and trail pairs (Japanese, Chinese, Korean).
bool IsDoubleByteCodePage(int codePage);
// Whether the byte starts a pair in a double-byte page.
bool IsLeadByte(int codePage, unsigned char byte);
// Appends the text of bytes in the page; unknown pages are read as windows-1252 and undecodable bytes
// become U+FFFD, so every byte gives something.
void AppendDecoded(int codePage, std::string_view bytes, std::u16string& text);
// The character of a windows-1252 byte (every byte has one).
char16_t DecodeCp1252(unsigned char byte);
// The windows-1252 byte of a character, or -1 when the page has none.
int EncodeCp1252(char16_t c);

} // namespace richtext
