#include "items/views/CDatePickerDay.h"

#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderElem.h"

namespace {
// A category holds 0xFF000000 for a colour that is not set; a cell holds -1.
int CellColorOfCategory(COLORREF color) { return color == kNoCategoryColor ? kNoDayColor : int(color); }
} // namespace

CDatePickerDay::~CDatePickerDay() = default;

void CDatePickerDay::SetColorsFromItems(const CDbTreeFolderElem& folders, const CCategoryMan& categories)
{
    int category = 0;
    int folder = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const tagVItemInfo& item = m_items[i];
        if (i == 0) {
            category = item.m_categoryUid;
            folder = item.m_folderUid;
            continue;
        }
        if (item.m_folderUid != folder)
            folder = 0; // stays 0: a later entry of the first folder does not bring it back
        if (item.m_categoryUid != category)
            category = 0; // entries of different categories in one folder still share the folder's colours
    }

    m_backgroundColor = kNoDayColor;
    m_textColor = kNoDayColor;
    if (category != 0) {
        if (const CCategoryObj* record = categories.GetAt(categories.FindIndex(UINT(category)))) {
            m_backgroundColor = CellColorOfCategory(record->m_background);
            m_textColor = CellColorOfCategory(record->m_text);
        }
        return;
    }
    if (folder != 0) {
        if (const CDbTreeFolderElem* element = folders.FindByUid(folder)) {
            m_backgroundColor = int(element->m_backgroundColor);
            m_textColor = int(element->m_textColor);
        }
    }
}
