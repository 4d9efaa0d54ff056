#include "controls/RichEditPictures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace richedit {
namespace {
constexpr int kBoxTwips = 480;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

PictureGroup ReadPictureGroup(const std::string& group)
{
    PictureGroup picture;
    size_t start = group.find("\\pict");
    if (start == std::string::npos)
        return picture;
    int depth = 0;
    for (size_t i = start; i < group.size();) {
        const char c = group[i];
        if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            if (depth-- == 0)
                break;
            ++i;
        } else if (c == '\\') {
            size_t j = i + 1;
            while (j < group.size() && std::isalpha(static_cast<unsigned char>(group[j])))
                ++j;
            const std::string word = group.substr(i + 1, j - i - 1);
            size_t k = j;
            if (k < group.size() && (group[k] == '-' || std::isdigit(static_cast<unsigned char>(group[k]))))
                ++k;
            while (k < group.size() && std::isdigit(static_cast<unsigned char>(group[k])))
                ++k;
            const int value = k > j ? std::atoi(group.c_str() + j) : 0;
            if (depth == 0) {
                if (word == "pngblip")
                    picture.format = imageformat::kPng;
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
            i = k < group.size() && group[k] == ' ' ? k + 1 : k;
        } else if (depth == 0 && HexValue(c) >= 0) {
            picture.data = i;
            break;
        } else {
            ++i;
        }
    }
    return picture;
}

SIZE PictureShownSize(const PictureGroup& picture, int dpi)
{
    auto pixels = [dpi](long long twips) { return int(std::max(1LL, twips * dpi / 1440)); };
    if (picture.goalWidth > 0 && picture.goalHeight > 0)
        return SIZE{pixels(1LL * picture.goalWidth * picture.scaleX / 100), pixels(1LL * picture.goalHeight * picture.scaleY / 100)};
    if (picture.width > 0 && picture.height > 0)
        return SIZE{std::max(1, picture.width * dpi / 96), std::max(1, picture.height * dpi / 96)};
    return SIZE{pixels(kBoxTwips), pixels(kBoxTwips)};
}

bool DecodePictureGroup(const std::string& group, const PictureGroup& picture, CRasterImage& image)
{
    if ((picture.format != imageformat::kPng && picture.format != imageformat::kJpeg) || picture.data == std::string::npos)
        return false;
    std::vector<unsigned char> bytes;
    bytes.reserve((group.size() - picture.data) / 2);
    int high = -1;
    for (size_t i = picture.data; i < group.size() && group[i] != '}'; ++i) {
        const int v = HexValue(group[i]);
        if (v < 0)
            continue; // line breaks inside the data
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + v));
            high = -1;
        }
    }
    return image.Decode(bytes.data(), bytes.size(), picture.format);
}

} // namespace richedit
