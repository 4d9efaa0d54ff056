#include "ui/controls/CEditFolderRO.h"

#include "core/windowing/ColorShades.h"
#include "draw/FlatShapes.h"
#include "items/CDbTreeFolderElem.h"

IMPLEMENT_DYNAMIC(CEditFolderRO, CEditRO)

void CEditFolderRO::SetFolder(const CDbTreeFolderElem* tree, int uid)
{
    const CDbTreeFolderElem* folder = tree ? tree->FindByUid(uid) : nullptr;
    if (folder) {
        m_uid = uid;
        const bool own = folder->m_backgroundColor != kNoColor;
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
    RECT client{};
    GetClientRect(&client);
    FillSolid(dc, client, m_displayBackground == kNoColor ? FieldBackground() : m_displayBackground);
    DrawEllipsisText(dc, client.left + 4, m_displayText == kNoColor ? FieldText() : m_displayText);
}
