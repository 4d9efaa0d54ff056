/*
 * Reads the \pict groups of RTF text, works out how large their pictures are shown, decodes them
 * into raster images and writes new groups from images. ReadPictureGroup comes first: it collects
 * the format, the sizes and the index where the hex data begins, and that index holds only for the
 * string it was read from. PictureShownSize needs just those fields, while DecodePictureGroup
 * needs the same string again to turn the hex into bytes. The two builders go the other way, one
 * wrapping an uncompressed bitmap in a Windows metafile, the other embedding PNG or JPEG bytes as
 * they are. No state is kept between calls.
 */
#include "controls/RichEditPictures.h"

#include "core/text/StringConversions.h"
#include "platform/base/HexDigits.h"
#include "draw/Gdi.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace richedit {
namespace {
// The side of the square shown for a picture that gives no usable size: 480 twips are 32 pixels at
// 96 DPI.
constexpr int kBoxTwips = 480;
constexpr long long kMaxShownSide = 32767; // pixels
constexpr int kFittedDpi = 192;  // what a JPEG is decoded for: up to twice the ordinary 96 DPI
} // namespace

// Scans from the \pict word to the first hex digit that stands outside a control word and a nested
// group; that is where the data starts. Without a \pict word the picture is returned as
// constructed.
PictureGroup ReadPictureGroup(const std::string& group)
{
    PictureGroup picture;
    size_t start = group.find("\\pict");
    if (start == std::string::npos)
        return picture;
    // Counts only the groups opened after \pict, so 0 means directly inside the picture's own
    // group.
    int depth = 0;
    for (size_t i = start; i < group.size();) {
        const char c = group[i];
        if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            // A closing brace at depth 0 ends the picture group itself, so a group without data
            // stops here and text after it is not read.
            if (depth-- == 0)
                break;
            ++i;
        } else if (c == '\\') {
            // The whole control word is consumed with its number, since letters such as the c of
            // \pict and the digits of \picw100 would otherwise pass for hex data.
            size_t j = i + 1;
            while (j < group.size() && std::isalpha(static_cast<unsigned char>(group[j])))
                ++j;
            const std::string word = group.substr(i + 1, j - i - 1);
            size_t k = j;
            if (k < group.size() && (group[k] == '-' || std::isdigit(static_cast<unsigned char>(group[k]))))
                ++k;
            while (k < group.size() && std::isdigit(static_cast<unsigned char>(group[k])))
                ++k;
            // A word without a number counts as 0.
            const int value = k > j ? std::atoi(group.c_str() + j) : 0;
            // Words inside nested groups, such as {\*\blipuid ...}, are passed over and cannot
            // change the picture's fields.
            if (depth == 0) {
                if (word == "pngblip")
                    picture.format = imageformat::kPng;
                else if (word == "wmetafile")
                    picture.format = kStaticMetafile;
                else if (word == "jpegblip")
                    picture.format = imageformat::kJpeg;
                else if (word == "picwgoal")
                    picture.goalWidth = value;
                else if (word == "pichgoal")
                    picture.goalHeight = value;
                else if (word == "picw")
                    picture.width = value;
                else if (word == "pich")
                    picture.height = value;
                else if (word == "picscalex")
                    picture.scaleX = value;
                else if (word == "picscaley")
                    picture.scaleY = value;
            }
            // One space after a control word belongs to the word as its delimiter.
            i = k < group.size() && group[k] == ' ' ? k + 1 : k;
        } else if (depth == 0 && HexDigitValue(c) >= 0) {
            picture.data = i;
            break;
        } else {
            ++i;
        }
    }
    return picture;
}

// The goal size in twips wins, scaled by its percentages: a goal of 1440 at scale 50 is 720 twips,
// 48 pixels at 96 DPI. Otherwise the plain size is used, whose unit depends on the format, and
// failing that a small box.
SIZE PictureShownSize(const PictureGroup& picture, int dpi)
{
    // Sizes come from the note's words: a side is kept to what a window can show, and never overflows.
    auto side = [](long long pixels) { return int(std::clamp(pixels, 1LL, kMaxShownSide)); };
    // Takes long long so that the product with the DPI is made in 64 bits; the 1LL factors below
    // do the same for theirs.
    auto pixels = [dpi, side](long long twips) { return side(twips * dpi / 1440); };
    if (picture.goalWidth > 0 && picture.goalHeight > 0)
        return SIZE{pixels(1LL * picture.goalWidth * picture.scaleX / 100), pixels(1LL * picture.goalHeight * picture.scaleY / 100)};
    // A metafile's plain size is in hundredths of a millimetre, 2540 to the inch; adding 1270,
    // half the divisor, rounds to the nearest pixel.
    if (picture.width > 0 && picture.height > 0 && picture.format == kStaticMetafile)
        return SIZE{side((1LL * picture.width * dpi + 1270) / 2540), side((1LL * picture.height * dpi + 1270) / 2540)};
    // Other formats give pixels, taken as 96 to the inch: a width of 100 is shown 200 wide at 192
    // DPI.
    if (picture.width > 0 && picture.height > 0)
        return SIZE{side(1LL * picture.width * dpi / 96), side(1LL * picture.height * dpi / 96)};
    return SIZE{pixels(kBoxTwips), pixels(kBoxTwips)};
}

namespace {
// Pairs hex digits, high one first, up to the closing brace or the end of the text. An odd digit
// left at the end is dropped. from must be an index within the group, so callers rule out npos
// first.
std::vector<unsigned char> HexBytes(const std::string& group, size_t from)
{
    std::vector<unsigned char> bytes;
    bytes.reserve((group.size() - from) / 2);
    // The pending high digit, or -1 when the next digit starts a new byte; it survives a line
    // break between the two.
    int high = -1;
    for (size_t i = from; i < group.size() && group[i] != '}'; ++i) {
        const int v = HexDigitValue(group[i]);
        if (v < 0)
            continue; // line breaks inside the data
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}

// Little-endian reads: the bytes 43 0F give 0x0F43. A read that would pass the end gives 0 for
// that word, which the record walk below takes as a size or function to stop at.
unsigned Read16(const std::vector<unsigned char>& b, size_t at) { return at + 2 <= b.size() ? unsigned(b[at] | b[at + 1] << 8) : 0; }
unsigned Read32(const std::vector<unsigned char>& b, size_t at) { return Read16(b, at) | Read16(b, at + 2) << 16; }

// The record's DIB, of any depth, palette or compression other programs write.
bool DecodeDib(const std::vector<unsigned char>& b, size_t at, size_t end, CRasterImage& image)
{
    // The range is checked before the subtraction, which is unsigned and would wrap if a record
    // were too short to hold a bitmap.
    return at < end && end <= b.size() && image.DecodeDib(b.data() + at, end - at);
}

// The DIB of the metafile's StretchDIB record.
bool DecodeStaticMetafile(const std::vector<unsigned char>& b, CRasterImage& image)
{
    constexpr unsigned kStretchDib = 0x0F43;
    // The header states its own length in 16-bit words: 9 words put the first record at byte 18.
    size_t at = size_t(Read16(b, 2)) * 2; // after the header
    while (at + 6 <= b.size()) {
        const size_t size = size_t(Read32(b, at)) * 2;
        const unsigned function = Read16(b, at + 4);
        // A record's size includes its own 6 bytes of size and function, so a smaller one is
        // malformed, and a size of 0 would keep the loop in place. Function 0 is the record that
        // ends a metafile.
        if (size < 6 || at + size > b.size() || function == 0)
            return false;
        // The bitmap follows the 6-byte record head and eleven parameter words (22 bytes): two for
        // the raster operation, one for the colour usage, eight for the source and destination
        // rectangles.
        if (function == kStretchDib)
            return DecodeDib(b, at + 6 + 22, at + size, image);
        at += size;
    }
    return false;
}

void Put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& out, unsigned v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
} // namespace

// picture must have been read from this same group, because its data field is an index into it.
// The result is false when there is no data, the format is none of the three handled, or decoding
// fails.
bool DecodePictureGroup(const std::string& group, const PictureGroup& picture, CRasterImage& image)
{
    if (picture.data == std::string::npos)
        return false;
    if (picture.format == kStaticMetafile)
        return DecodeStaticMetafile(HexBytes(group, picture.data), image);
    if (picture.format != imageformat::kPng && picture.format != imageformat::kJpeg)
        return false;
    const std::vector<unsigned char> bytes = HexBytes(group, picture.data);
    // The data's own signature decides, not the group's word: a JPEG labelled PNG decodes as JPEG too.
    if (CRasterImage::FormatOf(bytes.data(), bytes.size()) != imageformat::kJpeg)
        return image.Decode(bytes.data(), bytes.size(), picture.format);
    // A photo is drawn stretched to its shown size: the decoder reduces it (to 1/2, 1/4 or 1/8) to what
    // covers that size at twice the ordinary DPI, so a camera's 36 megapixels do not cost a second.
    const SIZE shown = PictureShownSize(picture, kFittedDpi);
    // The longer side is the limit: a goal of 1440 by 2880 twips at full scale gives 192 by 384,
    // so 384 is passed.
    return image.DecodeFitted(bytes.data(), bytes.size(), imageformat::kJpeg, int(std::max(shown.cx, shown.cy)));
}

std::string BuildStaticPictureGroup(const CRasterImage& image, int dpi)
{
    const unsigned w = unsigned(image.GetWidth()), h = unsigned(image.GetHeight());
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    // This also keeps the bitmap's length even, as the sizes counted in words below need.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<unsigned char> dib;
    // A 40-byte BITMAPINFOHEADER: its size, width, height, one plane and 24 bits a pixel, then six
    // fields that are 0 except the second, the byte count of the pixels. The positive height means
    // the rows are stored bottom-up.
    Put32(dib, 40);
    Put32(dib, w);
    Put32(dib, h);
    Put16(dib, 1);
    Put16(dib, 24);
    for (int i = 0; i < 6; ++i)
        Put32(dib, i == 1 ? unsigned(stride * h) : 0);
    for (unsigned y = h; y-- > 0;) { // rows from the bottom
        for (unsigned x = 0; x < w; ++x) {
            const RgbaPixel p = image.GetPixel(int(x), int(y));
            // Stored as blue, green, red; alpha is not written.
            dib.insert(dib.end(), {p.b, p.g, p.r});
        }
        dib.resize(dib.size() + stride - size_t(w) * 3, 0);
    }
    constexpr unsigned kSetMapMode = 0x0103, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kStretchDib = 0x0F43;
    std::vector<unsigned char> records;
    auto record = [&](unsigned function, std::initializer_list<unsigned> words, const std::vector<unsigned char>& extra) {
        // The size is in words and counts the record's own head: two words of size and one of
        // function. Setting the map mode, with one parameter, is 4 words long.
        Put32(records, unsigned(3 + words.size() + extra.size() / 2));
        Put16(records, function);
        for (unsigned v : words)
            Put16(records, v);
        records.insert(records.end(), extra.begin(), extra.end());
    };
    record(kSetMapMode, {8}, {}); // MM_ANISOTROPIC
    record(kSetWindowOrg, {0, 0}, {});
    // Metafile records hold a call's parameters in reverse order, so height comes before width
    // here and in the rectangles of the bitmap record.
    record(kSetWindowExt, {h, w}, {});
    constexpr unsigned kSrcCopy = 0x00CC0020;
    record(kStretchDib, {kSrcCopy & 0xFFFF, kSrcCopy >> 16, 0, h, w, 0, 0, h, w, 0, 0}, dib);
    record(0, {}, {});
    std::vector<unsigned char> metafile;
    Put16(metafile, 1);      // in memory
    Put16(metafile, 9);      // header words
    Put16(metafile, 0x0300); // version
    Put32(metafile, unsigned(9 + records.size() / 2));
    Put16(metafile, 0);
    // The bitmap record is the largest: 3 head words, 11 parameters and the bitmap, matching what
    // record wrote for it.
    Put32(metafile, unsigned(3 + 11 + dib.size() / 2)); // the largest record
    Put16(metafile, 0);
    metafile.insert(metafile.end(), records.begin(), records.end());
    // The extents are the picture's size (hundredths of a millimetre at the DPI): a picture of one pixel
    // is one pixel, not none.
    char head[160];
    // The space that ends the head closes the last control word; without it the first hex digits
    // would be read as part of the \pichgoal number.
    std::snprintf(head, sizeof head, "{\\pict\\wmetafile8\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d ", MulDiv(int(w), 2540, dpi),
                  MulDiv(int(h), 2540, dpi), MulDiv(int(w), 1440, dpi), MulDiv(int(h), 1440, dpi));
    static const char kDigits[] = "0123456789ABCDEF";
    std::string group = head;
    group.reserve(group.size() + metafile.size() * 2 + 1);
    for (unsigned char c : metafile) {
        group += kDigits[c >> 4];
        group += kDigits[c & 15];
    }
    return group + "}";
}

// Writes the encoded bytes without decoding them, so width and height have to come from the
// caller, in pixels. jpeg only picks the format word.
std::string BuildEncodedPictureGroup(const std::vector<unsigned char>& encoded, int width, int height, bool jpeg)
{
    // 1440 twips to the inch over 96 pixels: an image 100 pixels wide gets a goal of 1500 twips
    // and is shown 100 wide at 96 DPI.
    constexpr int kTwipsPerPixel = 15;
    char head[160];
    std::snprintf(head, sizeof head, "{\\pict\\picwgoal%d\\pichgoal%d%s\\picw%d\\pich%d ", width * kTwipsPerPixel,
                  height * kTwipsPerPixel, jpeg ? "\\jpegblip" : "\\pngblip", width, height);
    std::string group = head;
    group += BytesToHex(encoded.data(), encoded.size()).GetString();
    return group + "}";
}

} // namespace richedit
