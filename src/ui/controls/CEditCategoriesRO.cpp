/*
 * Keeps the uids of an item's categories and uses them twice: SetCategories joins the names into
 * the window text, and PaintContent looks up the colours. The joined text is a snapshot while
 * colours are looked up when painting, so a recoloured category shows at the next paint but a
 * renamed one only after another SetCategories. The CCategoryMan must stay alive as long as the
 * field may paint.
 */
#include "ui/controls/CEditCategoriesRO.h"

#include "core/paths/Profile.h"
#include "core/text/CStringTable.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "platform/window/SystemColors.h"
#include "ui/common/UiSettings.h"
#include "ui/controls/CategoryFieldDrawing.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"

IMPLEMENT_DYNAMIC(CEditCategoriesRO, CEditRO)

void CEditCategoriesRO::SetCategories(const CCategoryMan* categories, const std::vector<UINT>& uids)
{
    // Read here and not while painting, so a changed setting takes effect at the next call.
    m_bSingleColor = uisettings::CategoriesInOneColour();
    m_pCategories = categories;
    m_uids = uids;
    const CString separator = CategoryNameSeparator();
    CString text;
    for (UINT uid : m_uids) {
        const CCategoryObj* category = categories ? categories->FindCategory(uid) : nullptr;
        if (!category)
            continue;
        // Tests the text rather than the index, so an unknown uid in front of "Work" leaves no
        // leading separator.
        if (!text.IsEmpty())
            text += separator;
        text += category->GetName();
    }
    if (text.IsEmpty())
        text = LoadResourceString(IDS_CATEGORIES_NONE);
    SetWindowText(text.GetString());
    if (m_hWnd)
        Invalidate();
}

void CEditCategoriesRO::PaintContent(HDC dc)
{
    RECT client{};
    GetClientRect(&client);
    const COLORREF background = FieldBackground();
    COLORREF text = FieldText();
    FillSolid(dc, client, background);
    // Counts uids, known or not: a single unknown one also comes here and is painted in the
    // field's own colours, without squares.
    if (m_uids.size() == 1 && m_bSingleColor) {
        const CCategoryObj* category = m_pCategories ? m_pCategories->FindCategory(m_uids[0]) : nullptr;
        if (category && (category->m_flags & categoryflag::kColor)) {
            FillSolid(dc, client, category->m_background);
            text = category->m_text;
        }
        DrawEllipsisText(dc, client.left + 4, text);
        return;
    }
    std::vector<CategorySquare> squares;
    for (UINT uid : m_uids)
        if (const CCategoryObj* category = m_pCategories ? m_pCategories->FindCategory(uid) : nullptr)
            squares.push_back({(category->m_flags & categoryflag::kColor) != 0, category->m_background});
    const int right =
        DrawCategorySquares(dc, client, GetDeviceCaps(dc, LOGPIXELSX), squares, GetSysColor(COLOR_GRAYTEXT), true);
    DrawEllipsisText(dc, right + 4, text);
}
