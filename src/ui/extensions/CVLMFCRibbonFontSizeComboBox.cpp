/*
 * Fills the font-size list and steps through it. The selected item is the starting point; with
 * none selected, the typed text is, so a size outside the list must clear the selection.
 */
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNCREATE(CVLMFCRibbonFontSizeComboBox, CVLMFCRibbonComboBox)

namespace {
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kSmallestListed = 8, kLargestListed = 72, kLargest = 1638;

// The typed number: not a number or negative counts as 0.
int TypedNumber(const CString& text)
{
    int value = 0;
    if (text.IsEmpty())
        return 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        // The cap keeps long digit strings from overflowing.
        value = std::min(value * 10 + (text[i] - u'0'), 1000000);
    }
    return value;
}
} // namespace

void CVLMFCRibbonFontSizeComboBox::FillSizes()
{
    for (int size : kSizes) {
        CString text;
        text.Format(u"%d", size);
        AddItem(text.GetString(), DWORD_PTR(size));
    }
}

BOOL CVLMFCRibbonFontSizeComboBox::SelectSize(int size)
{
    if (m_nCurSel >= 0 && int(GetItemData(m_nCurSel)) == size)
        return TRUE;
    if (SelectItem(DWORD_PTR(size)))
        return TRUE;
    // Makes the next StepSize start from the edit text, not from a stale item.
    m_nCurSel = -1;
    return FALSE;
}

int CVLMFCRibbonFontSizeComboBox::StepSize(int direction)
{
    int result = 0;
    if (m_nCurSel < 0) {
        const int n = TypedNumber(m_strEdit);
        if (direction < 0) {
            // Below the list sizes move by one, never under 1; otherwise the nearest listed size
            // is taken: 13 gives 12, and 80 gives 72.
            if (n < kSmallestListed)
                result = std::max(n - 1, 1);
            else
                result = *std::prev(std::upper_bound(std::begin(kSizes), std::end(kSizes), n));
        } else {
            // Upwards 5 gives 6, 13 gives 14, and 80 stays 80.
            if (n < kSmallestListed)
                result = n + 1;
            else if (n > kLargestListed)
                result = n;
            else
                result = *std::lower_bound(std::begin(kSizes), std::end(kSizes), n);
        }
    } else {
        // Stepping down from the first item, 8, leaves the list at 7; stepping up from the last
        // stays at 72.
        const int next = m_nCurSel + (direction < 0 ? -1 : 1);
        if (next < 0)
            result = std::max(int(GetItemData(m_nCurSel)) - 1, 1);
        else if (next >= GetCount())
            result = kLargestListed;
        else
            result = int(GetItemData(next));
    }
    result = std::clamp(result, 1, kLargest);
    if (m_nCurSel >= 0 && int(GetItemData(m_nCurSel)) == result)
        return result;
    // An unlisted result such as 7 is shown as text only.
    if (!SelectItem(DWORD_PTR(result))) {
        m_nCurSel = -1;
        CString text;
        text.Format(u"%d", result);
        SetEditText(text.GetString());
    }
    return result;
}
