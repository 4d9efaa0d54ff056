#include "platform/images/RasterImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "platform/images/JpegLibrary.h"

#include <jerror.h>

namespace rasterimage {
namespace {

// With Huffman coding every 8 x 8 block of the full-resolution component takes at least one bit
// (its DC code; two in a sequential file). Arithmetic coding can code a flat block in a small part
// of a bit: it gets a bound eight times as generous, far beyond what photographs and drawings need
// (they stay within the Huffman one), which still keeps a few hundred bytes from claiming millions
// of pixels.
constexpr unsigned long long kMaxHuffmanPixelsPerByte = 64 * 8;
constexpr unsigned long long kMaxArithmeticPixelsPerByte = kMaxHuffmanPixelsPerByte * 8;
// libjpeg's reduced scales are 1/2, 1/4 and 1/8.
constexpr unsigned kSmallestScale = 8;
// A progressive file decodes every scan over all of the picture's blocks, whatever the scale of the
// output: a few kilobytes that repeat a scan thousands of times would cost minutes. Real files have
// about ten scans (a dozen at most from the encoders that tune them); the bounds (this count and
// MaxPixelScans) leave room for a 36-megapixel photo with fourteen.
constexpr int kMaxScans = 64;

// For a picture shown fitted into a square of the side: the largest reduction that still covers the
// side with the shorter edge, then further while the decoded picture would pass maxPixels.
void ChooseFittedScale(jpeg_decompress_struct& info, int fitSide, size_t maxPixels)
{
    const unsigned long long shorter = std::min(info.image_width, info.image_height);
    unsigned denominator = 1;
    while (denominator < kSmallestScale && shorter / (denominator * 2) >= (unsigned long long)fitSide)
        denominator *= 2;
    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_calc_output_dimensions(&info);
    while (denominator < kSmallestScale &&
           (unsigned long long)info.output_width * info.output_height > maxPixels) {
        denominator *= 2;
        info.scale_denom = denominator;
        jpeg_calc_output_dimensions(&info);
    }
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// function that started the work. Only plain data lives between the jump points.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // libjpeg only warns when the data ends early and makes up the rest of the picture in gray.
    bool scanRanShort;  // a scan's data ended before its blocks did
    bool fileEnded;     // the file ended before its end marker
};

void OnJpegError(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    longjmp(error->jump, 1);
}

// Called as the decoder reads its input, at least once for every scan it starts: a file that passes
// the scan bounds stops before its next scan is decoded.
void OnJpegProgress(j_common_ptr common)
{
    if (!common->is_decompressor)
        return;
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    const auto scans = (unsigned long long)std::max(info->input_scan_number, 0);
    const unsigned long long pixels = (unsigned long long)info->image_width * info->image_height;
    if (scans > (unsigned long long)kMaxScans || pixels * scans > MaxPixelScans()) {
        JpegError* error = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(error->message, sizeof error->message, "too many scans for the picture's size");
        longjmp(error->jump, 1);
    }
}

// Warnings (corrupt but readable data) are not worth a line on the terminal; those that say the
// data ended early are kept for the decoder to refuse the picture.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    if (info->err->msg_code == JWRN_HIT_MARKER)
        error->scanRanShort = true;
    else if (info->err->msg_code == JWRN_JPEG_EOF)
        error->fileEnded = true;
}

// Whether the data ended before the picture did. A scan that ran short always is. An early end of
// the file is when it comes while the scans are read ahead (files of several scans read them all
// when decompression starts) or, with arithmetic coding, which fills a short scan without a
// warning, at any time before the last row. Otherwise the Huffman decoder's read-ahead met the end
// of a file that only lacks its end marker: every row is there.
bool EndedEarly(const jpeg_decompress_struct& info, const JpegError& error, bool started)
{
    return error.scanRanShort || (error.fileEnded && (!started || info.arith_code));
}

BYTE Clamp255(int value) { return BYTE(value < 0 ? 0 : (value > 255 ? 255 : value)); }

// Adobe writes CMYK inverted (0 is full ink); libjpeg hands the stored values on as they are.
RgbaPixel FromInvertedCmyk(const BYTE* cmyk)
{
    const int k = cmyk[3];
    return {BYTE(cmyk[0] * k / 255), BYTE(cmyk[1] * k / 255), BYTE(cmyk[2] * k / 255), 255};
}

// Runs the decompression; false with the library's message. The rows go straight into the pixels
// (a CMYK pixel has the size of an RGBA one and is converted in place), so nothing but the
// library's own state is allocated between the jump points.
bool RunDecode(const BYTE* data, size_t size, int fitSide, size_t maxPixels, DecodedImage& image,
               std::string& error)
{
    static_assert(sizeof(RgbaPixel) == 4);
    jpeg_decompress_struct info{};
    JpegError jerr{};
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = OnJpegError;
    jerr.manager.emit_message = OnJpegMessage;
    progress.progress_monitor = OnJpegProgress;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("JPEG: ") + jerr.message;
        return false;
    }
    auto refuse = [&](const char* reason) {
        jpeg_destroy_decompress(&info);
        error = reason;
        return false;
    };
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!IsAcceptableSize(info.image_width, info.image_height))
        return refuse("JPEG: the picture is too large");
    if (!FitsTheData(info.image_width, info.image_height, size,
                     info.arith_code ? kMaxArithmeticPixelsPerByte : kMaxHuffmanPixelsPerByte))
        return refuse("JPEG: the picture is larger than its data can hold");
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    if (fitSide > 0)
        ChooseFittedScale(info, fitSide, maxPixels);
    else
        jpeg_calc_output_dimensions(&info);
    if ((unsigned long long)info.output_width * info.output_height > maxPixels)
        return refuse("JPEG: the picture is too large for its use");
    jpeg_start_decompress(&info);
    if (EndedEarly(info, jerr, false))
        return refuse("JPEG: the data ends before the picture does");
    image.width = int(info.output_width);
    image.height = int(info.output_height);
    image.pixels.assign(size_t(image.width) * size_t(image.height), RgbaPixel{});
    while (info.output_scanline < info.output_height) {
        RgbaPixel* line = &image.pixels[size_t(info.output_scanline) * size_t(image.width)];
        JSAMPROW target = reinterpret_cast<JSAMPROW>(line);
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            break;
        if (info.output_scanline < info.output_height && EndedEarly(info, jerr, true))
            return refuse("JPEG: the data ends before the picture does");
        if (cmyk)
            for (int x = 0; x < image.width; ++x)
                line[x] = FromInvertedCmyk(reinterpret_cast<const BYTE*>(&line[x]));
    }
    // The last rows may still have been made up.
    if (jerr.scanRanShort)
        return refuse("JPEG: the data ends before the picture does");
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool RunEncode(const DecodedImage& image, int quality, unsigned char** buffer, unsigned long* length,
               std::string& error)
{
    jpeg_compress_struct info{};
    JpegError jerr{};
    std::vector<BYTE> row(size_t(image.width) * 3);
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = OnJpegError;
    jerr.manager.emit_message = OnJpegMessage;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&info);
        error = std::string("JPEG: ") + jerr.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, length);
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const RgbaPixel* source = &image.pixels[size_t(info.next_scanline) * size_t(image.width)];
        for (int x = 0; x < image.width; ++x) {
            // Laid on white: JPEG keeps no transparency.
            const RgbaPixel& p = source[x];
            const int a = p.a, inverse = 255 - a;
            row[size_t(x) * 3 + 0] = Clamp255((p.r * a + 255 * inverse + 127) / 255);
            row[size_t(x) * 3 + 1] = Clamp255((p.g * a + 255 * inverse + 127) / 255);
            row[size_t(x) * 3 + 2] = Clamp255((p.b * a + 255 * inverse + 127) / 255);
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image, std::string& error, int fitSide,
                size_t maxPixels)
{
    if (!CodecLibraryReady(LoadJpeg(), "JPEG", "libjpeg.so.62", error))
        return false;
    DecodedImage decoded;
    if (!RunDecode(data, size, fitSide, maxPixels, decoded, error))
        return false;
    image = std::move(decoded);
    return true;
}

bool EncodeJpeg(const DecodedImage& image, int quality, std::vector<BYTE>& bytes, std::string& error)
{
    if (!CodecLibraryReady(LoadJpeg(), "JPEG", "libjpeg.so.62", error))
        return false;
    if (image.width > JPEG_MAX_DIMENSION || image.height > JPEG_MAX_DIMENSION) {
        error = "JPEG: the picture is too large for the format";
        return false;
    }
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const bool ok = RunEncode(image, quality, &buffer, &length, error);
    if (ok)
        bytes.assign(buffer, buffer + length);
    std::free(buffer); // allocated by the library's memory destination
    return ok;
}

} // namespace rasterimage
