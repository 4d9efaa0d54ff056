/*
 * Serves colour pairs from a fixed table and keeps one process-wide index into it. The index comes
 * from the profile on first use, unless SetFolderColorIndex ran before; g_indexLock guards both
 * the index and the flag that says it is settled. Advancing changes memory only: the profile
 * changes when WriteFolderColorIndex is called, which neither takes the lock nor looks at the
 * index in memory.
 */
#include "items/FolderColorPalette.h"

#include "core/windowing/ColorShades.h"
#include "core/paths/Profile.h"

#include <mutex>

namespace {

// A marker rather than a colour: RGB() leaves the top byte zero, so no colour written with it can
// equal this value.
constexpr COLORREF kAutomaticText = 0xFF000000;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kInitialIndex = 3;
constexpr int kKeepIndex = -1;
constexpr int kTextLightnessDivisor = 4;
constexpr const char16_t* kCommonSection = u"Common";
constexpr const char16_t* kIndexEntry = u"FCI";

struct PaletteEntry {
    COLORREF background;
    COLORREF text;
};

constexpr PaletteEntry kPalette[kFolderPaletteSize] = {
    {RGB(173, 0, 0), kAutomaticText},     {RGB(216, 27, 96), kAutomaticText},  {RGB(0, 165, 81), kAutomaticText},
    {RGB(63, 81, 181), kAutomaticText},   {RGB(142, 36, 170), kAutomaticText}, {RGB(121, 85, 72), kAutomaticText},
    {RGB(236, 28, 36), kAutomaticText},   {RGB(239, 108, 0), kWhite},          {RGB(0, 150, 136), kAutomaticText},
    {RGB(66, 133, 244), kAutomaticText},  {RGB(170, 32, 141), kAutomaticText}, {RGB(97, 97, 97), kAutomaticText},
    {RGB(173, 20, 87), kAutomaticText},   {RGB(11, 128, 67), kAutomaticText},  {RGB(46, 49, 146), kAutomaticText},
    {RGB(121, 134, 203), kAutomaticText}, {RGB(158, 105, 175), kAutomaticText}, {RGB(167, 155, 142), kAutomaticText},
};

bool IsPaletteIndex(int index) { return index >= 0 && index < kFolderPaletteSize; }

// The text colour that reads on the background: white on a dark one, a deep shade of it on a light one.
COLORREF AutomaticTextColor(COLORREF background)
{
    if (!IsLightColor(background))
        return kWhite;
    WORD hue = 0, lightness = 0, saturation = 0;
    RgbToHls(background, hue, lightness, saturation);
    // Hue and saturation stay, so the text keeps the background's tint: a lightness of 200 becomes
    // 50.
    return HlsToRgb(hue, WORD(lightness / kTextLightnessDivisor), saturation);
}

std::mutex g_indexLock;
bool g_indexRead = false;
int g_index = kInitialIndex;

int IndexFromSetting(int value) { return IsPaletteIndex(value) ? value : 0; }

// Called with the lock held.
int& CurrentIndex()
{
    if (!g_indexRead) {
        g_indexRead = true;
        const int stored = int(GetProfileInt(kCommonSection, kIndexEntry, kKeepIndex));
        // A missing entry comes back as the default -1 and gives 3. A stored 5 stays 5, while 18
        // or -2 names no entry and gives 0.
        g_index = stored == kKeepIndex ? kInitialIndex : IndexFromSetting(stored);
    }
    // Returned by reference so that AdvanceFolderColorIndex can change g_index in place; the
    // reference is good only while the lock is held.
    return g_index;
}

} // namespace

bool GetColorPaletteEntry(int index, COLORREF& background, COLORREF& text)
{
    if (!IsPaletteIndex(index)) {
        background = text = kNoColor;
        return false;
    }
    background = kPalette[index].background;
    text = kPalette[index].text == kAutomaticText ? AutomaticTextColor(background) : kPalette[index].text;
    return true;
}

int GetFolderColorIndex()
{
    std::lock_guard<std::mutex> lock(g_indexLock);
    return CurrentIndex();
}

void SetFolderColorIndex(int index)
{
    std::lock_guard<std::mutex> lock(g_indexLock);
    // Set for -1 too, so later reads no longer go to the profile: -1 before any read leaves the
    // initial 3 in force.
    g_indexRead = true;
    if (index != kKeepIndex)
        g_index = IndexFromSetting(index);
}

int AdvanceFolderColorIndex()
{
    std::lock_guard<std::mutex> lock(g_indexLock);
    int& index = CurrentIndex();
    index = IsPaletteIndex(index + 1) ? index + 1 : 0;
    return index;
}

void WriteFolderColorIndex(int index) { WriteProfileInt(kCommonSection, kIndexEntry, index); }

void ResetFolderColorIndexForTesting()
{
    std::lock_guard<std::mutex> lock(g_indexLock);
    g_indexRead = false;
    g_index = kInitialIndex;
}
