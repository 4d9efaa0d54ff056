#include "ui/controls/CEditFolderRO.h"

#include "core/windowing/ColorShades.h"
#include "draw/FlatShapes.h"
#include "items/CDbTreeFolderElem.h"
#include "platform/window/SystemColors.h"
#include "ui/controls/CategoryFieldDrawing.h"

IMPLEMENT_DYNAMIC(CEditFolderRO, CEditRO)

void CEditFolderRO::SetFolder(const CDbTreeFolderElem* tree, int uid)
{
    const CDbTreeFolderElem* folder = tree ? tree->FindByUid(uid) : nullptr;
    if (folder) {
        m_uid = uid;
        const bool own = IsFolderColor(folder->m_backgroundColor);
        m_displayBackground = own ? folder->m_backgroundColor : FieldBackground();
        m_displayText = own ? folder->m_textColor : FieldText();
        SetWindowText(folder->GetDisplayPath().GetString());
    } else {
        m_uid = 0;
        m_displayBackground = FieldBackground();
        m_displayText = FieldText();
        SetWindowText(u"");
    }
    if (m_hWnd)
        Invalidate();
}

void CEditFolderRO::PaintContent(HDC dc)
{
    // The folder's colour as a square before its path, in the field's own colours: a field filled
    // with the colour read as selected text (the default calendar's colour is the accent of the
    // folder tree's selection).
    RECT client{};
    GetClientRect(&client);
    FillSolid(dc, client, FieldBackground());
    int left = client.left;
    if (m_uid != 0 && m_displayBackground != kNoColor && m_displayBackground != FieldBackground())
        left = DrawCategorySquares(dc, client, GetDeviceCaps(dc, LOGPIXELSX), {{true, m_displayBackground}},
                                   GetSysColor(COLOR_GRAYTEXT), true);
    DrawEllipsisText(dc, left + 4, FieldText());
}
