// CMFCRibbonContextCaption: the caption above the tabs of a context category, in its colour (1..7;
// 0 for none), named by the context it stands for.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonContextCaption : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonContextCaption)
public:
    explicit CMFCRibbonContextCaption(int color = 0) : m_nColor(color) {}
    CMFCRibbonContextCaption(LPCWSTR text, UINT contextId, int color) : m_nColor(color), m_uiID(contextId)
    {
        m_strText = text ? text : u"";
    }

    int GetColor() const { return m_nColor; }
    void SetColor(int color) { m_nColor = color; }
    UINT GetContextID() const { return m_uiID; }
    void SetContextID(UINT id) { m_uiID = id; }
    // The caption's colour band and its text centred in the whole caption.
    void OnDraw(HDC dc) override;

private:
    int m_nColor;
    UINT m_uiID = 0;
};
