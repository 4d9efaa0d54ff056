/*
 * Keeps one map from face name to font record, shared by all callers. Filling does nothing while
 * the map has entries, so a different set of faces needs ResetFontList first, which also destroys
 * the fonts already handed out.
 */
#include "ui/common/FontList.h"

#include "draw/Gdi.h"
#include "platform/window/SystemMetrics.h"

namespace {
FontList& List()
{
    static FontList list;
    return list;
}
} // namespace

CFontRecord::~CFontRecord()
{
    if (hFont)
        DeleteObject(hFont);
}

void EnsureFontList()
{
    if (List().empty())
        FillFontList(ListScreenFontFamilies());
}

void ResetFontList()
{
    List().clear();
}

void FillFontList(const std::vector<ScreenFontFamily>& families)
{
    FontList& list = List();
    if (!list.empty())
        return;
    // 15 points at 96 DPI give 20; the minus sign below asks for character height, not cell
    // height.
    const int height = MulDiv(15, int(GetDpiForSystem()), 72);
    for (const ScreenFontFamily& family : families) {
        if (family.face.empty() || family.face[0] == u'@' || list.count(family.face))
            continue;
        auto record = std::make_unique<CFontRecord>();
        record->hFont = CreateFontW(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                    family.face.c_str());
        record->kind = family.postScriptOutlines ? 2 : 1;
        record->symbol = family.symbol ? 1 : 0;
        list.emplace(family.face, std::move(record));
    }
}

const FontList& GetFontList()
{
    return List();
}
