#include "ui/extensions/CVLMFCRibbonFontNameComboBox.h"

#include "platform/window/SystemMetrics.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVLMFCRibbonFontNameComboBox, CVLMFCRibbonComboBox)

void CVLMFCRibbonFontNameComboBox::SortFaces(std::vector<std::u16string>& faces)
{
    // Code units compare as code points for every face outside the surrogate range: no locale.
    std::sort(faces.begin(), faces.end());
}

void CVLMFCRibbonFontNameComboBox::RebuildFonts(int fontType, BYTE charSet, BYTE pitchAndFamily)
{
    m_nTextIndent = MulDiv(4, int(GetDpiForSystem()), 96);
    if (GetCount() > 0 && fontType == m_nFontType && charSet == m_nCharSet && pitchAndFamily == m_nPitchAndFamily)
        return;
    m_nFontType = fontType;
    m_nCharSet = charSet;
    m_nPitchAndFamily = pitchAndFamily;
    RemoveAllItems();
    EnsureFontList();
    std::vector<std::u16string> faces;
    for (const auto& [face, record] : GetFontList())
        faces.push_back(face);
    SortFaces(faces);
    for (const std::u16string& face : faces)
        AddItem(face.c_str(), DWORD_PTR(GetFontList().at(face).get()));
    // The face the box showed before its list was read is its chosen item now.
    m_nCurSel = FindItem(GetEditText().GetString());
}

void CVLMFCRibbonFontNameComboBox::DropDownList()
{
    RebuildFonts(m_nFontType, m_nCharSet, m_nPitchAndFamily);
    CVLMFCRibbonComboBox::DropDownList();
}
